/*
 * Layout and content rules for the home page, computed from window sizes, index records and the
 * clock. stageCardAspect combines stageGridColumns and bodySideMargin to shape the cards. The
 * stage card helpers fall back to the grid position when a record lacks a field. summarize gathers
 * the banner figures from the read-map rules and the verse of the day.
 */
#include "home/home_rules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vz::home {

namespace {
constexpr int kCenteredColumn = 760;
constexpr int kNarrowMargin = 12;
constexpr int kNarrowLimit = 700;
constexpr int kGridInset = 32;         // the grid's own inset inside the body
constexpr int kHeightAboveGrid = 400;  // banner, cards and headings above the grid
constexpr double kHeightWithoutRows = 130;
constexpr double kMinAspect = 1.0;
constexpr double kMaxAspect = 1.9;

constexpr std::array<QPair<QRgb, QRgb>, 24> kStageColors{{
    {0xFFF3E3CE, 0xFFE2C3A3}, {0xFFD9E8D9, 0xFFB5D3B5}, {0xFFE8E0D1, 0xFFDED3BE}, {0xFFD7E0E9, 0xFFB8C8DC},
    {0xFFE9D7D7, 0xFFDDC0C0}, {0xFFE0D7E9, 0xFFCAC0DD}, {0xFFF0E6D1, 0xFFE9E0C4}, {0xFFD7E9E9, 0xFFC0DDDD},
    {0xFFE9E0D7, 0xFFDDD4C0}, {0xFFE0E9D7, 0xFFCADDC0}, {0xFFD7D7E9, 0xFFC0C0DD}, {0xFFE9D7E0, 0xFFDDC0CA},
    {0xFFE7E9D7, 0xFFDBDDC0}, {0xFFD7E7E9, 0xFFC0DBDD}, {0xFFE9E7D7, 0xFFDDDBC0}, {0xFFE1D9E8, 0xFFC9BFDA},
    {0xFFE8E1D9, 0xFFDAD3BF}, {0xFFDAE3E3, 0xFFB9C4C4}, {0xFFE6DBDB, 0xFFE0CDCD}, {0xFFDDE4DD, 0xFFCCDDCC},
    {0xFFE5E0DC, 0xFFD8CAC5}, {0xFFDCE5E0, 0xFFC5D8CA}, {0xFFE8E3D9, 0xFFDEDAC7}, {0xFFA8B38F, 0xFF8AAC66},
}};

// Day zero of the verse cycle; verseIndex counts calendar days from this date.
const QDate kVerseEpoch(2026, 1, 1);
} // namespace

int stageGridColumns(int width)
{
    if (width > 900)
        return 5;
    if (width > 600)
        return 4;
    return 2;
}

double bodySideMargin(int width)
{
    if (width <= kNarrowLimit)
        return kNarrowMargin;
    // With width 1000 the margin is (1000 − 760) / 2 = 120. With width 720 the formula gives −20,
    // which is raised to 12.
    return std::max<double>(kNarrowMargin, (width - kCenteredColumn) / 2.0);
}

double stageCardAspect(int width, int availableHeight, int stageCount)
{
    const int columns = stageGridColumns(width);
    // With width 1000 there are 5 columns, so the card width is (1000 − 240 − 32 − 24) / 5 =
    // 140.8.
    const double cardWidth =
        (width - 2 * bodySideMargin(width) - kGridInset - kStageGridGap * (columns - 1)) / columns;
    // Rows round up: 23 stages in 5 columns make 5 rows.
    const int rows = stageCount <= 0 ? 0 : (stageCount + columns - 1) / columns;
    // Available height 900 with 5 rows gives (900 − 400) / 5 = 100 per card, so the aspect is
    // 140.8 / 100 = 1.408.
    const double cardHeight = rows == 0 ? kHeightWithoutRows : double(availableHeight - kHeightAboveGrid) / rows;
    // A page 400 or less in height gives a zero or negative card height; returning early avoids
    // dividing by it.
    if (cardHeight <= 0)
        return kMaxAspect;
    return std::clamp(cardWidth / cardHeight, kMinAspect, kMaxAspect);
}

QString stageMeta(const Json &stageRecord)
{
    // A missing count uses the default 0. One is taken off only when the count is positive, and
    // std::max below shows a negative count as 0.
    qint64 n = jsonIntLenient(stageRecord, "section_count", 0);
    if (n > 0)
        --n;
    QString meta = QStringLiteral("共%1里路").arg(std::max<qint64>(n, 0));
    const QString persp = jsonString(stageRecord, "stage_persp");
    if (!persp.isEmpty())
        meta += QStringLiteral(" · ") + persp;
    return meta;
}

QString stageCardId(const Json &stageRecord, int position)
{
    if (jsonHas(stageRecord, "id"))
        return jsonText(stageRecord["id"]);
    // Position 2 without an id gives "03".
    return QString::number(position + 1).rightJustified(2, QLatin1Char('0'));
}

QString stageCardNumber(const Json &stageRecord, int position)
{
    if (jsonHas(stageRecord, "number"))
        return jsonText(stageRecord["number"]);
    return QString::number(position + 1);
}

QPair<QRgb, QRgb> stageColors(int position)
{
    const int n = int(kStageColors.size());
    // The double modulo keeps negative positions in range: −1 maps to the last of the 24 pairs.
    return kStageColors[((position % n) + n) % n];
}

const QStringList &verses()
{
    static const QStringList all{
        QStringLiteral("不是与别人赛跑，是与自己里面的呼召对齐。"),
        QStringLiteral("根若稳，枝自然舒展。"),
        QStringLiteral("真正的成功，是生命的成熟。"),
        QStringLiteral("在地上，一程一里，慢慢前行。"),
        QStringLiteral("听见旷野的声音，才听得见呼召。"),
        QStringLiteral("你不是孤身上路，有一群路人同行。"),
        QStringLiteral("今日所需的力量，今日必不缺席。"),
    };
    return all;
}

int verseIndex(const QDateTime &now)
{
    // Whole days towards zero: a later moment counts the calendar days passed; an earlier
    // one counts them less the day it is in, unless it falls exactly on a midnight.
    qint64 days = kVerseEpoch.daysTo(now.date());
    // daysTo counts calendar days. Before day zero this would round away from zero, so one day is
    // added unless the moment is exactly midnight. For example, noon of the day before gives −1 +
    // 1 = 0.
    if (days < 0 && now.time() > QTime(0, 0))
        ++days;
    const qint64 n = verses().size();
    // Non-negative remainder: −8 days gives ((−8 % 7) + 7) % 7 = 6.
    return int(((days % n) + n) % n);
}

ProgressSummary summarize(const ReadMap &readMap, int weeklyRead, const QDateTime &now)
{
    ProgressSummary s;
    // The streak is asked for only when a current stage exists, so without one both stay 0.
    if (const auto stage = readmap::currentStage(readMap)) {
        s.currentStage = *stage;
        s.streak = readmap::streak(readMap, now).value_or(0);
    }
    // A negative weekly count is shown as 0.
    s.weeklyRead = std::max(weeklyRead, 0);
    s.verse = verses().at(verseIndex(now));
    return s;
}

} // namespace vz::home
