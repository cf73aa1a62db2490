#!/usr/bin/env python3
"""A service page of many frames: the program beside the bare engine window and Chromium's app
mode, as compare.py runs them (private namespaces, the local HTTPS service, a fresh profile for
each start), on the page of pages/frames.html with 50 frames of the primary service host (same
origin, each pages/frame.html) and the same page with one frame. Prints medians over
interleaved runs: the time from the spawn to the top document's load event (which waits for
every frame), PSS after load (plain, and counted only in the contender's own process tree), and
the same per frame (the 50-frame page's figure less the one-frame page's, over 49); then where
the stretch from the page's request to its load event went, as each page's own timing shows it.
A benchmark, not a test: it never fails on a figure.

Run as root from the source tree:  tests/bench/compare/frames50.py
"""

import argparse
import contextlib
import json
import os
import shutil
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import compare  # noqa: E402
import frames_page  # noqa: E402
from compare import namespace, Run  # noqa: E402

CONTENDERS = ("vornik", "bare", "chromium")


def parse(argv):
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=7, help="runs of each measurement (>= 7)")
    parser.add_argument("--frames", type=int, default=50, help="frames of the large page (>= 2)")
    parser.add_argument("--build-dir", default=os.path.join(compare.SOURCE, "build", "release"))
    parser.add_argument("--no-build", action="store_true",
                        help="use the programs already built in --build-dir")
    parser.add_argument("--primary-host", default=None)
    parser.add_argument("--only", action="append", default=[],
                        help="measure only these contenders, a comma list or repeated "
                             f"({', '.join(CONTENDERS)})")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE")
    parser.add_argument("--keep-logs", metavar="FOLDER")
    parser.add_argument("--dump", metavar="FILE",
                        help="also write every start's figures to FILE, as JSON")
    options = parser.parse_args(argv)
    if options.runs < 7:
        parser.error("--runs must be at least 7")
    if options.frames < 2:
        parser.error("--frames must be at least 2")
    options.only = [key for value in options.only for key in value.split(",") if key]
    options.before_build_dir = None
    options.breakdown = False
    return options


def start(bench, contender, count):
    """One cold start on the page of `count` frames: its figures, with the page's own split."""
    server = bench.run.server
    mark = server.mark()
    first = len(bench.requested)
    bench.frame_requests.clear()
    program, _, times = bench._launch(contender, frames_page.page_name(count))
    try:
        frame_requests = list(bench.frame_requests)
        report = server.reports("load", after=mark)[0]
        time.sleep(compare.SETTLE)
        in_tree, plain = compare.tree_memory_kib(bench.tree_pss, program.pid)
    finally:
        program.stop()
    split = frames_page.split(report.body, bench.requested[first], bench.answered[first],
                              report.time, frame_requests)
    if split["frames"] != count:
        raise AssertionError(f"the page reported {split['frames']} frames of {count}")
    return dict(load=times["load"], screen=times["screen"], tree=in_tree / 1024,
                pss=plain / 1024, split=split)


def measure(bench, counts, runs):
    figures = {(c.key, n): [] for c in bench.contenders for n in counts}
    errors = {c.key: 0 for c in bench.contenders}
    for index in range(runs):
        # Interleaved, in a rotating order of contenders and of pages.
        order = bench.contenders[index % len(bench.contenders):] + \
            bench.contenders[:index % len(bench.contenders)]
        pages = counts if index % 2 == 0 else counts[::-1]
        for contender in order:
            for count in pages:
                try:
                    figures[(contender.key, count)].append(start(bench, contender, count))
                except Exception as error:  # noqa: BLE001 - a failed run is reported, not fatal
                    errors[contender.key] += 1
                    print(f"  run {index + 1}, {contender.label}, {count} frames: failed: "
                          f"{error}", flush=True)
        print(f"  run {index + 1}/{runs} done", flush=True)
    return figures, errors


def median_of(values):
    return statistics.median(values) if values else None


def table(bench, figures, counts, runs):
    one, many = counts
    lines = [f"Medians of {runs} interleaved cold starts each, a fresh profile each time; "
             f"per frame: ({many}-frame page − 1-frame page) / {many - one}.", "",
             f"| | load event, 1 frame | load event, {many} frames | load event per frame "
             f"| PSS in own tree, 1 frame | {many} frames | per frame "
             f"| plain PSS, 1 frame | {many} frames | per frame |",
             "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for contender in bench.contenders:
        cells = []
        for metric, form, scale in (("load", "{:.3f} s", 1), ("tree", "{:.1f} MiB", 1),
                                    ("pss", "{:.1f} MiB", 1)):
            a = median_of([f[metric] for f in figures[(contender.key, one)]])
            b = median_of([f[metric] for f in figures[(contender.key, many)]])
            cells.append(form.format(a) if a is not None else "failed")
            cells.append(form.format(b) if b is not None else "failed")
            if a is None or b is None:
                cells.append("failed")
            elif metric == "load":
                cells.append(f"{(b - a) / (many - one) * 1000:.1f} ms")
            else:
                cells.append(f"{(b - a) / (many - one) * 1024:.0f} KiB")
        lines.append(f"| {contender.label} | " + " | ".join(cells) + " |")
    lines.append("")
    for count in counts:
        lines += ["", f"The page of {count} frame{'s' if count != 1 else ''}: from its request "
                  "reaching the service to its load event reaching it, as the page's own "
                  "navigation timing splits it:", ""]
        lines.append(frames_page.split_table(
            [(c.label, [f["split"] for f in figures[(c.key, count)]])
             for c in bench.contenders]))
    return "\n".join(lines)


def inside(options, keep):
    base = namespace.enter(keep)
    primary = options.primary_host
    alternate = compare.cached(options.build_dir, "VORNIK_ALTERNATE_SERVICE_HOST")
    with contextlib.ExitStack() as stack:
        run = Run(base, stack, primary, alternate, frames_page.PAGES)
        try:
            chosen = compare.found_contenders(options, compare.service_spki(base), CONTENDERS)
            bench = compare.Bench(run, options, chosen)
            frames_page.install(bench)
            counts = (1, options.frames)
            figures, _ = measure(bench, counts, options.runs)
            print()
            print(table(bench, figures, counts, options.runs), flush=True)
            if options.dump:
                with open(options.dump, "w") as out:
                    json.dump({f"{key} {count}": runs for (key, count), runs in figures.items()},
                              out)
            return 0
        finally:
            if options.keep_logs:
                shutil.copytree(run.desktop.logs, options.keep_logs, dirs_exist_ok=True)


def install_and_build(options):
    # Only the browser this comparison runs; compare.py's own list has more.
    compare.install_browsers(["chromium"])
    if not options.no_build:
        compare.build(options)


def main():
    return compare.bench_main(__file__, parse, inside, "The comparison",
                              outputs=(("--keep-logs", "folder"), ("--dump", "file")),
                              before=install_and_build)


if __name__ == "__main__":
    sys.exit(main())
