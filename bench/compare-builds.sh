#!/usr/bin/env bash
# Measures two builds of the program side by side, in the same run, to see what one change buys:
# start-up (offscreen and xvfb-run, with the minimal peer) and the Google Benchmark figures.
# Usage: bench/compare-builds.sh BEFORE_DIR AFTER_DIR [start-up rounds] [benchmark filter]
# Each directory holds a copy of sazbomer_firstpaint and sazbomer_bench from build-bench/bench
# (copy them aside before and after the change). A filter of "none" skips the benchmarks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
before=$(realpath "$1") after=$(realpath "$2")
rounds=${3:-31}
filter=${4:-'P3_Windows|P4_|P5_|SettingsWindow'}
cd "$root/build-bench"
for platform in offscreen xvfb-run; do
    programs=(before="$before/sazbomer_firstpaint" after="$after/sazbomer_firstpaint"
              peer=./bench/peer_window)
    if [ $platform = offscreen ]; then
        QT_QPA_PLATFORM=offscreen ./bench/startup_runner --runs "$rounds" "${programs[@]}" \
            >bench-compare-$platform.json
    else
        QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
            ./bench/startup_runner --runs "$rounds" "${programs[@]}" >bench-compare-$platform.json
    fi
    python3 - bench-compare-$platform.json $platform <<'PY'
import json, sys
programs = json.load(open(sys.argv[1]))['programs']
peer = programs['peer']
for name, p in programs.items():
    paint, rss = p['first_paint_ms']['median'], p['peak_rss_kb']['median']
    print(f"{sys.argv[2]:9} {name:6} first paint {paint:6.1f} ms "
          f"({paint / peer['first_paint_ms']['median']:.2f}x)  cpu {p['cpu_ms']['median']:6.1f} ms  "
          f"peak rss {rss / 1024:.1f} MiB ({rss / peer['peak_rss_kb']['median']:.3f}x)")
PY
done
[ "$filter" = none ] && exit 0
for build in "$before" "$after"; do
    echo "== $build"
    QT_QPA_PLATFORM=offscreen "$build/sazbomer_bench" --benchmark_filter="$filter" \
        --benchmark_min_time=0.1 --benchmark_repetitions=11 \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true |
        grep median
done
