#pragma once

#include "journey/resume_place.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class QScrollArea;

namespace vz::section {
class ExpandableCard;
}

namespace vz::journey {

// Keeps the reading place of one page under "bookmark_resume": the page, its open cards
// and how far down it is. Written when the page opens, when a card opens or closes, a
// moment after scrolling stops, and when the page goes away. It also takes a page back to
// a stored place: the cards open and the page scrolls to the same fraction of its text
// once it is laid out, until the reader scrolls or types.
class ResumeKeeper final : public QObject {
    Q_OBJECT
public:
    ResumeKeeper(Place place, QScrollArea *scroll, QList<section::ExpandableCard *> cards, QObject *parent);

    void restore(const ResumePlace &resume);
    // The record as it would be written now.
    ResumePlace current() const;
    // Writes the record now (the store saves it shortly after).
    void writeNow();
    // Writes it when a change is still waiting (a page that goes away or hands over to the
    // next place; a page that is gone does not overwrite the place opened after it).
    void flush();

    // The stored record, when there is a readable one.
    static std::optional<ResumePlace> stored();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleWrite();
    void applyPendingScroll();

    Place m_place;
    QPointer<QScrollArea> m_scroll;
    QList<QPointer<section::ExpandableCard>> m_cards;
    QTimer m_debounce;
    std::optional<double> m_pendingScroll;
    double m_lastFraction = 0;
    bool m_dirty = false;
};

} // namespace vz::journey
