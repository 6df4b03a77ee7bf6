#!/usr/bin/env bash
# Builds Velora and runs every test, then builds and runs the tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer. On a fresh Debian machine, run
# as root, it first installs what the build needs.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
velora_install_deps

jobs=$(nproc 2>/dev/null || echo 4)

# The plain build carries no debug information: it is a third of the build's
# time, and the sanitizer build below reports with line numbers.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
# The sanitizer build runs at -O1 with frame pointers and line tables (set by
# VELORA_SANITIZE): the sanitizers' reports stay exact and the tests run several
# times faster than at -O0. It is built with clang, which builds instrumented
# code several times faster than g++, and so checks the code with a second
# compiler too.
asan_compiler=()
if command -v clang++ >/dev/null; then
    asan_compiler=(-DCMAKE_CXX_COMPILER=clang++)
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELORA_SANITIZE=ON -DVELORA_BENCHMARKS=OFF \
    "${asan_compiler[@]}"

# The sanitizer build runs alongside the plain build and its tests, at a lower
# priority: it takes the cores they leave idle (the plain build's last links, the
# tests' ends), so the machine is busy throughout. Its output is shown when it
# ends.
asan_log=build-asan/build.log
# A session of its own, so that a failure here stops the whole build.
setsid nice -n 10 cmake --build build-asan -j "$jobs" >"$asan_log" 2>&1 &
asan_build=$!
stop_asan_build() {
    if [ -n "${asan_build:-}" ]; then
        kill -TERM -- "-$asan_build" 2>/dev/null || true
        wait "$asan_build" 2>/dev/null || true
    fi
}
trap stop_asan_build EXIT

cmake --build build -j "$jobs"
start=$SECONDS
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300
plain_time=$((SECONDS - start))

status=0
wait "$asan_build" || status=$?
asan_build=
cat "$asan_log"
if [ "$status" -ne 0 ]; then
    echo "The sanitizer build failed." >&2
    exit "$status"
fi
start=$SECONDS
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600
asan_time=$((SECONDS - start))
echo "Test time: ${plain_time} s in build/, ${asan_time} s in build-asan/ (ASan/UBSan)."
echo "All tests passed."
