#pragma once

#include <QWidget>

namespace vz {

class DevotionalPage final : public QWidget {
    Q_OBJECT
public:
    explicit DevotionalPage(QWidget *parent = nullptr);
};

} // namespace vz
