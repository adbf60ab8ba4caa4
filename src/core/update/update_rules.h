#pragma once

#include "text/json.h"
#include "update/update_info.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The pure rules of the self-update: when a check is due, how the server's answer becomes
// an UpdateInfo, what the downloaded archive is called, and what the installer runs.
namespace vz::update {

inline constexpr auto kPlatform = "windows";
// The build's version code (VUZERED_VERSION_CODE in CMake); the server compares it, the
// program never does.
int versionCode();

inline constexpr qint64 kDayMs = 86400000;
inline constexpr qint64 kWeekMs = 604800000;

inline constexpr auto kFrequencyImmediate = "immediate";
inline constexpr auto kFrequencyDaily = "daily";
inline constexpr auto kFrequencyWeekly = "weekly";
inline constexpr auto kFrequencyManual = "manual";

// Whether an automatic check is due. Unknown frequencies count as "daily"; the intervals are
// strict (exactly one day after the last check is not yet due).
bool isCheckDue(const QString &frequency, qint64 lastCheckMs, qint64 nowMs);

// The label of a frequency in the settings ("每日检查" for "daily" and unknown values).
QString frequencyLabel(const QString &frequency);

// A download address made absolute against the server base: addresses starting with
// "http://" or "https://" are kept (trimmed); others are appended to the base without its
// trailing slashes. Missing or empty addresses come back unchanged.
std::optional<QString> absoluteUrl(const std::optional<QString> &url, const QString &base);

// The update-check answer read into an UpdateInfo. `requestBase` is the base the request
// went to (relative download addresses resolve against the announced base, else this one).
// Throws MalformedAnswer when a member has the wrong type.
struct MalformedAnswer {};
// The announced "server_api_base" when it is a non-empty text (throws on a wrong type).
std::optional<QString> announcedBase(const Json &answer);
UpdateInfo readCheckAnswer(const Json &answer, const QString &requestBase);

// The file name the downloaded archive gets in the temporary directory: the address's last
// path segment without its query, reduced to a plain file name (no separators of either
// kind, no "." or "..", no control characters or characters Windows refuses, no device
// names). Falls back to kDefaultArchiveName when nothing usable remains.
inline constexpr auto kDefaultArchiveName = "vuzered-update.zip";
QString archiveFileName(const QString &downloadUrl);

// The installer: a Windows PowerShell 5.1 script, written anew as "updater.ps1" into the
// installation directory before each install. It waits for the program to end, unpacks
// the archive over the installation directory, starts the program again (the old one when
// anything failed) and writes each step to "updater.log" beside it.
inline constexpr auto kInstallerScriptName = "updater.ps1";
inline constexpr auto kInstallerLogName = "updater.log";
// The log of the install before last, kept for a look once the program has read it.
inline constexpr auto kInstallerLastLogName = "updater.last.log";
// How long the script waits for the program to end before it gives up.
inline constexpr int kInstallerWaitSeconds = 30;
QByteArray installerScript();
// Windows PowerShell by its full path under the system root (%SystemRoot%): a
// "powershell.exe" looked up through PATH or the working directory could be anything.
QString installerProgram(const QString &systemRoot);
// The script runs hidden, without the reader's profile, never asks, and is not held back
// by the execution policy; then the installation directory, the archive and the id of the
// process to wait for.
QStringList installerArguments(const QString &scriptPath, const QString &installDir, const QString &archivePath,
                               qint64 programPid);
// The first line the program writes into the log when it hands over; the script starts a
// new log, so a log that still begins with it means the script never ran.
QByteArray handOverLogLine(const QString &localTime);

// Why the last install did not finish, read from its log: the error the script wrote, or
// that the script never ran or stopped half-way; nothing when it finished.
std::optional<QString> unfinishedInstallReason(const QByteArray &logText);

// SHA-256 as 64 lower-case hexadecimal characters.
QString sha256Hex(const QByteArray &bytes);
// True when `expected` (case-insensitive, not trimmed) names the digest `actual`.
bool digestMatches(const QString &actual, const std::optional<QString> &expected);

} // namespace vz::update
