"""What the scenario groups share: waiting for a page, clicking its elements, reading the
files and handler records the program leaves behind."""

import os
import re
import time
import urllib.parse
from typing import NamedTuple

from harness.checks import expect
from harness.waiting import wait_for

TITLE = "Vornik"
CONTENT_SIZE = (1280, 840)
# The fixture page paints its first rows in one colour and its last rows in another, so that
# the web view's area can be found in a capture of the window, whatever the decorations.
BANNER_COLOUR = (18, 160, 90)
FOOTER_COLOUR = (200, 40, 120)
DOWNLOAD_LENGTH = 262147
START_TIMEOUT = 40
STEP_TIMEOUT = 15
# A GLib log line, whichever name the program goes by.
GLIB_LOG_LINE = re.compile(r"^\([\w.-]+:\d+\): ")
# Time given to something that must not happen before we say it did not.
SETTLE = 1.5


def download_bytes(length=DOWNLOAD_LENGTH):
    return bytes((i * 31 + (i >> 8)) & 255 for i in range(length))


def wait_ready(run, host, after=0, path="/", timeout=STEP_TIMEOUT):
    """The 'ready' report of a page on host whose path is path."""
    def matches(report):
        href = report.body.get("href", "")
        return report.host == host and href.split("?")[0] == f"https://{host}{path}"
    return run.server.wait_report("ready", timeout, f"https://{host}{path} to load",
                                  where=matches, after=after)


def the_window(run, program, timeout=START_TIMEOUT):
    """The program's one top-level window; fails when there is none or more than one."""
    windows = run.screen.wait_window(program.pid, timeout)
    time.sleep(0.3)
    windows = run.screen.top_level_windows(program.pid)
    expect(len(windows) == 1, f"expected one top-level window, found {windows}")
    return windows[0][0]


def open_window(run, checks, program):
    """The checks every group starts with: the start page loads and shows in the program's one
    window. Gives the page's ready report, the window and its content area."""

    @checks.step("the start page loads", required=True)
    def ready():
        return wait_ready(run, run.primary, timeout=START_TIMEOUT)

    @checks.step("the program shows one window", required=True)
    def window():
        return the_window(run, program)

    @checks.step("the page shows in it", required=True)
    def content():
        return content_area(run, window)

    return ready, window, content


def expect_one_window(run, program):
    windows = run.screen.top_level_windows(program.pid)
    expect(len(windows) == 1, f"expected one top-level window, found {len(windows)}: {windows}")
    visible = run.screen.visible_windows(program.pid)
    expect(len(visible) == 1, f"expected one visible window of the program, found {visible}")


class Area:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def __repr__(self):
        return f"{self.width}x{self.height} at ({self.x}, {self.y})"


def content_area(run, window, timeout=STEP_TIMEOUT):
    """Where the fixture page shows inside the window, measured from a capture of it."""
    def measure():
        image = run.screen.capture(window)
        middle = image.width // 2
        top = image.find_in_column(middle, BANNER_COLOUR)
        bottom = image.find_in_column(middle, FOOTER_COLOUR, downwards=False)
        if top is None or bottom is None:
            return None
        left = image.find_in_row(top + 2, BANNER_COLOUR)
        right = image.find_in_row(top + 2, BANNER_COLOUR, rightwards=False)
        return Area(left, top, right - left + 1, bottom - top + 1)
    try:
        return wait_for(measure, timeout, "the fixture page to be painted in the window",
                        interval=0.2)
    except AssertionError:
        image = run.screen.capture(window)
        raise AssertionError(
            f"the page's banner and footer never showed in the {image.width}x{image.height} "
            f"window; its middle pixel is {image.pixel(image.width // 2, image.height // 2)}"
        ) from None


def click(run, window, content, ready, element_id):
    """A real click in the middle of one element of the page the ready report came from."""
    left, top, width, height = ready.body["rects"][element_id]
    scale = ready.body.get("devicePixelRatio") or 1
    mark = run.server.mark()
    run.screen.click(window, content.x + (left + width / 2) * scale,
                     content.y + (top + height / 2) * scale)
    # The page sees every click first; waiting for that keeps clicks in order.
    run.server.wait_report("click", STEP_TIMEOUT, f"the page to see the click on #{element_id}",
                           where=lambda report: report.body.get("id") == element_id,
                           after=mark)
    return mark


class HandOut(NamedTuple):
    """A click that hands an address to one of the desktop's handlers: the check's name, the
    element clicked, the handler and the address it gets; whether the page must stay, and
    whether the program must still have its one window afterwards."""
    step: str
    element_id: str
    kind: str
    url: str
    page_stays: bool = False
    one_window: bool = False


def links_elsewhere(other, on=""):
    """The fixture page's two links away from the service, whichever service host it is on: to
    another host and to the mail program. on starts the checks' names."""
    return [
        HandOut(f"{on}a link to another host goes to the browser and the window stays",
                "other-link", "browser", f"https://{other}/elsewhere.html",
                page_stays=True, one_window=True),
        HandOut(f"{on}a mailto: link goes to the mail handler",
                "mailto", "mail", f"mailto:coach@{other}?subject=Hello"),
    ]


def hand_out_steps(run, checks, program, window, content, ready, rows):
    """One check a HandOut row, in order, each a real click on the page of the ready report."""
    for row in rows:
        @checks.step(row.step)
        def _():
            mark = click(run, window, content, ready, row.element_id)
            wait_handled(run, row.kind, row.url)
            if row.page_stays:
                expect_not_unloaded(run, mark)
            if row.one_window:
                # The time a second window would take to show.
                time.sleep(0.5)
                expect_one_window(run, program)


def wait_handled(run, kind, url, timeout=STEP_TIMEOUT):
    wait_for(lambda: url in run.desktop.handled(kind), timeout,
             f"{url} to reach the {kind} handler (it has {run.desktop.handled(kind)})")


def wait_file(path, content, timeout=STEP_TIMEOUT):
    def complete():
        if not os.path.exists(path) or os.path.getsize(path) != len(content):
            return False
        with open(path, "rb") as saved:
            return saved.read() == content
    try:
        wait_for(complete, timeout, f"{path} with the page's {len(content)} bytes")
    except AssertionError:
        folder = os.path.dirname(path)
        listing = {name: os.path.getsize(os.path.join(folder, name))
                   for name in os.listdir(folder)} if os.path.isdir(folder) else "no folder"
        raise AssertionError(f"{path} never held the page's {len(content)} bytes; "
                             f"the folder holds {listing}") from None


def wait_revealed(run, path, timeout=STEP_TIMEOUT):
    """Waits for the file manager to be asked to show the file; gives the startup id it got."""
    wanted = os.path.realpath(path)

    def shown():
        return next((reveal for reveal in run.desktop.revealed()
                     if reveal[0] == "ShowItems" and reveal[1].startswith("file://")
                     and urllib.parse.unquote(reveal[1][len("file://"):]) == wanted), None)
    reveal = wait_for(shown, timeout, f"the file manager to be asked to show {wanted} "
                                      f"(it was asked for {run.desktop.revealed()})")
    return reveal[2]


def expect_not_unloaded(run, after):
    time.sleep(0.3)
    hides = run.server.reports("pagehide", after)
    expect(not hides, f"the page was left: {hides}")


def close_and_expect_exit(run, program, window, how="window manager", timeout=STEP_TIMEOUT):
    if how == "ctrl+w":
        run.screen.key(window, "ctrl+w")
    else:
        run.screen.close(window)
    status = program.wait(timeout)
    expect(status is not None, f"the program still runs {timeout} s after closing its window")
    note_criticals(program)
    expect(status == 0, f"the program exited with status {status}")


def note_criticals(program):
    """Shows, without failing, the GLib warnings and criticals the program wrote."""
    found = [line for line in program.log_tail(400).splitlines()
             if GLIB_LOG_LINE.match(line) and ("-CRITICAL **" in line or "-WARNING **" in line)]
    for line in found[:5]:
        print(f"NOTE  the program wrote: {line}", flush=True)
