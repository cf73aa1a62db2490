"""The local HTTPS service: fixture pages for every test host on 127.0.0.1:443, and a report
endpoint that the pages POST what they see to, so that every check is made from outside the
program."""

import http.server
import json
import mimetypes
import os
import ssl
import threading
import time
import urllib.parse

from .waiting import wait_for

TEMPLATED = (".html", ".js")


class Report:
    def __init__(self, kind, host, body):
        self.kind = kind
        self.host = host
        self.body = body
        self.time = time.monotonic()

    def __repr__(self):
        return f"Report({self.kind!r}, {self.host!r}, {self.body!r})"


class FixtureServer:
    def __init__(self, fixtures, substitutions, cert, key, log_path, port=443):
        self.fixtures = os.path.realpath(fixtures)
        self.substitutions = dict(substitutions)
        self.log_path = log_path
        self.routes = {}
        self._lock = threading.Lock()
        self._requests = []
        self._reports = []
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), _Handler)
        self._httpd.daemon_threads = True
        self._httpd.fixture_server = self
        # The handshake happens in the request's own thread, so one slow client blocks no other.
        self._httpd.socket = context.wrap_socket(self._httpd.socket, server_side=True,
                                                 do_handshake_on_connect=False)
        self._thread = threading.Thread(target=self._httpd.serve_forever,
                                        kwargs={"poll_interval": 0.1}, daemon=True)

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        self._httpd.shutdown()
        self._httpd.server_close()
        self._thread.join(timeout=5)

    # What the program asked for.
    def requests(self):
        with self._lock:
            return list(self._requests)

    def requested(self, host, path=None):
        return any(h == host and (path is None or p == path) for _, h, p in self.requests())

    # What the pages reported.
    def mark(self):
        with self._lock:
            return len(self._reports)

    def reports(self, kind=None, after=0):
        with self._lock:
            found = self._reports[after:]
        return [r for r in found if kind is None or r.kind == kind]

    def wait_report(self, kind, timeout, what=None, where=lambda report: True, after=0):
        def find():
            for report in self.reports(kind, after):
                if where(report):
                    return report
            return None
        return wait_for(find, timeout, what or f"the page to report {kind!r}")

    def _record_request(self, method, host, path):
        with self._lock:
            self._requests.append((method, host, path))

    def _record_report(self, report):
        with self._lock:
            self._reports.append(report)

    def log(self, line):
        with self._lock, open(self.log_path, "a") as out:
            out.write(line + "\n")


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "VornikE2E/1"
    # An answer's head and body are written apart; with Nagle's algorithm the body of every
    # answer after the first few on a kept connection would wait for the client's delayed
    # acknowledgement, about 40 ms, which no real service makes its clients wait.
    disable_nagle_algorithm = True

    @property
    def service(self):
        return self.server.fixture_server

    def log_message(self, format, *args):
        self.service.log("%s %s" % (self.headers.get("Host", "-") if hasattr(self, "headers")
                                    else "-", format % args))

    def _host(self):
        return (self.headers.get("Host") or "").rsplit(":", 1)[0].lower()

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        self.service._record_request("GET", self._host(), url.path)
        route = self.service.routes.get(url.path)
        if route:
            route(self, url)
        elif url.path == "/redirect":
            target = urllib.parse.parse_qs(url.query).get("to", [""])[0]
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.serve_fixture(url.path)

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        host = self._host()
        self.service._record_request("POST", host, url.path)
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        if url.path.startswith("/report/"):
            try:
                body = json.loads(raw.decode("utf-8")) if raw else None
            except ValueError:
                body = {"unparsed": raw.decode("utf-8", "replace")}
            self.service._record_report(Report(url.path[len("/report/"):], host, body))
            self.service.log(f"report {host} {url.path} {raw[:400]!r}")
            self.send_response(204)
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.send_error(404)

    def serve_fixture(self, path):
        relative = "index.html" if path in ("", "/") else path.lstrip("/")
        full = os.path.realpath(os.path.join(self.service.fixtures, relative))
        if not full.startswith(self.service.fixtures + os.sep) or not os.path.isfile(full):
            self.send_error(404)
            return
        with open(full, "rb") as source:
            body = source.read()
        if full.endswith(TEMPLATED):
            text = body.decode("utf-8")
            for key, value in self.service.substitutions.items():
                text = text.replace(key, value)
            body = text.encode("utf-8")
        self.send_bytes(body, mimetypes.guess_type(full)[0] or "application/octet-stream")

    def send_bytes(self, body, content_type, status=200):
        self.send_response(status)
        if content_type.startswith("text/") or content_type.endswith("javascript"):
            content_type += "; charset=utf-8"
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)
