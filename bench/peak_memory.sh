#!/usr/bin/env bash
# Peak memory (largest resident set) of harvina-cli jobs on large loopback
# pages, against the budgets the README gives:
#   - 20 threads on 10 MB pages;
#   - 20 threads on bodies cut at the caps: pages that never end and gzip
#     bombs (256 MiB of zeros), half and half.
# Builds nothing: give it a build folder that holds harvina-cli and
# bench/delayed_page_server (a Release build). A second build folder, when
# given, runs the same jobs with its harvina-cli and prints the ratio.
#
#   bench/peak_memory.sh BUILD_DIR [OTHER_BUILD_DIR]
#
# Environment: THREADS (20), PAGES (60 of the 10 MB pages), CAPPED (40 bodies).
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [OTHER_BUILD_DIR]}
other=${2:-}
threads=${THREADS:-20}
pages=${PAGES:-60}
capped=${CAPPED:-40}
server=$build/bench/delayed_page_server
clis=("$build/cli/harvina-cli")
[[ -z $other ]] || clis+=("$other/cli/harvina-cli")
for program in "$server" "${clis[@]}"; do
  [[ -x $program ]] || { echo "$0: $program is missing; build it first" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "$0: /usr/bin/time is missing (Debian package time)" >&2; exit 1; }

work=$(mktemp -d /tmp/harvina-memory-XXXXXX)
# shellcheck source=bench/page_server.sh
source "$(dirname "$0")/page_server.sh"
cleanup() {
  stop_page_server
  rm -rf "$work"
}
trap cleanup EXIT
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY

start_page_server --page-bytes $((10 * 1024 * 1024)) --delay-ms 0 --threads $((threads * 2 + 8)) --seconds 3600

for ((i = 0; i < pages; i++)); do echo "http://127.0.0.1:$port/page/$i"; done >"$work/large.txt"
for ((i = 0; i < capped; i++)); do
  if ((i % 2)); then echo "http://127.0.0.1:$port/bomb/$i"; else echo "http://127.0.0.1:$port/endless/$i"; fi
done >"$work/capped.txt"

# Peak resident set in MB of one job over a list.
peak_mb() { # cli list
  rm -rf "$work/out"
  /usr/bin/time -f '%M' -o "$work/rss" "$1" -q -t "$threads" --save-dir "$work/out" -i "$2" >/dev/null 2>&1 || true
  echo $(( $(tail -1 "$work/rss") / 1024 ))
}

printf '%-44s %10s %10s' job budget_MB peak_MB
[[ -z $other ]] || printf ' %10s %7s' other_MB ratio
printf '\n'
for job in "large:$pages pages of 10 MB, $threads threads:256" "capped:$capped bodies cut at the caps, $threads threads:768"; do
  IFS=: read -r list label budget <<<"$job"
  peak=$(peak_mb "${clis[0]}" "$work/$list.txt")
  printf '%-44s %10s %10s' "$label" "$budget" "$peak"
  if [[ -n $other ]]; then
    before=$(peak_mb "${clis[1]}" "$work/$list.txt")
    printf ' %10s %7s' "$before" "$(awk -v a="$peak" -v b="$before" 'BEGIN { printf "%.2f", a / b }')"
  fi
  printf '\n'
done
