#!/usr/bin/python3
"""Every window as a screen reader on Linux walks it: through AT-SPI, from the program running
on an X server of its own (Xvfb) with a D-Bus session of its own, as AtspiResultsCheck does. The
main window, "O programu", "Nastavení", "Výpočet" with its chart and "Vyúčtování" (a small bills
file opened through the file dialog) are opened through AT-SPI alone, and in each:

- no container (a filler, panel, frame, layered pane, ...) without a name holds a named object:
  the listener would hear a nameless place on the way to every control in it;
- no name is heard twice in a row (an object named as the one it is in, or as the one before
  it), and no decoration (a line, an empty filler) repeats the name of what holds it;
- no object has neither a role nor a name, and no nameless frame holds nothing (a line is a
  separator);
- the chart's bars are 30 objects of their own, the first named with its rank.

Usage: AtspiWindowsCheck.py SAZBOMER. Exits 77 (skipped) when xvfb-run, dbus-run-session or
pyatspi are missing; never runs longer than the watchdog's minute and a half."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from AtspiSupport import Program, main, wait_for  # noqa: E402

CONTAINERS = {"filler", "panel", "frame", "layered pane", "unknown", "split pane",
              "scroll pane", "viewport", "page tab list", "tool bar", "section", "grouping"}
# Kept out of the walk: Qt's own dialogs and what a table holds (its cells are checked by the
# widget tests); the scroll bars are Qt's.
NOT_WALKED = {"table", "table cell", "scroll bar", "combo box", "menu", "list"}
BILLS = ("leden;10;20;30;5;0;0;0;0;7;1;0;0;3;25\n"
         "únor;12;20;30;5;0;0;0;0;7;1;0;0;3;25\n")


def tree(node, depth=0):
    """(depth, node) in the order a screen reader walks them."""
    if node is None or depth > 30:
        return
    yield depth, node
    if node.getRoleName() in NOT_WALKED:
        return
    for index in range(node.childCount):
        yield from tree(node.getChildAtIndex(index), depth + 1)


def faults(window):
    """What a listener walking the window would stumble on, one line each."""
    found = []
    path = []  # (role, name) of the objects holding the current one
    previous = None  # the last name heard
    for depth, node in tree(window):
        del path[depth:]
        role, name = node.getRoleName(), node.name
        where = " > ".join([repr(n) for _, n in path] + [f"{role} {name!r}"])
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
        if role in CONTAINERS and not name and any(c is not None and c.name for c in children):
            found.append(f"unnamed {role} holding named objects: {where}")
        if role == "unknown" and not name:
            found.append(f"an object with neither role nor name: {where}")
        if role == "frame" and not name and not children:
            found.append(f"a nameless frame holding nothing: {where}")
        # A list of tabs is named by Qt after its current tab, which the tab itself says next:
        # a screen reader announces the list by its role, not by that name.
        holder = path[-1] if path and path[-1][0] != "page tab list" else (None, None)
        if name and (previous == name or holder[1] == name):
            found.append(f"name heard twice in a row: {where}")
        if name and role in CONTAINERS and not children and name in [n for _, n in path]:
            found.append(f"a decoration repeats the name of what holds it: {where}")
        path.append((role, name))
        if name and role != "page tab list":
            previous = name
    return found


def inner(program):
    with Program(program, {"vyuctovani.csv": BILLS}) as running:
        app = running.app
        node, press = running.find, running.press
        bills = running.path("vyuctovani.csv")

        def window(name):
            def find():
                app.clear_cache()
                for index in range(app.childCount):
                    child = app.getChildAtIndex(index)
                    if child is not None and child.name == name:
                        return child
                return None
            return wait_for(f"the window {name!r}", find)

        failures = []

        def check(name):
            shown = window(name)
            app.clear_cache()
            for fault in faults(shown):
                failures.append(f"{name}: {fault}")
            return shown

        check("Sazbomer")
        press("push button", "O programu")
        press("push button", "OK", check("O programu"))
        press("push button", "Nastavení")
        # The 330 fields reach the bus a moment after the window.
        wait_for("the rates", lambda: node("text", "Relax, vlastní síť, špička",
                                           window("Nastavení")))
        press("push button", "Storno", check("Nastavení"))
        press("push button", "Spočítat")
        # The prices reach the bus a moment after the window: walked once they have.
        wait_for("the prices", lambda: node("label", "Relax: 204,75\u00a0Kč", window("Výpočet")))
        results = check("Výpočet")
        press("push button", "Graf", results)
        chart = check("Graf cen tarifů")
        bars = wait_for("the bars", lambda: node("list", "Sloupce grafu", chart))
        if bars.childCount != 30 or not bars.getChildAtIndex(0).name.startswith("1. "):
            failures.append(f"the chart's bars: {bars.childCount} objects, the first "
                            f"{bars.getChildAtIndex(0).name if bars.childCount else None!r}")
        press("push button", "Zavřít", chart)
        press("push button", "Zpět", results)
        press("push button", "Vyúčtování…")
        dialog = window("Otevřít vyúčtování")
        field = wait_for("the file name", lambda: node("text", "Název souboru:", dialog))
        field.queryEditableText().setTextContents(bills)
        press("push button", "Otevřít", dialog)
        check("Vyúčtování")

        for failure in failures:
            print("FAIL: " + failure)
        if not failures:
            print("ok: every window walked, no nameless container, no name twice in a row")
        return 1 if failures else 0


if __name__ == "__main__":
    main(__file__, __doc__, inner)
