"""Named checks of one scenario group. A failed check is reported and the group goes on, so
one failure does not hide the rest; a failed required check ends the group."""

import sys
import time
import traceback


class GroupAborted(Exception):
    pass


class Checks:
    def __init__(self, group):
        self.group = group
        self.passed = []
        self.failed = []

    def step(self, name, required=False):
        """Decorator: runs the function at once as the check `name`; the decorated name is bound
        to what the function returned (None when it failed)."""
        def run(function):
            started = time.monotonic()
            try:
                value = function()
            except Exception as error:  # noqa: BLE001 - every failure is a failed check
                took = time.monotonic() - started
                reason = str(error) or type(error).__name__
                if not isinstance(error, AssertionError):
                    reason = "".join(traceback.format_exception_only(type(error), error)).strip()
                self.failed.append((name, reason))
                print(f"FAIL  {self.group}: {name} ({took:.1f} s): {reason}", flush=True)
                if required:
                    raise GroupAborted(name) from error
                return None
            self.passed.append(name)
            print(f"PASS  {self.group}: {name} ({time.monotonic() - started:.1f} s)", flush=True)
            return value
        return run

    def summary(self):
        line = f"{self.group}: {len(self.passed)} passed, {len(self.failed)} failed"
        print(line, flush=True)
        sys.stdout.flush()
        return not self.failed


def expect(condition, message):
    if not condition:
        raise AssertionError(message)
