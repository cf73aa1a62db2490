"""Private network, mount and process namespaces for one run.

Outside: the run is re-started under `unshare` with a fresh base folder. Inside: loopback is
brought up, the service hosts are pointed at 127.0.0.1 through a bind-mounted hosts file, and a
CA bundle with the run's own test CA is bind-mounted over the system one. When the first process
of the namespace ends, the kernel ends every other process in it, so nothing outlives the run.
"""

import os
import shutil
import subprocess
import sys
import tempfile

SKIP_RETURN_CODE = 77
INSIDE_FLAG = "--inside-namespace"
SYSTEM_CA_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"


def skip_unless_root(what):
    if os.geteuid() != 0:
        print(f"SKIP: {what} needs root: it makes private network and mount namespaces with "
              "unshare. Run it as root.", flush=True)
        sys.exit(SKIP_RETURN_CODE)
    missing = [tool for tool in ("unshare", "ip", "mount") if shutil.which(tool) is None]
    if missing:
        print(f"SKIP: {what} needs {', '.join(missing)} (scripts/install-deps installs them).",
              flush=True)
        sys.exit(SKIP_RETURN_CODE)


def run_inside(script, args):
    """Runs `script args` inside fresh namespaces; returns its exit status."""
    base = tempfile.mkdtemp(prefix="vornik-e2e-")
    command = [
        "unshare", "--net", "--mount", "--pid", "--fork", "--kill-child", "--mount-proc",
        sys.executable, script, *args, INSIDE_FLAG, base,
    ]
    try:
        return subprocess.call(command)
    except KeyboardInterrupt:
        return 130
    finally:
        shutil.rmtree(base, ignore_errors=True)


def split_inside_flag(argv):
    """Returns (base folder or None, the other arguments)."""
    if INSIDE_FLAG in argv:
        at = argv.index(INSIDE_FLAG)
        return argv[at + 1], argv[:at] + argv[at + 2:]
    return None, argv


def _run(*command):
    subprocess.run(command, check=True, stdin=subprocess.DEVNULL, timeout=30)


def prepare(base):
    """Makes the base folder private to the namespace (a tmpfs) and brings up loopback."""
    _run("mount", "-t", "tmpfs", "-o", "mode=0755", "vornik-e2e", base)
    _run("ip", "link", "set", "lo", "up")
    # GLib's resolver asks with AI_ADDRCONFIG, which finds no IPv4 address while 127.0.0.1 is
    # the only one; a second loopback address makes the hosts file answers count.
    _run("ip", "addr", "replace", "127.0.0.2/32", "dev", "lo")


def point_hosts_at_loopback(base, hosts):
    path = os.path.join(base, "hosts")
    with open(path, "w") as out:
        out.write("127.0.0.1 localhost\n::1 localhost\n")
        for host in hosts:
            out.write(f"127.0.0.1 {host}\n")
    _run("mount", "--bind", path, "/etc/hosts")


def trust_test_ca(base, ca_pem_path):
    if not os.path.exists(SYSTEM_CA_BUNDLE):
        raise RuntimeError(f"{SYSTEM_CA_BUNDLE} is missing: install ca-certificates")
    path = os.path.join(base, "ca-bundle.crt")
    with open(SYSTEM_CA_BUNDLE, "rb") as system, open(ca_pem_path, "rb") as ours, \
            open(path, "wb") as out:
        out.write(system.read())
        out.write(b"\n")
        out.write(ours.read())
    _run("mount", "--bind", path, SYSTEM_CA_BUNDLE)
