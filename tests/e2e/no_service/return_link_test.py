"""A second start of the real program with a return link hands it to the running one: the
minimised window comes back and is raised, the second process ends at once with status 0, and
no second window appears. A start asks the window manager to bring its window forward once, and
once more for each later start."""

import os
import re
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_case import BINARY, PrivateDesktop, ProgramTestCase, wait_for_window  # noqa: E402

from harness.waiting import poll  # noqa: E402

LINK = "vornikapp://gcal?ok=1&msg=Calendar+connected"


def window_state(desktop, window):
    out = desktop.run(["xprop", "-id", str(window), "_NET_WM_STATE", "WM_STATE"]).stdout
    return out


class ReturnLinkFromASecondStart(ProgramTestCase, unittest.TestCase):
    window_manager = True

    def test_minimised_window_is_restored_and_raised(self):
        self.desktop.run(["xdotool", "windowminimize", "--sync", str(self.window)])
        self.assertTrue(poll(
            lambda: "_NET_WM_STATE_HIDDEN" in window_state(self.desktop, self.window),
            timeout=10, interval=0.1))

        started = time.monotonic()
        second = self.desktop.run([BINARY, LINK])
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertLess(time.monotonic() - started, 10)

        self.assertTrue(poll(
            lambda: "_NET_WM_STATE_HIDDEN" not in window_state(self.desktop, self.window),
            timeout=10, interval=0.1), "the window stayed minimised")
        active = poll(
            lambda: self.desktop.screen.active_window() == self.window, timeout=10, interval=0.1)
        self.assertTrue(active, "the window was not raised and focused")
        self.assertEqual(len(self.desktop.windows_named("Vornik")), 1)
        self.assertTrue(self.program.running())

    def test_plain_second_start_brings_the_window_forward_and_ends(self):
        second = self.desktop.run([BINARY])
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertEqual(len(self.desktop.windows_named("Vornik")), 1)


class ActivationRequests:
    """The requests to bring a window forward that reach the window manager: every
    _NET_ACTIVE_WINDOW message sent to the root window, by the window it names."""

    def __init__(self, desktop):
        self._process = subprocess.Popen(["xev", "-root", "-event", "substructure"],
                                         env=desktop.env, stdout=subprocess.PIPE, text=True)
        self._lock = threading.Lock()
        self._windows = []
        self._listening = threading.Event()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        window = None
        for line in self._process.stdout:
            self._listening.set()
            event = re.match(r"ClientMessage event, .*, window (0x[0-9a-f]+),", line)
            if event:
                window = int(event.group(1), 16)
            elif window is not None and "(_NET_ACTIVE_WINDOW)" in line:
                with self._lock:
                    self._windows.append(window)
                window = None
            elif line.strip() and not line.startswith(" "):
                window = None

    def wait_until_listening(self, desktop):
        """xev prints nothing before its first event: a message of our own to the root window
        (switching to the desktop already shown) is one."""
        def heard():
            if self._listening.is_set():
                return True
            desktop.run(["wmctrl", "-s", "0"])
            return False
        return poll(heard, timeout=10, interval=0.2)

    def for_window(self, window):
        with self._lock:
            return self._windows.count(window)

    def stop(self):
        self._process.terminate()
        self._process.wait(timeout=10)


class StartActivation(unittest.TestCase):
    def setUp(self):
        self.desktop = PrivateDesktop(window_manager=True)
        self.addCleanup(self.desktop.close)
        self.requests = ActivationRequests(self.desktop)
        self.addCleanup(self.requests.stop)
        self.assertTrue(self.requests.wait_until_listening(self.desktop))
        self.program = self.desktop.start([BINARY])
        self.window = wait_for_window(self.desktop, self.program)
        self.assertIsNotNone(self.window, "no window titled Vornik appeared")

    def test_a_start_brings_its_window_forward_once_and_each_second_start_once_more(self):
        # The second start's request is handled after the first start's own activation, whatever
        # the order it reaches the program in, so its request being seen means both are in.
        second = self.desktop.run([BINARY])
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertTrue(poll(lambda: self.requests.for_window(self.window) >= 2, timeout=10,
                             interval=0.1), "the second start did not bring the window forward")
        time.sleep(1.0)
        self.assertEqual(self.requests.for_window(self.window), 2)


if __name__ == "__main__":
    unittest.main(verbosity=2)
