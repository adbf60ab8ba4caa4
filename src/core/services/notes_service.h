#pragma once

#include "notes/note_items.h"
#include "text/json.h"

#include <QCoroTask>
#include <QDate>
#include <QSet>
#include <QString>

#include <optional>

namespace vz {

struct DevotionalEntry;

// The reader's bookmarks, section notes and devotional reflections, each kind one synced
// map in the preferences store (keys beginning with "bookmark", so the preference sync
// carries them). Static operations; "now" comes from the environment's clock. Every
// change reads, edits and writes its map without a wait in between, so changes made one
// after another on the UI thread never lose each other.
class NotesService {
public:
    static constexpr auto kMarksKey = "bookmark_marks";
    static constexpr auto kNotesKey = "bookmark_notes";
    static constexpr auto kReflectionsKey = "bookmark_reflections";
    // A deletion's tombstone is kept at least this long, and dropped only after a merge
    // answer has been applied: by then the server holds it, and any installation that
    // syncs within this time learns of the deletion.
    static constexpr qint64 kTombstoneKeepMs = qint64(30) * 24 * 3600 * 1000;

    static QString storeKey(NoteKind kind);
    // The stored map of a kind (an unreadable value counts as empty).
    static Json map(NoteKind kind);
    // Live entries, newest first.
    static QList<NoteItem> items(NoteKind kind);

    static bool isBookmarked(const QString &stageId, const QString &sectionId);
    // `title` is the section's display title ("5.2里 在磐石上"), kept for the notes page.
    static QCoro::Task<> setBookmarked(QString stageId, QString sectionId, QString title, bool on);

    // The section's note, or "".
    static QString noteText(const QString &stageId, const QString &sectionId);
    // Stores the note as typed; a note of blank text is deleted.
    static QCoro::Task<> setNote(QString stageId, QString sectionId, QString title, QString text);

    // The reflection written on a day: its stored entry ("text", passage members), if any.
    static std::optional<Json> reflection(const QDate &day);
    // Stores the reflection for a day with the passage it was written on; blank text
    // deletes it.
    static QCoro::Task<> setReflection(QDate day, QString text, DevotionalEntry passage);
    // The passage members a reflection keeps: "title", "ref", "source", "stage",
    // "section", "sunday", "passage".
    static Json passageMembers(const DevotionalEntry &entry);
    // The devotional a reflection was written on, rebuilt from its stored members (the
    // handbook's lamp when it still exists, else the stored passage text).
    static QCoro::Task<DevotionalEntry> entryOf(Json reflection);

    // Sections of a stage that have a bookmark (or a note), by section id.
    static QSet<QString> sectionsWith(NoteKind kind, const QString &stageId);

    // Deletes an entry (a tombstone); nothing when it is not there.
    static QCoro::Task<> remove(NoteKind kind, QString key);
    // Puts a deleted entry back as it was (undo), dated now so it wins over its tombstone.
    static QCoro::Task<> restore(NoteItem item);

    // Drops tombstones older than kTombstoneKeepMs from every map. Call once a merge
    // answer has been applied. The number dropped.
    static QCoro::Task<int> dropSyncedTombstones();

private:
    static QCoro::Task<> store(NoteKind kind, Json map);
    static qint64 nowMs();
};

} // namespace vz
