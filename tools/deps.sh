# Shared by test.sh and run.sh: install the Debian packages the build needs when
# they are missing and we are root (CI, a fresh machine). A user without root gets
# the list to install instead.
# The font packages hold the two pairs of families the window tests read in
# (tests/CMakeLists.txt): a window font and a fixed-pitch one of each.
velora_packages=(cmake ninja-build g++ clang libclang-rt-dev lld libgtest-dev libgmock-dev libbenchmark-dev srecord qt6-base-dev
                 fonts-dejavu-core fonts-liberation2 fonts-noto-mono)

velora_install_deps() {
    local missing=()
    for p in "${velora_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Missing packages: ${missing[*]}. Install them with: sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
}

# The compiler of the build trees test.sh and run.sh make: clang when it is
# installed (it builds the tests in about half the time g++ takes, and under
# the sanitizers several times faster), else CMake's default.
velora_compiler_args() {
    if command -v clang++ >/dev/null 2>&1; then
        echo "-DCMAKE_CXX_COMPILER=clang++"
    fi
}
