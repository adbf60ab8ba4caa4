#pragma once

#include "nav/screen.h"
#include "services/access_service.h"

#include <QCoroTask>

class QCheckBox;
class QPushButton;

namespace vz {

class ActivityIndicator;
class Dialog;

// After an explicit confirmation, deletes the reader's account on the server (or marks the
// deletion for the next start when the server cannot be reached), erases the local data
// (the whole preferences store), and returns to the main screen. Dark mode and the device
// identity stay.
class AccountDeleteScreen final : public Screen {
    Q_OBJECT
public:
    explicit AccountDeleteScreen(QWidget *parent = nullptr);

    bool isConfirmed() const { return m_confirmed; }
    bool isWorking() const { return m_working; }

    struct DeletionMessage {
        QString title;
        QString body;
    };
    // What the final dialog says for each outcome.
    static DeletionMessage deletionMessage(AccessService::AccountDeletion outcome);

private:
    friend class TestSettingsUpdateScreens;
    friend struct AccountDeletePictures;

    QCoro::Task<> _doDelete();
    // The closing dialog for an outcome (not yet opened).
    Dialog *_doneDialog(AccessService::AccountDeletion outcome);
    void _refreshButton();

    bool m_confirmed = false;
    bool m_working = false;
    QCheckBox *m_check;
    QPushButton *m_button;
    ActivityIndicator *m_indicator;
};

} // namespace vz
