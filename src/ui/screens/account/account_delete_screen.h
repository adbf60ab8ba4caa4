#pragma once

#include "nav/screen.h"

#include <QCoroTask>

class QCheckBox;
class QPushButton;

namespace vz {

class ActivityIndicator;

// Erases the reader's local data (the whole preferences store) after an explicit
// confirmation, then returns to the main screen. Dark mode, the device identity and the
// token stay; nothing is sent to the server.
class AccountDeleteScreen final : public Screen {
    Q_OBJECT
public:
    explicit AccountDeleteScreen(QWidget *parent = nullptr);

    bool isConfirmed() const { return m_confirmed; }
    bool isWorking() const { return m_working; }

private:
    friend class TestSettingsUpdateScreens;

    QCoro::Task<> _doDelete();
    void _refreshButton();

    bool m_confirmed = false;
    bool m_working = false;
    QCheckBox *m_check;
    QPushButton *m_button;
    ActivityIndicator *m_indicator;
};

} // namespace vz
