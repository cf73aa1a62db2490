"""The service cannot be reached: the program's own notice page, readable on the window's
background; Try again loads the service once it is up; the service coming up later loads by
itself; a certificate the test CA did not sign is not secure and is not tried again."""

import os
import socket
import ssl
import subprocess
import threading
import time

from harness import tls
from harness.checks import expect
from harness.server import FixtureServer
from harness.waiting import wait_for

from . import common

BACKGROUND = (37, 38, 40)
BUTTON = (143, 208, 245)


def luminance(colour):
    def channel(value):
        value /= 255
        return value / 12.92 if value <= 0.03928 else ((value + 0.055) / 1.055) ** 2.4
    red, green, blue = (channel(v) for v in colour)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast(a, b):
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


def button_box(image):
    """The Try again button's box in a capture, or None."""
    xs, ys = [], []
    for y in range(0, image.height, 2):
        for x in range(0, image.width, 4):
            if image.pixel(x, y) == BUTTON:
                xs.append(x)
                ys.append(y)
    if len(xs) < 20:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def capture(run, window):
    """A capture, or None while the window cannot be read (it is being remapped)."""
    try:
        return run.screen.capture(window)
    except RuntimeError:
        return None


def wait_notice(run, window, timeout=common.START_TIMEOUT):
    def shown():
        image = capture(run, window)
        if image is None:
            return None
        box = button_box(image)
        return (image, box) if box else None
    return wait_for(shown, timeout, "the notice page and its Try again button", interval=0.3)


def save_capture(run, window, name):
    """A PNG of the window in the run's logs, for a person to look at."""
    run.screen.save_png(window, os.path.join(run.desktop.logs, f"{name}.png"))


def text_colours(image, box):
    """The colours that cover the most pixels around the button, the background left out."""
    left, top, right, bottom = box
    counts = {}
    for y in range(max(0, top - 220), min(image.height, bottom + 160)):
        for x in range(max(0, left - 320), min(image.width, right + 320)):
            if left - 4 <= x <= right + 4 and top - 4 <= y <= bottom + 4:
                continue
            colour = image.pixel(x, y)
            if colour != BACKGROUND:
                counts[colour] = counts.get(colour, 0) + 1
    return sorted(counts, key=counts.get, reverse=True)[:3]


def the_window(run, program):
    """The program's window; the window manager may still be starting when nothing loads."""
    def found():
        try:
            return common.the_window(run, program, timeout=2)
        except RuntimeError:
            return None
    return wait_for(found, common.START_TIMEOUT, "the program's window", interval=0.3)


def fixture_server(run):
    folder = os.path.join(run.base, "tls")
    return FixtureServer(run.server.fixtures, run.server.substitutions,
                         os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"),
                         os.path.join(run.desktop.logs, "server-again.log"))


class UntrustedServer:
    """TLS on port 443 with a certificate no authority signed; counts the connections."""

    def __init__(self, run):
        folder = os.path.join(run.base, "untrusted")
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", "key.pem", "-out",
                        "cert.pem", "-days", "2", "-subj", f"/CN={run.primary}", "-addext",
                        f"subjectAltName=DNS:{run.primary}"],
                       cwd=folder, check=True, capture_output=True)
        self._context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self._context.load_cert_chain(os.path.join(folder, "cert.pem"),
                                      os.path.join(folder, "key.pem"))
        self._socket = socket.create_server(("127.0.0.1", 443))
        self._socket.settimeout(0.2)
        self.connections = []
        self._stopped = False
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        while not self._stopped:
            try:
                client, _ = self._socket.accept()
            except OSError:
                continue
            self.connections.append(time.monotonic())
            # Each handshake in a thread of its own: a connection that says nothing holds up
            # no other.
            threading.Thread(target=self._handshake, args=(client,), daemon=True).start()

    def _handshake(self, client):
        try:
            client.settimeout(5)
            self._context.wrap_socket(client, server_side=True).close()
        except (OSError, ssl.SSLError):
            client.close()

    def stop(self):
        self._stopped = True
        self._thread.join(timeout=5)
        self._socket.close()


def run_group(run, checks, argv):
    run.server.stop()
    program = run.start(argv)

    @checks.step("with the service down, the program opens its one window", required=True)
    def window():
        return the_window(run, program)

    @checks.step("it shows the program's own page on the window's background, its texts "
                 "readable", required=True)
    def notice():
        image, box = wait_notice(run, window)
        save_capture(run, window, "notice-offline")
        left, top, right, bottom = box
        expect(image.pixel(image.width // 2, image.height - 12) == BACKGROUND,
               f"the background is {image.pixel(image.width // 2, image.height - 12)}")
        colours = text_colours(image, box)
        expect(len(colours) == 3, f"texts in the colours {colours}")
        for colour in colours:
            ratio = contrast(colour, BACKGROUND)
            expect(ratio >= 4.5, f"text in {colour} has a contrast of {ratio:.2f} against it")
        return (left + right) // 2, (top + bottom) // 2

    @checks.step("Try again loads the service once it is up, with no notice behind it")
    def _():
        # Until the pause before the next attempt is long, so that the button and not the
        # schedule is what loads the page.
        time.sleep(7)
        run.server = fixture_server(run).start()
        run.stack.callback(run.server.stop)
        mark = run.server.mark()
        run.screen.click(window, *notice)
        ready = common.wait_ready(run, run.primary, after=mark, timeout=4)
        expect(ready.body["historyLength"] == 1, f"history holds {ready.body['historyLength']}")
        expect(ready.body["bridge"] == "object", "the recovered page has no bridge")
        expect(ready.body["desktopFlag"], "the recovered page has no page script")
        return ready

    @checks.step("the recovered page saves a download through the bridge")
    def _():
        wait_for(lambda: capture(run, window), common.STEP_TIMEOUT, "a readable window")
        content = common.content_area(run, window)
        common.click(run, window, content, _recovered(run), "download")
        common.wait_file(os.path.join(run.desktop.downloads, "report.txt"),
                         common.download_bytes())

    @checks.step("Ctrl+R, F5 and Ctrl+Shift+R each load the page again")
    def _():
        keys_to_try = ("ctrl+r", "F5", "ctrl+shift+r")
        if run.backend == "wayland":
            # The virtual keyboard's keymap has one level per key, so Shift there changes no
            # key into another and GTK's shifted accelerators never match what it types.
            keys_to_try = ("ctrl+r", "F5")
        for keys in keys_to_try:
            mark = run.server.mark()
            run.screen.key(window, keys)
            try:
                common.wait_ready(run, run.primary, after=mark)
            except AssertionError as error:
                raise AssertionError(f"after {keys}: {error}") from None

    @checks.step("closing the window ends the program with status 0")
    def _():
        common.close_and_expect_exit(run, program, window)

    @checks.step("started with the service down, the page loads by itself once it is up")
    def _():
        run.server.stop()
        again = run.start(argv)
        later = the_window(run, again)
        wait_notice(run, later)
        started = time.monotonic()
        time.sleep(3)
        run.server = fixture_server(run).start()
        run.stack.callback(run.server.stop)
        # Attempts at 2 s and 6 s after the first failure: the second finds the service.
        ready = common.wait_ready(run, run.primary, timeout=10)
        waited = time.monotonic() - started
        expect(ready.body["historyLength"] == 1, f"history holds {ready.body['historyLength']}")
        print(f"NOTE  loaded by itself {waited:.1f} s after the notice showed", flush=True)
        common.close_and_expect_exit(run, again, later)

    @checks.step("a certificate the test CA did not sign: not secure, not tried again")
    def _():
        run.server.stop()
        untrusted = UntrustedServer(run)
        run.stack.callback(untrusted.stop)
        third = run.start(argv)
        shown = the_window(run, third)
        wait_notice(run, shown)
        save_capture(run, shown, "notice-tls")
        settled = len(untrusted.connections)
        time.sleep(8)
        expect(len(untrusted.connections) == settled,
               f"{len(untrusted.connections) - settled} more connections after the notice")
        expect(settled >= 1, "the program never connected")
        common.close_and_expect_exit(run, third, shown)


def _recovered(run):
    return run.server.reports("ready")[-1]
