"""What the AT-SPI checks share: each runs itself again inside an X server (Xvfb) and a D-Bus
session of its own, under a watchdog, and skips (77) where xvfb-run, dbus-run-session or pyatspi
are missing; the program is started in an empty home on a Czech desktop and found on the
accessibility bus; objects are looked for by role and name, waiting for them to come."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
WATCHDOG_SECONDS = 90


def outer(script, program):
    missing = [tool for tool in ("xvfb-run", "dbus-run-session") if not shutil.which(tool)]
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        missing.append("pyatspi")
    if missing:
        print("skipped, missing: " + ", ".join(missing))
        return SKIP
    command = ["dbus-run-session", "--", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
               sys.executable, os.path.abspath(script), "--inner", program]
    try:
        return subprocess.run(command, timeout=WATCHDOG_SECONDS, start_new_session=True).returncode
    except subprocess.TimeoutExpired:
        print(f"FAIL: no answer in {WATCHDOG_SECONDS} s")
        return 1


def main(script, doc, inner):
    """A check's entry: outside it starts itself inside; inside it runs `inner(program)`."""
    if len(sys.argv) == 3 and sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2]))
    if len(sys.argv) != 2:
        print(doc)
        sys.exit(2)
    sys.exit(outer(script, sys.argv[1]))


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


class Program:
    """The program running in a home of its own (`files`: name -> text written there first),
    found on the accessibility bus as `app`; killed and its home removed on leaving."""

    def __init__(self, program, files=None):
        self.program = program
        self.files = files or {}

    def path(self, name):
        return os.path.join(self.home, name)

    def __enter__(self):
        import pyatspi

        self.home = tempfile.mkdtemp(prefix="sazbomer-atspi-")
        for name, text in self.files.items():
            with open(self.path(name), "w", encoding="utf-8") as out:
                out.write(text)
        environment = dict(os.environ, HOME=self.home, QT_QPA_PLATFORM="xcb",
                           QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           LANG="cs_CZ.UTF-8", XDG_CONFIG_HOME=self.path(".config"))
        for name in ("LC_ALL", "LC_NUMERIC", "LANGUAGE"):
            environment.pop(name, None)  # a Czech desktop: a decimal comma
        self.process = subprocess.Popen([self.program], cwd=self.home, env=environment)
        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            return None

        try:
            self.app = wait_for("the program on the accessibility bus", application)
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exception):
        self.process.kill()
        self.process.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    def find(self, role, name=None, under=None):
        """The first object of `role` named `name` (any name when None) in `under` or the
        program, looked at afresh."""
        self.app.clear_cache()
        for found in walk(under or self.app):
            if found is not None and found.getRoleName() == role and (
                    name is None or found.name == name):
                return found
        return None

    def press(self, role, name, under=None):
        wait_for(name, lambda: self.find(role, name, under)).queryAction().doAction(0)
