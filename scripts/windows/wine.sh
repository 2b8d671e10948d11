# Wine for the Windows stages (sourced, not run): finds wine64 and wineserver, gives them
# a prefix of their own (build-win/wine), quiet and never offering to download Mono or
# Gecko; sets the prefix up once, its first start bounded in time; stops the prefix's
# one wineserver however the stage ends. Needs $root, the project's folder.

wine=$(command -v wine64 || true)
if [[ -z "$wine" && -x /usr/lib/wine/wine64 ]]; then wine=/usr/lib/wine/wine64; fi
wineserver=$(command -v wineserver || true)
if [[ -z "$wineserver" && -x /usr/lib/wine/wineserver ]]; then wineserver=/usr/lib/wine/wineserver; fi
if [[ -z "$wine" || -z "$wineserver" ]]; then
  echo "$(basename "$0"): Wine is missing (Debian package wine64)" >&2
  exit 1
fi

export WINEPREFIX=$root/build-win/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# Stops this prefix's wineserver, if one runs, and waits (briefly) until it has gone.
stop_wine() {
  "$wineserver" -k >/dev/null 2>&1 || true
  timeout 30 "$wineserver" -w >/dev/null 2>&1 || true
}

# Sets the prefix up if it is new, then starts the one server for the whole stage (rather
# than one started and stopped around each program).
start_wine() {
  trap stop_wine EXIT
  stop_wine  # one left behind by an interrupted run
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "$(basename "$0"): setting up the Wine prefix" >&2
    if ! timeout 300 "$wine" wineboot --init >/dev/null 2>&1; then
      stop_wine
      rm -rf "$WINEPREFIX"
      echo "$(basename "$0"): Wine's first start failed or took over 5 minutes" >&2
      exit 1
    fi
    stop_wine
  fi
  "$wineserver" -p
}
