#!/usr/bin/env bash
# Times title-sticker-cli on 200 generated title files at the default settings.
# Usage: bench/cli/cli_200_titles.sh [path/to/title-sticker-cli] [runs]
# HOME points at a temporary folder, so no settings file of the user is read or written.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/title-sticker-cli}"
runs="${2:-3}"
[ -x "$cli" ] || { echo "not built: $cli" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/titles"
for i in $(seq -w 1 200); do
  printf '山河故人第%s回\n旧梦重温\n' "$i" > "$work/titles/第${i}集.txt"
done

for run in $(seq 1 "$runs"); do
  rm -rf "$work/out"
  start=$(date +%s.%N)
  HOME="$work/home" "$cli" --quiet --out "$work/out" "$work/titles" >/dev/null
  end=$(date +%s.%N)
  written=$(find "$work/out" -name '*.png' | wc -l)
  awk -v s="$start" -v e="$end" -v n="$written" -v r="$run" \
    'BEGIN { t = e - s; printf "run %d: %d PNGs in %.2f s, %.1f titles/s\n", r, n, t, n / t }'
done
