#!/usr/bin/env bash
# Table of server origins for scripts/windows-origin-check.sh: which a release may name.
set -uo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/windows-origin-check.sh
failures=0
# expected | flag | origin
while IFS='|' read -r expected flag origin; do
  [ -z "$expected" ] && continue
  if "$check" "$origin" $flag 2>/dev/null; then got=accept; else got=refuse; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$origin' ${flag:-(no flag)}: $got, expected $expected"
    failures=$((failures + 1))
  fi
done <<'TABLE'
accept||https://api.vuzered.example
accept||https://api.vuzered.example:8443/base/
accept||https://[2001:db8::1]:443
refuse||http://api.vuzered.example
refuse|--allow-loopback-http|http://api.vuzered.example
refuse||http://127.0.0.1:8787
accept|--allow-loopback-http|http://127.0.0.1:8787
accept|--allow-loopback-http|http://127.45.6.7
accept|--allow-loopback-http|http://localhost:18200
accept|--allow-loopback-http|http://LOCALHOST
accept|--allow-loopback-http|http://[::1]:8787
refuse|--allow-loopback-http|http://127.0.0.1.evil.example
refuse|--allow-loopback-http|http://localhost.evil.example
refuse|--allow-loopback-http|http://127.0.0.1@evil.example
refuse|--allow-loopback-http|http://evil.example#@127.0.0.1
refuse|--allow-loopback-http|http://127.0.0.300
refuse|--allow-loopback-http|http://10.0.0.1
refuse|--allow-loopback-http|http://[::ffff:10.0.0.1]
refuse||HTTPS://api.vuzered.example
refuse||ftp://api.vuzered.example
refuse||https://
refuse||https:///path
refuse||
refuse||api.vuzered.example
refuse||https://api.vuzered.example?x=1
TABLE
[ "$failures" -eq 0 ] && echo "all origins as expected"
exit "$failures"
