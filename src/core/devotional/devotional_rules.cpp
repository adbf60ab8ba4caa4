/*
 * Pure helpers for the daily devotional that take everything as arguments and keep no state.
 * advancePointer compares day strings made by dayString, so a caller keeps the day string and
 * pointer it is told to store when the step moved, and passes them back on the next request.
 * parseLamps and parseStages decode the two asset files into a lamp list and a stage-id-to-summary
 * map. sourceLabel joins a lamp with its stage's summary, read through summaryText, into the
 * source line, and cardPassage shortens a passage for the card.
 */
#include "devotional/devotional_rules.h"

#include <QRegularExpression>

#include <algorithm>

namespace vz::devotional {

namespace {

// Writing the reason is optional: a null error pointer just drops it.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A stage summary member that is read: "" when missing or null, nothing when not a string.
std::optional<QString> summaryText(const Json &info, const char *key)
{
    // A summary that is not an object reads as empty for every key, so sourceLabel then falls back
    // from theme to title and ends with an empty theme.
    if (!info.is_object())
        return QString();
    const auto it = info.find(key);
    if (it == info.end() || it->is_null())
        return QString();
    if (!it->is_string())
        return std::nullopt;
    return toQ(it->get_ref<const std::string &>());
}

} // namespace

QString dayString(const QDate &date)
{
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

// Only a changed day moves the pointer; on the same day the stored pointer is shown again,
// clamped, so repeated requests on one day show the same entry.
PointerStep advancePointer(const QString &storedDay, qint64 storedPtr, const QString &today, int count)
{
    Q_ASSERT(count >= 1);
    PointerStep step;
    qint64 p = storedPtr;
    if (storedDay != today) {
        // (p + 1) mod count in 0 .. count - 1, without overflowing near the integer limits.
        p = ((p % count) + 1 + count) % count;
        step.moved = true;
        step.stored = p;
    }
    // Clamping only matters on an unmoved day, e.g. stored 9 with count 4 shows index 3 and stores
    // nothing.
    step.index = int(std::clamp<qint64>(p, 0, count - 1));
    return step;
}

QString stageNumberText(const QString &stageId)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+\\z"));
    QString rest = stageId;
    // Removes every "stage_" in the id, not only a leading one.
    rest.remove(QStringLiteral("stage_"));
    if (!decimal.match(rest).hasMatch())
        return {};
    bool ok = false;
    const qint64 n = rest.toLongLong(&ok, 10);
    // A run of digits too long for qint64 passes the pattern but fails toLongLong, so it yields ""
    // too; leading zeros and a "+" sign disappear in QString::number.
    return ok ? QString::number(n) : QString();
}

std::optional<QString> sourceLabel(const LampEntry &lamp, const Json &stageInfo)
{
    auto theme = summaryText(stageInfo, "theme");
    if (!theme)
        return std::nullopt;
    if (theme->isEmpty()) {
        const auto title = summaryText(stageInfo, "title");
        if (!title)
            return std::nullopt;
        // The title's text before the first U+FF5C becomes the theme; a title without one is used
        // whole.
        theme = title->section(QChar(0xFF5C), 0, 0);
    }
    return QStringLiteral("第") + stageNumberText(lamp.stage) + QStringLiteral("程 · ") + *theme
        + QStringLiteral(" · ") + lamp.section;
}

std::optional<QList<LampEntry>> parseLamps(const QByteArray &bytes, QString *error)
{
    const auto root = parseJsonObject(bytes);
    if (!root) {
        setError(error, QStringLiteral("lamps_index.json is not a JSON object"));
        return std::nullopt;
    }
    QList<LampEntry> lamps;
    const auto it = root->find("lamps");
    if (it == root->end() || it->is_null())
        return lamps;
    if (!it->is_array()) {
        setError(error, QStringLiteral("\"lamps\" is not an array"));
        return std::nullopt;
    }
    lamps.reserve(qsizetype(it->size()));
    for (std::size_t i = 0; i < it->size(); ++i) {
        auto lamp = LampEntry::fromJson((*it)[i]);
        if (!lamp) {
            // The index in the reason counts from 0, and decoding stops at the first bad lamp.
            setError(error, QStringLiteral("lamp %1 is not a valid lamp record").arg(i));
            return std::nullopt;
        }
        lamps.append(std::move(*lamp));
    }
    return lamps;
}

std::optional<StageIndex> parseStages(const QByteArray &bytes, QString *error)
{
    const auto root = parseJsonObject(bytes);
    if (!root) {
        setError(error, QStringLiteral("stages_index.json is not a JSON object"));
        return std::nullopt;
    }
    StageIndex stages;
    const auto it = root->find("stages");
    if (it == root->end() || it->is_null())
        return stages;
    if (!it->is_object()) {
        setError(error, QStringLiteral("\"stages\" is not an object"));
        return std::nullopt;
    }
    for (auto s = it->begin(); s != it->end(); ++s) {
        if (s->is_null()) {
            // A null summary is stored as an empty object, so sourceLabel later reads both members
            // as "".
            stages.insert(toQ(s.key()), Json::object());
        } else if (s->is_object()) {
            stages.insert(toQ(s.key()), *s);
        } else {
            setError(error, QStringLiteral("stage summary %1 is not an object").arg(toQ(s.key())));
            return std::nullopt;
        }
    }
    return stages;
}

QString cardPassage(const QString &text)
{
    if (text.size() <= kCardPassageLimit)
        return text;
    qsizetype cut = kCardPassageLimit;
    // Example: a surrogate pair at units 79 and 80 moves the cut to 79, giving 79 units plus "…".
    if (text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("…");
}

} // namespace vz::devotional
