"""The real program started where no session bus can be reached (the address names a socket
that does not exist): the window comes up and stays, and closing it ends the program with
status 0. Without a bus two starts cannot find each other, so a return link given to a second
start opens a second instance of its own instead of reaching the running window."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_case import BINARY, PrivateDesktop, wait_for_window  # noqa: E402

NOWHERE = "unix:path=/nonexistent/vornik-test/bus"
LINK = "vornikapp://gcal?ok=1&msg=Calendar+connected"


class NoSessionBus(unittest.TestCase):
    def setUp(self):
        self.desktop = PrivateDesktop(bus_address=NOWHERE)
        self.addCleanup(self.desktop.close)

    def start(self, *args):
        process = self.desktop.start([BINARY, *args])
        window = wait_for_window(self.desktop, process)
        if window is None:
            process.stop()
            self.fail("no window appeared; the program said:\n" + process.log_tail())
        return process, window

    def test_window_comes_up_stays_and_closes_with_status_0(self):
        program, window = self.start()
        time.sleep(3.0)  # past the start URL's error page
        self.assertTrue(program.running(), "the program ended without a bus")
        name = self.desktop.run(["xdotool", "getwindowname", str(window)]).stdout.strip()
        self.assertEqual(name, "Vornik")
        self.desktop.run(["xdotool", "windowactivate", "--sync", str(window)])
        self.desktop.run(["xdotool", "key", "--window", str(window), "ctrl+w"])
        status = program.wait(timeout=15)
        if status is None:
            self.fail("the program did not end when its window was closed")
        self.assertEqual(status, 0)

    def test_return_link_to_a_second_start_opens_a_separate_instance(self):
        first, _ = self.start()
        second, _ = self.start(LINK)
        # The second start does not find the first: both run, each with a window of its own.
        time.sleep(1.0)
        self.assertTrue(first.running())
        self.assertTrue(second.running(), "the second start ended: it found the first after all")
        self.assertEqual(len(self.desktop.windows_named("Vornik")), 2)


if __name__ == "__main__":
    unittest.main(verbosity=2)
