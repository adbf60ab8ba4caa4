// The parts of the section page that carry the reader on: the kept reading place, the
// "下一里" button and keys, and opening or closing every block.
#include "screens/section/section_detail_screen.h"

#include "journey/handbook_outline.h"
#include "journey/next_step_button.h"
#include "journey/place_opener.h"
#include "journey/reading_keys.h"
#include "journey/resume_keeper.h"
#include "nav/navigator.h"
#include "screens/section/collapsing_header.h"
#include "screens/section/expandable_card.h"
#include "screens/section/section_style.h"
#include "theme/icons.h"

#include <QScrollArea>

#include <algorithm>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

using namespace section;

namespace {
// Vertical space above and below the next-step button in the page column.
constexpr int kBeforeNextStep = 4;
constexpr int kAfterNextStep = 16;
// Space kept between a revealed card and the viewport edge, or the bottom of the title bar.
constexpr int kRevealMargin = 12;
constexpr char16_t kUnfoldMore = 0xe5d7; // open every block
constexpr char16_t kUnfoldLess = 0xe5d6; // close every block
} // namespace

journey::Place SectionDetailScreen::place() const
{
    // m_record is null when no record could be found, so the place then carries an empty title.
    const QString title = m_record.is_object() ? jsonString(m_record, "title") : QString();
    return journey::Place::entry(m_stageId, m_sectionId, title);
}

// Once the page is built, the keeper restores at once. Before that, the place is held for
// _attachCarryOn to apply, and a later call replaces an earlier one that is still waiting.
void SectionDetailScreen::restorePlace(const journey::ResumePlace &resume)
{
    if (m_keeper) {
        m_keeper->restore(resume);
        return;
    }
    m_restore = resume; // applied when the page is built
}

// m_cards holds guarded pointers, so cards deleted with a replaced page come back null and are
// skipped; callers get only live cards.
QList<ExpandableCard *> SectionDetailScreen::blockCards() const
{
    QList<ExpandableCard *> cards;
    for (const QPointer<ExpandableCard> &card : m_cards) {
        if (card)
            cards.append(card);
    }
    return cards;
}

void SectionDetailScreen::setAllExpanded(bool expanded)
{
    for (ExpandableCard *card : blockCards())
        card->setExpanded(expanded);
    // Refreshes the header action so its icon matches the new state of the cards.
    _updateExpandAction();
}

// Returns false when the outline has no place in that direction, or when openPlace reports
// failure.
bool SectionDetailScreen::goToAdjacent(bool forward)
{
    const journey::Outline &outline = journey::handbookOutline();
    const journey::Place from = place();
    const auto target = forward ? journey::nextPlace(outline, from) : journey::previousPlace(outline, from);
    if (target && m_keeper)
        m_keeper->flush(); // before the next page records itself
    return target && journey::openPlace(Navigator::of(this), *target, this);
}

// Runs on each built page. Only ExpandableCard widgets among blockWidgets are tracked; others are
// ignored.
void SectionDetailScreen::_attachCarryOn(QVBoxLayout *list, QList<QWidget *> blockWidgets)
{
    for (QWidget *w : blockWidgets) {
        if (auto *card = qobject_cast<ExpandableCard *>(w)) {
            m_cards.append(card);
            // Only toggles made by the reader reach this handler, and only an opening one scrolls
            // the card into view.
            connect(card, &ExpandableCard::toggledByReader, this, [this, card](bool expanded) {
                _updateExpandAction();
                if (expanded)
                    _revealCard(card);
            });
        }
    }

    // The last place of the outline has no next place, so its page gets no next-step button.
    if (const auto next = journey::nextPlace(journey::handbookOutline(), place())) {
        auto *button = new journey::NextStepButton(journey::placeLabel(*next));
        connect(button, &QAbstractButton::clicked, this, [this] { goToAdjacent(true); });
        list->addSpacing(kBeforeNextStep);
        list->addWidget(button, 0, Qt::AlignHCenter);
        list->addSpacing(kAfterNextStep);
    }

    // Pages with no cards, such as a stopover, which passes an empty list, get no expand-all
    // action.
    if (!m_cards.isEmpty() && m_header) {
        QToolButton *action = m_header->addAction(kUnfoldMore, QStringLiteral("全部展开"));
        m_expandAction = action;
        connect(action, &QToolButton::clicked, this, [this] {
            const QList<ExpandableCard *> cards = blockCards();
            // If any card is closed, the click opens every card; otherwise it closes every card.
            // With three cards and one closed, all three open.
            const bool anyClosed = std::any_of(cards.begin(), cards.end(), [](auto *c) { return !c->isExpanded(); });
            setAllExpanded(anyClosed);
        });
        _updateExpandAction();
    }

    // The keys are parented to the screen and survive page rebuilds, so only the first build
    // creates them. Their callbacks capture the screen, not the page, and stay valid.
    if (!findChild<journey::ReadingKeys *>(QString(), Qt::FindDirectChildrenOnly)) {
        auto *keys = new journey::ReadingKeys(this);
        keys->onNext = [this] { goToAdjacent(true); };
        keys->onPrevious = [this] { goToAdjacent(false); };
        keys->onExpandAll = [this] { setAllExpanded(true); };
        keys->onCollapseAll = [this] { setAllExpanded(false); };
    }

    // Parented to the scroll area, the keeper dies with the page that setPage replaces, and the
    // guarded m_keeper then turns null.
    m_keeper = new journey::ResumeKeeper(place(), m_scroll, blockCards(), m_scroll);
    // A pending place is applied once and cleared, so later rebuilds do not reapply it.
    if (m_restore) {
        m_keeper->restore(*m_restore);
        m_restore.reset();
    }
}

void SectionDetailScreen::_updateExpandAction()
{
    if (!m_expandAction)
        return;
    const QList<ExpandableCard *> cards = blockCards();
    const bool allOpen = std::all_of(cards.begin(), cards.end(), [](auto *c) { return c->isExpanded(); });
    // The icon shows what a click will do: with every card open it offers to close them all.
    m_expandAction->setText(icons::text(allOpen ? kUnfoldLess : kUnfoldMore));
    const QString name = allOpen ? QStringLiteral("全部收起") : QStringLiteral("全部展开");
    m_expandAction->setAccessibleName(name);
    m_expandAction->setToolTip(name + (allOpen ? QStringLiteral("（Ctrl+Shift+-）") : QStringLiteral("（Ctrl+Shift+=）")));
}

void SectionDetailScreen::_revealCard(ExpandableCard *card)
{
    // Once the page has laid the opened card out.
    QTimer::singleShot(0, card, [this, card] {
        if (!m_scroll || !m_scroll->widget())
            return;
        // Forces the layout now, so the card's position and height already include its opened
        // body.
        if (auto *layout = m_scroll->widget()->layout())
            layout->activate();
        QScrollBar *bar = m_scroll->verticalScrollBar();
        const int top = card->mapTo(m_scroll->widget(), QPoint(0, 0)).y();
        const int bottom = top + card->height();
        const int viewport = m_scroll->viewport()->height();
        // The collapsed bar covers the top of the page once it has scrolled.
        const int covered = kToolbarHeight;
        // A card that cannot fit between the bar and the bottom edge with the margin is left where
        // it is.
        if (card->height() + kRevealMargin > viewport - covered)
            return; // taller than the window: the reader scrolls through it
        const int value = bar->value();
        // With a 600 px viewport at value 1000 and a card bottom at 1700, 1712 > 1600, so the
        // value becomes 1112 and the bottom sits 12 px above the lower edge.
        if (bottom + kRevealMargin > value + viewport)
            bar->setValue(bottom + kRevealMargin - viewport);
        else if (top - kRevealMargin < value + covered && value > 0)
            bar->setValue(std::max(0, top - kRevealMargin - covered));
    });
}

} // namespace vz
