#pragma once

namespace vz::server {

int runCli(int argc, char **argv);

} // namespace vz::server
