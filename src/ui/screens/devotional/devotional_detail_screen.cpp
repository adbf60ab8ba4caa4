/*
 * Shows one day's devotional and the reader's reflection for that day, and for today lets the
 * reader mark the devotional completed. The constructor fixes the day (today when none is given),
 * loads any stored reflection and the completion state, adds the title bar and calls _build, which
 * makes the whole scrolling body. _build is also the restyle path: applyTheme calls it again, and
 * it then flushes pending typing, keeps the current notes text and replaces the old body with one
 * built from the current palette. Typing is handed to a TypingSaver that writes through
 * NotesService, and the saver is flushed on close, on destruction and before every rebuild.
 * Completion goes through UserService asynchronously and updates the button only when the call
 * succeeds and the screen still exists.
 */
#include "screens/devotional/devotional_detail_screen.h"

#include "platform/environment.h"
#include "screens/devotional/reading_column.h"
#include "services/notes_service.h"
#include "services/user_service.h"
#include "theme/theme.h"
#include "widgets/dialog.h"
#include "widgets/reading_text.h"
#include "widgets/text_size.h"
#include "widgets/title_bar.h"
#include "widgets/typing_saver.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vz {

namespace {

constexpr int kContentMaxWidth = 720;
constexpr int kPadding = 20;
constexpr int kNotesLines = 4;
constexpr int kQuoteRadius = 12;
constexpr int kPillRadius = 12;
const QRgb kPillText = 0xFFA0703F; // accent, darkened for text on the pale pill

QColor accent()
{
    return QColor::fromRgba(theme::kSeed);
}

QString css(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// Builds a style-sheet colour with the alpha as a percentage; alpha 18 gives rgba(r,g,b,18%).
QString rgba(const QColor &c, int alphaPercent)
{
    return QStringLiteral("rgba(%1,%2,%3,%4%)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alphaPercent);
}

// The page's texts follow the reader's text size.
QLabel *makeText(const QString &text, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setFont(font);
    // The label's size then follows the reader's text size, starting from the font's pixel size.
    reading::followTextScale(label, font.pixelSize());
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(css(color)));
    return label;
}

} // namespace

namespace {
QDate today()
{
    // Today comes from the environment's clock, not directly from the system date.
    return Environment::current().clock->now().date();
}
} // namespace

DevotionalDetailScreen::DevotionalDetailScreen(DevotionalEntry entry, QDate day, QWidget *parent)
    : Screen(parent), m_entry(std::move(entry)), m_day(day.isValid() ? day : today()), m_isToday(m_day == today())
{
    // A stored reflection replaces the empty default only when one exists; its "text" field holds
    // the notes.
    if (const std::optional<Json> stored = NotesService::reflection(m_day))
        m_notes = jsonString(*stored, "text");
    // Completion is looked up only for today; for other days _completed stays false and the button
    // is hidden.
    _completed = m_isToday && UserService::devotionalCompletedOn(m_day);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TitleBar(m_isToday ? QStringLiteral("今日亮光") : m_day.toString(QStringLiteral("yyyy年M月d日"))));
    _build();
    // The text-size helper gets a getter rather than the widget because _build replaces m_body;
    // the getter returns whichever body is current.
    new textsize::PageTextSize(this, [this] { return qobject_cast<QScrollArea *>(m_body); });
    // Leaving the screen saves what is still waiting.
    connect(this, &Screen::closed, this, [this] {
        if (m_saver)
            m_saver->flush();
    });
}

DevotionalDetailScreen::~DevotionalDetailScreen()
{
    if (m_saver)
        m_saver->flush();
}

// Called from each _build once the new notes field exists; it attaches a saver to that field and
// points m_saver at it.
void DevotionalDetailScreen::_watchNotes()
{
    // Captures values only: the saver may outlive this screen's own members.
    m_saver = new TypingSaver(m_notesField, [day = m_day, entry = m_entry](const QString &text) {
        NotesService::setReflection(day, text, entry);
    });
}

void DevotionalDetailScreen::_build()
{
    const auto &pal = theme::current();
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // On the first call m_body is null and this block is skipped. On a rebuild, pending text is
    // flushed and the field's text kept in m_notes before the old body goes, so the new field
    // starts with what the reader typed.
    if (m_body) {
        if (m_saver)
            m_saver->flush();
        m_notes = m_notesField->toPlainText();
        layout->removeWidget(m_body);
        // The old body is hidden at once so it stops showing, and deleteLater defers its deletion
        // until control returns to the event loop.
        m_body->hide();
        m_body->deleteLater();
    }
    auto *scroll = new ReadingColumn(kContentMaxWidth, kPadding);
    QVBoxLayout *col = scroll->column();

    // Source pill, shown even when the label is empty.
    auto *pill = new QLabel(m_entry.sourceLabel);
    pill->setObjectName(QStringLiteral("sourcePill"));
    pill->setFont(theme::font(12, QFont::Medium));
    // The minimum height is the font height plus 8, which matches the 4 px top and bottom padding.
    pill->setMinimumHeight(QFontMetrics(pill->font()).height() + 8);
    // The pill ground is the accent at 25% in dark and 18% in light; its text is the accent itself
    // in dark and kPillText in light.
    pill->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:%3px;padding:4px 12px;")
                            .arg(rgba(accent(), pal.dark ? 25 : 18), css(pal.dark ? accent() : QColor::fromRgba(kPillText)))
                            .arg(kPillRadius));
    col->addWidget(pill, 0, Qt::AlignLeft);
    col->addSpacing(14);

    auto *title = makeText(m_entry.title, theme::font(24, QFont::Bold), pal.text);
    title->setObjectName(QStringLiteral("detailTitle"));
    col->addWidget(title);
    col->addSpacing(18);

    // Quotation box: the passage in quotes, the reference under it.
    auto *quote = new QFrame;
    quote->setObjectName(QStringLiteral("quoteBox"));
    quote->setStyleSheet(QStringLiteral("#quoteBox{background:%1;border-left:4px solid %2;border-radius:%3px;}")
                             .arg(rgba(accent(), pal.dark ? 14 : 10), css(accent()))
                             .arg(kQuoteRadius));
    auto *quoteBox = new QVBoxLayout(quote);
    quoteBox->setContentsMargins(18, 16, 18, 14);
    quoteBox->setSpacing(10);
    QFont italic = theme::font(17);
    italic.setItalic(true);
    auto *passage = makeText(QStringLiteral("“") + m_entry.displayText() + QStringLiteral("”"), italic, pal.text);
    passage->setObjectName(QStringLiteral("quotePassage"));
    passage->setStyleSheet(passage->styleSheet() + QStringLiteral("line-height:150%;"));
    quoteBox->addWidget(passage);
    const QString ref = m_entry.displayRef();
    if (!ref.isEmpty()) {
        auto *refLabel = makeText(ref, theme::font(13), pal.textSmall);
        refLabel->setObjectName(QStringLiteral("quoteRef"));
        refLabel->setAlignment(Qt::AlignRight);
        quoteBox->addWidget(refLabel);
    }
    col->addWidget(quote);
    col->addSpacing(24);

    auto *heading = makeText(m_entry.isSunday ? QStringLiteral("周日提醒") : QStringLiteral("默想与解读"),
                             theme::font(17, QFont::Bold), pal.text);
    heading->setObjectName(QStringLiteral("commentaryHeading"));
    col->addWidget(heading);
    col->addSpacing(10);
    const QString commentary = m_entry.displayCommentary();
    // An empty commentary is replaced by a placeholder line, so the heading never stands alone.
    auto *body = makeText(commentary.isEmpty() ? QStringLiteral("（本篇暂无解读）") : commentary, theme::font(15),
                          pal.textMedium);
    body->setObjectName(QStringLiteral("commentary"));
    col->addWidget(body);
    col->addSpacing(24);

    col->addWidget(makeText(QStringLiteral("我的心得"), theme::font(17, QFont::Bold), pal.text));
    col->addSpacing(10);
    m_notesField = new QPlainTextEdit;
    m_notesField->setObjectName(QStringLiteral("notesField"));
    m_notesField->setFont(theme::font(15));
    m_notesField->setPlaceholderText(QStringLiteral("记录你的感动..."));
    m_notesField->setPlainText(m_notes);
    const int lineHeight = QFontMetrics(m_notesField->font()).lineSpacing();
    // The field is fixed at four lines of text plus 24 px for padding and border; with a line
    // spacing of 20 px it is 4 × 20 + 24 = 104 px tall.
    m_notesField->setFixedHeight(lineHeight * kNotesLines + 24);
    m_notesField->setStyleSheet(QStringLiteral("QPlainTextEdit{background:%1;color:%2;border:1px solid %3;"
                                               "border-radius:12px;padding:6px 8px;}"
                                               "QPlainTextEdit:focus{border:2px solid %4;}")
                                    .arg(css(pal.card), css(pal.text), css(pal.dark ? pal.divider : QColor(0xC9BBA8)),
                                         css(accent())));
    col->addWidget(m_notesField);
    _watchNotes();
    col->addSpacing(24);

    // The button starts without text; _updateButton below sets its label and enabled state.
    m_completeButton = makePrimaryButton(QString());
    m_completeButton->setObjectName(QStringLiteral("completeButton"));
    m_completeButton->setMinimumHeight(46);
    connect(m_completeButton, &QPushButton::clicked, this, [this] { _complete(); });
    col->addWidget(m_completeButton);
    // An earlier day's devotional is there to read and to write about; only today counts.
    m_completeButton->setVisible(m_isToday);
    col->addStretch(1);
    _updateButton();

    m_body = scroll;
    layout->addWidget(m_body, 1);
    m_body->show();
    // On the first build the text-size helper does not exist yet, because the constructor creates
    // it after _build, so this is skipped; on later builds it is told to watch the new scroll
    // area.
    if (auto *textSize = findChild<textsize::PageTextSize *>(QString(), Qt::FindDirectChildrenOnly))
        textSize->watchScroll();
}

void DevotionalDetailScreen::_updateButton()
{
    m_completeButton->setText(_completed ? QStringLiteral("今日已完成 ✓") : QStringLiteral("完成今日亮光"));
    // Once completed, the button is disabled, so the day cannot be submitted twice from this
    // screen.
    m_completeButton->setEnabled(!_completed);
}

QCoro::Task<> DevotionalDetailScreen::_complete()
{
    // The guard lets the code after the await tell whether the screen was destroyed while the call
    // was pending.
    QPointer<DevotionalDetailScreen> self(this);
    try {
        co_await UserService::completeDevotional(m_day);
    } catch (...) {
        // Not stored: the button stays as it is, so the reader can try again.
        co_return;
    }
    if (!self)
        co_return;
    _completed = true;
    _updateButton();
}

void DevotionalDetailScreen::paintEvent(QPaintEvent *)
{
    // The background is painted from the current theme on every paint rather than stored at build
    // time.
    QPainter(this).fillRect(rect(), theme::current().background);
}

void DevotionalDetailScreen::applyTheme()
{
    _build();
}

} // namespace vz
