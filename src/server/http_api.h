#pragma once

#include "server_store.h"

#include <filesystem>
#include <string>

namespace httplib {
class Server;
}

namespace vz::server {

struct ApiOptions {
    std::filesystem::path releasesDir;
    std::string publicBase;          // announced as "server_api_base" when not empty
    bool devLogin = false;           // answer /api/v1/auth/dev-login (development only)
    int loginsPerMinute = 30;        // per client address
    std::string realIpHeader;        // taken as the client address when the peer is loopback (a local proxy)
};

// The program's calls, answered: routes, body checks, limits, error answers and the log
// line of every request.
void installApi(httplib::Server &server, ServerStore &store, const ApiOptions &options);

// Accepts only the canonical form of a UUID (8-4-4-4-12 hexadecimal digits).
bool isUuid(const std::string &text);
// A release file name that cannot leave its folder: letters, digits, ".", "_", "-", not
// starting with ".", at most 200 characters.
bool isSafeFileName(const std::string &name);

} // namespace vz::server
