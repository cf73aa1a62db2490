"""A private desktop for running the real program: Xvfb, a session bus, a temporary HOME."""

import os
import shutil
import signal
import subprocess
import tempfile
import time


class Desktop:
    def __init__(self, screen="1920x1200x24"):
        self.home = tempfile.mkdtemp(prefix="vornik-home-")
        os.makedirs(os.path.join(self.home, "Downloads"))
        self.processes = []
        display = self._start_reading_fd3(
            ["Xvfb", "-displayfd", "@FD@", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"])
        self.display = ":" + display
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "DISPLAY": self.display,
            "GDK_BACKEND": "x11",
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": self._runtime_dir(),
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "1",
            "LANG": "C.UTF-8",
        }
        self.bus = self._start_reading_fd3(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=@FD@"])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus

    def _runtime_dir(self):
        path = os.path.join(self.home, ".runtime")
        os.makedirs(path, mode=0o700)
        return path

    def _start_reading_fd3(self, argv):
        read_end, write_end = os.pipe()
        env = dict(os.environ)
        env.update(getattr(self, "env", {}))
        process = subprocess.Popen(
            [arg.replace("@FD@", str(write_end)) for arg in argv], pass_fds=(write_end,),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        os.close(write_end)
        self.processes.append(process)
        line = b""
        while not line.endswith(b"\n"):
            chunk = os.read(read_end, 1)
            if not chunk:
                break
            line += chunk
        os.close(read_end)
        if not line.strip():
            raise RuntimeError(argv[0] + " did not start")
        return line.decode().strip()

    def run(self, argv, text=True):
        return subprocess.run(argv, env=self.env, capture_output=True, text=text, timeout=30)

    def start(self, argv, **kwargs):
        process = subprocess.Popen(argv, env=self.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, **kwargs)
        return process

    def windows_named(self, name, pid=None):
        argv = ["xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"]
        result = self.run(argv)
        ids = [line for line in result.stdout.split() if line]
        if pid is not None:
            ids = [w for w in ids if self.window_pid(w) == pid]
        return ids

    def window_pid(self, window):
        result = self.run(["xdotool", "getwindowpid", window])
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    def wait_for(self, predicate, timeout=30.0, interval=0.1):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = predicate()
            if value:
                return value
            time.sleep(interval)
        return None

    def close(self):
        for process in reversed(self.processes):
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(self.home, ignore_errors=True)


def start_window_manager(desktop):
    """A small window manager, for what needs one: minimising, restoring, raising, focus."""
    process = subprocess.Popen(["openbox", "--sm-disable"], env=desktop.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop.processes.append(process)
    desktop.wait_for(lambda: desktop.run(["wmctrl", "-m"]).returncode == 0, timeout=10)
    return process


class ProgramTestCase:
    """A mixin for unittest cases that run the program once per test in a fresh desktop."""

    window_manager = False

    def setUp(self):
        self.desktop = Desktop()
        if self.window_manager:
            start_window_manager(self.desktop)
        self.program = self.desktop.start([os.environ["VORNIK_BINARY"]])
        self.window = self.desktop.wait_for(
            lambda: (self.desktop.windows_named("Vornik", self.program.pid) or [None])[0])
        self.assertIsNotNone(self.window, "no window titled Vornik appeared")

    def tearDown(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        self.desktop.close()
