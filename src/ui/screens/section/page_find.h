#pragma once

#include "screens/section/match_highlighter.h"
#include "search/search_index.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QWidget;

namespace vz::section {

class FindBar;

// Find within the section page (Ctrl+F): searches the text labels of the page's cards
// with the whole-book search's folding and query rules, highlights every match, moves
// between them (F3, Shift+F3, Enter in the bar), expands the card that holds the current
// one and scrolls to it. The cards are the page's blocks in order, as the whole-book
// search numbers them, so a search result can be revealed on the page it opens.
class PageFind final : public QObject {
    Q_OBJECT
public:
    // The bar floats at the bottom of `screen`; F3 and Shift+F3 work anywhere on it.
    explicit PageFind(QWidget *screen);
    ~PageFind() override;

    // The page shown now (its cards are searched) and its scroll view, or none.
    void setPage(QWidget *page, QScrollArea *scroll);

    // Opens the bar with the field focused (Ctrl+F).
    void open();
    void close();
    bool isOpen() const;
    // Opens the bar with `query` and makes the first match in block `block` current.
    void reveal(const QString &query, int block);

    void next();
    void previous();

    int matchCount() const { return int(m_matches.size()); }
    int currentIndex() const { return m_current; }
    FindBar *bar() const { return m_bar; }
    // The block (card) of the current match, or -1.
    int currentBlock() const;
    // The label holding the current match, or none.
    QLabel *currentLabel() const;
    // The searched texts of each card, in page order (what the whole-book search indexes).
    QList<QStringList> blockTexts() const;

Q_SIGNALS:
    // "全书": the same query over the whole handbook.
    void wholeBookRequested(const QString &query);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Unit {
        int block;
        QWidget *card;
        std::unique_ptr<MatchHighlighter> highlighter;
    };
    struct Match {
        int unit;
        search::Range range;
    };

    void collectUnits();
    void search(const QString &query);
    void select(int index, bool scroll);
    void paint();
    void scrollToCurrent();
    void placeBar();

    QWidget *m_screen;
    FindBar *m_bar;
    QPointer<QWidget> m_page;
    QPointer<QScrollArea> m_scroll;
    std::vector<Unit> m_units;
    QList<Match> m_matches;
    int m_current = -1;
    // A reveal asked for before the page was built.
    QString m_pendingQuery;
    int m_pendingBlock = -1;
};

} // namespace vz::section
