#pragma once

#include "update/update_info.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace vz {

// Asks the server for a newer build, keeps the four update preferences, and downloads,
// verifies and hands an update over to the installer script. Static operations; every
// failure is absorbed into a neutral result.
class UpdateService {
public:
    static constexpr auto kFrequencyKey = "update_frequency";
    static constexpr auto kLastCheckKey = "update_last_check_ts";
    static constexpr auto kOnlyWifiKey = "update_only_wifi";
    static constexpr auto kAutoInstallKey = "update_auto_install";
    static constexpr int kCheckTimeoutMs = 10000;
    // A download gives up after this long without a byte: before the answer starts, and
    // also when a body stops arriving.
    static constexpr int kDownloadStallTimeoutMs = 900000;

    // Receives the download fraction (0..1).
    using Progress = std::function<void(double)>;

    // The no-update record when offline, not due (unless `force`) or on any failure.
    static QCoro::Task<UpdateInfo> checkForUpdate(bool force = false);
    static QCoro::Task<bool> shouldCheck(bool force = false);

    static QCoro::Task<QString> getFrequency();
    static QCoro::Task<> setFrequency(QString frequency);
    static QCoro::Task<bool> getOnlyWifi();
    static QCoro::Task<> setOnlyWifi(bool onlyWifi);
    static QCoro::Task<bool> getAutoInstall();
    static QCoro::Task<> setAutoInstall(bool autoInstall);

    // Download, verification and hand-over to the installer.
    static QCoro::Task<UpdateResult> performUpdate(UpdateInfo info, Progress onProgress);
    // Streams the archive into the temporary directory; the file's path, or nothing.
    static QCoro::Task<std::optional<QString>> downloadFile(QString url, Progress onProgress);
    // Lower-case hexadecimal SHA-256 of the whole file; nothing when it cannot be read.
    static std::optional<QString> sha256Of(const QString &filePath);
    // False without an expected digest, when they differ, or when the file cannot be read.
    static bool verifySha256(const QString &filePath, const std::optional<QString> &expected);

    // Messages of an update attempt.
    static constexpr auto kNoAddressMessage = "下载地址为空";
    static constexpr auto kDownloadFailedMessage = "下载失败，请检查网络后重试";
    static constexpr auto kDigestFailedMessage = "文件校验失败，请重新下载";
    static constexpr auto kInstallerFailedMessage = "启动更新器失败";
    static constexpr auto kHandedOverMessage = "正在更新，请稍候...";

    // Why the last install did not finish (from the installer's log beside the program),
    // or nothing when it finished or there was none. Each log is reported once.
    static std::optional<QString> takeUnfinishedInstall();

private:
    friend class TestUpdateService;
    friend class TestSettingsUpdateScreens;

    static std::optional<QString> _absoluteUrl(std::optional<QString> url, QString base);
    static QCoro::Task<UpdateResult> _applyWindows(QString archivePath);
    // Windows PowerShell by its full path.
    static QString _installerProgram();
    // The directory of the running executable, unless a test chose another.
    static QString _installDirectory();
    static QString &_installDirectoryOverride();
};

} // namespace vz
