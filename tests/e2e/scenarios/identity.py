"""The program as the desktop knows it: its window names the desktop entry, so that docks and
task switchers show one entry with the program's icon; and a start that was handed an
activation token brings the running window in front of another program's, while one without a
token takes nothing from the program the user is in."""

import os

from harness.checks import expect
from harness.processes import Child
from harness.waiting import poll, wait_for

from . import common
from .deep_link import RETURN_LINK

OTHER_PROGRAM = "Another program"
# A plain window of another program, which takes the focus when it opens.
OTHER_WINDOW_SCRIPT = f"""
import gi
gi.require_version("Gtk", "4.0")
from gi.repository import GLib, Gtk
Gtk.init()
window = Gtk.Window(title={OTHER_PROGRAM!r})
window.set_default_size(400, 300)
window.present()
GLib.MainLoop().run()
"""


def start_other_program(run):
    other = Child("other program", ["/usr/bin/python3", "-c", OTHER_WINDOW_SCRIPT],
                  env=run.desktop.env(), log_path=os.path.join(run.desktop.logs, "other.log"))
    run.stack.callback(other.stop)
    window = wait_for(lambda: run.screen.windows_named(OTHER_PROGRAM), common.STEP_TIMEOUT,
                      "the other program's window")[0]
    run.screen.activate(window)
    wait_for(lambda: run.screen.active_window() == window, common.STEP_TIMEOUT,
             "the other program's window to have the focus")
    return other, window


def run_group(run, checks, argv):
    program = run.start(argv)
    app_id = run.app_id

    ready, window, content = common.open_window(run, checks, program)

    @checks.step("the window names the desktop entry, from its first frame")
    def _():
        identity = run.screen.identity(window)
        if run.backend == "wayland":
            expected = {"app_id": app_id}
        else:
            expected = {"WM_CLASS": (app_id, app_id), "_GTK_APPLICATION_ID": app_id}
        expect(identity == expected, f"the window says {identity}, not {expected}")

    @checks.step("another program's window has the focus", required=True)
    def other():
        return start_other_program(run)[1]

    @checks.step("a second start, as a launcher makes it, brings the window in front")
    def _():
        second = run.start(argv, env=run.launch_env())
        status = second.wait(common.STEP_TIMEOUT)
        expect(status == 0, f"the second start exited with status {status}")
        wait_for(lambda: run.screen.active_window() == window, common.STEP_TIMEOUT,
                 f"the window to have the focus (it is {run.screen.active_window()})")
        common.expect_one_window(run, program)

    @checks.step("a return link as the browser hands it back brings the window in front")
    def _():
        run.screen.activate(other)
        wait_for(lambda: run.screen.active_window() == other, common.STEP_TIMEOUT,
                 "the other program's window to have the focus again")
        mark = run.server.mark()
        second = run.start(argv + [RETURN_LINK], env=run.launch_env())
        expect(second.wait(common.STEP_TIMEOUT) == 0, "the second start did not end with 0")
        run.server.wait_report("gcal", common.STEP_TIMEOUT, "gcalReturned to be called",
                               after=mark)
        wait_for(lambda: run.screen.active_window() == window, common.STEP_TIMEOUT,
                 f"the window to have the focus (it is {run.screen.active_window()})")

    @checks.step("a start without a token hands over and takes no focus on Wayland")
    def _():
        if run.backend != "wayland":
            return
        run.screen.activate(other)
        wait_for(lambda: run.screen.active_window() == other, common.STEP_TIMEOUT,
                 "the other program's window to have the focus again")
        second = run.start(argv)
        expect(second.wait(common.STEP_TIMEOUT) == 0, "the second start did not end with 0")
        stolen = poll(lambda: run.screen.active_window() == window, common.SETTLE)
        expect(not stolen, "the window took the focus without a token")

    @checks.step("Ctrl+W closes the window and ends the program with status 0")
    def _():
        common.close_and_expect_exit(run, program, window, how="ctrl+w")
