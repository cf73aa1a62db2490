"""The Wayland side of the private desktop: a headless compositor (sway, which will not run as
root, so it runs as an unprivileged user), and the screen as a user meets it there: windows as
the compositor lists them, clicks of a virtual pointer, key presses of a virtual keyboard, and
pixels read back."""

import json
import os

from . import wayland_wire
from .image import PpmImage
from .processes import Child
from .screen import BaseScreen
from .waiting import wait_for

OUTPUT_SIZE = (1920, 1080)
UNPRIVILEGED = (65534, 65534)  # nobody, nogroup
TOOLS = ("sway", "swaymsg", "grim", "wtype", "setpriv")
# The program's window floats, so that it gets the size it asks for; a tiled window gets its
# tile. Activation requests with a valid token take the focus, as desktops that honour tokens
# do; the default of this compositor only marks the window urgent.
CONFIG = """output HEADLESS-1 resolution {width}x{height} position 0 0
default_border none
default_floating_border none
focus_on_window_activation focus
for_window [app_id="{app_id}"] floating enable
"""


def _let_others_through(folder):
    """The run's private folders are the root user's alone; the compositor's user must be able
    to pass through them to its own."""
    while True:
        mode = os.stat(folder).st_mode
        if mode & 0o001:
            return
        os.chmod(folder, mode | 0o001)
        folder = os.path.dirname(folder)


def start_compositor(runtime, logs, stack, app_id):
    """Starts the compositor on a socket in `runtime`; gives the socket's name."""
    home = os.path.join(os.path.dirname(runtime), "compositor-home")
    os.makedirs(home, exist_ok=True)
    config = os.path.join(home, "config")
    with open(config, "w") as out:
        out.write(CONFIG.format(width=OUTPUT_SIZE[0], height=OUTPUT_SIZE[1], app_id=app_id))
    uid, gid = UNPRIVILEGED
    for folder in (runtime, home):
        os.chown(folder, uid, gid)
    os.chmod(runtime, 0o700)
    _let_others_through(os.path.dirname(runtime))
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_RUNTIME_DIR": runtime,
           "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
    compositor = Child("sway", ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups",
                                "sway", "--config", config],
                       env=env, log_path=os.path.join(logs, "sway.log"))
    stack.callback(compositor.stop)

    def socket():
        names = [name for name in os.listdir(runtime) if name.startswith("wayland-")
                 and not name.endswith(".lock")]
        ipc = [name for name in os.listdir(runtime) if name.startswith("sway-ipc.")]
        return (names[0], os.path.join(runtime, ipc[0])) if names and ipc else None
    try:
        return wait_for(socket, 20, "the compositor to open its socket")
    except AssertionError:
        raise RuntimeError("the compositor did not start:\n" + compositor.log_tail()) from None


def _keys_to_wtype(keys):
    """xdotool's "ctrl+shift+r" as wtype's arguments: press the modifiers, the key, release."""
    *modifiers, key = keys.split("+")
    modifiers = [{"control": "ctrl"}.get(name.lower(), name.lower()) for name in modifiers]
    args = []
    for modifier in modifiers:
        args += ["-M", modifier]
    args += ["-k", key]
    for modifier in reversed(modifiers):
        args += ["-m", modifier]
    return args


class Screen(BaseScreen):
    def __init__(self, env):
        super().__init__(env)
        self._wire = None

    def _command(self, criteria, command):
        self._run("swaymsg", f"[con_id={criteria}] {command}")

    def wire(self):
        if self._wire is None:
            self._wire = wayland_wire.Connection(self.env["XDG_RUNTIME_DIR"],
                                                 self.env["WAYLAND_DISPLAY"])
        return self._wire

    def views(self):
        """Every window the compositor manages, scratchpad included, as its tree gives them."""
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(json.loads(self._run("swaymsg", "-r", "-t", "get_tree")))
        return found

    def _view(self, window):
        return next((view for view in self.views() if view["id"] == window), None)

    def top_level_windows(self, pid):
        return [(view["id"], view.get("name") or "") for view in self.views()
                if view["pid"] == pid]

    def visible_windows(self, pid):
        return [view["id"] for view in self.views() if view["pid"] == pid and view["visible"]]

    def windows_named(self, title, pid=None):
        return [view["id"] for view in self.views() if view.get("name") == title
                and view["visible"] and (pid is None or view["pid"] == pid)]

    def window_pid(self, window):
        view = self._view(window)
        return view["pid"] if view else None

    def identity(self, window):
        """What docks match the window by: its app id."""
        view = self._view(window)
        return {"app_id": view.get("app_id") if view else None}

    def geometry(self, window):
        view = self._view(window)
        if view is None:
            raise RuntimeError(f"no window {window}")
        rect = view["rect"]
        return {"x": rect["x"], "y": rect["y"], "width": rect["width"],
                "height": rect["height"],
                "map_state": "IsViewable" if view["visible"] else "IsUnMapped"}

    def active_window(self):
        return next((view["id"] for view in self.views() if view.get("focused")), None)

    def activate(self, window):
        self._command(window, "focus")

    def minimise(self, window):
        # The compositor has no minimising, and will not activate what its scratchpad hides:
        # the window is put out of sight on a workspace of its own instead.
        self._command(window, "move container to workspace hidden")

    def click(self, window, x, y, button=1):
        """A real click at (x, y) inside the window, of a button numbered as X numbers them."""
        geometry = self.geometry(window)
        self.wire().click(geometry["x"] + x, geometry["y"] + y, *OUTPUT_SIZE,
                          button=wayland_wire.BUTTONS[button])

    def key(self, window, keys):
        self.activate(window)
        # A new virtual keyboard's first key can come before its client has the keymap.
        self._run("wtype", "-s", "300", *_keys_to_wtype(keys))

    def close(self, window):
        self._command(window, "kill")

    def _box(self, window):
        geometry = self.geometry(window)
        return f"{geometry['x']},{geometry['y']} {geometry['width']}x{geometry['height']}"

    def save_png(self, window, path):
        """A PNG of the window, for a person to look at."""
        self._run("grim", "-g", self._box(window), path)

    def capture(self, window):
        return PpmImage(self._run("grim", "-g", self._box(window), "-t", "ppm", "-"))

    def activation_token(self, app_id):
        """A token as a launcher hands one to the program it starts."""
        return self.wire().activation_token(app_id)

