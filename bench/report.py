#!/usr/bin/env python3
"""Turns the results of scripts/bench into the table of docs/performance.md.

report.py RESULTS_DIR PERFORMANCE_MD: prints the table and replaces the generated block of
PERFORMANCE_MD (between the two markers), keeping the hand-written notes around it.
"""
import json
import pathlib
import sys

BEGIN = "<!-- scripts/bench writes from here -->"
END = "<!-- scripts/bench writes up to here -->"


def bench_medians(path):
    data = json.loads(path.read_text())
    medians, cvs = {}, {}
    repetitions = 0
    for b in data["benchmarks"]:
        repetitions = max(repetitions, b.get("repetitions", 0))
        name = b["run_name"].split("/")[0]
        if b.get("aggregate_name") == "median":
            medians[name] = b["real_time"]  # microseconds (Unit kMicrosecond)
        elif b.get("aggregate_name") == "cv":
            cvs[name] = b["real_time"]
    return medians, cvs, repetitions


def key_values(path):
    values = {}
    for line in path.read_text().splitlines():
        key, _, value = line.partition(" ")
        values[key] = value
    return values


def verdict(ratio_or_value, goal):
    return "met" if ratio_or_value <= goal else "**not met**"


def main():
    results = pathlib.Path(sys.argv[1])
    target = pathlib.Path(sys.argv[2])
    medians, cvs, repetitions = bench_medians(results / "sazbomer_bench.json")
    startup = {
        platform: json.loads((results / f"startup-{platform}.json").read_text())
        for platform in ("offscreen", "xvfb")
    }
    machine = key_values(results / "machine.txt")

    rows = []

    def row(number, what, figure, peer, ratio, goal, command):
        rows.append((number, what, figure, peer, ratio, goal, command))

    # The peer shows one label, as the program shows text; the empty window, which defers
    # Qt's font loading to its exit, stands in a second row.
    for peer_name, peer_label, goal in (("peer", "a window with one label", 1.2),
                                        ("empty", "an empty window", 1.5)):
        for platform, label in (("offscreen", "offscreen"), ("xvfb", "xvfb-run")):
            s = startup[platform]["programs"]
            if peer_name not in s:
                continue
            prog, peer = s["sazbomer"]["first_paint_ms"]["median"], s[peer_name]["first_paint_ms"]["median"]
            r = prog / peer
            row("P1", f"start-up to first paint, {label}, beside {peer_label}", f"{prog:.1f} ms",
                f"{peer:.1f} ms", f"{r:.2f}× ({verdict(r, goal)})", f"≤ {goal}×",
                f"startup_runner ({label})")
    for platform, label in (("offscreen", "offscreen"), ("xvfb", "xvfb-run")):
        s = startup[platform]["programs"]
        prog, peer = s["sazbomer"]["peak_rss_kb"]["median"], s["peer"]["peak_rss_kb"]["median"]
        r = prog / peer
        row("P2", f"peak resident memory of the start-up, {label}", f"{prog / 1024:.1f} MiB",
            f"{peer / 1024:.1f} MiB", f"{r:.3f}× ({verdict(r, 1.3)})", "≤ 1.3×",
            f"startup_runner ({label})")
    p3 = medians["BM_P3_Windows_Changed"]
    row("P3", "one calculation run (file changed since the last read)", f"{p3:.0f} µs", "—",
        f"({verdict(p3, 300)})", "≤ 300 µs", "sazbomer_bench BM_P3_Windows_Changed")
    p3s = medians["BM_P3_Windows_Settled"]
    row("P3", "one calculation run (file unchanged)", f"{p3s:.0f} µs", "—",
        f"({verdict(p3s, 300)})", "≤ 300 µs", "sazbomer_bench BM_P3_Windows_Settled")
    for case, label in (("Changed", "file changed since the last read"), ("Settled", "file unchanged")):
        a, b = medians[f"BM_P4_LoadRates_{case}"], medians[f"BM_P4_QSettings_{case}"]
        r = a / b
        row("P4", f"`LoadRates` of the full file ({label})", f"{a:.0f} µs", f"{b:.0f} µs",
            f"{r:.2f}× ({verdict(r, 0.5)})", "≤ 0.5×", f"sazbomer_bench BM_P4_*_{case}")
    a, b = medians["BM_P4_LoadRates_Settled"], medians["BM_P3_ResultsWindow_SamePrices"]
    r = a / b
    row("P3", "`LoadRates` of an unchanged file, beside the results window shown again with the "
        "same prices", f"{a:.1f} µs", f"{b:.1f} µs", f"{r:.2f}× ({verdict(r, 1.1)})", "≤ 1.1×",
        "sazbomer_bench BM_P4_LoadRates_Settled, BM_P3_ResultsWindow_SamePrices")
    a, b = medians["BM_P5_SaveRates"], medians["BM_P5_QSaveFile"]
    r = a / b
    row("P5", "save of the 330 field texts with the flag", f"{a / 1000:.2f} ms", f"{b / 1000:.2f} ms",
        f"{r:.2f}× ({verdict(r, 1.2)})", "≤ 1.2×", "sazbomer_bench BM_P5_*")

    lines = [BEGIN, ""]
    lines.append(f"Measured {machine.get('date', '')} by `scripts/bench` on: {machine.get('cpu')}, "
                 f"{machine.get('cores')} cores, {machine.get('memory')}, {machine.get('os')}; "
                 f"Qt {machine.get('qt')}; {machine.get('compiler')}; build type Release; "
                 f"files on {machine.get('filesystem')}. Load average before / after: "
                 f"{(results / 'load-before.txt').read_text().split('load average:')[-1].strip()} / "
                 f"{(results / 'load-after.txt').read_text().split('load average:')[-1].strip()}.")
    lines.append("")
    lines.append("Medians: start-up over {runs} runs of each program, taking turns; the others over "
                 "{reps} repetitions of Google Benchmark (random interleaving, wall-clock time)."
                 .format(runs=startup["offscreen"]["runs"], reps=repetitions))
    lines.append("")
    lines.append("| # | What | Sazbomer | Peer | Ratio / result | Goal | Measured by |")
    lines.append("|---|---|---|---|---|---|---|")
    for r in rows:
        lines.append("| " + " | ".join(r) + " |")
    lines.append("")

    lines.append("Further figures (medians):")
    lines.append("")
    lines.append("| What | Median | Spread (cv) |")
    lines.append("|---|---|---|")
    extra = [
        ("calculation run from the model pieces, file changed (`BM_P3_CalculationRun_Changed`)", "BM_P3_CalculationRun_Changed"),
        ("calculation run from the model pieces, file unchanged (`BM_P3_CalculationRun_Settled`)", "BM_P3_CalculationRun_Settled"),
        ("creation of the settings window (`BM_SettingsWindow_Create`)", "BM_SettingsWindow_Create"),
        ("a save: the peer's commit plus an fsync of the file before it (what the tariff file does) (`BM_P5x_Commit_FsyncFile`)", "BM_P5x_Commit_FsyncFile"),
        ("a save: the peer's commit plus an fdatasync of the file before it (`BM_P5x_Commit_FdatasyncFile`)", "BM_P5x_Commit_FdatasyncFile"),
        ("a save: the peer's commit plus an fsync of the folder after it (`BM_P5x_Commit_FsyncDirectory`)", "BM_P5x_Commit_FsyncDirectory"),
        ("a save: the peer's commit plus both (what the tariff file did before it stopped syncing the folder) (`BM_P5x_Commit_FsyncFileAndDirectory`)", "BM_P5x_Commit_FsyncFileAndDirectory"),
        ("creation and first showing of the settings window, without painting (`BM_SettingsWindow_CreateAndShow`)", "BM_SettingsWindow_CreateAndShow"),
        ("first opening of the chart: made, filled, shown and painted into a picture (`BM_ChartWindow_FirstOpening`)", "BM_ChartWindow_FirstOpening"),
    ]
    for label, name in extra:
        if name in medians:
            lines.append(f"| {label} | {medians[name]:.0f} µs | {cvs.get(name, 0) * 100:.0f} % |")
    for platform, label in (("offscreen", "offscreen"), ("xvfb", "xvfb-run")):
        s = startup[platform]["programs"]
        lines.append(f"| start-up to the end of the process, {label}: Sazbomer / peer | "
                     f"{s['sazbomer']['exit_ms']['median']:.1f} ms / {s['peer']['exit_ms']['median']:.1f} ms | |")
    for platform, label in (("offscreen", "offscreen"), ("xvfb", "xvfb-run")):
        s = startup[platform]["programs"]
        lines.append(f"| CPU time (user + system) of the whole start-up run, {label}: Sazbomer / peer | "
                     f"{s['sazbomer']['cpu_ms']['median']:.1f} ms / {s['peer']['cpu_ms']['median']:.1f} ms | |")
    lines.append(f"| windows at the first paint | `{startup['offscreen']['programs']['sazbomer']['report']}` | |")
    lines.append("")

    lines.append("Size of the program (`app/sazbomer`, Release) and of what it links:")
    lines.append("")
    lines.append("| File | Bytes |")
    lines.append("|---|---|")
    total = 0
    for line in (results / "sizes.txt").read_text().splitlines():
        kind, _, rest = line.partition(" ")
        if kind == "program":
            size, path = rest.split(" ", 1)
            lines.append(f"| `sazbomer` | {int(size):,} |")
            total += int(size)
        elif kind == "sections":
            text, data, bss = rest.split()
            lines.append(f"| `sazbomer` sections text / data / bss | {int(text):,} / {int(data):,} / {int(bss):,} |")
        elif kind == "lib":
            size, name, real = rest.split(" ", 2)
            lines.append(f"| `{name}` | {int(size):,} |")
            total += int(size)
    lines.append(f"| everything loaded at start (program and libraries, without plugins) | {total:,} |")
    lines.append("")
    lines.append(END)
    block = "\n".join(lines)

    print("\n".join(lines[1:-1]))
    if target.exists() and BEGIN in target.read_text() and END in target.read_text():
        text = target.read_text()
        head, _, rest = text.partition(BEGIN)
        _, _, tail = rest.partition(END)
        target.write_text(head + block + tail)
    else:
        target.write_text("# Performance\n\n" + block + "\n")


if __name__ == "__main__":
    main()
