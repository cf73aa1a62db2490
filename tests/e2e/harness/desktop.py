"""A private desktop for one run: Xvfb and a small window manager, or a headless Wayland
compositor; a session bus with a stand-in file manager that records what it is asked to show;
and a temporary HOME whose default handlers for web, mail and phone links record the URLs they
are given."""

import os
import select
import shutil
import subprocess

from . import wayland
from .processes import Child
from .waiting import wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
FILE_MANAGER_STANDIN = os.path.join(HERE, "file_manager_standin.py")
SYSTEM_PYTHON = "/usr/bin/python3"

# One recording handler per kind of link; each is the default for these schemes.
HANDLERS = {
    "browser": ("x-scheme-handler/https", "x-scheme-handler/http"),
    "mail": ("x-scheme-handler/mailto",),
    "phone": ("x-scheme-handler/tel",),
}


def _read_line(stream, timeout, what):
    ready, _, _ = select.select([stream], [], [], timeout)
    if not ready:
        raise TimeoutError(f"timed out after {timeout:g} s waiting for {what}")
    return stream.readline().decode().strip()


class Desktop:
    def __init__(self, base, stack, window_manager=True, backend="x11", app_id=None):
        self.base = base
        self.backend = backend
        self.logs = os.path.join(base, "logs")
        self.home = os.path.join(base, "home")
        self.runtime = os.path.join(base, "runtime")
        self.handler_logs = {kind: os.path.join(base, "handlers", f"{kind}.log")
                             for kind in HANDLERS}
        self.reveal_log = os.path.join(base, "handlers", "reveals.log")
        os.makedirs(self.logs, exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.display = None
        self.wayland_display = None
        self.compositor_socket = None
        self.bus_address = None
        self._make_home()
        if backend == "wayland":
            self.wayland_display, self.compositor_socket = wayland.start_compositor(
                self.runtime, self.logs, stack, app_id)
            window_manager = False
        else:
            self.display = self._start_xvfb(stack)
        # After the display, so that services the bus starts on demand can reach it.
        self.bus_address = self._start_bus(stack)
        if window_manager:
            self._start_window_manager(stack)
        self._start_file_manager(stack)

    # The environment a program gets: nothing of the machine's session leaks in.
    def env(self, extra=None, home=None):
        home = home or self.home
        env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "LANG": "C.UTF-8",
            "HOME": home,
            "USER": "root",
            "DISPLAY": self.display,
            "WAYLAND_DISPLAY": self.wayland_display,
            "GDK_BACKEND": "wayland" if self.wayland_display else None,
            "SWAYSOCK": self.compositor_socket,
            "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_DIRS": self.system_data,
            "XDG_CONFIG_DIRS": os.path.join(self.base, "xdg-config-dirs"),
        }
        env.update(extra or {})
        return {key: value for key, value in env.items() if value is not None}

    @property
    def downloads(self):
        return os.path.join(self.home, "Downloads")

    def handled(self, kind):
        """The URLs handed to one kind of default handler so far, in order."""
        return _lines(self.handler_logs[kind])

    def handler_environment(self, kind):
        """The environment the last program handed a URL of this kind got, as a dict."""
        return dict(line.split("=", 1) for line in _lines(self.handler_logs[kind] + ".env")
                    if "=" in line)

    def revealed(self):
        """(method, URI, startup id) of each item the file manager was asked to show, in
        order."""
        return [tuple((line.split("\t", 2) + ["", ""])[:3]) for line in _lines(self.reveal_log)]

    def _make_home(self):
        os.makedirs(os.path.join(self.base, "xdg-config-dirs"), exist_ok=True)
        os.makedirs(os.path.join(self.base, "handlers"), exist_ok=True)
        # The system's data folders without their desktop entries, so that only our handlers
        # can be the defaults, while schemas, icons and the MIME database stay where GTK looks.
        self.system_data = os.path.join(self.base, "system-data")
        os.makedirs(self.system_data, exist_ok=True)
        for entry in os.listdir("/usr/share"):
            if entry != "applications":
                os.symlink(os.path.join("/usr/share", entry),
                           os.path.join(self.system_data, entry))
        self._recorder = os.path.join(self.base, "handlers", "record.sh")
        with open(self._recorder, "w") as script:
            # The environment of the last call beside the log: what a launched program inherits.
            script.write('#!/bin/sh\nprintf "%s\\n" "$2" >> "$1"\nenv > "$1.env"\n')
        os.chmod(self._recorder, 0o755)
        self.make_home(self.home)

    def make_home(self, home):
        """A fresh HOME like a user's: the usual folders, and the recording default handlers."""
        for folder in ("Downloads", ".config", ".local/share/applications", ".cache"):
            os.makedirs(os.path.join(home, folder), exist_ok=True)
        with open(os.path.join(home, ".config", "user-dirs.dirs"), "w") as dirs:
            dirs.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
        recorder = self._recorder
        applications = os.path.join(home, ".local/share/applications")
        defaults = []
        for kind, types in HANDLERS.items():
            name = f"e2e-{kind}.desktop"
            with open(os.path.join(applications, name), "w") as entry:
                entry.write("[Desktop Entry]\nType=Application\n"
                            f"Name=Recording {kind}\n"
                            f"Exec=/bin/sh {recorder} {self.handler_logs[kind]} %u\n"
                            f"MimeType={';'.join(types)};\nNoDisplay=true\n")
            defaults += [f"{mime_type}={name}" for mime_type in types]
        with open(os.path.join(home, ".config", "mimeapps.list"), "w") as mimeapps:
            mimeapps.write("[Default Applications]\n" + "\n".join(defaults) + "\n")

    def _start_xvfb(self, stack):
        read_end, write_end = os.pipe()
        xvfb = Child("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                              "1920x1080x24", "-nolisten", "tcp", "-noreset"],
                     log_path=os.path.join(self.logs, "xvfb.log"), pass_fds=(write_end,))
        stack.callback(xvfb.stop)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            number = _read_line(pipe, 20, "Xvfb to report its display")
        if not number:
            raise RuntimeError("Xvfb did not start:\n" + xvfb.log_tail())
        return f":{number}"

    def _start_window_manager(self, stack):
        env = self.env()
        openbox = Child("openbox", ["openbox", "--sm-disable"], env=env,
                        log_path=os.path.join(self.logs, "openbox.log"))
        stack.callback(openbox.stop)

        def managing():
            probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                   capture_output=True, text=True, timeout=10)
            return "window id" in probe.stdout
        wait_for(managing, 20, "the window manager to take over the screen")

    def _start_bus(self, stack):
        socket = os.path.join(self.runtime, "bus")
        bus = Child("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--nosyslog",
                                    f"--address=unix:path={socket}", "--print-address=1"],
                    env=self.env(),
                    log_path=os.path.join(self.logs, "dbus.log"), stdout=subprocess.PIPE)
        stack.callback(bus.stop)
        address = _read_line(bus.process.stdout, 20, "the session bus to report its address")
        if not address:
            raise RuntimeError("the session bus did not start:\n" + bus.log_tail())
        return address

    def _start_file_manager(self, stack):
        standin = Child("file manager", [SYSTEM_PYTHON, FILE_MANAGER_STANDIN, self.reveal_log],
                        env=self.env(), log_path=os.path.join(self.logs, "file-manager.log"),
                        stdout=subprocess.PIPE)
        stack.callback(standin.stop)
        line = _read_line(standin.process.stdout, 20, "the stand-in file manager to own its name")
        if line != "ready":
            raise RuntimeError("the stand-in file manager did not start:\n" + standin.log_tail())


def _lines(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as log:
        return [line.rstrip("\n") for line in log if line.strip()]


def require_tools(tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        raise RuntimeError(f"missing tools: {', '.join(missing)} (run scripts/install-deps)")
