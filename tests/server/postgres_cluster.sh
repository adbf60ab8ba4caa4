#!/usr/bin/env bash
# A private PostgreSQL cluster for the server tests: start STATEFILE writes the cluster's
# address to STATEFILE.url; stop STATEFILE stops it and removes every file of it.
# Debian's postgresql package; initdb and pg_ctl run as "nobody" when we are root (the
# server refuses to run as root). Data and socket in a temporary folder, port 18300-18399.
set -euo pipefail
action=$1
state=$2

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -x "$bin/initdb" ] || { echo "PostgreSQL server binaries not found (package postgresql)" >&2; exit 1; }

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u nobody --)
fi

stop_cluster() {
  [ -f "$state" ] || return 0
  local dir
  dir=$(cat "$state")
  if [ -d "$dir/data" ]; then
    "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir" "$state" "$state.url"
}

case "$action" in
start)
  stop_cluster # a cluster left behind by an interrupted run
  dir=$(mktemp -d /tmp/vuzered-pg.XXXXXX)
  chmod 755 "$dir"
  [ ${#as_owner[@]} -eq 0 ] || chown nobody "$dir"
  echo "$dir" > "$state"
  "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U vz --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
  mkdir -p "$dir/sock"
  [ ${#as_owner[@]} -eq 0 ] || chown nobody "$dir/sock"
  for port in $(shuf -i 18300-18399); do
    if "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
         -o "-p $port -k $dir/sock -c listen_addresses=127.0.0.1 -c max_connections=200" start >/dev/null 2>&1; then
      echo "postgresql://vz@127.0.0.1:$port" > "$state.url"
      echo "PostgreSQL test cluster on port $port"
      exit 0
    fi
  done
  cat "$dir/server.log" >&2 || true
  stop_cluster
  echo "no free port for the PostgreSQL test cluster" >&2
  exit 1
  ;;
stop)
  stop_cluster
  ;;
*)
  echo "usage: $0 start|stop STATEFILE" >&2
  exit 64
  ;;
esac
