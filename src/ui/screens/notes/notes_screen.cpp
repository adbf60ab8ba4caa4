/*
 * Builds the notes page as a title bar, a filter field and a body that is thrown away and rebuilt
 * from NotesService after every change: typing in the filter, a theme change, a return from an
 * opened entry, a deletion or an undo. _rebuild lays out three sections in fixed order; each reads
 * its kind's items, keeps those matching the filter text and turns each into a clickable card.
 * Clicking a card opens its section or devotional screen through the Navigator, and the delete
 * button runs an asynchronous confirm-then-remove flow that offers undo in a toast. The coroutines
 * hold a QPointer and stop if the page is destroyed while they wait.
 */
#include "screens/notes/notes_screen.h"

#include "export/pdf_export_flow.h"
#include "nav/navigator.h"
#include "screens/devotional/devotional_detail_screen.h"
#include "screens/devotional/reading_column.h"
#include "screens/profile/personal_colors.h"
#include "screens/section/section_detail_screen.h"
#include "services/notes_service.h"
#include "theme/icons.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/dialog.h"
#include "widgets/elided_label.h"
#include "widgets/title_bar.h"
#include "widgets/toast.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

namespace {

constexpr int kContentMaxWidth = 720;
constexpr int kEntryGap = 10;
constexpr int kSectionGap = 22;
constexpr int kExcerptChars = 140;
// The dialog answer that means delete; the cancel button returns 0, and any value other than this
// one leaves the item in place.
constexpr int kDeleteAnswer = 1;

using personal::accent;
using personal::secondaryText;
using theme::css;

// Reflection, and any value not matched in the switch, falls through to the lightbulb icon.
char16_t iconOf(NoteKind kind)
{
    switch (kind) {
    case NoteKind::Bookmark:
        return icons::kBookmark;
    case NoteKind::Note:
        return icons::kEdit;
    case NoteKind::Reflection:
        break;
    }
    return icons::kLightbulb;
}

QString kindName(NoteKind kind)
{
    switch (kind) {
    case NoteKind::Bookmark:
        return QStringLiteral("书签");
    case NoteKind::Note:
        return QStringLiteral("笔记");
    case NoteKind::Reflection:
        break;
    }
    return QStringLiteral("心得");
}

} // namespace

NotesScreen::NotesScreen(QWidget *parent) : Screen(parent), m_layout(new QVBoxLayout(this)), m_filter(new QLineEdit)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto *bar = new TitleBar(QStringLiteral("我的笔记"));
    auto *exportNotes = bar->addAction(icons::kPictureAsPdf, QStringLiteral("导出笔记"));
    exportNotes->setObjectName(QStringLiteral("exportNotesButton"));
    connect(exportNotes, &QToolButton::clicked, this, [this] { exporting::exportNotes(this); });
    m_layout->addWidget(bar);

    // The leading action only carries the search icon; the icon itself is set in applyTheme so it
    // follows the theme colours.
    m_searchIcon = m_filter->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_filter->setObjectName(QStringLiteral("notesFilter"));
    m_filter->setPlaceholderText(QStringLiteral("筛选：输入文字、程或经文"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setFont(theme::font(15));
    m_filter->setMinimumHeight(40);
    // Each keystroke rebuilds the whole body; _addSection reads the filter text afresh for every
    // section.
    connect(m_filter, &QLineEdit::textChanged, this, [this] { _rebuild(); });
    auto *filterRow = new QWidget;
    filterRow->setObjectName(QStringLiteral("filterRow"));
    auto *row = new QHBoxLayout(filterRow);
    row->setContentsMargins(theme::kPagePadding, 12, theme::kPagePadding, 4);
    // As wide as the list below it.
    m_filter->setMaximumWidth(kContentMaxWidth - 2 * theme::kPagePadding);
    row->addWidget(m_filter);
    m_layout->addWidget(filterRow);
    // applyTheme also performs the first _rebuild, so the body exists once the constructor
    // returns.
    applyTheme();
}

void NotesScreen::applyTheme()
{
    const auto &pal = theme::current();
    m_searchIcon->setIcon(icons::icon(icons::kSearch, secondaryText(), 20));
    m_filter->setStyleSheet(QStringLiteral("QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:20px;"
                                           "padding:0 12px;}QLineEdit:focus{border:2px solid %4;}")
                                .arg(css(pal.card), css(pal.text), css(pal.dark ? pal.divider : QColor(0xD9CBB8)),
                                     css(accent())));
    _rebuild();
}

void NotesScreen::refresh()
{
    _rebuild();
}

void NotesScreen::_rebuild()
{
    // The old body leaves the layout and is hidden at once, but deleteLater defers its destruction
    // to the event loop, so no widget of it is destroyed while one of its own handlers is still
    // running.
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    auto *scroll = new ReadingColumn(kContentMaxWidth, theme::kPagePadding);
    QVBoxLayout *list = scroll->column();
    _addSection(list, QStringLiteral("书签"), NoteKind::Bookmark,
                QStringLiteral("还没有书签。在一里路的页面按右上角的书签（Ctrl+D）。"));
    _addSection(list, QStringLiteral("笔记"), NoteKind::Note,
                QStringLiteral("还没有笔记。每一里路的最后有一张“笔记”卡（Ctrl+N）。"));
    _addSection(list, QStringLiteral("心得"), NoteKind::Reflection,
                QStringLiteral("还没有心得。在“今日亮光”里写下的感动会留在这里。"));
    list->addStretch(1);
    m_body = scroll;
    // Stretch factor 1 gives the body all the height below the filter row.
    m_layout->addWidget(m_body, 1);
    m_body->show();
}

void NotesScreen::_addSection(QVBoxLayout *list, const QString &heading, NoteKind kind, const QString &emptyText)
{
    const auto &pal = theme::current();
    // The count in the heading is the number of matches, not of all items of the kind.
    const QList<NoteItem> all = NotesService::items(kind);
    QList<NoteItem> shown;
    for (const NoteItem &item : all) {
        if (noteitems::matches(item, m_filter->text()))
            shown.append(item);
    }
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *icon = personal::plainLabel(icons::text(iconOf(kind)), theme::iconFont(20), accent());
    head->addWidget(icon);
    auto *title = personal::plainLabel(heading, theme::font(17, QFont::Bold), pal.text);
    title->setObjectName(QStringLiteral("notesSectionTitle"));
    head->addWidget(title);
    auto *count = personal::plainLabel(QString::number(shown.size()), theme::font(13), secondaryText());
    count->setObjectName(QStringLiteral("notesSectionCount"));
    head->addWidget(count);
    head->addStretch(1);
    list->addLayout(head);
    list->addSpacing(10);
    if (shown.isEmpty()) {
        // With no items of this kind at all the section shows its own hint; with items that the
        // filter hides it shows, e.g., "没有符合筛选的笔记。".
        auto *empty = personal::plainLabel(all.isEmpty() ? emptyText : QStringLiteral("没有符合筛选的%1。").arg(heading),
                                theme::font(14), secondaryText());
        empty->setObjectName(QStringLiteral("notesEmpty"));
        empty->setWordWrap(true);
        list->addWidget(empty);
    }
    for (const NoteItem &item : shown) {
        list->addWidget(_buildEntry(item));
        list->addSpacing(kEntryGap);
    }
    list->addSpacing(kSectionGap);
}

QWidget *NotesScreen::_buildEntry(const NoteItem &item)
{
    const auto &pal = theme::current();
    auto *card = new Card;
    card->setObjectName(QStringLiteral("noteEntry"));
    card->setClickable(true);
    card->setProperty("noteKey", item.key);
    card->setAccessibleName(kindName(item.kind) + QLatin1Char(' ') + noteitems::placeText(item));
    auto *row = new QHBoxLayout(card);
    // Card::kShadow is added on both sides so the content clears the card's shadow margin.
    row->setContentsMargins(16 + Card::kShadow, 12, 8 + Card::kShadow, 12);
    row->setSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *top = new QHBoxLayout;
    // Reflections put the date in the bold line and the passage on its own line below; bookmarks
    // and notes show the place in bold with the date to the right.
    auto *place = new ElidedLabel(item.kind == NoteKind::Reflection ? noteitems::dateText(item) : noteitems::placeText(item), 1);
    place->setObjectName(QStringLiteral("notePlace"));
    place->setFont(theme::font(15, QFont::Bold));
    place->setColor(pal.text);
    top->addWidget(place, 1);
    if (item.kind != NoteKind::Reflection) {
        auto *date = personal::plainLabel(noteitems::dateText(item), theme::font(12), secondaryText());
        date->setObjectName(QStringLiteral("noteDate"));
        top->addWidget(date);
    }
    texts->addLayout(top);
    if (item.kind == NoteKind::Reflection) {
        auto *passage = new ElidedLabel(noteitems::placeText(item), 1);
        passage->setFont(theme::font(12));
        passage->setColor(accent());
        texts->addWidget(passage);
    }
    if (!item.text.isEmpty()) {
        // A wrapped label takes the height its lines need; long notes are cut to a preview.
        QString preview = item.text.simplified();
        if (preview.size() > kExcerptChars)
            preview = preview.left(kExcerptChars) + QChar(u'…');
        auto *excerpt = personal::plainLabel(preview, theme::font(14), pal.textMedium);
        excerpt->setObjectName(QStringLiteral("noteText"));
        excerpt->setWordWrap(true);
        texts->addWidget(excerpt);
    }
    row->addLayout(texts, 1);

    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("deleteEntry"));
    remove->setText(icons::text(icons::kDelete));
    remove->setFont(theme::iconFont(20));
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setAccessibleName(QStringLiteral("删除"));
    remove->setToolTip(QStringLiteral("删除"));
    remove->setStyleSheet(QStringLiteral("QToolButton{color:%1;border:none;padding:6px;border-radius:16px;}"
                                         "QToolButton:hover{background:rgba(198,40,40,30);color:#C62828;}")
                              .arg(css(secondaryText())));
    // The item is captured by value, so the handler keeps its own copy even after a rebuild
    // replaces the lists.
    connect(remove, &QToolButton::clicked, this, [this, item] { _delete(item); });
    row->addWidget(remove, 0, Qt::AlignTop);
    connect(card, &Card::clicked, this, [this, item] { _open(item); });
    return card;
}

void NotesScreen::_open(const NoteItem &item)
{
    if (item.kind == NoteKind::Reflection) {
        _openReflection(item);
        return;
    }
    Navigator *nav = Navigator::of(this);
    // Without a navigator nothing is opened.
    if (!nav)
        return;
    // The section page finds its record in the stage file by its id.
    auto *screen = new SectionDetailScreen(item.stageId(), item.sectionId(),
                                           item.title.isEmpty() ? item.sectionId() : item.title, Json());
    // Rebuilding when the section page closes shows whatever changed there on return.
    connect(screen, &Screen::closed, this, [this] { _rebuild(); });
    nav->push(screen);
}

QCoro::Task<> NotesScreen::_openReflection(NoteItem item)
{
    // The QPointer turns null if the page is destroyed while entryOf is pending; the check after
    // the wait stops before the page is touched.
    QPointer<NotesScreen> self(this);
    const DevotionalEntry entry = co_await NotesService::entryOf(item.value);
    if (!self)
        co_return;
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    auto *screen = new DevotionalDetailScreen(entry, item.day());
    connect(screen, &Screen::closed, this, [this] { _rebuild(); });
    nav->push(screen);
}

QCoro::Task<> NotesScreen::_delete(NoteItem item)
{
    QPointer<NotesScreen> self(this);
    const QString what = kindName(item.kind);
    // Built before the wait: g++ 12 cannot keep these temporaries in the coroutine frame.
    const QString title = QStringLiteral("删除这条%1？").arg(what);
    const QList<DialogButton> buttons{{QStringLiteral("取消"), 0, false}, {QStringLiteral("删除"), kDeleteAnswer, true}};
    auto *dialog = new Dialog(this, title, noteitems::placeText(item), buttons);
    const int answer = co_await dialog->run();
    // A page destroyed during the dialog, or any answer but delete, ends the flow without removing
    // anything.
    if (!self || answer != kDeleteAnswer)
        co_return;
    co_await NotesService::remove(item.kind, item.key);
    // The removal is awaited too, so the page can be gone again by the time it finishes.
    if (!self)
        co_return;
    _rebuild();
    // The undo handler captures the QPointer and a copy of the item, not this, because the toast
    // can fire after the page is gone.
    Toast::showWithAction(this, QStringLiteral("已删除%1").arg(what), QStringLiteral("撤销"), [self, item] {
        // Undo puts the entry back even when the page has closed meanwhile.
        NotesService::restore(item);
        if (self)
            self->_rebuild();
    });
}

void NotesScreen::paintEvent(QPaintEvent *)
{
    // Paints the theme background behind the title bar, the filter row and the body.
    QPainter(this).fillRect(rect(), theme::current().background);
}

} // namespace vz
