#!/usr/bin/env bash
# One entry point for everything a developer or a CI machine does with the suite:
#   ./zota.sh            install missing packages, configure and build
#   ./zota.sh demo       build, then open the editor on a demo drawing
#   ./zota.sh test       build and run every test, then again under ASan/UBSan
#   ./zota.sh fuzz [S]   build the fuzz targets with clang and run each for S seconds
#   ./zota.sh tsan       build the extractor's and the checker's tests with ThreadSanitizer
#                        and run them (their worker threads)
#   ./zota.sh bench      build and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

packages=(build-essential cmake ninja-build pkg-config
          libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libncurses-dev libpng-dev libcairo2-dev
          hershey-fonts-data console-setup-linux
          clang clang-format libclang-rt-14-dev
          ngspice xvfb xauth tmux klayout poppler-utils librsvg2-bin)

install_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "zota.sh: installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo -n)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q || true
    "${sudo[@]}" apt-get install -y -q --no-install-recommends \
        -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "${missing[@]}"
}

# ZOTA_JOBS limits the build and test jobs (several builds sharing one machine).
jobs=${ZOTA_JOBS:-$(nproc 2>/dev/null || echo 2)}

build() {   # build PRESET
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$jobs"
}

run_tests() {   # run_tests PRESET
    ctest --preset "$1" -j "$jobs" --output-on-failure
}

cmd=${1:-build}
case "$cmd" in
build)
    install_packages
    build dev
    echo "zota.sh: programs are in $root/build/ZOTA5"
    ;;
test)
    install_packages
    build dev
    status=0
    echo "== tests (normal build) =="
    run_tests dev || status=1
    build asan
    echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer) =="
    run_tests asan || status=1
    exit $status
    ;;
fuzz)
    install_packages
    seconds=${2:-60}
    build fuzz
    status=0
    for t in build-fuzz/fuzz/fuzz_*; do
        [ -x "$t" ] || continue
        name=$(basename "$t")
        corpus=build-fuzz/corpus/$name
        mkdir -p "$corpus"
        seeds=tests/fuzz/corpus/$name
        echo "== $name for ${seconds}s =="
        "$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="tests/fuzz/corpus/$name/crash-" \
            "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) 2>&1 | grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|crash' || status=1
    done
    exit $status
    ;;
tsan)
    install_packages
    cmake --preset tsan >/dev/null
    cmake --build --preset tsan -j "$jobs" --target test_extract test_drc
    ctest --preset tsan -j "$jobs" --output-on-failure -R '^(CompileOnThreads|Compile|Program|Runs|Examples|NodePasses|Interpreter|Hierarchy)[./]'
    ;;
bench)
    install_packages
    build release
    for b in build-release/bench/bench_*; do
        [ -x "$b" ] && "$b"
    done
    ;;
demo)
    install_packages
    build dev
    exec "$root/data/demo.sh" "$root/build/ZOTA5"
    ;;
*)
    echo "usage: ./zota.sh [build|demo|test|fuzz [SECONDS]|tsan|bench]" >&2
    exit 2
    ;;
esac
