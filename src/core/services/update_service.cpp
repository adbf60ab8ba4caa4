/*
 * Checks a server for a newer build, downloads its archive into a private temporary folder while
 * hashing it and bounding its size, verifies the SHA-256 digest, and hands the archive to an
 * installer script started as a detached process. checkForUpdateWithReason gates on an API base
 * and on whether a check is due, records the check time, asks the server, and may store a newly
 * announced base. performUpdate chains _download, the digest check and _applyWindows, discarding
 * the archive whenever a later step fails. _applyWindows writes a first log line that
 * takeUnfinishedInstall reads at the next start to learn whether the installer ran. The frequency,
 * Wi-Fi-only and auto-install settings live in the preferences store with defaults of daily, true
 * and false.
 */
#include "services/update_service.h"

#include "net/http_client.h"
#include "platform/environment.h"
#include "services/access_service.h"
#include "store/preferences_store.h"
#include "update/update_rules.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QCoroSignal>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

namespace vz {

namespace {

PreferencesStore &prefs() { return PreferencesStore::shared(); }
// _download names its folders with this prefix, and _discard removes only folders whose names
// start with it.
constexpr auto kDownloadFolderPrefix = "vuzered-update-";
QString key(const char *k) { return QString::fromLatin1(k); }

// Resumes once the reply has more to read or has finished. The wake-up timer turns
// "whichever signal comes first" into one awaitable signal.
QCoro::Task<> nextActivity(QNetworkReply *reply)
{
    // The connections use wake as their context object, so they are cut when wake is destroyed at
    // the end of this coroutine.
    QTimer wake;
    wake.setSingleShot(true);
    // start(0) restarts a pending single shot, so several signals arriving together still produce
    // one timeout.
    auto poke = [&wake] { wake.start(0); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &wake, poke);
    QObject::connect(reply, &QNetworkReply::readyRead, &wake, poke);
    QObject::connect(reply, &QNetworkReply::finished, &wake, poke);
    // A reply that already finished emits no more signals, so waiting for one would never resume.
    if (reply->isFinished())
        co_return;
    co_await qCoro(&wake, &QTimer::timeout);
}

bool isRedirect(int status) { return status >= 300 && status < 400; }

} // namespace

QCoro::Task<bool> UpdateService::shouldCheck(bool force)
{
    if (force)
        co_return true;
    const QString frequency = co_await getFrequency();
    // A check that was never recorded counts as time 0.
    const qint64 last = prefs().getInt(key(kLastCheckKey)).value_or(0);
    co_return update::isCheckDue(frequency, last, Environment::current().clock->nowMs());
}

QCoro::Task<UpdateInfo> UpdateService::checkForUpdate(bool force)
{
    const UpdateCheck check = co_await checkForUpdateWithReason(force);
    co_return check.info;
}

QCoro::Task<UpdateCheck> UpdateService::checkForUpdateWithReason(bool force)
{
    const UpdateCheck noAnswer{UpdateInfo::none(), CheckOutcome::NoAnswer};
    try {
        const QString base = co_await AccessService::getApiBase();
        if (base.isEmpty())
            co_return UpdateCheck{UpdateInfo::none(), CheckOutcome::Offline};
        if (!co_await shouldCheck(force))
            co_return UpdateCheck{UpdateInfo::none(), CheckOutcome::NotDue};
        // Counted as made before the request, so a failing server is not asked again at once.
        co_await prefs().setInt(key(kLastCheckKey), Environment::current().clock->nowMs());
        const QString deviceId = co_await AccessService::getDeviceId();
        const QString address = base + QStringLiteral("/api/v1/update/check?platform=") + QLatin1String(update::kPlatform)
                                + QStringLiteral("&version_code=") + QString::number(update::versionCode())
                                + QStringLiteral("&device_id=") + deviceId;
        const http::Response response =
            co_await http::get(QUrl(address), {}, std::chrono::milliseconds(kCheckTimeoutMs));
        if (!response.ok())
            co_return noAnswer;
        const auto answer = parseJsonObject(response.body);
        if (!answer)
            co_return noAnswer;
        const auto announced = update::announcedBase(*answer);
        // The announced base is stored for later calls. This answer is still read against the base
        // it was fetched from.
        if (announced && *announced != base)
            co_await prefs().setString(key(AccessService::kApiBaseKey), *announced);
        co_return UpdateCheck{update::readCheckAnswer(*answer, base), CheckOutcome::Answered};
    } catch (...) {
        co_return noAnswer;
    }
}

std::optional<QString> UpdateService::_absoluteUrl(std::optional<QString> url, QString base)
{
    return update::absoluteUrl(url, base);
}

QCoro::Task<QString> UpdateService::getFrequency()
{
    co_return prefs().getString(key(kFrequencyKey)).value_or(QString::fromLatin1(update::kFrequencyDaily));
}

QCoro::Task<> UpdateService::setFrequency(QString frequency)
{
    co_await prefs().setString(key(kFrequencyKey), frequency);
}

QCoro::Task<bool> UpdateService::getOnlyWifi()
{
    co_return prefs().getBool(key(kOnlyWifiKey)).value_or(true);
}

QCoro::Task<> UpdateService::setOnlyWifi(bool onlyWifi)
{
    co_await prefs().setBool(key(kOnlyWifiKey), onlyWifi);
}

QCoro::Task<bool> UpdateService::getAutoInstall()
{
    co_return prefs().getBool(key(kAutoInstallKey)).value_or(false);
}

QCoro::Task<> UpdateService::setAutoInstall(bool autoInstall)
{
    co_await prefs().setBool(key(kAutoInstallKey), autoInstall);
}

QCoro::Task<UpdateResult> UpdateService::performUpdate(UpdateInfo info, Progress onProgress)
{
    try {
        if (!info.downloadUrl || info.downloadUrl->isEmpty())
            co_return UpdateResult{false, QString::fromUtf8(kNoAddressMessage)};
        // A positive announced size bounds the download; anything else cannot be one.
        const std::optional<qint64> maxBytes =
            info.sizeBytes && *info.sizeBytes > 0 ? info.sizeBytes : std::optional<qint64>();
        const auto archive = co_await _download(*info.downloadUrl, std::move(onProgress), maxBytes);
        if (!archive)
            co_return UpdateResult{false, QString::fromUtf8(kDownloadFailedMessage)};
        // An archive without a matching digest is never installed.
        if (!update::digestMatches(archive->sha256, info.sha256)) {
            _discard(archive->path);
            co_return UpdateResult{false, QString::fromUtf8(kDigestFailedMessage)};
        }
        // On success the archive stays where it is, because the installer reads it after this
        // process ends.
        UpdateResult handedOver = co_await _applyWindows(archive->path);
        if (!handedOver.success)
            _discard(archive->path);
        co_return handedOver;
    } catch (...) {
        co_return UpdateResult{false, QString::fromUtf8(kDownloadFailedMessage)};
    }
}

QCoro::Task<std::optional<QString>> UpdateService::downloadFile(QString url, Progress onProgress,
                                                                std::optional<qint64> maxBytes)
{
    const auto archive = co_await _download(url, std::move(onProgress), maxBytes);
    co_return archive ? std::optional<QString>(archive->path) : std::nullopt;
}

void UpdateService::_discard(const QString &archivePath)
{
    // rmdir fails on a folder that still holds anything, so other files in it are left alone.
    const QString folder = QFileInfo(archivePath).absolutePath();
    QFile::remove(archivePath);
    // Only a folder of our own naming is ever removed, and only when nothing else is in it.
    if (QFileInfo(folder).fileName().startsWith(QLatin1String(kDownloadFolderPrefix)))
        QDir().rmdir(folder);
}

QCoro::Task<std::optional<UpdateService::Archive>> UpdateService::_download(QString url, Progress onProgress,
                                                                             std::optional<qint64> maxBytes)
{
    const QUrl address(url, QUrl::StrictMode);
    // Only an absolute http or https URL with a host, parsed strictly, is fetched.
    if (!address.isValid() || address.host().isEmpty()
        || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        co_return std::nullopt;
    const QString tempDir = QDir::tempPath();
    if (tempDir.isEmpty() || !QDir(tempDir).exists())
        co_return std::nullopt;
    // A fresh folder that only this user can enter: no other program can predict the
    // archive's path, place a file or link there first, or swap the archive after it was
    // verified. The plain file name keeps the archive inside it.
    QTemporaryDir folder(QDir(tempDir).filePath(QLatin1String(kDownloadFolderPrefix) + QStringLiteral("XXXXXX")));
    if (!folder.isValid())
        co_return std::nullopt;
    const QString target = folder.filePath(update::archiveFileName(url));
    const qint64 limit = maxBytes.value_or(kMaxArchiveBytes);

    QNetworkRequest request(address);
    // Redirects are followed, except those that would go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // A transfer that sends nothing for this long is aborted by Qt and ends with a reply error.
    request.setTransferTimeout(kDownloadStallTimeoutMs);
    QNetworkReply *reply = Environment::current().network->get(request);

    QFile file(target);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool opened = false;
    bool failed = false;
    qint64 received = 0;
    qint64 announced = 0;
    for (;;) {
        if (!opened) {
            const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const int status = statusAttribute.toInt();
            // Waits until a status is known and is not a redirect still being followed. A redirect
            // status on a finished reply is final, and it then fails the 200 test.
            if (statusAttribute.isValid() && !(isRedirect(status) && !reply->isFinished())) {
                announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
                // A missing Content-Length reads as 0 and passes the limit test. NewOnly refuses a
                // file that already exists at the target.
                if (status != 200 || announced > limit || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                    failed = true;
                    break;
                }
                opened = true;
            }
        }
        if (opened) {
            const QByteArray chunk = reply->readAll();
            if (!chunk.isEmpty()) {
                received += chunk.size();
                // The total is checked before writing, so an over-long chunk never reaches the
                // file.
                if (received > limit) {
                    qDebug() << "Update: the archive is longer than" << limit << "bytes";
                    failed = true;
                    break;
                }
                if (file.write(chunk) != chunk.size()) {
                    failed = true;
                    break;
                }
                hash.addData(chunk);
                // Progress is reported only against an announced length; for example, 512 bytes of
                // 2048 reports 0.25.
                if (announced > 0 && onProgress)
                    onProgress(double(received) / double(announced));
            }
        }
        if (reply->isFinished())
            break;
        co_await nextActivity(reply);
    }
    // A body cut short, a transfer error or no answer at all.
    if (!failed && (!opened || reply->error() != QNetworkReply::NoError || (announced > 0 && received != announced)))
        failed = true;
    // A loop that broke early leaves the reply running, so it is stopped here.
    if (!reply->isFinished())
        reply->abort();
    // deleteLater rather than delete, because the reply may still be inside its own signal
    // handling.
    reply->deleteLater();
    if (opened) {
        file.close(); // flushes; a failed flush (full disk) is an error
        if (file.error() != QFileDevice::NoError)
            failed = true;
    }
    // folder still auto-removes, so its destructor deletes the folder together with the partial
    // file.
    if (failed) {
        // A partial archive is of no use to anyone; the folder goes with it.
        co_return std::nullopt;
    }
    // Kept until the installer has taken the archive.
    folder.setAutoRemove(false);
    // The digest is lowercase hex of the bytes as they were written, hashed chunk by chunk.
    co_return Archive{target, QString::fromLatin1(hash.result().toHex())};
}

std::optional<QString> UpdateService::sha256Of(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the whole file from the device. A read failure gives nullopt rather than a
    // digest of part of the file.
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

bool UpdateService::verifySha256(const QString &filePath, const std::optional<QString> &expected)
{
    // A missing or empty expected digest is never a match.
    if (!expected || expected->isEmpty())
        return false;
    const auto actual = sha256Of(filePath);
    return actual && update::digestMatches(*actual, expected);
}

QString &UpdateService::_installDirectoryOverride()
{
    // A static value that, when not empty, replaces the installed program's folder.
    static QString dir;
    return dir;
}

QString UpdateService::_installDirectory()
{
    if (!_installDirectoryOverride().isEmpty())
        return _installDirectoryOverride();
    // canonicalPath resolves links and gives an empty string when it fails, in which case the
    // plain application folder is used.
    const QString resolved = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    return resolved.isEmpty() ? QCoreApplication::applicationDirPath() : resolved;
}

QString UpdateService::_installerProgram()
{
    // %SystemRoot%; %windir% names the same folder on every Windows.
    QString root = qEnvironmentVariable("SystemRoot");
    // windir is consulted only when SystemRoot is unset or empty.
    if (root.isEmpty())
        root = qEnvironmentVariable("windir");
    return update::installerProgram(root);
}

QCoro::Task<UpdateResult> UpdateService::_applyWindows(QString archivePath)
{
    const UpdateResult failure{false, QString::fromUtf8(kInstallerFailedMessage)};
    const QString installDir = _installDirectory();
    if (installDir.isEmpty())
        co_return failure;
    const QDir dir(installDir);
    const QString scriptPath = dir.filePath(QString::fromLatin1(update::kInstallerScriptName));
    // QSaveFile writes beside the target and renames on commit, so a half-written script never
    // replaces the whole one.
    QSaveFile script(scriptPath);
    const QByteArray text = update::installerScript();
    // Written as bytes: the line ends stay LF on every platform.
    if (!script.open(QIODevice::WriteOnly) || script.write(text) != text.size() || !script.commit()) {
        qDebug().noquote() << "Update: cannot write" << scriptPath << "-" << script.errorString();
        co_return failure;
    }
    // The script starts a log of its own; if this line is still all there is at the next
    // start, the script never ran.
    const QString logPath = dir.filePath(QString::fromLatin1(update::kInstallerLogName));
    QSaveFile log(logPath);
    const QString now =
        QDateTime::fromMSecsSinceEpoch(Environment::current().clock->nowMs()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // If this first line is still the whole log at the next start, takeUnfinishedInstall can tell
    // that the script never ran.
    const QByteArray line = update::handOverLogLine(now);
    if (!log.open(QIODevice::WriteOnly) || log.write(line) != line.size() || !log.commit()) {
        qDebug().noquote() << "Update: cannot write" << logPath << "-" << log.errorString();
        co_return failure;
    }
    const QStringList arguments =
        update::installerArguments(QDir::toNativeSeparators(scriptPath), QDir::toNativeSeparators(installDir),
                                   QDir::toNativeSeparators(archivePath), QCoreApplication::applicationPid());
    // Detached, so the installer keeps running after this process exits. The running process id is
    // among its arguments.
    if (!Environment::current().processes->startDetached(_installerProgram(), arguments, installDir)) {
        qDebug() << "Update: cannot start the installer";
        // The reader is told now; nothing is left to report at the next start.
        QFile::remove(logPath);
        co_return failure;
    }
    co_return UpdateResult{true, QString::fromUtf8(kHandedOverMessage)};
}

std::optional<QString> UpdateService::takeUnfinishedInstall()
{
    const QDir dir(_installDirectory());
    const QString logPath = dir.filePath(QString::fromLatin1(update::kInstallerLogName));
    QFile log(logPath);
    if (!log.exists() || !log.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A few lines are expected; a huge file is not ours to read whole.
    constexpr qint64 kMaxLogBytes = 64 * 1024;
    // Only the tail is read; for example, a 100 KiB log is read from byte 36 KiB onward.
    if (log.size() > kMaxLogBytes)
        log.seek(log.size() - kMaxLogBytes);
    const QByteArray text = log.read(kMaxLogBytes);
    log.close();
    // Reported once: the log moves aside (kept for a look), or goes when it cannot.
    const QString lastPath = dir.filePath(QString::fromLatin1(update::kInstallerLastLogName));
    // QFile::rename fails when its destination exists, so any earlier last log is removed first.
    QFile::remove(lastPath);
    if (!QFile::rename(logPath, lastPath))
        QFile::remove(logPath);
    // The reason is computed from the text already read, even when the log could not be moved
    // aside.
    return update::unfinishedInstallReason(text);
}

} // namespace vz
