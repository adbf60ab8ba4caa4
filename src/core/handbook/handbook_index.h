#pragma once

#include "handbook/handbook_files.h"
#include "parser/section_markup.h"

#include <QByteArray>

// The two generated files of the handbook: lamps_index.json (every scripture passage of the
// 💡 blocks, for the daily devotional) and stages_index.json (the label of each stage).
// They are made from the stage files and index.json by `vuzered-handbook index` and never
// edited by hand.
namespace vz::handbook {

struct Lamp {
    QString ref;
    QString text;
    QString interp;
    friend bool operator==(const Lamp &, const Lamp &) = default;
};

// The pieces of a section's 💡 block that follow a "📖", cut as the section page cuts
// them. Text before the first "📖" of a piece is not a passage of its own here.
QList<markup::LampPiece> scripturePieces(const QString &sectionText);

// The lamps of a section text: its scripture pieces that have a quoted passage, with the
// reference, the passage and the interpretation as the section page shows them, except
// that the interpretation loses its leading "【解读】" (the devotional page puts its own
// heading "默想与解读" above it).
QList<Lamp> lampsOf(const QString &sectionText);

// {"lamps": [{"stage", "section", "ref", "text", "interp"}, …]}: numbered sections only,
// stages in index order, sections in file order.
Json lampsIndex(const Handbook &book);

// {"stages": {"stage_01": {"theme", "title"}, …}}. The devotional source line reads
// "第3程 · <theme> · 3.2", so "theme" is the stage's perspective (管家) and "title" is the
// stage title with its subtitle after "｜" (托付｜钱、资源与管家的账), whose first piece
// labels the passage when a theme is missing.
Json stagesIndex(const Json &index);

// The generated form: two-space indent, UTF-8 without escapes, a final line feed.
QByteArray generatedText(const Json &value);

struct GeneratedIndexes {
    QByteArray lamps;
    QByteArray stages;
    int lampCount = 0;
    int stageCount = 0;
};

// Both files; nothing when index.json or a stage file could not be read.
std::optional<GeneratedIndexes> generateIndexes(const Handbook &book);

// Writes the files that differ from the generated text; the names written.
QStringList writeIndexes(const QString &dir, const GeneratedIndexes &indexes, QString *error);

} // namespace vz::handbook
