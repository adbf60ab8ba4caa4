#pragma once

#include "nav/screen.h"
#include "notes/note_items.h"

#include <QCoroTask>

class QAction;
class QLineEdit;
class QVBoxLayout;

namespace vz {

// "我的笔记": the reader's bookmarks, section notes and devotional reflections in three
// sections, newest first, each entry with where it belongs and its date. Opening an entry
// goes to its section or day; a filter field narrows the lists as the reader types;
// deleting asks first and can be undone from the transient message for a few seconds.
// "导出笔记" in the title bar writes the notes and reflections as PDF.
class NotesScreen final : public Screen {
    Q_OBJECT
public:
    explicit NotesScreen(QWidget *parent = nullptr);

    void applyTheme() override;
    QLineEdit *filterField() const { return m_filter; }
    // Rebuilds the lists from the stores (after a change made elsewhere).
    void refresh();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    friend class TestNotesScreens;

    void _rebuild();
    void _addSection(QVBoxLayout *list, const QString &heading, NoteKind kind, const QString &emptyText);
    QWidget *_buildEntry(const NoteItem &item);
    void _open(const NoteItem &item);
    QCoro::Task<> _openReflection(NoteItem item);
    QCoro::Task<> _delete(NoteItem item);

    QVBoxLayout *m_layout;
    QLineEdit *m_filter;
    QAction *m_searchIcon;
    QWidget *m_body = nullptr;
};

} // namespace vz
