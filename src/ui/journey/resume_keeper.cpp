/*
 * Keeps one page's reading position, that is its place, the indices of its expanded cards and its
 * scroll fraction, as an encoded string in preferences, and can apply a stored one back. A card
 * toggle writes at once; scroll changes restart a single-shot timer so that one write follows the
 * end of a gesture; flush writes only if a change is waiting. restore opens the cards and sets
 * m_pendingScroll, which is applied again on every range change as the layout grows until a wheel,
 * click or key press clears it. While a restore is pending, current() reports the pending
 * fraction.
 */
#include "journey/resume_keeper.h"

#include "platform/environment.h"
#include "screens/section/expandable_card.h"
#include "store/preferences_store.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace vz::journey {

namespace {
// Long enough that a scroll gesture makes one write, short enough that a quit right
// after scrolling still finds the place (the page also writes when it goes away).
constexpr int kWriteDelayMs = 400;
} // namespace

ResumeKeeper::ResumeKeeper(Place place, QScrollArea *scroll, QList<section::ExpandableCard *> cards,
                           QObject *parent)
    : QObject(parent), m_place(std::move(place)), m_scroll(scroll)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kWriteDelayMs);
    connect(&m_debounce, &QTimer::timeout, this, &ResumeKeeper::writeNow);
    for (section::ExpandableCard *card : cards) {
        // Cards are held as QPointer and addressed by their position in this list. A deleted card
        // is skipped both when restoring and when reporting.
        m_cards.append(card);
        connect(card, &section::ExpandableCard::expandedChanged, this, [this] { writeNow(); });
    }
    if (m_scroll) {
        QScrollBar *bar = m_scroll->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
            // While a restore is pending, its programmatic scrolling does not overwrite the
            // tracked fraction. A zero maximum (nothing to scroll) is skipped to avoid dividing by
            // zero.
            if (bar->maximum() > 0 && !m_pendingScroll)
                m_lastFraction = double(value) / bar->maximum();
            scheduleWrite();
        });
        // As content lays out, the range grows and the pending fraction is applied again. With
        // 0.5, a maximum of 1200 lands at 600, and a later maximum of 1800 lands at 900.
        connect(bar, &QScrollBar::rangeChanged, this, [this] { applyPendingScroll(); });
        // The reader's own scrolling ends a pending restore.
        m_scroll->viewport()->installEventFilter(this);
        bar->installEventFilter(this);
        // Input can reach the viewport, the bar or the area itself, so all three are watched.
        m_scroll->installEventFilter(this);
    }
    // The record is written at once, so opening a page replaces the stored place even before
    // restore runs.
    writeNow();
}

void ResumeKeeper::flush()
{
    // m_dirty is set only by scroll changes, so calling flush after nothing changed writes
    // nothing.
    if (m_dirty || m_debounce.isActive())
        writeNow();
}

void ResumeKeeper::restore(const ResumePlace &resume)
{
    for (int index : resume.openCards) {
        // Indices out of range, or of cards already deleted, are ignored.
        if (index >= 0 && index < m_cards.size() && m_cards[index])
            m_cards[index]->setExpanded(true);
    }
    m_lastFraction = resume.scroll;
    m_pendingScroll = resume.scroll;
    applyPendingScroll();
}

void ResumeKeeper::applyPendingScroll()
{
    if (!m_pendingScroll || !m_scroll)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // The fraction maps onto the current maximum. For example, 0.25 with a maximum of 800 sets
    // 200.
    bar->setValue(qRound(*m_pendingScroll * bar->maximum()));
}

bool ResumeKeeper::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        m_pendingScroll.reset();
        break;
    default:
        break;
    }
    // Events are only observed here and always continue to their widgets.
    return false;
}

ResumePlace ResumeKeeper::current() const
{
    ResumePlace resume;
    resume.place = m_place;
    for (int i = 0; i < m_cards.size(); ++i) {
        if (m_cards[i] && m_cards[i]->isExpanded())
            resume.openCards.append(i);
    }
    // During a restore, the target fraction is reported rather than wherever the layout has
    // reached so far.
    resume.scroll = m_pendingScroll.value_or(m_lastFraction);
    // Without an environment clock, updatedAt keeps its default.
    if (Environment::hasCurrent() && Environment::current().clock)
        resume.updatedAt = Environment::current().clock->now().toMSecsSinceEpoch();
    return resume;
}

void ResumeKeeper::scheduleWrite()
{
    m_dirty = true;
    m_debounce.start();
}

void ResumeKeeper::writeNow()
{
    m_debounce.stop();
    m_dirty = false;
    // The pending state is cleared even when there is no store to write to.
    if (!Environment::hasCurrent() || !Environment::current().preferences)
        return;
    // The store takes the value at once; its save runs on its own.
    auto write = PreferencesStore::shared().setString(QString::fromLatin1(kResumeKey), encodeResume(current()));
    Q_UNUSED(write);
}

std::optional<ResumePlace> ResumeKeeper::stored()
{
    if (!Environment::hasCurrent() || !Environment::current().preferences)
        return std::nullopt;
    const std::optional<QString> text = PreferencesStore::shared().getString(QString::fromLatin1(kResumeKey));
    // A stored string that decodeResume cannot read also yields nothing.
    return text ? decodeResume(*text) : std::nullopt;
}

} // namespace vz::journey
