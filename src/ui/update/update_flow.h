#pragma once

#include "update/update_info.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vz {

class Dialog;
namespace shots {
struct UpdatePictures;
}

// "发现新版本 v2.1"; without a version name just "发现新版本".
QString newVersionTitle(const std::optional<QString> &versionName);

// The update offered at start: the dialog that offers it and the progress dialog that
// downloads, verifies and hands it to the installer. The main screen opens it.
class UpdateFlow {
private:
    friend class MainScreen;
    friend class TestSettingsUpdateScreens;
    friend struct shots::UpdatePictures;
    class UpdateProgressDialog;

    enum Choice { Later = 0, UpdateNow = 1 };
    // Time between showing the hand-over and ending the program: the installer waits for
    // this process to end (30 s at most) before it replaces the executable.
    static constexpr int kQuitAfterHandOverMs = 1200;

    // Shows the offer and returns at once; "立即更新" starts the update.
    static Dialog *_showUpdateDialog(QWidget *anchor, UpdateInfo info);
    // Shows the progress dialog for `info` and waits until it is closed.
    static QCoro::Task<> _startUpdate(QWidget *anchor, UpdateInfo info);
    static UpdateProgressDialog *_createProgressDialog(QWidget *anchor, UpdateInfo info);
    // How the program ends after a hand-over (tests replace it).
    static std::function<void()> &_quitProgram();
};

} // namespace vz
