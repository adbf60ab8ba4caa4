#include "update/update_rules.h"

#include "text/ecma.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace vz::update {

bool isCheckDue(const QString &frequency, qint64 lastCheckMs, qint64 nowMs)
{
    if (frequency == QLatin1String(kFrequencyImmediate))
        return true;
    if (frequency == QLatin1String(kFrequencyManual))
        return false;
    const qint64 elapsed = nowMs - lastCheckMs;
    if (frequency == QLatin1String(kFrequencyWeekly))
        return elapsed > kWeekMs;
    return elapsed > kDayMs;
}

QString frequencyLabel(const QString &frequency)
{
    if (frequency == QLatin1String(kFrequencyImmediate))
        return QStringLiteral("即时检查");
    if (frequency == QLatin1String(kFrequencyWeekly))
        return QStringLiteral("每周检查");
    if (frequency == QLatin1String(kFrequencyManual))
        return QStringLiteral("仅手动检查");
    return QStringLiteral("每日检查");
}

std::optional<QString> absoluteUrl(const std::optional<QString> &url, const QString &base)
{
    if (!url || url->isEmpty())
        return url;
    const QString address = ecma::trim(*url);
    if (address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://")))
        return address;
    static const QRegularExpression trailingSlashes(QStringLiteral("/+\\z"));
    QString root = base;
    root.remove(trailingSlashes);
    if (address.startsWith(QLatin1Char('/')))
        return root + address;
    return root + QLatin1Char('/') + address;
}

namespace {

// A member that may be absent or null, else must be a text.
std::optional<QString> optionalText(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw MalformedAnswer{};
    return toQ(it->get<std::string>());
}

// A member that may be absent or null, else must be an integer (3, not 3.0 or "3").
std::optional<qint64> optionalInteger(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number_integer())
        throw MalformedAnswer{};
    return it->get<qint64>();
}

bool isTrue(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    return it != obj.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

std::optional<QString> announcedBase(const Json &answer)
{
    if (!answer.is_object())
        throw MalformedAnswer{};
    auto base = optionalText(answer, "server_api_base");
    if (base && base->isEmpty())
        return std::nullopt;
    return base;
}

UpdateInfo readCheckAnswer(const Json &answer, const QString &requestBase)
{
    if (!answer.is_object())
        throw MalformedAnswer{};
    if (!isTrue(answer, "update_available"))
        return UpdateInfo::none();
    static const Json kEmpty = Json::object();
    const auto latestIt = answer.find("latest");
    const Json &latest = latestIt == answer.end() || latestIt->is_null() ? kEmpty : *latestIt;
    if (!latest.is_object())
        throw MalformedAnswer{};

    UpdateInfo info;
    info.updateAvailable = true;
    info.forced = isTrue(answer, "force");
    info.serverApiBase = optionalText(answer, "server_api_base");
    info.versionName = optionalText(latest, "version_name");
    info.versionCode = optionalInteger(latest, "version_code");
    info.releaseNotes = optionalText(latest, "release_notes");
    info.sizeBytes = optionalInteger(latest, "size_bytes");
    info.sha256 = optionalText(latest, "sha256");
    const QString downloadBase = info.serverApiBase && !info.serverApiBase->isEmpty() ? *info.serverApiBase
                                                                                      : requestBase;
    info.downloadUrl = absoluteUrl(optionalText(latest, "download_url"), downloadBase);
    return info;
}

namespace {

bool isRefusedCharacter(QChar c)
{
    // Control and invisible formatting characters (a right-to-left override can disguise
    // an extension), and what Windows refuses in names (':' also names drives and streams).
    const auto category = c.category();
    if (category == QChar::Other_Control || category == QChar::Other_Format)
        return true;
    return QStringView(u"<>:\"|?*").contains(c);
}

bool isDeviceName(const QString &name)
{
    // Windows treats these as devices whatever the extension ("nul.zip").
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|CONIN\\$|CONOUT\\$|COM[0-9¹²³]|LPT[0-9¹²³])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString stem = name.section(QLatin1Char('.'), 0, 0);
    while (stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    return device.match(stem).hasMatch();
}

constexpr int kMaxArchiveNameLength = 128;

} // namespace

QString archiveFileName(const QString &downloadUrl)
{
    // The query and fragment are dropped first, so a "/" inside them cannot pick the name.
    QString name = downloadUrl;
    const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        name.truncate(cut);
    const qsizetype lastSeparator = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(lastSeparator + 1);
    name.removeIf(isRefusedCharacter);
    name = ecma::trim(name);
    // Windows drops trailing dots and blanks, which would turn "..." into the folder itself.
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    if (name.isEmpty() || name.size() > kMaxArchiveNameLength || isDeviceName(name))
        return QString::fromLatin1(kDefaultArchiveName);
    return name;
}

QByteArray installerScript()
{
    return QByteArrayLiteral("$ErrorActionPreference = 'Stop'\n"
                             "Start-Sleep -Seconds 2\n"
                             "$release = $args[0]\n"
                             "$zip = $args[1]\n"
                             "try {\n"
                             "  Add-Type -AssemblyName System.IO.Compression.FileSystem\n"
                             "  [System.IO.Compression.ZipFile]::ExtractToDirectory($zip, $release, $true)\n"
                             "  Start-Process -FilePath \"$release\\vuzered.exe\" -WorkingDirectory $release\n"
                             "  Remove-Item $zip -Force -ErrorAction SilentlyContinue\n"
                             "} catch {\n"
                             "  Start-Process -FilePath \"$release\\vuzered.exe\" -WorkingDirectory $release\n"
                             "}\n");
}

QStringList installerArguments(const QString &scriptPath, const QString &installDir, const QString &archivePath)
{
    return {QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"), QStringLiteral("-File"),
            scriptPath, installDir, archivePath};
}

QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool digestMatches(const QString &actual, const std::optional<QString> &expected)
{
    if (!expected || expected->isEmpty())
        return false;
    return actual.toLower() == expected->toLower();
}

} // namespace vz::update
