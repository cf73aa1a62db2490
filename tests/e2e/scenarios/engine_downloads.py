"""Downloads that the engine itself starts for a service page: each saved into Downloads under a
safe unique name and shown in the file manager, while the service page stays the page shown;
their progress, a stall, a cancel and the folder's failures in the window's downloads panel
(read on the accessibility bus) and on the launcher entry."""

import hashlib
import os
import re
import subprocess
import time
import urllib.parse

from harness.checks import expect
from harness.download_routes import (StallingFile, StreamedFile, WholeFile, attachment,
                                     pattern)
from harness.launcher_entries import LauncherEntries
from harness.waiting import poll, wait_for

from . import common
from . import download_panel as texts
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
# A small file is saved, or its failure shown, well within this.
SAVE_TIMEOUT = 10
# Longer than the 200 MB download takes on a slow machine.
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
    """Every entry of the folder, hidden ones too; None when there is no folder."""
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else None


def reveals_of(run, path):
    """How often the file manager was asked to show the file."""
    wanted = os.path.realpath(path)
    return len([reveal for reveal in run.desktop.revealed()
                if reveal[0] == "ShowItems" and reveal[1].startswith("file://")
                and urllib.parse.unquote(reveal[1][len("file://"):]) == wanted])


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
    """The service page in the program's window: real clicks on it and proof that it stayed.
    A check that finds the page left, a second window or the program ended by an earlier one
    starts the program again, so that one failure does not take the checks after it along."""

    def __init__(self, run, argv):
        self.run, self.argv = run, argv
        self.program = None
        self.window = self.content = self.ready = self.token = None
        self.since = 0

    def open(self, checks):
        self.since = self.run.server.mark()
        self.program = self.run.start(self.argv)
        self.ready, self.window, self.content = common.open_window(self.run, checks,
                                                                   self.program)

        @checks.step("the page tells what it holds", required=True)
        def _():
            self.token = self.state()["token"]

    def ensure(self):
        why = None
        if not self.program.running():
            why = "it had ended"
        elif self.run.server.reports("pagehide", self.since):
            why = "the service page was left"
        elif len(self.run.screen.top_level_windows(self.program.pid)) != 1:
            why = "it had more than its one window"
        if why is None:
            return
        print(f"NOTE  the program is started again: {why}", flush=True)
        self.program.stop()
        self.since = self.run.server.mark()
        self.program = self.run.start(self.argv)
        self.ready = common.wait_ready(self.run, self.run.primary, after=self.since,
                                       timeout=common.START_TIMEOUT)
        self.window = common.the_window(self.run, self.program)
        self.content = common.content_area(self.run, self.window)
        self.token = self.state()["token"]

    def click(self, element):
        return common.click(self.run, self.window, self.content, self.ready, element)

    def click_at_middle(self, element):
        """A real click in the middle of an element that the page's own listener cannot see
        (a frame's)."""
        left, top, width, height = self.ready.body["rects"][element]
        scale = self.ready.body.get("devicePixelRatio") or 1
        mark = self.run.server.mark()
        self.run.screen.click(self.window, self.content.x + (left + width / 2) * scale,
                              self.content.y + (top + height / 2) * scale)
        return mark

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


class Group:
    """What the checks share: the run, the service's responses, the page, the panel, and the
    files that must be in Downloads at the end."""

    def __init__(self, run, checks, argv):
        self.run, self.checks = run, checks
        self.downloads = run.desktop.downloads
        self.service = Service(run.server)
        self.launcher = LauncherEntries(run.desktop, run.stack)
        self.page = Page(run, argv)
        self.panel = Panel(run.desktop.env(), lambda: self.page.program.pid)
        self.saved = {}  # name -> bytes (None: not compared)

    def step(self, name):
        """A check on the service page, which is there when it begins."""
        def run(function):
            def body():
                self.page.ensure()
                return function()
            return self.checks.step(name)(body)
        return run

    def expect_saved(self, name, content, mark):
        path = os.path.join(self.downloads, name)
        common.wait_file(path, content, timeout=SAVE_TIMEOUT)
        self.saved[name] = content
        common.wait_revealed(self.run, path)
        self.page.expect_kept(mark)

    def expect_nothing_new(self, before, what):
        """Nothing was added to Downloads, hidden partial files included."""
        settled = poll(lambda: listing(self.downloads) == before, 5, interval=0.2)
        expect(settled, f"{what}: Downloads holds {listing(self.downloads)}, it held {before}")


def run_group(run, checks, argv):
    group = Group(run, checks, argv)
    group.page.open(checks)

    @checks.step("the window is on the accessibility bus")
    def _():
        wait_for(group.panel.reader.tree, common.STEP_TIMEOUT,
                 "the program's window on the accessibility bus")

    page_made(group)
    service_responses(group)
    big_download(group)
    stall_and_cancel(group)
    folder_failures(group)
    many_and_sandboxed(group)

    @checks.step("Downloads holds the saved files and nothing else: no partial file is left")
    def _():
        names = listing(group.downloads)
        expect(names == sorted(group.saved),
               f"Downloads holds {names}, expected {sorted(group.saved)}")
        for name, content in group.saved.items():
            if content is not None:
                with open(os.path.join(group.downloads, name), "rb") as saved:
                    expect(saved.read() == content, f"{name} changed")

    @checks.step("closing the window ends the program with status 0")
    def _():
        common.close_and_expect_exit(run, group.page.program, group.page.window)


def page_made(group):
    run, page, panel, downloads = group.run, group.page, group.panel, group.downloads
    for name_of_step, element, name, length, seed in PAGE_MADE:
        @group.step(name_of_step)
        def _(element=element, name=name, length=length, seed=seed):
            expected = free_name(downloads, name)
            mark = page.click(element)
            group.expect_saved(expected, pattern(length, seed), mark)
            print(f"NOTE  saved as {expected!r}", flush=True)

    second = "report (1).pdf"

    @group.step(f"the window's panel says the second report was saved as \u201c{second}\u201d, "
                "with Show in Folder and Dismiss")
    def _():
        expect(second in group.saved, f"{second} was not saved")
        row = panel.wait_shown(second, texts.saved_as(second), common.STEP_TIMEOUT)
        expect({texts.SHOW, texts.DISMISS} <= set(row.buttons),
               f"the row offers {sorted(row.buttons)}")

    @group.step("Show in Folder asks the file manager to show that file again")
    def _():
        expect(second in group.saved, f"{second} was not saved")
        path = os.path.join(downloads, second)
        before = reveals_of(run, path)
        row = panel.wait_shown(second, texts.saved_as(second), common.STEP_TIMEOUT)
        panel.press(row, texts.SHOW)
        wait_for(lambda: reveals_of(run, path) > before, common.STEP_TIMEOUT,
                 f"another request to show {path} (the file manager was asked for "
                 f"{run.desktop.revealed()[-3:]})")


def service_responses(group):
    run, page, downloads, service = group.run, group.page, group.downloads, group.service

    @group.step("a link to an attachment of the service host saves invoice.pdf and the window "
                "does not show it")
    def _():
        expected = free_name(downloads, "invoice.pdf")
        mark = page.click("attachment")
        group.expect_saved(expected, service.invoice, mark)
        loads = run.server.reports("ready", mark)
        expect(not loads, f"pages loaded: {[r.body.get('href') for r in loads]}")

    @group.step("a clicked <a download> of the same host saves worksheet.pdf")
    def _():
        expected = free_name(downloads, "worksheet.pdf")
        mark = page.click("worksheet")
        group.expect_saved(expected, service.worksheet, mark)


def big_download(group):
    run, page, panel, downloads, big = (group.run, group.page, group.panel, group.downloads,
                                        group.service.big)
    path = os.path.join(downloads, BIG_NAME)
    began = {}

    @group.step("a 200 MB attachment shows its progress in the window while it runs")
    def _():
        expect(not os.path.lexists(path), f"{BIG_NAME} is already there")
        since = time.monotonic()
        mark = page.click("big")
        wait_for(big.last, common.STEP_TIMEOUT, "the service to be asked for the file")
        began.update(time=since, mark=mark)
        seen = []
        deadline = time.monotonic() + BIG_TIMEOUT
        while time.monotonic() < deadline and big.last()[1] is None:
            seen += [row for row in panel.rows() if row.title == BIG_NAME]
            time.sleep(0.1)
        running = []
        for row in seen:
            match = PROGRESS.match(row.detail)
            if match and row.fraction is not None and texts.CANCEL in row.buttons:
                received = float(match.group(1)) * UNITS[match.group(2)]
                if 0 < received < BIG_LENGTH and 0 < row.fraction < 1:
                    running.append((received, row.fraction))
        expect(running, f"no row said how much of 200 MB had come, with its bar and Cancel; "
                        f"the rows seen: {seen[:3]} ... {seen[-3:]}")
        print(f"NOTE  {len(running)} readings of the running download, from "
              f"{running[0]} to {running[-1]}", flush=True)
        expect(len(running) == 1 or len({fraction for _, fraction in running}) > 1,
               "the bar never moved")

    @checks_on_the_same_download(group, began, "it is saved whole: its 200 MB hash as the "
                                               "service sent them")
    def _():
        sent = wait_for(lambda: big.last()[1], BIG_TIMEOUT, "the service to send the whole file")
        wait_for(lambda: os.path.exists(path) and os.path.getsize(path) == BIG_LENGTH,
                 common.STEP_TIMEOUT,
                 f"{path} with {BIG_LENGTH} bytes (Downloads holds {listing(downloads)})")
        expect(sha256_of(path) == sent, "the saved file's bytes are not the ones sent")
        common.wait_revealed(run, path)
        # Out of memory from here on: the folder is in memory too.
        os.remove(path)
        page.expect_kept(began["mark"])
        panel.wait_shown(BIG_NAME, texts.saved_as(BIG_NAME), common.STEP_TIMEOUT)

    @checks_on_the_same_download(group, began, "the launcher entry showed its progress from "
                                               "the program's own object path, and hid it once "
                                               "it ended")
    def _():
        own_path = "/" + run.app_id.replace(".", "/")
        updates = [u for u in group.launcher.updates(began["time"])
                   if "progress-visible" in u.properties or "progress" in u.properties]
        expect(updates, f"no launcher progress since the download began; the last updates: "
                        f"{group.launcher.updates()[-5:]}")
        strangers = [u for u in updates if u.path != own_path or u.pid != page.program.pid]
        expect(not strangers, f"updates from elsewhere than {own_path} of process "
                              f"{page.program.pid}: {strangers[:3]}")
        moving = [u.properties.get("progress") for u in updates
                  if u.properties.get("progress-visible") is True
                  and 0 < (u.properties.get("progress") or 0) < 1]
        expect(moving, f"no update showed a progress between 0 and 1: {updates[:5]}")
        last = [u for u in updates if "progress-visible" in u.properties][-1]
        expect(last.properties["progress-visible"] is False,
               f"the last update still shows the progress: {last}")
        print(f"NOTE  {len(moving)} progress updates, from {moving[0]:.3f} to "
              f"{moving[-1]:.3f}", flush=True)


def checks_on_the_same_download(group, began, name):
    """A check of the download an earlier check started, on the same page: it fails at once when
    that one never started it."""
    def run(function):
        def body():
            expect(began, "the download was never started")
            return function()
        return group.checks.step(name)(body)
    return run


def stall_and_cancel(group):
    run, page, panel, downloads, stall = (group.run, group.page, group.panel, group.downloads,
                                          group.service.stall)
    # The stalling response is let go in any case, so that the service can stop.
    run.stack.callback(stall.release)
    began = {}
    running_detail = "1.0 MB of 2.0 MB"

    @group.step("a response that stops halfway shows as running, then \u201cStalled\u201d after "
                "5 s without bytes")
    def _():
        before = listing(downloads)
        mark = page.click("stall")
        expect(stall.stalled.wait(common.STEP_TIMEOUT), "the service was not asked for the file")
        began.update(before=before, mark=mark)
        stopped = time.monotonic()
        running = panel.wait_row(
            f"{STALL_NAME} running: {running_detail!r}, with Cancel",
            lambda row: row.title == STALL_NAME and row.detail == running_detail
            and texts.CANCEL in row.buttons, STALL_AFTER - 1)
        expect(running.fraction is not None and abs(running.fraction - 0.5) < 0.01,
               f"the running row's bar is at {running.fraction}")
        expect(not os.path.lexists(os.path.join(downloads, STALL_NAME)),
               f"{STALL_NAME} is in Downloads before it ended")
        stalled = panel.wait_row(
            f"{STALL_NAME} stalled",
            lambda row: row.title == STALL_NAME and row.detail.startswith(texts.STALLED),
            STALL_AFTER + 5)
        after = time.monotonic() - stopped
        expect(after > STALL_AFTER - 1.5, f"it said stalled {after:.1f} s after the last bytes")
        expect(stalled.detail == texts.STALLED + running_detail,
               f"the stalled row says {stalled.detail!r}")

    @checks_on_the_same_download(group, began, "Cancel in the window cancels it: the service "
                                               "sees the client go, the row says "
                                               "\u201cCancelled\u201d and nothing is left in "
                                               "Downloads")
    def _():
        row = panel.wait_row(f"{STALL_NAME} with Cancel",
                             lambda row: row.title == STALL_NAME and texts.CANCEL in row.buttons,
                             common.STEP_TIMEOUT)
        panel.press(row, texts.CANCEL)
        panel.wait_shown(STALL_NAME, texts.CANCELLED, common.STEP_TIMEOUT)
        expect(stall.gone.wait(common.STEP_TIMEOUT),
               "the service still sends the file: the transfer was not ended")
        group.expect_nothing_new(began["before"], "after the cancel")
        page.expect_kept(began["mark"])
    stall.release()


def folder_failures(group):
    run, page, panel, downloads, service = (group.run, group.page, group.panel, group.downloads,
                                            group.service)
    away = downloads + ".away"

    def restore():
        unmount(downloads)
        if os.path.isdir(away) and not os.path.lexists(downloads):
            os.rename(away, downloads)
    run.stack.callback(restore)

    def fill_the_disk():
        mount("-t", "tmpfs", "-o", "size=512k", "vornik-e2e-full", downloads)

    @group.step("a full disk: the window says \u201cThere is no space left on the disk\u201d and "
                "nothing is left in Downloads")
    def _():
        fill_the_disk()
        mark = page.click("large")
        panel.wait_shown(LARGE_NAME, texts.NO_SPACE, SAVE_TIMEOUT)
        group.expect_nothing_new([], "after a full disk")
        expect(not reveals_of(run, os.path.join(downloads, LARGE_NAME)),
               f"the file manager was asked to show {LARGE_NAME}")
        page.expect_kept(mark)

    @group.step("the program keeps running: the page still answers, and Dismiss takes the "
                "failed row away")
    def _():
        expect(page.program.running(), "the program has ended")
        page.state()
        row = panel.wait_shown(LARGE_NAME, texts.NO_SPACE, SAVE_TIMEOUT)
        panel.press(row, texts.DISMISS)
        panel.wait_gone(LARGE_NAME, common.STEP_TIMEOUT)

    @group.step("a read-only Downloads: the window says \u201cThe Downloads folder cannot be "
                "written\u201d")
    def _():
        if not os.path.ismount(downloads):
            fill_the_disk()
        mount("-o", "remount,ro", downloads)
        mark = page.click("small")
        panel.wait_shown(SMALL_NAME, texts.NOT_WRITABLE, SAVE_TIMEOUT)
        group.expect_nothing_new([], "in a read-only Downloads")
        page.expect_kept(mark)

    @group.step("no Downloads folder: the window says \u201cThere is no Downloads folder\u201d")
    def _():
        unmount(downloads)
        expect(not os.path.ismount(downloads), f"{downloads} is still a mount")
        os.rename(downloads, away)
        mark = page.click("small")
        panel.wait_shown(SMALL_NAME, texts.FOLDER_MISSING, SAVE_TIMEOUT)
        expect(not os.path.lexists(downloads), f"{downloads} was made: {listing(downloads)}")
        page.expect_kept(mark)

    @group.step("with Downloads back, a later small download is saved")
    def _():
        restore()
        expect(os.path.isdir(downloads) and not os.path.ismount(downloads),
               "Downloads is not back as it was")
        expected = free_name(downloads, SMALL_NAME)
        mark = page.click("small")
        group.expect_saved(expected, service.small, mark)
        panel.wait_shown(expected, texts.saved_as(expected), common.STEP_TIMEOUT)


def many_and_sandboxed(group):
    run, page, downloads = group.run, group.page, group.downloads

    @group.step(f"{BATCH} downloads started at once all land, each under its own name")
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
            with open(os.path.join(downloads, name), "rb") as saved:
                found[name] = saved.read()
        others = [n for n in listing(downloads) if n.startswith("batch") and n not in names]
        # What landed is checked here; the last check of the folder need not fail for it too.
        group.saved.update(found)
        group.saved.update({name: None for name in others})
        expected = {f"batch file {i}\n".encode() for i in range(BATCH)}
        missing = len(expected - set(found.values()))
        expect(len(found) == BATCH and not missing and not others,
               f"{len(found)} of {BATCH} landed, {missing} of the page's files are missing; "
               f"Downloads has "
               f"{ {name: content.decode(errors='replace') for name, content in found.items()} }"
               + (f" and {others}" if others else ""))
        for name in names:
            common.wait_revealed(run, os.path.join(downloads, name))
        page.expect_kept(mark)

    @group.step("a Blob that a sandboxed frame's script clicks on a detached link is not saved")
    def _():
        before, reveals = listing(downloads), len(run.desktop.revealed())
        handed = len(run.desktop.handled("browser"))
        mark = page.click_at_middle("sandboxed")
        run.server.wait_report("frame-dispatched", common.STEP_TIMEOUT,
                               "the sandboxed frame to click its link", after=mark)
        time.sleep(2 * common.SETTLE)
        expect(listing(downloads) == before,
               f"Downloads holds {listing(downloads)}, it held {before}")
        expect(len(run.desktop.revealed()) == reveals,
               f"the file manager was asked for {run.desktop.revealed()[reveals:]}")
        if run.desktop.handled("browser")[handed:]:
            print(f"NOTE  the browser was given {run.desktop.handled('browser')[handed:]}",
                  flush=True)
        page.expect_kept(mark)
