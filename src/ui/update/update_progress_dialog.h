#pragma once

#include "update/update_flow.h"
#include "widgets/dialog.h"

#include <functional>

class QLabel;
class QProgressBar;

namespace vz {

class ActivityIndicator;

// Downloads, verifies and installs one update, showing the progress. It cannot be closed
// while it works; afterwards one button ("关闭" or "重试") and the back key close it.
class UpdateFlow::UpdateProgressDialog final : public Dialog {
public:
    UpdateProgressDialog(QWidget *anchor, UpdateInfo info);

    // Starts the attempt (once).
    void start();
    void applyProgress(double fraction);
    void applyResult(const UpdateResult &result);

    double progress() const { return m_progress; }
    QString message() const { return m_message; }
    bool isDone() const { return m_finished; }
    bool succeeded() const { return m_succeeded; }

    // Called once after a successful hand-over to the installer.
    std::function<void()> onHandedOver;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void refresh();

    UpdateInfo m_info;
    bool m_started = false;
    double m_progress = 0;
    QString m_message;
    bool m_finished = false;
    bool m_succeeded = false;
    ActivityIndicator *m_indicator;
    QLabel *m_mark;
    QProgressBar *m_bar;
    QLabel *m_messageLabel;
};

} // namespace vz
