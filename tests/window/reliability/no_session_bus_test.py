"""The real program started where no session bus can be reached (the address names a socket
that does not exist): the window comes up and stays, and closing it ends the program with
status 0. Without a bus two starts cannot find each other, so a return link given to a second
start opens a second instance of its own instead of reaching the running window."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "program"))
from desktop import Desktop  # noqa: E402

BINARY = os.environ["VORNIK_BINARY"]
NOWHERE = "unix:path=/nonexistent/vornik-test/bus"
LINK = "vornikapp://gcal?ok=1&msg=Calendar+connected"


class NoSessionBus(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.desktop.env["DBUS_SESSION_BUS_ADDRESS"] = NOWHERE
        self.started = []

    def tearDown(self):
        for process in self.started:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.desktop.close()

    def start(self, *args):
        process = self.desktop.start([BINARY, *args])
        self.started.append(process)
        window = self.desktop.wait_for(
            lambda: (self.desktop.windows_named("Vornik", process.pid) or [None])[0])
        if window is None:
            process.kill()
            _, err = process.communicate()
            self.fail("no window appeared; the program said:\n" + err.decode(errors="replace"))
        return process, window

    def test_window_comes_up_stays_and_closes_with_status_0(self):
        program, window = self.start()
        time.sleep(3.0)  # past the start URL's error page
        self.assertIsNone(program.poll(), "the program ended without a bus")
        name = self.desktop.run(["xdotool", "getwindowname", window]).stdout.strip()
        self.assertEqual(name, "Vornik")
        self.desktop.run(["xdotool", "windowactivate", "--sync", window])
        self.desktop.run(["xdotool", "key", "--window", window, "ctrl+w"])
        try:
            status = program.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.fail("the program did not end when its window was closed")
        self.assertEqual(status, 0)

    def test_return_link_to_a_second_start_opens_a_separate_instance(self):
        first, _ = self.start()
        second, _ = self.start(LINK)
        # The second start does not find the first: both run, each with a window of its own.
        time.sleep(1.0)
        self.assertIsNone(first.poll())
        self.assertIsNone(second.poll(), "the second start ended: it found the first after all")
        self.assertEqual(len(self.desktop.windows_named("Vornik")), 2)


if __name__ == "__main__":
    unittest.main(verbosity=2)
