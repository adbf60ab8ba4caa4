/*
 * Builds the welcome screen around one frame ticker that feeds three animation controllers: the
 * entrance runs once, the road repeats every 26.4 s and the hint pulse repeats forward and back.
 * The controllers and the random source are handed to the child parts. The screen itself only
 * paints a background pixmap that is rebuilt on each resize, and that resize then lays out the
 * column of parts. Tap, key and the single-shot timer all go through _enter, which calls the
 * callback once.
 */
#include "screens/welcome/welcome_screen.h"

#include "platform/environment.h"
#include "screens/welcome/welcome_palette.h"
#include "screens/welcome/welcome_parts.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>

#include <algorithm>

namespace vz {

namespace pal = welcome::palette;

namespace {
// Length of one road loop, in milliseconds.
constexpr double kRoadLoopMs = 26400;
constexpr double kPulseMs = 1800;
// The bottom glow: centred 5 % of the half-height below the bottom edge, radius 0.9 of the
// shorter side.
constexpr double kGlowDrop = 0.05;
// Worked example for 400x800: half-height 400, glow centre at (200, 800 + 0.05 x 400 = 820),
// radius 0.9 x 400 = 360.
constexpr double kGlowRadius = 0.9;
} // namespace

WelcomeScreen::WelcomeScreen(std::function<void()> onEnter, int delay, QWidget *parent)
    : QWidget(parent),
      m_onEnter(std::move(onEnter)),
      _autoTimer(new QTimer(this)),
      m_ticker(new welcome::FrameTicker(this)),
      _boot(new welcome::AnimationController(m_ticker, welcome::Run::Once, welcome::kTimelineMs, this)),
      _road(new welcome::AnimationController(m_ticker, welcome::Run::Repeat, kRoadLoopMs, this)),
      _pulse(new welcome::AnimationController(m_ticker, welcome::Run::RepeatReverse, kPulseMs, this))
{
    // Strong focus lets key presses reach keyPressEvent, which enters like a tap.
    setFocusPolicy(Qt::StrongFocus);
    // The cached background covers every pixel on each paint, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);

    m_appBar = new SalonAppBar(this);
    m_middle = new MiddleArea(m_ticker, _boot, _road, *Environment::current().random, this);
    m_hint = new EnterHint(_pulse, this);
    m_tabBar = new SalonTabBar(this);

    // A desktop program has no base address with a "welcome=stay" query, so the automatic
    // entry always runs.
    _autoTimer->setSingleShot(true);
    // The timer fires only once, and _enter ignores any call after the first, so a timeout that
    // follows a tap does nothing.
    connect(_autoTimer, &QTimer::timeout, this, [this] { _enter(); });
    _autoTimer->start(delay);
    // Started last, after every controller and part exists to receive frames.
    m_ticker->start();
}

WelcomeScreen::~WelcomeScreen()
{
    // Stopped before QWidget's destructor deletes the child parts, so neither the timer nor the
    // ticker fires into parts being torn down.
    _autoTimer->stop();
    m_ticker->stop();
}

void WelcomeScreen::setAnimationTime(double ms)
{
    m_ticker->stepTo(ms);
}

void WelcomeScreen::_enter()
{
    if (_entered)
        return;
    _entered = true;
    _autoTimer->stop();
    if (m_onEnter)
        m_onEnter();
}

void WelcomeScreen::resizeEvent(QResizeEvent *)
{
    // The background is the same on every frame: paint it once per size.
    const QSize size = this->size();
    // The pixmap is sized in device pixels; at ratio 2 a 400x800 widget gets 800x1600, and the
    // ratio lets the painter keep using logical coordinates.
    m_background = QPixmap(size * devicePixelRatioF());
    m_background.setDevicePixelRatio(devicePixelRatioF());
    QPainter p(&m_background);
    p.fillRect(rect(), pal::color(pal::kScreen));
    QLinearGradient fall(0, 0, 0, size.height());
    fall.setColorAt(0, pal::color(pal::kGradientTop));
    fall.setColorAt(0.4, pal::color(pal::kGradientMiddle));
    fall.setColorAt(1, pal::color(pal::kGradientBottom));
    p.fillRect(rect(), fall);
    const double halfHeight = size.height() / 2.0;
    const QPointF glowCentre(size.width() / 2.0, size.height() + kGlowDrop * halfHeight);
    QRadialGradient glow(glowCentre, kGlowRadius * std::min(size.width(), size.height()));
    glow.setColorAt(0, pal::color(pal::kBottomGlow));
    glow.setColorAt(1, pal::withAlpha(pal::kGold, 0));
    p.fillRect(rect(), glow);
    p.end();
    // Layout follows the background so that both match the new size.
    layoutColumn();
}

void WelcomeScreen::layoutColumn()
{
    // Example: at width 700 the column is 520 wide and starts at x = 90.
    const int columnWidth = std::min(width(), kMaxColumnWidth);
    const int left = (width() - columnWidth) / 2;
    int y = 0;
    m_appBar->setGeometry(left, y, columnWidth, SalonAppBar::kHeight);
    y += SalonAppBar::kHeight;
    // The hint and tab bar keep fixed heights at the bottom, and the middle takes what is left. If
    // the window is shorter than the fixed bars (54 + 30 + 62 = 146), the middle's height is
    // clamped to 0.
    const int bottom = height() - SalonTabBar::kHeight - EnterHint::kHeight;
    m_middle->setGeometry(left, y, columnWidth, std::max(0, bottom - y));
    m_hint->setGeometry(left, bottom, columnWidth, EnterHint::kHeight);
    m_tabBar->setGeometry(left, bottom + EnterHint::kHeight, columnWidth, SalonTabBar::kHeight);
}

void WelcomeScreen::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    const QRect r = e->rect();
    // Only the exposed rectangle is copied; its source rectangle is scaled into the pixmap's
    // device pixels.
    p.drawPixmap(r, m_background, QRectF(QPointF(r.topLeft()) * devicePixelRatioF(), QSizeF(r.size()) * devicePixelRatioF()));
}

void WelcomeScreen::mousePressEvent(QMouseEvent *)
{
    _enter();
}

void WelcomeScreen::keyPressEvent(QKeyEvent *)
{
    _enter();
}

} // namespace vz
