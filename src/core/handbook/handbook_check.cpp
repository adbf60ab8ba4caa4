/*
 * Checks a handbook folder and returns a CheckReport holding problems, counts and coverage.
 * `checkHandbook` builds one Checker per call, and `run()` drives it. It reads the handbook,
 * checks index.json and each listed stage file, reports stage files that index.json does not list,
 * then checks the preface, the conclusion and the two generated index files, and finally sums the
 * folder's size. Every finding goes through `problem()` as a file, a place and a message, and all
 * of them collect in one report. Coverage rows are seeded in the constructor so that unused forms
 * still report 0, and each check then increments the row matching what it found.
 */
#include "handbook/handbook_check.h"

#include "content/identifiers.h"
#include "content/stage_rules.h"
#include "handbook/heading_forms.h"
#include "handbook/handbook_index.h"
#include "parser/section_markup.h"
#include "parser/section_parser.h"
#include "text/ecma.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <initializer_list>

namespace vz::handbook {

namespace {

// The preface cards the preface screen gives their own look, in the screen's order.
const QStringList kPrefaceCards{QStringLiteral("核心视角概览"), QStringLiteral("手册结构"), QStringLiteral("沙龙流程"),
                                QStringLiteral("特别安排"),     QStringLiteral("资源支持"), QStringLiteral("注意事项"),
                                QStringLiteral("每里路标")};
// The only conclusion section the conclusion screen shows.
const QString kClosingSection = QStringLiteral("结语");
// Stage positions outside 1..24 are reported by `checkIndex`, which names stage_24 as the last
// stage the reader knows.
constexpr int kFirstStage = 1;
constexpr int kLastStage = 24;
// Markers searched for in section text: 📖 starts a scripture passage, 📊TBLSTART opens a table, and
// 驻足 in a title marks a stopover.
constexpr QStringView kScripture = u"📖";
constexpr QStringView kTableStart = u"📊TBLSTART";
constexpr QStringView kStopoverWord = u"驻足";
constexpr qsizetype kQuoteLength = 16; // characters of a faulty piece quoted in a message

// The JSON type a key must have. `hasType` tests it and `typeName` words it for the "should be"
// message.
enum class Type {
    String,
    StringOrNumber,
    Count, // an integer, or a string holding a decimal integer
    Any,
    Array,
    Object,
};

// One allowed key for `checkKeys`. A required key that is missing or null is reported. An optional
// null key is accepted. Any key not named by some rule is reported as unknown.
struct KeyRule {
    const char *key;
    Type type;
    bool required;
};

// Counts code points by taking the UTF-16 length and subtracting one for each well-formed
// surrogate pair. The extra `++i` skips the low half so it cannot start another pair. Example:
// "a😀" has 3 units with a pair at index 1, giving 2. A lone surrogate still counts as one.
qsizetype codePoints(QStringView text)
{
    qsizetype count = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            --count;
            ++i;
        }
    }
    return count;
}

// The trailing return is reached only for a value outside the enum.
QString typeName(Type type)
{
    switch (type) {
    case Type::String: return QStringLiteral("a string");
    case Type::StringOrNumber: return QStringLiteral("a string or a number");
    case Type::Count: return QStringLiteral("an integer or a string holding one");
    case Type::Any: return QStringLiteral("any value");
    case Type::Array: return QStringLiteral("an array");
    case Type::Object: return QStringLiteral("an object");
    }
    return {};
}

// Accepts only non-empty runs of ASCII digits. "12" passes, while "", "-1", "+3" and fullwidth "１"
// fail.
bool isDecimal(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// For Count, a JSON integer passes, and so does a string of ASCII digits such as "7". A
// non-integer number such as 3.5 fails, and so does "7 " with a space.
bool hasType(const Json &value, Type type)
{
    switch (type) {
    case Type::String: return value.is_string();
    case Type::StringOrNumber: return value.is_string() || value.is_number();
    case Type::Count: return value.is_number_integer() || (value.is_string() && isDecimal(jsonText(value)));
    case Type::Any: return true;
    case Type::Array: return value.is_array();
    case Type::Object: return value.is_object();
    }
    return false;
}

// Builds the short excerpt used in messages. It trims the text, turns newlines into spaces, and
// keeps the first kQuoteLength UTF-16 units plus "…" when longer. The result is wrapped in 「」, so
// a 20-unit text shows its first 16 units and an ellipsis.
QString quoted(QStringView text)
{
    QString shown = ecma::trimmed(text).toString();
    shown.replace(u'\n', u' ');
    if (shown.size() > kQuoteLength)
        shown = shown.first(kQuoteLength) + QStringLiteral("…");
    return QStringLiteral("「") + shown + QStringLiteral("」");
}

// Counts in a fixed order, so that forms nobody used still show as 0.
class Coverage {
public:
    // Linear search by group and form. An unseen pair is appended with count 0, so rows keep
    // first-use order. The returned reference may not survive a later append, so it is used at
    // once, as in every `++` and `+=` here.
    int &at(const QString &group, const QString &form)
    {
        for (CoverageRow &row : m_rows) {
            if (row.group == group && row.form == form)
                return row.count;
        }
        m_rows.append({group, form, 0});
        return m_rows.last().count;
    }
    // Returns a copy, which `run()` stores in the report.
    QList<CoverageRow> rows() const { return m_rows; }

private:
    QList<CoverageRow> m_rows;
};

// Coverage group labels shown in the report. Each row belongs to one group.
const QString kHeadings = QStringLiteral("标题");
const QString kEntries = QStringLiteral("条目");
const QString kScriptures = QStringLiteral("经文");
const QString kTables = QStringLiteral("表格");
const QString kMeta = QStringLiteral("信息行");
const QString kScripts = QStringLiteral("原文");
const QString kStopovers = QStringLiteral("驻足");
const QString kNotices = QStringLiteral("须知");
const QString kStages = QStringLiteral("程");
const QString kFrame = QStringLiteral("前言结语");

// The rank icon followed by the heading text in 「」. It both seeds rows and counts uses, so the two
// strings always match.
QString formLabel(const HeadingForm &form)
{
    return kindIcon(form.rank).toString() + QStringLiteral(" 「") + form.text.toString() + QStringLiteral("」");
}

// Holds the folder path, the report being built and the coverage table for one run. `run()` adds
// to the same report without clearing it, so each Checker is used once.
class Checker {
public:
    // Row strings here must equal those the checks increment later; any mismatch would add a
    // second row at the end. Preface card and 结语 rows are not seeded and appear only when found.
    explicit Checker(const QString &dir) : m_dir(dir)
    {
        // Every row up front, in reading order.
        for (const HeadingForm &form : headingForms())
            m_coverage.at(kHeadings, formLabel(form));
        for (const char16_t *row : {u"👣 过来人 with a number", u"👣 过来人 without a number",
                                    u"🚶 同是路人 with a number", u"🚶 同是路人 without a number"})
            m_coverage.at(kEntries, QString::fromUtf16(row));
        for (const char16_t *row : {u"📖 passages", u"【解读】"})
            m_coverage.at(kScriptures, QString::fromUtf16(row));
        for (const char16_t *row : {u"📊 in sections", u"📊 in stopovers"})
            m_coverage.at(kTables, QString::fromUtf16(row));
        for (const char16_t *row : {u"里 · lines", u"（ lines", u"📍 lines"})
            m_coverage.at(kMeta, QString::fromUtf16(row));
        for (const char16_t *row : {u"Greek runs", u"Hebrew runs"})
            m_coverage.at(kScripts, QString::fromUtf16(row));
        for (const char16_t *row : {u"zhu records", u"written at the end of the text", u"stages without one"})
            m_coverage.at(kStopovers, QString::fromUtf16(row));
        for (const char16_t *row : {u"by id (xingzhe)", u"by title (行者须知)"})
            m_coverage.at(kNotices, QString::fromUtf16(row));
        for (const char16_t *row : {u"stage_persp in index.json", u"核心视角 line in the first section",
                                    u"intro in index.json", u"introduction in the first section", u"guide", u"theme",
                                    u"privacy_notes"})
            m_coverage.at(kStages, QString::fromUtf16(row));
    }

    // The order matters: `readHandbook` records read failures in the report first. The index is
    // checked only if it was read. `stageCount` counts the stages `readHandbook` produced,
    // whatever their files held.
    CheckReport run()
    {
        const Handbook book = readHandbook(m_dir, m_report.problems);
        if (book.index)
            checkIndex(book);
        for (const StageEntry &stage : book.stages)
            checkStage(stage);
        checkUnlistedStageFiles(book);
        checkPreface();
        checkConclusion();
        checkGenerated(book);
        measureFolder();
        m_report.stageCount = int(book.stages.size());
        m_report.coverage = m_coverage.rows();
        return m_report;
    }

private:
    // An empty place means the problem concerns the file as a whole.
    void problem(const QString &file, const QString &place, const QString &message)
    {
        m_report.problems.append({file, place, message});
    }

    // A non-object is reported once and nothing else is checked. Otherwise each rule is tested for
    // presence and type, with a bad value dumped and cut to 40 characters. Then every key outside
    // the rules is reported as unknown. Example: {"id":"5.1","title":1} checked against section
    // rules gives "\"title\" should be a string, not 1" and "has no \"content\"".
    void checkKeys(const Json &object, std::initializer_list<KeyRule> rules, const QString &file, const QString &place)
    {
        if (!object.is_object()) {
            problem(file, place, QStringLiteral("is a JSON %1, not an object").arg(QString::fromUtf8(object.type_name())));
            return;
        }
        for (const KeyRule &rule : rules) {
            const auto it = object.find(rule.key);
            if (it == object.end() || it->is_null()) {
                if (rule.required)
                    problem(file, place, QStringLiteral("has no \"%1\"").arg(QString::fromLatin1(rule.key)));
            } else if (!hasType(*it, rule.type)) {
                problem(file, place, QStringLiteral("\"%1\" should be %2, not %3")
                                         .arg(QString::fromLatin1(rule.key), typeName(rule.type),
                                              QString::fromStdString(it->dump()).left(40)));
            }
        }
        for (auto it = object.begin(); it != object.end(); ++it) {
            const bool known = std::any_of(rules.begin(), rules.end(),
                                           [&](const KeyRule &rule) { return it.key() == rule.key; });
            if (!known)
                problem(file, place, QStringLiteral("has an unknown key \"%1\"").arg(toQ(it.key())));
        }
    }

    // index.json and its stage records.
    void checkIndex(const Handbook &book)
    {
        // The index's own keys are checked with an empty place, meaning the whole file.
        const QString file = QString::fromLatin1(kIndexFile);
        checkKeys(*book.index, {{"title", Type::String, true}, {"subtitle", Type::String, false},
                                {"version", Type::String, false}, {"stages", Type::Array, true}},
                  file, {});
        // A missing "stages" array also lands here, since it is reported as empty as well as
        // missing.
        if (jsonArray(*book.index, "stages").empty())
            problem(file, {}, QStringLiteral("lists no stages"));
        // Ids already met, so the second and later uses of an id are each reported.
        QSet<QString> seen;
        for (const StageEntry &stage : book.stages) {
            const QString place = QStringLiteral("stage ") + stage.id;
            checkKeys(stage.record, {{"id", Type::String, true}, {"number", Type::StringOrNumber, true},
                                     {"title", Type::String, true}, {"subtitle", Type::String, false},
                                     {"stage_persp", Type::String, false}, {"section_count", Type::Count, true},
                                     {"intro", Type::String, false}, {"guide", Type::String, false},
                                     {"theme", Type::Any, false}, {"privacy_notes", Type::String, false}},
                      file, place);
            // The id is derived from the stage's position in the list, so reordering stages
            // changes the id each one must have.
            const QString expected = ids::stageId(stage.position);
            if (stage.id != expected)
                problem(file, place, QStringLiteral("should be \"%1\": stages are \"stage_NN\" with two digits, "
                                                    "numbered in the order they are listed").arg(expected));
            if (stage.position < kFirstStage || stage.position > kLastStage)
                problem(file, place, QStringLiteral("is beyond stage_%1, the last stage the reader knows").arg(kLastStage));
            // Checked before inserting, so the first occurrence is never itself reported.
            if (seen.contains(stage.id))
                problem(file, place, QStringLiteral("is listed twice"));
            seen.insert(stage.id);
            // "number" may be a string or a number. It is compared as text with the position, so 5
            // and "5" both match position 5.
            if (jsonHas(stage.record, "number") && jsonText(stage.record["number"]) != QString::number(stage.position))
                problem(file, place, QStringLiteral("\"number\" is %1 but the stage is number %2 in the list")
                                         .arg(jsonText(stage.record["number"])).arg(stage.position));
            // Compared only when the stage file was read. A count that `jsonIntLenient` cannot
            // read falls back to -1, which never equals a record count, so it is always reported.
            if (jsonHas(stage.record, "section_count") && stage.file) {
                const qint64 declared = jsonIntLenient(stage.record, "section_count", -1);
                const qsizetype records = jsonArray(*stage.file, "sections").size();
                if (declared != records)
                    problem(file, place, QStringLiteral("\"section_count\" is %1 but %2 has %3 section records")
                                             .arg(jsonText(stage.record["section_count"]), stage.fileName)
                                             .arg(records));
            }
            // Only non-blank values count, so a stage_persp of spaces leaves the row unchanged.
            if (!ecma::trim(jsonString(stage.record, "stage_persp")).isEmpty())
                ++m_coverage.at(kStages, QStringLiteral("stage_persp in index.json"));
            if (!ecma::trim(jsonString(stage.record, "intro")).isEmpty())
                ++m_coverage.at(kStages, QStringLiteral("intro in index.json"));
            // These three count on presence alone, even when the value is empty.
            for (const char *key : {"guide", "theme", "privacy_notes"}) {
                if (jsonHas(stage.record, key))
                    ++m_coverage.at(kStages, QString::fromLatin1(key));
            }
        }
    }

    // A stage whose file was not read has nothing to check here.
    void checkStage(const StageEntry &stage)
    {
        if (!stage.file)
            return;
        const QString file = stage.fileName;
        checkKeys(*stage.file, {{"sections", Type::Array, true}}, file, {});
        const Json &records = jsonArray(*stage.file, "sections");
        // More records than the limit are reported, but every record is still checked.
        if (qsizetype(records.size()) > kMaxSectionsPerStage)
            problem(file, {}, QStringLiteral("has %1 section records; a stage may have at most %2")
                                  .arg(records.size()).arg(kMaxSectionsPerStage));
        // Numbered section ids must start with this number before the dot.
        const int number = ids::stageNumber(stage.id);
        QSet<QString> ids;
        int numbered = 0;
        int stopovers = 0;
        for (qsizetype i = 0; i < qsizetype(records.size()); ++i) {
            const Json &record = records[i];
            const QString id = jsonString(record, "id");
            const QString title = jsonString(record, "title");
            // Records without an id are named by 1-based position, e.g. "record 3".
            const QString place = id.isEmpty() ? QStringLiteral("record %1").arg(i + 1) : QStringLiteral("section ") + id;
            checkKeys(record, {{"id", Type::String, true}, {"title", Type::String, true},
                               {"subtitle", Type::String, false}, {"location", Type::String, false},
                               {"content", Type::String, true}},
                      file, place);
            ++m_report.sectionCount;
            // Empty ids are never reported as duplicates; a missing id is reported by `checkKeys`
            // instead.
            if (!id.isEmpty() && ids.contains(id))
                problem(file, place, QStringLiteral("the id is used twice in the file"));
            ids.insert(id);
            const QString content = jsonString(record, "content");
            // Measured before the length check, so an over-long section can still be the longest
            // in the report.
            measureSection(file, id, content);
            // An over-long text is reported and not parsed: it would only slow the check.
            if (!withinLength(file, place, content))
                continue;
            // Classification order matters: numbered ids first, then "zhu", then notices. A record
            // matching none is reported only if it has an id.
            if (ids::isNumberedSection(id)) {
                ++numbered;
                // The part before the first dot must be the stage number. "4.2" in stage 5 is
                // reported.
                if (id.section(u'.', 0, 0).toInt() != number)
                    problem(file, place, QStringLiteral("a numbered section of stage %1 is written \"%1.k\"").arg(number));
                if (title.contains(kStopoverWord))
                    problem(file, place, QStringLiteral("the title holds \"驻足\", so the stage page would take "
                                                        "this section for the stopover"));
                checkSection(file, place, content, true);
            } else if (id == QLatin1String("zhu")) {
                ++stopovers;
                ++m_coverage.at(kStopovers, QStringLiteral("zhu records"));
                checkStopover(file, place, content);
            } else if (ids::isNotice(id, title)) {
                if (id.toLower().contains(QLatin1String("xingzhe")))
                    ++m_coverage.at(kNotices, QStringLiteral("by id (xingzhe)"));
                if (title.contains(QStringLiteral("行者须知")))
                    ++m_coverage.at(kNotices, QStringLiteral("by title (行者须知)"));
                if (ids::isStageStopover(id, title))
                    problem(file, place, QStringLiteral("a notice whose id or title holds \"驻足\" would be taken "
                                                        "for the stopover"));
                checkSection(file, place, content, false);
            } else if (!id.isEmpty()) {
                problem(file, place, QStringLiteral("\"%1\" is neither a numbered section (%2.k), \"zhu\" nor a "
                                                    "notice (xingzhe in the id or 行者须知 in the title)")
                                         .arg(id).arg(number));
            }
        }
        // Counts only numbered ids whose text passed the length check, because over-long ones
        // `continue` before counting.
        if (numbered == 0)
            problem(file, {}, QStringLiteral("has no numbered section"));
        // Several "zhu" records are allowed but reported, since the page uses only the last.
        if (stopovers > 1)
            problem(file, {}, QStringLiteral("has %1 \"zhu\" records; the stage page shows only the last").arg(stopovers));

        // What the stage page works out from the file.
        const stage::StageContent page = stage::splitStage(*stage.file, stage.record);
        // With no "zhu" record, coverage notes whether the stage page still found a stopover in
        // the text or found none.
        if (stopovers == 0) {
            if (page.stopover)
                ++m_coverage.at(kStopovers, QStringLiteral("written at the end of the text"));
            else
                ++m_coverage.at(kStopovers, QStringLiteral("stages without one"));
        }
        // The first record must be an object with a numbered id before its text is searched for a
        // perspective line or an introduction.
        if (!records.empty() && records[0].is_object() && ids::isNumberedSection(jsonString(records[0], "id"))) {
            const QString first = jsonString(records[0], "content");
            if (stage::perspectiveFromText(first))
                ++m_coverage.at(kStages, QStringLiteral("核心视角 line in the first section"));
            if (stage::introductionFromText(first))
                ++m_coverage.at(kStages, QStringLiteral("introduction in the first section"));
        }
    }

    // A numbered section or a notice: the section page parses it into cards.
    void checkSection(const QString &file, const QString &place, const QString &content, bool isNumbered)
    {
        // Each block's icon is collected so a heading can be matched to a block of its rank.
        const ParsedSection parsed = parseSection(content);
        QSet<QString> icons;
        for (const Block &block : parsed.sections) {
            icons.insert(block.icon);
            if (ecma::trim(block.content).isEmpty())
                problem(file, place, QStringLiteral("the %1 block is empty").arg(block.icon));
        }
        const QList<HeadingUse> uses = headingsUsed(content);
        // A heading counts toward coverage only if some block with its rank's icon was parsed.
        // Otherwise its card is reported as dropped. The match is by rank, so another heading of
        // the same rank can satisfy it.
        for (const HeadingUse &use : uses) {
            const HeadingForm &form = headingForms()[use.form];
            if (icons.contains(kindIcon(use.rank).toString()))
                ++m_coverage.at(kHeadings, formLabel(form));
            else
                problem(file, place, QStringLiteral("the heading %1 has no text under it, so its card is left out")
                                         .arg(quoted(form.text)));
        }
        // With no block at all, the message lists sample headings only when no heading was found
        // either.
        if (parsed.sections.isEmpty() && uses.isEmpty())
            problem(file, place, QStringLiteral("has no block: none of the headings (🔦 核心视角, 💡 路上的灯, "
                                                "🚶 同是路人, …) occurs in its text"));
        else if (parsed.sections.isEmpty())
            problem(file, place, QStringLiteral("has no block"));

        // Meta lines are counted in the parsed body, line by line. One line can add to several
        // rows.
        for (QStringView line : QStringView(parsed.body).tokenize(u'\n')) {
            if (line.contains(u"里 ·"))
                ++m_coverage.at(kMeta, QStringLiteral("里 · lines"));
            if (line.startsWith(u'（'))
                ++m_coverage.at(kMeta, QStringLiteral("（ lines"));
            if (line.contains(u"📍"))
                ++m_coverage.at(kMeta, QStringLiteral("📍 lines"));
        }
        for (const markup::EntryHead &head : markup::findEntryHeads(content, markup::EntryKind::Footprint))
            ++m_coverage.at(kEntries, head.number ? QStringLiteral("👣 过来人 with a number")
                                                  : QStringLiteral("👣 过来人 without a number"));
        for (const markup::EntryHead &head : markup::findEntryHeads(content, markup::EntryKind::Traveller))
            ++m_coverage.at(kEntries, head.number ? QStringLiteral("🚶 同是路人 with a number")
                                                  : QStringLiteral("🚶 同是路人 without a number"));
        // Tables and Greek or Hebrew runs count only inside parsed blocks. Text outside blocks is
        // not counted.
        for (const Block &block : parsed.sections) {
            countTables(block.content, QStringLiteral("📊 in sections"));
            countScripts(block.content);
        }
        // Fewer tables found than 📊TBLSTART markers means at least one start has no end. Example:
        // 3 starts with 2 tables found is reported.
        if (content.count(kTableStart) != markup::findTables(content).size())
            problem(file, place, QStringLiteral("a 📊TBLSTART line has no 📊TBLEND line after it, so the table "
                                                "shows as text"));
        checkScripture(file, place, content, parsed, isNumbered);
    }

    // A passage is outside the 💡 block when the whole text holds more 📖 than the lamp block does.
    // Example: 3 in the text and 2 in the block is reported.
    void checkScripture(const QString &file, const QString &place, const QString &content,
                        const ParsedSection &parsed, bool isNumbered)
    {
        qsizetype inLampBlock = 0;
        for (const Block &block : parsed.sections) {
            if (block.icon == markup::kLampIcon)
                inLampBlock = block.content.count(kScripture);
        }
        if (content.count(kScripture) > inLampBlock)
            problem(file, place, QStringLiteral("a 📖 passage stands outside the 💡 block, where it shows as plain "
                                                "text and is no lamp"));
        // Passages are numbered from 1 in text order, for use in messages.
        int n = 0;
        for (const markup::LampPiece &piece : scripturePieces(content)) {
            ++n;
            const QString which = QStringLiteral("📖 passage %1 ").arg(n);
            // A piece that is not a passage is reported and skipped, so no reference or lamp check
            // follows.
            if (piece.kind != markup::LampPiece::Passage) {
                problem(file, place, which + quoted(piece.text) + QStringLiteral(" has no passage in quotation marks "
                                                                                 "(“…”) before 【解读】"));
                continue;
            }
            if (piece.reference.isEmpty())
                problem(file, place, which + quoted(piece.passage) + QStringLiteral(" has no reference before its "
                                                                                    "quotation mark"));
            if (piece.passage.isEmpty())
                problem(file, place, which + quoted(piece.reference) + QStringLiteral(" quotes nothing"));
            if (!isNumbered)
                continue; // shown, but the devotional draws only on numbered sections
            // Only passages in numbered sections add to lampCount and coverage, including passages
            // whose reference or quotation was reported missing.
            ++m_report.lampCount;
            ++m_coverage.at(kScriptures, QStringLiteral("📖 passages"));
            if (!piece.interpretation.isEmpty())
                ++m_coverage.at(kScriptures, QStringLiteral("【解读】"));
        }
    }

    // A blank stopover is reported, but tables and scripts are still counted.
    void checkStopover(const QString &file, const QString &place, const QString &content)
    {
        if (ecma::trim(content).isEmpty())
            problem(file, place, QStringLiteral("the stopover has no text"));
        countTables(content, QStringLiteral("📊 in stopovers"));
        countScripts(content);
    }

    // Adds every table found in the text to the given row.
    void countTables(const QString &text, const QString &row)
    {
        m_coverage.at(kTables, row) += int(markup::findTables(text).size());
    }

    // Adds one per Greek or Hebrew run; runs in other scripts are ignored.
    void countScripts(const QString &text)
    {
        for (const markup::ScriptRun &run : markup::splitByScript(text)) {
            if (run.script == markup::Script::Greek)
                ++m_coverage.at(kScripts, QStringLiteral("Greek runs"));
            else if (run.script == markup::Script::Hebrew)
                ++m_coverage.at(kScripts, QStringLiteral("Hebrew runs"));
        }
    }

    // False (and a problem reported) when a text is longer than a section may be.
    bool withinLength(const QString &file, const QString &place, const QString &text)
    {
        // Measured in code points, so an emoji written as a surrogate pair counts as one
        // character.
        const qsizetype chars = codePoints(text);
        if (chars <= kMaxSectionChars)
            return true;
        problem(file, place, QStringLiteral("the text has %1 characters; a section may have at most %2")
                                 .arg(chars).arg(kMaxSectionChars));
        return false;
    }

    // Strict `>` means a tie keeps the section seen first.
    void measureSection(const QString &file, const QString &id, const QString &content)
    {
        const qsizetype chars = codePoints(content);
        if (chars > m_report.longestChars) {
            m_report.longestChars = chars;
            m_report.longestFile = file;
            m_report.longestSection = id;
        }
    }

    // Only top-level files matching stage_*.json are considered, sorted by name, and each is
    // compared by file name with the stages index.json lists.
    void checkUnlistedStageFiles(const Handbook &book)
    {
        QSet<QString> listed;
        for (const StageEntry &stage : book.stages)
            listed.insert(stage.fileName);
        const QStringList files = QDir(m_dir).entryList({QStringLiteral("stage_*.json")}, QDir::Files, QDir::Name);
        for (const QString &name : files) {
            if (!listed.contains(name))
                problem(name, {}, QStringLiteral("is not listed in index.json, so no page shows it"));
        }
    }

    void checkPreface()
    {
        const QString file = QString::fromLatin1(kPrefaceFile);
        const auto preface = readObject(m_dir, file, m_report.problems);
        if (!preface)
            return;
        checkKeys(*preface, {{"title", Type::String, true}, {"subtitle", Type::String, false},
                             {"content", Type::String, true}, {"sections", Type::Array, true}},
                  file, {});
        if (ecma::trim(jsonString(*preface, "content")).isEmpty())
            problem(file, {}, QStringLiteral("has no opening text in \"content\""));
        // The result is ignored; the call only reports an over-long opening text.
        withinLength(file, {}, jsonString(*preface, "content"));
        QStringList found;
        for (const Json &section : jsonArray(*preface, "sections")) {
            const QString id = jsonString(section, "id");
            const QString place = QStringLiteral("card ") + id;
            checkKeys(section, {{"id", Type::String, true}, {"title", Type::String, true}, {"content", Type::String, true}},
                      file, place);
            // A repeated card is reported, and its text is still checked.
            if (found.contains(id))
                problem(file, place, QStringLiteral("is written twice"));
            withinLength(file, place, jsonString(section, "content"));
            found.append(id);
            if (ecma::trim(jsonString(section, "content")).isEmpty())
                problem(file, place, QStringLiteral("has no text, so the preface leaves it out"));
            // Card rows are created on first find, so only cards that exist appear in coverage.
            if (kPrefaceCards.contains(id))
                ++m_coverage.at(kFrame, QStringLiteral("preface card ") + id);
        }
        // Each of the seven expected cards that was not found is reported separately.
        for (const QString &card : kPrefaceCards) {
            if (!found.contains(card))
                problem(file, QStringLiteral("card ") + card, QStringLiteral("is missing; the preface has seven cards: ")
                                                                  + kPrefaceCards.join(QStringLiteral("、")));
        }
    }

    // Unlike preface cards, a conclusion section may omit "title".
    void checkConclusion()
    {
        const QString file = QString::fromLatin1(kConclusionFile);
        const auto conclusion = readObject(m_dir, file, m_report.problems);
        if (!conclusion)
            return;
        checkKeys(*conclusion, {{"title", Type::String, true}, {"subtitle", Type::String, false},
                                {"content", Type::String, true}, {"sections", Type::Array, true}},
                  file, {});
        if (ecma::trim(jsonString(*conclusion, "content")).isEmpty())
            problem(file, {}, QStringLiteral("has no review of the stages in \"content\""));
        withinLength(file, {}, jsonString(*conclusion, "content"));
        bool closing = false;
        for (const Json &section : jsonArray(*conclusion, "sections")) {
            const QString id = jsonString(section, "id");
            checkKeys(section, {{"id", Type::String, true}, {"title", Type::String, false}, {"content", Type::String, true}},
                      file, QStringLiteral("section ") + id);
            withinLength(file, QStringLiteral("section ") + id, jsonString(section, "content"));
            // Only 结语 with non-blank text satisfies the check. Other sections are checked for keys
            // and length only.
            if (id == kClosingSection && !ecma::trim(jsonString(section, "content")).isEmpty())
                closing = true;
        }
        if (closing)
            ++m_coverage.at(kFrame, QStringLiteral("conclusion section 结语"));
        else
            problem(file, QStringLiteral("section ") + kClosingSection,
                    QStringLiteral("is missing or empty; it is the only section the conclusion page shows"));
    }

    // The generated files: well formed, pointing at existing sections, and the same as a
    // fresh generation.
    void checkGenerated(const Handbook &book)
    {
        // Read problems of both files are gathered, then added to the report together.
        const QString lampsFile = QString::fromLatin1(kLampsIndexFile);
        const QString stagesFile = QString::fromLatin1(kStagesIndexFile);
        QList<Problem> readProblems;
        const auto lamps = readObject(m_dir, lampsFile, readProblems);
        const auto stages = readObject(m_dir, stagesFile, readProblems);
        m_report.problems += readProblems;

        // Maps each stage id to the ids of its section records. Stages whose file was not read are
        // left out, so lamps pointing at them fail the first test below.
        QHash<QString, QSet<QString>> sections;
        for (const StageEntry &stage : book.stages) {
            if (!stage.file)
                continue;
            for (const Json &record : jsonArray(*stage.file, "sections"))
                sections[stage.id].insert(jsonString(record, "id"));
        }
        if (lamps) {
            checkKeys(*lamps, {{"lamps", Type::Array, true}}, lampsFile, {});
            int n = 0;
            for (const Json &lamp : jsonArray(*lamps, "lamps")) {
                ++n;
                const QString stage = jsonString(lamp, "stage");
                const QString section = jsonString(lamp, "section");
                const QString place = QStringLiteral("lamp %1 (%2 %3)").arg(n).arg(stage, section);
                checkKeys(lamp, {{"stage", Type::String, true}, {"section", Type::String, true}, {"ref", Type::String, true},
                                 {"text", Type::String, true}, {"interp", Type::String, true}},
                          lampsFile, place);
                // A lamp must name a listed stage and a section id that is both present in that
                // stage's file and numbered.
                if (!sections.contains(stage))
                    problem(lampsFile, place, QStringLiteral("points to stage \"%1\", which index.json does not list").arg(stage));
                else if (!sections[stage].contains(section) || !ids::isNumberedSection(section))
                    problem(lampsFile, place, QStringLiteral("points to section \"%1\", which is no numbered section of %2")
                                                  .arg(section, stageFileName(stage)));
            }
        }
        if (stages)
            checkKeys(*stages, {{"stages", Type::Object, true}}, stagesFile, {});

        // A fresh generation from the same book, compared below with what is on disk.
        const auto fresh = generateIndexes(book);
        if (!fresh)
            return; // index.json or a stage file is unreadable, which is reported already
        compareGenerated(lampsFile, lamps, fresh->lamps, "lamps");
        compareGenerated(stagesFile, stages, fresh->stages, "stages");
    }

    // A byte-identical file passes. Otherwise it narrows down the difference: an equal value under
    // the key means only the layout differs. For arrays it names the first differing entry, and
    // for objects the first stage of the fresh value that is missing or different. Anything else
    // gets a general message. A file that was not read is skipped, since that was reported
    // already.
    void compareGenerated(const QString &file, const std::optional<Json> &onDisk, const QByteArray &fresh, const char *key)
    {
        if (!onDisk)
            return;
        QFile f(QDir(m_dir).filePath(file));
        if (f.open(QIODevice::ReadOnly) && f.readAll() == fresh)
            return;
        const QString advice = QStringLiteral("; run \"vuzered-handbook index %1\"").arg(m_dir);
        const Json expected = parseJson(fresh).value_or(Json::object());
        const Json &want = expected[key];
        // A missing key compares as null.
        const Json have = onDisk->contains(key) ? (*onDisk)[key] : Json();
        if (have == want) {
            problem(file, {}, QStringLiteral("is not in the generated layout") + advice);
            return;
        }
        if (want.is_array() && have.is_array()) {
            // Walks to the longer length, so a missing or extra entry at the end is found too.
            // Example: 10 fresh lamps against 9 equal ones on disk stops at index 9 and names
            // "lamp 10" from the fresh list.
            for (size_t i = 0; i < std::max(want.size(), have.size()); ++i) {
                if (i < want.size() && i < have.size() && want[i] == have[i])
                    continue;
                const Json &at = i < want.size() ? want[i] : have[i];
                problem(file, QStringLiteral("lamp %1 (%2 %3)").arg(i + 1).arg(jsonString(at, "stage"), jsonString(at, "section")),
                        QStringLiteral("is out of date with the stage files") + advice);
                return;
            }
        }
        if (want.is_object() && have.is_object()) {
            // Only keys of the fresh object are walked, so a stage present only on disk falls
            // through to the general message.
            for (auto it = want.begin(); it != want.end(); ++it) {
                if (!have.contains(it.key()) || have[it.key()] != it.value()) {
                    problem(file, QStringLiteral("stage ") + toQ(it.key()),
                            QStringLiteral("is out of date with index.json") + advice);
                    return;
                }
            }
        }
        problem(file, {}, QStringLiteral("is out of date") + advice);
    }

    // Adds every file, hidden ones and those in subfolders included, to `fileCount` and its size
    // to `folderBytes`.
    void measureFolder()
    {
        QDirIterator it(m_dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            m_report.folderBytes += it.fileInfo().size();
            ++m_report.fileCount;
        }
    }

    // The folder being checked, used both for reading files and in the advice to regenerate.
    QString m_dir;
    CheckReport m_report;
    Coverage m_coverage;
};

} // namespace

// A new Checker per call, so no report state carries over between folders.
CheckReport checkHandbook(const QString &dir)
{
    return Checker(dir).run();
}

} // namespace vz::handbook
