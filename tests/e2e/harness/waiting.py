"""Bounded waits: nothing in the suite waits without a limit."""

import time


class WaitTimeout(AssertionError):
    pass


def poll(predicate, timeout, interval=0.05):
    """Polls predicate until it returns something truthy; returns that value, or None when the
    time ran out first."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


def wait_for(predicate, timeout, what, interval=0.05):
    """Polls predicate until it returns something truthy; returns that value."""
    value = poll(predicate, timeout, interval)
    if not value:
        raise WaitTimeout(f"timed out after {timeout:g} s waiting for {what}")
    return value
