#pragma once

#include "export/print_document.h"
#include "notes/note_items.h"

#include <QDate>

// The reader's section notes and devotional reflections as a printed document.
namespace vz::print {

// "我的笔记-2026-12-16.pdf"
QString notesFileName(const QDate &today);
// Notes first, then reflections, each in the order given (the notes page's order).
Document notesDocument(const QList<NoteItem> &notes, const QList<NoteItem> &reflections);

} // namespace vz::print
