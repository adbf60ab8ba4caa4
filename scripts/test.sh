#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. The tests run offscreen; the
# real secure store is reached through a private session bus with an unlocked keyring.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$root/build"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
exec dbus-run-session -- sh -c '
  echo -n vuzered-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  ctest --output-on-failure --parallel 2 "$@"
' sh "$@"
