#!/usr/bin/env bash
# Packages the Windows build for readers:
#   build-windows-release/dist/vuzered-<version>-windows-x64.zip  the update archive: the
#       program's files at the root, so unpacking it over the installation folder replaces them
#   build-windows-release/dist/vuzered-<version>-setup.exe        a per-user installer (NSIS)
#       into %LOCALAPPDATA%\Programs\Vuzered
# (optimised, in a build folder of its own: VUZERED_WINDOWS_RELEASE_BUILD, default
# build-windows-release/).
# The server origin compiled in is VUZERED_DEFAULT_API_BASE (given here, it is configured
# into build-windows first). It must be https; plain http to this machine is accepted only
# with --allow-loopback-http, for local testing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/windows-common.sh"
# An optimised build of its own, without the tests.
build=${VUZERED_WINDOWS_RELEASE_BUILD:-$root/build-windows-release}
export VUZERED_WINDOWS_BUILD=$build VUZERED_WINDOWS_BUILD_TYPE=${VUZERED_WINDOWS_BUILD_TYPE:-MinSizeRel}

allow=
for a in "$@"; do
  case "$a" in
    --allow-loopback-http) allow=--allow-loopback-http ;;
    *) echo "usage: $0 [--allow-loopback-http]" >&2; exit 2 ;;
  esac
done

# Refuse before anything is built.
configure_args=()
if [ -n "${VUZERED_DEFAULT_API_BASE:-}" ]; then
  origin=$VUZERED_DEFAULT_API_BASE
  configure_args=(-DVUZERED_DEFAULT_API_BASE="$origin")
elif [ -f "$build/CMakeCache.txt" ]; then
  origin=$(sed -n 's/^VUZERED_DEFAULT_API_BASE:[A-Z]*=//p' "$build/CMakeCache.txt")
else
  origin=$(sed -n 's/.*set(VUZERED_DEFAULT_API_BASE "\([^"]*\)".*/\1/p' "$root/CMakeLists.txt")
fi
"$root/scripts/windows-origin-check.sh" "$origin" $allow

[ -f "$build/CMakeCache.txt" ] || configure_args+=(-DVUZERED_BUILD_TESTS=OFF)
"$root/scripts/windows-build.sh" "${configure_args[@]}"
sdk=$(windows_sdk)

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache CMAKE_PROJECT_VERSION)
code=$(cache VUZERED_VERSION_CODE)
[ -n "$version" ] && [ -n "$code" ] || { echo "No version in $build/CMakeCache.txt" >&2; exit 1; }
compiled=$(cache VUZERED_DEFAULT_API_BASE)
[ "$compiled" = "$origin" ] || { echo "The build holds '$compiled', not '$origin'" >&2; exit 1; }

# The program's folder: executable, assets (the icon font in assets/fonts), Qt plugins and
# every DLL they import; stripped.
dist=$build/dist
stage=$dist/Vuzered
rm -rf "$dist"
mkdir -p "$stage"
cp "$build/bin/vuzered.exe" "$stage/"
cp -a "$build/bin/assets" "$stage/"
[ -f "$stage/assets/fonts/MaterialIcons-Regular.ttf" ] || { echo "The icon font is missing from the assets" >&2; exit 1; }
windows_runtime "$sdk" "$stage"
find "$stage" -name '*.dll' -o -name '*.exe' | xargs x86_64-w64-mingw32-strip --strip-unneeded

zip=$dist/vuzered-$version-windows-x64.zip
(cd "$stage" && zip -qr -9 -X "$zip" .)
setup=$dist/vuzered-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DVERSION_CODE="$code" \
  -DSRCDIR="$stage" -DOUTFILE="$setup" -DICON="$root/packaging/windows/vuzered.ico" \
  "$root/packaging/windows/vuzered.nsi"

echo "Version $version (code $code), server $origin"
for f in "$zip" "$setup"; do
  printf '%s  %s bytes  sha256 %s\n' "$(basename "$f")" "$(stat -c %s "$f")" "$(sha256sum "$f" | cut -d' ' -f1)"
done
