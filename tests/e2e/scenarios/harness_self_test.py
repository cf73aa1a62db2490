"""The set-up itself, proved with the bare engine window in place of the program: the service
hosts resolve to the local service, its certificate is trusted, pages report back, and the
window can be found, measured, read and closed from outside."""

from harness.checks import expect

from . import common


def run_group(run, checks, argv):
    program = run.start(argv)

    @checks.step("a page of the primary service host loads over HTTPS", required=True)
    def ready():
        return common.wait_ready(run, run.primary, timeout=common.START_TIMEOUT)

    @checks.step("the window is found by its process", required=True)
    def window():
        return common.the_window(run, program)

    @checks.step("the page is found in a capture of the window and measured", required=True)
    def content():
        content = common.content_area(run, window)
        size = (content.width, content.height)
        expect(size == common.CONTENT_SIZE, f"the page shows in {content}")
        return content

    @checks.step("a real click reaches the page")
    def _():
        common.click(run, window, content, ready, "to-iframe")
        common.wait_ready(run, run.primary, path="/iframe.html")

    @checks.step("the window manager's close ends the process with status 0")
    def _():
        common.close_and_expect_exit(run, program, window)
