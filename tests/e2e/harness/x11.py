"""Looking at and driving the screen from outside, the way a user would: windows as the window
manager lists them, real pointer clicks and key presses through XTEST, and pixels read back."""

import os
import re
import subprocess

from .image import XwdImage
from .screen import BaseScreen


class Screen(BaseScreen):
    def top_level_windows(self, pid):
        """(id, title) of the windows the window manager manages for the process."""
        found = []
        for line in self._run("wmctrl", "-lp").decode(errors="replace").splitlines():
            fields = line.split(None, 4)
            if len(fields) >= 4 and fields[2] == str(pid):
                found.append((int(fields[0], 16), fields[4] if len(fields) == 5 else ""))
        return found

    def visible_windows(self, pid):
        """Mapped windows that carry the process id, managed or not."""
        out = self._run("xdotool", "search", "--onlyvisible", "--pid", str(pid), check=False)
        return [int(word) for word in out.split()]

    def windows_named(self, title, pid=None):
        """Mapped windows with exactly this title, of the process when one is given; for a
        screen without a window manager, where nothing lists the top-level windows."""
        out = self._run("xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$",
                        check=False)
        windows = [int(word) for word in out.split()]
        if pid is not None:
            windows = [window for window in windows if self.window_pid(window) == pid]
        return windows

    def window_pid(self, window):
        out = self._run("xdotool", "getwindowpid", str(window), check=False).strip()
        return int(out) if out else None

    def identity(self, window):
        """What docks match the window by: its class and its application id."""
        text = self._run("xprop", "-id", str(window), "WM_CLASS", "_GTK_APPLICATION_ID",
                         check=False).decode(errors="replace")
        wm_class = re.search(r'^WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"', text, re.M)
        app_id = re.search(r'^_GTK_APPLICATION_ID\(UTF8_STRING\) = "([^"]*)"', text, re.M)
        return {"WM_CLASS": wm_class.groups() if wm_class else None,
                "_GTK_APPLICATION_ID": app_id.group(1) if app_id else None}

    def geometry(self, window):
        text = self._run("xwininfo", "-id", str(window)).decode()

        def field(name):
            return re.search(rf"{name}:\s+(\S+)", text).group(1)
        return {
            "x": int(field("Absolute upper-left X")),
            "y": int(field("Absolute upper-left Y")),
            "width": int(field("Width")),
            "height": int(field("Height")),
            "map_state": field("Map State"),
        }

    def active_window(self):
        out = self._run("xdotool", "getactivewindow", check=False).strip()
        return int(out) if out else None

    def activate(self, window):
        self._run("xdotool", "windowactivate", "--sync", str(window), check=False)

    def minimise(self, window):
        self._run("xdotool", "windowminimize", "--sync", str(window))

    def click(self, window, x, y, button=1):
        """A real click at (x, y) inside the window: of the primary button, or of the one
        numbered as X numbers them (8 and 9 are a mouse's back and forward)."""
        self._run("xdotool", "mousemove", "--window", str(window), str(int(x)), str(int(y)),
                  "click", str(button))

    def key(self, window, keys):
        self.activate(window)
        self._run("xdotool", "key", "--clearmodifiers", keys)

    def close(self, window):
        """Asks the window to close, as its title bar's close button does."""
        self._run("wmctrl", "-i", "-c", hex(window))

    def save_png(self, window, path):
        """A PNG of the window, for a person to look at."""
        dump = path + ".xwd"
        with open(dump, "wb") as out:
            out.write(self._run("xwd", "-silent", "-id", str(window)))
        subprocess.run(["convert", f"xwd:{dump}", path], check=False, capture_output=True)
        os.remove(dump)

    def capture(self, window):
        """What the window shows now, title bar and all."""
        return XwdImage(self._run("xwd", "-silent", "-id", str(window)))
