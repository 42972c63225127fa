#!/usr/bin/env bash
# How much faster the command line writes a batch of 40 titles than a plain Pillow program drawing
# the same default overlay (bench/baseline/pillow_overlay.py): median wall times of both over the
# same 40 title files, and their ratio. The two run alternately, so both see the same machine.
# Usage: bench/baseline/pillow_batch.sh [path/to/title-sticker-cli] [rounds]
# The titles are those of bench/cli/cli_fixed_cost.sh: 第01集.txt … 第40集.txt, each holding
# "山河故人第NN回" and "旧梦重温". HOME and XDG_CACHE_HOME point at a temporary folder, so no
# settings file or cache of the user is read or written; a first run of the command line, not
# counted, keeps fontconfig's answer there as every run after a user's first does. Each run writes
# into an emptied output folder.
# The Pillow program needs Python 3 with Pillow (Debian package "python3-pil").
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/title-sticker-cli}"
rounds="${2:-3}"
baseline="$root/bench/baseline/pillow_overlay.py"
[ -x "$cli" ] || { echo "not built: $cli" >&2; exit 2; }

# The first Python 3 that has Pillow: the one on PATH, else Debian's own.
py=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import PIL' >/dev/null 2>&1; then
    py="$candidate"
    break
  fi
done
[ -n "$py" ] || { echo "Pillow (Debian package python3-pil) is missing: apt-get install python3-pil" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/batch"
for i in $(seq -w 1 40); do
  printf '山河故人第%s回\n旧梦重温\n' "$i" > "$work/batch/第${i}集.txt"
done

# Microseconds of one run, read from bash's own clock so that no timing process is started.
time_us() {
  local t0=$EPOCHREALTIME
  HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" "$@" >/dev/null 2>&1
  local t1=$EPOCHREALTIME
  echo $(( ${t1/./} - ${t0/./} ))
}

time_us "$cli" --quiet --out "$work/cli-out" "$work/batch" >/dev/null
pillow=() cli_ms=()
for r in $(seq 1 "$rounds"); do
  rm -rf "$work/pillow-out" "$work/cli-out"
  pillow+=("$(time_us "$py" "$baseline" "$work/batch" "$work/pillow-out")")
  [ "$(find "$work/pillow-out" -name '*.png' | wc -l)" -eq 40 ] || { echo "the Pillow program did not write 40 PNGs" >&2; exit 1; }
  cli_ms+=("$(time_us "$cli" --quiet --out "$work/cli-out" "$work/batch")")
  awk -v r="$r" -v p="${pillow[-1]}" -v c="${cli_ms[-1]}" \
    'BEGIN { printf "round %d: pillow %.1f ms, title-sticker-cli %.1f ms\n", r, p / 1000, c / 1000 }'
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
p=$(median "${pillow[@]}")
c=$(median "${cli_ms[@]}")
awk -v p="$p" -v c="$c" -v n="$rounds" \
  'BEGIN { printf "pillow 40 titles %.1f ms, title-sticker-cli 40 titles %.1f ms (medians of %d), ratio %.0f×\n", p / 1000, c / 1000, n, p / c }'
