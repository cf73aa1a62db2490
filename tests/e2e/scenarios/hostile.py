"""Hostile content in the real window: loads that the engine or the program refuses never leave
a blank window, plain http of the service hosts comes over https by every road, and mail links
reach the mail program without their attachments."""

import time

from harness.checks import expect

from . import common, unreachable


def run_group(run, checks, argv):
    primary, other = run.primary, run.other
    run.server.routes["/"] = lambda handler, url: handler.serve_fixture("/hostile.html")
    program = run.start(argv)

    start, window, content = common.open_window(run, checks, program)

    def shows_the_service_page(what, name):
        """The window shows the service page again, painted, not the dark background; what it
        shows instead is kept in the logs as name.png."""
        time.sleep(common.SETTLE)
        try:
            common.content_area(run, window, timeout=common.STEP_TIMEOUT)
        except AssertionError as error:
            unreachable.save_capture(run, window, name)
            image = run.screen.capture(window)
            middle = image.pixel(image.width // 2, image.height // 2)
            raise AssertionError(f"after {what} the window shows no service page "
                                 f"(its middle pixel is {middle}): {error}") from None

    refused = [
        ("a meta refresh to an unreadable host", "refresh-unreadable"),
        ("a meta refresh to the program's own scheme", "refresh-own"),
        ("a redirect to an unreadable host", "redirect-unreadable"),
        ("a redirect to the program's own scheme", "redirect-own"),
        ("location to an unreadable host", "location-unreadable"),
        ("location to the program's own scheme", "location-own"),
        ("a meta refresh to an unreadable subdomain of a service host",
         "refresh-service-unreadable"),
        ("a meta refresh to the program's own origin", "refresh-own-root"),
        ("a meta refresh to a missing page of the program's own", "refresh-own-missing"),
        ("a redirect to an unreadable subdomain of a service host", "redirect-service-unreadable"),
        ("a redirect to the program's own origin", "redirect-own-root"),
        ("a redirect to a missing page of the program's own", "redirect-own-missing"),
        ("location to an unreadable subdomain of a service host", "location-service-unreadable"),
        ("location to the program's own origin", "location-own-root"),
        ("location to a missing page of the program's own", "location-own-missing"),
    ]
    for what, element in refused:
        @checks.step(f"{what}: the window shows the service page, not a blank one")
        def _(what=what, element=element):
            mark = common.click(run, window, content, start, element)
            shows_the_service_page(what, element)
            now = [r.body.get("href") for r in run.server.reports("ready", mark)]
            print(f"NOTE  after {what}: pages loaded since {now}", flush=True)
            expect(not run.desktop.handled("browser"),
                   f"handed out: {run.desktop.handled('browser')}")
            common.expect_one_window(run, program)

    @checks.step("two blank pages that send the window on, the last one nowhere: the window "
                 "goes back past both to the service page")
    def _():
        common.click(run, window, content, start, "chain")
        time.sleep(common.SETTLE)
        shows_the_service_page("two blank pages", "chain")

    roads = [
        ("a link", "http-link", "link", "#here"),
        ("a redirect", "http-redirect", "redirect", ""),
        ("a meta refresh", "http-refresh", "refresh", ""),
        ("location", "http-location", "location", ""),
        ("a form", "http-form-send", "form", ""),
    ]
    for what, element, road, fragment in roads:
        @checks.step(f"plain http to the service host by {what} comes over https")
        def _(element=element, road=road, fragment=fragment):
            mark = common.click(run, window, content, start, element)
            page = common.wait_ready(run, primary, after=mark, path="/hostile.html")
            expected = f"https://{primary}/hostile.html?road={road}{fragment}"
            expect(page.body["href"] == expected, f"the window shows {page.body['href']}")
            expect(not run.desktop.handled("browser"),
                   f"handed out: {run.desktop.handled('browser')}")

    @checks.step("plain http to the service host on another port never loads in the window; "
                 "a click on it goes to the browser, which shows its address")
    def _():
        mark = common.click(run, window, content, start, "http-port")
        common.wait_handled(run, "browser", f"http://{primary}:8080/hostile.html?road=port")
        time.sleep(common.SETTLE)
        expect(not run.server.reports("ready", mark), "a page loaded")
        common.expect_not_unloaded(run, mark)

    @checks.step("a plain http link to another host still goes to the browser")
    def _():
        common.click(run, window, content, start, "http-other")
        common.wait_handled(run, "browser", f"http://{other}/elsewhere.html?plain")

    @checks.step("a mail link reaches the mail program without its attachments")
    def _():
        common.click(run, window, content, start, "mail-attach")
        wanted = f"mailto:coach@{other}?subject=Hi&body=See%20you"
        common.wait_handled(run, "mail", wanted)
        expect(run.desktop.handled("mail") == [wanted], f"it got {run.desktop.handled('mail')}")

    @checks.step("closing the window ends the program with status 0")
    def _():
        common.close_and_expect_exit(run, program, window)

    # A start page that has nothing to show and sends the window nowhere: there is no page to
    # go back to.
    run.server.routes["/"] = lambda handler, url: handler.serve_fixture("/nowhere.html")
    second = run.start(argv)

    @checks.step("a first page that sends the window nowhere: the program's own page, with a "
                 "way back to the service", required=True)
    def notice():
        later = common.the_window(run, second)
        image, box = unreachable.wait_notice(run, later)
        unreachable.save_capture(run, later, "page-not-shown")
        return later, box

    @checks.step("its button leads back to the service's start page")
    def _():
        later, (left, top, right, bottom) = notice
        run.server.routes["/"] = lambda handler, url: handler.serve_fixture("/hostile.html")
        mark = run.server.mark()
        run.screen.click(later, (left + right) / 2, (top + bottom) / 2)
        back = common.wait_ready(run, primary, after=mark)
        expect(back.body["href"] == f"https://{primary}/", f"it led to {back.body['href']}")
        common.close_and_expect_exit(run, second, later)
