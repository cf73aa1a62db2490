"""What the scenario groups share: waiting for a page, clicking its elements, reading the
files and handler records the program leaves behind."""

import os
import time

from harness.checks import expect
from harness.waiting import wait_for

TITLE = "Vornik"
CONTENT_SIZE = (1280, 840)
BANNER_COLOUR = (18, 160, 90)
DOWNLOAD_LENGTH = 262147
START_TIMEOUT = 40
STEP_TIMEOUT = 15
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


def expect_one_window(run, program):
    windows = run.screen.top_level_windows(program.pid)
    expect(len(windows) == 1, f"expected one top-level window, found {len(windows)}: {windows}")
    visible = run.screen.visible_windows(program.pid)
    expect(len(visible) == 1, f"expected one visible window of the program, found {visible}")


def click(run, window, ready, element_id):
    left, top, width, height = ready.body["rects"][element_id]
    scale = ready.body.get("devicePixelRatio") or 1
    mark = run.server.mark()
    run.screen.click(window, (left + width / 2) * scale, (top + height / 2) * scale)
    # The page sees every click first; waiting for that keeps clicks in order.
    run.server.wait_report("click", STEP_TIMEOUT, f"the page to see the click on #{element_id}",
                           where=lambda report: report.body.get("id") == element_id,
                           after=mark)
    return mark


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
    import urllib.parse
    wanted = os.path.realpath(path)

    def shown():
        return any(method == "ShowItems" and uri.startswith("file://")
                   and urllib.parse.unquote(uri[len("file://"):]) == wanted
                   for method, uri in run.desktop.revealed())
    wait_for(shown, timeout, f"the file manager to be asked to show {wanted} "
                             f"(it was asked for {run.desktop.revealed()})")


def wait_painted(run, window, timeout=STEP_TIMEOUT):
    """The page's banner colour shows at the top left of the window's content."""
    try:
        wait_for(lambda: run.screen.pixel(window, 20, 20) == BANNER_COLOUR, timeout,
                 "the page's banner colour")
    except AssertionError:
        raise AssertionError(f"pixel (20, 20) is {run.screen.pixel(window, 20, 20)}, "
                             f"not the banner's {BANNER_COLOUR}") from None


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
    expect(status == 0, f"the program exited with status {status}")
