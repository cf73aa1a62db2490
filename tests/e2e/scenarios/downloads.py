"""Files the page builds: saved into Downloads with the page's bytes, shown in the file
manager, and a second one of the same name saved beside the first."""

import os

from harness.checks import expect

from . import common


def run_group(run, checks, argv):
    program = run.start(argv)
    expected = common.download_bytes()
    downloads = run.desktop.downloads

    ready, window, content = common.open_window(run, checks, program)

    @checks.step("a blob: download lands in Downloads with the page's bytes")
    def _():
        common.click(run, window, content, ready, "download")
        common.wait_file(os.path.join(downloads, "report.txt"), expected)

    @checks.step("the saved file is shown in the file manager, which may come forward")
    def _():
        startup_id = common.wait_revealed(run, os.path.join(downloads, "report.txt"))
        # Without a startup id (an activation token on Wayland) it opens behind the window.
        expect(startup_id, "the file manager was given no startup id")

    @checks.step("a second download of the same name becomes \"report (1).txt\"")
    def _():
        common.click(run, window, content, ready, "download")
        common.wait_file(os.path.join(downloads, "report (1).txt"), expected)
        common.wait_revealed(run, os.path.join(downloads, "report (1).txt"))

    @checks.step("nothing else was written to Downloads and the window stays")
    def _():
        names = sorted(os.listdir(downloads))
        expect(names == ["report (1).txt", "report.txt"], f"Downloads holds {names}")
        common.expect_one_window(run, program)

    @checks.step("closing the window ends the program with status 0")
    def _():
        common.close_and_expect_exit(run, program, window)
