"""Bounded waits: nothing in the suite waits without a limit."""

import time


class WaitTimeout(AssertionError):
    pass


def wait_for(predicate, timeout, what, interval=0.05):
    """Polls predicate until it returns something truthy; returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise WaitTimeout(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)
