/*
 * Builds the update offer dialog from an UpdateInfo and, if the user accepts, runs the progress
 * dialog as a coroutine that ends the program shortly after a successful hand-over.
 * _showUpdateDialog returns at once. Its finished handler calls _startUpdate, which gets the
 * progress dialog from _createProgressDialog, starts it and awaits its run. The program ends
 * through the replaceable function that _quitProgram returns.
 */
#include "update/update_flow.h"

#include "theme/theme.h"
#include "update/dialog_scroll_body.h"
#include "update/update_progress_dialog.h"
#include "widgets/dialog.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace vz {

namespace {

constexpr QRgb kForcedRed = 0xFFC62828;
constexpr int kNotesGap = 4;
constexpr int kForcedGap = 8;

// Plain text, so release notes are never read as markup; the colour goes through a style sheet
// with the ARGB hex name so its alpha is kept.
QLabel *bodyLabel(const QString &text, int px, int weight, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(theme::font(px, weight));
    label->setStyleSheet(QStringLiteral("color:%1;").arg(color.name(QColor::HexArgb)));
    return label;
}

QString updateTitle(const UpdateInfo &info)
{
    // A non-forced update uses the shared title; a forced one leaves out the version when the name
    // is missing or empty.
    if (!info.forced)
        return newVersionTitle(info.versionName);
    if (!info.versionName || info.versionName->isEmpty())
        return QStringLiteral("⚠️ 必须更新");
    return QStringLiteral("⚠️ 必须更新到 v") + *info.versionName;
}

} // namespace

QString newVersionTitle(const std::optional<QString> &versionName)
{
    if (!versionName || versionName->isEmpty())
        return QStringLiteral("发现新版本");
    return QStringLiteral("发现新版本 v") + *versionName;
}

// A function-local static created on first use; callers can assign another callable through the
// returned reference before a hand-over.
std::function<void()> &UpdateFlow::_quitProgram()
{
    static std::function<void()> quit = [] { QCoreApplication::quit(); };
    return quit;
}

Dialog *UpdateFlow::_showUpdateDialog(QWidget *anchor, UpdateInfo info)
{
    const auto &pal = theme::current();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Notes that are present and non-empty get a bold heading followed by the notes; otherwise one
    // generic line is shown.
    if (info.releaseNotes && !info.releaseNotes->isEmpty()) {
        column->addWidget(bodyLabel(QStringLiteral("更新内容："), 15, QFont::Bold, pal.text));
        column->addSpacing(kNotesGap);
        column->addWidget(bodyLabel(*info.releaseNotes, 15, QFont::Normal, pal.textMedium));
    } else {
        column->addWidget(bodyLabel(QStringLiteral("有新版本可用，建议尽快更新。"), 15, QFont::Normal, pal.textMedium));
    }
    if (info.forced) {
        column->addSpacing(kForcedGap);
        column->addWidget(bodyLabel(QStringLiteral("此版本为强制更新"), 14, QFont::Medium, QColor::fromRgba(kForcedRed)));
    }
    // "以后再说" comes before the primary button; for a forced update the row holds only "立即更新".
    QList<DialogButton> buttons;
    if (!info.forced)
        buttons.append({QStringLiteral("以后再说"), Later});
    buttons.append({QStringLiteral("立即更新"), UpdateNow, true});
    // A forced update can only be accepted: no tap outside, no back key.
    auto *dialog = new Dialog(anchor, updateTitle(info), new DialogScrollBody(content), buttons, !info.forced);
    // The anchor is the connection's context, so the handler is dropped if the anchor is destroyed
    // first; info is captured by value. The task returned by _startUpdate is discarded, so the
    // update goes on with no one awaiting it.
    QObject::connect(dialog, &Overlay::finished, anchor, [anchor, info](int choice) {
        if (choice == UpdateNow) {
            auto running = _startUpdate(anchor, info);
            Q_UNUSED(running);
        }
    });
    dialog->open();
    return dialog;
}

UpdateFlow::UpdateProgressDialog *UpdateFlow::_createProgressDialog(QWidget *anchor, UpdateInfo info)
{
    auto *dialog = new UpdateProgressDialog(anchor, std::move(info));
    // The installer waits for this process to end before it replaces the executable: let
    // the reader see the hand-over, then end the program so the files are free.
    dialog->onHandedOver = [] {
        // The timer's context is qApp rather than the dialog, so the quit still fires if the
        // dialog is closed during the delay.
        QTimer::singleShot(kQuitAfterHandOverMs, qApp, [] { _quitProgram()(); });
    };
    return dialog;
}

QCoro::Task<> UpdateFlow::_startUpdate(QWidget *anchor, UpdateInfo info)
{
    // Any exception from creating, starting or awaiting the dialog is swallowed, so the discarded
    // task never ends with an error.
    try {
        UpdateProgressDialog *dialog = _createProgressDialog(anchor, std::move(info));
        dialog->start();
        co_await dialog->run();
    } catch (...) {
        // Nothing to report: the dialog shows every outcome itself.
    }
}

} // namespace vz
