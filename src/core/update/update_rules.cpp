#include "update/update_rules.h"

#include "text/ecma.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>

namespace vz::update {

int versionCode()
{
    return VUZERED_VERSION_CODE;
}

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
    // Windows PowerShell 5.1 (.NET Framework), the powershell.exe of every Windows 10 and 11:
    // - [ZipFile]::ExtractToDirectory has no overwrite overload there; Expand-Archive -Force
    //   (5.0+) overwrites, but accepts only names ending in ".zip" and treats
    //   -DestinationPath as a wildcard pattern, so a folder with "[" or "]" in its path is
    //   unpacked entry by entry through .NET instead;
    // - -Path, Start-Process -FilePath and -WorkingDirectory treat "[" and "]" as wildcards:
    //   -LiteralPath everywhere, and .NET to start the program;
    // - a script without a byte-order mark is read in the ANSI code page: ASCII only; every
    //   path comes in as an argument, never inside the text;
    // - the module-qualified name, so a module that brings its own Expand-Archive (PSCX)
    //   does not stand in.
    return QByteArrayLiteral(
        "# Vuzered updater, run by the program after it has verified the update archive.\n"
        "# Arguments: installation folder, update archive, id of the program's process.\n"
        "param([string]$Release, [string]$Zip, [int]$ProgramId = 0)\n"
        "$ErrorActionPreference = 'Stop'\n"
        "$ProgressPreference = 'SilentlyContinue'\n"
        "$folder = $Release.TrimEnd('\\')\n"
        "$log = $folder + '\\updater.log'\n"
        "$exe = $folder + '\\vuzered.exe'\n"
        "\n"
        "function Write-Step([string]$Text) {\n"
        "  $line = (Get-Date).ToString('yyyy-MM-dd HH:mm:ss') + ' ' + $Text\n"
        "  try { Add-Content -LiteralPath $log -Value $line -Encoding UTF8 } catch { }\n"
        "}\n"
        "\n"
        "function Start-Program {\n"
        "  $info = New-Object System.Diagnostics.ProcessStartInfo\n"
        "  $info.FileName = $exe\n"
        "  $info.WorkingDirectory = $folder\n"
        "  $info.UseShellExecute = $false\n"
        "  [void][System.Diagnostics.Process]::Start($info)\n"
        "}\n"
        "\n"
        "function Expand-Update([string]$Archive) {\n"
        "  if ($folder.IndexOfAny([char[]]'[]') -lt 0) {\n"
        "    Microsoft.PowerShell.Archive\\Expand-Archive -LiteralPath $Archive -DestinationPath $Release -Force\n"
        "    return\n"
        "  }\n"
        "  Add-Type -AssemblyName System.IO.Compression.FileSystem\n"
        "  $root = [System.IO.Path]::GetFullPath($folder + '\\')\n"
        "  $zipFile = [System.IO.Compression.ZipFile]::OpenRead($Archive)\n"
        "  try {\n"
        "    foreach ($entry in $zipFile.Entries) {\n"
        "      $target = [System.IO.Path]::GetFullPath([System.IO.Path]::Combine($root, $entry.FullName))\n"
        "      if (-not $target.StartsWith($root, [System.StringComparison]::OrdinalIgnoreCase)) {\n"
        "        throw ('archive entry outside the folder: ' + $entry.FullName)\n"
        "      }\n"
        "      if ($entry.Name -eq '') {\n"
        "        [void][System.IO.Directory]::CreateDirectory($target)\n"
        "      } else {\n"
        "        [void][System.IO.Directory]::CreateDirectory([System.IO.Path]::GetDirectoryName($target))\n"
        "        [System.IO.Compression.ZipFileExtensions]::ExtractToFile($entry, $target, $true)\n"
        "      }\n"
        "    }\n"
        "  } finally {\n"
        "    $zipFile.Dispose()\n"
        "  }\n"
        "}\n"
        "\n"
        "try { Set-Content -LiteralPath $log -Value ((Get-Date).ToString('yyyy-MM-dd HH:mm:ss') + ' START') -Encoding UTF8 } catch { }\n"
        "try {\n"
        "  if ($ProgramId -gt 0) {\n"
        "    Write-Step ('WAIT for process ' + $ProgramId)\n"
        "    $running = Get-Process -Id $ProgramId -ErrorAction SilentlyContinue\n"
        "    if ($running -and -not $running.WaitForExit(30000)) {\n"
        "      throw ('the program (process ' + $ProgramId + ') did not end within 30 s')\n"
        "    }\n"
        "  }\n"
        "  $archive = $Zip\n"
        "  if (-not $Zip.EndsWith('.zip', [System.StringComparison]::OrdinalIgnoreCase)) {\n"
        "    $archive = $Zip + '.zip'\n"
        "    [System.IO.File]::Copy($Zip, $archive, $true)\n"
        "  }\n"
        "  Write-Step ('UNPACK ' + $archive)\n"
        "  Expand-Update $archive\n"
        "  Write-Step 'DONE'\n"
        "  Start-Program\n"
        "  Remove-Item -LiteralPath $Zip -Force -ErrorAction SilentlyContinue\n"
        "  if ($archive -ne $Zip) { Remove-Item -LiteralPath $archive -Force -ErrorAction SilentlyContinue }\n"
        "} catch {\n"
        "  Write-Step ('FAILED: ' + $_.Exception.Message)\n"
        "  try { Start-Program } catch { Write-Step ('RESTART FAILED: ' + $_.Exception.Message) }\n"
        "}\n");
}

QString installerProgram(const QString &systemRoot)
{
    QString root = systemRoot.isEmpty() ? QStringLiteral("C:\\Windows") : systemRoot;
    while (root.endsWith(QLatin1Char('\\')) || root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + QStringLiteral("\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
}

QStringList installerArguments(const QString &scriptPath, const QString &installDir, const QString &archivePath,
                               qint64 programPid)
{
    // A folder argument never ends in "\": in a quoted command-line argument a "\" before
    // the closing quote escapes it, and powershell.exe would read one argument too few.
    QString folder = installDir;
    while (folder.size() > 3 && (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))))
        folder.chop(1);
    return {QStringLiteral("-NoProfile"),       QStringLiteral("-NonInteractive"), QStringLiteral("-WindowStyle"),
            QStringLiteral("Hidden"),           QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"),
            QStringLiteral("-File"),            scriptPath,                         folder,
            archivePath,                        QString::number(programPid)};
}

QByteArray handOverLogLine(const QString &localTime)
{
    return localTime.toUtf8() + " HANDED OVER\n";
}

std::optional<QString> unfinishedInstallReason(const QByteArray &logText)
{
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    QString text = QString::fromUtf8(logText);
    text.remove(QChar(0xFEFF)); // Windows PowerShell writes UTF-8 with a byte-order mark
    bool started = false;
    std::optional<QString> failure;
    bool done = false;
    QString lastStep;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        const auto match = stamp.match(line);
        if (match.hasMatch())
            line = line.mid(match.capturedLength());
        if (line.isEmpty())
            continue;
        if (line == QLatin1String("HANDED OVER"))
            continue;
        started = true;
        if (line == QLatin1String("DONE")) {
            done = true;
            failure.reset();
        } else if (line.startsWith(QLatin1String("FAILED:"))) {
            // The first failure after the last "DONE" says why; later ones follow from it.
            if (!failure)
                failure = line.mid(7).trimmed();
            done = false;
        } else if (!line.startsWith(QLatin1String("RESTART FAILED:"))) {
            lastStep = line.section(QLatin1Char(' '), 0, 0);
        }
    }
    if (!started)
        return QStringLiteral("更新程序没有运行");
    if (failure)
        return failure->isEmpty() ? QStringLiteral("更新程序出错") : *failure;
    if (done)
        return std::nullopt;
    // The script's step words, as the reader reads them.
    static const QHash<QString, QString> stepNames{{QStringLiteral("START"), QStringLiteral("开始")},
                                                   {QStringLiteral("WAIT"), QStringLiteral("等待程序退出")},
                                                   {QStringLiteral("UNPACK"), QStringLiteral("解压更新包")}};
    return QStringLiteral("更新程序中途停止（") + stepNames.value(lastStep, lastStep) + QStringLiteral("）");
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
