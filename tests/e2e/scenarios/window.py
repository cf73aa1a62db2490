"""The window and where its links go: the start page, the window's title and size, links to
other hosts, mail and phone links, requests for new windows, a frame of another host, and
closing the window."""

import os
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

    def expect_frame_page_stays(mark):
        time.sleep(0.3)
        left = [r for r in run.server.reports("pagehide", mark)
                if r.body.get("href") == f"https://{primary}/iframe.html"]
        expect(not left, f"the window left the page with the frame: {left}")

    @checks.step("a frame of another host shows its own page in its frame, without the bridge",
                 required=True)
    def framed():
        mark = common.click(run, window, content, ready, "to-iframe")
        top = common.wait_ready(run, primary, after=mark, path="/iframe.html")
        inner = run.server.wait_report(
            "ready", common.STEP_TIMEOUT, f"https://{other}/framed.html to load in its frame",
            where=lambda r: r.host == other and r.body.get("href") == f"https://{other}/framed.html",
            after=mark)
        expect(inner.body.get("framed") is True, f"it loaded as the window's page: {inner.body}")
        expect(inner.body.get("bridge") == "undefined" and not inner.body.get("desktopFlag"),
               f"the frame got the program's globals: {inner.body}")
        return top, inner, mark

    @checks.step("by itself the frame moves nothing, opens nothing and hands nothing out")
    def _():
        top, inner, mark = framed
        time.sleep(common.SETTLE)
        handed = [url for url in run.desktop.handled("browser") if "from-frame" in url]
        expect(not handed, f"it was handed out: {handed}")
        expect_frame_page_stays(mark)
        common.expect_one_window(run, program)


    @checks.step("a frame of another host that saves files as a service page would saves none")
    def _():
        _, _, mark = framed
        run.server.wait_report("frame-download", common.STEP_TIMEOUT,
                               "the frame to dispatch its downloads", after=mark)
        time.sleep(common.SETTLE)
        downloads = run.desktop.downloads
        saved = sorted(os.listdir(downloads)) if os.path.isdir(downloads) else []
        expect(not saved, f"Downloads holds {saved}")
        expect(not run.desktop.revealed(), f"the file manager was asked: {run.desktop.revealed()}")

    def click_in_frame(top, inner, element_id):
        frame_left, frame_top, _, _ = top.body["rects"]["frame"]
        left, top_, width, height = inner.body["rects"][element_id]
        scale = top.body.get("devicePixelRatio") or 1
        mark = run.server.mark()
        # The frame's border is inside its box.
        run.screen.click(window, content.x + (frame_left + 2 + left + width / 2) * scale,
                         content.y + (frame_top + 2 + top_ + height / 2) * scale)
        return mark

    @checks.step("a click on a link inside the frame goes on in the frame")
    def _():
        top, inner, _ = framed
        mark = click_in_frame(top, inner, "frame-self")
        nxt = run.server.wait_report(
            "ready", common.STEP_TIMEOUT, "the frame's next page",
            where=lambda r: r.host == other and r.body.get("href", "").endswith("?next"),
            after=mark)
        expect(nxt.body.get("framed") is True, f"it replaced the window's page: {nxt.body}")
        expect(not run.desktop.handled("browser") or
               not [u for u in run.desktop.handled("browser") if u.endswith("?next")],
               f"it was handed out: {run.desktop.handled('browser')}")
        expect_frame_page_stays(mark)

    @checks.step("a click on the frame's target=_blank link reaches the browser, no window")
    def _():
        top, _, _ = framed
        nxt = [r for r in run.server.reports("ready") if r.host == other
               and r.body.get("href", "").endswith("?next")][-1]
        click_in_frame(top, nxt, "frame-blank")
        common.wait_handled(run, "browser", f"https://{other}/blank.html?from-frame")
        time.sleep(0.5)
        common.expect_one_window(run, program)

    @checks.step("the window itself never showed a page of another host")
    def _():
        shown = [r.body.get("href") for r in run.server.reports("ready")
                 if r.host == other and not r.body.get("framed")]
        expect(not shown, f"the window showed {shown}")

    @checks.step("the page title leaves the window title as it is")
    def _():
        title = dict(run.screen.top_level_windows(program.pid)).get(window)
        expect(title == common.TITLE, f"window title is now {title!r}")

    @checks.step("closing the window ends the program with status 0")
    def _():
        common.close_and_expect_exit(run, program, window)
