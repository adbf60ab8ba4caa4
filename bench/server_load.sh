#!/usr/bin/env bash
# vuzered-server under load with wrk (50 connections, 127.0.0.1), side by side in the same
# run with Debian's nginx serving a static file of the same size as each answer:
#   pull       GET /api/v1/sync/pull of an account holding a 500-mark read map
#   merge      POST /api/v1/sync/merge sending a 500-mark read map (one mark moves each time)
# then the server's memory (VmRSS, VmHWM) after LOAD_SECONDS of alternating pull and merge.
# Usage: bench/server_load.sh [BUILD_DIR]  (env: SECONDS_EACH=15 LOAD_SECONDS=600 BACKEND=sqlite|URL)
# Installs wrk and nginx when missing (bench only: not part of the CI install).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
server=$build/bin/vuzered-server
each=${SECONDS_EACH:-15}
load=${LOAD_SECONDS:-600}
backend=${BACKEND:-sqlite}
[ -x "$server" ] || { echo "build vuzered-server first" >&2; exit 1; }

need=()
command -v wrk >/dev/null || need+=(wrk)
[ -x /usr/sbin/nginx ] || need+=(nginx-light)
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

work=$(mktemp -d /tmp/vuzered-bench.XXXXXX)
server_pid=; nginx_started=
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  [ -z "$nginx_started" ] || /usr/sbin/nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -s stop 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  for p in $(shuf -i 18300-18399); do
    (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null || { echo "$p"; return; }
  done
  exit 1
}

db_args=()
[ "$backend" = sqlite ] || db_args=(--database "$backend")
port=$(free_port)
"$server" serve --listen "127.0.0.1:$port" --data "$work/data" "${db_args[@]}" --logins-per-minute 1000 \
  >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 1 100); do grep -q listening "$work/server.out" 2>/dev/null && break; sleep 0.1; done
base=http://127.0.0.1:$port

python3 - "$base" "$work" <<'PY'
import json, sys, urllib.request, uuid
base, work = sys.argv[1], sys.argv[2]
def call(method, path, body=None, token=None):
    req = urllib.request.Request(base + path, method=method, data=body)
    req.add_header("Content-Type", "application/json")
    if token: req.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(req) as r: return r.read()
ident = str(uuid.uuid4())
token = json.loads(call("POST", "/api/v1/auth/device-login", json.dumps({"userId": ident, "deviceId": ident}).encode()))["token"]
marks = {"stage_%02d.%d.%d" % (1 + i // 21, 1 + i // 21, i % 21): 1765875600000 + i for i in range(499)}
marks["stage_24.last"] = 1765875600000
entries = lambda m: {"device_id": "1765000000000", "entries": [{"key": "read_map", "value": json.dumps(m, separators=(",", ":")), "updated_at": "2026-12-16T09:00:00.000"}]}
merge_answer = call("POST", "/api/v1/sync/merge", json.dumps(entries(marks), separators=(",", ":")).encode(), token)
pull_answer = call("GET", "/api/v1/sync/pull", None, token)
open(work + "/pull.json", "wb").write(pull_answer)
open(work + "/merge.json", "wb").write(merge_answer)
body = json.dumps(entries(marks), separators=(",", ":"))
# The moving mark's digits are replaced per request by the Lua script.
head, tail = body.split('\\"stage_24.last\\":1765875600000')
lua_str = lambda s: "[==[" + s + "]==]"
open(work + "/pull.lua", "w").write('wrk.headers["Authorization"] = "Bearer %s"\n' % token)
open(work + "/merge.lua", "w").write("""
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Authorization"] = "Bearer %s"
local head, tail, n = %s, %s, 0
request = function()
  n = n + 1
  return wrk.format(nil, nil, nil, head .. '\\\\"stage_24.last\\\\":' .. (1765875600000 + n) .. tail)
end
""" % (token, lua_str(head), lua_str(tail)))
print("pull answer %d bytes, merge body %d bytes, merge answer %d bytes" % (len(pull_answer), len(body), len(merge_answer)))
PY

mkdir -p "$work/nginx/www" "$work/nginx/logs"
cp "$work/pull.json" "$work/nginx/www/pull.json"
cp "$work/merge.json" "$work/nginx/www/merge.json"
chmod -R a+rX "$work"
nport=$(free_port)
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 2;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
$( [ "$(id -u)" -eq 0 ] && echo "user nobody nogroup;" )
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx/tmp;
  server {
    listen 127.0.0.1:$nport;
    root $work/nginx/www;
    location / { default_type application/json; }
  }
}
CONF
/usr/sbin/nginx -p "$work/nginx" -c "$work/nginx/nginx.conf"
nginx_started=1

run() { # name url [script]
  local name=$1 url=$2 script=${3:-}
  local out
  out=$(wrk -t2 -c50 -d"${each}s" --latency ${script:+-s "$script"} "$url")
  local rps p99
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  local errors
  errors=$(awk '/Non-2xx|Socket errors/ {print}' <<<"$out" | tr '\n' ' ')
  printf '%-34s %12s req/s   p99 %8s   %s\n' "$name" "$rps" "$p99" "$errors"
}

echo "wrk -t2 -c50 -d${each}s on 127.0.0.1, backend: $backend, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
run "vuzered-server pull (500 marks)" "$base/api/v1/sync/pull" "$work/pull.lua"
run "nginx static, same size as pull" "http://127.0.0.1:$nport/pull.json"
run "vuzered-server merge (500 marks)" "$base/api/v1/sync/merge" "$work/merge.lua"
run "nginx static, same size as merge" "http://127.0.0.1:$nport/merge.json"

if [ "$load" -gt 0 ]; then
  echo "alternating pull and merge for ${load}s ..."
  end=$((SECONDS + load))
  while [ $SECONDS -lt $end ]; do
    wrk -t2 -c50 -d10s -s "$work/pull.lua" "$base/api/v1/sync/pull" >/dev/null
    wrk -t2 -c50 -d10s -s "$work/merge.lua" "$base/api/v1/sync/merge" >/dev/null
  done
  grep -E 'VmRSS|VmHWM' "/proc/$server_pid/status" | tr -s ' \t' ' ' | sed 's/^/server memory after load: /'
  du -sh "$work/data" | sed 's/^/data folder: /'
fi
echo "answers by status (from the server's log):"
awk 'NF == 4 {print $1, $2, $3}' "$work/server.log" | sort | uniq -c | sort -rn
