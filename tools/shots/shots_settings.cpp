/*
 * Registers pictures of the settings page and two of its tile dialogs, the update offer and
 * progress dialogs, the account deletion, contact and privacy pages, and the toast shown after an
 * unfinished update. Two helper structs call the underscore-prefixed members _doneDialog and
 * _showUpdateDialog to open dialogs directly. Settings pictures store the dark_mode flag in the
 * secure values before building SettingsScreen, and reach tile dialogs by emitting a tile's
 * clicked signal. Update and toast pictures first show the main screen on tab 0 and settle, then
 * pass that screen to the dialog or toast.
 */
#include "shots.h"

#include "app/main_screen.h"
#include "app/vuzered_app.h"
#include "nav/navigator.h"
#include "screens/account/account_delete_screen.h"
#include "screens/account/contact_screen.h"
#include "screens/account/privacy_policy_screen.h"
#include "screens/settings/settings_screen.h"
#include "screens/settings/settings_tile.h"
#include "store/preferences_store.h"
#include "update/update_flow.h"
#include "update/update_progress_dialog.h"
#include "widgets/toast.h"

namespace vz {

// The closing dialogs of the account deletion, without deleting anything.
struct AccountDeletePictures {
    // Each outcome gets a fresh AccountDeleteScreen pushed first; the dialog that _doneDialog
    // returns for that outcome is then opened over it.
    static void done(shots::Context &ctx, AccessService::AccountDeletion outcome)
    {
        auto *page = new AccountDeleteScreen;
        ctx.app.navigator()->push(page);
        page->_doneDialog(outcome)->open();
    }
};

} // namespace vz

namespace vz::shots {

// Reaches the update dialogs, which only the main screen opens in the program.
struct UpdatePictures {
    static void offer(Context &ctx, bool forced)
    {
        MainScreen *main = ctx.showMain(0);
        ctx.settle();
        UpdateInfo info;
        info.updateAvailable = true;
        info.forced = forced;
        // forced picks between the two sample offers: true gives version 2.0.0 and false gives
        // 1.3.0, both with the same release notes.
        info.versionName = forced ? QStringLiteral("2.0.0") : QStringLiteral("1.3.0");
        info.releaseNotes = QStringLiteral("1. 新增“今日亮光”收藏\n2. 第 12 程的表格在窄窗口中可以左右滑动\n3. 修复深色模式下祷告清单的文字颜色");
        UpdateFlow::_showUpdateDialog(main, info);
    }

    static void progress(Context &ctx, int state)
    {
        MainScreen *main = ctx.showMain(0);
        ctx.settle();
        // Built directly: a picture must not start a download or end the program.
        auto *dialog = new UpdateFlow::UpdateProgressDialog(main, UpdateInfo{});
        // State 0 shows a download at 0.42, state 1 a successful result, and any other value a
        // failed one, each with its own message.
        switch (state) {
        case 0: dialog->applyProgress(0.42); break;
        case 1: dialog->applyResult({true, QStringLiteral("正在更新，请稍候...")}); break;
        default: dialog->applyResult({false, QStringLiteral("文件校验失败，请重新下载")}); break;
        }
        dialog->open();
    }
};

namespace {

SettingsScreen *showSettings(Context &ctx)
{
    // The stored flag matches the theme the picture is taken in.
    ctx.env.secure().values.insert(QStringLiteral("dark_mode"), ctx.dark ? QStringLiteral("true") : QStringLiteral("false"));
    auto *settings = new SettingsScreen;
    ctx.app.navigator()->push(settings);
    ctx.settle();
    return settings;
}

void openTile(SettingsScreen *settings, const char *name)
{
    // A missing tile name does nothing; otherwise the clicked signal is emitted as a tap would
    // emit it, so whatever is connected to it runs.
    if (auto *tile = settings->findChild<SettingsTile *>(QString::fromLatin1(name)))
        Q_EMIT tile->clicked();
}

const Registrar settings("settings", [](Context &ctx) { showSettings(ctx); });

const Registrar serverDialog("settings-server-dialog", [](Context &ctx) {
    openTile(showSettings(ctx), "serverTile");
});

const Registrar updateSettingsDialog("settings-update-dialog", [](Context &ctx) {
    openTile(showSettings(ctx), "updateTile");
});

const Registrar updateOffer("update-dialog", [](Context &ctx) { UpdatePictures::offer(ctx, false); });
const Registrar updateForced("update-dialog-forced", [](Context &ctx) { UpdatePictures::offer(ctx, true); });
const Registrar progressDownloading("update-progress-downloading", [](Context &ctx) { UpdatePictures::progress(ctx, 0); });
const Registrar progressSuccess("update-progress-success", [](Context &ctx) { UpdatePictures::progress(ctx, 1); });
const Registrar progressFailure("update-progress-failure", [](Context &ctx) { UpdatePictures::progress(ctx, 2); });

// The three account pages are pushed directly, without showing the main screen first.
const Registrar accountDelete("account-delete", [](Context &ctx) { ctx.app.navigator()->push(new AccountDeleteScreen); });
const Registrar accountDeletedPending("account-delete-done-pending", [](Context &ctx) {
    AccountDeletePictures::done(ctx, AccessService::AccountDeletion::ServerPending);
});
const Registrar accountDeletedLocal("account-delete-done-local", [](Context &ctx) {
    AccountDeletePictures::done(ctx, AccessService::AccountDeletion::LocalOnly);
});
const Registrar accountContact("account-contact", [](Context &ctx) { ctx.app.navigator()->push(new ContactScreen); });
const Registrar accountPrivacy("account-privacy", [](Context &ctx) { ctx.app.navigator()->push(new PrivacyPolicyScreen); });

} // namespace

} // namespace vz::shots

namespace vz::shots {
namespace {
// What the main screen says at the start after an update that did not finish.
const Registrar updateUnfinished("update-unfinished", [](Context &ctx) {
    MainScreen *main = ctx.showMain(0);
    ctx.settle();
    // The toast text comes from the main screen's own formatter for an unfinished update, fed a
    // sample error message, and stays up for kUnfinishedUpdateToastMs.
    Toast::show(main,
                MainScreen::unfinishedUpdateText(QStringLiteral(
                    "Access to the path 'C:\\Users\\王小明\\AppData\\Local\\Programs\\Vuzered\\Qt6Core.dll' is denied.")),
                MainScreen::kUnfinishedUpdateToastMs);
});
} // namespace
} // namespace vz::shots
