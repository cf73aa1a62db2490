"""Stands in for the desktop's file manager on the session bus: records every item it is asked
to show, one "method<TAB>URI<TAB>startup id" line each, and shows nothing."""

import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.FileManager1"
PATH = "/org/freedesktop/FileManager1"
INTERFACE = """
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowFolders">
      <arg type="as" name="URIs" direction="in"/><arg type="s" name="StartupId" direction="in"/>
    </method>
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/><arg type="s" name="StartupId" direction="in"/>
    </method>
    <method name="ShowItemProperties">
      <arg type="as" name="URIs" direction="in"/><arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>
"""


def main():
    log_path = sys.argv[1]
    loop = GLib.MainLoop()

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        uris, startup_id = parameters.unpack()
        with open(log_path, "a") as log:
            for uri in uris:
                log.write(f"{method}\t{uri}\t{startup_id}\n")
        invocation.return_value(None)

    def on_acquired(connection, name):
        print("ready", flush=True)

    def on_lost(connection, name):
        print("lost", flush=True)
        loop.quit()

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    bus.register_object(PATH, node.interfaces[0], on_call, None, None)
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, on_acquired,
                                   on_lost)
    loop.run()


if __name__ == "__main__":
    main()
