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
read -r -a compiler <<<"$(velora_compiler_args)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" "${compiler[@]}"
# The sanitizer build runs at -O1 with frame pointers and line tables (set by
# VELORA_SANITIZE): the sanitizers' reports stay exact and the tests run several
# times faster than at -O0.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELORA_SANITIZE=ON -DVELORA_BENCHMARKS=OFF \
    "${compiler[@]}"

# The sanitizer build and its tests run alongside the plain build and its
# tests, at a lower priority: they take the cores the plain side leaves idle (its
# last links, its tests' ends), so the machine is busy throughout. Their output
# is shown when they end.
asan_log=build-asan/test.log
asan_seconds=build-asan/test-seconds
rm -f "$asan_seconds"
# A session of its own, so that a failure here stops the whole run.
setsid nice -n 10 bash -c '
    set -e
    cmake --build build-asan -j "$1"
    start=$SECONDS
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan -j "$1" --output-on-failure --timeout 600
    echo $((SECONDS - start)) >"$2"
' velora-asan "$jobs" "$asan_seconds" >"$asan_log" 2>&1 &
asan_run=$!
stop_asan_run() {
    if [ -n "${asan_run:-}" ]; then
        kill -TERM -- "-$asan_run" 2>/dev/null || true
        wait "$asan_run" 2>/dev/null || true
    fi
}
trap stop_asan_run EXIT

cmake --build build -j "$jobs"
start=$SECONDS
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300
plain_time=$((SECONDS - start))

status=0
wait "$asan_run" || status=$?
asan_run=
cat "$asan_log"
if [ "$status" -ne 0 ]; then
    echo "The sanitizer build or its tests failed." >&2
    exit "$status"
fi
echo "Test time: ${plain_time} s in build/, $(cat "$asan_seconds") s in build-asan/ (ASan/UBSan)."
echo "All tests passed."
