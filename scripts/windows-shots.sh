#!/usr/bin/env bash
# windows-shots.sh OUTDIR [shot-name-prefix ...]: pictures of the Windows build under Wine,
# to compare with Debian's (build/bin/vuzered-shots):
#   OUTDIR/offscreen/   the shots tool, offscreen platform (fonts from the prefix)
#   OUTDIR/windows/     the shots tool, windows platform on Xvfb (fonts as a real window gets them)
#   OUTDIR/program-*.png the real vuzered.exe on Xvfb: the welcome screen, then home
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/windows-common.sh"
out=$(realpath -m "${1:?usage: windows-shots.sh OUTDIR [prefix ...]}"); shift
bin=$windows_build_dir/bin
[ -f "$bin/vuzered-shots.exe" ] || { echo "Run scripts/windows-build.sh first" >&2; exit 1; }
windows_wine_env
# Wine's DirectWrite makes Qt's text drawing fail in a real window (an access violation
# inside a paint, then a crash); Windows has a complete one. Under Wine, text goes
# through GDI instead, which draws the same fonts.
export WINEQT_QPA_PLATFORM=windows:nodirectwrite
mkdir -p "$out/offscreen" "$out/windows"
cd "$bin"

WINEQT_QPA_PLATFORM=offscreen wine ./vuzered-shots.exe "$(windows_path "$out/offscreen")" "$@" > "$out/offscreen.log" 2>&1

# A Wine server left by offscreen runs has no display: start afresh on Xvfb.
wineserver -k 2>/dev/null || true
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  wine ./vuzered-shots.exe "$1" "${@:3}" > "$2/windows.log" 2>&1
  wineserver -k 2>/dev/null || true
' sh "$(windows_path "$out/windows")" "$out" "$@"

xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  wine ./vuzered.exe > "$1/program.log" 2>&1 &
  sleep 5;  import -window root "$1/program-welcome.png"
  sleep 10; import -window root "$1/program-home.png"
  wineserver -k 2>/dev/null || true
' sh "$out"
echo "Pictures in $out: $(find "$out" -name '*.png' | wc -l)"
