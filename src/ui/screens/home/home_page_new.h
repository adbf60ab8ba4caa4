#pragma once

#include <QWidget>

namespace vz {

class HomePageNew final : public QWidget {
    Q_OBJECT
public:
    explicit HomePageNew(QWidget *parent = nullptr);
};

} // namespace vz
