#pragma once

#include <QByteArray>
#include <QString>

namespace vz {

// Reads asset files ("assets/data/index.json") relative to the current environment's
// asset root, which is the executable's directory in the shipped layout.
struct AssetRead {
    QByteArray bytes;
    QString error; // empty on success
    bool ok() const { return error.isEmpty(); }
};

AssetRead readAsset(const QString &assetPath);
QString assetFilePath(const QString &assetPath);

} // namespace vz
