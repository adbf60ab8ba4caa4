#include "widgets/text_size.h"

#include "store/preferences_store.h"
#include "widgets/reading_text.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace vz::textsize {

namespace {

constexpr int kWheelNotch = 120;
// How far below the anchor point a text is looked for when the point falls in a gap.
constexpr int kAnchorSearch = 64;
constexpr int kAnchorSearchStep = 8;

// The text at the reader's place and how far into it the place is (0..1).
struct Place {
    QPointer<QWidget> widget;
    qreal fraction = 0;
};

QWidget *textAt(QWidget *content, int x, int y)
{
    for (int dy = 0; dy <= kAnchorSearch; dy += kAnchorSearchStep) {
        QWidget *w = content->childAt(x, y + dy);
        if (w && w->height() > 0)
            return w;
    }
    return nullptr;
}

void settleLayouts()
{
    // Font changes post layout requests up the tree; two rounds let the scroll area take
    // the content's new height.
    for (int i = 0; i < 2; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace

qreal storedScale()
{
    return reading::normalisedScale(PreferencesStore::shared().getDouble(QString::fromLatin1(kScaleKey)).value_or(1));
}

qreal stepped(qreal scale, int steps)
{
    return reading::normalisedScale(reading::normalisedScale(scale) + steps * reading::kTextScaleStep);
}

QCoro::Task<> setScale(qreal scale)
{
    scale = reading::normalisedScale(scale);
    auto write = PreferencesStore::shared().setDouble(QString::fromLatin1(kScaleKey), scale);
    // The store has the new value in memory now; pages follow before the file is written.
    Q_EMIT Notifier::instance().changed(scale);
    try {
        co_await std::move(write);
    } catch (...) {
        // Kept in memory for this run; nothing to tell the reader.
    }
}

Notifier &Notifier::instance()
{
    static Notifier notifier;
    return notifier;
}

PageTextSize::PageTextSize(QWidget *page, ScrollFinder scroll, int topInset)
    : QObject(page), m_page(page), m_scroll(std::move(scroll)), m_topInset(topInset)
{
    page->installEventFilter(this);
    connect(&Notifier::instance(), &Notifier::changed, this, &PageTextSize::apply);
    watchScroll();
}

void PageTextSize::watchScroll()
{
    QScrollArea *scroll = m_scroll ? m_scroll() : nullptr;
    QWidget *viewport = scroll ? scroll->viewport() : nullptr;
    if (viewport == m_viewport)
        return;
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    m_viewport = viewport;
    if (viewport)
        viewport->installEventFilter(this);
}

void PageTextSize::apply(qreal scale)
{
    QScrollArea *scroll = m_scroll ? m_scroll() : nullptr;
    QWidget *content = scroll ? scroll->widget() : nullptr;
    QScrollBar *bar = scroll ? scroll->verticalScrollBar() : nullptr;
    Place place;
    qreal pageFraction = 0;
    if (content && bar && bar->value() > 0) {
        const int y = bar->value() + m_topInset;
        if (QWidget *w = textAt(content, content->width() / 2, y)) {
            const int top = w->mapTo(content, QPoint(0, 0)).y();
            place = {w, std::clamp(qreal(y - top) / w->height(), 0.0, 1.0)};
        }
        pageFraction = bar->maximum() > 0 ? qreal(bar->value()) / bar->maximum() : 0;
    }
    reading::applyTextScale(m_page, scale);
    settleLayouts();
    if (!content || !bar || (!place.widget && pageFraction == 0))
        return;
    if (place.widget) {
        const int top = place.widget->mapTo(content, QPoint(0, 0)).y();
        bar->setValue(qRound(top + place.fraction * place.widget->height()) - m_topInset);
    } else {
        bar->setValue(qRound(pageFraction * bar->maximum()));
    }
}

void PageTextSize::change(int steps)
{
    const qreal now = storedScale();
    const qreal next = steps == 0 ? 1.0 : stepped(now, steps);
    if (qFuzzyCompare(next, now))
        return;
    auto store = setScale(next);
    Q_UNUSED(store);
}

bool PageTextSize::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == m_page) {
        // Reached the page: no child used the key. Only Ctrl (and the keypad's own
        // modifier) counts, so Ctrl+Shift combinations stay free for other actions.
        auto *e = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::ControlModifier) {
            switch (e->key()) {
            case Qt::Key_Equal:
            case Qt::Key_Plus: change(1); return true;
            case Qt::Key_Minus: change(-1); return true;
            case Qt::Key_0: change(0); return true;
            default: break;
            }
        }
    } else if (event->type() == QEvent::Wheel && watched == m_viewport) {
        auto *e = static_cast<QWheelEvent *>(event);
        if (e->modifiers() & Qt::ControlModifier) {
            m_wheelRest += e->angleDelta().y();
            const int steps = m_wheelRest / kWheelNotch;
            m_wheelRest -= steps * kWheelNotch;
            if (steps != 0)
                change(steps);
            e->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vz::textsize
