#!/usr/bin/env bash
# Builds everything and runs every test: formatting, unit tests, and the shipped bundles in hosts.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-dependencies.sh"

echo "== formatting"
mapfile -t sources < <(cd "$root" && git ls-files -- '*.cpp' '*.h')
(cd "$root" && clang-format --dry-run --Werror "${sources[@]}")

echo "== release build"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build"

echo "== tests"
cd "$root/build"
xvfb-run -a ctest --output-on-failure --timeout 600
