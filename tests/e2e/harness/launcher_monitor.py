"""Listens on the session bus as a dock does for launcher entries: records every
com.canonical.Unity.LauncherEntry "Update" signal as one JSON line, with the object path it came
from and the process that sent it. The log file exists once the listening has begun."""

import json
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = "com.canonical.Unity.LauncherEntry"


def main():
    log_path = sys.argv[1]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    pids = {}

    def pid_of(sender):
        if sender not in pids:
            try:
                reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                      GLib.Variant("(s)", (sender,)), GLib.VariantType("(u)"),
                                      Gio.DBusCallFlags.NONE, 2000, None)
                pids[sender] = reply.unpack()[0]
            except GLib.Error:
                pids[sender] = None
        return pids[sender]

    def on_update(connection, sender, path, interface, signal, parameters):
        uri, properties = parameters.unpack()
        line = {"time": time.monotonic(), "pid": pid_of(sender), "path": path, "uri": uri,
                "properties": properties}
        with open(log_path, "a") as log:
            log.write(json.dumps(line) + "\n")

    bus.signal_subscribe(None, INTERFACE, "Update", None, None, Gio.DBusSignalFlags.NONE,
                         on_update)
    # The match rule is in place once the bus has answered a call made after it.
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "GetId", None, None, Gio.DBusCallFlags.NONE, 5000, None)
    open(log_path, "a").close()
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
