#pragma once

#include "content/content_service.h"

#include <QString>

// The handbook's longest numbered section (by the length of its text), which the page
// benchmarks open: the worst case a reader meets.
namespace vz::bench {

struct LongestSection {
    QString stageId;
    Json record;
    qsizetype length = -1;

    QString sectionId() const { return jsonString(record, "id"); }
};

inline LongestSection longestSection()
{
    LongestSection best;
    for (int n = 1; n <= 24; ++n) {
        const QString stageId = QStringLiteral("stage_%1").arg(n, 2, 10, QLatin1Char('0'));
        const Json stage = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/%1.json").arg(stageId));
        for (const Json &record : jsonArray(stage, "sections")) {
            const qsizetype length = jsonString(record, "content").size();
            if (length > best.length)
                best = {stageId, record, length};
        }
    }
    return best;
}

} // namespace vz::bench
