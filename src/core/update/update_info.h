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

// What became of an update check. The automatic check only needs the record; the manual
// check also tells the reader when no answer came.
enum class CheckOutcome {
    Answered,   // the server gave an update answer (an update or none)
    Offline,    // no server address: nothing was asked
    NotDue,     // the check frequency says not yet
    NoAnswer,   // refused, timed out, another status, or a body that is no answer
};

struct UpdateCheck {
    UpdateInfo info;
    CheckOutcome outcome = CheckOutcome::Answered;
};

// The outcome of an update attempt: success and the message shown to the reader.
struct UpdateResult {
    bool success = false;
    QString message;
};

} // namespace vz
