#!/usr/bin/python3
"""The column chooser as a screen reader on Linux reads it: through AT-SPI, from the program
running on an X server of its own (Xvfb) with a D-Bus session of its own. A bills file whose
captions the program cannot place is opened through "Vyúčtování…" and the file dialog, all by
AT-SPI; the chooser must come up, each column's choice labelled by its column's number and
caption, its buttons named; "Zrušit" closes it.

Usage: AtspiChooserCheck.py SAZBOMER. Exits 77 (skipped) when xvfb-run, dbus-run-session or
pyatspi are missing; never runs longer than the watchdog's minute and a half."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
WATCHDOG_SECONDS = 90
HEADER = ("Měsíc;ET šp.;ET mimo;ET noc;TM šp.;TM mimo;TM noc;OS šp.;OS mimo;OS noc;Pevná šp.;"
          "Pevná mimo;Pevná noc;WAP;SMS\n")
MONTH = "leden 2025;120;45;10;64;20;5;30;12;0;15;8;2;3;110\n"
COLUMNS = 15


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
    if node is None or depth > 40:
        return
    yield node
    for index in range(node.childCount):
        yield from walk(node.getChildAtIndex(index), depth + 1)


def labels_of(node):
    import pyatspi
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for index in range(relation.getNTargets()):
                names.append(relation.getTarget(index).name)
    return names


def inner(program):
    home = tempfile.mkdtemp(prefix="sazbomer-atspi-")
    bills = os.path.join(home, "zkratky.csv")
    with open(bills, "w", encoding="utf-8") as out:
        out.write(HEADER + MONTH)
    environment = dict(os.environ, HOME=home, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="cs_CZ.UTF-8",
                       XDG_CONFIG_HOME=os.path.join(home, ".config"))
    for name in ("LC_ALL", "LC_NUMERIC", "LANGUAGE"):
        environment.pop(name, None)
    process = subprocess.Popen([program], cwd=home, env=environment)
    try:
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                if app is not None and app.get_process_id() == process.pid:
                    return app
            return None

        app = wait_for("the program on the accessibility bus", application)

        def node(role, name, under=None):
            app.clear_cache()
            for found in walk(under or app):
                if found.getRoleName() == role and (name is None or found.name == name):
                    return found
            return None

        wait_for("Vyúčtování…", lambda: node("push button", "Vyúčtování…")).queryAction().doAction(0)
        dialog = wait_for("the file dialog", lambda: node("dialog", None))
        field = wait_for("the file name", lambda: node("text", None, dialog))
        field.queryEditableText().setTextContents(bills)
        opening = [found for found in walk(dialog) if found.getRoleName() == "push button"
                   and found.name.replace("&", "") in ("Otevřít", "Open")]
        if not opening:
            for found in walk(dialog):
                print(f"  {found.getRoleName()}: {found.name!r}")
            raise RuntimeError("no button to open the file")
        opening[0].queryAction().doAction(0)
        chooser = wait_for("the chooser", lambda: node("dialog", "Jak je soubor přečten"))

        failures = []

        # The dialog is on the bus before all its children are: wait for the choices to come.
        def all_choices():
            app.clear_cache()
            found = [node for node in walk(chooser) if node.getRoleName() == "combo box"]
            return found if len(found) >= COLUMNS else None

        try:
            combos = wait_for("the chooser's choices", all_choices)
        except RuntimeError:
            combos = [found for found in walk(chooser) if found.getRoleName() == "combo box"]
        if len(combos) != COLUMNS:
            failures.append(f"{len(combos)} choices, not {COLUMNS}")
        for index, combo in enumerate(combos):
            labels = labels_of(combo)
            if not labels or not labels[0].startswith(f"Sloupec {index + 1}: "):
                failures.append(f"choice {index + 1} labelled {labels!r}")
        if combos and labels_of(combos[4]) != ["Sloupec 5: TM šp."]:
            failures.append(f"the fifth choice labelled {labels_of(combos[4])!r}")
        buttons = {found.name for found in walk(chooser) if found.getRoleName() == "push button"}
        for wanted in ("Použít", "Zrušit"):
            if wanted not in buttons:
                failures.append(f"no button {wanted!r} among {sorted(buttons)!r}")
        table = node("table", "První řádky souboru", chooser)
        if table is None:
            failures.append("no table of the first rows named for a reader")
        cancel = [found for found in walk(chooser) if found.getRoleName() == "push button"
                  and found.name == "Zrušit"]
        if cancel:
            cancel[0].queryAction().doAction(0)
        for failure in failures:
            print("FAIL: " + failure)
        if not failures:
            print(f"ok: {len(combos)} choices, each labelled by its column; buttons and rows named")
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
