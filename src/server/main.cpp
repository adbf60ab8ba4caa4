// vuzered-server: the operators' server the reader talks to. Sub-commands serve, release,
// backup and stats; `vuzered-server help` lists them, `<command> --help` explains one.
#include "cli.h"

int main(int argc, char **argv)
{
    return vz::server::runCli(argc, argv);
}
