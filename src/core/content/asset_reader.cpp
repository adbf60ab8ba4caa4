/*
 * Resolves asset paths under the environment's asset root and reads whole files, returning an
 * error text that names the asset instead of failing.
 */
#include "content/asset_reader.h"

#include "platform/environment.h"

#include <QFile>

namespace vz {

QString assetFilePath(const QString &assetPath)
{
    return Environment::current().assetRoot + QLatin1Char('/') + assetPath;
}

AssetRead readAsset(const QString &assetPath)
{
    QFile file(assetFilePath(assetPath));
    // A file that cannot be opened gives empty bytes and the message.
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("Unable to load asset: ") + assetPath};
    return {file.readAll(), {}};
}

} // namespace vz
