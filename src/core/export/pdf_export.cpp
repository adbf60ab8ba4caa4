/*
 * Lays a print Document out and draws it into a PDF through QPdfWriter. Each printable block
 * becomes a Piece: a QTextDocument laid out at page width, or a table of per-cell documents sized
 * by layoutTable, all measured against the writer so metrics match the output. PageBuilder then
 * packs the pieces into pages as Placements, slices cut only at line or row bottoms, applying the
 * spacing and keep-together rules chosen in writePdf. Finally every page gets its head and foot
 * bands and each placement is painted at its offset. The result reports the page count and the
 * first page of each block.
 */
#include "export/pdf_export.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace vz::print {

namespace {

// Paper: A4 at 300 dots per inch; every length below is in points (1/72 inch) and turned
// into dots by pt().
constexpr int kDpi = 300;
// Side margins are 18 mm; writePdf uses 12 mm (kMarginMm - 6) at top and bottom, where the head
// and foot bands sit inside the paint area.
constexpr qreal kMarginMm = 18;
constexpr qreal kHeadBandPt = 22;  // running head and its rule
constexpr qreal kFootBandPt = 20;  // page number
constexpr qreal kCellPadPt = 4;
constexpr qreal kBarPt = 2.2;      // side bar of passages and notes
constexpr qreal kBarGapPt = 9;
constexpr QRgb kInk = 0xFF3A2A1A;
constexpr QRgb kQuiet = 0xFF8D7B6A;
constexpr QRgb kHeadingInk = 0xFF6B5344;
constexpr QRgb kAccent = 0xFFD4A574;
constexpr QRgb kTableLine = 0xFFBBBBBB;
constexpr QRgb kTableHeaderFill = 0xFFE6F2F2;
constexpr QRgb kTableHeaderInk = 0xFF2A6E6E;

qreal pt(qreal points)
{
    // Example: 10.5 pt becomes 10.5 * 300 / 72 = 43.75 dots.
    return points * kDpi / 72.0;
}

QString cssColor(QRgb c)
{
    // name() gives "#rrggbb", so any alpha in the colour is dropped in the HTML.
    return QColor::fromRgba(c).name();
}

// Font and spacing of one block kind; lineHeightPercent goes into the paragraph's CSS line-height,
// beforePt and afterPt become PageBuilder::space calls around the piece.
struct Style {
    qreal sizePt;
    bool bold;
    bool italic;
    QRgb color;
    int lineHeightPercent;
    qreal beforePt;
    qreal afterPt;
};

Style styleOf(const Block &b)
{
    switch (b.kind) {
    case Block::Title:
        return {20, true, false, kInk, 130, 0, 6};
    case Block::Subtitle:
        return {12, false, false, kHeadingInk, 140, 0, 6};
    case Block::Small:
        return {9, false, false, kQuiet, 150, 0, 8};
    case Block::Heading:
        return {15, true, false, kHeadingInk, 130, 0, 6};
    case Block::Subheading:
        // A zero block colour means the default accent.
        return {11.5, true, false, b.color ? b.color : kAccent, 130, 10, 4};
    case Block::Reference:
        return {10, true, false, 0xFF5D4037, 150, 4, 2};
    case Block::Passage:
        return {10.5, false, true, kInk, 150, 0, 6};
    case Block::Note:
        return {10.5, false, false, kInk, 150, 2, 8};
    case Block::Text:
    case Block::Table:
        break;
    }
    // The CJK fonts are tall already (ascent and descent near 1.45 em): 150 % reads airy.
    return {10.5, false, false, kInk, 150, 0, 7};
}

// Text as rich text whose Greek and Hebrew runs carry the script font.
QString html(const QString &text, const Style &s, const PdfLook &look)
{
    // Each script run is HTML-escaped before newlines become <br/>, so text can never inject
    // markup; only non-Other runs get the span with the script family.
    QString body;
    for (const markup::ScriptRun &run : markup::splitByScript(text)) {
        QString piece = run.text.toHtmlEscaped();
        piece.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
        if (run.script == markup::Script::Other)
            body += piece;
        else
            body += QStringLiteral("<span style=\"font-family:'%1';\">").arg(look.scriptFamily) + piece
                + QStringLiteral("</span>");
    }
    return QStringLiteral("<p style=\"margin:0;white-space:pre-wrap;color:%1;line-height:%2%;\">%3</p>")
        .arg(cssColor(s.color))
        .arg(s.lineHeightPercent)
        .arg(body);
}

std::unique_ptr<QTextDocument> textDoc(const QString &text, const Style &s, qreal width, const PdfLook &look,
                                       QPaintDevice *device)
{
    auto doc = std::make_unique<QTextDocument>();
    // Layout is measured against the PDF writer's resolution, so heights, widths and cut offsets
    // are in the same dots used for placing and painting.
    doc->documentLayout()->setPaintDevice(device);
    doc->setDocumentMargin(0);
    QFont font(look.family);
    font.setPointSizeF(s.sizePt);
    font.setBold(s.bold);
    font.setItalic(s.italic);
    doc->setDefaultFont(font);
    doc->setHtml(html(text, s, look));
    doc->setTextWidth(width);
    return doc;
}

// The bottoms of the laid-out lines of a document: where it may be cut between pages.
QList<qreal> lineBottoms(QTextDocument *doc)
{
    QList<qreal> bottoms;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QRectF box = doc->documentLayout()->blockBoundingRect(b);
        QTextLayout *layout = b.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            bottoms.append(box.top() + line.y() + line.height());
        }
    }
    // Guarantees the last cut equals the full height, so PageBuilder::place always has a cut that
    // reaches the piece's end and its loop finishes.
    if (bottoms.isEmpty() || bottoms.last() < doc->size().height())
        bottoms.append(doc->size().height());
    return bottoms;
}

// One laid-out piece of the document: a run of text or a table, with the places where it
// may be cut.
struct Piece {
    // Points into the Document's block list, which must outlive the pieces.
    const Block *block = nullptr;
    Style style{};
    // Left offset of the text in dots, non-zero only for Passage and Note, leaving room for the
    // side bar.
    qreal indent = 0;
    std::unique_ptr<QTextDocument> doc; // text
    // Table: cells per row, column widths, row heights.
    std::vector<std::vector<std::unique_ptr<QTextDocument>>> cells;
    QList<qreal> columns;
    QList<qreal> rowHeights;

    qreal height() const
    {
        if (doc)
            return doc->size().height();
        qreal h = 0;
        for (qreal r : rowHeights)
            h += r;
        return h;
    }
    // Offsets (from the piece's top) at which it may end on a page.
    QList<qreal> cuts() const
    {
        if (doc)
            return lineBottoms(doc.get());
        QList<qreal> c;
        qreal y = 0;
        // Example: rows of 30, 40 and 50 dots give cuts 30, 70 and 120.
        for (qreal r : rowHeights)
            c.append(y += r);
        return c;
    }
};

// A slice of a piece on one page.
struct Placement {
    const Piece *piece;
    qreal from;     // offset in the piece
    qreal to;
    qreal y;        // top on the page's body
    // Set on every slice after the first of a table; its y already leaves room for the repeated
    // header row.
    bool withHeaderRow; // a table continued from an earlier page repeats its header
};

void layoutTable(Piece &p, const markup::TableRows &input, qreal width, const PdfLook &look, QPaintDevice *device)
{
    const markup::TableRows rows = markup::shapeTable(input);
    // With no rows the piece keeps empty rowHeights, which writePdf takes as nothing to print.
    if (rows.isEmpty())
        return;
    // The column count comes from the first shaped row, and every row is indexed up to that count.
    const qsizetype columns = rows.first().size();
    Style body{9.5, false, false, 0xFF333333, 140, 0, 0};
    Style head{9.5, true, false, kTableHeaderInk, 140, 0, 0};
    // Column widths follow each column's natural width, shrunk to the page when needed,
    // never below a sixth of the even share.
    QList<qreal> natural(columns, pt(24));
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < columns; ++c) {
            auto probe = textDoc(row[c], body, 1e6, look, device);
            natural[c] = qMax(natural[c], probe->idealWidth() + 2 * pt(kCellPadPt) + 1);
        }
    }
    qreal total = 0;
    for (qreal n : natural)
        total += n;
    // Example: width 2000 and natural widths 1800, 300, 100 (total 2200) scale to 1636, 273 and
    // 91; the floor 2000 / 3 / 6 ≈ 111 lifts the last to 111, and the sum 2020 is scaled back to
    // exactly 2000.
    const qreal floor = width / columns / 6;
    p.columns.clear();
    for (qsizetype c = 0; c < columns; ++c)
        p.columns.append(qMax(floor, natural[c] * width / total));
    qreal sum = 0;
    for (qreal w : p.columns)
        sum += w;
    for (qreal &w : p.columns)
        w *= width / sum;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        std::vector<std::unique_ptr<QTextDocument>> cells;
        qreal h = 0;
        for (qsizetype c = 0; c < columns; ++c) {
            // Row 0 uses the bold header style; cell text wraps inside the column less its padding
            // on both sides.
            auto cell = textDoc(rows[r][c], r == 0 ? head : body, p.columns[c] - 2 * pt(kCellPadPt), look, device);
            h = qMax(h, cell->size().height());
            cells.push_back(std::move(cell));
        }
        p.cells.push_back(std::move(cells));
        // A row is as tall as its tallest cell plus top and bottom padding.
        p.rowHeights.append(h + 2 * pt(kCellPadPt));
    }
}

// Draws rows firstRow up to endRow (exclusive) from y down; row 0 gets the header fill whenever it
// is drawn, including its repeat on later pages.
void drawTableRows(QPainter &painter, const Piece &p, qreal x, qreal y, int firstRow, int endRow)
{
    qreal top = y;
    for (int r = firstRow; r < endRow; ++r) {
        const qreal h = p.rowHeights[r];
        qreal left = x;
        for (size_t c = 0; c < p.cells[r].size(); ++c) {
            const QRectF cell(left, top, p.columns[int(c)], h);
            if (r == 0)
                painter.fillRect(cell, QColor::fromRgba(kTableHeaderFill));
            painter.setPen(QPen(QColor::fromRgba(kTableLine), pt(0.5)));
            painter.drawRect(cell);
            painter.save();
            painter.translate(cell.left() + pt(kCellPadPt), cell.top() + pt(kCellPadPt));
            p.cells[r][c]->drawContents(&painter);
            painter.restore();
            left += p.columns[int(c)];
        }
        top += h;
    }
}

class PageBuilder {
public:
    // Starts with one empty page; m_y is the filled height of the current page's body, in dots.
    PageBuilder(qreal bodyHeight) : m_bodyHeight(bodyHeight) { m_pages.emplace_back(); }

    qreal room() const { return m_bodyHeight - m_y; }
    // A page counts as empty only with no placements and no spacing added.
    bool pageEmpty() const { return m_pages.back().empty() && m_y == 0; }
    void newPage()
    {
        m_pages.emplace_back();
        m_y = 0;
    }
    void space(qreal h)
    {
        // Spacing at the top of a fresh page is dropped, and spacing never pushes m_y past the
        // body's bottom.
        if (!pageEmpty())
            m_y = qMin(m_bodyHeight, m_y + h);
    }
    // Places a piece, cutting it where it may be cut when it does not fit. The page its
    // first slice lands on.
    int place(const Piece &p, bool keepWhole)
    {
        int firstPage = -1;
        const qreal height = p.height();
        // A keep-whole piece moves to a fresh page only when it does not fit the room left, would
        // fit a whole page, and the current page already holds something.
        if (height > room() && keepWhole && height <= m_bodyHeight && !pageEmpty())
            newPage();
        const QList<qreal> cuts = p.cuts();
        qreal from = 0;
        bool continued = false;
        while (from < height - 0.01) {
            // A continued table slice must also fit its repeated header row.
            const qreal header = continued && !p.doc ? p.rowHeights.first() : 0;
            // The furthest cut that fits in the room left.
            qreal to = from;
            for (qreal c : cuts) {
                // The 0.01 tolerance absorbs rounding so a cut landing exactly on the room left
                // still counts as fitting.
                if (c > from + 0.01 && c - from + header <= room() + 0.01)
                    to = c;
            }
            if (to <= from) {
                // Nothing fits here but the page is in use: start a new page and retry the same
                // offset.
                if (!pageEmpty()) {
                    newPage();
                    continue;
                }
                // Not even one line or row fits an empty page: let it run over.
                for (qreal c : cuts) {
                    if (c > from + 0.01) {
                        to = c;
                        break;
                    }
                }
            }
            if (firstPage < 0)
                firstPage = int(m_pages.size()) - 1;
            m_pages.back().push_back({&p, from, to, m_y, continued && !p.doc});
            m_y += to - from + header;
            from = to;
            // Whatever is left continues on a new page as a continued slice.
            if (from < height - 0.01) {
                newPage();
                continued = true;
            }
        }
        // Stays -1 only for a piece of no height, whose loop never runs.
        return firstPage;
    }
    const std::vector<std::vector<Placement>> &pages() const { return m_pages; }

private:
    qreal m_bodyHeight;
    qreal m_y = 0;
    std::vector<std::vector<Placement>> m_pages;
};

} // namespace

PdfResult writePdf(const Document &doc, const QString &path, const PdfLook &look)
{
    PdfResult result;
    QPdfWriter writer(path);
    writer.setResolution(kDpi);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Vuzered"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm - 6, kMarginMm, kMarginMm - 6),
                                     QPageLayout::Millimeter));
    const QRect paint = writer.pageLayout().paintRectPixels(kDpi);
    const qreal width = paint.width();
    const qreal bodyTop = pt(kHeadBandPt);
    // The body lies between the head band and the foot band, all in dots at kDpi.
    const qreal bodyHeight = paint.height() - pt(kHeadBandPt) - pt(kFootBandPt);

    // Lay every block out at the page's width.
    std::vector<std::unique_ptr<Piece>> pieces;
    std::vector<int> blockOfPiece;
    // Blocks skipped below keep -1; blockOfPiece maps each kept piece back to its block index.
    result.blockPages = QList<int>(doc.blocks.size(), -1);
    for (qsizetype b = 0; b < doc.blocks.size(); ++b) {
        const Block &block = doc.blocks[b];
        auto piece = std::make_unique<Piece>();
        piece->block = &block;
        piece->style = styleOf(block);
        if (block.kind == Block::Table) {
            layoutTable(*piece, block.rows, width, look, &writer);
            if (piece->rowHeights.isEmpty())
                continue;
        } else {
            // Blank text produces no piece, so it takes no space and no page.
            if (block.text.trimmed().isEmpty())
                continue;
            const bool barred = block.kind == Block::Passage || block.kind == Block::Note;
            piece->indent = barred ? pt(kBarPt + kBarGapPt) : 0;
            piece->doc = textDoc(block.text, piece->style, width - piece->indent, look, &writer);
        }
        pieces.push_back(std::move(piece));
        blockOfPiece.push_back(int(b));
    }

    // Place them on pages.
    PageBuilder pages(bodyHeight);
    // 43.75 dots * 1.45 * 1.5 * 3 ≈ 285 dots: three lines of body text at the 150 % line height.
    const qreal lineRoom = pt(10.5) * 1.45 * 1.5 * 3; // a heading keeps three lines of text with it
    bool titlesOnly = true; // the page holds nothing but the document's title lines
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece &p = *pieces[i];
        const Block::Kind kind = p.block->kind;
        // A heading opens a new page unless the page is empty or holds only the title lines, so
        // the first heading stays under the document title.
        if (kind == Block::Heading && !pages.pageEmpty() && !titlesOnly)
            pages.newPage();
        // Once any other kind is placed, titlesOnly stays false for the rest of the document.
        titlesOnly = titlesOnly && (kind == Block::Title || kind == Block::Subtitle || kind == Block::Small);
        if (kind == Block::Subheading) {
            // A subheading moves to a new page with the first three lines of what follows (or all
            // of it, if shorter) when they would not fit together.
            const qreal next = i + 1 < pieces.size() ? qMin(pieces[i + 1]->height(), lineRoom) : 0;
            if (pt(p.style.beforePt) + p.height() + next > pages.room() && !pages.pageEmpty())
                pages.newPage();
        }
        pages.space(pt(p.style.beforePt));
        // Headings, subheadings, references and tables are kept whole when they fit one page;
        // other text breaks between lines.
        result.blockPages[blockOfPiece[i]] =
            pages.place(p, kind == Block::Table || kind == Block::Subheading || kind == Block::Heading
                               || kind == Block::Reference);
        // Tables always get 8 pt after them, whatever their style says.
        pages.space(pt(kind == Block::Table ? 8 : p.style.afterPt));
    }

    QPainter painter;
    // On failure ok stays false and pages stays 0, while blockPages is already filled.
    if (!painter.begin(&writer)) {
        result.error = QStringLiteral("cannot write %1").arg(path);
        return result;
    }
    const int total = int(pages.pages().size());
    QFont headFont(look.family);
    headFont.setPointSizeF(8.5);
    for (int n = 0; n < total; ++n) {
        if (n > 0)
            writer.newPage();
        // Running head, rule, page number.
        painter.setFont(headFont);
        painter.setPen(QColor::fromRgba(kQuiet));
        // Running head at the left and the program name at the right share the top 14 pt, with the
        // accent rule at 16 pt.
        painter.drawText(QRectF(0, 0, width, pt(kHeadBandPt - 8)), Qt::AlignLeft | Qt::AlignVCenter, doc.runningHead);
        painter.drawText(QRectF(0, 0, width, pt(kHeadBandPt - 8)), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Vuzered"));
        painter.setPen(QPen(QColor::fromRgba(kAccent), pt(0.6)));
        painter.drawLine(QPointF(0, pt(kHeadBandPt - 6)), QPointF(width, pt(kHeadBandPt - 6)));
        painter.setPen(QColor::fromRgba(kQuiet));
        // The foot band shows "n / N" centred, starting 6 pt below the body's bottom.
        painter.drawText(QRectF(0, paint.height() - pt(kFootBandPt) + pt(6), width, pt(kFootBandPt - 6)),
                         Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("%1 / %2").arg(n + 1).arg(total));

        for (const Placement &pl : pages.pages()[size_t(n)]) {
            const Piece &p = *pl.piece;
            const qreal top = bodyTop + pl.y;
            if (p.doc) {
                if (p.indent > 0) {
                    // The bar is as tall as this slice, so each page of a split passage or note
                    // gets its own bar.
                    painter.fillRect(QRectF(0, top, pt(kBarPt), pl.to - pl.from),
                                     QColor::fromRgba(p.block->color ? p.block->color : kAccent));
                }
                if (p.block->kind == Block::Heading) {
                    // The heading's underline runs the full width 3 pt below its slice.
                    painter.setPen(QPen(QColor::fromRgba(kAccent), pt(0.8)));
                    painter.drawLine(QPointF(0, top + pl.to - pl.from + pt(3)),
                                     QPointF(width, top + pl.to - pl.from + pt(3)));
                }
                painter.save();
                // Shifting up by from and clipping to from..to draws only this slice's lines at
                // the placement's top.
                painter.translate(p.indent, top - pl.from);
                p.doc->drawContents(&painter, QRectF(0, pl.from, width, pl.to - pl.from));
                painter.restore();
                continue;
            }
            // Table rows between the two offsets, after the header row when continued.
            int first = 0;
            int end = 0;
            qreal y = 0;
            // first becomes the first row whose top is at or after from, end one past the last row
            // ending by to; e.g. rows 30, 40, 50 with from 30 and to 120 draw rows 1 and 2.
            for (int r = 0; r < p.rowHeights.size(); ++r) {
                if (y < pl.from - 0.01)
                    first = r + 1;
                if (y + p.rowHeights[r] <= pl.to + 0.01)
                    end = r + 1;
                y += p.rowHeights[r];
            }
            qreal rowTop = top;
            if (pl.withHeaderRow) {
                drawTableRows(painter, p, 0, rowTop, 0, 1);
                rowTop += p.rowHeights.first();
            }
            drawTableRows(painter, p, 0, rowTop, first, end);
        }
    }
    if (!painter.end()) {
        result.error = QStringLiteral("cannot finish %1").arg(path);
        return result;
    }
    // Success also needs the file to exist after the painter ends.
    result.ok = QFile::exists(path);
    if (!result.ok)
        result.error = QStringLiteral("cannot write %1").arg(path);
    result.pages = total;
    return result;
}

} // namespace vz::print
