#!/usr/bin/env python3
"""Opening a bills file in the bills window beside sazbomer-cli --bills on the same file.

Writes bills files of 12, 1 000 and 100 000 months (as bench/CliBench.cpp writes them: a label,
';', a decimal comma in about every third quantity), then runs each program on each file a few
times: the window (bench/bills_window_open, offscreen, my tariff chosen) reports the CPU time of
the opening up to the first paint and the growth of its resident memory; the CLI is measured as
a whole process (CPU time and peak resident memory from wait4). Prints a Markdown table with the
medians: the CPU ratio (goal: at most 2) and the memory a bill costs the window beyond what it
costs the CLI (goal: at most 400 bytes).

Usage: bench/bills_window.py BUILD_DIR [REPETITIONS]
"""
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile

SIZES = (12, 1_000, 100_000)


def write_bills(path, rows):
    generator = random.Random(1)
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write("mesic;EuS;EuM;EuN;OsS;OsM;OsN;TmS;TmM;TmN;TeS;TeM;TeN;WAP;SMS\n")
        for row in range(rows):
            fields = [f"m{row}"]
            for _ in range(14):
                value = str(generator.randrange(100))
                if generator.randrange(3) == 0:
                    value += ",5"
                fields.append(value)
            out.write(";".join(fields) + "\n")


def run(command, environment):
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               env=environment)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed")
    return output, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss


def main():
    build = sys.argv[1]
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    cli = os.path.join(build, "cli", "sazbomer-cli")
    window = os.path.join(build, "bench", "bills_window_open")
    with tempfile.TemporaryDirectory() as folder:
        environment = dict(os.environ, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"),
                           LANG="C.UTF-8", QT_QPA_PLATFORM="offscreen")
        rows = []
        for size in SIZES:
            path = os.path.join(folder, f"bills-{size}.csv")
            write_bills(path, size)
            cli_cpu, cli_peak, open_cpu, unpainted, growth = [], [], [], [], []
            for _ in range(repetitions):
                _, cpu, peak = run([cli, "--bills", path], environment)
                cli_cpu.append(cpu)
                cli_peak.append(peak)
                output, _, _ = run([window, path], environment)
                figures = json.loads(output)
                if figures["bills"] != size:
                    sys.exit(f"the window read {figures['bills']} bills of {size}")
                open_cpu.append(figures["open_cpu_ms"])
                unpainted.append(figures["before_paint_cpu_ms"])
                growth.append(figures["rss_growth_kib"])
            rows.append((size, statistics.median(cli_cpu), statistics.median(open_cpu),
                         statistics.median(unpainted), statistics.median(cli_peak),
                         statistics.median(growth)))
    small = rows[0]
    print("| bills | sazbomer-cli CPU | window opening CPU (to the first paint) | ratio "
          "| of it before the paint | ratio | CLI peak RSS | window RSS growth "
          "| bytes a bill beyond the CLI's |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for size, cli_cpu, open_cpu, unpainted, cli_peak, growth in rows:
        beyond = "" if size == small[0] else "%.0f" % (
            ((growth - small[5]) - (cli_peak - small[4])) * 1024 / (size - small[0]))
        print(f"| {size:,} | {cli_cpu:.0f} ms | {open_cpu:.0f} ms | {open_cpu / cli_cpu:.2f} "
              f"| {unpainted:.0f} ms | {unpainted / cli_cpu:.2f} "
              f"| {cli_peak / 1024:.1f} MiB | {growth / 1024:.1f} MiB | {beyond} |"
              .replace(",", "\u00a0"))


if __name__ == "__main__":
    main()
