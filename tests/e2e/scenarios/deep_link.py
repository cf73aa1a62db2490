"""Calendar return links: a second start of the program hands the link to the running one,
which brings its window back and tells the page; a first start by such a link still makes the
window."""

import time

from harness.checks import expect
from harness.waiting import wait_for

from . import common

RETURN_LINK = "vornikapp://gcal?ok=1&msg=Calendar+connected"


def run_group(run, checks, argv):
    program = run.start(argv)

    ready, window, content = common.open_window(run, checks, program)

    @checks.step("the window can be minimised")
    def minimised():
        run.screen.minimise(window)
        wait_for(lambda: run.screen.geometry(window)["map_state"] != "IsViewable",
                 common.STEP_TIMEOUT, "the window to be minimised")
        return True

    @checks.step("a second start with a return link exits with status 0", required=True)
    def mark():
        mark = run.server.mark()
        # As the browser starts it, with a token of its own where the desktop has them.
        second = run.start(argv + [RETURN_LINK], env=run.launch_env())
        status = second.wait(common.STEP_TIMEOUT)
        expect(status is not None, "the second start still runs")
        expect(status == 0, f"the second start exited with status {status}")
        return mark

    @checks.step("the page's VornikDevice.gcalReturned gets true and \"Calendar connected\"")
    def _():
        report = run.server.wait_report("gcal", common.STEP_TIMEOUT, "gcalReturned to be called",
                                        after=mark)
        expect(report.body["ok"] is True, f"ok is {report.body['ok']!r}")
        expect(report.body["msg"] == "Calendar connected", f"msg is {report.body['msg']!r}")
        expect(report.host == run.primary, f"it reached a page on {report.host}")
        time.sleep(0.5)
        calls = run.server.reports("gcal", mark)
        expect(len(calls) == 1, f"gcalReturned was called {len(calls)} times")

    @checks.step("the window is restored and in front, and stays the only one")
    def _():
        expect(minimised, "the window was not minimised first")
        wait_for(lambda: run.screen.geometry(window)["map_state"] == "IsViewable",
                 common.STEP_TIMEOUT, "the window to be shown again")
        wait_for(lambda: run.screen.active_window() == window, common.STEP_TIMEOUT,
                 "the window to be the active one")
        common.expect_one_window(run, program)

    @checks.step("Ctrl+W closes the window and ends the program with status 0")
    def _():
        common.close_and_expect_exit(run, program, window, how="ctrl+w")

    @checks.step("a first start by a return link still makes the window on the start page")
    def _():
        mark = run.server.mark()
        first = run.start(argv + [RETURN_LINK])
        common.wait_ready(run, run.primary, after=mark, timeout=common.START_TIMEOUT)
        window = common.the_window(run, first)
        title = dict(run.screen.top_level_windows(first.pid))[window]
        expect(title == common.TITLE, f"window title is {title!r}")
        common.close_and_expect_exit(run, first, window)
