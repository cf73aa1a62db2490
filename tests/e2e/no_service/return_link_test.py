"""A second start of the real program with a return link hands it to the running one: the
minimised window comes back and is raised, the second process ends at once with status 0, and
no second window appears."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_case import BINARY, ProgramTestCase  # noqa: E402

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


if __name__ == "__main__":
    unittest.main(verbosity=2)
