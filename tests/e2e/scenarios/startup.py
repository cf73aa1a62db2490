"""Start-up: WebGL on a machine without a GPU, what the programs it launches
inherit, a second start while the first runs, and a session bus that refuses the program its
name."""

import glob
import os
import re
import subprocess
import time

from harness.checks import expect
from harness.processes import Child, process_tree

from . import common

# What the program may change in its own environment before GTK starts.
SHELL_CHOICES = ("GSK_RENDERER", "GDK_DEBUG", "WEBKIT_DISABLE_DMABUF_RENDERER")
# GLib names the program by its program name: the application id once it is set. A message
# without a log domain is written "** (name:pid): WARNING **"; the engine's helper processes,
# which share the program's standard error, write such lines when the program ends under them.
GLIB_LOG_LINE = re.compile(r"^(\([\w.-]+:\d+\): [\w-]+-|\*\* \([\w.-]+:\d+\): )"
                           r"(WARNING|CRITICAL|MESSAGE) \*\*")
REFUSING_BUS = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <deny own="*"/>
  </policy>
</busconfig>
"""


def command_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return "?"


def start_refusing_bus(run):
    folder = os.path.join(run.base, "refusing-bus")
    os.makedirs(folder, exist_ok=True)
    config = os.path.join(folder, "bus.conf")
    with open(config, "w") as out:
        out.write(REFUSING_BUS.format(socket=os.path.join(folder, "socket")))
    bus = Child("refusing bus", ["dbus-daemon", f"--config-file={config}", "--nofork",
                                 "--nosyslog", "--print-address=1"],
                env=run.desktop.env(), stdout=subprocess.PIPE,
                log_path=os.path.join(run.desktop.logs, "refusing-bus.log"))
    run.stack.callback(bus.stop)
    address = bus.process.stdout.readline().decode().strip()
    expect(address, "the refusing bus did not start:\n" + bus.log_tail())
    return address


def run_group(run, checks, argv):
    program = run.start(argv)
    no_gpu = not glob.glob("/dev/dri/renderD*")

    ready, window, content = common.open_window(run, checks, program)

    @checks.step("without a GPU, the page has no WebGL")
    def _():
        if no_gpu:
            expect(ready.body["webgl"] is False, "the page got a WebGL context")

    @checks.step("a program the window launches inherits none of the shell's choices")
    def _():
        common.click(run, window, content, ready, "other-link")
        common.wait_handled(run, "browser", f"https://{run.other}/elsewhere.html")
        inherited = run.desktop.handler_environment("browser")
        chosen = {name: inherited[name] for name in SHELL_CHOICES if name in inherited}
        expect(not chosen, f"the browser was started with {chosen}")
        expect(inherited.get("DBUS_SESSION_BUS_ADDRESS") == run.desktop.bus_address,
               f"the browser got the bus {inherited.get('DBUS_SESSION_BUS_ADDRESS')!r}")

    @checks.step("a second start hands over and ends, and loads nothing")
    def _():
        requests = len(run.server.requests())
        processes = len(process_tree(program.pid))
        second = run.start(argv)
        tree = set()
        while second.running():
            tree.update(command_name(pid) for pid in process_tree(second.pid)[1:])
            if len(tree) > 8:
                break
            time.sleep(0.01)
        status = second.wait(common.STEP_TIMEOUT)
        expect(status == 0, f"the second start exited with status {status}")
        expect(not tree, f"the second start started {sorted(tree)}")
        late = run.server.requests()[requests:]
        expect(not late, f"the service was asked for {late}")
        expect(len(process_tree(program.pid)) == processes, "the first start gained processes")

    @checks.step("a bus that refuses the name stops the program with our text and status 101")
    def _():
        address = start_refusing_bus(run)
        refused = run.start(argv, env=run.desktop.env({"DBUS_SESSION_BUS_ADDRESS": address}))
        status = refused.wait(common.STEP_TIMEOUT)
        expect(status is not None, "the program still runs on a bus that refused its name")
        # GLib's and GTK's own warnings aside (the refusing bus offers no accessibility bus).
        lines = [line for line in refused.log_tail(50).splitlines()
                 if line.strip() and not GLIB_LOG_LINE.match(line)]
        expect(status == 101, f"the program exited with status {status}: {lines}")
        expect(len(lines) == 1 and lines[0].startswith("error while running Vornik: ")
               and len(lines[0]) > len("error while running Vornik: "),
               f"the program wrote {lines}")
        expect(not run.screen.top_level_windows(refused.pid), "its window stayed")

    @checks.step("closing the window still ends the program with status 0")
    def _():
        common.close_and_expect_exit(run, program, window)
