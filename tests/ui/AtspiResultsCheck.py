#!/usr/bin/python3
"""The results window as a screen reader on Linux reads it: through AT-SPI, from the program
running on an X server of its own (Xvfb) with a D-Bus session of its own. "Spočítat" is pressed
through AT-SPI with nothing typed, so each price is the tariff's monthly fee; then every tariff
must be met exactly once, named with its price, and the window's description must hold the
summary.

Usage: AtspiResultsCheck.py SAZBOMER. Exits 77 (skipped) when xvfb-run, dbus-run-session or
pyatspi are missing; never runs longer than the watchdog's minute and a half."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from AtspiSupport import Program, main, wait_for, walk  # noqa: E402

NBSP = "\u00a0"

# Nothing used: each price is the monthly fee (none for the prepaid cards).
EXPECTED = {
    "Relax": "204,75",
    "Optimum Plus": "1002,72",
    "Go Quatro": "0",
    "Na jistotu": "100",
    "Odepiš": "10,5",
    "Twist Extra": "59",
    "400 HIT": "1680",
}
TARIFF_COUNT = 30
SUMMARY = ("Nejlevnější jsou „Go Original“, „Go Quatro“, „Go Fun“ (Eurotel), „Oskarta“ (Oskar), "
           "„Twist Standart“ a „Twist SMS“ (T-Mobile): 0,00" + NBSP + "Kč měsíčně.")


def inner(program):
    with Program(program) as running:
        app = running.app

        def node(role, name):
            return running.find(role, name)

        try:
            node_calculate = wait_for("Spočítat", lambda: node("push button", "Spočítat"))
        except RuntimeError:
            for found in walk(app):
                print(f"  {found.getRoleName()}: {found.name!r}")
            raise
        node_calculate.queryAction().doAction(0)
        results = wait_for("the results window", lambda: node("dialog", "Výpočet"))
        names = [found.name for found in walk(results)]
        failures = []
        tariff_names = [name for name in names if name.endswith(NBSP + "Kč")]
        if len(tariff_names) != TARIFF_COUNT:
            failures.append(f"{len(tariff_names)} objects named with a price, not {TARIFF_COUNT}")
        for tariff, price in EXPECTED.items():
            met = [name for name in names if name == tariff or name.startswith(tariff + ":")]
            expected = f"{tariff}: {price}{NBSP}Kč"
            if met != [expected]:
                failures.append(f"{tariff}: met as {met!r}, expected once as {expected!r}")
        if results.description != SUMMARY:
            failures.append(f"window description {results.description!r}, expected {SUMMARY!r}")
        for failure in failures:
            print("FAIL: " + failure)
        if not failures:
            print(f"ok: {len(tariff_names)} tariffs, each once with its price; summary told")
        return 1 if failures else 0


if __name__ == "__main__":
    main(__file__, __doc__, inner)
