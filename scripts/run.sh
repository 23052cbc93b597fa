#!/usr/bin/env bash
# Installs what is missing, builds, and starts Harvina: the desktop program where a
# display exists, otherwise a headless demonstration job of harvina-cli.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh run
# A folder of its own, so that the test command's folders keep their options.
scripts/build.sh build/run -DCMAKE_BUILD_TYPE=Release -DHARVINA_BUILD_GUI=ON -DHARVINA_BUILD_TESTS=OFF \
  -DHARVINA_BUILD_BENCH=OFF -DHARVINA_SANITIZE=OFF -DHARVINA_FUZZ=OFF

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/run/ui/harvina ]; then
  exec build/run/ui/harvina "$@"
elif [ -x build/run/cli/harvina-cli ]; then
  echo "No display found: running the headless demonstration job."
  exec build/run/cli/harvina-cli --demo "$@"
else
  echo "The programs are not built yet; the core library and its tests are."
fi
