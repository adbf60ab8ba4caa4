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
    // The same check, with the reason beside the record.
    static QCoro::Task<UpdateCheck> checkForUpdateWithReason(bool force = false);
    static QCoro::Task<bool> shouldCheck(bool force = false);

    static QCoro::Task<QString> getFrequency();
    static QCoro::Task<> setFrequency(QString frequency);
    static QCoro::Task<bool> getOnlyWifi();
    static QCoro::Task<> setOnlyWifi(bool onlyWifi);
    static QCoro::Task<bool> getAutoInstall();
    static QCoro::Task<> setAutoInstall(bool autoInstall);

    // Without an announced size, no archive may be longer than this (a server that never
    // stops sending must not fill the disk).
    static constexpr qint64 kMaxArchiveBytes = qint64(1) << 30;

    // Download, verification and hand-over to the installer.
    static QCoro::Task<UpdateResult> performUpdate(UpdateInfo info, Progress onProgress);
    // Streams the archive into a fresh private folder of the temporary directory (one per
    // download, named "vuzered-update-XXXXXX"), hashing it as it arrives. The file's path,
    // or nothing; nothing is left behind on failure. `maxBytes` bounds the archive (an
    // announced "size_bytes"); longer archives are refused as soon as they pass it.
    static QCoro::Task<std::optional<QString>> downloadFile(QString url, Progress onProgress,
                                                            std::optional<qint64> maxBytes = std::nullopt);
    // Lower-case hexadecimal SHA-256 of the whole file, read piece by piece; nothing when it
    // cannot be read.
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

    // A downloaded archive: its path inside its private folder, and its digest.
    struct Archive {
        QString path;
        QString sha256;
    };
    static QCoro::Task<std::optional<Archive>> _download(QString url, Progress onProgress,
                                                         std::optional<qint64> maxBytes);
    // Removes an archive and the private folder it was downloaded into.
    static void _discard(const QString &archivePath);

    static std::optional<QString> _absoluteUrl(std::optional<QString> url, QString base);
    static QCoro::Task<UpdateResult> _applyWindows(QString archivePath);
    // Windows PowerShell by its full path.
    static QString _installerProgram();
    // The directory of the running executable, unless a test chose another.
    static QString _installDirectory();
    static QString &_installDirectoryOverride();
};

} // namespace vz
