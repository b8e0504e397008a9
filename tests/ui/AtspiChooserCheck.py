#!/usr/bin/python3
"""The column chooser as a screen reader on Linux reads it: through AT-SPI, from the program
running on an X server of its own (Xvfb) with a D-Bus session of its own. A bills file whose
captions the program cannot place is opened through "Vyúčtování…" and the file dialog, all by
AT-SPI; the chooser must come up, each column's choice labelled by its column's number and
caption, its buttons named; "Zrušit" closes it.

Usage: AtspiChooserCheck.py SAZBOMER. Exits 77 (skipped) when xvfb-run, dbus-run-session or
pyatspi are missing; never runs longer than the watchdog's minute and a half."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from AtspiSupport import Program, main, wait_for, walk  # noqa: E402

HEADER = ("Měsíc;ET šp.;ET mimo;ET noc;TM šp.;TM mimo;TM noc;OS šp.;OS mimo;OS noc;Pevná šp.;"
          "Pevná mimo;Pevná noc;WAP;SMS\n")
MONTH = "leden 2025;120;45;10;64;20;5;30;12;0;15;8;2;3;110\n"
COLUMNS = 15


def labels_of(node):
    import pyatspi
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for index in range(relation.getNTargets()):
                names.append(relation.getTarget(index).name)
    return names


def inner(program):
    with Program(program, {"zkratky.csv": HEADER + MONTH}) as running:
        app = running.app
        node = running.find
        bills = running.path("zkratky.csv")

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


if __name__ == "__main__":
    main(__file__, __doc__, inner)
