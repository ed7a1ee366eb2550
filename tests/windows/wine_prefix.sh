#!/usr/bin/env bash
# The wine the Windows tests run under, private to one test run:
#   wine_prefix.sh start PREFIX WINE   a new prefix, a wineserver kept running
#                                      and one warm-up run outside any terminal
#   wine_prefix.sh stop PREFIX         that wineserver stopped, the prefix gone
# The prefix is made fresh for every run; nothing touches the user's own.
set -euo pipefail
action=$1 prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all
case $action in
  start)
    wine=$3
    if [ -d "$prefix" ]; then WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; fi
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
    # Kept running between the tests' programs, and gone by itself a while
    # after the last one should the stop never come.
    wineserver -p600 </dev/null >/dev/null 2>&1
    # Wine's helper processes start here, outside any pseudo-terminal: started
    # inside one, they would hold it open after the program ends.
    "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1
    echo "wine prefix ready: $prefix"
    ;;
  stop)
    if [ -d "$prefix" ]; then
      wineserver -k 2>/dev/null || true
      wineserver -w 2>/dev/null || true
      rm -rf "$prefix"
    fi
    ;;
  *)
    echo "usage: $0 start PREFIX WINE | stop PREFIX" >&2
    exit 2
    ;;
esac
