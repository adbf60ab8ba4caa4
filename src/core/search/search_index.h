#pragma once

#include "search/shown_text.h"
#include "search/text_folding.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Full-text search over everything the reader can open: numbered sections, notices and
// stopovers, the preface, the conclusion and the devotional lamps. Built once from the
// handbook folder; every query is a plain substring search over the folded text.
namespace vz::search {

// A query: words separated by blanks must all occur in the same page; text in double
// quotes ("…" or “…”) is one phrase. Terms are kept folded.
struct Query {
    QStringList terms;
    bool isEmpty() const { return terms.isEmpty(); }
    static Query parse(QStringView text);
};

// A page the reader can open.
struct Place {
    enum Kind { Section, Stopover, Preface, Conclusion, Lamp };
    Kind kind = Section;
    QString stage;      // "stage_05"; "preface", "conclusion" or "lamps"
    QString stageLabel; // group heading: "第5程 · 托付", "前言", "全书结语", "路灯"
    QString section;    // section id; the card id on the preface and the conclusion; the lamp's section
    QString title;      // as the page's title bar shows it: "5.2里 标题", "驻足 标题"; the lamp's reference
    int lamp = -1;      // position in lamps_index.json for a lamp
};

struct Range {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const Range &, const Range &) = default;
};

// One block of a page with the query in it.
struct Hit {
    int place = 0;
    int block = 0;
    QList<Range> matches; // in the block's shown text, in order, not overlapping
    QString snippet;      // about 60 characters around the first match, on one line
    QList<Range> snippetMatches;
};

class SearchIndex {
public:
    // Reads the handbook folder (assets/data); files that are missing or broken are left out.
    static SearchIndex build(const QString &dataDir);

    // Results in handbook order: preface, stages in index order (sections as the stage page
    // lists them, the stopover last), conclusion, lamps; within a page, blocks in order.
    QList<Hit> search(const Query &query) const;

    // Every match of the query's terms in one text, folded the same way (for a page's find
    // bar, which searches its own widgets).
    static QList<Range> findAll(const Query &query, QStringView text);

    int placeCount() const { return int(m_places.size()); }
    const Place &place(int i) const { return m_places[i].place; }
    int blockCount(int place) const { return int(m_places[place].blocks.size()); }
    const QString &blockTitle(int place, int block) const { return m_places[place].blocks[block].title; }
    const QString &blockText(int place, int block) const { return m_places[place].blocks[block].text; }
    // The unit (text widget) of a block that holds `offset`, and the offset inside it.
    QPair<int, qsizetype> unitAt(int place, int block, qsizetype offset) const;

    // Shown text in UTF-16 units, and the bytes the index holds.
    qsizetype textSize() const;
    qsizetype memoryBytes() const;

    // Adds a page (building from a folder uses this; tests give their own pages).
    void add(const Place &place, const QList<ShownBlock> &blocks);

private:
    struct IndexedBlock {
        QString title;
        QString text;
        QList<qsizetype> unitStarts;
        FoldedText folded;
    };
    struct IndexedPlace {
        Place place;
        QList<IndexedBlock> blocks;
    };
    QList<IndexedPlace> m_places;
};

// The snippet of a match: about `width` characters of the text around it, line ends as
// blanks, "…" where the text was cut; `matches` are moved into the snippet.
QString snippetAround(const QString &text, const QList<Range> &matches, QList<Range> *snippetMatches,
                      int width = 60);

} // namespace vz::search
