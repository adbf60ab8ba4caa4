# Shared by the scripts/windows-*.sh commands (sourced, not run): Debian packages, the
# Windows SDK, the runtime files beside an executable, and the Wine environment.
# Expects $root (the repository) to be set.

windows_build_dir=${VUZERED_WINDOWS_BUILD:-$root/build-windows}

# Debian packages for cross-building, running under Wine and packaging, beside the ones
# scripts/install-deps.sh installs for the Linux build (host Qt tools, fonts, ccache).
windows_packages=(
  mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine64 wine xvfb xauth x11-apps imagemagick nsis zip unzip xz-utils
)

windows_install_deps() {
  "$root/scripts/install-deps.sh"
  local missing=() p
  for p in "${windows_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
    sudo_cmd=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Prints the SDK folder. VUZERED_WINDOWS_SDK names an unpacked SDK folder or an archive
# (.tar.xz); the default is the prebuilt archive in ../shared/toolchains. An archive is
# unpacked once into a cache folder named after its checksum, so clones share it.
windows_sdk() {
  local given=${VUZERED_WINDOWS_SDK:-$root/../shared/toolchains/vuzered-win64-sdk.tar.xz}
  if [ -d "$given" ]; then
    [ -f "$given/lib/cmake/Qt6/qt.toolchain.cmake" ] || { echo "Not a Windows Qt SDK: $given" >&2; return 1; }
    (cd "$given" && pwd)
    return 0
  fi
  [ -f "$given" ] || {
    echo "No Windows SDK at $given: set VUZERED_WINDOWS_SDK to a folder or archive," >&2
    echo "or build one with scripts/windows-sdk-build.sh" >&2
    return 1
  }
  local sum cache dest tmp
  sum=$(sha256sum "$given" | cut -c1-16)
  cache=${VUZERED_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vuzered}
  dest=$cache/windows-sdk-$sum
  if [ ! -f "$dest/.unpacked" ]; then
    mkdir -p "$cache"
    tmp=$(mktemp -d "$cache/.unpack.XXXXXX")
    echo "Unpacking $given into $dest" >&2
    local t0=$SECONDS
    tar -xJf "$given" -C "$tmp"
    # The archive holds one top folder (vuzered-win64-sdk/ or sdk/).
    local top
    top=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n1)
    [ -f "$top/lib/cmake/Qt6/qt.toolchain.cmake" ] || { echo "Archive holds no Qt SDK: $given" >&2; rm -rf "$tmp"; return 1; }
    rm -rf "$dest"
    mv "$top" "$dest"
    rm -rf "$tmp"
    touch "$dest/.unpacked"
    echo "SDK unpacked in $((SECONDS - t0)) s" >&2
  fi
  echo "$dest"
}

# The Qt plugins a Windows program of ours loads, relative to the SDK's plugins/ folder.
windows_plugins=(
  platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll
  tls/qschannelbackend.dll tls/qcertonlybackend.dll imageformats/qico.dll imageformats/qgif.dll
  networkinformation/qnetworklistmanager.dll
)

# windows_collect_dlls SDK DEST FILE...: copies into DEST every non-system DLL the given PE
# files import, recursively, from the SDK's bin/ or the MinGW runtime folders. Windows' own
# DLLs (KERNEL32, USER32, ...) are not found there and are left out.
windows_collect_dlls() {
  local sdk=$1 dest=$2; shift 2
  local search=("$sdk/bin" /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
  local -A seen=()
  local queue=("$@") f dll key d
  while [ ${#queue[@]} -gt 0 ]; do
    f=${queue[0]}; queue=("${queue[@]:1}")
    for dll in $(x86_64-w64-mingw32-objdump -p "$f" | awk '/DLL Name:/ {print $3}'); do
      key=${dll,,}
      [ -n "${seen[$key]:-}" ] && continue
      seen[$key]=1
      for d in "${search[@]}"; do
        if [ -f "$d/$dll" ]; then
          cp -u "$d/$dll" "$dest/"
          queue+=("$d/$dll")
          break
        fi
      done
    done
  done
}

# windows_runtime SDK DIR: the plugin folders and every DLL that DIR's programs need.
windows_runtime() {
  local sdk=$1 dir=$2 p
  for p in "${windows_plugins[@]}"; do
    [ -f "$sdk/plugins/$p" ] || continue
    mkdir -p "$dir/$(dirname "$p")"
    cp -u "$sdk/plugins/$p" "$dir/$p"
  done
  shopt -s nullglob
  windows_collect_dlls "$sdk" "$dir" "$dir"/*.exe "$dir"/*/*.dll
  shopt -u nullglob
}

# Sets up the Wine environment for running our Windows programs: a 64-bit prefix of our
# own (made once), no Mono/Gecko prompts, quiet. Wine hands a Windows program the Unix
# variables WINEQT_X as QT_X (plain QT_* never reach it), so Qt settings are spelled so.
windows_wine_env() {
  export WINEPREFIX=${VUZERED_WINEPREFIX:-$windows_build_dir/wineprefix}
  export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
  # Without a console Qt sends its output to the debugger channel: the log would be empty.
  export WINEQT_FORCE_STDERR_LOGGING=1
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the Wine prefix $WINEPREFIX" >&2
    mkdir -p "$WINEPREFIX"
    wine wineboot --init >/dev/null 2>&1
    wineserver -w
  fi
  # The offscreen platform finds fonts only in QT_QPA_FONTDIR, and Wine ships no CJK
  # font: the fonts the theme asks for go into the prefix's Fonts folder.
  local fonts=$WINEPREFIX/drive_c/windows/Fonts f
  mkdir -p "$fonts"
  for f in /usr/share/fonts/opentype/noto/NotoSansCJK-{Regular,Bold}.ttc \
           /usr/share/fonts/opentype/noto/NotoSerifCJK-{Regular,Bold}.ttc \
           /usr/share/fonts/truetype/liberation/LiberationSerif-{Regular,Bold,Italic}.ttf \
           /usr/share/fonts/truetype/liberation/LiberationSans-{Regular,Bold}.ttf \
           /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf; do
    [ -f "$f" ] && cp -u "$f" "$fonts/"
  done
  export WINEQT_QPA_FONTDIR='C:\windows\Fonts'
}

# A Unix path as Wine's Z: drive path.
windows_path() {
  printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"
}
