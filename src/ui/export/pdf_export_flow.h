#pragma once

#include "text/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// The two exports the reader starts: a stage of the handbook ("导出为 PDF" on the stage
// page) and the reader's notes and reflections ("导出笔记" on the notes page). Each asks
// where to save (SaveFileChooser, proposing a name in the documents folder), writes the
// PDF and says how it went in a transient message. The path written, or nothing.
namespace vz::exporting {

// Offers to print the reader's notes after each section when there are any.
QCoro::Task<std::optional<QString>> exportStage(QWidget *from, QString stageId, Json stageRecord, Json stageFile);
QCoro::Task<std::optional<QString>> exportNotes(QWidget *from);

} // namespace vz::exporting
