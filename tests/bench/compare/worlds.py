#!/usr/bin/env python3
"""What the program's page scripts and script worlds cost each document: the bare engine window
with the program's scripts installed as the program installs them (vornik_script_worlds, the
texts the build generated, the same worlds, frames and message handlers), on the service's page
of 50 frames, as compare.py runs its contenders (private namespaces, the local HTTPS service).
Measured with none of the scripts, with all of them, and with each group alone: the page world's
scripts of the top document, the page world's scripts of every frame, each private world, and
an empty world in every frame (what a world costs before any script of it).

The window draws as the program does on a machine without a GPU (in software, the view
without compositing). Each start loads the page --loads times in the same window (the first in
a fresh web process, the rest warm). The web process extension bench_clock.cpp times each
document from the setting up of its page world to its first script in microseconds; the page's
own clock counts whole milliseconds. Also the load's stretch from the top's first script to its
load event, the web process's CPU time per warm load, and PSS (in the window's own process
tree) after the first load (after the last, it moves by tens of MiB with when the engine
collected the earlier documents' garbage). A group's cost is its figure less the figure without
scripts; medians over interleaved runs. A benchmark, not a test.

Run as root from the source tree, after building:  tests/bench/compare/worlds.py
"""

import argparse
import contextlib
import glob
import json
import os
import re
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import compare  # noqa: E402
import frames_page  # noqa: E402
from compare import namespace, Run, Contender  # noqa: E402
from compare import process_tree  # noqa: E402

# The program's scripts in the order it adds them (src/window/document_scripts.cpp): (group,
# file in the build tree, world by its shared name or None for the page's, frames). The worlds
# are all the one program world now; a group's own name here measures what a world of its own
# would cost. The history keys' list is put in at run time, so its file has none: the script's
# cost at a document's start is the same.
SCRIPTS = (
    ("page world, top", "src/bridge/generated_scripts/bridge_page.js", None, "top"),
    ("bridge world", "src/bridge/generated_scripts/bridge_relay.js", "BRIDGE_WORLD", "top"),
    ("frames world", "src/page/generated_scripts/frame_note.js", "FRAME_WORLD", "all"),
    ("history world", "src/browsing/generated_scripts/history_keys.js", "HISTORY_WORLD", "all"),
    ("page world, top", "src/page/generated_scripts/opener_listener.js", None, "top"),
    ("page world, top", "src/page/generated_scripts/page_script.js", None, "top"),
    ("page world, top", "src/page/generated_scripts/detached_clicks.js", None, "top"),
    ("file drop world", "src/web_features/generated_scripts/file_drop.js", "FILE_DROP_WORLD",
     "top"),
    ("page world, every frame", "src/web_features/generated_scripts/launcher_badge_page.js",
     None, "all"),
    ("badge world", "src/web_features/generated_scripts/launcher_badge_relay.js", "BADGE_WORLD",
     "top"),
    ("page world, every frame",
     "src/web_features/generated_scripts/storage_persistence_page.js", None, "all"),
    ("storage world", "src/web_features/generated_scripts/storage_persistence_relay.js",
     "STORAGE_WORLD", "top"),
)
# (group, handler's shared name, world's shared name, kind)
HANDLERS = (
    ("bridge world", "BRIDGE_HANDLER", "BRIDGE_WORLD", "reply"),
    ("frames world", "FRAME_HANDLER", "FRAME_WORLD", "plain"),
    ("history world", "HISTORY_HANDLER", "HISTORY_WORLD", "plain"),
    ("file drop world", "FILE_DROP_HANDLER", "FILE_DROP_WORLD", "reply"),
    ("badge world", "BADGE_HANDLER", "BADGE_WORLD", "reply"),
    ("storage world", "STORAGE_HANDLER", "STORAGE_WORLD", "reply"),
)
EMPTY_WORLD = "an empty world, every frame"
GROUPS = ("page world, top", "page world, every frame", "bridge world", "frames world",
          "history world", "badge world", "file drop world", "storage world", EMPTY_WORLD)
NONE, ALL = "none of the scripts", "all of them (as the program)"
SETTLE = 2.0
# After the first load, memory is read once the page has settled, well before its next load.
FIRST_PAUSE_MS = 4000
# Without a GPU the program draws in software (start_environment.cpp); so does the window here.
SOFTWARE_ENV = ("GSK_RENDERER=cairo", "GDK_DEBUG=gl-disable", "WEBKIT_DISABLE_DMABUF_RENDERER=1")
PAUSE_MS = 300


def parse(argv):
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=7, help="starts of each variant (>= 7)")
    parser.add_argument("--frames", type=int, default=50)
    parser.add_argument("--loads", type=int, default=6,
                        help="loads of the page in each start (>= 2: one cold, the rest warm)")
    parser.add_argument("--only", action="append", default=[],
                        help="only these groups besides none and all (a comma list of words "
                             "of their names: bridge,frames,...)")
    parser.add_argument("--build-dir", default=os.path.join(compare.SOURCE, "build", "release"))
    parser.add_argument("--primary-host", default=None)
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE")
    parser.add_argument("--dump", metavar="FILE",
                        help="also write every load's figures and report to FILE, as JSON")
    options = parser.parse_args(argv)
    if options.runs < 7:
        parser.error("--runs must be at least 7")
    if options.loads < 2:
        parser.error("--loads must be at least 2")
    options.only = [key for value in options.only for key in value.split(",") if key]
    options.before_build_dir = None
    options.breakdown = False
    return options


def shared_names():
    """The names the program's scripts and C++ share, as the build fills them in."""
    with open(os.path.join(compare.SOURCE, "src", "names", "shared_names.cmake")) as source:
        names = dict(re.findall(r'^set\((\w+) "([^"]*)"\)', source.read(), re.MULTILINE))
    # A name made of another one, as the worlds are of the program's one world.
    return {key: re.sub(r"\$\{(\w+)\}", lambda m: names.get(m.group(1), ""), value)
            for key, value in names.items()}


def arguments(build_dir, groups, empty_script):
    """vornik_script_worlds' arguments for the scripts and handlers of `groups`."""
    names = shared_names()
    argv = []
    for group, handler, world, kind in HANDLERS:
        if group in groups:
            argv += ["--handler", names[handler], names[world], kind]
    for group, path, world, frames in SCRIPTS:
        if group in groups:
            argv += ["--script", os.path.join(build_dir, path),
                     names[world] if world else "-", frames]
    if EMPTY_WORLD in groups:
        argv += ["--script", empty_script, "bench-empty", "all"]
    return argv


def window_command(build_dir, groups, empty_script, query=""):
    """The command (url, profile) -> argv of the bare window with the scripts of `groups`,
    drawing as the program does here, with the benchmark's web process extension."""
    tools = os.path.join(build_dir, "tests", "bench", "compare")
    extra = arguments(build_dir, groups, empty_script)
    drawing = []
    if not glob.glob("/dev/dri/renderD*"):
        drawing = ["env", *SOFTWARE_ENV]
    return lambda url, profile: [
        *drawing, os.path.join(tools, "vornik_script_worlds"), url + query,
        *(["--software"] if drawing else []),
        "--extensions", os.path.join(tools, "web_process_extensions"), *extra]


def empty_world_script(base):
    path = os.path.join(base, "empty_world.js")
    with open(path, "w") as out:
        out.write("void 0;\n")
    return path


def variants_all():
    """The groups of all the program's scripts."""
    return tuple(g for g in GROUPS if g != EMPTY_WORLD)


def variants(options):
    chosen = [g for g in GROUPS
              if not options.only or any(word in g for word in options.only)]
    return [(NONE, ())] + [(group, (group,)) for group in chosen] + \
        [(ALL, variants_all())]


def _cpu_ms(stat_path):
    """(name, CPU time in ms) of a /proc stat file."""
    with open(stat_path) as stat:
        text = stat.read()
    fields = text.rsplit(")", 1)[1].split()
    used = (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")
    return text[text.index("(") + 1:text.rindex(")")], used


def cpu_ms(root):
    """CPU time in ms: {"web": the tree's web processes (threads that have ended count too),
    "main": their main threads, "tree": the whole tree, "threads": each web process thread's
    name with its total}."""
    figures = {"web": 0.0, "main": 0.0, "tree": 0.0, "threads": {}}
    for pid in process_tree(root):
        try:
            name, used = _cpu_ms(f"/proc/{pid}/stat")
            figures["tree"] += used
            if not name.startswith("WebKitWebProces"):
                continue
            figures["web"] += used
            for task in os.listdir(f"/proc/{pid}/task"):
                thread, spent = _cpu_ms(f"/proc/{pid}/task/{task}/stat")
                if int(task) == pid:
                    figures["main"] += spent
                figures["threads"][thread] = figures["threads"].get(thread, 0.0) + spent
        except OSError:
            continue
    return figures


def one_start(bench, contender, options):
    """Loads the page options.loads times in one window: the figures of each load."""
    server = bench.run.server
    mark = server.mark()
    first = len(bench.requested)
    bench.frame_requests.clear()
    program, _, _ = bench._launch(contender, frames_page.page_name(options.frames))
    loads = []
    try:
        seen = 0
        while seen < options.loads:
            reports = server.reports("load", after=mark)
            if len(reports) <= seen:
                if not program.running() or time.monotonic() - reports[-1].time > 30:
                    raise AssertionError(f"the page stopped after {seen} loads")
                time.sleep(0.002)
                continue
            # Read at once, in the page's pause before its next load.
            cpu = cpu_ms(program.pid)
            report = reports[seen]
            index = first + seen
            frames = [t for t in bench.frame_requests
                      if bench.requested[index] <= t <= report.time]
            split = frames_page.split(report.body, bench.requested[index],
                                      bench.answered[index], report.time, frames)
            if split["frames"] != options.frames:
                raise AssertionError(f"load {seen + 1} reported {split['frames']} frames")
            loads.append(dict(split=split, cpu=cpu, body=report.body))
            seen += 1
            if seen == 1:
                time.sleep(SETTLE)
                first_tree, _ = compare.tree_memory_kib(bench.tree_pss, program.pid)
                if len(server.reports("load", after=mark)) > 1 or \
                        len(bench.requested) > first + 1:
                    raise AssertionError("the second load began before memory was read")
                # The next load's CPU counts from here: the settling is none of it.
                loads[0]["cpu"] = cpu_ms(program.pid)
    finally:
        program.stop()
    warm = loads[1:]

    def per_warm_load(key):
        return (loads[-1]["cpu"][key] - loads[0]["cpu"][key]) / len(warm)

    def median_of(key, which):
        values = [load["split"][key] for load in which if load["split"][key] is not None]
        return statistics.median(values) if values else None

    return {
        "loads": loads,
        "top cold": loads[0]["split"]["top world to first script"],
        "top warm": median_of("top world to first script", warm),
        "frame cold": loads[0]["split"]["frame world to first script"],
        "frame warm": median_of("frame world to first script", warm),
        "frames sum warm": median_of("frames world to first script, sum", warm),
        "load warm": median_of("first script to load", warm),
        "whole cold": loads[0]["split"]["whole"],
        "whole warm": median_of("whole", warm),
        "main cpu": per_warm_load("main"),
        "web cpu": per_warm_load("web"),
        "tree cpu": per_warm_load("tree"),
        "first tree": first_tree / 1024,
    }


COLUMNS = (
    ("top cold", "top document, first load: world set up → first script", "{:.2f}", "ms"),
    ("top warm", "top document, warm", "{:.2f}", "ms"),
    ("frame cold", "one frame, first load", "{:.3f}", "ms"),
    ("frame warm", "one frame, warm", "{:.3f}", "ms"),
    ("load warm", "warm load: top's first script → load event", "{:.1f}", "ms"),
    ("whole warm", "warm load: request → load report at the service", "{:.1f}", "ms"),
    ("main cpu", "web process main thread's CPU per warm load", "{:.0f}", "ms"),
    ("web cpu", "web process CPU per warm load", "{:.0f}", "ms"),
    ("tree cpu", "whole tree's CPU per warm load", "{:.0f}", "ms"),
    ("first tree", "PSS in own tree after the first load", "{:.1f}", "MiB"),
)


def table(figures, names, options):
    lines = [f"The bare engine on the page of {options.frames} frames, loaded {options.loads} "
             f"times a start (the first in a fresh web process); medians of {options.runs} "
             "interleaved starts. Each cell: the figure, and in brackets the figure less the "
             "one without scripts.", ""]
    lines.append("| | " + " | ".join(f"{heading} ({unit})" for _, heading, _, unit in COLUMNS)
                 + " |")
    lines.append("|---|" + "---:|" * len(COLUMNS))
    base = {key: statistics.median([f[key] for f in figures[NONE] if f[key] is not None])
            for key, *_ in COLUMNS if figures[NONE]}
    for name in names:
        runs = figures[name]
        cells = []
        for key, _, form, _ in COLUMNS:
            values = [f[key] for f in runs if f[key] is not None]
            if not values:
                cells.append("failed")
                continue
            value = statistics.median(values)
            cell = form.format(value)
            if name != NONE and key in base:
                cell += f" ({'+' if value >= base[key] else '−'}"
                cell += form.format(abs(value - base[key])) + ")"
            cells.append(cell)
        lines.append(f"| {name} | " + " | ".join(cells) + " |")
    return "\n".join(lines)


def inside(options, keep):
    base = namespace.enter(keep)
    alternate = compare.cached(options.build_dir, "VORNIK_ALTERNATE_SERVICE_HOST")
    tool = os.path.join(options.build_dir, "tests", "bench", "compare", "vornik_script_worlds")
    empty_script = empty_world_script(base)
    with contextlib.ExitStack() as stack:
        run = Run(base, stack, options.primary_host, alternate, frames_page.PAGES)
        query = f"?loads={options.loads}&pause={PAUSE_MS}&firstpause={FIRST_PAUSE_MS}"
        chosen = [Contender(name, name,
                            window_command(options.build_dir, groups, empty_script, query), tool)
                  for name, groups in variants(options)]
        bench = compare.Bench(run, options, chosen)
        frames_page.install(bench)
        figures = {c.key: [] for c in chosen}
        for index in range(options.runs):
            order = chosen[index % len(chosen):] + chosen[:index % len(chosen)]
            for contender in order:
                try:
                    figures[contender.key].append(one_start(bench, contender, options))
                except Exception as error:  # noqa: BLE001 - a failed run is reported
                    print(f"  run {index + 1}, {contender.label}: failed: {error}", flush=True)
            print(f"  run {index + 1}/{options.runs} done", flush=True)
        print()
        print(table(figures, [c.key for c in chosen], options), flush=True)
        if options.dump:
            with open(options.dump, "w") as out:
                json.dump(figures, out)
    return 0


def main():
    return compare.bench_main(__file__, parse, inside, "The measurement",
                              outputs=(("--dump", "file"),))


if __name__ == "__main__":
    sys.exit(main())
