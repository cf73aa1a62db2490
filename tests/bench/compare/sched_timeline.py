"""The start seen from the kernel, for timeline.py --sched: perf records every exec and samples
every CPU, outside the namespaces and with no library preloaded or process traced, so the figures
are those of a plain start. For each start of the program: when each of the engine's processes
was exec'd, and what the web process's main thread ran between its exec and the page's request
reaching the service. A benchmark's helper, not a test.
"""

import collections
import contextlib
import json
import os
import re
import shutil
import signal
import statistics
import subprocess

# Samples a second on each CPU; a sample stands for 1000 / RATE ms of running.
RATE = 2000
STARTS = "starts.json"

# The engine's processes, in the order a start makes them. The sandbox's launcher runs twice, for
# the session bus's proxy and then for the web process.
HELPERS = ("WebKitNetworkProcess", "bwrap", "xdg-dbus-proxy", "WebKitWebProcess")
LAUNCHES = ("bwrap, for the bus's proxy", "bwrap, for the web process")

# What the web process's main thread runs, by the library a sample falls in; the linker's work
# before the thread first runs anything else is the exec's own.
AT_EXEC = "linking the engine's libraries at exec"
GROUPS = (
    ("the dynamic linker, loading libraries later (GL's among them)", ("ld-linux",)),
    ("GL: EGL, Mesa, LLVM", ("libEGL", "libGLX", "libGL", "swrast_dri", "libgallium", "libLLVM",
                             "libglapi", "libgbm", "libdrm")),
    ("the display: X11, Wayland, GTK", ("libX", "libxcb", "libwayland", "libgtk-4", "libxkb")),
    ("the engine", ("libwebkitgtk",)),
    ("JavaScriptCore", ("libjavascriptcoregtk",)),
    ("GLib", ("libglib", "libgobject", "libgio", "libgmodule")),
    ("the kernel", ("[kernel.kallsyms]",)),
)

LINE = re.compile(r"\s*(.+?)\s+(\d+)/(\d+)\s+([\d.]+):\s+(\S+):\s*(.*)")


@contextlib.contextmanager
def watching(folder):
    """perf records the whole machine while the block runs; the report follows it."""
    if shutil.which("perf") is None:
        raise SystemExit("--sched needs perf (Debian's linux-perf).")
    data = os.path.join(folder, "perf.data")
    perf = subprocess.Popen(
        ["perf", "record", "-a", "-q", "-k", "CLOCK_MONOTONIC", "-F", str(RATE),
         "-e", "sched:sched_process_exec", "-e", "cpu-clock", "-o", data],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        yield
    finally:
        perf.send_signal(signal.SIGINT)
        perf.wait()
    report(folder)


def note_start(folder, key, label, program, request):
    """Called inside the namespaces after each start: the program's path and when (monotonic
    seconds) its page's request reached the service."""
    path = os.path.join(folder, STARTS)
    starts = []
    if os.path.exists(path):
        with open(path) as file:
            starts = json.load(file)
    starts.append({"key": key, "label": label, "program": program, "request": request})
    with open(path, "w") as file:
        json.dump(starts, file)


def group_of(dso):
    for name, prefixes in GROUPS:
        if any(dso.startswith(prefix) for prefix in prefixes):
            return name
    return "other"


def events(folder):
    """(seconds, event, pid, tid, comm, detail) of the whole recording, in time order."""
    script = subprocess.run(
        ["perf", "script", "-i", os.path.join(folder, "perf.data"),
         "-F", "comm,pid,tid,time,event,ip,dso,trace"],
        capture_output=True, text=True, check=False).stdout
    found = []
    for line in script.splitlines():
        match = LINE.match(line)
        if not match:
            continue
        comm, pid, tid, stamp, event, rest = match.groups()
        if event == "sched:sched_process_exec":
            detail = re.search(r"filename=(\S+)", rest)
            found.append((float(stamp), "exec", pid, tid, comm, detail[1] if detail else ""))
        elif event == "cpu-clock":
            dso = re.search(r"\(([^()]*)\)\s*$", rest)
            found.append((float(stamp), "sample", pid, tid, comm,
                          os.path.basename(dso[1]) if dso else "?"))
    found.sort(key=lambda item: item[0])
    return found


def one_start(recorded, program, request):
    """The exec times after the program's, and the web process's main thread's time by group
    from its exec to the request, of the start whose request came at `request`."""
    spawns = [at for at, kind, _, _, _, path in recorded
              if kind == "exec" and path == program and at <= request]
    if not spawns:
        return None
    began = spawns[-1]
    execs = {}
    launches = 0
    web = None
    linking = None
    groups = collections.Counter()
    for at, kind, pid, tid, _, detail in recorded:
        if at < began or at > request:
            continue
        if kind == "exec":
            name = os.path.basename(detail)
            if name == "bwrap":
                launches += 1
                name = LAUNCHES[min(launches, len(LAUNCHES)) - 1]
            if name in HELPERS or name in LAUNCHES:
                execs.setdefault(name, at - began)
            if name == "WebKitWebProcess" and web is None:
                web = (pid, at)
        elif web is not None and pid == web[0] and tid == web[0]:
            group = group_of(detail)
            if linking is None and group not in (GROUPS[0][0], "the kernel"):
                linking = at - web[1]
            groups[AT_EXEC if linking is None else group] += 1
    if web is None:
        return None
    return {"execs": execs, "web_exec": web[1] - began, "request": request - began,
            "groups": groups}


def report(folder):
    if not os.path.exists(os.path.join(folder, STARTS)):
        print("No start was noted for the kernel's view.")
        return
    with open(os.path.join(folder, STARTS)) as file:
        starts = json.load(file)
    recorded = events(folder)
    by_label = collections.defaultdict(list)
    for start in starts:
        if start["request"] is None:
            continue
        seen = one_start(recorded, start["program"], start["request"])
        if seen is not None:
            by_label[start["label"]].append(seen)
    for label, seen in by_label.items():
        print()
        print(f"{label}, the kernel's view, medians of {len(seen)} starts, ms after the "
              f"program's exec:")
        print()
        print("| process exec'd | ms |")
        print("|---|---:|")
        names = sorted({name for one in seen for name in one["execs"]},
                       key=lambda name: statistics.median(
                           one["execs"][name] for one in seen if name in one["execs"]))
        for name in names:
            values = [one["execs"][name] for one in seen if name in one["execs"]]
            print(f"| {name} | {statistics.median(values) * 1000:.0f} |")
        print(f"| (the page's request reaches the service) | "
              f"{statistics.median(one['request'] for one in seen) * 1000:.0f} |")
        span = statistics.median((one["request"] - one["web_exec"]) for one in seen)
        print()
        print(f"The web process's main thread from its exec to the request "
              f"({span * 1000:.0f} ms), ms by what it ran:")
        print()
        print("| | ms |")
        print("|---|---:|")
        for name in [AT_EXEC] + [name for name, _ in GROUPS] + ["other"]:
            values = [one["groups"][name] * 1000.0 / RATE for one in seen]
            print(f"| {name} | {statistics.median(values):.0f} |")
        running = [sum(one["groups"].values()) * 1000.0 / RATE for one in seen]
        off = [(one["request"] - one["web_exec"]) * 1000 - run for one, run in zip(seen, running)]
        print(f"| off the CPU (waiting) | {statistics.median(off):.0f} |")
