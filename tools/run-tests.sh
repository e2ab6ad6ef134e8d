#!/usr/bin/env bash
# Builds and runs every test: a Release build, then the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer in a separate folder, then
# the threading tests (the wet worker, the match curve hand-over) built with
# ThreadSanitizer.
set -euo pipefail

cd "$(dirname "$0")/.."
jobs=$(nproc)
export CCACHE_SLOPPINESS=time_macros
export CTEST_OUTPUT_ON_FAILURE=1

stage_start=0
stage() { stage_start=$(date +%s); echo "=== $1"; }
stage_done() { echo "=== $1 took $(( $(date +%s) - stage_start )) s"; }

# GUI tests need a display with a window manager (JUCE's window code needs
# WM_STATE); give them a virtual one with openbox when there is no display.
run_ctest() {
    local dir=$1
    shift
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
        xvfb-run -a -s "-screen 0 1920x1080x24" \
            sh -c 'openbox > /dev/null 2>&1 & wm=$!; sleep 1; ctest "$@"; rc=$?; kill $wm 2> /dev/null; exit $rc' \
            ctest --test-dir "$dir" -j "$jobs" "$@"
    else
        ctest --test-dir "$dir" -j "$jobs" "$@"
    fi
}

stage "Release build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
stage_done "Release build"

stage "Release tests"
run_ctest build
stage_done "Release tests"

stage "Sanitized build (address, undefined)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK36_SANITIZE="address;undefined" -DK36_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
stage_done "Sanitized build (address, undefined)"

stage "Sanitized tests (address, undefined)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build-asan
stage_done "Sanitized tests (address, undefined)"

stage "Thread-sanitized build (worker tests)"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK36_SANITIZE=thread -DK36_BUILD_BENCHMARKS=OFF
cmake --build build-tsan -j "$jobs" --target k36_processor_tests
stage_done "Thread-sanitized build (worker tests)"

stage "Thread-sanitized tests (worker tests)"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    ctest --test-dir build-tsan -R '^WetWorker|^GainMatch\.TheTimersRefresh|^GainMatch\.CurveHandOver' -j "$jobs"
stage_done "Thread-sanitized tests (worker tests)"
