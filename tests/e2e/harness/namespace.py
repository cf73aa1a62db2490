"""Private network, mount and process namespaces for one run.

The run is re-started under `unshare`. Inside, /tmp is a fresh tmpfs (so the X server's lock
files and sockets, and every file of the run, are private and vanish with it), loopback is
brought up, the service hosts are pointed at 127.0.0.1 through a bind-mounted hosts file, and a
CA bundle with the run's own test CA is bind-mounted over the system one. When the first process
of the namespace ends, the kernel ends every other process in it, so nothing outlives the run.
"""

import ctypes
import os
import shutil
import subprocess
import sys
import tempfile

SKIP_RETURN_CODE = 77
INSIDE_FLAG = "--inside-namespace"
SYSTEM_CA_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"
_MS_BIND = 4096
_MS_REC = 16384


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


def run_inside(script, args, keep_paths):
    """Runs `script args` inside fresh namespaces and returns its exit status. keep_paths are
    folders the run needs that may lie under /tmp; they stay reachable inside."""
    keep = os.pathsep.join(os.path.realpath(path) for path in keep_paths)
    command = [
        "unshare", "--net", "--mount", "--pid", "--fork", "--kill-child", "--mount-proc",
        sys.executable, script, *args, INSIDE_FLAG, keep,
    ]
    try:
        return subprocess.call(command, preexec_fn=_die_with_parent)
    except KeyboardInterrupt:
        return 130


def _die_with_parent():
    # If this process is killed, unshare goes too, and with it (--kill-child) the first process
    # of the namespace, whose end makes the kernel end every other process in it.
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, 9)  # PR_SET_PDEATHSIG, SIGKILL


def split_inside_flag(argv):
    """Returns (the folders to keep, or None outside the namespaces; the other arguments)."""
    if INSIDE_FLAG in argv:
        at = argv.index(INSIDE_FLAG)
        return [p for p in argv[at + 1].split(os.pathsep) if p], argv[:at] + argv[at + 2:]
    return None, argv


def _run(*command):
    subprocess.run(command, check=True, stdin=subprocess.DEVNULL, timeout=30)


def enter(keep_paths):
    """Sets up the inside of the namespaces; returns a fresh folder for the run."""
    _private_tmp(keep_paths)
    _run("ip", "link", "set", "lo", "up")
    # GLib's resolver asks with AI_ADDRCONFIG, which finds no IPv4 address while 127.0.0.1 is
    # the only one; a second loopback address makes the hosts file answers count.
    _run("ip", "addr", "replace", "127.0.0.2/32", "dev", "lo")
    return tempfile.mkdtemp(prefix="vornik-e2e-", dir="/tmp")


def _private_tmp(keep_paths):
    under_tmp = [path for path in keep_paths if path == "/tmp" or path.startswith("/tmp/")]
    # Folders under /tmp are held open across the new mount and bound back in place.
    held = [(path, os.open(path, os.O_PATH | os.O_DIRECTORY)) for path in under_tmp]
    _run("mount", "-t", "tmpfs", "-o", "mode=1777", "vornik-e2e", "/tmp")
    libc = ctypes.CDLL(None, use_errno=True)
    for path, fd in held:
        os.makedirs(path, exist_ok=True)
        if libc.mount(f"/proc/self/fd/{fd}".encode(), path.encode(), None,
                      _MS_BIND | _MS_REC, None) != 0:
            raise OSError(ctypes.get_errno(), f"cannot keep {path} inside the namespace")
        os.close(fd)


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
