"""What the docks are told of launcher entries on the run's session bus, as
launcher_monitor.py records it."""

import json
import os

from .processes import Child
from .waiting import wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
MONITOR = os.path.join(HERE, "launcher_monitor.py")
SYSTEM_PYTHON = "/usr/bin/python3"


class Update:
    def __init__(self, fields):
        self.time = fields["time"]
        self.pid = fields["pid"]
        self.path = fields["path"]
        self.uri = fields["uri"]
        self.properties = fields["properties"]

    def __repr__(self):
        return f"Update({self.path!r}, {self.properties!r})"


class LauncherEntries:
    def __init__(self, desktop, stack):
        self.log_path = os.path.join(desktop.base, "handlers", "launcher-entries.log")
        monitor = Child("launcher monitor", [SYSTEM_PYTHON, MONITOR, self.log_path],
                        env=desktop.env(),
                        log_path=os.path.join(desktop.logs, "launcher-monitor.log"))
        stack.callback(monitor.stop)
        wait_for(lambda: os.path.exists(self.log_path) or not monitor.running(), 20,
                 "the launcher monitor to listen on the session bus")
        if not monitor.running():
            raise RuntimeError("the launcher monitor did not start:\n" + monitor.log_tail())

    def updates(self, since=None):
        """Every Update signal so far, in order; since a time.monotonic() when one is given."""
        with open(self.log_path, encoding="utf-8") as log:
            # A line still being written is left for the next look.
            lines = log.read().split("\n")[:-1]
        found = [Update(json.loads(line)) for line in lines if line.strip()]
        return [update for update in found if since is None or update.time >= since]
