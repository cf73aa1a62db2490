"""The window and where its links go: the start page, the window's title and size, links to
other hosts, mail and phone links, requests for new windows, a frame of another host, and
closing the window."""

import time

from harness.checks import expect

from . import common
from .common import HandOut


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

    common.hand_out_steps(run, checks, program, window, content, ready, [
        *common.links_elsewhere(other),
        HandOut("a tel: link goes to the phone handler", "tel", "phone", "tel:+15550100"),
        HandOut("window.open of another host goes to the browser, no second window",
                "open-other", "browser", f"https://{other}/popup.html", one_window=True),
        HandOut("window.open on the service host goes to the browser, no second window",
                "open-same", "browser", f"https://{primary}/popup.html", one_window=True),
    ])

    @checks.step("a target=_blank link on the service host opens nothing")
    def _():
        mark = common.click(run, window, content, ready, "blank-same")
        time.sleep(common.SETTLE)
        handed = [url for url in run.desktop.handled("browser") if url.endswith("?blank")]
        expect(not handed, f"it was handed out: {handed}")
        expect(not run.server.requested(primary, "/popup.html"), "the popup page was loaded")
        common.expect_not_unloaded(run, mark)
        common.expect_one_window(run, program)

    common.hand_out_steps(run, checks, program, window, content, ready, [
        HandOut("a target=_blank link to another host goes to the browser, no second window",
                "blank-other", "browser", f"https://{other}/blank.html", one_window=True),
    ])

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
