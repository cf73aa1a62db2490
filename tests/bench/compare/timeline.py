#!/usr/bin/env python3
"""Where the start goes: runs the program (and, with --before-build-dir, another build of it)
as compare.py does, with a marker library preloaded (start_timeline.cpp) that notes the program's
main, its GTK and engine calls on the main thread, its first painted frame, and every connect and
exec of it and of the engine's helper processes. Prints the median time after the spawn of each
event, beside the page's request reaching the service, its load event and the page on screen.
A benchmark, not a test.

Run as root from the source tree, after building:  tests/bench/compare/timeline.py --runs 7
"""

import argparse
import contextlib
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import compare  # noqa: E402
import sched_timeline  # noqa: E402
import frames_page  # noqa: E402
import worlds  # noqa: E402
from compare import namespace, Run, Contender  # noqa: E402

# Events seen in fewer runs than this share are left out (one-off connects).
SEEN_IN = 0.5


def parse(argv):
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--build-dir", default=os.path.join(compare.SOURCE, "build", "release"))
    parser.add_argument("--before-build-dir", metavar="FOLDER")
    parser.add_argument("--primary-host", default=None)
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE")
    parser.add_argument("--strace", metavar="FOLDER",
                        help="also trace every process's execs and connects with strace into "
                             "FOLDER, one file a start (the times are wall-clock)")
    parser.add_argument("--sched", metavar="FOLDER",
                        help="instead of the marker library, record the machine with perf into "
                             "FOLDER: when each of the engine's processes was exec'd and what the "
                             "web process's main thread ran before the page's request, in plain "
                             "starts")
    parser.add_argument("--all", action="store_true",
                        help="every event, also those of the engine's inner workings")
    parser.add_argument("--stretch", action="store_true",
                        help="the stretch from the page's request to its load event, split by "
                             "the page's own timing: on the service's page of --frames frames, "
                             "for the program (with the benchmark's finer clock in its web "
                             "process), Chromium --app, and the bare engine drawing as the "
                             "program does, with the program's scripts and without")
    parser.add_argument("--frames", type=int, default=0, help="the --stretch page's frames")
    options = parser.parse_args(argv)
    options.breakdown = False
    return options


def events_of(log_path, ui_pid, started):
    """{event name: seconds after the spawn} of one start, first occurrence of each."""
    names = {}
    pid_roles = {}
    try:
        with open(log_path) as log:
            lines = log.read().splitlines()
    except OSError:
        return names
    # The program is the first vornik to be linked (under strace, the spawned process is strace).
    linked = [line.split(" ")[0] for line in lines if line.split(" ")[1:3] == ["vornik", "linked"]]
    if linked:
        ui_pid = int(linked[0])
    for line in lines:
        parts = line.split(" ")
        if len(parts) < 4:
            continue
        pid, process, event, stamp = int(parts[0]), parts[1], " ".join(parts[2:-1]), parts[-1]
        if event == "linked":
            pid_roles.pop(pid, None)  # a new program in this process
        if pid == ui_pid:
            role = "ui"
        else:
            # A child between fork and exec still carries its parent's name.
            role = pid_roles.setdefault(pid, process if process != "vornik" else "ui child")
        key = f"{role}: {event}"
        names.setdefault(key, float(stamp) - started)
    return names


def inside(options, keep):
    base = namespace.enter(keep)
    primary = options.primary_host
    alternate = compare.cached(options.build_dir, "VORNIK_ALTERNATE_SERVICE_HOST")
    preload = os.path.join(options.build_dir, "tests", "bench", "compare",
                           "libvornik_start_timeline.so")
    with contextlib.ExitStack() as stack:
        run = Run(base, stack, primary, alternate, os.path.join(HERE, "pages"))
        chosen = [Contender("vornik", "Vornik", None,
                            os.path.join(options.build_dir, "src", "vornik"))]
        if options.before_build_dir:
            chosen.append(Contender("before", "Vornik, before", None,
                                    os.path.join(options.before_build_dir, "src", "vornik")))
        if options.stretch:
            chosen += stretch_contenders(options, base)
        def command(program, key):
            def argv(url, profile):
                if not options.strace:
                    return [program]
                trace = os.path.join(options.strace, f"{key}-{bench.count}.strace")
                return ["strace", "-f", "-ttt", "--seccomp-bpf", "-e",
                        "trace=execve,connect,exit_group", "-o", trace, program]
            return argv
        for contender in chosen:
            if contender.command is None:
                contender.command = command(contender.program, contender.key)
        user_env = list(options.env)
        bench = compare.Bench(run, options, chosen)
        page = "start.html"
        if options.stretch:
            frames_page.install(bench)
            page = frames_page.page_name(options.frames)
        splits = {c.key: [] for c in chosen}
        seen = {c.key: [] for c in chosen}
        for index in range(options.runs):
            order = chosen[index % len(chosen):] + chosen[:index % len(chosen)]
            for contender in order:
                log_path = os.path.join(base, f"timeline-{index}-{contender.key}.log")
                options.env = user_env + [f"LD_PRELOAD={preload}",
                                          f"VORNIK_TIMELINE_LOG={log_path}"]
                if options.sched:
                    options.env = list(user_env)
                if options.stretch:
                    options.env = stretch_env(options, contender, user_env)
                mark, first = run.server.mark(), len(bench.requested)
                try:
                    program, _, times = bench._launch(contender, page)
                except Exception as error:  # noqa: BLE001 - a failed run is reported
                    print(f"  run {index + 1}, {contender.label}: failed: {error}", flush=True)
                    continue
                time.sleep(0.5)
                program.stop()
                if options.stretch:
                    report = run.server.reports("load", after=mark)[0]
                    splits[contender.key].append(frames_page.split(
                        report.body, bench.requested[first], bench.answered[first],
                        report.time, bench.frame_requests))
                    bench.frame_requests.clear()
                    if contender.key not in ("vornik", "before"):
                        continue
                if options.sched:
                    sched_timeline.note_start(
                        options.sched, contender.key, contender.label, contender.program,
                        bench.requested[first] if len(bench.requested) > first else None)
                events = events_of(log_path, program.pid, bench.started)
                for name in ("request", "load", "screen"):
                    if times.get(name) is not None:
                        events[{"request": "service: request arrives", "load": "service: load event",
                                "screen": "screen: page shows"}[name]] = times[name]
                seen[contender.key].append(events)
            print(f"  run {index + 1}/{options.runs} done", flush=True)
    for contender in chosen:
        runs = seen[contender.key]
        if not runs:
            continue
        keys = {key for events in runs for key in events}
        rows = []
        for key in keys:
            values = [events[key] for events in runs if key in events]
            if len(values) < SEEN_IN * len(runs):
                continue
            if not options.all and not interesting(key):
                continue
            rows.append((statistics.median(values), key, len(values)))
        rows.sort()
        print()
        print(f"{contender.label}, medians of {len(runs)} starts, ms after the spawn:")
        print()
        print("| event | ms | step |")
        print("|---|---:|---:|")
        last = 0.0
        for at, key, _ in rows:
            print(f"| {key} | {at * 1000:.0f} | +{(at - last) * 1000:.0f} |")
            last = at
    if options.stretch:
        print()
        print(f"The page of {options.frames} frames: from its request reaching the service to "
              f"its load event reaching it, medians of {options.runs} starts:")
        print()
        print(frames_page.split_table([(c.label, splits[c.key]) for c in chosen]))
    return 0


# --stretch: the contenders besides the program, and each one's environment.

def stretch_contenders(options, base):
    spki = subprocess.run(
        "openssl x509 -in server.pem -pubkey -noout | openssl pkey -pubin -outform der"
        " | openssl dgst -sha256 -binary | base64", shell=True, check=True,
        cwd=os.path.join(base, "tls"), capture_output=True, text=True).stdout.strip()
    chromium = next(c for c in compare.contenders(options, spki) if c.key == "chromium")
    tool = os.path.join(options.build_dir, "tests", "bench", "compare", "vornik_script_worlds")
    empty = worlds.empty_world_script(base)
    found = [Contender("scripts", "bare engine with the program's scripts",
                       worlds.window_command(options.build_dir, worlds.variants_all(), empty),
                       tool),
             Contender("bare", "bare engine, drawn as the program",
                       worlds.window_command(options.build_dir, (), empty), tool),
             chromium]
    return [contender for contender in found if contender.found()]


def stretch_env(options, contender, user_env):
    """The program keeps the marker library and gets the finer clock; the others neither."""
    if contender.key in ("vornik", "before"):
        extensions = os.path.join(options.build_dir, "tests", "bench", "compare",
                                  "web_process_extensions")
        return options.env + [f"VORNIK_TIMELINE_EXTENSIONS={extensions}"]
    return user_env


def interesting(key):
    event = key.split(": ", 1)[1]
    if event.startswith("connect:") and "/" in event and not event.startswith("connect:/"):
        return True  # the network
    if event.startswith("connect:"):
        return any(word in event for word in ("bus", "X11", "wayland", "dbus-proxy"))
    return True


def watched(options):
    # perf watches from outside the namespaces, where it sees every process.
    return sched_timeline.watching(options.sched) if options.sched else contextlib.nullcontext()


def main():
    return compare.bench_main(__file__, parse, inside, "The timeline",
                              outputs=(("--strace", "folder"), ("--sched", "folder")),
                              around=watched)


if __name__ == "__main__":
    sys.exit(main())
