#!/usr/bin/env bash
# Pages per second of harvina-cli against the fetch-only ceiling: curl fetching
# the same loopback pages with as many parallel processes as harvina-cli has
# threads, each curl keeping its connection handling across its share of the
# addresses and parsing nothing. Prints both rates and their ratio per round,
# then the median ratio. Builds nothing: give it a build folder that holds
# harvina-cli and bench/delayed_page_server (a Release build).
#
#   bench/throughput_vs_curl.sh BUILD_DIR [ROUNDS]          (default 3 rounds)
#
# Environment: PAGES (2000), THREADS (20), PAGE_BYTES (102400), DELAY_MS (50).
# Every address is on 127.0.0.1; the two clients alternate which goes first.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [ROUNDS]}
rounds=${2:-3}
pages=${PAGES:-2000}
threads=${THREADS:-20}
page_bytes=${PAGE_BYTES:-102400}
delay_ms=${DELAY_MS:-50}
cli=$build/cli/harvina-cli
server=$build/bench/delayed_page_server
for program in "$cli" "$server"; do
  [[ -x $program ]] || { echo "$0: $program is missing; build it first" >&2; exit 1; }
done
command -v curl >/dev/null || { echo "$0: curl is missing" >&2; exit 1; }

# How harvina-cli is asked for one job over a list of addresses into a folder.
harvina_job() { # list folder
  "$cli" -q -t "$threads" --save-dir "$2" -i "$1"
}

work=$(mktemp -d /tmp/harvina-vs-curl-XXXXXX)
# shellcheck source=bench/page_server.sh
source "$(dirname "$0")/page_server.sh"
cleanup() {
  stop_page_server
  rm -rf "$work"
}
trap cleanup EXIT
# No proxy of the environment may take the traffic anywhere else.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY

# Enough server threads that every client connection is answered at once.
start_page_server --page-bytes "$page_bytes" --delay-ms "$delay_ms" --threads $((threads * 2 + 8)) --seconds 3600

for ((i = 0; i < pages; i++)); do echo "http://127.0.0.1:$port/page/$i"; done >"$work/list.txt"
# Share k of the curl processes: every threads-th address from the k-th on.
for ((k = 0; k < threads; k++)); do
  awk -v k="$k" -v n="$threads" '(NR - 1) % n == k' "$work/list.txt" >"$work/share.$k"
done

now() { date +%s.%N; }

curl_round() {
  local pids=() k url args
  for ((k = 0; k < threads; k++)); do
    args=()
    while read -r url; do args+=(-o /dev/null "$url"); done <"$work/share.$k"
    curl -sS --fail "${args[@]}" &
    pids+=($!)
  done
  local status=0
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  return $status
}

harvina_round() {
  rm -rf "$work/out"
  harvina_job "$work/list.txt" "$work/out"
  [[ -s $(ls -d "$work"/out/*.txt | head -1) ]] || { echo "$0: harvina-cli wrote no domains" >&2; return 1; }
}

rate() { awk -v p="$pages" -v s="$1" 'BEGIN { printf "%.1f", p / s }'; }

echo "$pages pages of about $page_bytes bytes, $delay_ms ms server delay, $threads at once (limit $(awk -v t="$threads" -v d="$delay_ms" 'BEGIN { printf "%.0f", t * 1000 / d }') pages/s)"
printf '%-6s %14s %14s %7s %14s\n' round curl_pages/s harvina_pages/s ratio harvina_cpu_s
ratios=()
for ((r = 1; r <= rounds; r++)); do
  # Alternate the order so that neither always runs on a warmer machine.
  order=(curl harvina)
  [[ $((r % 2)) -eq 0 ]] && order=(harvina curl)
  for client in "${order[@]}"; do
    start=$(now)
    if [[ $client == curl ]]; then
      curl_round || { echo "$0: a curl fetch failed" >&2; exit 1; }
      curl_s=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
    else
      TIMEFORMAT='%U %S'
      cpu=$( { time harvina_round >/dev/null; } 2>&1 | awk '{ print $1 + $2 }')
      harvina_s=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
    fi
  done
  ratio=$(awk -v c="$curl_s" -v h="$harvina_s" 'BEGIN { printf "%.3f", c / h }')
  ratios+=("$ratio")
  printf '%-6s %14s %14s %7s %14s\n' "$r" "$(rate "$curl_s")" "$(rate "$harvina_s")" "$ratio" "$cpu"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "median ratio harvina/curl: $median"
