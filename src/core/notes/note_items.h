#pragma once

#include "text/json.h"

#include <QDate>
#include <QPair>
#include <QList>
#include <QString>

// The reader's bookmarks, section notes and devotional reflections as the notes page and
// the export list them. Pure functions over the stored maps (see timed_map.h).
namespace vz {

enum class NoteKind { Bookmark, Note, Reflection };

struct NoteItem {
    NoteKind kind = NoteKind::Note;
    QString key;          // "stage_05.5.2" (bookmarks, notes) or "2026-12-16" (reflections)
    qint64 updatedAt = 0; // ms since the epoch
    QString text;         // the note or reflection; empty for a bookmark
    QString title;        // the section's display title, or the passage's title
    Json value;           // the stored entry as it stands (undo puts it back)

    QString stageId() const;   // bookmarks and notes
    QString sectionId() const; // bookmarks and notes
    QDate day() const;         // reflections
};

namespace noteitems {

// "stage_05" and "5.2" -> "stage_05.5.2", the read map's form.
QString sectionKey(const QString &stageId, const QString &sectionId);
// The reverse, cut at the first point: a stage id holds none, a section id may.
QPair<QString, QString> splitSectionKey(const QString &key);
// A reflection's key: the local date as "2026-12-16".
QString dayKey(const QDate &day);

// The live entries of one stored map (notes and reflections with text), newest first:
// bookmarks and notes by their last change, reflections by their day.
QList<NoteItem> liveItems(const Json &map, NoteKind kind);

// Where an entry belongs, for the list: "第5程 · 5.2里 在磐石上" for sections,
// "传道书 4:9-10 · 第3程 · 同行的人 · 3.2" style passage lines for reflections.
QString placeText(const NoteItem &item);
// The entry's date as the list shows it: "2026年12月16日" (a reflection's own day).
QString dateText(const NoteItem &item);
// Whether the filter (trimmed, case-insensitive; empty matches all) occurs in the entry's
// text, title or place.
bool matches(const NoteItem &item, const QString &filter);

} // namespace noteitems
} // namespace vz
