"""The window and where its links go: the start page, the window's title and size, links to
other hosts, mail and phone links, requests for new windows, a frame of another host, and
closing the window."""

import time

from harness.checks import expect

from . import common


def run_group(run, checks, argv):
    program = run.start(argv)
    primary, other = run.primary, run.other

    @checks.step("the start page is requested from the primary service host", required=True)
    def ready():
        ready = common.wait_ready(run, primary, timeout=common.START_TIMEOUT)
        expect(run.server.requested(primary, "/"), "GET / was not requested")
        return ready

    @checks.step("one window titled \"Vornik\" shows it", required=True)
    def window():
        window = common.the_window(run, program)
        title = dict(run.screen.top_level_windows(program.pid))[window]
        expect(title == common.TITLE, f"window title is {title!r}")
        expect(ready.body["title"] != common.TITLE, "the fixture's own title must differ")
        return window

    @checks.step("the page shows in it, in a content area of 1280 by 840", required=True)
    def content():
        content = common.content_area(run, window)
        size = (content.width, content.height)
        expect(size == common.CONTENT_SIZE, f"the page shows in {content}")
        page = (ready.body["innerWidth"], ready.body["innerHeight"])
        expect(page == common.CONTENT_SIZE, f"the page's viewport is {page[0]}x{page[1]}")
        return content

    @checks.step("a link to another host goes to the browser and the window stays")
    def _():
        mark = common.click(run, window, content, ready, "other-link")
        common.wait_handled(run, "browser", f"https://{other}/elsewhere.html")
        common.expect_not_unloaded(run, mark)
        common.expect_one_window(run, program)

    @checks.step("a mailto: link goes to the mail handler")
    def _():
        common.click(run, window, content, ready, "mailto")
        common.wait_handled(run, "mail", f"mailto:coach@{other}?subject=Hello")

    @checks.step("a tel: link goes to the phone handler")
    def _():
        common.click(run, window, content, ready, "tel")
        common.wait_handled(run, "phone", "tel:+15550100")

    @checks.step("window.open of another host goes to the browser, no second window")
    def _():
        common.click(run, window, content, ready, "open-other")
        common.wait_handled(run, "browser", f"https://{other}/popup.html")
        common.expect_one_window(run, program)

    @checks.step("window.open on the service host goes to the browser, no second window")
    def _():
        common.click(run, window, content, ready, "open-same")
        common.wait_handled(run, "browser", f"https://{primary}/popup.html")
        time.sleep(0.5)
        common.expect_one_window(run, program)

    @checks.step("a target=_blank link on the service host opens nothing")
    def _():
        mark = common.click(run, window, content, ready, "blank-same")
        time.sleep(common.SETTLE)
        handed = [url for url in run.desktop.handled("browser") if url.endswith("?blank")]
        expect(not handed, f"it was handed out: {handed}")
        expect(not run.server.requested(primary, "/popup.html"), "the popup page was loaded")
        common.expect_not_unloaded(run, mark)
        common.expect_one_window(run, program)

    @checks.step("a target=_blank link to another host goes to the browser, no second window")
    def _():
        common.click(run, window, content, ready, "blank-other")
        common.wait_handled(run, "browser", f"https://{other}/blank.html")
        common.expect_one_window(run, program)

    @checks.step("a frame of another host that loads by itself is cancelled, nothing handed out")
    def _():
        mark = common.click(run, window, content, ready, "to-iframe")
        common.wait_ready(run, primary, after=mark, path="/iframe.html")
        time.sleep(common.SETTLE)
        handed = [url for url in run.desktop.handled("browser") if url.endswith("/framed.html")]
        expect(not handed, f"it was handed out: {handed}")
        expect(not run.server.requested(other, "/framed.html"), "the frame was loaded")
        common.expect_one_window(run, program)

    @checks.step("nothing of another host was ever loaded in the window")
    def _():
        loaded = [r for r in run.server.requests() if r[1] == other]
        expect(not loaded, f"requests to {other}: {loaded}")

    @checks.step("the page title leaves the window title as it is")
    def _():
        title = dict(run.screen.top_level_windows(program.pid)).get(window)
        expect(title == common.TITLE, f"window title is now {title!r}")

    @checks.step("closing the window ends the program with status 0")
    def _():
        common.close_and_expect_exit(run, program, window)
