"""What the screens of both desktops share: running their tools in the desktop's environment,
and waiting for a program's window."""

import subprocess

from .waiting import wait_for


class BaseScreen:
    def __init__(self, env):
        self.env = env

    def _run(self, *command, check=True):
        result = subprocess.run(command, env=self.env, capture_output=True, timeout=20)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(command)} failed: "
                               f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout

    def top_level_windows(self, pid):
        raise NotImplementedError

    def wait_window(self, pid, timeout):
        return wait_for(lambda: self.top_level_windows(pid), timeout,
                        f"a window of process {pid}")
