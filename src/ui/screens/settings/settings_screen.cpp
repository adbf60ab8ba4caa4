/*
 * Builds the settings page and runs its actions as coroutines. The constructor builds the page and
 * starts two loads that later fill in the dark-mode switch and the update tile's subtitle.
 * applyTheme drops the page and builds it again from the member fields. Each tile's click starts a
 * coroutine through detached(); these coroutines hold the screen in a QPointer and check it after
 * an await before touching members. Dialogs are shown with Dialog::run and answered with the enum
 * values below. m_darkMode, m_frequency and m_onlyWifi carry the state across rebuilds.
 */
#include "screens/settings/settings_screen.h"

#include "app/vuzered_app.h"
#include "nav/navigator.h"
#include "platform/environment.h"
#include "screens/account/account_delete_screen.h"
#include "screens/account/contact_screen.h"
#include "screens/account/privacy_policy_screen.h"
#include "screens/settings/reading_dark_tile.h"
#include "screens/settings/settings_tile.h"
#include "screens/settings/text_size_row.h"
#include "screens/settings/toggle_switch.h"
#include "services/access_service.h"
#include "services/update_service.h"
#include "store/preferences_store.h"
#include "text/ecma.h"
#include "theme/icons.h"
#include "theme/theme.h"
#include "update/dialog_scroll_body.h"
#include "update/update_flow.h"
#include "update/update_rules.h"
#include "widgets/card.h"
#include "widgets/dialog.h"
#include "widgets/title_bar.h"
#include "widgets/toast.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace vz {

namespace {

constexpr int kPageMargin = 16;
constexpr int kCardGap = 12;
constexpr int kLogoutGap = 24;
// The content column stops at 720 px on wide windows.
constexpr int kMaxContentWidth = 720;
constexpr QRgb kAccent = 0xFFD4A574;
constexpr QRgb kRed400 = theme::kDangerRed;
constexpr char16_t kRefreshIcon = 0xe5d5;
constexpr char16_t kServerIcon = 0xe875;      // "dns"
constexpr char16_t kCheckUpdateIcon = 0xe62a; // "system_update"
constexpr char16_t kSweepIcon = 0xe16c;       // "delete_sweep"
constexpr char16_t kDeleteForever = 0xe92b;
// Used only as the server field's placeholder; it is never stored.
constexpr auto kServerHint = "https://your-tunnel.trycloudflare.com";

// The values given to the dialog buttons and compared with what Dialog::run returns.
enum ServerChoice { ServerCancel = 0, ServerSave = 1 };
enum UpdateSettingsChoice { SettingsCancel = 0, SettingsSave = 1 };
enum OfferChoice { OfferLater = 0, OfferUpdate = 1 };
enum LogoutChoice { LogoutCancel = 0, LogoutConfirm = 1 };

// Every detached task of the screen ends here, whatever it throws.
QCoro::Task<> detached(QCoro::Task<> task)
{
    // The await sits inside try, so an exception thrown anywhere in the inner task stops here
    // instead of leaving a task that no one awaits.
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

using theme::css;

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    // The colour is read from the current theme at build time, so a rebuilt page picks up a new
    // theme.
    line->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(css(theme::current().divider)));
    return line;
}

QWidget *indentedDivider()
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(56, 0, 16, 0);
    row->addWidget(divider());
    return holder;
}

Card *cardOf(const QList<QWidget *> &tiles)
{
    auto *card = new Card;
    auto *column = new QVBoxLayout(card);
    column->setSpacing(0);
    // Dividers go only between tiles: four tiles get three dividers and one tile gets none.
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        if (i > 0)
            column->addWidget(indentedDivider());
        column->addWidget(tiles[i]);
    }
    return card;
}

QLabel *plainLabel(const QString &text, int px, int weight, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    // Plain text format keeps stored or server text from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::font(px, weight));
    label->setStyleSheet(QStringLiteral("color:%1;").arg(css(color)));
    return label;
}

} // namespace

SettingsScreen::SettingsScreen(QWidget *parent) : Screen(parent), m_scroll(new QScrollArea)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TitleBar(QStringLiteral("设置")));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll, 1);
    // The page is built before the loads start, so it first shows the current field values, and
    // the loads overwrite them when they finish.
    _build();
    auto dark = detached(_loadDarkMode());
    auto updates = detached(_loadUpdateSettings());
}

void SettingsScreen::applyTheme()
{
    // takeWidget gives up ownership, so the old page can be deleted while the new one is put in.
    if (QWidget *old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater(); // the switch that asked for the change may still be on the stack
    }
    // After this, m_darkSwitch and m_updateTile point at the new page's widgets.
    _build();
}

void SettingsScreen::_build()
{
    const auto &pal = theme::current();
    const QColor accent = QColor::fromRgba(kAccent);
    const QColor red = QColor::fromRgba(kRed400);

    auto *page = new QWidget;
    // The autofilled palette Window colour paints the page in the theme's background.
    page->setAutoFillBackground(true);
    QPalette bg = page->palette();
    bg.setColor(QPalette::Window, pal.background);
    page->setPalette(bg);
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    auto *content = new QWidget;
    content->setMaximumWidth(kMaxContentWidth);
    outer->addWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Dark mode.
    m_darkSwitch = new ToggleSwitch;
    // Seeding from m_darkMode keeps the switch's state across theme rebuilds.
    m_darkSwitch->setChecked(m_darkMode);
    m_darkSwitch->setAccessibleName(QStringLiteral("深色模式"));
    // The switch passes its new state, and a tile click asks for the opposite of m_darkMode. Both
    // go through _toggleDarkMode, which stores the value before applying it.
    connect(m_darkSwitch, &ToggleSwitch::clicked, this, [this](bool on) { auto t = detached(_toggleDarkMode(on)); });
    auto *darkTile = new SettingsTile(icons::kDarkMode, QStringLiteral("深色模式"), QStringLiteral("适合夜间阅读，保护眼睛"),
                                      m_darkSwitch, accent);
    darkTile->setObjectName(QStringLiteral("darkModeTile"));
    connect(darkTile, &SettingsTile::clicked, this, [this] { auto t = detached(_toggleDarkMode(!m_darkMode)); });
    column->addWidget(cardOf({darkTile}));
    column->addSpacing(kCardGap);

    // The reading pages: text size and dark pages at night.
    column->addWidget(cardOf({new TextSizeRow(accent), buildReadingDarkTile(accent)}));
    column->addSpacing(kCardGap);

    // Server and updates.
    auto *serverTile = new SettingsTile(kServerIcon, QStringLiteral("服务器地址"), QStringLiteral("点击配置后端地址"),
                                        SettingsTile::arrow(pal.textSmall), accent);
    serverTile->setObjectName(QStringLiteral("serverTile"));
    connect(serverTile, &SettingsTile::clicked, this, [this] { auto t = detached(_showServerAddress()); });
    // The subtitle comes from the current fields and is set again when _loadUpdateSettings or
    // _showUpdateSettings finishes.
    m_updateTile = new SettingsTile(icons::kUpdate, QStringLiteral("自动更新"), _updateSubtitle(),
                                    SettingsTile::arrow(pal.textSmall), accent);
    m_updateTile->setObjectName(QStringLiteral("updateTile"));
    connect(m_updateTile, &SettingsTile::clicked, this, [this] { auto t = detached(_showUpdateSettings()); });
    auto *checkTile = new SettingsTile(kCheckUpdateIcon, QStringLiteral("检查更新"), QStringLiteral("手动检查是否有新版本"),
                                       SettingsTile::icon(kRefreshIcon, pal.textSmall), accent);
    checkTile->setObjectName(QStringLiteral("checkTile"));
    connect(checkTile, &SettingsTile::clicked, this, [this] { auto t = detached(_manualCheckUpdate()); });
    auto *clearText = plainLabel(QStringLiteral("点击清除"), 14, QFont::Normal, pal.textSmall);
    // This tile has a text label where the others have an arrow or an icon.
    auto *cacheTile = new SettingsTile(kSweepIcon, QStringLiteral("清除缓存"), {}, clearText, accent);
    cacheTile->setObjectName(QStringLiteral("cacheTile"));
    connect(cacheTile, &SettingsTile::clicked, this, [this] { auto t = detached(_clearCache()); });
    column->addWidget(cardOf({serverTile, m_updateTile, checkTile, cacheTile}));
    column->addSpacing(kCardGap);

    // The other pages.
    auto *privacyTile = new SettingsTile(icons::kPrivacy, QStringLiteral("隐私政策"), {},
                                         SettingsTile::arrow(pal.textSmall), accent);
    privacyTile->setObjectName(QStringLiteral("privacyTile"));
    connect(privacyTile, &SettingsTile::clicked, this, [this] {
        if (auto *nav = Navigator::of(this))
            nav->push(new PrivacyPolicyScreen);
    });
    auto *contactTile = new SettingsTile(icons::kMail, QStringLiteral("联系我们"), {},
                                         SettingsTile::arrow(pal.textSmall), accent);
    contactTile->setObjectName(QStringLiteral("contactTile"));
    connect(contactTile, &SettingsTile::clicked, this, [this] {
        if (auto *nav = Navigator::of(this))
            nav->push(new ContactScreen);
    });
    auto *deleteTile = new SettingsTile(kDeleteForever, QStringLiteral("注销账号"), {}, SettingsTile::arrow(red), red);
    deleteTile->setObjectName(QStringLiteral("deleteTile"));
    connect(deleteTile, &SettingsTile::clicked, this, [this] {
        if (auto *nav = Navigator::of(this))
            nav->push(new AccountDeleteScreen);
    });
    column->addWidget(cardOf({privacyTile, contactTile, deleteTile}));
    column->addSpacing(kLogoutGap);

    auto *logout = new QPushButton(QStringLiteral("退出登录"));
    logout->setObjectName(QStringLiteral("logoutButton"));
    logout->setCursor(Qt::PointingHandCursor);
    logout->setFont(theme::font(16, QFont::Medium));
    // Hover uses red.darker(110), which is the red at about 1/1.1 of its brightness.
    logout->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:%2px;padding:14px;}"
                                         "QPushButton:hover{background:%3;}"
                                         "QPushButton:focus{outline:none;border:2px solid #8A5A2B;}")
                              .arg(red.name())
                              .arg(theme::kButtonRadius)
                              .arg(red.darker(110).name()));
    connect(logout, &QPushButton::clicked, this, [this] { auto t = detached(_logOut()); });
    auto *logoutRow = new QHBoxLayout;
    logoutRow->setContentsMargins(Card::kShadow, 0, Card::kShadow, 0); // lines up with the cards
    logoutRow->addWidget(logout);
    column->addLayout(logoutRow);
    // The stretch keeps the cards at the top when the window is taller than the content.
    column->addStretch(1);
    // The scroll area takes ownership of the page, and since it is widget-resizable the page
    // follows the viewport's width.
    m_scroll->setWidget(page);
}

QString SettingsScreen::_updateSubtitle() const
{
    // For example, with m_onlyWifi false the subtitle reads "频率: " plus the frequency label, then
    // " · 仅WiFi: 关".
    return QStringLiteral("频率: ") + update::frequencyLabel(m_frequency) + QStringLiteral(" · 仅WiFi: ")
           + (m_onlyWifi ? QStringLiteral("开") : QStringLiteral("关"));
}

void SettingsScreen::_say(const QString &message)
{
    Toast::show(this, message, kMessageMs);
}

QCoro::Task<> SettingsScreen::_loadDarkMode()
{
    // The QPointer becomes null if the screen is deleted during the read, and the check below then
    // skips every member.
    QPointer<SettingsScreen> self(this);
    const auto stored = co_await Environment::current().secureStore->read(QString::fromLatin1(VuzeredApp::kDarkModeKey));
    if (!self)
        co_return;
    m_darkMode = VuzeredApp::darkModeFromStored(stored);
    m_darkSwitch->setChecked(m_darkMode);
}

QCoro::Task<> SettingsScreen::_loadUpdateSettings()
{
    QPointer<SettingsScreen> self(this);
    // Both values are awaited one after the other, and the subtitle is updated once, after both
    // arrive.
    const QString frequency = co_await UpdateService::getFrequency();
    const bool onlyWifi = co_await UpdateService::getOnlyWifi();
    if (!self)
        co_return;
    m_frequency = frequency;
    m_onlyWifi = onlyWifi;
    m_updateTile->setSubtitle(_updateSubtitle());
}

QCoro::Task<> SettingsScreen::_toggleDarkMode(bool dark)
{
    QPointer<SettingsScreen> self(this);
    // The value is written first. If the screen goes away during the write, the choice stays
    // stored but the app is not switched.
    co_await Environment::current().secureStore->write(QString::fromLatin1(VuzeredApp::kDarkModeKey),
                                                       dark ? QStringLiteral("true") : QStringLiteral("false"));
    if (!self)
        co_return;
    m_darkMode = dark;
    m_darkSwitch->setChecked(dark);
    // Without a VuzeredApp above the screen, the choice is only stored.
    if (VuzeredApp *app = VuzeredApp::of(this)) {
        // The switching task is not awaited; it carries on by itself.
        auto switching = app->toggleDarkMode(dark);
        Q_UNUSED(switching);
    }
}

QCoro::Task<> SettingsScreen::_showServerAddress()
{
    QPointer<SettingsScreen> self(this);
    const auto &pal = theme::current();
    // Read without awaiting. With no stored value, the field starts at
    // AccessService::defaultApiBase().
    const auto stored = PreferencesStore::shared().getString(QString::fromLatin1(AccessService::kApiBaseKey));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);
    column->addWidget(plainLabel(QStringLiteral("后端 API 地址"), 13, QFont::Medium, pal.primary.darker(125)));
    auto *field = new QLineEdit(stored.value_or(AccessService::defaultApiBase()));
    field->setObjectName(QStringLiteral("serverField"));
    field->setPlaceholderText(QString::fromLatin1(kServerHint));
    field->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    field->setFont(theme::font(15));
    field->setClearButtonEnabled(true);
    field->setStyleSheet(QStringLiteral("QLineEdit{border:1.5px solid %1;border-radius:6px;padding:9px 10px;color:%2;"
                                        "background:transparent;}QLineEdit:focus{border:2px solid %3;}")
                             .arg(css(pal.textSmall), css(pal.text), css(pal.primary)));
    column->addWidget(field);
    // The latest text goes into a string shared with the lambda, so the value is read after the
    // dialog without touching the field.
    auto text = std::make_shared<QString>(field->text());
    connect(field, &QLineEdit::textChanged, field, [text](const QString &t) { *text = t; });
    auto *dialog = new Dialog(this, QStringLiteral("服务器地址"), body,
                              {{QStringLiteral("取消"), ServerCancel}, {QStringLiteral("保存"), ServerSave, true}});
    // Pressing Enter in the field ends the dialog as if Save had been pressed.
    connect(field, &QLineEdit::returnPressed, dialog, [dialog] { dialog->finish(ServerSave); });
    // Typing starts in the field.
    dialog->setInitialFocus(field);
    const int choice = co_await dialog->run();
    if (choice != ServerSave)
        co_return;
    // The value is trimmed and stored even when empty; the toast then reports the address as
    // cleared.
    const QString value = ecma::trim(*text);
    // The write happens before the self check, so the address is saved even if the screen is gone;
    // only the toast is skipped.
    co_await PreferencesStore::shared().setString(QString::fromLatin1(AccessService::kApiBaseKey), value);
    if (!self)
        co_return;
    _say(value.isEmpty() ? QStringLiteral("已清除服务器地址（离线模式）") : QStringLiteral("已保存：") + value);
}

QCoro::Task<> SettingsScreen::_showUpdateSettings()
{
    QPointer<SettingsScreen> self(this);
    struct Draft {
        QString frequency;
        bool onlyWifi = true;
        bool autoInstall = false;
    };
    // Shared so the radio and switch lambdas all write into the one draft this coroutine reads
    // after the dialog.
    auto draft = std::make_shared<Draft>();
    draft->frequency = co_await UpdateService::getFrequency();
    draft->onlyWifi = co_await UpdateService::getOnlyWifi();
    draft->autoInstall = co_await UpdateService::getAutoInstall();
    if (!self)
        co_return;

    const auto &pal = theme::current();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(2);
    column->addWidget(plainLabel(QStringLiteral("检查频率"), 15, QFont::Bold, pal.text));
    auto *group = new QButtonGroup(content);
    const QList<QPair<const char *, QString>> choices{
        {update::kFrequencyImmediate, QStringLiteral("即时(每次打开检查)")},
        {update::kFrequencyDaily, QStringLiteral("每日检查")},
        {update::kFrequencyWeekly, QStringLiteral("每周检查")},
        {update::kFrequencyManual, QStringLiteral("仅手动检查")},
    };
    for (const auto &[value, title] : choices) {
        auto *radio = new QRadioButton(title);
        const QString frequency = QString::fromLatin1(value);
        radio->setObjectName(QStringLiteral("frequency_") + frequency);
        radio->setFont(theme::font(15));
        radio->setStyleSheet(
            QStringLiteral("QRadioButton{color:%1;padding:5px 0;spacing:10px;}"
                           "QRadioButton::indicator{width:14px;height:14px;border-radius:9px;border:2px solid %2;}"
                           "QRadioButton::indicator:checked{border:2px solid %3;background:qradialgradient(cx:0.5,cy:0.5,"
                           "radius:0.5,fx:0.5,fy:0.5,stop:0 %3,stop:0.55 %3,stop:0.6 transparent,stop:1 transparent);}")
                .arg(css(pal.text), css(pal.textSmall), QColor::fromRgba(kAccent).name()));
        // A stored frequency that matches none of the four leaves every radio unchecked, and the
        // draft keeps that stored value unless a radio is picked.
        radio->setChecked(draft->frequency == frequency);
        group->addButton(radio);
        // A group change emits toggled(false) for the old radio and toggled(true) for the new one,
        // and only the true one updates the draft.
        connect(radio, &QRadioButton::toggled, radio, [draft, frequency](bool on) {
            if (on)
                draft->frequency = frequency;
        });
        column->addWidget(radio);
    }
    column->addSpacing(6);
    column->addWidget(divider());
    column->addSpacing(6);
    // The lambda captures column and pal by reference, which is only valid because it is called
    // within this coroutine before the dialog runs.
    auto switchRow = [&](const QString &title, const QString &name, bool on, std::function<void(bool)> apply) {
        auto *row = new QHBoxLayout;
        row->addWidget(plainLabel(title, 15, QFont::Normal, pal.text), 1);
        auto *toggle = new ToggleSwitch(true);
        toggle->setObjectName(name);
        toggle->setAccessibleName(title);
        // The state is set before connecting, so seeding the switch doesn't write the draft.
        toggle->setChecked(on);
        connect(toggle, &ToggleSwitch::toggled, toggle, std::move(apply));
        row->addWidget(toggle);
        column->addLayout(row);
    };
    switchRow(QStringLiteral("仅在 WiFi 下自动下载"), QStringLiteral("onlyWifiSwitch"), draft->onlyWifi,
              [draft](bool on) { draft->onlyWifi = on; });
    column->addSpacing(8);
    switchRow(QStringLiteral("自动安装更新"), QStringLiteral("autoInstallSwitch"), draft->autoInstall,
              [draft](bool on) { draft->autoInstall = on; });

    auto *dialog = new Dialog(this, QStringLiteral("自动更新设置"), new DialogScrollBody(content),
                              {{QStringLiteral("取消"), SettingsCancel}, {QStringLiteral("保存"), SettingsSave, true}});
    const int choice = co_await dialog->run();
    // Any answer other than Save leaves every stored setting as it was.
    if (choice != SettingsSave)
        co_return;
    // The three settings are written in this order before the screen is checked, so they are saved
    // even if the screen is gone.
    co_await UpdateService::setFrequency(draft->frequency);
    co_await UpdateService::setOnlyWifi(draft->onlyWifi);
    co_await UpdateService::setAutoInstall(draft->autoInstall);
    if (!self)
        co_return;
    m_frequency = draft->frequency;
    m_onlyWifi = draft->onlyWifi;
    m_updateTile->setSubtitle(_updateSubtitle());
    _say(QStringLiteral("更新设置已保存"));
}

QCoro::Task<> SettingsScreen::_manualCheckUpdate()
{
    QPointer<SettingsScreen> self(this);
    // The screen is checked right after the awaited check, before any result is shown.
    const UpdateCheck check = co_await UpdateService::checkForUpdateWithReason(true);
    if (!self)
        co_return;
    const UpdateInfo &info = check.info;
    if (!info.updateAvailable) {
        // Only an answer of the server says the program is up to date.
        switch (check.outcome) {
        case CheckOutcome::Offline: _say(QStringLiteral("离线模式下无法检查更新")); break;
        case CheckOutcome::NoAnswer: _say(QStringLiteral("无法连接更新服务器，请稍后再试")); break;
        case CheckOutcome::Answered:
        case CheckOutcome::NotDue: _say(QStringLiteral("当前已是最新版本")); break;
        }
        co_return;
    }
    const auto &pal = theme::current();
    // When the release has no notes, a fixed message stands in their place.
    auto *notes = plainLabel(info.releaseNotes.value_or(QStringLiteral("有新版本可用，建议尽快更新。")), 15,
                             QFont::Normal, pal.textMedium);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *dialog = new Dialog(this, newVersionTitle(info.versionName), new DialogScrollBody(notes),
                              {{QStringLiteral("以后再说"), OfferLater}, {QStringLiteral("立即更新"), OfferUpdate, true}});
    const int choice = co_await dialog->run();
    // A deleted screen or any answer other than Update ends here without opening anything.
    if (!self || choice != OfferUpdate)
        co_return;
    _openUpdateUrl(info.downloadUrl);
}

void SettingsScreen::_openUpdateUrl(const std::optional<QString> &url)
{
    // A missing URL and an empty one get the same toast.
    if (!url || url->isEmpty()) {
        _say(QStringLiteral("下载地址为空"));
        return;
    }
    const QUrl address(*url);
    // An invalid URL never reaches the opener. Both an invalid URL and a failed open give the same
    // failure toast.
    if (!address.isValid() || !Environment::current().urls->open(address))
        _say(QStringLiteral("打开下载链接失败"));
}

QCoro::Task<> SettingsScreen::_clearCache()
{
    QPointer<SettingsScreen> self(this);
    // Only the weekly read count is removed; every other preference stays.
    co_await PreferencesStore::shared().remove(QString::fromLatin1(kWeeklyReadCountKey));
    if (self)
        _say(QStringLiteral("缓存已清除"));
}

QCoro::Task<> SettingsScreen::_logOut()
{
    QPointer<SettingsScreen> self(this);
    // Everything of this computer's reading goes at once: asked first, with the safe
    // answer focused (Enter) and Esc meaning the same.
    auto *dialog = new Dialog(this, QStringLiteral("退出登录？"),
                              QStringLiteral("这台电脑上的阅读进度、祷告清单和所有设置都将被清除。"),
                              {{QStringLiteral("取消"), LogoutCancel},
                               {QStringLiteral("退出登录"), LogoutConfirm, false, true}});
    // With Cancel focused, Enter cancels.
    dialog->setInitialFocus(dialog->button(LogoutCancel));
    const int choice = co_await dialog->run();
    if (!self || choice != LogoutConfirm)
        co_return;
    // The preferences only: dark mode, the device identity and the token stay.
    co_await PreferencesStore::shared().clear();
    // The screen is checked again because clear() is awaited and the screen may be deleted
    // meanwhile.
    if (self)
        _say(QStringLiteral("已退出登录"));
}

} // namespace vz
