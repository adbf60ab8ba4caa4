/*
 * Builds the print Document for one stage of the handbook with the reader's notes. stageDocument
 * puts the stage title, subtitle, a confidentiality notice and the stage's introductory parts
 * first, then splits the stage with splitStage and adds each section through addSection and its
 * stopover if any. Each section becomes a Heading followed by its parsed cards, where addBlock
 * adapts the core, footprint and lamp cards as the section page does, and addNote appends the
 * reader's note for the card id. stageTitle, safeFileName and stageFileName give the title and a
 * file name usable on common file systems.
 */
#include "export/stage_print.h"

#include "content/identifiers.h"
#include "content/stage_rules.h"
#include "parser/section_parser.h"

namespace vz::print {

namespace {

constexpr QRgb kNoteColor = 0xFFB5651D;
constexpr QRgb kPassageColor = 0xFFD4A574;
// Printed as a Small line right under the stage title and subtitle.
constexpr auto kNotice = u"沙龙里分享的故事只留在沙龙里；这份材料供小组同行时使用，请勿外传。";

// A card's text and tables, as the section page shows them.
void addPieces(Document &doc, const QList<markup::Piece> &pieces)
{
    // Tables become Table blocks and every other piece becomes one Text block.
    for (const markup::Piece &piece : pieces) {
        if (piece.kind == markup::Piece::Table)
            doc.addTable(piece.rows);
        else
            doc.add(Block::Text, piece.text);
    }
}

void addLampText(Document &doc, const QString &text)
{
    for (const markup::LampPiece &piece : markup::lampPieces(text)) {
        switch (piece.kind) {
        // Plain and unmatched pieces both print as ordinary text.
        case markup::LampPiece::Plain:
            doc.add(Block::Text, piece.text);
            break;
        case markup::LampPiece::Unmatched:
            doc.add(Block::Text, piece.text);
            break;
        case markup::LampPiece::Passage:
            doc.add(Block::Reference, piece.reference);
            // A passage prints as its reference, then the passage in curly quotes with a bar, then
            // its interpretation when there is one.
            doc.add(Block::Passage, QChar(u'“') + piece.passage + QChar(u'”'), kPassageColor);
            if (!piece.interpretation.isEmpty())
                doc.add(Block::Text, piece.interpretation);
            break;
        }
    }
}

void addBlock(Document &doc, const vz::Block &block, const QString &perspective)
{
    QString content = block.content;
    const QString icon = block.icon;
    QString title = block.title;
    // Core cards get the stage's perspective in 【】 and a blank line in front of their content,
    // only when a perspective exists.
    if (icon == QString::fromUtf16(markup::kCoreIcon) && !perspective.isEmpty())
        content = QChar(u'【') + perspective + QStringLiteral("】\n\n") + content;
    if (icon == QString::fromUtf16(markup::kFootprintIcon)) {
        content = markup::footprintText(content);
        // A footprint card whose filtered text is empty is left out entirely, subheading included.
        if (content.isEmpty())
            return;
        title = QStringLiteral("过来人的脚印");
    }
    doc.add(Block::Subheading, title, block.color);
    const QList<markup::Piece> pieces = markup::sectionCardPieces(content);
    if (icon == QString::fromUtf16(markup::kLampIcon)) {
        // Lamp cards keep their tables but split their text into references, passages and
        // interpretations.
        for (const markup::Piece &piece : pieces) {
            if (piece.kind == markup::Piece::Table)
                doc.addTable(piece.rows);
            else
                addLampText(doc, piece.text);
        }
    } else {
        addPieces(doc, pieces);
    }
}

void addNote(Document &doc, const QHash<QString, QString> &notes, const QString &id)
{
    // Notes are keyed by card id; a missing or blank note adds nothing.
    const QString note = notes.value(id);
    if (note.trimmed().isEmpty())
        return;
    doc.add(Block::Subheading, QStringLiteral("我的笔记"), kNoteColor);
    doc.add(Block::Note, note, kNoteColor);
}

void addSection(Document &doc, const QString &stageId, const Json &record, int position,
                const QHash<QString, QString> &notes)
{
    // The position in the stage goes into the id, which is both the heading's prefix and the key
    // for the reader's note.
    const QString id = stage::sectionCardId(record, position);
    const QString title = jsonString(record, "title");
    doc.add(Block::Heading, id + QStringLiteral("里 ") + title);
    QStringList heading;
    const QString subtitle = jsonString(record, "subtitle");
    const QString location = jsonString(record, "location");
    if (!subtitle.isEmpty())
        heading.append(subtitle);
    if (!location.isEmpty())
        heading.append(location);
    if (!heading.isEmpty())
        doc.add(Block::Small, heading.join(QStringLiteral(" · ")));
    const QString content = jsonString(record, "content");
    const ParsedSection parsed = parseSection(content);
    // Content with no recognised cards prints as one trimmed Text block, or nothing if blank.
    if (parsed.sections.isEmpty()) {
        if (!content.trimmed().isEmpty())
            doc.add(Block::Text, content.trimmed());
    } else {
        const QString perspective = markup::stagePerspective(stageId);
        for (const vz::Block &block : parsed.sections)
            addBlock(doc, block, perspective);
    }
    addNote(doc, notes, id);
}

} // namespace

QString stageTitle(const Json &stageRecord)
{
    const QString number = jsonHas(stageRecord, "number") ? jsonText(stageRecord["number"]) : QString();
    // Example: number 3 and title "X" give "第3程 X"; with no title the trailing space is trimmed
    // away, and with no number the title follows "第程".
    return QStringLiteral("第%1程 %2").arg(number, jsonString(stageRecord, "title")).trimmed();
}

QString safeFileName(const QString &name)
{
    QString safe;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            safe.append(QLatin1Char('-'));
        else
            safe.append(c);
    }
    safe = safe.trimmed();
    // Trailing dots go after trimming; a name left empty becomes "Vuzered".
    while (safe.endsWith(QLatin1Char('.')))
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("Vuzered") : safe;
}

QString stageFileName(const Json &stageRecord)
{
    const QString number = jsonHas(stageRecord, "number") ? jsonText(stageRecord["number"]) : QString();
    const QString title = jsonString(stageRecord, "title");
    // Example: number 3 and title "A:B" give "第3程-A-B.pdf".
    QString name = QStringLiteral("第%1程").arg(number);
    if (!title.isEmpty())
        name += QLatin1Char('-') + title;
    return safeFileName(name) + QStringLiteral(".pdf");
}

Document stageDocument(const QString &stageId, const Json &stageFile, const Json &stageRecord,
                       const QHash<QString, QString> &notes)
{
    Document doc;
    doc.title = stageTitle(stageRecord);
    doc.runningHead = doc.title;
    doc.add(Block::Title, doc.title);
    const QString subtitle = jsonString(stageRecord, "subtitle");
    if (!subtitle.isEmpty())
        doc.add(Block::Subtitle, subtitle);
    doc.add(Block::Small, QString::fromUtf16(kNotice));

    const stage::StageContent content = stage::splitStage(stageFile, stageRecord);
    if (content.perspective && !content.perspective->isEmpty()) {
        doc.add(Block::Subheading, QStringLiteral("核心视角"), kPassageColor);
        doc.add(Block::Text, *content.perspective);
        // The theme line appears only with a non-empty perspective.
        if (jsonHas(stageRecord, "theme"))
            doc.add(Block::Small, QStringLiteral("主题: ") + jsonText(stageRecord["theme"]));
    }
    if (content.introduction && !content.introduction->isEmpty()) {
        doc.add(Block::Subheading, QStringLiteral("引言"), kPassageColor);
        doc.add(Block::Text, *content.introduction);
    }
    const QString guide = jsonString(stageRecord, "guide");
    if (!guide.isEmpty()) {
        doc.add(Block::Subheading, QStringLiteral("主题"), 0xFF5A8A5A);
        doc.add(Block::Text, guide);
    }
    for (int i = 0; i < content.sections.size(); ++i)
        addSection(doc, stageId, content.sections[i], i, notes);
    if (content.stopover) {
        const Json &stay = *content.stopover;
        doc.add(Block::Heading, QStringLiteral("驻足 ") + jsonString(stay, "title", QStringLiteral("驻足")));
        const QString text = jsonString(stay, "content");
        const QList<markup::Piece> pieces = markup::stopoverPieces(text);
        // Stopover text with no recognised pieces prints whole and trimmed; addPieces then adds
        // nothing for the empty list.
        if (pieces.isEmpty() && !text.trimmed().isEmpty())
            doc.add(Block::Text, text.trimmed());
        addPieces(doc, pieces);
        // The stopover's note is keyed by its "id", or by the default when the record has none.
        addNote(doc, notes, jsonString(stay, "id", QStringLiteral("驻足")));
    }
    return doc;
}

} // namespace vz::print
