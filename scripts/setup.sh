#!/usr/bin/env bash
# setup.sh [run|test]: installs the Debian packages Harvina needs, only those missing.
#   run   what building and running the programs needs (the run command)
#   test  that and everything the tests, fuzzers, benchmarks, screenshots and
#         the package test need (the test command; the default)
# Safe to run again; runs apt-get update only when something must be installed.
set -euo pipefail
purpose=${1:-test}

# Building: compiler and build tools, the core's libraries, Qt; the icons are
# drawn from the SVG at build time.
build=(
  g++ cmake ninja-build pkg-config
  libpcre2-dev libcurl4-openssl-dev zlib1g-dev libssl-dev libidn2-dev libpsl-dev libhiredis-dev libopencc-dev
  qt6-base-dev librsvg2-bin
)
# Running: Qt's Chinese texts and a font with Chinese characters for the window,
# the Public Suffix List for registrable domains.
run=(
  qt6-translations-l10n fonts-wqy-microhei publicsuffix
)
# Testing: test and benchmark libraries, the fuzzers' compiler, a virtual X
# display and its tools, what the package test validates and builds with, and
# the fetch-only client the throughput benchmark compares with, and the timer
# that gives the memory benchmark its peak resident set.
test=(
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-utils
  dpkg-dev desktop-file-utils appstream
  redis-server openssl
  curl time
)

case "$purpose" in
  run) packages=("${build[@]}" "${run[@]}") ;;
  test) packages=("${build[@]}" "${run[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
