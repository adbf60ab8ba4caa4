/*
 * Turns the reader's notes and reflections into a print Document for the PDF writer: a title, then
 * a "笔记" section and a "心得" section, each omitted when its list is empty.
 */
#include "export/notes_print.h"

namespace vz::print {

namespace {
// Notes are drawn in the brown accent and reflections in the sand accent, on both their
// subheadings and their barred note text.
constexpr QRgb kNoteColor = 0xFFB5651D;
constexpr QRgb kReflectionColor = 0xFFD4A574;
} // namespace

QString notesFileName(const QDate &today)
{
    return QStringLiteral("我的笔记-") + today.toString(Qt::ISODate) + QStringLiteral(".pdf");
}

Document notesDocument(const QList<NoteItem> &notes, const QList<NoteItem> &reflections)
{
    Document doc;
    doc.title = QStringLiteral("我的笔记");
    doc.runningHead = doc.title;
    doc.add(Block::Title, doc.title);
    // Only when both lists are empty does a single notice follow the title.
    if (notes.isEmpty() && reflections.isEmpty())
        doc.add(Block::Small, QStringLiteral("还没有笔记和心得。"));
    if (!notes.isEmpty()) {
        doc.add(Block::Heading, QStringLiteral("笔记"));
        for (const NoteItem &item : notes) {
            doc.add(Block::Subheading, noteitems::placeText(item), kNoteColor);
            doc.add(Block::Small, noteitems::dateText(item));
            doc.add(Block::Note, item.text, kNoteColor);
        }
    }
    if (!reflections.isEmpty()) {
        doc.add(Block::Heading, QStringLiteral("心得"));
        for (const NoteItem &item : reflections) {
            // A reflection leads with its date and shows its place only when there is one, while a
            // note leads with its place and always shows its date.
            doc.add(Block::Subheading, noteitems::dateText(item), kReflectionColor);
            const QString place = noteitems::placeText(item);
            if (!place.isEmpty())
                doc.add(Block::Small, place);
            doc.add(Block::Note, item.text, kReflectionColor);
        }
    }
    return doc;
}

} // namespace vz::print
