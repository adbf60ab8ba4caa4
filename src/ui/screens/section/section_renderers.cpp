/*
 * Builds the widgets of the section page from parsed markup: expandable section cards whose
 * content is split into text and table pieces, scripture passages for 💡 cards, the 👣 card, and
 * white page cards for the heading, raw and stopover texts. buildAllSectionCards chooses a colour
 * and content for each block and hands it to buildSectionCard or buildFootprintCards. addPieces
 * then fills each card through buildStyledText, buildLampContent or buildTableWidget. Tables pass
 * through markup::shapeTable and become a grid of styled QLabel cells inside a TableFrame that
 * fixes its own height. Cell and frame stylesheets read the current paper when they are built.
 */
#include "screens/section/section_renderers.h"

#include "screens/section/expandable_card.h"
#include "screens/section/styled_text.h"
#include "theme/paper.h"
#include "theme/theme.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vz::section {

namespace {

// Vertical gaps in pixels. The first two space a section card's children, the next three space the
// lamp column, and kPieceGap goes between stopover pieces.
constexpr int kFirstChildGap = 8;
constexpr int kChildGap = 12;
constexpr int kPassageGap = 4;
constexpr int kAfterPassage = 16;
constexpr int kAfterUnmatched = 12;
constexpr int kPieceGap = 16;
// Fed into each cell's stylesheet as "padding:7px 10px".
constexpr int kCellPadH = 10;
constexpr int kCellPadV = 7;
constexpr int kTableRadius = 8;
constexpr int kTableTopGap = 12;
constexpr int kPageCardRadius = 16;
constexpr int kPageCardPadding = 20;
// Added to the PageCard's top margin so its content starts below the strip rather than under it.
constexpr int kStripHeight = 4;
// Blocks whose colour is 0 fall back to this.
constexpr QRgb kDefaultBlockColor = kAccent;

// A vertical stack with explicit gaps.
class Column final : public QWidget {
public:
    Column()
    {
        // Margins and spacing are zero, so gap() calls are the only space between children.
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
    }
    void add(QWidget *w) { m_layout->addWidget(w); }
    void gap(int px) { m_layout->addSpacing(px); }

private:
    QVBoxLayout *m_layout;
};

// A white page card (radius 16, soft shadow) with an optional gradient strip on top.
class PageCard final : public QWidget {
public:
    explicit PageCard(bool strip) : m_strip(strip)
    {
        // The card is painted inset by 3 at the sides, 2 at the top and 4 at the bottom to leave
        // room for the shadow. The margins add those same insets to the padding, so with a strip
        // the top margin is 20 + 4 + 2 = 26.
        m_layout = new QVBoxLayout(this);
        const int top = kPageCardPadding + (strip ? kStripHeight : 0);
        m_layout->setContentsMargins(kPageCardPadding + 3, top + 2, kPageCardPadding + 3, kPageCardPadding + 4);
        m_layout->setSpacing(0);
    }
    QVBoxLayout *layout() { return m_layout; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The same insets as the layout margins; the space outside this rectangle is left for the
        // shadow.
        const QRectF card = QRectF(rect()).adjusted(3, 2, -3, -4);
        // Three rounded rings, drawn widest first. Each grows by i at the sides, 0.3·i upward and
        // 1.2·i downward, so the shadow falls mostly below the card. Each ring has alpha 7, and
        // they overlap to about 21 next to the card.
        for (int i = 3; i >= 1; --i) {
            QPainterPath shadow;
            shadow.addRoundedRect(card.adjusted(-i, -i * 0.3, i, i * 1.2), kPageCardRadius + i, kPageCardRadius + i);
            p.fillPath(shadow, QColor(0, 0, 0, 7));
        }
        QPainterPath path;
        path.addRoundedRect(card, kPageCardRadius, kPageCardRadius);
        // White passes through theme::onPaper, so the card face follows the current paper.
        p.fillPath(path, theme::onPaper(QColor(Qt::white)));
        if (m_strip) {
            p.save();
            // Clipping to the rounded path gives the strip the card's round top corners.
            p.setClipPath(path);
            QLinearGradient g(card.topLeft(), card.topRight());
            g.setColorAt(0, QColor::fromRgba(kAccent));
            g.setColorAt(1, QColor::fromRgba(kAccentLight));
            p.fillRect(QRectF(card.left(), card.top(), card.width(), kStripHeight), g);
            p.restore();
        }
    }

private:
    bool m_strip;
    QVBoxLayout *m_layout;
};

// The table's frame: scrolls sideways when the table is wider than the card, and is
// exactly as tall as the table (plus the scroll bar when one shows).
class TableFrame final : public QScrollArea {
public:
    // A non-resizable widget keeps the table at the width it is given, which is what lets the
    // frame scroll sideways. The vertical bar is off because fitHeight makes the frame as tall as
    // the table.
    explicit TableFrame(QWidget *table)
    {
        setObjectName(QStringLiteral("sectionTable"));
        setWidget(table);
        setWidgetResizable(false);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setFrameShape(QFrame::NoFrame);
        // The border colour is the paper's line colour as six hex digits with the alpha masked
        // off; for example, rgb(221,221,221) gives "#dddddd".
        setStyleSheet(QStringLiteral("QScrollArea#sectionTable{background:transparent;border:1px solid #%1;"
                                     "border-radius:%2px;}")
                          .arg(theme::currentPaper().line.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                          .arg(kTableRadius));
        // The viewport and the table stay unfilled, so the card behind the frame shows through.
        viewport()->setAutoFillBackground(false);
        horizontalScrollBar()->setStyleSheet(QLatin1String(kHorizontalScrollBarCss));
        table->setAutoFillBackground(false);
        // The height is Fixed and comes only from setFixedHeight in fitHeight; the width follows
        // the card.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        fitHeight();
    }

    QSize sizeHint() const override
    {
        // The extra 2 pixels are the 1 px border on each side.
        return QSize(widget()->sizeHint().width() + 2, fittedHeight());
    }
    // A minimum width of 40 lets the frame get narrower than its table, and the sideways scroll
    // bar takes over.
    QSize minimumSizeHint() const override { return QSize(40, fittedHeight()); }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        // The base handler runs first so the new width is in place. A width change can make the
        // scroll bar appear or vanish, which changes the fitted height.
        QScrollArea::resizeEvent(e);
        fitHeight();
    }
    // A vertical wheel belongs to the page, not to the sideways frame.
    void wheelEvent(QWheelEvent *e) override
    {
        // Only a mostly sideways wheel scrolls the table. A delta of (0,120) is ignored and goes
        // on to the page's scroll area, while (120,0) scrolls the frame.
        if (qAbs(e->angleDelta().x()) > qAbs(e->angleDelta().y()))
            QScrollArea::wheelEvent(e);
        else
            e->ignore();
    }

private:
    int fittedHeight() const
    {
        const int table = widget()->sizeHint().height();
        // The table needs the bar when it is wider than the frame's inside, which is the width
        // less the 2 border pixels; the bar's height is then added.
        const bool scrolls = widget()->sizeHint().width() > width() - 2;
        return table + 2 + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0);
    }
    // A narrow table stretches to the frame's width; a wide one keeps its own and scrolls.
    void fitHeight()
    {
        const QSize hint = widget()->sizeHint();
        // For example, a table hinting 300 wide in a 500 px frame is stretched to 498, while a 700
        // px table keeps 700 and scrolls.
        widget()->resize(qMax(hint.width(), width() - 2), hint.height());
        setFixedHeight(fittedHeight());
    }
};

QLabel *tableCell(const QString &text, bool header, bool lastColumn, bool lastRow)
{
    // Cells start with border width 0, and only the right and bottom inner lines are switched on.
    // In a 2×2 table the top-left cell gets both lines, the bottom-right cell gets neither, and
    // the frame draws the outline. The ink colour is masked to six hex digits, as for the frame.
    const TextStyle &style = header ? kTableHeader : kTableBody;
    QLabel *cell = plainLabel(text, style);
    const theme::Paper &paper = theme::currentPaper();
    const QString line = theme::css(paper.line);
    QString css = QStringLiteral("QLabel{color:#%1;padding:%2px %3px;border:0 solid %4;")
                      .arg(theme::onPaper(style.color).rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                      .arg(kCellPadV)
                      .arg(kCellPadH)
                      .arg(line);
    // Inner cell borders only: the frame draws the outline.
    if (!lastColumn)
        css += QStringLiteral("border-right-width:1px;");
    if (!lastRow)
        css += QStringLiteral("border-bottom-width:1px;");
    css += header ? QStringLiteral("background:%1;}").arg(theme::css(paper.tableHeaderFill))
                  : QStringLiteral("background:transparent;}");
    cell->setStyleSheet(css);
    return cell;
}

// One section-card child per text or table piece, with 8 above the first and 12 above
// the others.
void addPieces(ExpandableCard *card, const QString &icon, const QString &content)
{
    // A null table, which comes from shapeTable returning no rows, adds nothing and leaves the
    // gaps unchanged.
    for (const markup::Piece &piece : markup::sectionCardPieces(content)) {
        QWidget *child = nullptr;
        if (piece.kind == markup::Piece::Table) {
            child = buildTableWidget(piece.rows);
            if (!child)
                continue;
            // A table always sits 12 below what comes before it, the card's header included.
            card->addChild(child, kTableTopGap);
            continue;
        }
        // Inside a 💡 card every text piece becomes passage content; elsewhere it is plain block
        // text.
        child = icon == QString::fromUtf16(markup::kLampIcon) ? buildLampContent(piece.text)
                                                              : buildStyledText(piece.text, kBlockText);
        // The gap depends on how many children the card already holds, a leading table included.
        // The pieces text, table, text get the gaps 8, 12 and 12.
        card->addChild(child, card->childCount() == 0 ? kFirstChildGap : kChildGap);
    }
}

} // namespace

QWidget *buildStyledText(const QString &text, const TextStyle &style)
{
    return new StyledText(text, style);
}

QWidget *buildTableWidget(const markup::TableRows &input)
{
    // Rows that shapeTable reduces to nothing produce a null widget, which callers skip.
    const markup::TableRows rows = markup::shapeTable(input);
    if (rows.isEmpty())
        return nullptr;
    auto *table = new QWidget;
    table->setObjectName(QStringLiteral("sectionTableGrid"));
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The column count comes from the first row, and every row is read up to that count, so this
    // relies on shapeTable giving each row at least as many cells as the first.
    const qsizetype columns = rows.first().size();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < columns; ++c)
            grid->addWidget(tableCell(rows[r][c], r == 0, c == columns - 1, r == rows.size() - 1), int(r), int(c));
    }
    // The frame takes the grid widget as its scrolled widget.
    return new TableFrame(table);
}

QWidget *buildLampContent(const QString &text)
{
    auto *column = new Column;
    // Every piece is followed by its own gap, the last one included, so the column ends with space
    // below it.
    for (const markup::LampPiece &piece : markup::lampPieces(text)) {
        switch (piece.kind) {
        case markup::LampPiece::Plain:
            column->add(buildStyledText(piece.text, kLampPlain));
            column->gap(kAfterPassage);
            break;
        case markup::LampPiece::Unmatched:
            // A piece without a matching passage still gets the 📖 mark, but in block text.
            column->add(buildStyledText(QStringLiteral("📖 ") + piece.text, kBlockText));
            column->gap(kAfterUnmatched);
            break;
        case markup::LampPiece::Passage: {
            // Spaced like the other passage lines, but not selectable.
            auto *reference = new reading::ReadingText(QStringLiteral("📖 ") + piece.reference, kReference);
            // With no text interaction, an arrow cursor and no focus, the reference line can't be
            // selected and is skipped by Tab.
            reference->setTextInteractionFlags(Qt::NoTextInteraction);
            reference->setCursor(Qt::ArrowCursor);
            reference->setFocusPolicy(Qt::NoFocus);
            column->add(reference);
            column->gap(kPassageGap);
            // The passage is wrapped in straight double quotes and uses the italic kPassage style.
            column->add(buildStyledText(QChar(u'"') + piece.passage + QChar(u'"'), kPassage));
            // The interpretation line and the gap above it appear only when there is
            // interpretation text.
            if (!piece.interpretation.isEmpty()) {
                column->gap(kPassageGap);
                column->add(buildStyledText(piece.interpretation, kInterpretation));
            }
            column->gap(kAfterPassage);
            break;
        }
        }
    }
    return column;
}

QWidget *buildSectionCard(const QString &icon, const QString &title, const QString &content, QRgb color)
{
    auto *card = new ExpandableCard(icon, title, QColor::fromRgba(color));
    addPieces(card, icon, content);
    return card;
}

QList<QWidget *> buildFootprintCards(const QString &text, QRgb color)
{
    // When markup::footprintText leaves nothing, the block yields no card at all, so a 👣 block can
    // disappear from the list.
    const QString shown = markup::footprintText(text);
    if (shown.isEmpty())
        return {};
    return {buildSectionCard(QString::fromUtf16(markup::kFootprintIcon), QStringLiteral("过来人的脚印"), shown, color)};
}

QList<QWidget *> buildAllSectionCards(const QList<Block> &blocks, const QString &stageId)
{
    // The stage's perspective is looked up once and used for every 🔦 block.
    const QString perspective = markup::stagePerspective(stageId);
    QList<QWidget *> cards;
    for (const Block &block : blocks) {
        try {
            // A colour of 0 means the block has none of its own.
            const QRgb color = block.color ? block.color : kDefaultBlockColor;
            QString content = block.content;
            // Only a 🔦 block gets the prefix, and only when the stage has a perspective. A
            // perspective P turns content C into "【P】", a blank line, then C.
            if (block.icon == QString::fromUtf16(markup::kCoreIcon) && !perspective.isEmpty())
                content = QChar(u'【') + perspective + QStringLiteral("】\n\n") + content;
            if (block.icon == QString::fromUtf16(markup::kFootprintIcon))
                cards += buildFootprintCards(content, color);
            else
                cards.append(buildSectionCard(block.icon, block.title, content, color));
        } catch (const std::exception &e) {
            // A card that cannot be built leaves an empty place; the others still show.
            qDebug().noquote() << "Cannot build the card" << block.title << ":" << e.what();
            // Only exceptions derived from std::exception are caught. The 0×0 widget takes the
            // failed block's slot in the list.
            auto *placeholder = new QWidget;
            placeholder->setFixedSize(0, 0);
            cards.append(placeholder);
        }
    }
    return cards;
}

QWidget *buildBodyCard(const QString &text)
{
    // The body card is the only one here with the gradient strip.
    auto *card = new PageCard(true);
    card->setObjectName(QStringLiteral("sectionBodyCard"));
    card->layout()->addWidget(buildStyledText(text, kHeadingCard));
    return card;
}

QWidget *buildRawCard(const QString &text)
{
    auto *card = new PageCard(false);
    card->setObjectName(QStringLiteral("sectionRawCard"));
    card->layout()->addWidget(buildStyledText(text, kRawCard));
    return card;
}

QWidget *buildStopoverCard(const QString &content)
{
    auto *card = new PageCard(false);
    card->setObjectName(QStringLiteral("stopoverCard"));
    const QList<markup::Piece> pieces = markup::stopoverPieces(content);
    // When no pieces are found, the whole content becomes one text block in the card.
    if (pieces.isEmpty()) {
        card->layout()->addWidget(buildStyledText(content, kStopoverText));
        return card;
    }
    // The spacing goes only between widgets that are actually added. The pieces text, empty table,
    // text lay out as text, 16, text.
    bool first = true;
    for (const markup::Piece &piece : pieces) {
        QWidget *w = piece.kind == markup::Piece::Table ? buildTableWidget(piece.rows)
                                                        : buildStyledText(piece.text, kStopoverText);
        if (!w)
            continue;
        if (!first)
            card->layout()->addSpacing(kPieceGap);
        card->layout()->addWidget(w);
        first = false;
    }
    return card;
}

} // namespace vz::section
