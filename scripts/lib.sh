# Sourced by the scripts for what they share:
#   root                    the repository's top folder
#   jobs                    how many compiles, linters, tests and fuzzers run
#                           at a time: KV_JOBS, else the number of processors
#   as_root COMMAND...      runs COMMAND as root (through sudo unless root)
#   install_missing PACKAGE...
#                           installs those of Debian's packages that are not
#                           installed yet (and reads the package lists first)
#   wine_env [PREFIX]       Wine's environment for the Windows build's
#                           programs: the prefix (PREFIX, else WINEPREFIX,
#                           else one of this user's under /tmp), no debug
#                           output, no Mono or Gecko installers, and the DLLs
#                           built for Windows (FriBidi) on the search path

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${KV_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "KV_JOBS must be a whole number of at least 1, not '$jobs'" >&2
  exit 2
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ "${#missing[@]}" -gt 0 ] || return 0
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

wine_env() {
  export WINEPREFIX="${1:-${WINEPREFIX:-/tmp/korvendale-wine-$(id -u)}}"
  export WINEDEBUG="${WINEDEBUG:--all}"
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
  # Programs run from the build folder find the DLLs there; the zip puts them
  # beside korvendale.exe.
  local dlls
  dlls="$(cd "$root/.deps/win64/bin" 2>/dev/null && pwd -P || true)"
  if [ -n "$dlls" ] && [[ ";${WINEPATH:-};" != *";Z:${dlls//\//\\};"* ]]; then
    export WINEPATH="Z:${dlls//\//\\}${WINEPATH:+;$WINEPATH}"
  fi
}
