"""The window as the user left it: its size, and whether it was maximized or full screen, kept
when it closes and given back at the next start in the same home; a kept file that is damaged,
absurd or cannot be written gives the default window and a normal start.

Like the other cases here the start URL never loads: the program's own notice page shows, and
the size of the web view is the size of its background-coloured area."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_case import BINARY, PrivateDesktop, wait_for_window  # noqa: E402

from harness.waiting import poll  # noqa: E402

DEFAULT_INNER = (1280, 840)
BACKGROUND = (0x25, 0x26, 0x28)
APPLICATION_ID = "com.meridane.vornik"


def inner_size(desktop, window):
    """The web view's size: the longest runs of the background colour across and down."""
    image = desktop.screen.capture(window)
    width, height = image.width, image.height

    def longest_run(points):
        best = run = 0
        for x, y in points:
            run = run + 1 if image.pixel(x, y) == BACKGROUND else 0
            best = max(best, run)
        return best

    # Near the right and bottom edges, clear of the notice page's centred lines.
    rows = longest_run((width - 40, y) for y in range(height))
    columns = longest_run((x, height - 40) for x in range(width))
    return (columns, rows) if rows and columns else None


def net_wm_state(desktop, window):
    out = desktop.run(["xprop", "-id", str(window), "_NET_WM_STATE"]).stdout
    return set(part.strip() for part in out.split("=", 1)[-1].split(","))


class KeptWindow(unittest.TestCase):
    def setUp(self):
        self.desktop = PrivateDesktop(window_manager=True)
        self.addCleanup(self.desktop.close)
        self.home = self.desktop.env["HOME"]
        self.state_folder = os.path.join(self.home, ".local", "state", APPLICATION_ID)
        self.state_file = os.path.join(self.state_folder, "window-state.json")

    def start(self):
        program = self.desktop.start([BINARY])
        window = wait_for_window(self.desktop, program)
        self.assertIsNotNone(window, "no window titled Vornik appeared")
        return program, window

    def close(self, program, window):
        self.desktop.run(["xdotool", "windowactivate", "--sync", str(window)])
        self.desktop.run(["xdotool", "key", "ctrl+w"])
        self.assertEqual(program.wait(timeout=15), 0, "the program did not end cleanly")

    def wait_inner(self, window, size):
        got = poll(lambda: (lambda now: now if now == size else None)(
            inner_size(self.desktop, window)), timeout=10, interval=0.2)
        return got or inner_size(self.desktop, window)

    def wait_state(self, window, wanted):
        return poll(lambda: wanted <= net_wm_state(self.desktop, window), timeout=10,
                    interval=0.2)

    def test_a_resized_window_opens_again_at_that_size(self):
        program, window = self.start()
        self.assertEqual(self.wait_inner(window, DEFAULT_INNER), DEFAULT_INNER)
        geometry = self.desktop.screen.geometry(window)
        chrome = (geometry["width"] - DEFAULT_INNER[0], geometry["height"] - DEFAULT_INNER[1])
        self.desktop.run(["xdotool", "windowsize", str(window), str(1000 + chrome[0]),
                          str(700 + chrome[1])])
        self.assertEqual(self.wait_inner(window, (1000, 700)), (1000, 700))
        self.close(program, window)

        program, window = self.start()
        self.assertEqual(self.wait_inner(window, (1000, 700)), (1000, 700))
        # Still the user's own size after the first frames, which once grew the window to fit.
        time.sleep(1.5)
        self.assertEqual(inner_size(self.desktop, window), (1000, 700))

    def test_maximized_and_full_screen_are_kept(self):
        for name, make, atom in [
                ("maximized",
                 ["wmctrl", "-b", "add,maximized_vert,maximized_horz"],
                 "_NET_WM_STATE_MAXIMIZED_VERT"),
                ("full screen", None, "_NET_WM_STATE_FULLSCREEN")]:
            with self.subTest(name):
                program, window = self.start()
                self.wait_inner(window, DEFAULT_INNER)
                if make:
                    self.desktop.run(make[:1] + ["-i", "-r", hex(window)] + make[1:])
                else:
                    self.desktop.run(["xdotool", "windowactivate", "--sync", str(window)])
                    self.desktop.run(["xdotool", "key", "F11"])
                self.assertTrue(self.wait_state(window, {atom}), f"never became {name}")
                self.close(program, window)

                program, window = self.start()
                self.assertTrue(self.wait_state(window, {atom}),
                                f"opened as {net_wm_state(self.desktop, window)}, not {name}")
                # Back to a plain window for the next row.
                if make:
                    self.desktop.run(["wmctrl", "-i", "-r", hex(window), "-b",
                                      "remove,maximized_vert,maximized_horz"])
                else:
                    self.desktop.run(["xdotool", "windowactivate", "--sync", str(window)])
                    self.desktop.run(["xdotool", "key", "F11"])
                poll(lambda: atom not in net_wm_state(self.desktop, window), timeout=10,
                     interval=0.2)
                self.close(program, window)

    def test_a_kept_file_that_makes_no_sense_gives_the_default_window(self):
        def write(text):
            def make():
                os.makedirs(self.state_folder, exist_ok=True)
                with open(self.state_file, "wb") as kept:
                    kept.write(text)
            return make

        def unwritable_folder():
            # A file where the program's folder would be: nobody, root included, can make it.
            os.makedirs(os.path.dirname(self.state_folder), exist_ok=True)
            with open(self.state_folder, "w") as blocker:
                blocker.write("not a folder\n")

        cases = [
            ("damaged", write(b'{"window": {"width": 1000, "hei')),
            ("not text", write(bytes(range(256)) * 8)),
            ("absurd size", write(b'{"window": {"width": 100000, "height": 100000}}')),
            ("zero zoom and negative size",
             write(b'{"window": {"width": -5, "height": 700}, "zoom": 0}')),
            ("folder cannot be written", unwritable_folder),
        ]
        for name, prepare in cases:
            with self.subTest(name):
                if os.path.isdir(self.state_folder):
                    for entry in os.listdir(self.state_folder):
                        os.remove(os.path.join(self.state_folder, entry))
                    os.rmdir(self.state_folder)
                elif os.path.exists(self.state_folder):
                    os.remove(self.state_folder)
                prepare()
                program, window = self.start()
                self.assertEqual(self.wait_inner(window, DEFAULT_INNER), DEFAULT_INNER)
                self.assertTrue(program.running(), "the program ended at start")
                self.close(program, window)


if __name__ == "__main__":
    unittest.main(verbosity=2)
