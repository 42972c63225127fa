#!/usr/bin/env bash
# The command line's fixed cost: median wall time of one title against `--version`, which pays
# only for starting the program (runs alternate, so both see the same machine); the same title
# when its glyphs are not kept from an earlier run yet (a title of new characters); the median
# peak resident memory of one title; and the median wall time of a batch of 40 titles.
# Usage: bench/cli/cli_fixed_cost.sh [path/to/title-sticker-cli] [runs]
# HOME and XDG_CACHE_HOME point at a temporary folder, so no settings file or cache of the user is
# read or written. A first run, not counted, keeps fontconfig's answer there as every run after a
# user's first does. The title's PNG is rewritten on every run after the first, as when a creator
# regenerates it.
# Peak memory is read by GNU time (Debian package "time"). The title is "第01集", drawn from its
# file's name as the default settings do.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/title-sticker-cli}"
runs="${2:-40}"
[ -x "$cli" ] || { echo "not built: $cli" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "GNU time is missing: apt-get install time" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/titles" "$work/batch"
printf '第01集\n' > "$work/titles/第01集.txt"
for i in $(seq -w 1 40); do
  printf '山河故人第%s回\n旧梦重温\n' "$i" > "$work/batch/第${i}集.txt"
done

# Microseconds of one run, read from bash's own clock so that no timing process is started.
time_us() {
  local t0=$EPOCHREALTIME
  HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" "$cli" "$@" >/dev/null 2>&1
  local t1=$EPOCHREALTIME
  echo $(( ${t1/./} - ${t0/./} ))
}

# Peak resident memory of one run in KiB.
peak_kib() {
  HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" /usr/bin/time -f '%M' -o "$work/peak" "$cli" "$@" >/dev/null 2>&1
  cat "$work/peak"
}

time_us --out "$work/out" "$work/titles/第01集.txt" >/dev/null
version=() title=() fresh=() peak=() vpeak=() batch=()
for _ in $(seq 1 "$runs"); do
  version+=("$(time_us --version)")
  title+=("$(time_us --out "$work/out" "$work/titles/第01集.txt")")
  rm -rf "$work/home/.cache/title-sticker/glyphs"
  fresh+=("$(time_us --out "$work/out" "$work/titles/第01集.txt")")
done
for _ in $(seq 1 $(( (runs + 3) / 4 ))); do
  peak+=("$(peak_kib --out "$work/out" "$work/titles/第01集.txt")")
  vpeak+=("$(peak_kib --version)")
  rm -rf "$work/batch-out"
  batch+=("$(time_us --quiet --out "$work/batch-out" "$work/batch")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
v=$(median "${version[@]}")
t=$(median "${title[@]}")
f=$(median "${fresh[@]}")
p=$(median "${peak[@]}")
vp=$(median "${vpeak[@]}")
b=$(median "${batch[@]}")
awk -v v="$v" -v t="$t" -v f="$f" -v n="$runs" -v p="$p" -v vp="$vp" -v b="$b" -v m="${#peak[@]}" \
  'BEGIN { printf "--version %.1f ms, one title %.1f ms (medians of %d), ratio %.2f\n", v / 1000, t / 1000, n, t / v;
           printf "one title whose glyphs are not kept yet %.1f ms, ratio %.2f\n", f / 1000, f / v;
           printf "peak memory: one title %.1f MB, --version %.1f MB; 40 titles %.1f ms (medians of %d)\n", p / 1024, vp / 1024, b / 1000, m }'
