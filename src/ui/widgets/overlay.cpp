/*
 * A full-window modal layer made a child of the top-level window. It follows that window's size
 * through an event filter and places the OverlayPanel in relayout. open() shows, raises and
 * focuses it, then starts a 220 ms animation from 0 to 1 that drives m_progress, and finally calls
 * the process-wide open hook. finish() records the first result, hides the layer, emits finished
 * and schedules deletion. run() awaits that signal as a coroutine. topmost picks the last visible,
 * unfinished overlay among the window's direct children.
 */
#include "widgets/overlay.h"

#include "theme/theme.h"

#include <QCoroSignal>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vz {

namespace {

std::function<void(Overlay *)> &openHook()
{
    // One hook for the whole process, held in a function-local static; it stays empty until
    // setOpenHook.
    static std::function<void(Overlay *)> hook;
    return hook;
}

// The panel paints its own rounded surface in the current theme.
class OverlayPanel final : public QWidget {
public:
    OverlayPanel(QWidget *parent, bool sheet) : QWidget(parent), m_sheet(sheet) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto &pal = theme::current();
        QPainterPath path;
        const QRectF r = rect();
        const qreal radius = m_sheet ? 20 : 16;
        if (m_sheet) {
            // The sheet's rectangle is extended by the radius below the widget, so only its top
            // corners appear rounded.
            path.addRoundedRect(r.adjusted(0, 0, 0, radius), radius, radius);
        } else {
            path.addRoundedRect(r, radius, radius);
        }
        p.fillPath(path, pal.dark ? pal.surface : QColor(Qt::white));
    }

private:
    bool m_sheet;
};

} // namespace

Overlay::Overlay(QWidget *anyWidgetOfWindow, Placement placement, bool dismissible)
    : QWidget(anyWidgetOfWindow->window()),
      m_placement(placement),
      m_dismissible(dismissible),
      m_maxWidth(placement == Bottom ? 640 : 440),
      m_panel(new OverlayPanel(this, placement == Bottom)),
      m_panelLayout(new QVBoxLayout(m_panel)),
      m_anim(new QVariantAnimation(this))
{
    // Closing never deletes the overlay; deletion happens only through finish's deleteLater.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    m_panelLayout->setContentsMargins(24, 22, 24, 16);
    m_panelLayout->setSpacing(12);
    m_anim->setDuration(220);
    m_anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        relayout();
        update();
    });
    parentWidget()->installEventFilter(this);
    hide();
}

void Overlay::setPanelMaxWidth(int w)
{
    m_maxWidth = w;
    relayout();
}

void Overlay::setOpenHook(std::function<void(Overlay *)> hook)
{
    openHook() = std::move(hook);
}

Overlay *Overlay::topmost(const QWidget *anyWidgetOfWindow)
{
    if (!anyWidgetOfWindow)
        return nullptr;
    const auto overlays = anyWidgetOfWindow->window()->findChildren<Overlay *>(Qt::FindDirectChildrenOnly);
    // Searches from the last child backwards, so the overlay raised most recently is found first.
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        if ((*it)->isVisible() && !(*it)->m_finished)
            return *it;
    }
    return nullptr;
}

void Overlay::open()
{
    // The overlay covers the whole parent before relayout, which does nothing below 100×100.
    setGeometry(parentWidget()->rect());
    show();
    raise();
    relayout();
    if (m_initialFocus)
        m_initialFocus->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    m_anim->start();
    // The hook runs last, once the overlay is shown and focused; it may call finish at once, which
    // run() detects through m_finished.
    if (openHook())
        openHook()(this);
}

QCoro::Task<int> Overlay::run()
{
    // Detects the overlay being destroyed while open() runs.
    QPointer<Overlay> self(this);
    open();
    if (!self)
        co_return kDismissed;
    if (m_finished) // answered while opening (test hooks)
        co_return m_result;
    // Resumes when finished is emitted; finish emits before deleteLater, so the result always
    // arrives.
    const int result = co_await qCoro(this, &Overlay::finished);
    co_return result;
}

void Overlay::finish(int result)
{
    // Repeat calls are ignored, so the first result stands and finished is emitted once.
    if (m_finished)
        return;
    m_finished = true;
    m_result = result;
    hide();
    Q_EMIT finished(result);
    deleteLater();
}

void Overlay::relayout()
{
    const QSize area = size();
    if (area.width() < 100 || area.height() < 100)
        return;
    // For example, a centred dialog in a 1000 px wide window gets min(440, 952) = 440, but at 400
    // px it gets 352. A sheet uses the full width, up to its maximum.
    const int width = qMin(m_maxWidth, area.width() - (m_placement == Bottom ? 0 : 48));
    m_panel->setFixedWidth(width);
    // Uses heightForWidth when the panel's layout gives one, otherwise sizeHint, and keeps 48 px
    // of the area free.
    const int height = qMin(m_panel->heightForWidth(width) > 0 ? m_panel->heightForWidth(width)
                                                               : m_panel->sizeHint().height(),
                            area.height() - 48);
    m_panel->setFixedHeight(height);
    const int x = (area.width() - width) / 2;
    if (m_placement == Bottom) {
        // The sheet slides up with progress: with an 800 px area and a 300 px panel, y is 800 at
        // 0, 650 at 0.5 and 500 at 1.
        const int y = area.height() - int(height * m_progress);
        m_panel->move(x, y);
    } else {
        m_panel->move(x, (area.height() - height) / 2);
    }
}

void Overlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The scrim darkens to alpha 110 when fully open.
    p.fillRect(rect(), QColor(0, 0, 0, int(110 * m_progress)));
}

void Overlay::mousePressEvent(QMouseEvent *)
{
    // Clicks on the scrim close a dismissible overlay; the panel takes its own clicks.
    if (m_dismissible)
        finish(kDismissed);
}

void Overlay::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        if (m_dismissible)
            finish(kDismissed);
        return;
    }
    QWidget::keyPressEvent(e);
}

bool Overlay::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the overlay matching the window as it is resized.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vz
