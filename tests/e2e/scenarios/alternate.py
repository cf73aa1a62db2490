"""A page on the alternate service host works as one on the primary host does."""

import os

from . import common
from .common import HandOut


def run_group(run, checks, argv):
    program = run.start(argv)
    alternate, other = run.alternate, run.other

    start, window, content = common.open_window(run, checks, program)

    @checks.step("a redirect to the alternate service host is followed in the window",
                 required=True)
    def ready():
        mark = common.click(run, window, content, start, "to-alternate")
        ready = common.wait_ready(run, alternate, after=mark)
        common.expect_one_window(run, program)
        return ready

    common.hand_out_steps(run, checks, program, window, content, ready, [
        *common.links_elsewhere(other, on="on it, "),
        HandOut("on it, window.open goes to the browser, no second window",
                "open-same", "browser", f"https://{alternate}/popup.html", one_window=True),
    ])

    @checks.step("on it, a blob: download lands in Downloads and is shown")
    def _():
        path = os.path.join(run.desktop.downloads, "report.txt")
        common.click(run, window, content, ready, "download")
        common.wait_file(path, common.download_bytes())
        common.wait_revealed(run, path)

    @checks.step("closing the window ends the program with status 0")
    def _():
        common.close_and_expect_exit(run, program, window)
