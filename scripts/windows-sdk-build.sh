#!/usr/bin/env bash
# Builds the Windows SDK that scripts/windows-build.sh uses, from Debian's own sources, for
# anyone without the prebuilt archive (42 minutes on 2 cores; Qt alone 39):
#   Qt 6.4.2 qtbase (Debian's qt6-base 6.4.2+dfsg source, the version of the host's Qt tools)
#     for x86_64 Windows with MinGW-w64: shared Core, Gui, Widgets, Network (Schannel TLS),
#     Test; windows and offscreen platforms; nothing else;
#   QCoro 0.8.0 (Core, Network) and QtKeychain 0.13.2 (Credential Manager) against it;
#   the host's nlohmann-json headers.
# Result: $W/vuzered-win64-sdk.tar.xz (give it to the build as VUZERED_WINDOWS_SDK).
#   W=folder    work folder (default ~/.cache/vuzered/sdk-build)
#   FROM=N      start at step N (1 packages, 2 Qt, 3 libraries, 4 archive); TO=N stop after it
# QCoro's and QtKeychain's tarballs: Debian's (apt-get source) when the archive serves them,
# else the upstream release tarballs in ../shared/toolchains/src (or SDK_SOURCES=folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/windows-common.sh"

FROM=${FROM:-1}
TO=${TO:-4}
W=${W:-${XDG_CACHE_HOME:-$HOME/.cache}/vuzered/sdk-build}
SDK=$W/vuzered-win64-sdk
SDK_SOURCES=${SDK_SOURCES:-$root/../shared/toolchains/src}
QT_SOURCE_VERSION=6.4.2+dfsg-10
export CCACHE_DIR=${CCACHE_DIR:-$W/ccache}
mkdir -p "$W/logs" "$W/src"

run() { [ "$FROM" -le "$1" ] && [ "$1" -le "$TO" ]; }
step() { echo "== $1"; STEP_NAME=$1; STEP_T0=$SECONDS; }
done_step() { echo "$STEP_NAME: $((SECONDS - STEP_T0)) s" | tee -a "$W/logs/times.txt"; }
toolchain=(-DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake")
export VUZERED_WINDOWS_SDK=$SDK   # the MinGW toolchain file looks for target packages there

# ------------------------------------------------------------------ 1: packages, source lists
if run 1; then
step "1 packages"
windows_install_deps
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  dpkg-dev nlohmann-json3-dev qt6-base-dev qt6-base-dev-tools > "$W/logs/apt.log"
# apt-get source needs deb-src entries; add them beside Debian's own entries when missing.
if ! apt-get source --print-uris -qq "qt6-base=$QT_SOURCE_VERSION" >/dev/null 2>&1; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      > /etc/apt/sources.list.d/vuzered-deb-src.sources
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/vuzered-deb-src.list
  fi
  apt-get update -qq
fi
done_step
fi

# ------------------------------------------------------------------ 2: Qt from Debian's source
# Debian's source is a DFSG repack without src/3rdparty/wintab (wintab.h): tablet events
# and the direct2d1_1 plugin are off; plain direct2d stays on (with it off, Gui lacks
# QWindowsDirectWriteFontDatabase, which qwindows.dll needs). OpenGL is off through
# INPUT_opengl=no (FEATURE_opengl=OFF alone leaves dynamicgl on). TLS: Schannel.
if run 2; then
step "2a Qt source"
(cd "$W/src" && { [ -d qt6-base-6.4.2+dfsg ] || apt-get source -qq "qt6-base=$QT_SOURCE_VERSION"; }) \
  > "$W/logs/qt-source.log" 2>&1
done_step

step "2b Qt configure"
rm -rf "$W/build-qt"
cmake -S "$W/src/qt6-base-6.4.2+dfsg" -B "$W/build-qt" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$SDK" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_pkg_config=OFF \
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF \
  -DFEATURE_printsupport=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF \
  -DFEATURE_direct2d1_1=OFF -DFEATURE_tabletevent=OFF \
  -DFEATURE_openssl=OFF -DFEATURE_schannel=ON \
  -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF \
  -DFEATURE_jpeg=OFF -DFEATURE_androiddeployqt=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_doubleconversion=OFF \
  -DFEATURE_system_textmarkdownreader=OFF \
  > "$W/logs/qt-configure.log" 2>&1
done_step

step "2c Qt build (about 40 minutes on 2 cores)"
cmake --build "$W/build-qt" --parallel "$(nproc)" > "$W/logs/qt-build.log" 2>&1
done_step

step "2d Qt install"
rm -rf "$SDK"
cmake --install "$W/build-qt" > "$W/logs/qt-install.log" 2>&1
done_step
fi

# ------------------------------------------------------------------ 3: QCoro, QtKeychain, nlohmann-json
QT_TC=$SDK/lib/cmake/Qt6/qt.toolchain.cmake
if run 3; then
step "3a library sources"
cd "$W/src"
apt-get source -qq qcoro=0.8.0-1 qtkeychain=0.13.2-5 > "$W/logs/libs-source.log" 2>&1 || {
  echo "Debian's archive did not serve qcoro/qtkeychain; using the tarballs in $SDK_SOURCES"
  cp -n "$SDK_SOURCES"/qcoro_0.8.0.orig.tar.gz "$SDK_SOURCES"/qtkeychain_0.13.2.orig.tar.gz "$W/src/"
}
[ -d qcoro-0.8.0 ] || tar xzf qcoro_0.8.0.orig.tar.gz
[ -d qtkeychain-0.13.2 ] || tar xzf qtkeychain_0.13.2.orig.tar.gz
cd "$root"
done_step

# QCoro 0.8.0 exports only outer classes on Windows: nested awaiters (the one behind
# `co_await reply`) would not link. Export every symbol instead (fixed upstream after 0.8).
step "3b QCoro"
rm -rf "$W/build-qcoro"
cmake -S "$W/src/qcoro-0.8.0" -B "$W/build-qcoro" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$QT_TC" "${toolchain[@]}" \
  -DCMAKE_INSTALL_PREFIX="$SDK" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DUSE_QT_VERSION=6 \
  -DQCORO_WITH_QTDBUS=OFF -DQCORO_WITH_QTWEBSOCKETS=OFF -DQCORO_WITH_QTQUICK=OFF -DQCORO_WITH_QML=OFF \
  -DQCORO_BUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
  -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--export-all-symbols > "$W/logs/qcoro.log" 2>&1
cmake --build "$W/build-qcoro" --parallel "$(nproc)" >> "$W/logs/qcoro.log" 2>&1
cmake --install "$W/build-qcoro" >> "$W/logs/qcoro.log" 2>&1
done_step

step "3c QtKeychain"
rm -rf "$W/build-qtkeychain"
cmake -S "$W/src/qtkeychain-0.13.2" -B "$W/build-qtkeychain" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$QT_TC" "${toolchain[@]}" \
  -DCMAKE_INSTALL_PREFIX="$SDK" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DBUILD_WITH_QT6=ON -DBUILD_TRANSLATIONS=OFF -DBUILD_TEST_APPLICATION=OFF \
  -DUSE_CREDENTIAL_STORE=ON > "$W/logs/qtkeychain.log" 2>&1
cmake --build "$W/build-qtkeychain" --parallel "$(nproc)" >> "$W/logs/qtkeychain.log" 2>&1
cmake --install "$W/build-qtkeychain" >> "$W/logs/qtkeychain.log" 2>&1
done_step

# Header-only; copied in (its CMake package is relocatable). Pointing CMake at /usr/share
# would put -isystem /usr/include (glibc's headers) into MinGW compiles.
step "3d nlohmann-json"
mkdir -p "$SDK/include" "$SDK/share/cmake"
cp -a /usr/include/nlohmann "$SDK/include/"
cp -a /usr/share/cmake/nlohmann_json "$SDK/share/cmake/"
done_step
fi

# ------------------------------------------------------------------ 4: the archive
if run 4; then
step "4 archive"
tar -C "$W" -cJf "$W/vuzered-win64-sdk.tar.xz" vuzered-win64-sdk
done_step
echo "SDK: $W/vuzered-win64-sdk.tar.xz ($(stat -c %s "$W/vuzered-win64-sdk.tar.xz") bytes)"
echo "Use it: VUZERED_WINDOWS_SDK=$W/vuzered-win64-sdk.tar.xz scripts/windows-build.sh"
fi
