#!/usr/bin/env python3
"""Side-by-side figures for the program, the bare engine window, Chromium's app mode and (when
installed) GNOME Web, all on the same local service page inside private namespaces (as the
end-to-end suite runs them): cold start until the page shows on the X screen and until its load
event, memory after load (plain PSS, and PSS with sharing counted only inside the contender's
own process tree), and a page-generated 50 MiB download from click to complete file. Prints one
table of medians over interleaved runs. A benchmark, not a test: it never fails on a figure.
Contenders whose program cannot be found are skipped.

Run as root from the source tree:  tests/bench/compare/compare.py
"""

import argparse
import contextlib
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
E2E = os.path.join(SOURCE, "tests", "e2e")
sys.dont_write_bytecode = True
sys.path.insert(0, E2E)

from harness import namespace  # noqa: E402
from harness.processes import Child, process_tree  # noqa: E402
from harness.run import Run  # noqa: E402
from harness.waiting import wait_for  # noqa: E402

# Installed when missing, for the comparison only: the browsers a user would pick instead, and
# the desktop portal through which GNOME Web's application mode finds its own desktop entry
# (without it, that browser stops at its first navigation).
BROWSER_PACKAGES = ("chromium", "epiphany-browser", "xdg-desktop-portal", "xdg-desktop-portal-gtk")
# The test page's marker block: the page is on screen once this colour shows.
MARKER = "12a05a"
DOWNLOAD_SIZE = 50 * 1024 * 1024
DOWNLOAD_NAME = "big.bin"
# Time after the load event before memory is read, so that start-up work has settled.
SETTLE = 3.0
LOAD_TIMEOUT = 60
DOWNLOAD_TIMEOUT = 120


def parse(argv):
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=7, help="runs of each measurement (>= 7)")
    parser.add_argument("--build-dir", default=os.path.join(SOURCE, "build", "release"))
    parser.add_argument("--no-build", action="store_true",
                        help="use the programs already built in --build-dir")
    parser.add_argument("--primary-host", default=None,
                        help="the primary service host (default: the build's setting)")
    parser.add_argument("--only", action="append", default=[],
                        help="measure only these contenders, a comma list or repeated "
                             "(vornik, before, bare, epiphany, chromium)")
    parser.add_argument("--before-build-dir", metavar="FOLDER",
                        help="also measure the program built in FOLDER (say, of main's commit), "
                             "as \"before\"")
    parser.add_argument("--no-download", action="store_true",
                        help="measure start and memory only")
    parser.add_argument("--breakdown", action="store_true",
                        help="print each process's PSS (MiB) after every start")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="an environment variable for every contender (to find out why)")
    parser.add_argument("--keep-logs", metavar="FOLDER")
    options = parser.parse_args(argv)
    if options.runs < 7:
        parser.error("--runs must be at least 7")
    options.only = [key for value in options.only for key in value.split(",") if key]
    return options


# Outside the namespaces: browsers, build, settings.

def install_browsers(packages=BROWSER_PACKAGES):
    missing = [p for p in packages if subprocess.run(
        ["dpkg-query", "-W", "-f=${Status}", p], capture_output=True, text=True
    ).stdout.strip() != "install ok installed"]
    if missing:
        print(f"Installing {' '.join(missing)} to compare against", flush=True)
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        installed = subprocess.run(
            ["apt-get", "install", "-y", "-qq", "--no-install-recommends", *missing], env=env)
        if installed.returncode != 0:
            print("Could not install them; their rows are skipped", flush=True)


def build(options):
    if not os.path.exists(os.path.join(options.build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "--preset", "release"], cwd=SOURCE, check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", options.build_dir, "--target", "vornik",
                    "vornik_bare_webkit", "vornik_screen_watch", "vornik_tree_pss",
                    "-j", str(os.cpu_count() or 2)], check=True, stdout=subprocess.DEVNULL)


def cached(build_dir, name):
    with open(os.path.join(build_dir, "CMakeCache.txt")) as cache:
        for line in cache:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    raise RuntimeError(f"{name} is not set in {build_dir}")


# Inside: the contenders.

class Contender:
    def __init__(self, key, label, command, program):
        self.key = key
        self.label = label
        self.command = command  # (url, profile folder) -> argv
        self.program = program  # the executable, to skip the contender when it is missing

    def found(self):
        return shutil.which(self.program) is not None


def contenders(options, spki):
    vornik = os.path.join(options.build_dir, "src", "vornik")
    before = os.path.join(options.before_build_dir or "/nonexistent", "src", "vornik")
    bare = os.path.join(options.build_dir, "tests", "bench", "compare", "vornik_bare_webkit")
    chromium_flags = [
        "--no-sandbox",  # required as root
        "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--disable-default-apps",
        "--disable-client-side-phishing-detection", "--disable-breakpad", "--no-pings",
        "--metrics-recording-only", "--password-store=basic", "--window-size=1280,840",
        # Chromium keeps its own trust store; this trusts only the test server's key.
        f"--ignore-certificate-errors-spki-list={spki}",
    ]
    return [
        Contender("vornik", "Vornik", lambda url, profile: [vornik], vornik),
        Contender("before", "Vornik, before", lambda url, profile: [before], before),
        Contender("bare", "bare WebKitGTK 6.0 window", lambda url, profile: [bare, url], bare),
        Contender("epiphany", "GNOME Web 43 (application mode)",
                  lambda url, profile: ["epiphany", "--application-mode",
                                        f"--profile={profile}", url], "epiphany"),
        Contender("chromium", "Chromium --app",
                  lambda url, profile: ["chromium", *chromium_flags,
                                        f"--user-data-dir={profile}", f"--app={url}"],
                  "chromium"),
    ]


def peak_rss_kib(root):
    """The sum of each process's peak resident size (VmHWM) over root and its descendants.

    Pages shared between the processes count in each, so this is an upper bound; it is cheap
    enough to read once at the end of a download, and every process's own peak is in it."""
    total = 0
    for pid in process_tree(root):
        try:
            with open(f"/proc/{pid}/status") as status:
                for line in status:
                    if line.startswith("VmHWM:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def tree_memory_kib(tool, root):
    """(in-tree PSS, plain PSS) of root and its descendants, in KiB."""
    out = subprocess.run([tool, *map(str, process_tree(root))], check=True,
                         capture_output=True, text=True).stdout.split()
    return int(out[0]), int(out[1])


def breakdown_kib(root, breakdown):
    """Each process's plain PSS, for --breakdown."""
    for pid in process_tree(root):
        try:
            with open(f"/proc/{pid}/smaps_rollup") as rollup:
                pss = next(int(line.split()[1]) for line in rollup if line.startswith("Pss:"))
            with open(f"/proc/{pid}/comm") as comm:
                name = comm.read().strip()
        except (OSError, StopIteration):
            continue
        breakdown.append((name, pss))


def install_web_app(desktop, home, profile, argv):
    """What GNOME Web's "Install as web app" leaves behind: a marked profile and a desktop
    entry where the desktop portal (running in the session's HOME) looks for it."""
    app_id = os.path.basename(profile)
    open(os.path.join(profile, ".app"), "w").close()
    entry = ("[Desktop Entry]\nName=Vornik\nType=Application\nTerminal=false\n"
             f"Exec={' '.join(argv)}\nStartupNotify=true\nStartupWMClass={app_id}\n")
    for owner in (home, desktop.home):
        folder = os.path.join(owner, ".local", "share", "xdg-desktop-portal", "applications")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"{app_id}.desktop"), "w") as out:
            out.write(entry)


class Bench:
    def __init__(self, run, options, chosen):
        self.run = run
        self.options = options
        self.contenders = chosen
        self.page = ["start.html"]
        self.count = 0
        self.requested = []
        tools = os.path.join(options.build_dir, "tests", "bench", "compare")
        self.screen_watch = os.path.join(tools, "vornik_screen_watch")
        self.tree_pss = os.path.join(tools, "vornik_tree_pss")

        def serve(handler, url):
            self.requested.append(time.monotonic())
            handler.serve_fixture("/" + self.page[0])
        run.server.routes["/"] = serve
        self.expected = hashlib.sha256(bytes(range(256)) * (DOWNLOAD_SIZE // 256)).hexdigest()

    def _launch(self, contender, page):
        self.count += 1
        self.page[0] = page
        home = os.path.join(self.run.base, "runs", f"{self.count}-{contender.key}")
        self.run.desktop.make_home(home)
        profile = os.path.join(home, ".local", "share",
                               f"org.gnome.Epiphany.WebApp_bench{self.count}")
        os.makedirs(profile, exist_ok=True)
        url = f"https://{self.run.primary}/"
        argv = contender.command(url, profile)
        if contender.key == "epiphany":
            install_web_app(self.run.desktop, home, profile, argv)
        mark = self.run.server.mark()
        requests = len(self.requested)
        # Watching from before the spawn, so that no frame goes unseen.
        watch = subprocess.Popen([self.screen_watch, MARKER, str(LOAD_TIMEOUT)],
                                 env=self.run.desktop.env(), stdout=subprocess.PIPE, text=True)
        try:
            if watch.stdout.readline().strip() != "ready":
                raise RuntimeError("the screen watcher did not start")
            started = time.monotonic()
            self.started = started
            extra = dict(item.split("=", 1) for item in self.options.env)
            program = Child(contender.key, argv, env=self.run.desktop.env(extra, home=home),
                            log_path=os.path.join(self.run.desktop.logs,
                                                  f"{self.count}-{contender.key}.log"))
            try:
                report = self.run.server.wait_report("load", LOAD_TIMEOUT,
                                                     f"{contender.label} to load the page",
                                                     after=mark)
                shown = watch.stdout.readline().strip()
                if not shown:
                    raise AssertionError(f"{contender.label} never showed the page's marker")
            except AssertionError:
                program.stop()
                raise
        finally:
            watch.kill()
            watch.wait()
        times = {"screen": float(shown) - started, "load": report.time - started,
                 "load_page": page_clock_load(report, started),
                 "request": (self.requested[requests] - started
                             if len(self.requested) > requests else None)}
        return program, home, times

    def start_and_memory(self, contender):
        program, _, times = self._launch(contender, "start.html")
        try:
            time.sleep(SETTLE)
            in_tree, plain = tree_memory_kib(self.tree_pss, program.pid)
            if self.options.breakdown:
                breakdown = []
                breakdown_kib(program.pid, breakdown)
                print(f"    {contender.label}: " + ", ".join(
                    f"{name} {kib / 1024:.0f}" for name, kib in breakdown if kib > 1024),
                    flush=True)
            return dict(times, pss=plain / 1024, tree=in_tree / 1024)
        finally:
            program.stop()

    def download(self, contender):
        program, home, _ = self._launch(contender, "download.html")
        try:
            window = wait_for(
                lambda: next((w for pid in process_tree(program.pid)
                              for w, _ in self.run.screen.top_level_windows(pid)), None),
                LOAD_TIMEOUT, f"a window of {contender.label}")
            geometry = self.run.screen.geometry(window)
            self.run.screen.activate(window)
            time.sleep(0.5)
            path = os.path.join(home, "Downloads", DOWNLOAD_NAME)
            started = time.monotonic()
            self.run.screen.click(window, geometry["width"] // 2, geometry["height"] * 2 // 3)

            def complete():
                try:
                    return os.path.getsize(path) == DOWNLOAD_SIZE and not any(
                        name != DOWNLOAD_NAME for name in os.listdir(os.path.dirname(path)))
                except OSError:
                    return False
            wait_for(complete, DOWNLOAD_TIMEOUT, f"{contender.label} to save the file",
                     interval=0.005)
            seconds = time.monotonic() - started
            peak = peak_rss_kib(program.pid) / 1024
            with open(path, "rb") as saved:
                if hashlib.sha256(saved.read()).hexdigest() != self.expected:
                    raise AssertionError(f"{contender.label} saved other bytes")
            return seconds, peak
        finally:
            program.stop()
            shutil.rmtree(home, ignore_errors=True)


def measure(bench, runs):
    figures = {c.key: {"screen": [], "load": [], "load_page": [], "request": [], "pss": [],
                       "tree": [], "download": [], "peak": [], "errors": []}
               for c in bench.contenders}
    for index in range(runs):
        # Interleaved, and in a rotating order, so that no contender always goes first.
        order = bench.contenders[index % len(bench.contenders):] + \
            bench.contenders[:index % len(bench.contenders)]
        for contender in order:
            steps = [("start", bench.start_and_memory)]
            # A contender that has failed to save the file twice is not asked again: each
            # failure waits out the whole timeout.
            if not bench.options.no_download and \
                    sum(e.startswith("download") for e in figures[contender.key]["errors"]) < 2:
                steps.append(("download", bench.download))
            for name, step in steps:
                try:
                    value = step(contender)
                except Exception as error:  # noqa: BLE001 - a failed run is reported, not fatal
                    figures[contender.key]["errors"].append(f"{name}: {error}")
                    print(f"  run {index + 1}, {contender.label}, {name}: failed: {error}",
                          flush=True)
                    continue
                if name == "start":
                    for metric, figure in value.items():
                        if figure is not None:
                            figures[contender.key][metric].append(figure)
                else:
                    figures[contender.key]["download"].append(value[0])
                    figures[contender.key]["peak"].append(value[1])
            print(f"  run {index + 1}/{runs}: {contender.label} done", flush=True)
    return figures


def page_clock_load(report, started):
    """When the load event came by the page's own clock, in seconds after `started` (monotonic),
    or None when the page did not say."""
    at = report.body.get("at") if isinstance(report.body, dict) else None
    if not isinstance(at, (int, float)):
        return None
    wall_minus_monotonic = time.time() - time.monotonic()
    return at / 1000.0 - wall_minus_monotonic - started


def median(values, form, measured=True):
    if not measured:
        return "not measured"
    return form.format(statistics.median(values)) if values else "failed"


def table(bench, figures, runs):
    download = not bench.options.no_download
    lines = [f"Medians of {runs} interleaved runs, each from a fresh profile:", "",
             "| | page on screen | load event | PSS after load | PSS in its own tree |"
             + (" 50 MiB download, click to file | peak RSS during it |" if download else ""),
             "|---|---:|---:|---:|---:|" + ("---:|---:|" if download else "")]
    for contender in bench.contenders:
        f = figures[contender.key]
        lines.append(f"| {contender.label} | {median(f['screen'], '{:.2f} s')} | "
                     f"{median(f['load'], '{:.2f} s')} | {median(f['pss'], '{:.0f} MiB')} | "
                     f"{median(f['tree'], '{:.0f} MiB')} |"
                     + (f" {median(f['download'], '{:.2f} s')} | {median(f['peak'], '{:.0f} MiB')} |"
                        if download else ""))
    lines += ["", "Timeline, medians in seconds after the spawn:", "",
              "| | request reaches the service | load event, by the page's clock "
              "| load event reaches the service | page on screen |",
              "|---|---:|---:|---:|---:|"]
    for contender in bench.contenders:
        f = figures[contender.key]
        lines.append(f"| {contender.label} | {median(f['request'], '{:.3f}')} | "
                     f"{median(f['load_page'], '{:.3f}')} | "
                     f"{median(f['load'], '{:.3f}')} | {median(f['screen'], '{:.3f}')} |")
    lines.append("")

    def ratio(key, other, metric):
        a, b = figures.get(key, {}).get(metric), figures.get(other, {}).get(metric)
        if not a or not b:
            return None
        return statistics.median(a) / statistics.median(b)
    for text, key, other, metric in (
            ("page on screen, Vornik / Chromium (goal <= 1.0)", "vornik", "chromium", "screen"),
            ("load event reaching the service, Vornik / Chromium (goal <= 1.05)", "vornik",
             "chromium", "load"),
            ("load event by the page's clock, Vornik / Chromium (goal <= 1.05)", "vornik",
             "chromium", "load_page"),
            ("PSS in its own tree, Vornik / Chromium (goal <= 0.65)", "vornik", "chromium",
             "tree"),
            ("plain PSS, Vornik / Chromium", "vornik", "chromium", "pss"),
            ("page on screen, Vornik / GNOME Web", "vornik", "epiphany", "screen"),
            ("page on screen, Vornik / before", "vornik", "before", "screen"),
            ("download, Vornik / Chromium", "vornik", "chromium", "download"),
            ("download, Vornik / bare engine's own write (goal <= 3.0)", "vornik", "bare",
             "download"),
            ("download, Vornik / before", "vornik", "before", "download"),
            ("peak RSS during the download, Vornik / before", "vornik", "before", "peak")):
        value = ratio(key, other, metric)
        if value is not None:
            lines.append(f"- {text}: {value:.2f}")
    return "\n".join(lines)


def inside(options, keep):
    base = namespace.enter(keep)
    primary = options.primary_host
    alternate = cached(options.build_dir, "VORNIK_ALTERNATE_SERVICE_HOST")
    with contextlib.ExitStack() as stack:
        run = Run(base, stack, primary, alternate, os.path.join(HERE, "pages"))
        try:
            chosen = found_contenders(options, service_spki(base))
            bench = Bench(run, options, chosen)
            figures = measure(bench, options.runs)
            print()
            print(table(bench, figures, options.runs), flush=True)
            return 0
        finally:
            if options.keep_logs:
                shutil.copytree(run.desktop.logs, options.keep_logs, dirs_exist_ok=True)


def service_spki(base):
    """The test service's public key, as a browser pins it (base64 of its SHA-256)."""
    return subprocess.run(
        "openssl x509 -in server.pem -pubkey -noout | openssl pkey -pubin -outform der"
        " | openssl dgst -sha256 -binary | base64", shell=True, check=True,
        cwd=os.path.join(base, "tls"), capture_output=True, text=True).stdout.strip()


def found_contenders(options, spki, among=None):
    """The contenders asked for (--only, else all but "before" unless its build is given),
    limited to the keys of `among` when given; one that cannot be found is said and skipped."""
    chosen = []
    for contender in contenders(options, spki):
        if among is not None and contender.key not in among:
            continue
        wanted = (contender.key in options.only if options.only
                  else contender.key != "before" or options.before_build_dir)
        if wanted and contender.found():
            chosen.append(contender)
        elif wanted:
            print(f"Skipping {contender.label}: {contender.program} not found", flush=True)
    return chosen


def hand_inside(options, argv):
    """Adds to `argv` what the run inside the namespaces needs of the build trees (made absolute)
    and the service host, and gives the paths the namespaces must keep."""
    options.build_dir = os.path.abspath(options.build_dir)
    if options.primary_host is None:
        argv += ["--primary-host", cached(options.build_dir, "VORNIK_PRIMARY_SERVICE_HOST")]
    argv += ["--build-dir", options.build_dir]
    keep = [HERE, E2E, options.build_dir]
    if options.before_build_dir:
        options.before_build_dir = os.path.abspath(options.before_build_dir)
        argv += ["--before-build-dir", options.before_build_dir]
        keep.append(options.before_build_dir)
    return keep


def bench_main(script, parse, inside, what, outputs=(), before=None, around=None):
    """A benchmark's main(): outside the namespaces, as root, `before(options)` (installing,
    building), then the script again inside them with the build trees and service host handed
    in; inside, `inside(options, keep)`. `outputs` are (flag, "folder" or "file") of options that
    name where the run writes: made absolute, handed in and kept across the namespaces.
    `around(options)`, a context manager, holds the run inside from outside."""
    keep, argv = namespace.split_inside_flag(sys.argv[1:])
    options = parse(argv)
    if keep is not None:
        return inside(options, keep)
    if os.geteuid() != 0:
        print(f"{what} runs inside private namespaces and needs root.", file=sys.stderr)
        return 1
    if before is not None:
        before(options)
    keep = hand_inside(options, argv)
    for flag, kind in outputs:
        name = flag.lstrip("-").replace("-", "_")
        if not getattr(options, name):
            continue
        path = os.path.abspath(getattr(options, name))
        setattr(options, name, path)
        if kind == "folder":
            os.makedirs(path, exist_ok=True)
            keep.append(path)
        else:
            keep.append(os.path.dirname(path))
        argv += [flag, path]
    with around(options) if around is not None else contextlib.nullcontext():
        return namespace.run_inside(os.path.abspath(script), argv, keep)


def install_and_build(options):
    install_browsers()
    if not options.no_build:
        build(options)


def main():
    return bench_main(__file__, parse, inside, "The comparison",
                      outputs=(("--keep-logs", "folder"),), before=install_and_build)


if __name__ == "__main__":
    sys.exit(main())
