/*
 * Loads a JSON asset through readAsset and parseJson, turning each failure into a debug message
 * and an empty object. The coroutine form does the same work synchronously inside the task.
 */
#include "content/content_service.h"

#include "content/asset_reader.h"

#include <QDebug>

namespace vz {

Json ContentService::loadJsonAssetNow(const QString &assetPath)
{
    const AssetRead read = readAsset(assetPath);
    // Keeps the read error when the file could not be read; otherwise it is replaced below by the
    // parse or shape reason.
    QString error = read.error;
    if (read.ok()) {
        std::optional<Json> value = parseJson(read.bytes);
        if (!value)
            error = QStringLiteral("FormatException: invalid JSON in ") + assetPath;
        else if (!value->is_object())
            error = QStringLiteral("TypeError: top level of ") + assetPath + QStringLiteral(" is not an object");
        else
            return std::move(*value);
    }
    qDebug().noquote() << QStringLiteral("Error loading JSON: ") + error;
    return Json::object();
}

// assetPath is taken by value so that the coroutine frame owns its copy.
QCoro::Task<Json> ContentService::loadJsonAsset(QString assetPath)
{
    co_return loadJsonAssetNow(assetPath);
}

} // namespace vz
