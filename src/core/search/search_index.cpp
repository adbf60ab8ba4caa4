/*
 * Builds and queries an in-memory full-text index of the handbook's readable pages. build reads
 * the preface, the stages, the conclusion and the lamps index in that order and passes each page
 * to add. add keeps each block's shown text, a folded copy and where each unit (text widget)
 * starts in it. Query::parse splits input into folded terms. search keeps pages holding every term
 * and returns one hit per matching block, with ranges in shown-text positions and a snippet.
 * findAll applies the same matching to one text, and unitAt maps an offset back to a unit.
 */
#include "search/search_index.h"

#include "content/identifiers.h"
#include "content/framing_rules.h"
#include "content/stage_rules.h"
#include "devotional/devotional_entry.h"
#include "handbook/handbook_files.h"

#include <QDir>

#include <algorithm>

namespace vz::search {

namespace {

bool isQuote(QChar c)
{
    // The ASCII double quote, its fullwidth form and both curly quotes each toggle a phrase; they
    // are not paired, so “a" also closes a phrase.
    return c == u'"' || c == u'＂' || c == u'“' || c == u'”';
}

// Non-overlapping occurrences of every term in a folded text, as sorted, merged source ranges.
QList<Range> matchesIn(const QStringList &terms, const FoldedText &folded)
{
    QList<Range> ranges;
    const QString &text = folded.text();
    for (const QString &term : terms) {
        // Each search resumes after the previous occurrence, so occurrences of one term do not
        // overlap: "aa" in "aaa" matches once, at 0.
        for (qsizetype at = text.indexOf(term); at >= 0; at = text.indexOf(term, at + term.size())) {
            // The position found in the folded text is mapped back to a start and length in the
            // shown text.
            const FoldedText::Range r = folded.sourceRange(at, term.size());
            ranges.append({r.start, r.length});
        }
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.start < b.start; });
    QList<Range> merged;
    for (const Range &r : ranges) {
        // Ranges from different terms may overlap or nest, and overlapping ones are joined. For
        // example, [2,5) and [4,8) give [2,8), while [2,5) and [5,7) only touch and stay separate.
        if (!merged.isEmpty() && r.start < merged.last().start + merged.last().length) {
            Range &last = merged.last();
            last.length = std::max(last.start + last.length, r.start + r.length) - last.start;
        } else {
            merged.append(r);
        }
    }
    return merged;
}

QString stageLabel(const Json &record, int position)
{
    // Uses the record's "number" when present, otherwise the stage's position. For example, number
    // 5 with title "托付" gives "第5程 · 托付".
    QString number = jsonHas(record, "number") ? jsonText(record["number"]) : QString::number(position);
    QString label = QStringLiteral("第") + number + QStringLiteral("程");
    const QString title = jsonString(record, "title");
    if (!title.isEmpty())
        label += QStringLiteral(" · ") + title;
    return label;
}

void addStage(SearchIndex &index, const handbook::StageEntry &stage)
{
    // A stage entry without a file adds no pages.
    if (!stage.file)
        return;
    const stage::StageContent content = stage::splitStage(*stage.file, stage.record);
    const QString label = stageLabel(stage.record, stage.position);
    int position = 0;
    for (const Json &record : content.sections) {
        // The counter advances for each section record, so sectionCardId gets each record's index
        // within the split content.
        const QString id = stage::sectionCardId(record, position++);
        const QString display = id + QStringLiteral("里 ") + jsonString(record, "title");
        Place place{Place::Section, stage.id, label, id, display, -1};
        index.add(place, sectionPageBlocks(record, id, stage.id, display));
    }
    // The stopover is added after the numbered sections, which gives it the last place among the
    // stage's results.
    if (content.stopover) {
        const Json &record = *content.stopover;
        const QString id = jsonString(record, "id", QStringLiteral("驻足"));
        const QString display = QStringLiteral("驻足 ") + jsonString(record, "title", QStringLiteral("驻足"));
        Place place{Place::Stopover, stage.id, label, id, display, -1};
        index.add(place, sectionPageBlocks(record, id, stage.id, display));
    }
}

void addPreface(SearchIndex &index, const Json &preface)
{
    const QString label = jsonString(preface, "title", QStringLiteral("前言"));
    const QString opening = jsonString(preface, "content");
    // The opening text sits under a fixed block title, and a preface without "content" gets no
    // opening page.
    if (!opening.isEmpty())
        index.add({Place::Preface, QStringLiteral("preface"), label, QStringLiteral("content"), label, -1},
                  {{QStringLiteral("为什么需要这份手册？"), {opening}}});
    // Each shown preface section becomes its own page, keyed by its id, with the title (when
    // present) and the content as separate units.
    for (const Json &section : framing::shownPrefaceSections(preface)) {
        const QString title = jsonString(section, "title");
        QStringList units;
        if (!title.isEmpty())
            units.append(title);
        units.append(jsonString(section, "content"));
        index.add({Place::Preface, QStringLiteral("preface"), label, jsonString(section, "id"), label, -1},
                  {{title, units}});
    }
}

void addConclusion(SearchIndex &index, const Json &conclusion)
{
    const QString label = jsonString(conclusion, "title", QStringLiteral("全书结语"));
    const QString review = jsonString(conclusion, "content");
    if (!review.isEmpty())
        index.add({Place::Conclusion, QStringLiteral("conclusion"), label, QStringLiteral("content"), label, -1},
                  {{QStringLiteral("二十四程回顾"), {review}}});
    // Each closing text becomes a separate page, and all of them share the section id "结语".
    for (const QString &closing : framing::closingTexts(conclusion))
        index.add({Place::Conclusion, QStringLiteral("conclusion"), label, QStringLiteral("结语"), label, -1},
                  {{QStringLiteral("结语"), {closing}}});
}

void addLamps(SearchIndex &index, const Json &lamps)
{
    int position = 0;
    for (const Json &value : jsonArray(lamps, "lamps")) {
        // The position is taken before parsing, so a malformed entry still uses up its index and
        // lamp stays equal to the entry's place in the array.
        const int at = position++;
        const std::optional<LampEntry> lamp = LampEntry::fromJson(value);
        if (!lamp)
            continue;
        // Reference, text and the optional interpretation are separate units, so unitAt can tell
        // which of them a match falls in.
        QStringList units{lamp->ref, lamp->text};
        if (!lamp->interp.isEmpty())
            units.append(lamp->interp);
        index.add({Place::Lamp, QStringLiteral("lamps"), QStringLiteral("路灯"), lamp->section, lamp->ref, at},
                  {{lamp->ref, units}});
    }
}

} // namespace

Query Query::parse(QStringView text)
{
    Query query;
    // Each term is trimmed and folded, and a term that is blank after folding is dropped, so empty
    // quotes and runs of blanks add nothing.
    const auto addTerm = [&](QStringView raw) {
        const QString folded = foldText(raw.trimmed());
        if (!folded.trimmed().isEmpty())
            query.terms.append(folded);
    };
    bool inPhrase = false;
    qsizetype start = 0;
    // The loop runs one step past the end so the last term is flushed without needing a trailing
    // separator.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        const QChar c = atEnd ? QChar() : text[i];
        if (!atEnd && isQuote(c)) {
            // A quote ends the current term whether it opens or closes a phrase. For example, ab"c
            // d"e gives ab, c d and e.
            addTerm(text.sliced(start, i - start));
            inPhrase = !inPhrase;
            start = i + 1;
        } else if (atEnd || (!inPhrase && (c.isSpace() || c == QChar(0xFEFF)))) {
            addTerm(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return query;
}

void SearchIndex::add(const Place &place, const QList<ShownBlock> &blocks)
{
    IndexedPlace indexed{place, {}};
    for (const ShownBlock &block : blocks) {
        IndexedBlock b;
        b.title = block.title;
        qsizetype at = 0;
        for (const QString &unit : block.units) {
            // Offsets advance by each unit's size plus one, for one character between consecutive
            // units. For example, units "ab" and "cde" start at 0 and 3.
            b.unitStarts.append(at);
            at += unit.size() + 1;
        }
        b.text = block.text();
        b.folded = FoldedText(b.text);
        // Spare capacity is dropped here, and memoryBytes measures through capacity().
        b.unitStarts.squeeze();
        indexed.blocks.append(std::move(b));
    }
    // A page with no blocks, such as a section without content, is not stored, so place indices
    // count only pages that have text.
    if (!indexed.blocks.isEmpty())
        m_places.append(std::move(indexed));
}

SearchIndex SearchIndex::build(const QString &dataDir)
{
    SearchIndex index;
    QList<handbook::Problem> problems; // a search reads what it can
    // The order of these reads fixes the order of search results.
    if (const auto preface = handbook::readObject(dataDir, QString::fromLatin1(handbook::kPrefaceFile), problems))
        addPreface(index, *preface);
    const handbook::Handbook book = handbook::readHandbook(dataDir, problems);
    for (const handbook::StageEntry &stage : book.stages)
        addStage(index, stage);
    if (const auto conclusion = handbook::readObject(dataDir, QString::fromLatin1(handbook::kConclusionFile), problems))
        addConclusion(index, *conclusion);
    if (const auto lamps = handbook::readObject(dataDir, QString::fromLatin1(handbook::kLampsIndexFile), problems))
        addLamps(index, *lamps);
    index.m_places.squeeze();
    return index;
}

QList<Hit> SearchIndex::search(const Query &query) const
{
    QList<Hit> hits;
    if (query.isEmpty())
        return hits;
    for (int p = 0; p < int(m_places.size()); ++p) {
        const IndexedPlace &place = m_places[p];
        // Every term somewhere in the page.
        const bool all = std::all_of(query.terms.cbegin(), query.terms.cend(), [&](const QString &term) {
            return std::any_of(place.blocks.cbegin(), place.blocks.cend(),
                               [&](const IndexedBlock &b) { return b.folded.text().contains(term); });
        });
        if (!all)
            continue;
        for (int b = 0; b < int(place.blocks.size()); ++b) {
            // A page passes only when it holds every term, but a block is reported when it holds
            // any of them, so one page can give several hits, each with some of the terms.
            QList<Range> matches = matchesIn(query.terms, place.blocks[b].folded);
            if (matches.isEmpty())
                continue;
            Hit hit;
            hit.place = p;
            hit.block = b;
            // snippetAround fills hit.snippetMatches from matches before matches is moved into the
            // hit.
            hit.snippet = snippetAround(place.blocks[b].text, matches, &hit.snippetMatches);
            hit.matches = std::move(matches);
            hits.append(std::move(hit));
        }
    }
    return hits;
}

QList<Range> SearchIndex::findAll(const Query &query, QStringView text)
{
    if (query.isEmpty())
        return {};
    return matchesIn(query.terms, FoldedText(text));
}

QPair<int, qsizetype> SearchIndex::unitAt(int place, int block, qsizetype offset) const
{
    const QList<qsizetype> &starts = m_places[place].blocks[block].unitStarts;
    // upper_bound finds the first unit starting after the offset, and the unit before it holds the
    // offset. With starts 0 and 3, offset 4 gives unit 1 at 1, and offset 3 gives unit 1 at 0.
    const auto it = std::upper_bound(starts.cbegin(), starts.cend(), offset);
    const int unit = std::max(0, int(it - starts.cbegin()) - 1);
    // With no units, the result is unit 0 with the offset unchanged.
    return {unit, starts.isEmpty() ? offset : offset - starts[unit]};
}

qsizetype SearchIndex::textSize() const
{
    qsizetype size = 0;
    for (const IndexedPlace &place : m_places) {
        for (const IndexedBlock &block : place.blocks)
            size += block.text.size();
    }
    return size;
}

qsizetype SearchIndex::memoryBytes() const
{
    // An estimate from capacities: the object, the places array, then for each place its strings
    // and its blocks.
    qsizetype bytes = qsizetype(sizeof(SearchIndex)) + m_places.capacity() * qsizetype(sizeof(IndexedPlace));
    const auto stringBytes = [](const QString &s) { return s.capacity() * qsizetype(sizeof(QChar)); };
    for (const IndexedPlace &place : m_places) {
        const Place &p = place.place;
        bytes += stringBytes(p.stage) + stringBytes(p.stageLabel) + stringBytes(p.section) + stringBytes(p.title);
        bytes += place.blocks.capacity() * qsizetype(sizeof(IndexedBlock));
        for (const IndexedBlock &block : place.blocks) {
            bytes += stringBytes(block.title) + stringBytes(block.text);
            bytes += block.unitStarts.capacity() * qsizetype(sizeof(qsizetype));
            // sizeof(IndexedBlock) above already covers the FoldedText object itself, so that size
            // is taken off what it reports.
            bytes += block.folded.memoryBytes() - qsizetype(sizeof(FoldedText));
        }
    }
    return bytes;
}

QString snippetAround(const QString &text, const QList<Range> &matches, QList<Range> *snippetMatches, int width)
{
    if (snippetMatches)
        snippetMatches->clear();
    // Without matches the snippet is simply the start of the text, line ends kept.
    if (matches.isEmpty())
        return text.left(width);
    const Range first = matches.first();
    // About a third of the spare width goes before the first match. With width 60, a match at 100
    // of length 6 in a 500-character text gives lead 18, start 82 and end 142.
    const qsizetype lead = std::max<qsizetype>(0, (width - first.length) / 3);
    qsizetype start = std::max<qsizetype>(0, first.start - lead);
    // A match longer than width widens the window to the whole match.
    qsizetype end = std::min<qsizetype>(text.size(), start + std::max<qsizetype>(width, first.length));
    // Near the end of the text the window slides back to span width characters where it can. A
    // match at 480 of length 6 in 500 characters gives start 462 and end 500, then start 440.
    start = std::max<qsizetype>(0, std::min(start, end - width));
    // Never cut a surrogate pair in two.
    if (start > 0 && text[start].isLowSurrogate())
        --start;
    if (end < text.size() && text[end].isLowSurrogate())
        ++end;
    // A leading ellipsis shifts every match in the snippet by one, which prefix.size() adds below.
    const QString prefix = start > 0 ? QStringLiteral("…") : QString();
    QString snippet = prefix + text.mid(start, end - start);
    // Line ends, tabs and the Unicode line and paragraph separators become blanks so the snippet
    // fits on one line.
    for (QChar &c : snippet) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    }
    if (end < text.size())
        snippet += QStringLiteral("…");
    if (snippetMatches) {
        for (const Range &m : matches) {
            // Matches are clipped to the window and moved into snippet positions, and matches
            // wholly outside it are dropped.
            const qsizetype from = std::max(m.start, start);
            const qsizetype to = std::min(m.start + m.length, end);
            if (to > from)
                snippetMatches->append({from - start + prefix.size(), to - from});
        }
    }
    return snippet;
}

} // namespace vz::search
