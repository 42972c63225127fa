#!/usr/bin/env bash
# The command line's fixed cost: median wall time of one title against `--version`, which pays
# only for starting the program. Runs alternate, so both see the same machine.
# Usage: bench/cli/cli_fixed_cost.sh [path/to/title-sticker-cli] [runs]
# HOME points at a temporary folder, so no settings file of the user is read or written. The
# title's PNG is rewritten on every run after the first, as when a creator regenerates it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/title-sticker-cli}"
runs="${2:-40}"
[ -x "$cli" ] || { echo "not built: $cli" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/titles"
printf '第01集\n' > "$work/titles/a.txt"

# Microseconds of one run, read from bash's own clock so that no timing process is started.
time_us() {
  local t0=$EPOCHREALTIME
  HOME="$work/home" "$cli" "$@" >/dev/null 2>&1
  local t1=$EPOCHREALTIME
  echo $(( ${t1/./} - ${t0/./} ))
}

version=() title=()
for _ in $(seq 1 "$runs"); do
  version+=("$(time_us --version)")
  title+=("$(time_us --out "$work/out" "$work/titles/a.txt")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
v=$(median "${version[@]}")
t=$(median "${title[@]}")
awk -v v="$v" -v t="$t" -v n="$runs" \
  'BEGIN { printf "--version %.1f ms, one title %.1f ms (medians of %d), ratio %.2f\n", v / 1000, t / 1000, n, t / v }'
