#pragma once

#include "nav/screen.h"

namespace vz {

// The privacy policy: a title, the date and version line, and eleven sections.
class PrivacyPolicyScreen final : public Screen {
    Q_OBJECT
public:
    explicit PrivacyPolicyScreen(QWidget *parent = nullptr);
};

} // namespace vz
