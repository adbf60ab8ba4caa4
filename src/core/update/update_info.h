#pragma once

#include <QString>

#include <optional>

namespace vz {

// The answer of an update check. `none()` is what every failure and every skipped check
// gives: nothing offered, nothing forced, every other field empty.
struct UpdateInfo {
    bool updateAvailable = false;
    bool forced = false;
    std::optional<QString> versionName;
    std::optional<qint64> versionCode;
    std::optional<QString> downloadUrl;  // absolute
    std::optional<QString> releaseNotes;
    std::optional<qint64> sizeBytes;
    std::optional<QString> serverApiBase;
    std::optional<QString> sha256;       // expected digest, hexadecimal

    static UpdateInfo none() { return {}; }
};

// The outcome of an update attempt: success and the message shown to the reader.
struct UpdateResult {
    bool success = false;
    QString message;
};

} // namespace vz
