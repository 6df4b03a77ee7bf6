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
cmake --build build -j "$jobs"
start=$SECONDS
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300
plain_time=$((SECONDS - start))

# The sanitizer build runs at -O1 with frame pointers and line tables (set by
# VELORA_SANITIZE): the sanitizers' reports stay exact and the tests run several
# times faster than at -O0.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELORA_SANITIZE=ON -DVELORA_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
start=$SECONDS
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600
asan_time=$((SECONDS - start))
echo "Test time: ${plain_time} s in build/, ${asan_time} s in build-asan/ (ASan/UBSan)."
echo "All tests passed."
