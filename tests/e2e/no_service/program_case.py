"""The real program on the end-to-end harness's private desktop (Xvfb, a session bus, a
temporary HOME), started afresh for each test case, with no service to reach: these cases run
without namespaces and without root, so the start URL never loads and the engine's error page
shows instead (the machine has no network)."""

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness.desktop import Desktop, require_tools  # noqa: E402
from harness.processes import Child  # noqa: E402
from harness.waiting import poll  # noqa: E402
from harness.x11 import Screen  # noqa: E402

BINARY = os.environ["VORNIK_BINARY"]
TOOLS = ("Xvfb", "xdotool", "xprop", "xwininfo", "xwd", "wmctrl", "openbox", "dbus-daemon")
# No accessibility bus and no settings daemon: nothing on this desktop offers them.
QUIET = {"GDK_BACKEND": "x11", "GSETTINGS_BACKEND": "memory", "NO_AT_BRIDGE": "1"}


class PrivateDesktop:
    def __init__(self, window_manager=False, bus_address=None):
        require_tools(TOOLS)
        self.base = tempfile.mkdtemp(prefix="vornik-desktop-")
        self._stack = contextlib.ExitStack()
        self._stack.callback(shutil.rmtree, self.base, ignore_errors=True)
        try:
            self._desktop = Desktop(self.base, self._stack, window_manager=window_manager)
        except BaseException:
            self._stack.close()
            raise
        extra = dict(QUIET)
        if bus_address is not None:
            extra["DBUS_SESSION_BUS_ADDRESS"] = bus_address
        self.env = self._desktop.env(extra)
        self.screen = Screen(self.env)
        self._programs = 0

    def start(self, argv):
        """Starts a program, which is stopped when the desktop closes."""
        self._programs += 1
        name = f"program-{self._programs}"
        program = Child(name, argv, env=self.env,
                        log_path=os.path.join(self._desktop.logs, f"{name}.log"))
        self._stack.callback(program.stop)
        return program

    def run(self, argv, text=True):
        return subprocess.run(argv, env=self.env, capture_output=True, text=text, timeout=30)

    def windows_named(self, title, pid=None):
        return self.screen.windows_named(title, pid)

    def close(self):
        self._stack.close()


def wait_for_window(desktop, program, timeout=30.0):
    """The program's window titled Vornik, or None when none appeared in time."""
    return poll(lambda: (desktop.windows_named("Vornik", program.pid) or [None])[0], timeout,
                interval=0.1)


class ProgramTestCase:
    """A mixin for unittest cases that run the program once per test in a fresh desktop."""

    window_manager = False

    def setUp(self):
        self.desktop = PrivateDesktop(self.window_manager)
        self.addCleanup(self.desktop.close)
        self.program = self.desktop.start([BINARY])
        self.window = wait_for_window(self.desktop, self.program)
        self.assertIsNotNone(self.window, "no window titled Vornik appeared")
