#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs every test, checks the Debian
# package, then builds the tests again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them again, and runs the fuzz targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh test

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Three tests at once on two cores: the two hostile job tests spend their minute
# waiting on their time limits, and the rest run beside them.
ctest_jobs=3

# Every option a stage needs is given, so a folder configured otherwise before
# (by the run command, say) is set right again; a stage without tests fails.
echo "== Release build"
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DHARVINA_BUILD_GUI=ON -DHARVINA_BUILD_TESTS=ON \
  -DHARVINA_BUILD_BENCH=ON -DHARVINA_SANITIZE=OFF -DHARVINA_FUZZ=OFF
(cd build/release && ctest --output-on-failure --no-tests=error -j"$ctest_jobs")

echo "== Debian package: built with CPack, unpacked into a fresh root, started under Xvfb"
scripts/package-test.sh build/release

echo "== Sanitizer build (ASan + UBSan)"
# -O1 and line tables only: half the compile time of -O2 -g, and still every
# report with its file and line.
scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  -DHARVINA_BUILD_GUI=ON -DHARVINA_BUILD_TESTS=ON -DHARVINA_BUILD_BENCH=OFF -DHARVINA_SANITIZE=ON -DHARVINA_FUZZ=OFF
(cd build/asan && ctest --output-on-failure --no-tests=error -j"$ctest_jobs")

echo "== Fuzz targets (clang, ASan + UBSan): 15 s each from the seed corpora"
FUZZ_BUILD_DIR=build/fuzz scripts/fuzz.sh 15
