#pragma once

#include "progress/read_map.h"

#include <QStringList>

namespace vz::readmap {

// How far into a stage the reader is: of its numbered sections (m), how many (n) have a
// read mark under the stage id ("stage_05.5.2"). Notices and the stopover do not count.
struct StageCount {
    int read = 0;
    int total = 0;
    bool done() const { return total > 0 && read >= total; }
};
StageCount stageCount(const ReadMap &map, const QString &stageId, const QStringList &numberedSections);

} // namespace vz::readmap
