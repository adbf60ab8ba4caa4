#pragma once

#include "text/json.h"

#include <QList>
#include <QString>

#include <optional>

// The handbook folder (assets/data) as the developer tools see it: the index, the stage
// files it names, and the problems met while reading them.
namespace vz::handbook {

// One fault of the handbook, named by file and place so that the writer finds it.
struct Problem {
    QString file;    // "stage_03.json"
    QString place;   // "section 3.2", "stage stage_03", "lamp 12"; empty for the whole file
    QString message;

    QString text() const; // "stage_03.json, section 3.2: message"
};

inline constexpr auto kIndexFile = "index.json";
inline constexpr auto kPrefaceFile = "preface.json";
inline constexpr auto kConclusionFile = "conclusion.json";
inline constexpr auto kLampsIndexFile = "lamps_index.json";
inline constexpr auto kStagesIndexFile = "stages_index.json";

// Reads a JSON file that must hold one object; a problem naming the file otherwise.
std::optional<Json> readObject(const QString &dir, const QString &fileName, QList<Problem> &problems);

struct StageEntry {
    int position = 0; // 1-based position in index.json
    QString id;       // the record's "id"
    QString fileName; // "stage_03.json"
    Json record;      // the index record
    std::optional<Json> file;
};

struct Handbook {
    std::optional<Json> index;
    QList<StageEntry> stages; // in index order
};

// The stage file of a stage id, as the program names it ("stage_3" → "stage_03.json").
QString stageFileName(const QString &stageId);

// Reads index.json and the file of every stage it lists.
Handbook readHandbook(const QString &dir, QList<Problem> &problems);

} // namespace vz::handbook
