/*
 * Command-line entry of the server: runCli takes the command from argv[1], parseArgs splits the
 * words into positionals and options, and each handler checks its options before doing any work.
 * Handlers that need data open and migrate the database through openDatabase and work through a
 * ServerStore built on the wall clock and system random bytes. serve runs the HTTP API until
 * SIGTERM or SIGINT; release adds, lists and removes catalogue entries along with their archive
 * files; backup copies the SQLite file; stats prints counts. Exit codes follow the sysexits style:
 * 64 usage, 65 refused data, 66 unreadable input, 73 cannot write, 2 and 3 database problems, 1 an
 * uncaught exception.
 */
#include "cli.h"

#include "database.h"
#include "http_api.h"
#include "schema.h"
#include "server_store.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <pthread.h>
#include <sstream>
#include <thread>

namespace vz::server {

namespace fs = std::filesystem;

namespace {

// Request bodies above 1 MiB are refused by the HTTP server.
constexpr std::size_t kMaxBody = 1024 * 1024;

const char *kUsage = R"(vuzered-server: the server the Vuzered reader talks to.

Commands:
  serve            answer the program's calls
  release add      add a release archive to the catalogue
  release list     list the catalogue
  release remove   remove a release from the catalogue
  backup FILE      write a consistent copy of the SQLite database while serving
  stats            devices seen this week, reads per stage

Every command takes --data DIR (default $XDG_DATA_HOME/vuzered-server, else
~/.local/share/vuzered-server) and --database URL (a postgresql:// address; default: the
SQLite file vuzered.db in the data folder; the variable VUZERED_DATABASE is read when the
option is absent, which keeps a password out of the process list).
Run "vuzered-server COMMAND --help" for the options of one command.
)";

const char *kServeHelp = R"(vuzered-server serve [options]

  --listen HOST:PORT     address to listen on (default 127.0.0.1:8787; port 0 picks a free one)
  --data DIR             data folder: SQLite database and releases/ (see "help")
  --database URL         PostgreSQL instead of SQLite, e.g. postgresql://vuzered@db/vuzered
  --public-base URL      announced to the program as its server base (e.g. https://reader.example.org)
  --threads N            requests handled at once (default 16)
  --logins-per-minute N  device logins allowed per client address and minute (default 30)
  --real-ip-header NAME  behind a reverse proxy on this machine: take the client address from
                         this header (e.g. X-Real-IP) when the peer is 127.0.0.1 or ::1
  --dev-login            also answer /api/v1/auth/dev-login (development only)

Prints "listening on http://HOST:PORT" once ready; one log line per request on standard
error (method, path, status, duration). SIGTERM or SIGINT ends it after the requests under way.
)";

const char *kReleaseHelp = R"(vuzered-server release add --platform P --version-code N --version-name X --notes FILE
                          [--min-supported N] ARCHIVE
    Copies ARCHIVE into the releases folder, computes its size and SHA-256 and adds it to
    the catalogue. A version code not higher than the platform's last release is refused.
    Callers below --min-supported are told that the update is forced.
vuzered-server release list
vuzered-server release remove --platform P --version-code N
    Removes the release from the catalogue and its archive from the releases folder.
(--data / --database as for every command.)
)";

const char *kBackupHelp = R"(vuzered-server backup FILE [--data DIR]
    Writes a consistent copy of the SQLite database to FILE (which must not exist), also
    while the server is answering. For PostgreSQL use pg_dump instead.
)";

const char *kStatsHelp = R"(vuzered-server stats [--json]
    Accounts, devices seen in the last seven days, deleted accounts, and per stage the
    number of sections read and of readers.
)";

// Parsing starts at argv[1], so positional[0] is the command itself and later positionals follow
// it.
struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    bool help = false;
};

// Options that take no value.
bool isFlag(const std::string &name)
{
    // These names never consume the following word as their value.
    return name == "--dev-login" || name == "--json" || name == "--help" || name == "-h";
}

std::optional<Args> parseArgs(int argc, char **argv, int first)
{
    Args args;
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        // "-h" is the only short form; other words starting with a single dash become positionals.
        // In "--name=value" the split is at the first '=', and a repeated option keeps its last
        // value.
        if (arg.rfind("--", 0) == 0 || arg == "-h") {
            std::string value;
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            } else if (!isFlag(arg)) {
                // An option needing a value at the very end of the words fails the whole parse;
                // runCli then returns 64.
                if (i + 1 >= argc) {
                    std::cerr << "missing value for " << arg << "\n";
                    return std::nullopt;
                }
                // The next word is taken as the value even when it starts with "--".
                value = argv[++i];
            }
            if (arg == "--help" || arg == "-h")
                args.help = true;
            else
                args.options[arg] = value;
        } else {
            args.positional.push_back(arg);
        }
    }
    return args;
}

std::string option(const Args &args, const std::string &name, const std::string &fallback = {})
{
    const auto it = args.options.find(name);
    // An option given with an empty value ("--listen=") returns "", not the fallback.
    return it == args.options.end() ? fallback : it->second;
}

bool unknownOptions(const Args &args, std::initializer_list<const char *> known)
{
    for (const auto &[name, value] : args.options) {
        // --data and --database are accepted by every command on top of its own list.
        bool found = name == "--data" || name == "--database";
        for (const char *k : known)
            found = found || name == k;
        if (!found) {
            std::cerr << "unknown option " << name << "\n";
            return true;
        }
    }
    return false;
}

std::optional<std::int64_t> wholeNumber(const std::string &text)
{
    // Only unsigned digits, at most 18 of them, so std::stoll can't overflow and negative numbers
    // are rejected.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

fs::path dataDir(const Args &args)
{
    // Order: --data, then a non-empty XDG_DATA_HOME, then HOME, then the current directory.
    if (const std::string dir = option(args, "--data"); !dir.empty())
        return dir;
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "vuzered-server";
    const char *home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local/share/vuzered-server";
}

std::string databaseUrl(const Args &args)
{
    std::string url = option(args, "--database");
    // The environment variable is read only when --database is absent or empty.
    if (url.empty()) {
        if (const char *env = std::getenv("VUZERED_DATABASE"))
            url = env;
    }
    return url;
}

std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string randomBytes(std::size_t count)
{
    std::string out(count, '\0');
    // The system generator reads the operating system's source (getrandom).
    for (std::size_t i = 0; i < count; ++i)
        out[i] = char(QRandomGenerator::system()->bounded(256));
    return out;
}

// The database of the command line, migrated. Nothing (after a message) when it cannot be
// opened or is newer than this binary.
std::unique_ptr<Database> openDatabase(const Args &args, int poolSize, int *exitCode)
{
    // An empty URL means SQLite in the data folder, which is created first. migrate reports the
    // version it found; a found version of 0 prints nothing. On failure only `exitCode` is set and
    // nullptr comes back.
    try {
        std::unique_ptr<Database> db;
        const std::string url = databaseUrl(args);
        if (url.empty()) {
            const fs::path dir = dataDir(args);
            fs::create_directories(dir);
            db = openSqlite((dir / "vuzered.db").string(), poolSize);
        } else {
            db = openPostgres(url, poolSize);
        }
        const int found = migrate(*db);
        if (found != knownSchemaVersion() && found > 0)
            std::cerr << "schema upgraded from version " << found << " to " << knownSchemaVersion() << "\n";
        return db;
    } catch (const SchemaTooNew &e) {
        std::cerr << "refusing to start: " << e.what() << "\n";
        *exitCode = 3;
    } catch (const std::exception &e) {
        std::cerr << "cannot open the database: " << e.what() << "\n";
        *exitCode = 2;
    }
    return nullptr;
}

fs::path releasesDir(const Args &args)
{
    return dataDir(args) / "releases";
}

int serve(const Args &args)
{
    // Help is answered before the options are checked, so "serve --help" works even with bad
    // options.
    if (args.help) {
        std::cout << kServeHelp;
        return 0;
    }
    if (unknownOptions(args, {"--listen", "--public-base", "--threads", "--logins-per-minute", "--real-ip-header",
                              "--dev-login"}))
        return 64;
    const std::string listen = option(args, "--listen", "127.0.0.1:8787");
    // The last colon splits host and port, so "[::1]:8787" works; without any colon the port is
    // empty and rejected.
    const auto colon = listen.rfind(':');
    const auto port = wholeNumber(colon == std::string::npos ? "" : listen.substr(colon + 1));
    const auto threads = wholeNumber(option(args, "--threads", "16"));
    const auto logins = wholeNumber(option(args, "--logins-per-minute", "30"));
    // Threads must be 1..512; any whole number of logins per minute, 0 included, passes.
    if (!port || *port > 65535 || !threads || *threads < 1 || *threads > 512 || !logins) {
        std::cerr << "bad --listen, --threads or --logins-per-minute\n" << kServeHelp;
        return 64;
    }
    std::string host = listen.substr(0, colon);
    // Brackets around an IPv6 host are removed for binding and put back when the address is
    // printed.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);

    // Signals are taken by one thread with sigwait; every other thread blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // New threads inherit this mask, so it is set before the worker and stopper threads start;
    // otherwise a worker could receive the signal instead of the sigwait thread.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, a write to a closed client socket fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    int exitCode = 0;
    // The database pool gets the same size as the request thread pool.
    auto db = openDatabase(args, int(*threads), &exitCode);
    if (!db)
        return exitCode;
    // The wall clock in milliseconds and the system random bytes are given to the store as its
    // clock and random source.
    ServerStore store(*db, nowMs, randomBytes);

    ApiOptions options;
    options.releasesDir = releasesDir(args);
    options.publicBase = option(args, "--public-base");
    options.devLogin = args.options.count("--dev-login") > 0;
    options.loginsPerMinute = int(*logins);
    options.realIpHeader = option(args, "--real-ip-header");
    std::error_code ignored;
    fs::create_directories(options.releasesDir, ignored);

    httplib::Server server;
    const auto poolSize = std::size_t(*threads);
    // httplib calls this factory to make its worker pool of the chosen size.
    server.new_task_queue = [poolSize] { return new httplib::ThreadPool(poolSize); };
    server.set_payload_max_length(kMaxBody);
    // A slow or stalled client is cut off; a keep-alive connection idles 5 s at most.
    server.set_read_timeout(10, 0);
    server.set_write_timeout(30, 0);
    server.set_keep_alive_timeout(5);
    server.set_keep_alive_max_count(1000);
    installApi(server, store, options);

    // Port 0 lets the system choose; bind_to_any_port returns the chosen port, which is the one
    // printed.
    int bound = int(*port);
    if (*port == 0)
        bound = server.bind_to_any_port(host);
    else if (!server.bind_to_port(host, int(*port)))
        bound = -1;
    if (bound <= 0) {
        std::cerr << "cannot listen on " << listen << "\n";
        return 2;
    }
    // std::endl flushes, so a process reading standard output sees the line as soon as the server
    // is bound.
    std::cout << "listening on http://" << (host.find(':') != std::string::npos ? "[" + host + "]" : host) << ":"
              << bound << std::endl;

    // The stopper waits for SIGTERM or SIGINT and calls stop, which makes listen_after_bind
    // return; it captures the signal set by value and the server by reference.
    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    stopper.detach();
    server.listen_after_bind();
    std::cerr << "stopped\n";
    return 0;
}

int releaseAdd(const Args &args)
{
    if (unknownOptions(args, {"--platform", "--version-code", "--version-name", "--notes", "--min-supported"}))
        return 64;
    const std::string platform = option(args, "--platform");
    const auto code = wholeNumber(option(args, "--version-code"));
    const std::string name = option(args, "--version-name");
    const std::string notesFile = option(args, "--notes");
    const auto minSupported = wholeNumber(option(args, "--min-supported", "0"));
    // Exactly three positionals: "release", "add" and the archive path.
    if (platform.empty() || !code || name.empty() || notesFile.empty() || !minSupported || args.positional.size() != 3) {
        std::cerr << kReleaseHelp;
        return 64;
    }
    const fs::path archive = args.positional[2];
    const std::string fileName = archive.filename().string();
    // Only the archive's file name is kept; it becomes the name inside the releases folder.
    if (!isSafeFileName(fileName)) {
        std::cerr << "the archive's file name may hold only letters, digits, '.', '_' and '-': " << fileName << "\n";
        return 64;
    }
    std::ifstream notesIn(notesFile, std::ios::binary);
    if (!notesIn) {
        std::cerr << "cannot read the notes file " << notesFile << "\n";
        return 66;
    }
    std::stringstream notes;
    notes << notesIn.rdbuf();
    try {
        (void)Json(notes.str()).dump(); // the notes go out in JSON: they must be UTF-8
    } catch (const std::exception &) {
        std::cerr << "the notes file is not UTF-8 text\n";
        return 65;
    }

    int exitCode = 0;
    auto db = openDatabase(args, 1, &exitCode);
    if (!db)
        return exitCode;
    ServerStore store(*db, nowMs, randomBytes);
    // Checked early so a refused release is never copied; addRelease checks again in case another
    // release arrives during the copy.
    if (const auto newest = store.newestRelease(platform); newest && newest->versionCode >= *code) {
        std::cerr << "refused: the last " << platform << " release has version code " << newest->versionCode
                  << "; a new release needs a higher one\n";
        return 65;
    }

    const fs::path dir = releasesDir(args);
    fs::create_directories(dir);
    const fs::path target = dir / fileName;
    // An existing archive of the same name is never overwritten.
    if (fs::exists(target)) {
        std::cerr << "refused: " << target << " exists already (give the archive a new name)\n";
        return 65;
    }
    QFile in(QString::fromStdString(archive.string()));
    if (!in.open(QIODevice::ReadOnly)) {
        std::cerr << "cannot read " << archive << "\n";
        return 66;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The copy goes to a hidden file in the same folder and is renamed only when complete, so a
    // partial archive never appears under its final name.
    const fs::path partial = dir / ("." + fileName + ".partial");
    {
        QFile out(QString::fromStdString(partial.string()));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::cerr << "cannot write " << partial << "\n";
            return 73;
        }
        // The SHA-256 is computed over the same 1 MiB chunks that are written, so it matches the
        // stored copy.
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            // A read error stops the loop; the error is reported by the check after the loop.
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                break;
            hash.addData(chunk);
            if (out.write(chunk) != chunk.size()) {
                std::cerr << "cannot write " << partial << "\n";
                out.remove();
                return 73;
            }
        }
        if (!out.flush() || in.error() != QFileDevice::NoError) {
            std::cerr << "copying the archive failed\n";
            out.remove();
            return 73;
        }
        ::fsync(out.handle());
    }
    fs::rename(partial, target);

    Release release;
    release.platform = platform;
    release.versionCode = *code;
    release.versionName = name;
    release.notes = notes.str();
    release.minSupported = *minSupported;
    release.fileName = fileName;
    // The size is read from the copy on disk.
    release.sizeBytes = std::int64_t(fs::file_size(target));
    release.sha256 = hash.result().toHex().toStdString();
    release.createdMs = nowMs();
    try {
        // When the store refuses, or throws, the copied archive is removed so the folder and the
        // catalogue stay matched; the exception then reaches runCli's handler.
        if (!store.addRelease(release)) {
            fs::remove(target);
            std::cerr << "refused: a release with this or a higher version code was added meanwhile\n";
            return 65;
        }
    } catch (...) {
        fs::remove(target);
        throw;
    }
    std::cout << "added " << platform << " " << name << " (" << *code << ") " << fileName << " " << release.sizeBytes
              << " bytes sha256 " << release.sha256 << "\n";
    return 0;
}

int releaseList(const Args &args)
{
    if (unknownOptions(args, {}))
        return 64;
    int exitCode = 0;
    auto db = openDatabase(args, 1, &exitCode);
    if (!db)
        return exitCode;
    ServerStore store(*db, nowMs, randomBytes);
    const auto releases = store.releases();
    if (releases.empty())
        std::cout << "no releases\n";
    for (const Release &r : releases) {
        std::cout << r.platform << "\t" << r.versionCode << "\t" << r.versionName << "\tmin " << r.minSupported << "\t"
                  << r.fileName << "\t" << r.sizeBytes << "\t" << r.sha256 << "\n";
    }
    return 0;
}

int releaseRemove(const Args &args)
{
    if (unknownOptions(args, {"--platform", "--version-code"}))
        return 64;
    const std::string platform = option(args, "--platform");
    const auto code = wholeNumber(option(args, "--version-code"));
    if (platform.empty() || !code) {
        std::cerr << kReleaseHelp;
        return 64;
    }
    int exitCode = 0;
    auto db = openDatabase(args, 1, &exitCode);
    if (!db)
        return exitCode;
    ServerStore store(*db, nowMs, randomBytes);
    std::string fileName;
    // The store gives back the removed release's file name for deleting its archive.
    if (!store.removeRelease(platform, *code, &fileName)) {
        std::cerr << "no " << platform << " release with version code " << *code << "\n";
        return 65;
    }
    std::error_code ignored;
    // The stored name must pass isSafeFileName before it is joined to the releases folder; a
    // failed delete is ignored and the catalogue entry stays removed.
    if (isSafeFileName(fileName))
        fs::remove(releasesDir(args) / fileName, ignored);
    std::cout << "removed " << platform << " " << *code << "\n";
    return 0;
}

int release(const Args &args)
{
    // positional[0] is "release", so the subcommand is the second word.
    const std::string what = args.positional.size() > 1 ? args.positional[1] : "";
    if (args.help || what.empty()) {
        std::cout << kReleaseHelp;
        // A bare "release" prints its help but returns the usage code 64.
        return args.help ? 0 : 64;
    }
    if (what == "add")
        return releaseAdd(args);
    if (what == "list")
        return releaseList(args);
    if (what == "remove")
        return releaseRemove(args);
    std::cerr << "unknown release command " << what << "\n" << kReleaseHelp;
    return 64;
}

int backup(const Args &args)
{
    if (args.help) {
        std::cout << kBackupHelp;
        return 0;
    }
    // Exactly "backup" and FILE as positionals.
    if (unknownOptions(args, {}) || args.positional.size() != 2) {
        std::cerr << kBackupHelp;
        return 64;
    }
    // VUZERED_DATABASE counts here too, as it does in databaseUrl.
    if (!databaseUrl(args).empty()) {
        std::cerr << "the database is PostgreSQL: back it up with pg_dump\n";
        return 64;
    }
    const fs::path file = args.positional[1];
    if (fs::exists(file)) {
        std::cerr << "refused: " << file << " exists already\n";
        return 65;
    }
    int exitCode = 0;
    auto db = openDatabase(args, 1, &exitCode);
    if (!db)
        return exitCode;
    // The destination is made absolute before it is passed to the database.
    db->backup(fs::absolute(file).string());
    std::cout << "backup written to " << file << "\n";
    return 0;
}

int stats(const Args &args)
{
    if (args.help) {
        std::cout << kStatsHelp;
        return 0;
    }
    if (unknownOptions(args, {"--json"}))
        return 64;
    int exitCode = 0;
    auto db = openDatabase(args, 1, &exitCode);
    if (!db)
        return exitCode;
    ServerStore store(*db, nowMs, randomBytes);
    const Stats s = store.stats();
    // With --json, the same figures come out as one JSON object indented by 2.
    if (args.options.count("--json")) {
        Json stages = Json::array();
        for (const auto &stage : s.stages)
            stages.push_back(Json{{"stage", stage.stage}, {"reads", stage.reads}, {"readers", stage.readers}});
        std::cout << Json{{"accounts", s.accounts}, {"seen_this_week", s.seenThisWeek}, {"deleted", s.deleted},
                          {"stages", stages}}
                         .dump(2)
                  << "\n";
        return 0;
    }
    std::cout << "accounts: " << s.accounts << "\ndevices seen in the last 7 days: " << s.seenThisWeek
              << "\ndeleted accounts: " << s.deleted << "\n\nstage\tsections read\treaders\n";
    for (const auto &stage : s.stages)
        std::cout << stage.stage << "\t" << stage.reads << "\t" << stage.readers << "\n";
    return 0;
}

} // namespace

int runCli(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command.empty() || command == "help" || command == "--help" || command == "-h") {
        std::cout << kUsage;
        // No command prints the usage and returns 64; an explicit help request returns 0.
        return command.empty() ? 64 : 0;
    }
    // Parsing starts at index 1 so the command becomes positional[0] for the handlers.
    const auto args = parseArgs(argc, argv, 1);
    if (!args)
        return 64;
    // An exception from any handler becomes "failed: …" and exit code 1; parse errors were already
    // handled above.
    try {
        if (command == "serve")
            return serve(*args);
        if (command == "release")
            return release(*args);
        if (command == "backup")
            return backup(*args);
        if (command == "stats")
            return stats(*args);
    } catch (const std::exception &e) {
        std::cerr << "failed: " << e.what() << "\n";
        return 1;
    }
    // Reached only when no handler matched the command.
    std::cerr << "unknown command " << command << "\n" << kUsage;
    return 64;
}

} // namespace vz::server
