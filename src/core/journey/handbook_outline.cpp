/*
 * Builds the handbook outline and caches it in a function-local hash keyed by asset root. Each
 * asset folder, such as one a test sets up, gets its own outline, read once. Callers hold
 * references into that cache, and forgetHandbookOutline clears it.
 */
#include "journey/handbook_outline.h"

#include "content/content_service.h"
#include "content/identifiers.h"
#include "home/home_rules.h"
#include "platform/environment.h"

#include <QHash>

namespace vz::journey {

namespace {
QHash<QString, Outline> &kept()
{
    static QHash<QString, Outline> outlines;
    return outlines;
}

QString assetRoot()
{
    return Environment::hasCurrent() ? Environment::current().assetRoot : QString();
}
} // namespace

const Outline &handbookOutline()
{
    const QString root = assetRoot();
    auto it = kept().find(root);
    if (it != kept().end())
        return *it;
    Outline outline;
    const Json index = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/index.json"));
    const Json &stages = jsonArray(index, "stages");
    for (std::size_t i = 0; i < stages.size(); ++i) {
        // A record without an id falls back to its two-digit position, and that same id chooses
        // the stage file to load.
        const QString id = home::stageCardId(stages[i], int(i));
        outline.append(outlineStage(id, stages[i], ContentService::loadJsonAssetNow(ids::stageFilePath(id))));
    }
    return *kept().insert(root, outline);
}

void forgetHandbookOutline()
{
    kept().clear();
}

} // namespace vz::journey
