#!/usr/bin/env bash
# Start-up against its yardsticks, interleaved in one sitting so the machine's load hits
# all alike: each round runs the bare window, the window with one line of Chinese and the
# program's start, each as a whole process under /usr/bin/time -v. Prints the median first
# frame (ms) and peak memory (MiB) of each, and the program's ratios to the Chinese line.
# Usage: bench/compare_startup.sh [build-dir] [rounds]
set -euo pipefail
bin=${1:-build}/bin
rounds=${2:-11}
probes=(probe_bare_window probe_text_window probe_startup)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for ((i = 0; i < rounds; i++)); do
  for p in "${probes[@]}"; do
    /usr/bin/time -v "$bin/$p" >"$out/run" 2>"$out/time" || true
    ms=$(sed -n 's/.*first frame painted after \([0-9.]*\) ms.*/\1/p' "$out/run")
    kb=$(sed -n 's/.*Maximum resident set size (kbytes): \([0-9]*\).*/\1/p' "$out/time")
    echo "$ms $kb" >>"$out/$p"
  done
done
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
declare -A ms mib
for p in "${probes[@]}"; do
  ms[$p]=$(cut -d' ' -f1 "$out/$p" | median)
  mib[$p]=$(cut -d' ' -f2 "$out/$p" | median | awk '{printf "%.1f", $1 / 1024}')
  printf '%-20s first frame %8.1f ms   peak %6.1f MiB   (%d runs)\n' "$p" "${ms[$p]}" "${mib[$p]}" "$rounds"
done
awk -v a="${ms[probe_startup]}" -v b="${ms[probe_text_window]}" -v c="${mib[probe_startup]}" -v d="${mib[probe_text_window]}" \
  -v e="${ms[probe_bare_window]}" -v f="${mib[probe_bare_window]}" \
  'BEGIN {printf "program / Chinese line: time %.2fx, memory %.2fx;  program / bare window: time %.2fx, memory %.2fx\n", a/b, c/d, a/e, c/f}'
