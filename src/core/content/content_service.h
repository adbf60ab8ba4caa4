#pragma once

#include "text/json.h"

#include <QCoroTask>
#include <QString>

namespace vz {

class ContentService {
public:
    // The decoded top-level object of a JSON asset. A missing file, invalid JSON or a
    // top level that is not an object prints "Error loading JSON: <reason>" to the debug
    // console and gives an empty object; it never fails towards the caller.
    static QCoro::Task<Json> loadJsonAsset(QString assetPath);
    // The same, synchronously: tools and pure code paths.
    static Json loadJsonAssetNow(const QString &assetPath);
};

} // namespace vz
