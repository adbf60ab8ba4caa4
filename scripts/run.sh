#!/usr/bin/env bash
# Installs what is missing, builds and starts Vuzered. Unless something already answers on
# 127.0.0.1:8787 (the program's built-in server origin), it first starts vuzered-server
# there, with SQLite in the user's data folder (~/.local/share/vuzered-server), and stops
# it again when the program ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

answers() { (exec 3<>/dev/tcp/127.0.0.1/8787) 2>/dev/null; }

server_pid=
if ! answers; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}/vuzered-server"
  mkdir -p "$data"
  "$root/build/bin/vuzered-server" serve --listen 127.0.0.1:8787 --data "$data" >/dev/null 2>>"$data/server.log" &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 1 50); do
    answers && break
    kill -0 "$server_pid" 2>/dev/null || { echo "vuzered-server did not start; see $data/server.log" >&2; server_pid=; break; }
    sleep 0.1
  done
fi
"$root/build/bin/vuzered" "$@"
