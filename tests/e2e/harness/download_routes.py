"""Responses of the test service that become downloads: a file sent whole, a long one streamed
in paced chunks and hashed as it goes (never held whole), and one that stops halfway until the
test lets it go on or the client goes away. Each is a FixtureServer route."""

import hashlib
import random
import select
import ssl
import threading
import time

CHUNK = 64 * 1024
# The streamed bytes are slices of one random block at offsets that move by a prime, so that a
# chunk out of place or written twice changes the file's hash.
_BLOCK = random.Random(20).randbytes(1 << 20)
_STEP = 40503
# Gone clients, as the socket tells them.
_GONE = (BrokenPipeError, ConnectionResetError, ConnectionAbortedError, ssl.SSLError, OSError)


def pattern(length, seed):
    """The bytes of a small file, as the fixture page's saving.js makes them too."""
    return bytes((i * 31 + (i >> 8) + seed * 7) & 255 for i in range(length))


def attachment(name):
    return f'attachment; filename="{name}"'


def _start(handler, length, content_type, disposition):
    handler.send_response(200)
    handler.send_header("Content-Type", content_type)
    handler.send_header("Content-Length", str(length))
    handler.send_header("Cache-Control", "no-store")
    if disposition:
        handler.send_header("Content-Disposition", disposition)
    handler.end_headers()


class WholeFile:
    """A file sent at once, with or without Content-Disposition."""

    def __init__(self, body, content_type, disposition=None):
        self.body = body
        self.content_type = content_type
        self.disposition = disposition

    def __call__(self, handler, url):
        _start(handler, len(self.body), self.content_type, self.disposition)
        handler.wfile.write(self.body)


class StreamedFile:
    """`length` bytes sent in chunks of CHUNK, a short pause every `burst` chunks; the hash of
    what was sent is kept for each request."""

    def __init__(self, length, disposition, burst=8, pause=0.012):
        self.length = length
        self.disposition = disposition
        self.burst = burst
        self.pause = pause
        self._lock = threading.Lock()
        self.sent = []  # (bytes sent, hex digest or None while it runs), one a request

    def __call__(self, handler, url):
        with self._lock:
            index = len(self.sent)
            self.sent.append((0, None))
        _start(handler, self.length, "application/octet-stream", self.disposition)
        digest = hashlib.sha256()
        done, number = 0, 0
        try:
            while done < self.length:
                offset = (number * _STEP) % (len(_BLOCK) - CHUNK)
                piece = memoryview(_BLOCK)[offset:offset + min(CHUNK, self.length - done)]
                handler.wfile.write(piece)
                digest.update(piece)
                done += len(piece)
                number += 1
                if number % self.burst == 0:
                    with self._lock:
                        self.sent[index] = (done, None)
                    time.sleep(self.pause)
            handler.wfile.flush()
        except _GONE:
            handler.close_connection = True
        with self._lock:
            self.sent[index] = (done, digest.hexdigest() if done == self.length else None)

    def last(self):
        with self._lock:
            return self.sent[-1] if self.sent else None


class StallingFile:
    """Sends the first half of `length` bytes, then nothing until release() or until the
    client goes away, which `gone` then tells."""

    def __init__(self, length, disposition, seed, longest_wait=120):
        self.body = pattern(length, seed)
        self.disposition = disposition
        self.longest_wait = longest_wait
        self.released = threading.Event()
        self.stalled = threading.Event()
        self.gone = threading.Event()

    def release(self):
        self.released.set()

    def __call__(self, handler, url):
        half = len(self.body) // 2
        _start(handler, len(self.body), "application/octet-stream", self.disposition)
        try:
            handler.wfile.write(self.body[:half])
            handler.wfile.flush()
            self.stalled.set()
            deadline = time.monotonic() + self.longest_wait
            while not self.released.wait(0.1) and time.monotonic() < deadline:
                if _client_left(handler.connection):
                    self.gone.set()
                    handler.close_connection = True
                    return
            handler.wfile.write(self.body[half:])
            handler.wfile.flush()
        except _GONE:
            self.gone.set()
            handler.close_connection = True


def _client_left(connection):
    """Whether the client closed the connection: with the response unfinished it sends nothing
    else, so anything readable is its end."""
    readable, _, _ = select.select([connection], [], [], 0)
    if not readable:
        return False
    connection.settimeout(1)
    try:
        return connection.recv(1) == b""
    except (TimeoutError, ssl.SSLWantReadError):
        return False
    except _GONE:
        return True
    finally:
        connection.settimeout(None)
