"""The real program's window under a private X server: title, size, minimum size, background
colour, a fixed title, a window that never doubles, and a clean exit when it is closed.

The machine has no network, so the start URL never loads: the window shows the program's own
notice page and tries again now and then, which is itself part of what is checked (the program
must not crash on it)."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_case import ProgramTestCase  # noqa: E402

from harness.waiting import poll  # noqa: E402

INNER = (1280, 840)
MINIMUM = (380, 600)
BACKGROUND = (0x25, 0x26, 0x28)


def geometry(desktop, window):
    size = desktop.screen.geometry(window)
    return size["width"], size["height"]


class MainWindow(ProgramTestCase, unittest.TestCase):
    def test_opens_one_window_titled_vornik_with_the_dark_background(self):
        # The colour shows from the first frame, before any page paints.
        poll(lambda: self._inner(), timeout=10, interval=0.1)
        image = self.desktop.screen.capture(self.window)
        # Sample the middle of the bottom half: web view area, whatever the chrome above it.
        x, y = image.width // 2, image.height - 40
        self.assertEqual(image.pixel(x, y), BACKGROUND)
        self.assertEqual(len(self.desktop.windows_named("Vornik", self.program.pid)), 1)

    def test_content_area_size_and_minimum(self):
        # The window settles on its size within its first frames.
        poll(lambda: self._inner() == INNER, timeout=10, interval=0.1)
        self.assertEqual(self._inner(), INNER)
        window_size = geometry(self.desktop, self.window)
        chrome = (window_size[0] - INNER[0], window_size[1] - INNER[1])
        self.desktop.run(["xdotool", "windowsize", str(self.window), "100", "100"])
        time.sleep(1.0)
        shrunk = geometry(self.desktop, self.window)
        self.assertGreaterEqual(shrunk[0] - chrome[0], MINIMUM[0])
        self.assertGreaterEqual(shrunk[1] - chrome[1], MINIMUM[1])

    def test_title_stays_after_the_error_page_loads(self):
        time.sleep(3.0)
        name = self.desktop.run(["xdotool", "getwindowname", str(self.window)]).stdout.strip()
        self.assertEqual(name, "Vornik")
        self.assertTrue(self.program.running(), "the program ended on the error page")

    def test_closing_the_window_ends_the_program_with_status_0(self):
        self._press_and_expect_the_end("ctrl+w")

    def test_quit_ends_the_program_with_status_0(self):
        # The notice page leaves the key alone, so the menu's shortcut acts.
        self._press_and_expect_the_end("ctrl+q")

    def _press_and_expect_the_end(self, keys):
        self.desktop.run(["xdotool", "windowactivate", "--sync", str(self.window)])
        self.desktop.run(["xdotool", "key", "--window", str(self.window), keys])
        status = self.program.wait(timeout=15)
        if status is None:
            self.fail("the program did not end on " + keys)
        self.assertEqual(status, 0)

    def _inner(self):
        """The size of the background-coloured area: the web view's, while the page paints
        nothing there (the notice page only writes a few centred lines)."""
        if not self.program.running():
            return None
        image = self.desktop.screen.capture(self.window)
        width, height = image.width, image.height

        def is_background(x, y):
            return image.pixel(x, y) == BACKGROUND

        def longest_run(points):
            best = run = 0
            for point in points:
                run = run + 1 if is_background(*point) else 0
                best = max(best, run)
            return best

        rows = longest_run((width * 3 // 4, y) for y in range(height))
        columns = longest_run((x, height * 3 // 4) for x in range(width))
        return (columns, rows) if rows and columns else None


if __name__ == "__main__":
    unittest.main(verbosity=2)
