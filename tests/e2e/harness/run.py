"""One run inside the namespaces: hosts, test CA, the HTTPS service, the private desktop, and
the programs started in it."""

import os

from . import namespace, tls
from .desktop import Desktop, require_tools
from . import wayland, x11
from .processes import Child
from .server import FixtureServer

OTHER_HOST = "other.test"
TOOLS = ("Xvfb", "xdotool", "xwininfo", "xprop", "xwd", "wmctrl", "openbox", "dbus-daemon",
         "openssl")


class Run:
    def __init__(self, base, stack, primary, alternate, fixtures, window_manager=True,
                 backend="x11", app_id=None):
        require_tools(wayland.TOOLS + ("dbus-daemon", "openssl") if backend == "wayland"
                      else TOOLS)
        self.backend = backend
        self.app_id = app_id
        self.base = base
        self.stack = stack
        self.primary = primary
        self.alternate = alternate
        self.other = OTHER_HOST
        hosts = [primary, alternate, OTHER_HOST]
        namespace.point_hosts_at_loopback(base, hosts)
        ca, cert, key = tls.make_certificates(os.path.join(base, "tls"), hosts)
        namespace.trust_test_ca(base, ca)
        self.desktop = Desktop(base, stack, window_manager=window_manager, backend=backend,
                               app_id=app_id)
        substitutions = {"@PRIMARY@": primary, "@ALTERNATE@": alternate, "@OTHER@": OTHER_HOST}
        self.server = FixtureServer(fixtures, substitutions, cert, key,
                                    os.path.join(self.desktop.logs, "server.log")).start()
        stack.callback(self.server.stop)
        screen = wayland.Screen if backend == "wayland" else x11.Screen
        self.screen = screen(self.desktop.env())
        self._programs = 0

    def start(self, argv, env=None):
        self._programs += 1
        name = f"program-{self._programs}"
        program = Child(name, argv, env=env or self.desktop.env(),
                        log_path=os.path.join(self.desktop.logs, f"{name}.log"))
        self.stack.callback(program.stop)
        return program

    def launch_env(self):
        """The environment a launcher gives a program it starts on this desktop: on Wayland
        with an activation token of its own, as a focused launcher or browser hands one on."""
        if self.backend != "wayland":
            return self.desktop.env()
        token = self.screen.activation_token(self.app_id)
        return self.desktop.env({"XDG_ACTIVATION_TOKEN": token})

    def log_tails(self, lines=30):
        """The ends of every log of the run, for a failed group's report."""
        parts = []
        for name in sorted(os.listdir(self.desktop.logs)):
            with open(os.path.join(self.desktop.logs, name), "rb") as log:
                text = log.read().decode("utf-8", "replace").splitlines()[-lines:]
            if text:
                parts.append(f"--- {name} ---\n" + "\n".join(text))
        return "\n".join(parts)
