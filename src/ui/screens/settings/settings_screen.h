#pragma once

#include "nav/screen.h"

namespace vz {

class SettingsScreen final : public Screen {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget *parent = nullptr);
};

} // namespace vz
