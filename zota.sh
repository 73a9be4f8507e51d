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
    # Every reader for SECONDS on $jobs forked processes (libFuzzer's -fork); a crash stops the
    # reader, its input is kept in tests/fuzz/corpus/<reader>/ (replayed by the tests) and the
    # run fails. The inputs each reader ran and its crashes are printed at the end.
    install_packages
    seconds=${2:-60}
    build fuzz
    status=0
    summary=()
    for t in build-fuzz/fuzz/fuzz_*; do
        [ -x "$t" ] || continue
        name=$(basename "$t")
        corpus=build-fuzz/corpus/$name
        mkdir -p "$corpus"
        seeds=tests/fuzz/corpus/$name
        echo "== $name for ${seconds}s on $jobs processes =="
        log=build-fuzz/$name.log
        "$t" -fork="$jobs" -max_total_time="$seconds" -artifact_prefix="$seeds/" \
            "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) > "$log" 2>&1 || status=1
        last=$(grep -E '^#[0-9]+:' "$log" | tail -1)
        runs=$(printf '%s' "$last" | sed -E 's/^#([0-9]+):.*/\1/')
        # The last progress line counts what the forked jobs met; a crash that stopped the run
        # is counted from the inputs written for it.
        counted=$(printf '%s' "$last" | sed -nE 's/.*oom\/timeout\/crash: ([0-9]+\/[0-9]+\/[0-9]+).*/\1/p')
        written=$(grep -c 'Test unit written' "$log" || true)
        grep -E 'ERROR|SUMMARY|Test unit written' "$log" && status=1
        summary+=("$(printf '%-22s %12s inputs  oom/timeout/crash %s  inputs kept for crashes %s' \
            "$name" "${runs:-?}" "${counted:-?}" "$written")")
    done
    printf '%s\n' "${summary[@]}"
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
