# Shared by the project's scripts: installs what is missing and builds.
# shellcheck shell=bash
set -euo pipefail

LQ_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Paths below the checkout are given to the compiler cache relative to it,
# so that every clone of the project, wherever it lies, shares the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$LQ_ROOT}"
# The build folder is not part of what a compilation is known by, so that
# the cache serves a clone whose path differs (debug information then names
# the folder of the first compilation).
export CCACHE_NOHASHDIR=1
LQ_JOBS="$(nproc 2>/dev/null || echo 2)"

# lq_missing_packages LIST... : the packages of the lists not yet installed.
lq_missing_packages() {
  local pkg list missing=()
  for list in "$@"; do
    while read -r pkg; do
      [[ -z "$pkg" || "$pkg" == \#* ]] && continue
      if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
      fi
    done <"$LQ_ROOT/scripts/$list"
  done
  echo "${missing[@]:-}"
}

# lq_install_dependencies [LIST...] : packages.txt (building and running)
# plus any further lists, such as the one only the tests need.
lq_install_dependencies() {
  local missing
  missing="$(lq_missing_packages packages.txt "$@")"
  [[ -z "$missing" ]] && return 0
  if [[ "$(id -u)" -ne 0 ]]; then
    echo "These packages are missing. Install them, then run this command again:" >&2
    echo "  sudo apt-get install -y --no-install-recommends $missing" >&2
    exit 1
  fi
  echo "Installing: $missing" >&2
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >&2
}

# lq_configure DIR [cmake options...]; DIR is absolute or below the root.
lq_configure() {
  local dir="$1"
  shift
  [[ "$dir" == /* ]] || dir="$LQ_ROOT/$dir"
  local launcher=()
  # A compiler cache, when the machine has one, makes rebuilds of other
  # checkouts of the project cheap; the build does not need it.
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$LQ_ROOT" -B "$dir" "${launcher[@]}" "$@" >/dev/null
}

# lq_build DIR [cmake options...]
lq_build() {
  local dir="$1"
  lq_configure "$@"
  [[ "$dir" == /* ]] || dir="$LQ_ROOT/$dir"
  cmake --build "$dir" -j"$LQ_JOBS"
}

# lq_build_target DIR TARGET: configures DIR and builds TARGET alone.
lq_build_target() {
  local dir="$1"
  lq_configure "$dir"
  [[ "$dir" == /* ]] || dir="$LQ_ROOT/$dir"
  cmake --build "$dir" -j"$LQ_JOBS" --target "$2"
}

# --- Spoken progress, for the launcher: a blind user must hear that a long
# build is working, not silence. ---

LQ_SAY_PID=""

# lq_say TEXT: prints TEXT and speaks it through espeak-ng's Brazilian voice
# (when installed) without holding the caller up; the sentence before it is
# let finish first, so that two never talk at once.
lq_say() {
  echo "$1" >&2
  command -v espeak-ng >/dev/null 2>&1 || return 0
  lq_say_wait
  # A sentence takes seconds; a sound device that blocks must not hold the
  # build or the start of the program.
  timeout 20 espeak-ng -v pt-br "$1" >/dev/null 2>&1 &
  LQ_SAY_PID=$!
}

# lq_say_wait: waits for the sentence being spoken to end.
lq_say_wait() {
  [[ -n "$LQ_SAY_PID" ]] || return 0
  wait "$LQ_SAY_PID" 2>/dev/null || true
  LQ_SAY_PID=""
}

# lq_build_percent LOG: the last percentage the build wrote ("[ 45%]"), or
# nothing before the first one.
lq_build_percent() {
  { grep -o '^\[ *[0-9]*%\]' "$1" 2>/dev/null || true; } | tail -n 1 | tr -dc '0-9'
}

# lq_build_spoken DIR TARGET LOG: lq_build_target with its whole output in
# LOG, saying every LQ_PROGRESS_SECONDS seconds (30) how far it is. Its
# status is the build's.
lq_build_spoken() {
  local dir="$1" target="$2" log="$3" every="${LQ_PROGRESS_SECONDS:-30}"
  lq_build_target "$dir" "$target" >"$log" 2>&1 &
  local build=$! seconds=0 percent status=0
  while kill -0 "$build" 2>/dev/null; do
    sleep 1
    seconds=$((seconds + 1))
    ((seconds % every == 0)) || continue
    kill -0 "$build" 2>/dev/null || break
    percent="$(lq_build_percent "$log")"
    if [[ -n "$percent" ]]; then
      lq_say "Compilação em $percent por cento."
    else
      lq_say "Ainda preparando a compilação."
    fi
  done
  wait "$build" || status=$?
  return "$status"
}
