/*
 * Keeps bookmarks, section notes and day reflections as three timed maps in the shared preferences
 * store, one store key per kind. Every change reads and decodes the whole map, edits it through
 * timedmap put or erase stamped with the clock's now, then encodes and writes it back. Lookups
 * accept only entries that timedmap::isLive reports, so a deleted entry stays in the map as a
 * tombstone until dropSyncedTombstones prunes old ones. Changes that would alter nothing return
 * before writing.
 */
#include "services/notes_service.h"

#include "devotional/devotional_entry.h"
#include "notes/timed_map.h"
#include "platform/environment.h"
#include "services/devotional_service.h"
#include "store/preferences_store.h"

namespace vz {

namespace {

PreferencesStore &prefs()
{
    return PreferencesStore::shared();
}

// The kinds dropSyncedTombstones walks; a kind left out of this list never has its old tombstones
// dropped.
constexpr NoteKind kAllKinds[] = {NoteKind::Bookmark, NoteKind::Note, NoteKind::Reflection};

} // namespace

QString NotesService::storeKey(NoteKind kind)
{
    // The switch has no default: Reflection, and any other value, falls through to the reflections
    // key after it.
    switch (kind) {
    case NoteKind::Bookmark:
        return QString::fromLatin1(kMarksKey);
    case NoteKind::Note:
        return QString::fromLatin1(kNotesKey);
    case NoteKind::Reflection:
        break;
    }
    return QString::fromLatin1(kReflectionsKey);
}

qint64 NotesService::nowMs()
{
    return Environment::current().clock->nowMs();
}

Json NotesService::map(NoteKind kind)
{
    // A key never written gives an empty string to decode, which the header counts as an empty
    // map.
    return timedmap::decode(prefs().getString(storeKey(kind)).value_or(QString()));
}

QCoro::Task<> NotesService::store(NoteKind kind, Json map)
{
    co_await prefs().setString(storeKey(kind), timedmap::encode(map));
}

QList<NoteItem> NotesService::items(NoteKind kind)
{
    return noteitems::liveItems(map(kind), kind);
}

bool NotesService::isBookmarked(const QString &stageId, const QString &sectionId)
{
    const Json marks = map(NoteKind::Bookmark);
    const auto it = marks.find(toStd(noteitems::sectionKey(stageId, sectionId)));
    // A tombstone under the key is found but is not live, so the section counts as not bookmarked.
    return it != marks.end() && timedmap::isLive(*it);
}

QCoro::Task<> NotesService::setBookmarked(QString stageId, QString sectionId, QString title, bool on)
{
    Json marks = map(NoteKind::Bookmark);
    const QString key = noteitems::sectionKey(stageId, sectionId);
    // Turning a bookmark on always rewrites it with a fresh time. Turning it off writes only when
    // erase reports that a live entry was there.
    if (on)
        timedmap::put(marks, key, Json{{"title", toStd(title)}}, nowMs());
    else if (!timedmap::erase(marks, key, nowMs()))
        co_return;
    co_await store(NoteKind::Bookmark, std::move(marks));
}

QString NotesService::noteText(const QString &stageId, const QString &sectionId)
{
    const Json notes = map(NoteKind::Note);
    const auto it = notes.find(toStd(noteitems::sectionKey(stageId, sectionId)));
    return it != notes.end() && timedmap::isLive(*it) ? jsonString(*it, "text") : QString();
}

QCoro::Task<> NotesService::setNote(QString stageId, QString sectionId, QString title, QString text)
{
    Json notes = map(NoteKind::Note);
    const QString key = noteitems::sectionKey(stageId, sectionId);
    // Whitespace-only text deletes the note, but non-blank text is stored untrimmed, exactly as
    // typed.
    if (text.trimmed().isEmpty()) {
        if (!timedmap::erase(notes, key, nowMs()))
            co_return;
    } else {
        const auto it = notes.find(toStd(key));
        // Unchanged text keeps its time: reopening a note is not an edit.
        if (it != notes.end() && timedmap::isLive(*it) && jsonString(*it, "text") == text
            && jsonString(*it, "title") == title)
            co_return;
        // A changed title with the same text also gets here and re-stamps the entry.
        timedmap::put(notes, key, Json{{"text", toStd(text)}, {"title", toStd(title)}}, nowMs());
    }
    co_await store(NoteKind::Note, std::move(notes));
}

std::optional<Json> NotesService::reflection(const QDate &day)
{
    const Json all = map(NoteKind::Reflection);
    const auto it = all.find(toStd(noteitems::dayKey(day)));
    // A tombstoned day reads as no reflection at all.
    if (it == all.end() || !timedmap::isLive(*it))
        return std::nullopt;
    return *it;
}

Json NotesService::passageMembers(const DevotionalEntry &entry)
{
    Json members = Json::object();
    members["title"] = toStd(entry.title);
    members["ref"] = toStd(entry.displayRef());
    members["source"] = toStd(entry.sourceLabel);
    // Without a lamp, stage and section are stored empty, and entryOf then skips the handbook
    // lookup.
    members["stage"] = toStd(entry.lamp ? entry.lamp->stage : QString());
    members["section"] = toStd(entry.lamp ? entry.lamp->section : QString());
    members["sunday"] = entry.isSunday;
    members["passage"] = toStd(entry.displayText());
    return members;
}

QCoro::Task<> NotesService::setReflection(QDate day, QString text, DevotionalEntry passage)
{
    Json all = map(NoteKind::Reflection);
    const QString key = noteitems::dayKey(day);
    if (text.trimmed().isEmpty()) {
        if (!timedmap::erase(all, key, nowMs()))
            co_return;
    } else {
        Json payload = passageMembers(passage);
        const auto it = all.find(toStd(key));
        // The same text on the same passage ref is a no-op. The same text written on another
        // passage is stored again, with the new passage's members and a new time.
        if (it != all.end() && timedmap::isLive(*it) && jsonString(*it, "text") == text
            && jsonString(*it, "ref") == toQ(payload["ref"].get<std::string>()))
            co_return;
        payload["text"] = toStd(text);
        timedmap::put(all, key, std::move(payload), nowMs());
    }
    co_await store(NoteKind::Reflection, std::move(all));
}

QCoro::Task<DevotionalEntry> NotesService::entryOf(Json reflection)
{
    const QString stage = jsonString(reflection, "stage");
    const QString section = jsonString(reflection, "section");
    const QString ref = jsonString(reflection, "ref");
    const QString source = jsonString(reflection, "source");
    // An empty stage means the reflection was not written on a lamp, so no lookup is made.
    if (!stage.isEmpty()) {
        const std::optional<LampEntry> lamp = co_await DevotionalService::findLamp(stage, section, ref);
        if (lamp)
            co_return DevotionalEntry::weekday(*lamp, source);
    }
    // The find runs only on an object. Sunday counts only when "sunday" is a JSON boolean true; a
    // missing member, another type or a non-object value all give false.
    const auto flag = reflection.is_object() ? reflection.find("sunday") : reflection.end();
    const bool sunday = reflection.is_object() && flag != reflection.end() && flag->is_boolean() && flag->get<bool>();
    if (sunday) {
        // Sunday rows are matched by ref alone.
        for (const SundayRow &row : devotional::sundayRows()) {
            if (row.ref == ref)
                co_return DevotionalEntry::sunday(row);
        }
    }
    // The passage is gone from the handbook: what the reflection kept of it.
    DevotionalEntry entry;
    entry.isSunday = sunday;
    entry.ref = ref;
    entry.text = jsonString(reflection, "passage");
    entry.note = QString();
    entry.sourceLabel = source;
    // A reflection stored without a title gets the devotional fallback title.
    entry.title = jsonString(reflection, "title", QString::fromUtf8(devotional::kFallbackTitle));
    co_return entry;
}

QSet<QString> NotesService::sectionsWith(NoteKind kind, const QString &stageId)
{
    QSet<QString> ids;
    for (const NoteItem &item : items(kind)) {
        if (item.stageId() == stageId)
            ids.insert(item.sectionId());
    }
    return ids;
}

QCoro::Task<> NotesService::remove(NoteKind kind, QString key)
{
    Json m = map(kind);
    // Nothing is written when erase finds no live entry under the key.
    if (!timedmap::erase(m, key, nowMs()))
        co_return;
    co_await store(kind, std::move(m));
}

QCoro::Task<> NotesService::restore(NoteItem item)
{
    Json m = map(item.kind);
    // The value comes back unchanged under its old key; only the time is new, later than the
    // tombstone's.
    timedmap::put(m, item.key, item.value, nowMs());
    co_await store(item.kind, std::move(m));
}

QCoro::Task<int> NotesService::dropSyncedTombstones()
{
    int dropped = 0;
    // For example, with now at 40 days in milliseconds, the cutoff is 10 days, so tombstones dated
    // before day 10 are dropped.
    const qint64 cutoff = nowMs() - kTombstoneKeepMs;
    for (NoteKind kind : kAllKinds) {
        // Skipping a kind with no stored key avoids creating that key with an empty map.
        if (!prefs().contains(storeKey(kind)))
            continue;
        Json m = map(kind);
        const int n = timedmap::dropTombstonesBefore(m, cutoff);
        // Only maps that actually lost tombstones are written back.
        if (n > 0) {
            dropped += n;
            co_await store(kind, std::move(m));
        }
    }
    co_return dropped;
}

} // namespace vz
