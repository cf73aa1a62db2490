"""The service's page of N frames (pages/frames.html, each frame pages/frame.html of the same
host), served at / in place of compare.py's fixed page, and what its load report tells of where
the time from the request to the load event went. Shared by frames50.py, worlds.py and
timeline.py --stretch.

A page named "frames-N" (Bench's page) is the page with N frames; "frames-0" is the start page
with the same timing script.
"""

import os
import statistics
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "pages")
FRAMES_MARK = "<!-- FRAMES -->"


def page_name(count):
    return f"frames-{count}"


def frame_count(page):
    """The frames of a page named by page_name, or None for another page."""
    if not page.startswith("frames-"):
        return None
    return int(page.split("-", 1)[1])


def render(count):
    with open(os.path.join(PAGES, "frames.html"), encoding="utf-8") as source:
        text = source.read()
    frames = "\n".join(f'<iframe src="/frame.html?n={index}"></iframe>' for index in range(count))
    return text.replace(FRAMES_MARK, frames).encode("utf-8")


def install(bench):
    """Serves bench.page[0] at /, a frames page when it is named so (else the fixture as
    compare.py does), and notes when each request for / reaches the service and when its answer
    has gone (bench.requested, bench.answered), and when each frame's request reaches it
    (bench.frame_requests); all monotonic seconds."""
    rendered = {}
    bench.frame_requests = []
    bench.answered = []

    def serve(handler, url):
        bench.requested.append(time.monotonic())
        count = frame_count(bench.page[0])
        if count is None:
            handler.serve_fixture("/" + bench.page[0])
        else:
            if count not in rendered:
                rendered[count] = render(count)
            handler.send_bytes(rendered[count], "text/html")
        handler.wfile.flush()
        bench.answered.append(time.monotonic())

    def serve_frame(handler, url):
        bench.frame_requests.append(time.monotonic())
        handler.serve_fixture("/frame.html")

    bench.run.server.routes["/"] = serve
    bench.run.server.routes["/frame.html"] = serve_frame


# The page's clock is the engine's performance.now() after its time origin, which is wall-clock
# milliseconds; the service's is the monotonic clock (as the web process extension's).
WALL_OFFSET_MS = (time.time() - time.monotonic()) * 1000


def _on_service_clock(document, page_key, clock_key):
    """A document's event in ms on the service's clock: the extension's clock where it was
    loaded, else the page's clock from its time origin; None when the page has neither."""
    if clock_key and document.get(clock_key) is not None:
        return document[clock_key]
    if document.get(page_key) is None or not document.get("origin"):
        return None
    return document["origin"] + document[page_key] - WALL_OFFSET_MS


def _page_clock(document):
    """ms from the end of a document's response (network side) to its first script, by the
    page's own clock (whole milliseconds in the engine), or None."""
    if not document or document.get("firstScript") is None or not document.get("responseEnd"):
        return None
    return document["firstScript"] - document["responseEnd"]


def _extension_clock(document):
    """ms from the engine's setting up of a document's page world to its first script, by the
    web process extension's clock, or None where it was not loaded."""
    if not document or document.get("cleared") is None or document.get("firstClock") is None:
        return None
    return document["firstClock"] - document["cleared"]


def _difference(later, earlier):
    return later - earlier if later is not None and earlier is not None else None


def _median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def _total(values):
    values = [v for v in values if v is not None]
    return sum(values) if values else None


def split(body, arrived, answered, report_at, frame_requests=()):
    """Where the stretch from the page's request reaching the service (`arrived`; its answer
    sent at `answered`) to its load report reaching it (`report_at`, all monotonic seconds)
    went, in ms, from the page's own timing (body: the load report). Parts that could not be
    timed are None."""
    top = body["top"]
    frames = [f for f in body.get("frames", []) if f]
    first = _on_service_clock(top, "firstScript", "firstClock")
    load = _on_service_clock(top, "loadEventStart", "loadClock")
    arrived, answered, report_at = arrived * 1000, answered * 1000, report_at * 1000
    requests = sorted(r * 1000 for r in frame_requests)
    return {
        "frames": len(frames),
        "whole": report_at - arrived,
        "service": answered - arrived,
        "to first script": _difference(first, answered),
        "answer to top world": _difference(top.get("cleared"), answered),
        "top world to first script": _extension_clock(top),
        "top response to first script": _page_clock(top),
        "first script to load": _difference(load, first),
        "frames world to first script, sum": _total(map(_extension_clock, frames)),
        "frames response to first script, sum": _total(map(_page_clock, frames)),
        "first script to first frame request": _difference(requests[0] if requests else None,
                                                           first),
        "frame requests spread": requests[-1] - requests[0] if len(requests) >= 2 else None,
        "load to report": _difference(report_at, load),
        "frame world to first script": _median(map(_extension_clock, frames)),
        "frame response to first script": _median(map(_page_clock, frames)),
    }


# The parts of split(), in the order of the stretch, with their table headings.
PARTS = (
    ("whole", "request reaches the service → load event reaches it"),
    ("service", "the service: request → answer sent"),
    ("to first script", "answer sent → top document's first script"),
    ("answer to top world", "of which answer sent → top document's page world set up ¹"),
    ("top world to first script", "of which top document: page world set up → first script ¹"),
    ("top response to first script",
     "of which top document: response complete → first script ²"),
    ("first script to load",
     "top's first script → load event (the rest of the page, its frames)"),
    ("frames world to first script, sum",
     "of which frames: page world set up → first script, summed ¹"),
    ("frames response to first script, sum",
     "of which frames: response complete → first script, summed ²"),
    ("first script to first frame request",
     "of which: top's first script → first frame request reaches the service"),
    ("frame requests spread", "of which: first → last frame request reaching the service"),
    ("load to report", "load event → its report reaches the service"),
    ("frame world to first script", "one frame: page world set up → first script, median ¹"),
    ("frame response to first script", "one frame: response complete → first script, median ²"),
)

FOOTNOTES = ("¹ by the web process extension's clock (bench_clock.cpp), where it is loaded.\n"
             "² by the page's own clock (the engine's performance.now(); WebKit's counts whole "
             "milliseconds).")


def split_table(rows):
    """rows: [(label, [split() of each run])] -> a Markdown table of medians, ms."""
    lines = ["| ms, medians | " + " | ".join(label for label, _ in rows) + " |",
             "|---|" + "---:|" * len(rows)]
    for key, heading in PARTS:
        values = [_median(s.get(key) for s in splits) for _, splits in rows]
        if all(value is None for value in values):
            continue  # a part the page has not (a page without frames)
        cells = [f"{value:.1f}" if value is not None else "not timed" for value in values]
        lines.append(f"| {heading} | " + " | ".join(cells) + " |")
    return "\n".join(lines) + "\n\n" + FOOTNOTES
