/*
 * Turns the stored timed maps into the entries the notes list shows, and formats each entry's
 * place and date. liveItems reads one map through timedmap's liveness test and sorts the result.
 * The NoteItem accessors split an entry's key into stage and section, or parse it as a day.
 * placeText, dateText and matches build on those to produce the shown and filtered text.
 */
#include "notes/note_items.h"

#include "devotional/devotional_rules.h"
#include "notes/timed_map.h"

#include <QDateTime>

#include <algorithm>

namespace vz {

QString NoteItem::stageId() const
{
    return noteitems::splitSectionKey(key).first;
}

QString NoteItem::sectionId() const
{
    return noteitems::splitSectionKey(key).second;
}

QDate NoteItem::day() const
{
    // Only a reflection's key parses as an ISO date; any other key gives an invalid date.
    return QDate::fromString(key, Qt::ISODate);
}

namespace noteitems {

QString sectionKey(const QString &stageId, const QString &sectionId)
{
    return stageId + QLatin1Char('.') + sectionId;
}

// Cut at the first dot: "stage_05.5.2" gives "stage_05" and "5.2". A key without a dot gives the
// whole key and an empty section.
QPair<QString, QString> splitSectionKey(const QString &key)
{
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {key, QString()};
    return {key.left(dot), key.mid(dot + 1)};
}

QString dayKey(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

QList<NoteItem> liveItems(const Json &map, NoteKind kind)
{
    QList<NoteItem> items;
    if (!map.is_object())
        return items;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Tombstones and entries without an integer time are left out.
        if (!timedmap::isLive(it.value()))
            continue;
        NoteItem item;
        item.kind = kind;
        item.key = toQ(it.key());
        // isLive above already required an integer time, so this optional holds a value here.
        item.updatedAt = *timedmap::updatedAt(it.value());
        item.text = jsonString(it.value(), "text");
        item.title = jsonString(it.value(), "title");
        item.value = it.value();
        // A note or reflection without text is nothing to list.
        if (kind != NoteKind::Bookmark && item.text.trimmed().isEmpty())
            continue;
        items.append(std::move(item));
    }
    // Reflections by their day (an old day edited today stays in its place), the others by
    // their last change.
    std::stable_sort(items.begin(), items.end(), [kind](const NoteItem &a, const NoteItem &b) {
        if (kind == NoteKind::Reflection && a.key != b.key)
            return a.key > b.key;
        return a.updatedAt != b.updatedAt ? a.updatedAt > b.updatedAt : a.key < b.key;
    });
    return items;
}

QString placeText(const NoteItem &item)
{
    if (item.kind == NoteKind::Reflection) {
        QStringList parts;
        const QString ref = jsonString(item.value, "ref");
        const QString source = jsonString(item.value, "source");
        if (!ref.isEmpty())
            parts.append(ref);
        if (!source.isEmpty())
            parts.append(source);
        if (parts.isEmpty() && !item.title.isEmpty())
            parts.append(item.title);
        return parts.join(QStringLiteral(" · "));
    }
    // A stage number text from the devotional rules gives the numbered stage label; without one
    // the raw stage id is shown. A missing title falls back to the section id with its suffix.
    const QString number = devotional::stageNumberText(item.stageId());
    QString stage = number.isEmpty() ? item.stageId() : QStringLiteral("第%1程").arg(number);
    const QString title = item.title.isEmpty() ? item.sectionId() + QStringLiteral("里") : item.title;
    return stage + QStringLiteral(" · ") + title;
}

QString dateText(const NoteItem &item)
{
    // A reflection shows its own day when the key parses. Everything else shows the local date of
    // its last change.
    const QDate date = item.kind == NoteKind::Reflection && item.day().isValid()
        ? item.day()
        : QDateTime::fromMSecsSinceEpoch(item.updatedAt).date();
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

bool matches(const NoteItem &item, const QString &filter)
{
    const QString wanted = filter.trimmed();
    if (wanted.isEmpty())
        return true;
    // The place text is searched as well, so a filter on a stage label or passage reference finds
    // entries whose own text lacks it.
    return item.text.contains(wanted, Qt::CaseInsensitive) || item.title.contains(wanted, Qt::CaseInsensitive)
        || placeText(item).contains(wanted, Qt::CaseInsensitive);
}

} // namespace noteitems
} // namespace vz
