"""Back and Forward in the window's history, with real keys and the mouse's side buttons, after
a navigation inside the service: back to the start page, forward to the second one, nothing
where there is nowhere to go, and nothing on a page that keeps the keys for itself."""

import time

from harness.checks import expect
from harness.waiting import wait_for

from . import common


def showing_start_page(run, window):
    """The start page paints a banner of its own colour; the second page has none."""
    image = run.screen.capture(window)
    return image.find_in_column(image.width // 2, common.BANNER_COLOUR) is not None


def run_group(run, checks, argv):
    program = run.start(argv)
    start, window, content = common.open_window(run, checks, program)

    def expect_page(start_page, how):
        wanted = "the start page" if start_page else "the second page"
        wait_for(lambda: showing_start_page(run, window) == start_page, common.STEP_TIMEOUT,
                 f"{wanted} to show after {how}", interval=0.2)

    def side_button(button):
        run.screen.activate(window)
        run.screen.click(window, content.x + content.width // 2,
                         content.y + content.height // 2, button=button)

    @checks.step("a link on the start page leads to a second page of the service", required=True)
    def _():
        expect(showing_start_page(run, window), "the start page does not show")
        mark = common.click(run, window, content, start, "to-iframe")
        common.wait_ready(run, run.primary, after=mark, path="/iframe.html")
        expect_page(False, "the click")

    @checks.step("Alt+Left goes back to the start page, Alt+Right forward to the second")
    def _():
        run.screen.key(window, "alt+Left")
        expect_page(True, "Alt+Left")
        run.screen.key(window, "alt+Right")
        expect_page(False, "Alt+Right")

    @checks.step("with nowhere further to go, Alt+Right does nothing")
    def _():
        run.screen.key(window, "alt+Right")
        time.sleep(common.SETTLE)
        expect(not showing_start_page(run, window), "the window left the second page")
        expect(program.running(), "the program ended")

    @checks.step("the mouse's back and forward buttons do the same")
    def _():
        side_button(8)
        expect_page(True, "the back button")
        side_button(9)
        expect_page(False, "the forward button")

    # Where the page prevents the key: in a document listener, or in a window listener added
    # once loaded, after every listener that was there from the document's start.
    for where in ("document", "window"):
        @checks.step(f"a page that prevents Alt+Left in a {where} listener keeps it")
        def _(where=where):
            side_button(8)
            expect_page(True, "the back button")
            mark = common.click(run, window, content, start, f"keeps-keys-{where}")
            common.wait_ready(run, run.primary, after=mark, path="/keeps-keys.html")
            expect_page(False, "the click")
            mark = run.server.mark()
            run.screen.key(window, "alt+Left")
            run.server.wait_report("kept", common.STEP_TIMEOUT, "the page to prevent Alt+Left",
                                   where=lambda report: report.body.get("where") == where,
                                   after=mark)
            time.sleep(common.SETTLE)
            common.expect_not_unloaded(run, mark)
            expect(not showing_start_page(run, window), "the window went back")
