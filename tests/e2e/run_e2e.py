#!/usr/bin/env python3
"""Runs one group of end-to-end scenarios against the real program, as a user would meet it:
in private network, mount and process namespaces, with a local HTTPS service on the service
hosts, a private X server, window manager and session bus, and a temporary HOME.

Exit status: 0 when every check passed, 1 when one failed, 77 (skipped) when not root.

CTest runs each group (`ctest -L e2e`); by hand, as root:
  tests/e2e/run_e2e.py --binary build/release/src/vornik --primary-host app.vornik.io \
      --alternate-host vornik.io --group all --keep-logs /tmp/e2e-logs [--backend wayland]
"""

import argparse
import contextlib
import os
import sys

# The source tree stays clean: no bytecode caches beside the harness.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import namespace  # noqa: E402
from harness.checks import Checks, GroupAborted  # noqa: E402
from harness.run import Run  # noqa: E402
from scenarios import (alternate, deep_link, downloads, engine_downloads,  # noqa: E402
                       harness_self_test, history, hostile, identity, startup, unreachable,
                       window)

GROUPS = {
    "window": window,
    "downloads": downloads,
    "engine_downloads": engine_downloads,
    "alternate": alternate,
    "deep_link": deep_link,
    "history": history,
    "harness": harness_self_test,
    "identity": identity,
    "hostile": hostile,
    "unreachable": unreachable,
    "startup": startup,
}
HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")


def parse(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", required=True, help="the program to run")
    parser.add_argument("--binary-arg", action="append", default=[],
                        help="an argument to start it with (repeatable)")
    parser.add_argument("--primary-host", required=True)
    parser.add_argument("--alternate-host", required=True)
    parser.add_argument("--group", required=True, choices=sorted(GROUPS) + ["all"])
    parser.add_argument("--backend", choices=("x11", "wayland"), default="x11",
                        help="the private desktop: Xvfb with a window manager, or a headless "
                             "Wayland compositor")
    parser.add_argument("--app-id", default="com.meridane.vornik",
                        help="the application id, which names the desktop entry")
    parser.add_argument("--keep-logs", metavar="FOLDER",
                        help="copy the run's logs here when it ends")
    return parser.parse_args(argv)


def run_groups(base, options):
    names = sorted(set(GROUPS) - {"harness"}) if options.group == "all" else [options.group]
    argv = [os.path.abspath(options.binary), *options.binary_arg]
    ok = True
    for index, name in enumerate(names):
        # Each group gets fresh namespaces' worth of state: its own folder, desktop and service.
        group_base = base if len(names) == 1 else os.path.join(base, name)
        os.makedirs(group_base, exist_ok=True)
        checks = Checks(name)
        with contextlib.ExitStack() as stack:
            run = None
            try:
                run = Run(group_base, stack, options.primary_host, options.alternate_host,
                          FIXTURES, backend=options.backend, app_id=options.app_id)
                GROUPS[name].run_group(run, checks, argv)
            except GroupAborted:
                pass
            except Exception as error:  # noqa: BLE001 - the set-up failing fails the group
                checks.failed.append(("set-up", str(error)))
                print(f"FAIL  {name}: set-up: {error}", flush=True)
            finally:
                if checks.failed and run is not None:
                    print(run.log_tails(), flush=True)
                if options.keep_logs and run is not None:
                    import shutil
                    shutil.copytree(run.desktop.logs, os.path.join(options.keep_logs, name),
                                    dirs_exist_ok=True)
        ok = checks.summary() and ok
    return 0 if ok else 1


def main():
    keep, argv = namespace.split_inside_flag(sys.argv[1:])
    options = parse(argv)
    if keep is None:
        namespace.skip_unless_root("the end-to-end suite")
        if not os.access(options.binary, os.X_OK):
            print(f"FAIL: {options.binary} is not an executable program", flush=True)
            return 1
        keep = [HERE, os.path.dirname(os.path.abspath(options.binary))]
        if options.keep_logs:
            os.makedirs(options.keep_logs, exist_ok=True)
            keep.append(options.keep_logs)
        return namespace.run_inside(os.path.abspath(__file__), argv, keep)
    return run_groups(namespace.enter(keep), options)


if __name__ == "__main__":
    sys.exit(main())
