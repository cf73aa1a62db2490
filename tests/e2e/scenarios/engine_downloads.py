"""Downloads that the engine itself starts for a service page: each saved into Downloads under a
safe unique name and shown in the file manager, while the service page stays the page shown;
their progress, a stall, a cancel and the folder's failures in the window's downloads panel
(read on the accessibility bus) and on the launcher entry."""

import hashlib
import os
import re
import subprocess
import time

from harness.accessibility import Accessibility
from harness.checks import expect
from harness.download_routes import (StallingFile, StreamedFile, WholeFile, attachment,
                                     pattern)
from harness.launcher_entries import LauncherEntries
from harness.waiting import poll, wait_for

from . import common
from . import download_panel as panel_texts
from .download_panel import Panel

# Files the page makes, each saved by a real click on one of its elements: (check, element,
# name the page gives it, length, seed of its bytes), as saving.js makes them.
PAGE_MADE = [
    ("a click dispatched on a link never added to the page saves its Blob",
     "blob-click", "report.pdf", 150001, 1),
    ("the same again is saved beside it under the next free name",
     "blob-click", "report.pdf", 150001, 1),
    ("a detached link to a File saves it under the File's name",
     "file-click", "notes.txt", 40003, 2),
    ("a data: address the page turns into a Blob is saved",
     "data-click", "chart.png", 30011, 3),
    ("location set to a Blob's address saves it as \"download\"",
     "blob-location", "download", 50021, 4),
    ("window.open of a Blob's address from a click saves it as \"download\", with no second "
     "window", "blob-open", "download", 50023, 5),
]
BIG_LENGTH = 200 * 1000 * 1000
BIG_NAME = "season-recording.bin"
STALL_LENGTH = 2 * 1000 * 1000
STALL_NAME = "stalled.bin"
LARGE_NAME = "large.bin"
SMALL_NAME = "after.txt"
BATCH = 20
# Longer than any download of this group takes, the 200 MB one included.
BIG_TIMEOUT = 90
# A running download shows after 1 s; a stalled one says so after 5 s without bytes.
STALL_AFTER = 5
PROGRESS = re.compile(r"^(\d+(?:\.\d)?) (bytes|kB|MB) of 200 MB$")
UNITS = {"bytes": 1, "kB": 1000, "MB": 1000 * 1000}


def free_name(folder, name):
    """The name a download of this name gets beside what the folder holds: "report (1).pdf"."""
    dot = name.rfind(".")
    stem, extension = (name[:dot], name[dot:]) if dot > 0 else (name, "")
    candidate, number = name, 0
    while os.path.lexists(os.path.join(folder, candidate)):
        number += 1
        candidate = f"{stem} ({number}){extension}"
    return candidate


def listing(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else None


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as saved:
        for block in iter(lambda: saved.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def mount(*args):
    result = subprocess.run(["mount", *args], capture_output=True, text=True, timeout=30)
    expect(result.returncode == 0, f"mount {' '.join(args)} failed: {result.stderr.strip()}")


def unmount(path):
    subprocess.run(["umount", "-l", path], capture_output=True, timeout=30)


class Service:
    """The service's download responses, as routes of the run's server."""

    def __init__(self, server):
        self.invoice = pattern(70001, 11)
        self.worksheet = pattern(60013, 12)
        self.large = pattern(2 * 1000 * 1000, 13)
        self.small = pattern(5003, 14)
        self.big = StreamedFile(BIG_LENGTH, attachment(BIG_NAME))
        self.stall = StallingFile(STALL_LENGTH, attachment(STALL_NAME), seed=15)
        server.routes.update({
            "/": lambda handler, url: handler.serve_fixture("/saving.html"),
            "/files/invoice": WholeFile(self.invoice, "application/pdf",
                                        attachment("invoice.pdf")),
            "/files/worksheet.pdf": WholeFile(self.worksheet, "application/pdf"),
            "/files/big": self.big,
            "/files/stall": self.stall,
            "/files/large": WholeFile(self.large, "application/octet-stream",
                                      attachment(LARGE_NAME)),
            "/files/small": WholeFile(self.small, "text/plain", attachment(SMALL_NAME)),
        })


class Page:
    """The service page in the window: real clicks on it, and proof that it stayed."""

    def __init__(self, run, program, window, content, ready):
        self.run, self.program = run, program
        self.window, self.content, self.ready = window, content, ready
        self.token = None

    def click(self, element):
        return common.click(self.run, self.window, self.content, self.ready, element)

    def state(self):
        """What the page holds now, as it reports it when its probe is clicked."""
        mark = self.click("probe")
        return self.run.server.wait_report("page-state", common.STEP_TIMEOUT,
                                           "the page to tell what it holds", after=mark).body

    def expect_kept(self, since):
        """The service page is still the one shown: never left since the mark, answering with
        what it held before, painted in the program's one window."""
        common.expect_not_unloaded(self.run, since)
        expect(self.program.running(), "the program has ended")
        state = self.state()
        expect(state["token"] == self.token,
               f"the page was loaded again: it holds {state}, not the token {self.token}")
        common.content_area(self.run, self.window, timeout=5)
        common.expect_one_window(self.run, self.program)


def run_group(run, checks, argv):
    downloads = run.desktop.downloads
    service = Service(run.server)
    launcher = LauncherEntries(run.desktop, run.stack)
    program = run.start(argv)
    own_path = "/" + run.app_id.replace(".", "/")
    saved = {}  # name -> bytes, of every file that must be in Downloads at the end

    ready, window, content = common.open_window(run, checks, program)
    page = Page(run, program, window, content, ready)
    panel = Panel(Accessibility(run.desktop.env(), program.pid))

    @checks.step("the page tells what it holds", required=True)
    def _():
        page.token = page.state()["token"]

    @checks.step("the window is on the accessibility bus", required=True)
    def _():
        wait_for(panel.reader.tree, common.STEP_TIMEOUT,
                 "the program's window on the accessibility bus")

    def expect_saved(name, content, mark):
        path = os.path.join(downloads, name)
        common.wait_file(path, content)
        common.wait_revealed(run, path)
        saved[name] = content
        page.expect_kept(mark)

    def expect_nothing_new(folder, before, what):
        """Nothing was added to the folder, hidden partial files included."""
        settled = poll(lambda: listing(folder) == before, 5, interval=0.2)
        expect(settled, f"{what}: {folder} holds {listing(folder)}, it held {before}")

    # The page's own Blobs, Files and data: addresses.
    for step, element, name, length, seed in PAGE_MADE:
        @checks.step(step)
        def _(element=element, name=name, length=length, seed=seed):
            expected = free_name(downloads, name)
            mark = page.click(element)
            expect_saved(expected, pattern(length, seed), mark)
            print(f"NOTE  saved as {expected!r}", flush=True)

    @checks.step("the window's panel says the second report was saved as "
                 "\u201creport (1).pdf\u201d, with Show in Folder and Dismiss")
    def shown_row():
        row = panel.wait_shown("report (1).pdf", panel_texts.saved_as("report (1).pdf"),
                               common.STEP_TIMEOUT)
        expect({panel_texts.SHOW, panel_texts.DISMISS} <= set(row.buttons),
               f"the row offers {sorted(row.buttons)}")
        return row

    @checks.step("Show in Folder asks the file manager to show that file again")
    def _():
        path = os.path.realpath(os.path.join(downloads, "report (1).pdf"))
        before = len([r for r in run.desktop.revealed() if path in r[1]])
        row = panel.wait_shown("report (1).pdf", panel_texts.saved_as("report (1).pdf"),
                               common.STEP_TIMEOUT)
        panel.press(row, panel_texts.SHOW)
        wait_for(lambda: len([r for r in run.desktop.revealed() if path in r[1]]) > before,
                 common.STEP_TIMEOUT, f"a second request to show {path}")

    # Responses of the service host that are downloads.
    @checks.step("a link to an attachment of the service host saves invoice.pdf and the "
                 "window does not show it")
    def _():
        expected = free_name(downloads, "invoice.pdf")
        mark = page.click("attachment")
        expect_saved(expected, service.invoice, mark)
        loads = run.server.reports("ready", mark)
        expect(not loads, f"pages loaded: {[r.body.get('href') for r in loads]}")

    @checks.step("a clicked <a download> of the same host saves worksheet.pdf")
    def _():
        expected = free_name(downloads, "worksheet.pdf")
        mark = page.click("worksheet")
        expect_saved(expected, service.worksheet, mark)

    big_progress(run, checks, page, panel, launcher, service, saved, own_path, program)
    stall_and_cancel(run, checks, page, panel, service, saved)
    folder_failures(run, checks, page, panel, service, saved, expect_saved,
                    expect_nothing_new)

    @checks.step(f"{BATCH} downloads started at once all land, each under its own name")
    def _():
        names = ["batch.txt"] + [f"batch ({n}).txt" for n in range(1, BATCH)]
        expect(not any(os.path.lexists(os.path.join(downloads, n)) for n in names),
               f"batch files are already there: {listing(downloads)}")
        mark = page.click("many")

        def landed():
            return [n for n in names if os.path.exists(os.path.join(downloads, n))]
        poll(lambda: len(landed()) == BATCH, common.STEP_TIMEOUT, interval=0.2)
        # The engine may still be writing the last ones.
        time.sleep(0.5)
        found = {}
        for name in landed():
            with open(os.path.join(downloads, name), "rb") as saved_file:
                found[name] = saved_file.read()
        expected = {f"batch file {i}\n".encode() for i in range(BATCH)}
        others = [n for n in listing(downloads) if n.startswith("batch") and n not in names]
        expect(len(found) == BATCH and set(found.values()) == expected and not others,
               f"{len(found)} of {BATCH} landed ({sorted(found)}, besides them {others}); "
               f"the contents missing: {sorted(expected - set(found.values()))}")
        for name in names:
            common.wait_revealed(run, os.path.join(downloads, name))
        saved.update(found)
        page.expect_kept(mark)

    @checks.step("a Blob that a sandboxed frame's script clicks on a detached link is not saved")
    def _():
        before, reveals = listing(downloads), len(run.desktop.revealed())
        mark = run.server.mark()
        left, top, width, height = ready.body["rects"]["sandboxed"]
        scale = ready.body.get("devicePixelRatio") or 1
        run.screen.click(window, content.x + (left + width / 2) * scale,
                         content.y + (top + height / 2) * scale)
        run.server.wait_report("frame-dispatched", common.STEP_TIMEOUT,
                               "the sandboxed frame to click its link", after=mark)
        time.sleep(2 * common.SETTLE)
        expect(listing(downloads) == before, f"Downloads holds {listing(downloads)}, it held "
                                             f"{before}")
        expect(len(run.desktop.revealed()) == reveals,
               f"the file manager was asked for {run.desktop.revealed()[reveals:]}")
        page.expect_kept(mark)

    @checks.step("Downloads holds the saved files and nothing else: no partial file is left")
    def _():
        names = listing(downloads)
        expect(names == sorted(saved), f"Downloads holds {names}, expected {sorted(saved)}")
        for name, content in saved.items():
            if content is not None:
                with open(os.path.join(downloads, name), "rb") as saved_file:
                    expect(saved_file.read() == content, f"{name} changed")

    @checks.step("closing the window ends the program with status 0")
    def _():
        common.close_and_expect_exit(run, program, window)


def big_progress(run, checks, page, panel, launcher, service, saved, own_path, program):
    downloads = run.desktop.downloads
    seen = []
    started = []

    @checks.step("a 200 MB attachment shows its progress in the window while it runs")
    def _():
        expect(not os.path.lexists(os.path.join(downloads, BIG_NAME)),
               f"{BIG_NAME} is already there")
        started.append(time.monotonic())
        started.append(page.click("big"))
        deadline = time.monotonic() + BIG_TIMEOUT
        while time.monotonic() < deadline:
            sent = service.big.last()
            if sent is not None and sent[1] is not None:
                break
            for row in panel.rows():
                if row.title == BIG_NAME:
                    seen.append(row)
            time.sleep(0.1)
        running = []
        for row in seen:
            match = PROGRESS.match(row.detail)
            if match and row.fraction is not None and panel_texts.CANCEL in row.buttons:
                received = float(match.group(1)) * UNITS[match.group(2)]
                if 0 < received < BIG_LENGTH and 0 < row.fraction < 1:
                    running.append((received, row.fraction))
        expect(running, f"no row said how much of 200 MB had come, with its bar and Cancel; "
                        f"the rows seen: {seen[:3]} ... {seen[-3:]}")
        print(f"NOTE  {len(running)} readings of the running download, from "
              f"{running[0]} to {running[-1]}", flush=True)
        expect(len({fraction for _, fraction in running}) > 1 or len(running) == 1,
               "the bar never moved")

    @checks.step("it is saved whole: its 200 MB hash as the service sent them")
    def _():
        path = os.path.join(downloads, BIG_NAME)
        sent = wait_for(lambda: (service.big.last() or (0, None))[1], BIG_TIMEOUT,
                        "the service to send the whole file")
        wait_for(lambda: os.path.exists(path) and os.path.getsize(path) == BIG_LENGTH,
                 BIG_TIMEOUT, f"{path} with {BIG_LENGTH} bytes (Downloads holds "
                              f"{listing(downloads)})")
        expect(sha256_of(path) == sent, "the saved file's bytes are not the ones sent")
        common.wait_revealed(run, path)
        # Kept out of memory from here on: the folder is in memory too.
        os.remove(path)
        page.expect_kept(started[1] if len(started) > 1 else run.server.mark())
        panel.wait_shown(BIG_NAME, panel_texts.saved_as(BIG_NAME), common.STEP_TIMEOUT)

    @checks.step("the launcher entry showed its progress from the program's own object path, "
                 "and hides it once it ended")
    def _():
        since = started[0] if started else 0
        updates = [u for u in launcher.updates(since) if "progress-visible" in u.properties
                   or "progress" in u.properties]
        expect(updates, f"no launcher progress since the download began; all updates: "
                        f"{launcher.updates()[-5:]}")
        strangers = [u for u in updates if u.path != own_path or u.pid != program.pid]
        expect(not strangers, f"updates from elsewhere than {own_path} of process "
                              f"{program.pid}: {strangers[:3]}")
        moving = [u.properties.get("progress") for u in updates
                  if u.properties.get("progress-visible") is True
                  and 0 < (u.properties.get("progress") or 0) < 1]
        expect(moving, f"no update showed a progress between 0 and 1: {updates[:5]}")
        last = wait_for(lambda: [u for u in launcher.updates(since)
                                 if "progress-visible" in u.properties][-1:], 5,
                        "a last progress update")[0]
        expect(last.properties["progress-visible"] is False,
               f"the last update still shows the progress: {last}")
        print(f"NOTE  {len(moving)} progress updates, from {moving[0]:.3f} to "
              f"{moving[-1]:.3f}", flush=True)


def stall_and_cancel(run, checks, page, panel, service, saved):
    downloads = run.desktop.downloads
    # The stalling response waits at most this long, so that the group ends in any case.
    run.stack.callback(service.stall.release)
    state = {}

    @checks.step("a response that stops halfway shows as running, then \u201cStalled\u201d "
                 "after 5 s without bytes")
    def _():
        before = listing(downloads)
        state["before"] = before
        state["mark"] = page.click("stall")
        expect(service.stall.stalled.wait(common.STEP_TIMEOUT), "the service sent nothing")
        stopped = time.monotonic()
        running = panel.wait_row(
            f"{STALL_NAME} running, with Cancel",
            lambda row: row.title == STALL_NAME and row.detail == "1.0 MB of 2.0 MB"
            and panel_texts.CANCEL in row.buttons, STALL_AFTER - 1)
        print(f"NOTE  running: {running!r}", flush=True)
        expect(not os.path.lexists(os.path.join(downloads, STALL_NAME)),
               f"{STALL_NAME} is in Downloads before it ended")
        stalled = panel.wait_row(
            f"{STALL_NAME} stalled",
            lambda row: row.title == STALL_NAME and row.detail.startswith(panel_texts.STALLED),
            STALL_AFTER + 5)
        after = time.monotonic() - stopped
        expect(after > STALL_AFTER - 1.5, f"it said stalled {after:.1f} s after the last bytes")
        expect(stalled.detail == panel_texts.STALLED + "1.0 MB of 2.0 MB",
               f"the stalled row says {stalled.detail!r}")
        state["row"] = stalled

    @checks.step("Cancel in the window cancels it: the service sees the client go, the row "
                 "says \u201cCancelled\u201d and nothing is left in Downloads")
    def _():
        row = state.get("row") or panel.wait_row(
            f"{STALL_NAME} with Cancel",
            lambda row: row.title == STALL_NAME and panel_texts.CANCEL in row.buttons,
            common.STEP_TIMEOUT)
        panel.press(row, panel_texts.CANCEL)
        panel.wait_shown(STALL_NAME, panel_texts.CANCELLED, common.STEP_TIMEOUT)
        expect(service.stall.gone.wait(common.STEP_TIMEOUT),
               "the service still sends the file: the transfer was not ended")
        before = state.get("before", [])
        settled = poll(lambda: listing(downloads) == before, 5, interval=0.2)
        expect(settled, f"Downloads holds {listing(downloads)}, it held {before}")
        page.expect_kept(state.get("mark", 0))
    service.stall.release()


def folder_failures(run, checks, page, panel, service, saved, expect_saved,
                    expect_nothing_new):
    downloads = run.desktop.downloads
    away = downloads + ".away"

    def restore():
        unmount(downloads)
        if os.path.isdir(away) and not os.path.lexists(downloads):
            os.rename(away, downloads)
    run.stack.callback(restore)

    @checks.step("a full disk: the window says \u201cThere is no space left on the disk\u201d "
                 "and nothing is left in Downloads")
    def _():
        mount("-t", "tmpfs", "-o", "size=512k", "vornik-e2e-full", downloads)
        mark = page.click("large")
        panel.wait_shown(LARGE_NAME, panel_texts.NO_SPACE, common.STEP_TIMEOUT)
        expect_nothing_new(downloads, [], "after a full disk")
        reveals = [r for r in run.desktop.revealed() if LARGE_NAME in r[1]]
        expect(not reveals, f"the file manager was asked to show {reveals}")
        page.expect_kept(mark)

    @checks.step("the program keeps running: the page still answers, and Dismiss takes the "
                 "failed row away")
    def _():
        expect(page.program.running(), "the program has ended")
        page.state()
        row = panel.wait_shown(LARGE_NAME, panel_texts.NO_SPACE, common.STEP_TIMEOUT)
        panel.press(row, panel_texts.DISMISS)
        panel.wait_gone(LARGE_NAME, common.STEP_TIMEOUT)

    @checks.step("a read-only Downloads: the window says \u201cThe Downloads folder cannot be "
                 "written\u201d")
    def _():
        if not os.path.ismount(downloads):
            mount("-t", "tmpfs", "-o", "size=512k", "vornik-e2e-full", downloads)
        mount("-o", "remount,ro", downloads)
        mark = page.click("small")
        panel.wait_shown(SMALL_NAME, panel_texts.NOT_WRITABLE, common.STEP_TIMEOUT)
        expect_nothing_new(downloads, [], "in a read-only Downloads")
        page.expect_kept(mark)

    @checks.step("no Downloads folder: the window says \u201cThere is no Downloads folder\u201d")
    def _():
        unmount(downloads)
        expect(not os.path.ismount(downloads), f"{downloads} is still a mount")
        os.rename(downloads, away)
        mark = page.click("small")
        panel.wait_shown(SMALL_NAME, panel_texts.FOLDER_MISSING, common.STEP_TIMEOUT)
        expect(not os.path.lexists(downloads), f"{downloads} was made: {listing(downloads)}")
        page.expect_kept(mark)

    @checks.step("with Downloads back, a later small download is saved")
    def _():
        restore()
        expect(os.path.isdir(downloads) and not os.path.ismount(downloads),
               "Downloads is not back as it was")
        expected = free_name(downloads, SMALL_NAME)
        mark = page.click("small")
        expect_saved(expected, service.small, mark)
        panel.wait_shown(expected, panel_texts.saved_as(expected), common.STEP_TIMEOUT)
