#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QPlainTextEdit>
#include <QToolButton>


namespace vz {

class TypingSaver;

namespace section {

class CollapsingHeader;

// The reader's own layer on a section page: a bookmark action in the title bar (Ctrl+D
// toggles it) and a "笔记" card at the end of the page (Ctrl+N goes to it) whose plain
// text is saved as it is typed and when the page closes. The page calls attach() and
// buildNoteCard() on every build; the stored note is the one source of the text.
class SectionNotes final : public QObject {
    Q_OBJECT
public:
    SectionNotes(QWidget *page, QString stageId, QString sectionId, QString title);
    ~SectionNotes() override;

    // Adds the bookmark action to a freshly built title bar.
    void attach(CollapsingHeader *header);
    // The note card for a freshly built page.
    QWidget *buildNoteCard();

    bool isBookmarked() const { return m_bookmarked; }
    void toggleBookmark();
    // Scrolls the note card into view and puts the cursor at the end of its text.
    void focusNote();
    // Saves a note still waiting to be saved.
    void flush();

    QPlainTextEdit *noteField() const { return m_field; }
    QToolButton *bookmarkButton() const { return m_button; }

Q_SIGNALS:
    void bookmarkChanged(bool on);

private:
    void showBookmark();

    QWidget *m_page;
    QString m_stageId;
    QString m_sectionId;
    QString m_title;
    bool m_bookmarked;
    QPointer<QToolButton> m_button;
    QPointer<QPlainTextEdit> m_field;
    QPointer<QWidget> m_card;
    QPointer<TypingSaver> m_saver;
};

} // namespace section
} // namespace vz
