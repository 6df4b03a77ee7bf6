#!/usr/bin/env bash
# Builds Velora and starts it. On a fresh Debian machine, run as root, it first
# installs what the build needs. The program then runs with the simulated
# programmer (unless --port= or VELORA_PORT names a hardware backend) and the demo
# device library, and keeps its configuration vlr.cfg in build/. Arguments are
# passed to the program: ./run.sh --port=ppdev, ./run.sh --library=DIR.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
. "$root/tools/deps.sh"
velora_install_deps

jobs=$(nproc 2>/dev/null || echo 4)
# The same configuration as ./test.sh, so the two share one build.
read -r -a compiler <<<"$(velora_compiler_args)"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    "${compiler[@]}"
cmake --build "$root/build" -j "$jobs" --target velora velora_demo_library

args=()
[[ " $* " == *" --library="* ]] || args+=("--library=$root/build")
[[ " $* " == *" --config-dir="* ]] || args+=("--config-dir=$root/build")
exec "$root/build/velora" "${args[@]}" "$@"
