#pragma once

#include <QWidget>

namespace vz {

class ProfilePage final : public QWidget {
    Q_OBJECT
public:
    explicit ProfilePage(QWidget *parent = nullptr);
};

} // namespace vz
