#!/usr/bin/env bash
# Builds everything and runs every test: formatting; the release build's unit, renderer,
# real-time, soak and host tests; the unit tests and the fuzzers under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang); the concurrency stress test under ThreadSanitizer.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-dependencies.sh"

# Tests keep user data below their build folders; an inherited XDG_CONFIG_HOME would win over that.
unset XDG_CONFIG_HOME
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/sanitizers/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/sanitizers/tsan.supp"
jobs="$(nproc)"
# One X server for all the test programs that run side by side. Without -noreset it resets whenever
# its last client leaves, and a program connecting just then loses its connection (SIGPIPE).
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")

configure() {
    local folder="$1"; shift
    cmake -S "$root" -B "$root/$folder" -G Ninja "$@" > /dev/null
}

echo "== formatting"
mapfile -t sources < <(cd "$root" && git ls-files -- '*.cpp' '*.h')
(cd "$root" && clang-format --dry-run --Werror "${sources[@]}")

echo "== release build"
configure build -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build"
(cd "$root/build" && "${xvfb[@]}" ctest --output-on-failure -j "$jobs" -LE soak)

echo "== soak: an hour of audio"
(cd "$root/build" && ctest --output-on-failure -L soak --verbose)

echo "== address and undefined-behaviour sanitizers, and fuzzing (clang)"
configure build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 "-DORVANE_SANITIZER=address;undefined" -DORVANE_FUZZING=ON \
    -DORVANE_BUILD_BENCHMARKS=OFF
cmake --build "$root/build-sanitize" --target orvane_tests orvane_keys_tests orvane_stress_tests orvane_render_tests \
    orvane_fuzz_State orvane_fuzz_PresetFile
(cd "$root/build-sanitize" && "${xvfb[@]}" ctest --output-on-failure -j "$jobs" -L "unit|concurrency")
(cd "$root/build-sanitize" && ctest --output-on-failure -L fuzz)

echo "== thread sanitizer"
configure build-thread -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_SANITIZER=thread \
    -DORVANE_BUILD_BENCHMARKS=OFF -DORVANE_BUILD_TOOLS=OFF
cmake --build "$root/build-thread" --target orvane_stress_tests
(cd "$root/build-thread" && ORVANE_STRESS_SECONDS=20 ctest --output-on-failure -L concurrency)
