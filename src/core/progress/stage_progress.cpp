#include "progress/stage_progress.h"

#include <QSet>

namespace vz::readmap {

StageCount stageCount(const ReadMap &map, const QString &stageId, const QStringList &numberedSections)
{
    const QStringList ids = sectionsOfStage(map, stageId);
    const QSet<QString> read(ids.cbegin(), ids.cend());
    StageCount count;
    QSet<QString> seen;
    for (const QString &id : numberedSections) {
        if (seen.contains(id))
            continue; // a stage file that lists a section twice still has it once
        seen.insert(id);
        ++count.total;
        if (read.contains(id))
            ++count.read;
    }
    return count;
}

} // namespace vz::readmap
