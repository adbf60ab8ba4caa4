#pragma once

#include "nav/screen.h"

namespace vz {

// How to reach the team: the support e-mail address and the official WeChat account.
class ContactScreen final : public Screen {
    Q_OBJECT
public:
    explicit ContactScreen(QWidget *parent = nullptr);

    // Set when the program is built (VUZERED_SUPPORT_EMAIL).
    static QString supportEmail();
    static constexpr auto kOfficialAccount = "Vuzered";
};

} // namespace vz
