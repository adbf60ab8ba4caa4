#!/usr/bin/env bash
# windows-origin-check.sh ORIGIN [--allow-loopback-http]
# Whether ORIGIN may be compiled into a release as the default server: https with a host,
# or, only when allowed (local testing), plain http to this machine (localhost,
# 127.0.0.0/8, [::1]). Prints the reason and exits 1 otherwise.
set -euo pipefail
origin=${1-}
allow_loopback=${2-}

refuse() { echo "Refusing server origin '$origin': $1" >&2; exit 1; }

[[ "$origin" =~ ^([a-z]+)://([^/?#]*)(/[^?#]*)?$ ]] || refuse "not an origin of the form https://host[:port][/path]"
scheme=${BASH_REMATCH[1]}
authority=${BASH_REMATCH[2]}
[[ "$authority" == *@* ]] && refuse "user information before the host"
if [[ "$authority" =~ ^\[([0-9A-Fa-f:.]+)\](:([0-9]{1,5}))?$ ]]; then
  host="[${BASH_REMATCH[1]}]"
elif [[ "$authority" =~ ^([A-Za-z0-9.-]+)(:([0-9]{1,5}))?$ ]]; then
  host=${BASH_REMATCH[1],,}
else
  refuse "no host"
fi
[ -n "$host" ] || refuse "no host"

case "$scheme" in
  https) exit 0 ;;
  http)
    loopback=no
    if [ "$host" = localhost ] || [ "$host" = "[::1]" ]; then
      loopback=yes
    elif [[ "$host" =~ ^127\.([0-9]{1,3})\.([0-9]{1,3})\.([0-9]{1,3})$ ]] \
         && [ "${BASH_REMATCH[1]}" -le 255 ] && [ "${BASH_REMATCH[2]}" -le 255 ] && [ "${BASH_REMATCH[3]}" -le 255 ]; then
      loopback=yes
    fi
    [ "$loopback" = yes ] || refuse "plain http to another machine (readers' tokens and updates would travel unprotected)"
    [ "$allow_loopback" = --allow-loopback-http ] || \
      refuse "plain http to this machine is for local testing only: pass --allow-loopback-http"
    echo "Accepting plain http to this machine ($origin) for local testing" >&2
    exit 0 ;;
  *) refuse "scheme '$scheme' (https only)" ;;
esac
