/*
 * Builds the two generated index files from a read handbook and writes them to the folder. Lamp
 * passages are found by parsing each section's text and taking its 💡 blocks. From those blocks
 * only the text pieces are used, from their first 📖 on, cut by the markup helpers the section page
 * uses. lampsIndex collects the lamps per numbered section, and stagesIndex summarizes index.json.
 * generateIndexes proceeds only when every file was read and renders both indexes with
 * generatedText; writeIndexes then replaces only the files whose bytes differ.
 */
#include "handbook/handbook_index.h"

#include "content/identifiers.h"
#include "parser/section_parser.h"
#include "text/ecma.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vz::handbook {

namespace {

constexpr QStringView kScripture = u"📖";
constexpr QStringView kInterpretation = u"【解读】";
constexpr QStringView kTitleSeparator = u"｜";

} // namespace

QList<markup::LampPiece> scripturePieces(const QString &sectionText)
{
    QList<markup::LampPiece> pieces;
    for (const Block &block : parseSection(sectionText).sections) {
        if (block.icon != markup::kLampIcon)
            continue;
        // The card shows tables apart; the passages are in the text around them.
        for (const markup::Piece &piece : markup::sectionCardPieces(block.content)) {
            if (piece.kind != markup::Piece::Text)
                continue;
            // A piece with no 📖 contributes nothing, and text before the first 📖 is dropped.
            const qsizetype first = piece.text.indexOf(kScripture);
            if (first >= 0)
                pieces += markup::lampPieces(QStringView(piece.text).sliced(first));
        }
    }
    return pieces;
}

QList<Lamp> lampsOf(const QString &sectionText)
{
    QList<Lamp> lamps;
    for (const markup::LampPiece &piece : scripturePieces(sectionText)) {
        // Pieces of other LampPiece kinds yield no lamp.
        if (piece.kind != markup::LampPiece::Passage)
            continue;
        QStringView interp = piece.interpretation;
        // The marker is removed only at the very start, and only then is the rest trimmed; an
        // interpretation without it is kept untrimmed.
        if (interp.startsWith(kInterpretation))
            interp = ecma::trimmed(interp.sliced(kInterpretation.size()));
        lamps.append({piece.reference, piece.passage, interp.toString()});
    }
    return lamps;
}

Json lampsIndex(const Handbook &book)
{
    Json lamps = Json::array();
    for (const StageEntry &stage : book.stages) {
        // Skipping an unread stage file matters only for direct callers, because generateIndexes
        // never passes one.
        if (!stage.file)
            continue;
        for (const Json &record : jsonArray(*stage.file, "sections")) {
            const QString section = jsonString(record, "id");
            // Records whose id is not a numbered section add no lamps, however many 📖 passages
            // they hold.
            if (!ids::isNumberedSection(section))
                continue;
            for (const Lamp &lamp : lampsOf(jsonString(record, "content"))) {
                Json entry = Json::object();
                entry["stage"] = toStd(stage.id);
                entry["section"] = toStd(section);
                entry["ref"] = toStd(lamp.ref);
                entry["text"] = toStd(lamp.text);
                entry["interp"] = toStd(lamp.interp);
                lamps.push_back(std::move(entry));
            }
        }
    }
    Json out = Json::object();
    out["lamps"] = std::move(lamps);
    return out;
}

Json stagesIndex(const Json &index)
{
    // The summaries are keyed by stage id, so when index.json repeats an id, only the last
    // record's summary remains.
    Json stages = Json::object();
    for (const Json &record : jsonArray(index, "stages")) {
        const QString id = jsonString(record, "id");
        if (id.isEmpty())
            continue;
        // An empty or missing stage_persp falls back to markup::stagePerspective of the id.
        QString theme = ecma::trim(jsonString(record, "stage_persp"));
        if (theme.isEmpty())
            theme = markup::stagePerspective(id);
        QString title = ecma::trim(jsonString(record, "title"));
        const QString subtitle = ecma::trim(jsonString(record, "subtitle"));
        // Without a subtitle the title stands alone, with no separator.
        if (!subtitle.isEmpty())
            title += kTitleSeparator.toString() + subtitle;
        Json summary = Json::object();
        summary["theme"] = toStd(theme);
        summary["title"] = toStd(title);
        stages[toStd(id)] = std::move(summary);
    }
    Json out = Json::object();
    out["stages"] = std::move(stages);
    return out;
}

QByteArray generatedText(const Json &value)
{
    // The arguments give a two-space indent and turn ASCII escaping off, so non-ASCII text stays
    // as raw UTF-8. Invalid UTF-8 is replaced instead of throwing.
    const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size())) + '\n';
}

std::optional<GeneratedIndexes> generateIndexes(const Handbook &book)
{
    // A single unread file blocks both outputs, so a partial index is never produced.
    if (!book.index)
        return std::nullopt;
    for (const StageEntry &stage : book.stages) {
        if (!stage.file)
            return std::nullopt;
    }
    const Json lamps = lampsIndex(book);
    const Json stages = stagesIndex(*book.index);
    // stageCount counts distinct keys, so it can be smaller than book.stages when ids repeat.
    return GeneratedIndexes{generatedText(lamps), generatedText(stages), int(lamps["lamps"].size()),
                            int(stages["stages"].size())};
}

QStringList writeIndexes(const QString &dir, const GeneratedIndexes &indexes, QString *error)
{
    QStringList written;
    const QList<QPair<QString, QByteArray>> files{{QString::fromLatin1(kLampsIndexFile), indexes.lamps},
                                                  {QString::fromLatin1(kStagesIndexFile), indexes.stages}};
    for (const auto &[name, bytes] : files) {
        const QString path = QDir(dir).filePath(name);
        QFile current(path);
        // When the existing bytes match, the file is skipped. A missing or unreadable file fails
        // this test and falls through to writing.
        if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes)
            continue; // unchanged: keep the file and its time stamp
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves the old file intact.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(name, out.errorString());
            // Writing stops at the first failure; the files already written stay written and are
            // returned, and error names the file that failed.
            return written;
        }
        written.append(name);
    }
    return written;
}

} // namespace vz::handbook
