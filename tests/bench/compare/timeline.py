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
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import compare  # noqa: E402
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
    parser.add_argument("--all", action="store_true",
                        help="every event, also those of the engine's inner workings")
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
        def command(program, key):
            def argv(url, profile):
                if not options.strace:
                    return [program]
                trace = os.path.join(options.strace, f"{key}-{bench.count}.strace")
                return ["strace", "-f", "-ttt", "--seccomp-bpf", "-e",
                        "trace=execve,connect,exit_group", "-o", trace, program]
            return argv
        for contender in chosen:
            contender.command = command(contender.program, contender.key)
        user_env = list(options.env)
        bench = compare.Bench(run, options, chosen)
        seen = {c.key: [] for c in chosen}
        for index in range(options.runs):
            order = chosen[index % len(chosen):] + chosen[:index % len(chosen)]
            for contender in order:
                log_path = os.path.join(base, f"timeline-{index}-{contender.key}.log")
                options.env = user_env + [f"LD_PRELOAD={preload}",
                                          f"VORNIK_TIMELINE_LOG={log_path}"]
                try:
                    program, _, times = bench._launch(contender, "start.html")
                except Exception as error:  # noqa: BLE001 - a failed run is reported
                    print(f"  run {index + 1}, {contender.label}: failed: {error}", flush=True)
                    continue
                time.sleep(0.5)
                program.stop()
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
    return 0


def interesting(key):
    event = key.split(": ", 1)[1]
    if event.startswith("connect:") and "/" in event and not event.startswith("connect:/"):
        return True  # the network
    if event.startswith("connect:"):
        return any(word in event for word in ("bus", "X11", "wayland", "dbus-proxy"))
    return True


def main():
    keep, argv = namespace.split_inside_flag(sys.argv[1:])
    options = parse(argv)
    if keep is not None:
        return inside(options, keep)
    if os.geteuid() != 0:
        print("The timeline runs inside private namespaces and needs root.", file=sys.stderr)
        return 1
    keep = compare.hand_inside(options, argv)
    if options.strace:
        options.strace = os.path.abspath(options.strace)
        os.makedirs(options.strace, exist_ok=True)
        argv += ["--strace", options.strace]
        keep.append(options.strace)
    return namespace.run_inside(os.path.abspath(__file__), argv, keep)


if __name__ == "__main__":
    sys.exit(main())
