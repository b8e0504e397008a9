# The start every script shares: the Debian packages installed, a build configured from a preset
# of CMakePresets.json, targets built. Sourced by the scripts beside it:
#   . "$(dirname "$0")/prelude.sh"
#   packages=(valgrind)                       # more packages than scripts/install-deps' own
#   configure PRESET [BUILD-DIR] [cmake options...]   # "" or no BUILD-DIR: the preset's folder
#   build BUILD-DIR [target...]               # no target: everything
# $root is the source folder. SOURCE_DATE_EPOCH (the last commit's time, unless set) stands for
# every file's time in what the build makes (Qt's resource compiler), so two builds of one commit
# are alike.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
packages=()
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)
fi
export SOURCE_DATE_EPOCH

configure() {
    local preset=$1 dir=${2:-}
    shift $(($# < 2 ? $# : 2))
    "$root/scripts/install-deps" "${packages[@]}"
    (cd "$root" && cmake --preset "$preset" ${dir:+-B "$dir"} "$@")
}

build() {
    local dir=$1
    shift
    cmake --build "$dir" -j"$(nproc)" ${1:+--target "$@"}
}
