#!/usr/bin/env python3
"""Prints sazbomer-cli's CPU time against its peer bills_peer from cli_bench's JSON results.

cli_ratios.py CLI_BENCH_JSON: a Markdown table, one line per format and file size, with the
medians of CPU time (user + system, from wait4), wall-clock time and peak memory, and the CPU
ratio to the peer on the same file (the goal: CSV and JSON at most 1.3, the table at most 1.5).
"""
import json
import sys

GOALS = {"csv": 1.3, "json": 1.3, "table": 1.5}


def main(path):
    data = json.load(open(path))
    runs = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") not in (None, "median") or "cpu_ms" not in b:
            continue
        if b.get("run_type") == "iteration" and any(
                x.get("aggregate_name") == "median" for x in data["benchmarks"]):
            continue
        _, fmt, rows = b["run_name"].split("/")[0:3]
        runs[(fmt, int(rows))] = b
    print("| Rows | Program | Wall clock | CPU | Peak memory | CPU ÷ peer | Goal |")
    print("|---|---|---|---|---|---|---|")
    for rows in sorted({r for _, r in runs if r > 1}):
        peer = runs.get(("peer", rows))
        for fmt in ("peer", "csv", "json", "table"):
            run = runs.get((fmt, rows))
            if not run:
                continue
            ratio = run["cpu_ms"] / peer["cpu_ms"] if peer and fmt != "peer" else None
            goal = GOALS.get(fmt)
            verdict = "" if ratio is None else (
                f"≤ {goal} {'met' if ratio <= goal else '**not met**'}")
            print(f"| {rows:,} | {'bills_peer' if fmt == 'peer' else '--format ' + fmt} "
                  f"| {run['real_time']:.0f} ms | {run['cpu_ms']:.0f} ms "
                  f"| {run['peak_MiB']:.1f} MiB | {'' if ratio is None else f'{ratio:.2f}'} "
                  f"| {verdict} |".replace(",", " "))


if __name__ == "__main__":
    main(sys.argv[1])
