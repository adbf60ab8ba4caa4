#!/usr/bin/env bash
# Runs every test suite of the Windows build (scripts/windows-build.sh) under Wine, two at
# a time, offscreen. Suites are found through CTest, so new ones are included without
# touching this script. Extra arguments go to ctest (for example -R update).
# Ends with the line "N passed, N failed".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/windows-common.sh"
build=$windows_build_dir
[ -f "$build/CTestTestfile.cmake" ] || { echo "No Windows build in $build: run scripts/windows-build.sh first" >&2; exit 1; }

# Suites that cannot run under Wine, each with its reason. The keychain suite round-trips
# through Wine's Credential Manager; the others need nothing Wine lacks.
declare -A excluded=(
)

windows_wine_env
export WINEQT_QPA_PLATFORM=offscreen
export WINEQT_LOGGING_RULES='qt.qpa.*=false'
# Wine takes the Windows time zone from the host's TZ; the read-map suite checks day
# boundaries across the daylight-saving changes of Europe/Berlin.
export TZ=Europe/Berlin
# One Wine server for the whole run (each test would otherwise start and stop its own).
# Its services start here, with no output of ours: started by the first test they would
# hold that test's output open, and CTest would wait for them to the end of the run.
# (A server left running by an earlier run or by hand is stopped first.)
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd.exe /c exit </dev/null >/dev/null 2>&1

exclude_args=()
if [ ${#excluded[@]} -gt 0 ]; then
  pattern=$(printf '^%s$|' "${!excluded[@]}")
  exclude_args=(-E "${pattern%|}")
  for t in "${!excluded[@]}"; do echo "Not run under Wine: $t (${excluded[$t]})"; done
fi

log=$build/wine-tests.log
t0=$SECONDS
set +e
# The longest suite takes about 10 s under Wine; a suite that hangs costs two minutes.
ctest --test-dir "$build" --parallel 2 --timeout 120 --output-on-failure "${exclude_args[@]}" "$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
set -e
elapsed=$((SECONDS - t0))

# "100% tests passed, 0 tests failed out of 21"
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1 || true)
if [ -z "$summary" ]; then
  echo "ctest ran no test (rc $rc); see $log" >&2
  echo "0 passed, 1 failed"
  exit 1
fi
failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
echo "Wine tests took ${elapsed} s; log in $log"
echo "$((total - failed)) passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$rc" -eq 0 ]
