/*
 * Works out a stage page. splitStage sorts the stage file's records into sections and a stopover,
 * and takes the perspective and introduction from the index record or, failing that, from the
 * first section's text. Text extraction uses patterns rewritten to ECMAScript meaning by
 * ecmaPattern and compiled once as function-local statics. Grid columns, cell shape and card
 * colours are plain functions of width and position.
 */
#include "content/stage_rules.h"

#include "content/identifiers.h"
#include "text/ecma.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace vz::stage {

namespace {

// The handbook's patterns with ECMAScript meaning: \s becomes ecma::kSpace, "." becomes
// ecma::kDot, and "$" is written \z. Only for the patterns below, none of which has an
// escaped point or a point inside a class.
QString ecmaPattern(QString pattern)
{
    pattern.replace(QStringLiteral("\\s"), QString::fromLatin1(ecma::kSpace));
    pattern.replace(QStringLiteral("."), QString::fromLatin1(ecma::kDot));
    return pattern;
}

const QRegularExpression &perspectivePattern()
{
    // 核心视角[：:]\s*(.+?)(?:\n|$)
    static const QRegularExpression re(ecmaPattern(QStringLiteral(R"(核心视角[：:]\s*(.+?)(?:\n|\z))")));
    return re;
}

const QRegularExpression &introductionPattern()
{
    // 核心视角[：:].+?\n\n(.+?)(?:\n\n📍|📍路上的灯)
    static const QRegularExpression re(ecmaPattern(QStringLiteral(R"(核心视角[：:].+?\n\n(.+?)(?:\n\n📍|📍路上的灯))")));
    return re;
}

const QRegularExpression &stopoverTitlePattern()
{
    // (?:第.+程)?驻足[｜|]\s*(.+?)(?:\n|$)
    static const QRegularExpression re(ecmaPattern(QStringLiteral(R"((?:第.+程)?驻足[｜|]\s*(.+?)(?:\n|\z))")));
    return re;
}

const QRegularExpression &stopoverStartPattern()
{
    // (?:第.+程)?驻足[｜|]
    static const QRegularExpression re(ecmaPattern(QStringLiteral(R"((?:第.+程)?驻足[｜|])")));
    return re;
}

bool isNoticeRecord(const Json &record)
{
    return ids::isNotice(sectionId(record), jsonString(record, "title"));
}

// Eight (lighter, darker) ARGB pairs, indexed by sectionColors.
constexpr std::array<QPair<QRgb, QRgb>, 8> kSectionColors{{
    {0xFFF3E3CE, 0xFFE2C3A3}, {0xFFD9E8D9, 0xFFB5D3B5}, {0xFFE8E0D1, 0xFFDED3BE}, {0xFFD7E0E9, 0xFFB8C8DC},
    {0xFFE9D7D7, 0xFFDDC0C0}, {0xFFE0D7E9, 0xFFCAC0DD}, {0xFFF0E6D1, 0xFFE9E0C4}, {0xFFD7E9E9, 0xFFC0DDDD},
}};

} // namespace

QString sectionId(const Json &record)
{
    return jsonHas(record, "id") ? jsonText(record["id"]) : QString();
}

QString sectionCardId(const Json &record, int position)
{
    // A record at position 0 with no id shows "1".
    return jsonHas(record, "id") ? jsonText(record["id"]) : QString::number(position + 1);
}

std::optional<QString> perspectiveFromText(const QString &content)
{
    const auto m = perspectivePattern().match(content);
    if (!m.hasMatch())
        return std::nullopt;
    return ecma::trim(m.captured(1));
}

std::optional<QString> introductionFromText(const QString &content)
{
    const auto m = introductionPattern().match(content);
    if (!m.hasMatch())
        return std::nullopt;
    return ecma::trim(m.captured(1));
}

std::optional<Json> stopoverFromText(const QString &content)
{
    const auto start = stopoverStartPattern().match(content);
    if (!start.hasMatch())
        return std::nullopt;
    // The stopover text runs from the start of the first marker, including any 第…程 prefix, to the
    // end of the content, trimmed.
    const QString text = ecma::trim(content.mid(start.capturedStart()));
    if (text.isEmpty())
        return std::nullopt;
    // Searched separately over the whole content; when no title follows a marker, the title falls
    // back to "驻足".
    const auto titleMatch = stopoverTitlePattern().match(content);
    const QString title = titleMatch.hasMatch() ? ecma::trim(titleMatch.captured(1)) : QStringLiteral("驻足");
    Json record = Json::object();
    record["id"] = "驻足";
    record["title"] = toStd(title);
    record["subtitle"] = "";
    record["content"] = toStd(text);
    return record;
}

StageContent splitStage(const Json &stageFile, const Json &stageRecord)
{
    StageContent result;
    const Json &records = jsonArray(stageFile, "sections");
    // An index loop is used because only the record at index 0 supplies the perspective and
    // introduction.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Json &record = records[i];
        if (ids::isStageStopover(sectionId(record), jsonString(record, "title"))) {
            // When several records count as stopovers, the last one is kept, and none of them
            // enters sections.
            result.stopover = record;
            continue;
        }
        result.sections.append(record);
        if (i != 0)
            continue;
        // Reached only when record 0 is not a stopover; otherwise both values stay absent.
        const QString content = jsonString(record, "content");
        const QString persp = jsonString(stageRecord, "stage_persp");
        // A non-empty "stage_persp" in the index record wins over the text search; the same rule
        // applies to "intro" below.
        result.perspective = persp.isEmpty() ? perspectiveFromText(content) : std::optional<QString>(persp);
        const QString intro = jsonString(stageRecord, "intro");
        result.introduction = intro.isEmpty() ? introductionFromText(content) : std::optional<QString>(intro);
    }
    // Stable, so notices move to the end and both groups keep file order.
    std::stable_partition(result.sections.begin(), result.sections.end(),
                          [](const Json &r) { return !isNoticeRecord(r); });
    // Runs after the partition, so when notices exist the text searched is the last notice's.
    if (!result.stopover && !result.sections.isEmpty())
        result.stopover = stopoverFromText(jsonString(result.sections.last(), "content"));
    return result;
}

int sectionGridColumns(int width)
{
    // The comparisons are strict: 900 gives 3 columns and 700 gives 2.
    if (width > 900)
        return 4;
    if (width > 700)
        return 3;
    return 2;
}

double sectionCellAspect(int columns)
{
    return columns >= 3 ? 1.0 : 1.05;
}

QPair<QRgb, QRgb> sectionColors(int position)
{
    const int n = int(kSectionColors.size());
    // The double modulo keeps negative positions in range: -1 gives 7 and 9 gives 1.
    return kSectionColors[((position % n) + n) % n];
}

} // namespace vz::stage
