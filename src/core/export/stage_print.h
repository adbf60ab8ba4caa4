#pragma once

#include "export/print_document.h"
#include "text/json.h"

#include <QHash>
#include <QString>

// A stage of the handbook as a printed document: title, notice, core perspective,
// introduction and guide, every section (notices included) with all of its blocks open,
// and the stopover; optionally the reader's note after each section.
namespace vz::print {

// "第5程 在磐石上": the stage record's number and title.
QString stageTitle(const Json &stageRecord);
// The file name proposed for a stage's export: "第5程-在磐石上.pdf", without characters
// that file systems refuse.
QString stageFileName(const Json &stageRecord);
// A text made safe as a file name (\ / : * ? " < > | and control characters become "-").
QString safeFileName(const QString &name);

// `notes` maps a section id ("5.2", "zhu") to the reader's note; empty leaves notes out.
Document stageDocument(const QString &stageId, const Json &stageFile, const Json &stageRecord,
                       const QHash<QString, QString> &notes = {});

} // namespace vz::print
