/*
 * Serves the HTTP API through cpp-httplib. installApi builds an Api bound to a ServerStore and
 * registers its routes, each wrapped so that a Refusal, LimitError or StorageError becomes a JSON
 * error answer with a matching status. Request bodies pass through parseObject and then textMember
 * or syncedEntries, which check shapes and sizes before the store is touched, and authorised turns
 * a bearer token into an account id. A thread-local start time set before routing lets the logger
 * print each request's duration. Logins are limited per client address per minute, and release
 * files are streamed from the releases folder through a file descriptor.
 */
#include "http_api.h"

#include "text/json_reader.h"

#include <httplib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace vz::server {

namespace {

// Caps on the entries in one merge or push body, the bytes of an entry key, and the bytes of an
// identity, stage or section text.
constexpr std::size_t kMaxEntries = 1000;
constexpr std::size_t kMaxKeyBytes = 200;
constexpr std::size_t kMaxIdBytes = 200;
constexpr auto kJson = "application/json; charset=utf-8";

// An answer other than 200: the status and a JSON error text.
struct Refusal {
    // Thrown by route code and caught in wrap, which sends the status with {"error": message}.
    int status;
    std::string message;
};

void sendJson(httplib::Response &res, const Json &body, int status = 200)
{
    res.status = status;
    res.set_content(body.dump(), kJson);
}

void sendError(httplib::Response &res, int status, const std::string &message)
{
    sendJson(res, Json{{"error", message}}, status);
}

// The time each request started, kept by the thread that handles it, for the log line.
thread_local std::chrono::steady_clock::time_point t_started{};

// Keeps at most the first 200 bytes and turns control bytes and DEL into '?', so a newline in a
// path or message cannot split a log line; bytes at or above 0x80 pass unchanged.
std::string printable(const std::string &text)
{
    std::string out;
    for (char ch : text.substr(0, 200))
        out += (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ? '?' : ch;
    return out;
}

// Looks only into strings and arrays; syncedEntries calls it only after isKeptType has passed, so
// an array here holds only strings.
bool hasNul(const Json &value)
{
    if (value.is_string())
        return value.get_ref<const std::string &>().find('\0') != std::string::npos;
    if (value.is_array()) {
        for (const Json &item : value) {
            if (hasNul(item))
                return true;
        }
    }
    return false;
}

Json parseObject(const httplib::Request &req)
{
    // The program's own reader: nesting is bounded, so no body can exhaust the stack later.
    std::optional<Json> body = readJsonObject(QByteArray::fromStdString(req.body));
    // Any empty answer from the reader, whatever the reason, becomes a 400.
    if (!body)
        throw Refusal{400, "the body is not a JSON object"};
    return std::move(*body);
}

// Returns a copy of the member when it is a non-empty string of at most maxBytes bytes without
// NUL; a missing member, a non-string or a bad length is a 400 that names the member.
std::string textMember(const Json &body, const char *name, std::size_t maxBytes)
{
    const auto it = body.find(name);
    if (it == body.end() || !it->is_string())
        throw Refusal{400, std::string("\"") + name + "\" must be a text"};
    const std::string &text = it->get_ref<const std::string &>();
    if (text.empty() || text.size() > maxBytes || text.find('\0') != std::string::npos)
        throw Refusal{400, std::string("\"") + name + "\" is empty, too long or holds a NUL character"};
    return text;
}

// A value the program keeps: text, integer, boolean, double or an array of texts.
bool isKeptType(const Json &value)
{
    // Any JSON number counts, integer or floating, and an empty array passes too.
    if (value.is_string() || value.is_boolean() || value.is_number())
        return true;
    if (!value.is_array())
        return false;
    for (const Json &item : value) {
        if (!item.is_string())
            return false;
    }
    return true;
}

// The entries of a merge or push body, checked whole before anything is stored; keys
// outside the synced prefixes are left out.
Json syncedEntries(const Json &body)
{
    // "device_id" is optional and its value is not used here, but when present it must be a
    // string.
    if (const auto id = body.find("device_id"); id != body.end() && !id->is_string())
        throw Refusal{400, "\"device_id\" must be a text"};
    const auto entries = body.find("entries");
    if (entries == body.end() || !entries->is_array())
        throw Refusal{400, "\"entries\" must be an array"};
    // The count is checked before any entry is read, so 1001 entries are refused with 413 even
    // when each one is valid.
    if (entries->size() > kMaxEntries)
        throw Refusal{413, "at most " + std::to_string(kMaxEntries) + " entries per request"};
    Json kept = Json::array();
    for (const Json &entry : *entries) {
        if (!entry.is_object())
            throw Refusal{400, "every entry must be an object"};
        const auto key = entry.find("key");
        if (key == entry.end() || !key->is_string())
            throw Refusal{400, "every entry needs a text \"key\""};
        const std::string &name = key->get_ref<const std::string &>();
        if (name.empty() || name.size() > kMaxKeyBytes || name.find('\0') != std::string::npos)
            throw Refusal{400, "an entry key is empty, too long or holds a NUL character"};
        const auto value = entry.find("value");
        if (value == entry.end() || !isKeptType(*value) || hasNul(*value))
            throw Refusal{400, "an entry value must be a text, number, boolean or array of texts"};
        // Keys outside the synced set are dropped only after they pass every check, so one
        // malformed entry refuses the whole body even when its key would have been left out.
        if (!ServerStore::isSyncedKey(name))
            continue;
        // Each kept entry is rebuilt from key and value alone; any other members of the entry
        // object are dropped.
        kept.push_back(Json{{"key", name}, {"value", *value}});
    }
    return kept;
}

Json syncJson(const SyncAnswer &answer)
{
    return Json{{"entries", answer.entries}, {"server_time", answer.serverTime}};
}

// At most 18 digits keeps the result below 10^18, inside int64, so the loop cannot overflow.
// Signs, spaces and empty text give nullopt; "0420" gives 420.
std::optional<std::int64_t> parseCode(const std::string &text)
{
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

// Counts login attempts per address within the current steady_clock minute. Because the window is
// fixed, an address can make up to twice perMinute attempts across a minute boundary.
class LoginLimiter {
public:
    explicit LoginLimiter(int perMinute) : m_perMinute(perMinute) {}

    bool allow(const std::string &address)
    {
        const auto minute = std::chrono::duration_cast<std::chrono::minutes>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
        std::lock_guard lock(m_mutex);
        if (minute != m_minute) {
            m_counts.clear(); // a fixed window: counts start afresh every minute
            m_minute = minute;
        }
        // Every call raises the count, refused calls too; with perMinute 5, the sixth call in the
        // same minute returns false.
        return ++m_counts[address] <= m_perMinute;
    }

private:
    int m_perMinute;
    std::mutex m_mutex;
    long long m_minute = -1;
    std::unordered_map<std::string, int> m_counts;
};

class Api {
public:
    // m_logins reads m_options, which works only because m_options is declared before m_logins;
    // swapping those fields would read it before it is built.
    Api(ServerStore &store, ApiOptions options) : m_store(store), m_options(std::move(options)), m_logins(m_options.loginsPerMinute) {}

    void install(httplib::Server &svr)
    {
        // Runs on the handling thread before routing and returns Unhandled so that normal routing
        // still happens; it only stamps the start time.
        svr.set_pre_routing_handler([](const httplib::Request &, httplib::Response &) {
            t_started = std::chrono::steady_clock::now();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        svr.set_logger([](const httplib::Request &req, const httplib::Response &res) {
            // Method, path without its query, status and duration: never a token, an
            // identity or a value.
            char duration[32] = "-";
            // A zero stamp means no start was recorded on this thread, so the duration shows as
            // "-". Resetting it after use keeps a later request without a stamp from showing a
            // stale time.
            if (t_started != std::chrono::steady_clock::time_point{}) {
                const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - t_started)
                                    .count();
                // For example, 4321 microseconds is printed as 4.3ms.
                std::snprintf(duration, sizeof duration, "%.1fms", double(us) / 1000.0);
                t_started = {};
            }
            std::fprintf(stderr, "%s %s %d %s\n", printable(req.method).c_str(), printable(req.path).c_str(),
                         res.status, duration);
        });
        svr.set_error_handler([](const httplib::Request &, httplib::Response &res) {
            // A body that is already set, such as a refusal sent by wrap, is kept as it is.
            if (res.body.empty()) {
                const char *text = res.status == 413 ? "the body is too large"
                                   : res.status == 404 ? "not found"
                                                       : "the request was refused";
                sendError(res, res.status, text);
            }
        });
        // Only exceptions that wrap does not catch get here, and they are answered with a bare 500
        // and no detail.
        svr.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
            sendError(res, 500, "internal error");
        });

        svr.Post("/api/v1/auth/device-login", wrap([this](auto &req, auto &res) { login(req, res, true); }));
        // Without devLogin this route answers exactly like an unknown path.
        svr.Post("/api/v1/auth/dev-login", wrap([this](auto &req, auto &res) {
                     if (!m_options.devLogin)
                         throw Refusal{404, "not found"};
                     login(req, res, false);
                 }));
        svr.Post("/api/v1/content/read", wrap([this](auto &req, auto &res) {
                     const std::int64_t account = authorised(req);
                     const Json body = parseObject(req);
                     m_store.recordRead(account, textMember(body, "stage", kMaxIdBytes),
                                        textMember(body, "section", kMaxIdBytes));
                     sendJson(res, Json{{"ok", true}});
                 }));
        svr.Post("/api/v1/sync/merge", wrap([this](auto &req, auto &res) {
                     const std::int64_t account = authorised(req);
                     const Json entries = syncedEntries(parseObject(req));
                     sendJson(res, syncJson(m_store.merge(account, entries, std::string())));
                 }));
        svr.Post("/api/v1/sync/push", wrap([this](auto &req, auto &res) {
                     const std::int64_t account = authorised(req);
                     const Json entries = syncedEntries(parseObject(req));
                     // The same merge as /sync/merge but with false as the last argument, and only
                     // server_time is sent back, not the entries.
                     const SyncAnswer answer = m_store.merge(account, entries, std::string(), false);
                     sendJson(res, Json{{"ok", true}, {"server_time", answer.serverTime}});
                 }));
        svr.Get("/api/v1/sync/pull", wrap([this](auto &req, auto &res) {
                    const std::int64_t account = authorised(req);
                    // A missing "since" reaches pull as empty text, which is what get_param_value
                    // returns.
                    sendJson(res, syncJson(m_store.pull(account, req.get_param_value("since"))));
                }));
        svr.Get("/api/v1/update/check", wrap([this](auto &req, auto &res) { updateCheck(req, res); }));
        svr.Post("/api/v1/account/delete", wrap([this](auto &req, auto &res) {
                     m_store.deleteAccount(authorised(req));
                     sendJson(res, Json{{"deleted", true}});
                 }));
        svr.Get("/healthz", wrap([this](auto &, auto &res) {
                    // A storage failure here becomes a 503 through wrap, so the health check
                    // reports when the database cannot answer.
                    m_store.newestRelease(std::string()); // one read: the database answers
                    sendJson(res, Json{{"status", "ok"}});
                }));
        // The capture may hold any text; download refuses it unless isSafeFileName accepts it.
        svr.Get(R"(/downloads/(.*))", wrap([this](auto &req, auto &res) { download(req, res); }));
    }

private:
    // The handler is copied into the returned function. StorageError is logged and answered 503
    // with Retry-After 5, and LimitError becomes 413.
    template <typename F>
    httplib::Server::Handler wrap(F handler)
    {
        return [handler](const httplib::Request &req, httplib::Response &res) {
            try {
                handler(req, res);
            } catch (const Refusal &refusal) {
                sendError(res, refusal.status, refusal.message);
            } catch (const LimitError &e) {
                sendError(res, 413, e.what());
            } catch (const StorageError &e) {
                std::fprintf(stderr, "storage: %s\n", printable(e.what()).c_str());
                res.set_header("Retry-After", "5");
                sendError(res, 503, "the database is not available, try again later");
            }
        };
    }

    std::string clientAddress(const httplib::Request &req) const
    {
        // The configured real-IP header is used only when the peer is loopback, as with a local
        // proxy; the header from any other peer is ignored and its socket address is used.
        const bool local = req.remote_addr == "127.0.0.1" || req.remote_addr == "::1";
        if (local && !m_options.realIpHeader.empty() && req.has_header(m_options.realIpHeader.c_str()))
            return req.get_header_value(m_options.realIpHeader.c_str());
        return req.remote_addr;
    }

    std::int64_t authorised(const httplib::Request &req)
    {
        const std::string header = req.get_header_value("Authorization");
        constexpr std::string_view prefix = "Bearer ";
        // The header must be longer than "Bearer ", so an empty token is refused before the store
        // is asked; the prefix match is case-sensitive.
        if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0)
            throw Refusal{401, "a bearer token is needed"};
        const std::optional<std::int64_t> account = m_store.authenticate(header.substr(prefix.size()));
        if (!account)
            throw Refusal{401, "the token is unknown or expired"};
        return *account;
    }

    void login(const httplib::Request &req, httplib::Response &res, bool uuidOnly)
    {
        // The limit is checked before the body is parsed, so malformed bodies also count against
        // the address.
        if (!m_logins.allow(clientAddress(req))) {
            res.set_header("Retry-After", "60");
            throw Refusal{429, "too many logins from this address, try again in a minute"};
        }
        const Json body = parseObject(req);
        std::string userId = textMember(body, "userId", kMaxIdBytes);
        std::string deviceId = textMember(body, "deviceId", kMaxIdBytes);
        // Device logins accept only UUIDs and lower both before comparing, so the case does not
        // matter. Dev logins take any text within the limit and compare it exactly.
        if (uuidOnly) {
            if (!isUuid(deviceId) || !isUuid(userId))
                throw Refusal{400, "the device identity must be a UUID"};
            for (auto *id : {&userId, &deviceId}) {
                for (char &ch : *id)
                    ch = char(std::tolower(static_cast<unsigned char>(ch)));
            }
        }
        if (userId != deviceId)
            throw Refusal{400, "\"userId\" and \"deviceId\" must be the same identity"};
        sendJson(res, Json{{"token", m_store.login(deviceId)}});
    }

    void updateCheck(const httplib::Request &req, httplib::Response &res)
    {
        const std::string platform = req.get_param_value("platform");
        const std::optional<std::int64_t> code = parseCode(req.get_param_value("version_code"));
        // A missing parameter comes back as empty text, which parseCode refuses, so either one
        // missing gives 400.
        if (platform.empty() || !code)
            throw Refusal{400, "\"platform\" and a whole-number \"version_code\" are needed"};
        const std::optional<Release> newest = m_store.newestRelease(platform);
        Json body = Json::object();
        // No release, or one whose code is not above the client's, means no update; a client at 42
        // with the newest release at 42 gets false.
        if (!newest || newest->versionCode <= *code) {
            body["update_available"] = false;
        } else {
            body["update_available"] = true;
            // With minSupported 40, a client at 39 is forced and a client at 40 is not.
            body["force"] = *code < newest->minSupported;
            body["latest"] = Json{{"version_name", newest->versionName},
                                  {"version_code", newest->versionCode},
                                  {"download_url", "/downloads/" + newest->fileName},
                                  {"release_notes", newest->notes},
                                  {"size_bytes", newest->sizeBytes},
                                  {"sha256", newest->sha256}};
        }
        // Added to every answer when configured, whether or not an update exists.
        if (!m_options.publicBase.empty())
            body["server_api_base"] = m_options.publicBase;
        sendJson(res, body);
    }

    void download(const httplib::Request &req, httplib::Response &res)
    {
        const std::string name = req.matches[1];
        if (!isSafeFileName(name))
            throw Refusal{404, "not found"};
        const std::filesystem::path path = m_options.releasesDir / name;
        // O_NOFOLLOW: a link placed in the folder cannot lead outside it.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // A missing file and a link refused by O_NOFOLLOW both answer 404.
        if (fd < 0)
            throw Refusal{404, "not found"};
        struct stat info {};
        // Directories and other non-regular files are 404; fd is closed on each early exit before
        // the provider takes it over.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            throw Refusal{404, "not found"};
        }
        const auto size = std::size_t(info.st_size);
        res.set_header("Accept-Ranges", "bytes");
        for (const auto &[first, last] : req.ranges) {
            // A range that starts past the end cannot be satisfied (the library would
            // answer 206 regardless).
            if ((first >= 0 && std::size_t(first) >= size) || (first < 0 && last == 0)) {
                ::close(fd);
                res.set_header("Content-Range", "bytes */" + std::to_string(size));
                throw Refusal{416, "the range lies outside the file"};
            }
        }
        // From here the provider owns fd: httplib asks for chunks by offset and length, and the
        // release callback closes fd when the response ends, whatever bool it gets.
        res.set_content_provider(
            size, "application/octet-stream",
            [fd](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                char buffer[64 * 1024];
                // At most 64 KiB per call. pread reads at the given offset without moving a shared
                // file position, and a read error or an early end of file stops the response.
                const std::size_t want = std::min(length, sizeof buffer);
                const ssize_t got = ::pread(fd, buffer, want, off_t(offset));
                if (got <= 0)
                    return false;
                return sink.write(buffer, std::size_t(got));
            },
            [fd](bool) { ::close(fd); });
    }

    ServerStore &m_store;
    ApiOptions m_options;
    LoginLimiter m_logins;
};

} // namespace

// Checks only the 8-4-4-4-12 layout of hex digits and dashes, in either case; the version and
// variant digits are not checked.
bool isUuid(const std::string &text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (ch != '-')
                return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(ch))) {
            return false;
        }
    }
    return true;
}

// Allows up to 200 ASCII letters, digits, dots, underscores and dashes, with no leading dot and no
// "..", so the name cannot hold a slash. "app-1.2.apk" passes, while ".env" and "a..b" fail.
bool isSafeFileName(const std::string &name)
{
    if (name.empty() || name.size() > 200 || name.front() == '.')
        return false;
    for (char ch : name) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' ||
                        ch == '_' || ch == '-';
        if (!ok)
            return false;
    }
    return name.find("..") == std::string::npos;
}

// Each call makes a new Api with its own copy of the options and its own login limiter; the
// registered routes capture a pointer to it.
void installApi(httplib::Server &server, ServerStore &store, const ApiOptions &options)
{
    static std::vector<std::unique_ptr<Api>> apis; // live as long as the servers they answer for
    apis.push_back(std::make_unique<Api>(store, options));
    apis.back()->install(server);
}

} // namespace vz::server
