#!/usr/bin/env bash
# Counts with callgrind the instructions of the benchmarks' timed work only (a fixed number of
# blocks), and prints them per block, per stereo sample and, where grains play, per grain-sample.
# When both frozen heaviest cases are measured it also prints the grains' share inside the processor.
#
# Usage: bench/instructions.sh [benchmark name regex] [path to orvane_bench]
#   bench/instructions.sh 'Stage/GrainEngine|Processor/heaviestFrozen'
set -euo pipefail

filter="${1:-Stage/|Processor/}"
bench="${2:-$(dirname "$0")/../build/bench/orvane_bench}"
export ORVANE_BENCH_ITERATIONS="${ORVANE_BENCH_ITERATIONS:-150}"
block_size=512

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

printf '%-56s %14s %10s %14s\n' benchmark per-block per-sample per-grain-sample
for name in $("$bench" --benchmark_list_tests --benchmark_filter="$filter"); do
    out="$work/${name//\//_}"
    valgrind --tool=callgrind --toggle-collect='*measuredBlock*' --callgrind-out-file="$out.cg" \
        "$bench" --benchmark_filter="^${name}\$" --benchmark_out="$out.json" --benchmark_out_format=json \
        >/dev/null 2>&1
    total="$(sed -n 's/^totals: //p' "$out.cg")"
    grains="$(sed -n 's/.*"grains": \([-+0-9.eE]*\).*/\1/p' "$out.json")"
    awk -v name="$name" -v total="$total" -v grains="${grains:-0}" -v blocks="$ORVANE_BENCH_ITERATIONS" \
        -v size="$block_size" -v record="$work/per-block" 'BEGIN {
            perBlock = total / blocks
            printf "%-56s %14.0f %10.1f", name, perBlock, perBlock / size
            if (grains > 0 && name ~ /^Stage\//) printf " %14.1f", perBlock / (size * grains)
            printf "\n"
            print name, perBlock, grains >> record
        }'
done

awk -v size="$block_size" '
    $1 ~ /^Processor\/heaviestFrozen(\/|$)/ { withGrains = $2; grains = $3 }
    $1 ~ /^Processor\/heaviestFrozenNoGrains(\/|$)/ { withoutGrains = $2 }
    END {
        if (withGrains != "" && withoutGrains != "" && grains > 0)
            printf "Grains inside the processor: %.1f instructions per grain-sample (%.2f grains on average)\n",
                (withGrains - withoutGrains) / (size * grains), grains
    }' "$work/per-block"
