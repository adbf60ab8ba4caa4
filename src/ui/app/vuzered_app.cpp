/*
 * Sets up the program window around a navigator whose first screen is the splash gate, and keeps
 * the theme and window geometry. toggleDarkMode writes the choice to the secure store, then calls
 * applyTheme. applyTheme sets the application palette, re-themes every Screen, emits themeChanged,
 * and can cross-fade from a picture of the old look. A failed preferences save is shown as a
 * toast, and the geometry is saved on close and restored by restoreWindowGeometry.
 */
#include "app/vuzered_app.h"

#include "app/splash_gate.h"
#include "nav/navigator.h"
#include "nav/screen.h"
#include "platform/environment.h"
#include "screens/search/search_shortcut.h"
#include "store/preferences_store.h"
#include "theme/theme.h"
#include "widgets/toast.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vz {

namespace {

constexpr QSize kDefaultSize(1100, 760);
constexpr QSize kMinimumSize(400, 640);
// Shown once per run when the preferences cannot be written (read-only folder, full disk).
constexpr auto kSettingsNotSavedMessage = "设置无法保存：请检查磁盘空间和数据文件夹的写入权限";

} // namespace

VuzeredApp::VuzeredApp(bool initialDarkMode, QWidget *parent)
    : QWidget(parent), _isDarkMode(initialDarkMode), m_navigator(nullptr)
{
    setWindowTitle(QStringLiteral("Vuzered"));
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    // Set before any screen is built, so theme::current() already holds the chosen palette while
    // the splash gate is constructed.
    theme::setCurrentDark(_isDarkMode);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(new SplashGate, this);
    installSearchShortcut(m_navigator);
    layout->addWidget(m_navigator);
    // No fade at start-up, since there is no earlier look to fade from.
    applyTheme(false);
    watchPreferenceSaves();
}

void VuzeredApp::watchPreferenceSaves()
{
    // Without an environment or a preferences store, no save-failure toast is wired.
    if (!Environment::hasCurrent() || !Environment::current().preferences)
        return;
    PreferencesStore *store = Environment::current().preferences;
    auto tell = [this] { Toast::show(this, QString::fromUtf8(kSettingsNotSavedMessage)); };
    connect(store, &PreferencesStore::saveFailed, this, tell);
    // The store was already failing before this window connected, so the toast is deferred to the
    // event loop.
    if (store->saveFailing())
        QTimer::singleShot(0, this, tell);
}

VuzeredApp::~VuzeredApp() = default;

VuzeredApp *VuzeredApp::of(const QWidget *w)
{
    // Walks up the parent chain, so any widget inside the window finds it; a widget outside gives
    // nullptr.
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *app = qobject_cast<VuzeredApp *>(const_cast<QWidget *>(p)))
            return app;
    }
    return nullptr;
}

bool VuzeredApp::darkModeFromStored(const std::optional<QString> &stored)
{
    // A missing value, or any text other than exactly "true" (for example "TRUE" or "1"), means
    // light mode.
    return stored && *stored == QLatin1String("true");
}

QCoro::Task<> VuzeredApp::toggleDarkMode(bool dark)
{
    QPointer<VuzeredApp> self(this);
    // Awaited before switching: if the write throws, the exception leaves the coroutine and the
    // theme stays as it was.
    co_await Environment::current().secureStore->write(QString::fromLatin1(kDarkModeKey),
                                                       dark ? QStringLiteral("true") : QStringLiteral("false"));
    // The window may have closed while the write was pending.
    if (!self)
        co_return;
    // Already in the requested mode, so there is no repaint and no fade.
    if (_isDarkMode == dark)
        co_return;
    _isDarkMode = dark;
    applyTheme(true);
}

void VuzeredApp::applyTheme(bool animate)
{
    QPixmap before;
    // A hidden window is not grabbed, so before stays null and the theme switches without a fade.
    if (animate && isVisible())
        before = grab();
    theme::setCurrentDark(_isDarkMode);
    const auto &pal = theme::current();
    QPalette qp = QApplication::palette();
    qp.setColor(QPalette::Window, pal.background);
    qp.setColor(QPalette::Base, pal.card);
    qp.setColor(QPalette::AlternateBase, pal.surface);
    qp.setColor(QPalette::WindowText, pal.text);
    qp.setColor(QPalette::Text, pal.text);
    qp.setColor(QPalette::ButtonText, pal.text);
    qp.setColor(QPalette::Button, pal.surface);
    qp.setColor(QPalette::Highlight, pal.primary);
    qp.setColor(QPalette::HighlightedText, Qt::white);
    qp.setColor(QPalette::PlaceholderText, pal.textSmall);
    // The application palette and this widget's palette are both replaced, so palette-driven
    // widgets such as the bottom bar restyle on PaletteChange.
    QApplication::setPalette(qp);
    setPalette(qp);
    // findChildren searches recursively, so screens inside the navigator are reached too.
    const auto screens = findChildren<Screen *>();
    for (Screen *s : screens)
        s->applyTheme();
    Q_EMIT themeChanged(_isDarkMode);
    update();
    if (!before.isNull()) {
        // The new theme appears under a fading picture of the old one.
        auto *snapshot = new QLabel(this);
        snapshot->setPixmap(before);
        snapshot->setGeometry(rect());
        snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *fade = new QVariantAnimation(snapshot);
        fade->setDuration(theme::kThemeSwitchMs);
        fade->setStartValue(255);
        fade->setEndValue(0);
        QPointer<QLabel> label(snapshot);
        // Each step redraws the old picture at opacity v/255 (128 gives about half), keeping the
        // device pixel ratio so the picture stays sharp on scaled screens.
        connect(fade, &QVariantAnimation::valueChanged, snapshot, [label, before](const QVariant &v) {
            QPixmap faded(before.size());
            faded.setDevicePixelRatio(before.devicePixelRatio());
            faded.fill(Qt::transparent);
            QPainter p(&faded);
            p.setOpacity(v.toInt() / 255.0);
            p.drawPixmap(0, 0, before);
            p.end();
            label->setPixmap(faded);
        });
        // The label deletes itself when the fade ends, and the animation, its child, goes with it.
        connect(fade, &QVariantAnimation::finished, snapshot, &QObject::deleteLater);
        snapshot->show();
        snapshot->raise();
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void VuzeredApp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), theme::current().background);
}

void VuzeredApp::restoreWindowGeometry()
{
    const auto saved = PreferencesStore::shared().getString(QString::fromLatin1(kWindowGeometryKey));
    // A missing key, or bytes that restoreGeometry rejects, falls back to the default size.
    if (saved && restoreGeometry(QByteArray::fromBase64(saved->toLatin1())))
        return;
    resize(kDefaultSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // On a screen smaller than 1100 by 760, the size is cut to the available area, then the
        // window is centred in it.
        resize(kDefaultSize.boundedTo(avail.size()));
        move(avail.center() - rect().center());
    }
}

void VuzeredApp::closeEvent(QCloseEvent *e)
{
    // Saved before the store is written to disk at exit.
    auto pending = PreferencesStore::shared().setString(QString::fromLatin1(kWindowGeometryKey),
                                                        QString::fromLatin1(saveGeometry().toBase64()));
    // The result of setString is not waited on here.
    Q_UNUSED(pending);
    QWidget::closeEvent(e);
}

} // namespace vz
