#!/usr/bin/env python3
"""What a window left open costs the machine: each contender shows a service page whose only
change is a clock ticking once a second (pages/clock.html), as compare.py starts it (private
namespaces, local HTTPS service, Xvfb without a GPU, a fresh profile). After a settle, the CPU
time (utime + stime from /proc) of the contender's whole process tree is read over a fixed
window, first with the window shown, then minimised; the UI process (the one started) and the
web content process are given apart, and so is the X server's, which draws what a client hands
it; beside them, how much of the screen was drawn meanwhile (the X server's damage, which
vornik_damage_watch follows): a window that draws only the clock damages a few hundred pixels a
second. Prints a table of medians over interleaved runs, in CPU milliseconds a minute. A
benchmark, not a test: it never fails on a figure.

Run as root from the source tree, after building:  tests/bench/compare/idle_cpu.py --runs 3
"""

import argparse
import contextlib
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import compare  # noqa: E402
from compare import namespace, Run, process_tree, wait_for  # noqa: E402

TICK_MS = 1000.0 / os.sysconf("SC_CLK_TCK")
STATES = ("shown", "minimised")
# Where each process of a tree counts: the process started, the page's own process, the rest
# (the engine's network process and sandbox helpers, Chromium's GPU and utility processes).
ROLES = ("ui", "web", "other")


def parse(argv):
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--settle", type=float, default=10.0,
                        help="seconds before each measured window (default 10)")
    parser.add_argument("--window", type=float, default=40.0,
                        help="seconds measured in each state (default 40)")
    parser.add_argument("--build-dir", default=os.path.join(compare.SOURCE, "build", "release"))
    parser.add_argument("--before-build-dir", metavar="FOLDER",
                        help="also measure the program built in FOLDER, as \"before\"")
    parser.add_argument("--primary-host", default=None)
    parser.add_argument("--only", action="append", default=[],
                        help="a comma list of contenders (vornik, before, bare, chromium)")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="an environment variable for every contender (to find out why)")
    parser.add_argument("--per-process", action="store_true",
                        help="also print every process's share after each window")
    parser.add_argument("--perf", metavar="FOLDER",
                        help="record the UI process with perf (cpu-clock, call graphs) during "
                             "the shown window, one file a run; the figures then include "
                             "perf's own cost")
    options = parser.parse_args(argv)
    if options.runs < 1:
        parser.error("--runs must be at least 1")
    options.only = [key for value in options.only for key in value.split(",") if key]
    options.breakdown = False
    return options


def stat_fields(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()
    except OSError:
        return None


def cpu_ticks(pid):
    """utime + stime of the process (all its threads, also those that have ended)."""
    fields = stat_fields(pid)
    return int(fields[11]) + int(fields[12]) if fields else None


def minor_faults(pid):
    """Pages the kernel has mapped in for the process: memory it was handed afresh."""
    fields = stat_fields(pid)
    return int(fields[7]) if fields else None


def process_kind(pid):
    """(short name, Chromium's --type or None) of a process. Chromium rewrites its command
    line into one string, so the type is looked for in the whole text."""
    try:
        with open(f"/proc/{pid}/comm") as comm:
            name = comm.read().strip()
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            text = cmdline.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return str(pid), None
    found = re.search(r"--type=(\S+)", text)
    return name, found.group(1) if found else None


def role_of(pid, root):
    if pid == root:
        return "ui"
    name, kind = process_kind(pid)
    return "web" if name.startswith("WebKitWebProces") or kind == "renderer" else "other"


def label_of(pid):
    name, kind = process_kind(pid)
    return f"{name}[{kind}]" if kind else name


def anonymous_mib(pid):
    """The process's resident anonymous memory: its heaps, with what the allocator holds for
    the next frame, and none of the shared libraries."""
    try:
        with open(f"/proc/{pid}/status") as status:
            return next(int(line.split()[1]) for line in status
                        if line.startswith("RssAnon:")) / 1024
    except (OSError, StopIteration):
        return None


def x_server_pid():
    """The run's own Xvfb: the namespace's process table holds only this run's processes."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/comm") as comm:
                    if comm.read().strip() == "Xvfb":
                        return int(entry)
            except OSError:
                continue
    return None


class Sample:
    """CPU ticks of every process of a tree, and of the X server, at one moment."""

    def __init__(self, root, xvfb):
        self.root = root
        self.ticks = {}
        for pid in process_tree(root):
            ticks = cpu_ticks(pid)
            if ticks is not None:
                self.ticks[pid] = ticks
        self.x = cpu_ticks(xvfb) if xvfb else None
        self.ui_faults = minor_faults(root)

    def since(self, earlier, seconds):
        """CPU ms a minute of each role, the tree, the X server and each process between the two
        samples. A process started in between counts from nothing; one ended in between is
        missing (an idle window starts and ends none)."""
        scale = TICK_MS * 60.0 / seconds
        result = {role: 0.0 for role in ROLES}
        processes = []
        for pid, ticks in self.ticks.items():
            spent = (ticks - earlier.ticks.get(pid, 0)) * scale
            result[role_of(pid, self.root)] += spent
            processes.append((label_of(pid), spent))
        result["tree"] = sum(result[role] for role in ROLES)
        result["x"] = (self.x - earlier.x) * scale if self.x is not None and earlier.x is not None else None
        result["processes"] = processes
        result["ui_faults"] = ((self.ui_faults - earlier.ui_faults) / seconds
                               if self.ui_faults is not None and earlier.ui_faults is not None
                               else None)
        return result


class IdleBench(compare.Bench):
    def __init__(self, run, options, chosen):
        super().__init__(run, options, chosen)
        self.xvfb = x_server_pid()
        self.damage_watch = os.path.join(options.build_dir, "tests", "bench", "compare",
                                         "vornik_damage_watch")

    def window_of(self, program, contender):
        return wait_for(lambda: next((w for pid in process_tree(program.pid)
                                      for w, _ in self.run.screen.top_level_windows(pid)), None),
                        compare.LOAD_TIMEOUT, f"a window of {contender.label}")

    def measure_window(self, program, seconds, perf_path=None):
        time.sleep(self.options.settle)
        damage = subprocess.Popen([self.damage_watch, str(seconds)], env=self.run.desktop.env(),
                                  stdout=subprocess.PIPE, text=True)
        if damage.stdout.readline().strip() != "ready":
            raise RuntimeError("the damage watcher did not start")
        before = Sample(program.pid, self.xvfb)
        started = time.monotonic()
        if perf_path:
            subprocess.run(["perf", "record", "-q", "-e", "cpu-clock", "-F", "997",
                            "--call-graph", "dwarf,32768",
                            "-p", str(program.pid), "-o", perf_path, "--",
                            "sleep", str(seconds)], check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        remaining = seconds - (time.monotonic() - started)
        if remaining > 0:
            time.sleep(remaining)
        after = Sample(program.pid, self.xvfb)
        result = after.since(before, time.monotonic() - started)
        drawn = damage.stdout.readline().split()
        damage.wait()
        # "rectangles N pixels P largest WxH+X+Y"
        result["pixels"] = int(drawn[3]) / seconds if len(drawn) == 6 else None
        result["rectangles"] = int(drawn[1]) / seconds if len(drawn) == 6 else None
        result["largest"] = drawn[5] if len(drawn) == 6 else "-"
        result["ui_anon"] = anonymous_mib(program.pid)
        return result

    def idle(self, contender):
        program, _, _ = self._launch(contender, "clock.html")
        try:
            window = self.window_of(program, contender)
            self.run.screen.activate(window)
            perf_path = (os.path.join(self.options.perf, f"{self.count}-{contender.key}.data")
                         if self.options.perf else None)
            shown = self.measure_window(program, self.options.window, perf_path)
            self.run.screen.minimise(window)
            minimised = self.measure_window(program, self.options.window)
            return {"shown": shown, "minimised": minimised}
        finally:
            program.stop()


def measure(bench, runs, per_process):
    figures = {c.key: {state: [] for state in STATES} for c in bench.contenders}
    for index in range(runs):
        order = bench.contenders[index % len(bench.contenders):] + \
            bench.contenders[:index % len(bench.contenders)]
        for contender in order:
            try:
                value = bench.idle(contender)
            except Exception as error:  # noqa: BLE001 - a failed run is reported, not fatal
                print(f"  run {index + 1}, {contender.label}: failed: {error}", flush=True)
                continue
            for state in STATES:
                figures[contender.key][state].append(value[state])
            print(f"  run {index + 1}/{runs}: {contender.label}: " + ", ".join(
                f"{state} {value[state]['tree']:.0f} (ui {value[state]['ui']:.0f}, "
                f"web {value[state]['web']:.0f}, X {value[state]['x'] or 0:.0f}; "
                f"{(value[state]['pixels'] or 0) / 1000:.0f} kpx/s drawn, "
                f"UI faults {value[state]['ui_faults'] or 0:.0f}/s, "
                f"largest {value[state]['largest']})" for state in STATES), flush=True)
            if per_process:
                for state in STATES:
                    print(f"    {state}: " + ", ".join(
                        f"{name} {spent:.0f}" for name, spent in
                        sorted(value[state]["processes"], key=lambda p: -p[1]) if spent > 0),
                        flush=True)
    return figures


def median(samples, key, scale=1.0):
    values = [sample[key] / scale for sample in samples if sample[key] is not None]
    return f"{statistics.median(values):.0f}" if values else "-"


def table(bench, figures, options):
    lines = [f"CPU milliseconds a minute, medians of {options.runs} interleaved runs "
             f"({options.window:g} s each, after {options.settle:g} s), page with a 1 s clock:",
             "",
             "| | window | whole tree | UI process | web process | other processes "
             "| X server | screen drawn, kpx/s | damage rectangles/s | UI page faults/s "
             "| UI anonymous memory, MiB |",
             "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for contender in bench.contenders:
        for state in STATES:
            samples = figures[contender.key][state]
            if not samples:
                lines.append(f"| {contender.label} | {state} | failed | | | | | | | | |")
                continue
            lines.append(f"| {contender.label} | {state} | " + " | ".join(
                median(samples, key) for key in ("tree", "ui", "web", "other", "x")) + " | "
                + median(samples, "pixels", 1000) + " | " + median(samples, "rectangles")
                + " | " + median(samples, "ui_faults") + " | " + median(samples, "ui_anon")
                + " |")
    lines.append("")
    for state in STATES:
        a = figures.get("vornik", {}).get(state)
        b = figures.get("chromium", {}).get(state)
        if a and b:
            over = statistics.median(s["tree"] for s in b)
            if over > 0:
                lines.append(f"- {state}, whole tree, Vornik / Chromium: "
                             f"{statistics.median(s['tree'] for s in a) / over:.2f}")
    return "\n".join(lines)


def inside(options, keep):
    base = namespace.enter(keep)
    alternate = compare.cached(options.build_dir, "VORNIK_ALTERNATE_SERVICE_HOST")
    with contextlib.ExitStack() as stack:
        run = Run(base, stack, options.primary_host, alternate, os.path.join(HERE, "pages"))
        chosen = compare.found_contenders(options, compare.service_spki(base),
                                          ("vornik", "before", "bare", "chromium"))
        bench = IdleBench(run, options, chosen)
        figures = measure(bench, options.runs, options.per_process)
        print()
        print(table(bench, figures, options), flush=True)
    return 0


def main():
    return compare.bench_main(__file__, parse, inside, "The measurement",
                              outputs=(("--perf", "folder"),))


if __name__ == "__main__":
    sys.exit(main())
