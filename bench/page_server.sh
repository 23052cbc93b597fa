# Sourced by the benchmark scripts. start_page_server OPTIONS... starts
# $server (bench/delayed_page_server) in the background, its output in
# $work/server.out, and sets server_pid and port once it listens;
# stop_page_server ends it (call it from the script's EXIT trap).
server_pid=

start_page_server() {
  "$server" "$@" >"$work/server.out" &
  server_pid=$!
  # Making large pages (or the gzip bomb) takes the server a moment.
  for _ in $(seq 300); do
    grep -q '^port ' "$work/server.out" 2>/dev/null && break
    sleep 0.1
  done
  port=$(sed -n 's/^port //p' "$work/server.out")
  [[ -n $port ]] || { echo "$0: the page server did not start" >&2; exit 1; }
}

stop_page_server() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
}
