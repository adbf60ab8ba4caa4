/*
 * Reads the handbook folder into memory for the developer tools. readObject loads one JSON file
 * and accepts it only when its top level is an object. readHandbook applies it first to index.json
 * and then to the stage file named by each index record. Each failure is appended to the caller's
 * problem list and the read carries on, so one run reports every unreadable file.
 */
#include "handbook/handbook_files.h"

#include "content/identifiers.h"
#include "text/json_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vz::handbook {

// An empty place drops its comma as well, giving "index.json: message".
QString Problem::text() const
{
    QString out = file;
    if (!place.isEmpty())
        out += QStringLiteral(", ") + place;
    return out + QStringLiteral(": ") + message;
}

// Three failures are told apart: a file that cannot be opened, bytes that are not JSON, and JSON
// whose top level is not an object. Each is reported against the file with an empty place.
std::optional<Json> readObject(const QString &dir, const QString &fileName, QList<Problem> &problems)
{
    QFile f(QDir(dir).filePath(fileName));
    if (!f.open(QIODevice::ReadOnly)) {
        problems.append({fileName, {}, QStringLiteral("cannot be read (%1)").arg(f.errorString())});
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    QString whyNot;
    const auto value = readJson(bytes, &whyNot);
    if (!value) {
        problems.append({fileName, {}, QStringLiteral("is not valid JSON: %1").arg(whyNot)});
        return std::nullopt;
    }
    if (!value->is_object()) {
        problems.append({fileName, {}, QStringLiteral("the top level is a JSON %1, not an object")
                                           .arg(QString::fromUtf8(value->type_name()))});
        return std::nullopt;
    }
    return value;
}

QString stageFileName(const QString &stageId)
{
    return QFileInfo(ids::stageFilePath(stageId)).fileName();
}

Handbook readHandbook(const QString &dir, QList<Problem> &problems)
{
    Handbook book;
    book.index = readObject(dir, QString::fromLatin1(kIndexFile), problems);
    if (!book.index)
        return book;
    // Position also counts the records skipped below for lacking an id, so each entry's position
    // stays its 1-based place in index.json.
    int position = 0;
    for (const Json &record : jsonArray(*book.index, "stages")) {
        ++position;
        StageEntry entry;
        entry.position = position;
        entry.record = record;
        entry.id = jsonString(record, "id");
        // A record without an id gets no entry at all, so book.stages can be shorter than the
        // index's stage array.
        if (entry.id.isEmpty()) {
            problems.append({QString::fromLatin1(kIndexFile), QStringLiteral("stage %1").arg(position),
                             QStringLiteral("has no \"id\", so no stage file can be found for it")});
            continue;
        }
        entry.fileName = stageFileName(entry.id);
        // A stage whose file fails to read is still appended, with file left empty;
        // generateIndexes looks for such entries and refuses to build.
        entry.file = readObject(dir, entry.fileName, problems);
        book.stages.append(std::move(entry));
    }
    return book;
}

} // namespace vz::handbook
