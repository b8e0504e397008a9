#!/usr/bin/python3
"""The results window as a screen reader on Linux reads it: through AT-SPI, from the program
running on an X server of its own (Xvfb) with a D-Bus session of its own. "Spočítat" is pressed
through AT-SPI with nothing typed, so each price is the tariff's monthly fee; then every tariff
must be met exactly once, named with its price, and the window's description must hold the
summary.

Usage: AtspiResultsCheck.py SAZBOMER. Exits 77 (skipped) when xvfb-run, dbus-run-session or
pyatspi are missing; never runs longer than the watchdog's minute and a half."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
WATCHDOG_SECONDS = 90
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


def outer(program):
    missing = [tool for tool in ("xvfb-run", "dbus-run-session") if not shutil.which(tool)]
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        missing.append("pyatspi")
    if missing:
        print("skipped, missing: " + ", ".join(missing))
        return SKIP
    command = ["dbus-run-session", "--", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
               sys.executable, os.path.abspath(__file__), "--inner", program]
    try:
        return subprocess.run(command, timeout=WATCHDOG_SECONDS, start_new_session=True).returncode
    except subprocess.TimeoutExpired:
        print(f"FAIL: no answer in {WATCHDOG_SECONDS} s")
        return 1


def wait_for(what, find, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # an object that went away while it was walked (a closing dialog)
            found = None
        if found is not None:
            return found
        time.sleep(0.2)
    raise RuntimeError("not found in time: " + what)


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for index in range(node.childCount):
        yield from walk(node.getChildAtIndex(index), depth + 1)


def inner(program):
    import pyatspi

    home = tempfile.mkdtemp(prefix="sazbomer-atspi-")
    environment = dict(os.environ, HOME=home, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="cs_CZ.UTF-8",
                       XDG_CONFIG_HOME=os.path.join(home, ".config"))
    for name in ("LC_ALL", "LC_NUMERIC", "LANGUAGE"):
        environment.pop(name, None)  # a Czech desktop: a decimal comma
    process = subprocess.Popen([program], cwd=home, env=environment)
    try:
        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                if app is not None and app.get_process_id() == process.pid:
                    return app
            return None

        app = wait_for("the program on the accessibility bus", application)

        def node(role, name):
            app.clear_cache()
            for found in walk(app):
                if found.getRoleName() == role and found.name == name:
                    return found
            return None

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
    finally:
        process.kill()
        process.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2]))
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(outer(sys.argv[1]))
