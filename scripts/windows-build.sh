#!/usr/bin/env bash
# Cross-builds the program, its tools and its tests for 64-bit Windows into build-windows/
# with Debian's MinGW-w64 and the Windows Qt SDK (VUZERED_WINDOWS_SDK: a folder or an
# archive; default ../shared/toolchains/vuzered-win64-sdk.tar.xz beside the repository).
# Each bin/*.exe gets its DLLs and Qt plugins beside it, so it runs in place under Wine.
# The tests' build is unoptimised (-O0, no debug information): it compiles several times
# faster, and the tests do not need speed. scripts/windows-package.sh makes an optimised
# build of its own (VUZERED_WINDOWS_BUILD_TYPE=MinSizeRel, VUZERED_WINDOWS_BUILD=folder).
# Extra arguments go to CMake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/windows-common.sh"
cd "$root"

windows_install_deps
sdk=$(windows_sdk)
export VUZERED_WINDOWS_SDK=$sdk
# Clones in other folders share the compiler cache; it keeps precompiled-header builds too.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

build=$windows_build_dir
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE="$sdk/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DVUZERED_WINDOWS_SDK="$sdk" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE="${VUZERED_WINDOWS_BUILD_TYPE:-Debug}" -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
    -DVUZERED_PRECOMPILE_HEADERS=ON \
    -DVUZERED_BUILD_TESTS=ON -DVUZERED_BUILD_BENCH=OFF -DVUZERED_BUILD_SERVER=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/wine "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B "$build" "$@"
fi
cmake --build "$build" --parallel "$(nproc)"
windows_runtime "$sdk" "$build/bin"
echo "Windows build in $build/bin"
