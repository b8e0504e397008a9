#!/usr/bin/env bash
# sazbomer-cli --bills (CSV out) on 100 000 bills as CSV, .ods and .xlsx, beside LibreOffice
# converting the same spreadsheets to CSV (soffice --headless --convert-to csv), each command as
# a whole process, CPU (user + system) and wall clock, side by side in one run. The spreadsheets
# are LibreOffice's own conversion of the CSV, made once into the work folder.
# Usage: bench/spreadsheet_vs_soffice.sh BUILD-DIR [WORK-DIR] [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
work=${2:-/tmp/sazbomer-spreadsheet-bench}
runs=${3:-3}
cli=$build/cli/sazbomer-cli
mkdir -p "$work"
cd "$work"
profile=file://$work/profile

if [ ! -f big.csv ]; then
    python3 - <<'PY'
import random
random.seed(20261218)
with open("big.csv", "w", encoding="utf-8") as out:
    out.write("Měsíc;" + ";".join(f"Q{i}" for i in range(1, 15)) + "\n")
    for n in range(100_000):
        out.write(f"vyúčtování {n + 1};" +
                  ";".join(str(random.randint(0, 2000)) for _ in range(14)) + "\n")
PY
fi
for kind in ods xlsx; do
    if [ ! -f big.$kind ]; then
        filter=$([ $kind = ods ] && echo calc8 || echo "Calc MS Excel 2007 XML")
        soffice -env:UserInstallation="$profile" --headless \
            --infilter="CSV:59,34,76,1" --convert-to "$kind:$filter" big.csv >/dev/null
    fi
done

# "user+sys wall" of one command, its output thrown away.
measure() {
    /usr/bin/time -f "%U %S %e" -o time.txt "$@" >/dev/null 2>&1 || true
    awk '{printf "%.2f %.2f\n", $1 + $2, $3}' time.txt
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

printf "%-9s %12s %12s %14s %14s %10s %10s\n" file cli-cpu cli-wall soffice-cpu soffice-wall \
    "÷soffice" "÷csv"
csv_cpu=""
for file in big.csv big.ods big.xlsx; do
    cli_cpu=() cli_wall=() lo_cpu=() lo_wall=()
    for ((i = 0; i < runs; i++)); do
        read -r c w < <(measure "$cli" --bills "$file" --format csv)
        cli_cpu+=("$c") cli_wall+=("$w")
        if [ "$file" != big.csv ]; then
            rm -rf out
            read -r c w < <(measure soffice -env:UserInstallation="$profile" --headless \
                --convert-to csv --outdir out "$file")
            lo_cpu+=("$c") lo_wall+=("$w")
        fi
    done
    cc=$(printf "%s\n" "${cli_cpu[@]}" | median)
    cw=$(printf "%s\n" "${cli_wall[@]}" | median)
    [ "$file" = big.csv ] && csv_cpu=$cc
    if [ "$file" = big.csv ]; then
        printf "%-9s %12s %12s %14s %14s %10s %10s\n" "$file" "$cc" "$cw" - - - 1.00
    else
        lc=$(printf "%s\n" "${lo_cpu[@]}" | median)
        lw=$(printf "%s\n" "${lo_wall[@]}" | median)
        printf "%-9s %12s %12s %14s %14s %10.3f %10.2f\n" "$file" "$cc" "$cw" "$lc" "$lw" \
            "$(echo "$cc / $lc" | bc -l)" "$(echo "$cc / $csv_cpu" | bc -l)"
    fi
done
