#include "app/main_screen.h"

#include "app/bottom_nav_bar.h"
#include "screens/devotional/devotional_page.h"
#include "screens/home/home_page_new.h"
#include "screens/profile/profile_page.h"
#include "services/access_service.h"
#include "services/update_service.h"
#include "update/update_flow.h"
#include "widgets/toast.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace vz {

MainScreen::MainScreen(QWidget *parent) : Screen(parent), m_layout(new QVBoxLayout(this)), m_bar(new BottomNavBar)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The selected tab (inserted above the bar) takes the whole height.
    m_layout->addWidget(m_bar);
    connect(m_bar, &BottomNavBar::selected, this, &MainScreen::select);
    select(0);
    // Started without waiting, in this order.
    _checkForUpdate();
    _syncIdentity();
    _reportUnfinishedUpdate();
}

void MainScreen::select(int index)
{
    if (index < 0 || index > 2)
        return;
    m_index = index;
    m_bar->setSelected(index);
    if (m_tab) {
        m_layout->removeWidget(m_tab);
        m_tab->hide();
        m_tab->deleteLater();
    }
    switch (index) {
    case 0: m_tab = new HomePageNew; break;
    case 1: m_tab = new DevotionalPage; break;
    default: m_tab = new ProfilePage; break;
    }
    m_layout->insertWidget(0, m_tab, 1);
    m_tab->show();
}

QCoro::Task<> MainScreen::_checkForUpdate()
{
    QPointer<MainScreen> self(this);
    try {
        const UpdateInfo info = co_await UpdateService::checkForUpdate();
        if (!self || !info.updateAvailable)
            co_return;
        UpdateFlow::_showUpdateDialog(this, info);
    } catch (...) {
        // The automatic check stays silent.
    }
}

QString MainScreen::unfinishedUpdateText(const QString &reason)
{
    // PowerShell's messages can run long; the toast keeps to a few lines.
    constexpr int kMaxReason = 160;
    QString shown = reason.simplified();
    if (shown.size() > kMaxReason)
        shown = shown.left(kMaxReason - 1) + QChar(0x2026);
    return QStringLiteral("更新未完成：") + shown;
}

void MainScreen::_reportUnfinishedUpdate()
{
    const auto reason = UpdateService::takeUnfinishedInstall();
    if (!reason)
        return;
    // Once the screen sits in its window, where the toast is placed.
    QTimer::singleShot(0, this, [this, text = unfinishedUpdateText(*reason)] {
        Toast::show(this, text, kUnfinishedUpdateToastMs);
    });
}

QCoro::Task<> MainScreen::_syncIdentity()
{
    // The forced device login; refreshIdentity absorbs its own failures, and nothing of
    // this screen is touched afterwards, so a closed screen does not matter.
    try {
        co_await AccessService::refreshIdentity();
    } catch (...) {
    }
}

} // namespace vz
