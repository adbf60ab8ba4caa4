/*
 * Holds a page's bookmark toggle and note field. The object is parented to the page, and its
 * Ctrl+D and Ctrl+N shortcuts act within the page and its children. attach puts the bookmark
 * button into a header and keeps it in step with m_bookmarked, which starts from NotesService and
 * flips on each toggle. buildNoteCard makes a fresh card on each page rebuild, loads the stored
 * note, and wires a TypingSaver that writes edits back. flush pushes pending text out: it is
 * called before each rebuild, when the screen closes and in the destructor.
 */
#include "screens/section/section_notes.h"

#include "screens/section/collapsing_header.h"
#include "screens/section/section_style.h"
#include "services/notes_service.h"
#include "theme/icons.h"
#include "theme/theme.h"
#include "widgets/toast.h"
#include "widgets/typing_saver.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz::section {

namespace {

constexpr int kCardRadius = 16;
constexpr int kMinLines = 4;
constexpr QRgb kHint = 0xFF9A8A78;
constexpr QRgb kFieldBorder = 0xFFE3D6C4;

// A plain-text field that grows with its text, so a long note scrolls with the page
// instead of inside a small box.
class GrowingField final : public QPlainTextEdit {
public:
    // Both scroll bars are off and the height is fixed, so fit alone decides the field's height.
    GrowingField()
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(this, &QPlainTextEdit::textChanged, this, [this] { fit(); });
        fit();
    }

protected:
    // A new width rewraps the text, so the line count and height are recomputed after the base
    // resize.
    void resizeEvent(QResizeEvent *e) override
    {
        QPlainTextEdit::resizeEvent(e);
        fit();
    }

private:
    void fit()
    {
        int lines = 0;
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
            lines += qMax(1, b.layout() ? b.layout()->lineCount() : 1);
        // With a line spacing of 20, a document margin of 4 and no contents margins, two lines are
        // raised to the 4-line minimum: 80 + 8 + 4 = 92 px.
        const int h = qMax(lines, kMinLines) * fontMetrics().lineSpacing()
            + int(2 * document()->documentMargin()) + contentsMargins().top() + contentsMargins().bottom() + 4;
        // Only a real change resets the height, so a resize caused by setFixedHeight does not keep
        // refitting.
        if (h != height())
            setFixedHeight(h);
    }
};

QString cssColor(QRgb c)
{
    return QColor::fromRgba(c).name();
}

} // namespace

SectionNotes::SectionNotes(QWidget *page, QString stageId, QString sectionId, QString title)
    : QObject(page), m_page(page), m_stageId(std::move(stageId)), m_sectionId(std::move(sectionId)),
      m_title(std::move(title)), m_bookmarked(NotesService::isBookmarked(m_stageId, m_sectionId))
{
    auto *mark = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), page);
    mark->setContext(Qt::WidgetWithChildrenShortcut);
    connect(mark, &QShortcut::activated, this, &SectionNotes::toggleBookmark);
    auto *note = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), page);
    note->setContext(Qt::WidgetWithChildrenShortcut);
    connect(note, &QShortcut::activated, this, &SectionNotes::focusNote);
}

SectionNotes::~SectionNotes()
{
    flush();
}

void SectionNotes::attach(CollapsingHeader *header)
{
    // The button starts with the outline icon; showBookmark then sets the real icon and names.
    m_button = header->addAction(icons::kBookmarkBorder, QStringLiteral("书签"));
    m_button->setObjectName(QStringLiteral("bookmarkButton"));
    connect(m_button, &QToolButton::clicked, this, &SectionNotes::toggleBookmark);
    showBookmark();
}

void SectionNotes::showBookmark()
{
    // Before attach there is no button, and the toggle only updates the stored state.
    if (!m_button)
        return;
    m_button->setText(icons::text(m_bookmarked ? icons::kBookmark : icons::kBookmarkBorder));
    const QString name = m_bookmarked ? QStringLiteral("取消书签 (Ctrl+D)") : QStringLiteral("加书签 (Ctrl+D)");
    m_button->setToolTip(name);
    m_button->setAccessibleName(m_bookmarked ? QStringLiteral("取消书签") : QStringLiteral("加书签"));
}

void SectionNotes::toggleBookmark()
{
    m_bookmarked = !m_bookmarked;
    // The map changes in memory at once; saving to disk follows by itself.
    NotesService::setBookmarked(m_stageId, m_sectionId, m_title, m_bookmarked);
    showBookmark();
    Toast::show(m_page, m_bookmarked ? QStringLiteral("已加书签") : QStringLiteral("已取消书签"));
    Q_EMIT bookmarkChanged(m_bookmarked);
}

// Flushes first, so text typed in the previous card is stored before the new field loads the note
// from NotesService.
QWidget *SectionNotes::buildNoteCard()
{
    flush();
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("sectionNoteCard"));
    card->setStyleSheet(QStringLiteral("#sectionNoteCard{background:white;border-radius:%1px;}").arg(kCardRadius));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 18);
    column->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *icon = new QLabel(icons::text(icons::kEdit));
    icon->setFont(theme::iconFont(20));
    icon->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(kAccent)));
    head->addWidget(icon);
    auto *heading = new QLabel(QStringLiteral("笔记"));
    heading->setFont(theme::font(16, QFont::Bold));
    heading->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(kInk)));
    head->addWidget(heading);
    head->addStretch(1);
    auto *hint = new QLabel(QStringLiteral("随写随存 · Ctrl+N"));
    hint->setFont(theme::font(12));
    hint->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(kHint)));
    head->addWidget(hint);
    column->addLayout(head);

    auto *field = new GrowingField;
    field->setObjectName(QStringLiteral("sectionNoteField"));
    field->setFont(theme::font(15));
    field->setPlaceholderText(QStringLiteral("写下这一里路上你想记住的..."));
    // Loaded before the saver is created, so filling the field does not count as typing.
    field->setPlainText(NotesService::noteText(m_stageId, m_sectionId));
    field->setStyleSheet(QStringLiteral("QPlainTextEdit{background:#FFFCF7;color:%1;border:1px solid %2;"
                                        "border-radius:10px;padding:6px 8px;}"
                                        "QPlainTextEdit:focus{border:2px solid %3;}")
                             .arg(cssColor(kInk), cssColor(kFieldBorder), cssColor(kAccent)));
    column->addWidget(field);
    // Captures values only: the saver may outlive this object when the page closes.
    m_saver = new TypingSaver(field, [stage = m_stageId, id = m_sectionId, title = m_title](const QString &text) {
        NotesService::setNote(stage, id, title, text);
    });
    m_field = field;
    m_card = card;
    return card;
}

void SectionNotes::focusNote()
{
    if (!m_field)
        return;
    // Walks up to the nearest scroll area and scrolls the card into view with an 80 px vertical
    // margin; without one, the field only takes focus.
    for (QWidget *p = m_card ? m_card->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(p)) {
            scroll->ensureWidgetVisible(m_card, 0, 80);
            break;
        }
    }
    m_field->setFocus(Qt::ShortcutFocusReason);
    // The cursor goes to the end, so typing carries on after the existing note.
    m_field->moveCursor(QTextCursor::End);
}

void SectionNotes::flush()
{
    // Before the first note card there is no saver, and flushing does nothing.
    if (m_saver)
        m_saver->flush();
}

} // namespace vz::section
