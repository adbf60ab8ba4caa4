#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Vuzered.
# Idempotent: installs only missing packages. Works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-qpa-plugins libgl-dev
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libbenchmark-dev
  libopencc-dev # regenerates and checks search's traditional-to-simplified table; the program does not link it
  fonts-noto-cjk fonts-noto-color-emoji fonts-liberation fonts-material-design-icons-iconfont
  dbus dbus-x11 gnome-keyring
  libcpp-httplib-dev libsqlite3-dev sqlite3 libpq-dev postgresql
  poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
