/*
 * Builds the account deletion page: a warning header, a card of consequences, a card of advice, a
 * confirmation checkbox, a red delete button with a spinner inside it, and a cancel link. The
 * checkbox sets m_confirmed, and _refreshButton turns m_confirmed and m_working into the button's
 * enabled state and its text-or-spinner look. A click runs _doDelete in detached: it deletes the
 * server account, clears preferences, shows a result dialog built from deletionMessage, then
 * returns to the first screen. QPointer checks stop the flow when the page or the navigator is
 * gone between awaits.
 */
#include "screens/account/account_delete_screen.h"

#include "nav/navigator.h"
#include "screens/account/page_text.h"
#include "store/preferences_store.h"
#include "theme/icons.h"
#include "theme/theme.h"
#include "update/activity_indicator.h"
#include "widgets/card.h"
#include "widgets/check_box.h"
#include "widgets/dialog.h"
#include "widgets/title_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

namespace {

constexpr QRgb kRed = 0xFFF44336;
constexpr QRgb kRed50 = 0xFFFFEBEE;
constexpr QRgb kRed700 = 0xFFD32F2F;
constexpr QRgb kGrey300 = 0xFFE0E0E0;
constexpr QRgb kOnPaleRed = 0xDE000000; // body text on the pale red card, in both themes
constexpr int kMargin = 24;
constexpr int kMaxWidth = 560;
constexpr int kWarningSize = 56;
constexpr int kCardPadding = 16;
constexpr int kIndicatorSize = 20;

// Catches any exception from the deletion coroutine so that it ends inside this wrapper instead of
// escaping the click handler.
QCoro::Task<> detached(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

// `inner` is an out parameter that receives the card's layout. Horizontal padding adds
// Card::kShadow so content clears the drawn shadow.
Card *paddedCard(QVBoxLayout *&inner)
{
    auto *card = new Card;
    inner = new QVBoxLayout(card);
    inner->setContentsMargins(kCardPadding + Card::kShadow, kCardPadding, kCardPadding + Card::kShadow, kCardPadding);
    inner->setSpacing(0);
    return card;
}

} // namespace

AccountDeleteScreen::AccountDeleteScreen(QWidget *parent)
    : Screen(parent),
      m_check(new CheckBox(QStringLiteral("我已知晓上述影响，确认注销"))),
      m_button(new QPushButton),
      m_indicator(new ActivityIndicator(kIndicatorSize, 2, Qt::white, m_button))
{
    const auto &pal = theme::current();
    const QColor red = QColor::fromRgba(kRed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TitleBar(QStringLiteral("注销账号")));
    QVBoxLayout *column = account::scrollingColumn(layout, kMargin, kMaxWidth, pal.background);

    auto *warning = new QLabel(icons::text(icons::kWarning));
    warning->setFont(theme::iconFont(kWarningSize));
    warning->setStyleSheet(QStringLiteral("color:%1;").arg(red.name()));
    column->addWidget(warning, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(account::pageText(QStringLiteral("注销账号"), 22, QFont::Bold, pal.text, 0, Qt::AlignHCenter));
    column->addSpacing(8);
    column->addWidget(account::pageText(QStringLiteral("此操作不可逆，请谨慎操作"), 13, QFont::Normal, red, 0, Qt::AlignHCenter));
    column->addSpacing(24);

    QVBoxLayout *inner = nullptr;
    Card *consequences = paddedCard(inner);
    consequences->setColor(QColor::fromRgba(kRed50));
    inner->addWidget(account::pageText(QStringLiteral("⚠️ 注销后将发生："), 15, QFont::Bold, QColor::fromRgba(kRed700)));
    inner->addSpacing(10);
    inner->addWidget(account::pageText(QStringLiteral("• 您的账号将无法登录\n"
                                                      "• 阅读进度将无法恢复\n"
                                                      "• 所有笔记和收藏将被删除\n"
                                                      "• 我们将依据法规保留您的账号注销记录（用于合规目的）"),
                                       14, QFont::Normal, QColor::fromRgba(kOnPaleRed), 1.6));
    column->addWidget(consequences);
    column->addSpacing(20);

    Card *advice = paddedCard(inner);
    inner->addWidget(account::pageText(QStringLiteral("💡 如遇以下情况，建议先联系我们："), 15, QFont::Bold, pal.text));
    inner->addSpacing(8);
    inner->addWidget(account::pageText(QStringLiteral("• 想更换账号 → 无需注销，联系领队合并\n"
                                                      "• 只是想休息 → 可以不注销，直接暂停使用"),
                                       13, QFont::Normal, pal.textMedium, 1.7));
    column->addWidget(advice);
    column->addSpacing(20);

    m_check->setFont(theme::font(14));
    m_check->setCursor(Qt::PointingHandCursor);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        m_confirmed = on;
        _refreshButton();
    });
    column->addWidget(m_check);
    column->addSpacing(16);

    m_button->setObjectName(QStringLiteral("confirmDeleteButton"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFont(theme::font(16, QFont::Bold));
    // Leaves room for the 20px spinner plus 28px, so the button keeps its height when its text is
    // cleared.
    m_button->setMinimumHeight(kIndicatorSize + 28);
    m_button->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:%2px;"
                                           "padding:14px;}QPushButton:hover{background:%3;}"
                                           "QPushButton:disabled{background:%4;color:white;}")
                                .arg(red.name())
                                .arg(theme::kButtonRadius)
                                .arg(red.darker(110).name(), QColor::fromRgba(kGrey300).name()));
    auto *centre = new QHBoxLayout(m_button);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(m_indicator, 0, Qt::AlignCenter);
    // The click wraps _doDelete in detached; the returned task is kept only in a local.
    connect(m_button, &QPushButton::clicked, this, [this] { auto t = detached(_doDelete()); });
    column->addWidget(m_button);
    column->addSpacing(16);

    auto *cancel = makeTextButton(QStringLiteral("取消，返回 App"));
    cancel->setObjectName(QStringLiteral("cancelDeleteButton"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        // close removes this page and anything pushed above it.
        if (auto *nav = Navigator::of(this))
            nav->close(this);
    });
    column->addWidget(cancel, 0, Qt::AlignHCenter);
    column->addStretch(1);
    _refreshButton();
}

void AccountDeleteScreen::_refreshButton()
{
    // The button is enabled only when confirmed and not working. While working, the text is
    // cleared so that only the spinner shows.
    m_button->setEnabled(m_confirmed && !m_working);
    m_button->setText(m_working ? QString() : QStringLiteral("确认注销账号"));
    m_indicator->setVisible(m_working);
}

AccountDeleteScreen::DeletionMessage AccountDeleteScreen::deletionMessage(AccessService::AccountDeletion outcome)
{
    // "账号已注销" only when the server removed the account or will at the next start
    // with a connection; otherwise the reader is told what did and did not happen.
    const QString again = QStringLiteral("如需重新使用，请重新打开 App。");
    // LocalOnly, and any value not listed, reach the final return after the switch.
    switch (outcome) {
    case AccessService::AccountDeletion::ServerDeleted:
        return {QStringLiteral("账号已注销"), QStringLiteral("您的本地数据已清除。\n") + again};
    case AccessService::AccountDeletion::ServerPending:
        return {QStringLiteral("账号已注销"),
                QStringLiteral("您的本地数据已清除。\n服务器上的数据将在联网后自动删除。\n") + again};
    case AccessService::AccountDeletion::ServerFailed:
        return {QStringLiteral("本地数据已清除"),
                QStringLiteral("未能连接服务器注销账号，请联网后再次注销。\n") + again};
    case AccessService::AccountDeletion::LocalOnly:
        break;
    }
    return {QStringLiteral("本地数据已清除"), QStringLiteral("当前未连接服务器，没有需要注销的服务器账号。\n") + again};
}

Dialog *AccountDeleteScreen::_doneDialog(AccessService::AccountDeletion outcome)
{
    const DeletionMessage message = deletionMessage(outcome);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(0);
    const auto &pal = theme::current();
    column->addWidget(account::pageText(message.title, 18, QFont::Bold, pal.text, 0, Qt::AlignHCenter));
    column->addSpacing(12);
    column->addWidget(account::pageText(message.body, 15, QFont::Normal, pal.textMedium, 1.6, Qt::AlignHCenter));
    // The dialog has no title and a single "好的" button; the message title and body go in the body
    // widget.
    return new Dialog(this, QString(), body, {{QStringLiteral("好的"), 0, true}}, false);
}

QCoro::Task<> AccountDeleteScreen::_doDelete()
{
    // A second click while a deletion is running returns at once, so the work never starts twice.
    if (!m_confirmed || m_working)
        co_return;
    // The page may be deleted during the awaits, so it is checked through a QPointer before its
    // members are used.
    QPointer<AccountDeleteScreen> self(this);
    m_working = true;
    _refreshButton();
    // The server's copy goes first (or is marked for the next start), then the local
    // store. The secure store keeps dark mode, the identity and the pending mark. A
    // failure of the wipe leaves the page working, without a dialog.
    const AccessService::AccountDeletion outcome = co_await AccessService::deleteServerAccount();
    // Local preferences are cleared whatever the server outcome, ServerFailed included.
    co_await PreferencesStore::shared().clear();
    if (!self)
        co_return;
    // The navigator is captured before the dialog, since the page cannot be used to look it up
    // once it is gone.
    QPointer<Navigator> navigator = Navigator::of(this);

    Dialog *dialog = _doneDialog(outcome);
    co_await dialog->run();
    // popToFirst removes this page through deleteLater. m_working is never reset on this path
    // because the page does not come back.
    if (navigator)
        navigator->popToFirst();
}

} // namespace vz
