#!/usr/bin/env bash
# Runs a fuzz target for a bounded time on a scratch copy of its seed files; any crash, timeout or
# sanitizer report makes the fuzzer, and so this script, fail. Inputs that fail are kept in the
# folder the script was started from.
set -euo pipefail
fuzzer="$1"; seconds="$2"; shift 2

artifacts="$PWD/"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus" "$scratch/data"
cp "$@" "$scratch/corpus/"
cd "$scratch"
ORVANE_FUZZ_DATA="$scratch/data" "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$artifacts" "$scratch/corpus"
