"""The window's downloads panel as the accessibility bus shows it: one row a download, with its
file name, its detail line, its bar while it runs, and its buttons."""

import subprocess
import time
from typing import NamedTuple, Optional

from harness.accessibility import Accessibility
from harness.checks import expect

PANEL = "Downloads"
CANCEL = "Cancel"
SHOW = "Show in Folder"
DISMISS = "Dismiss"
NO_SPACE = "There is no space left on the disk"
NOT_WRITABLE = "The Downloads folder cannot be written"
FOLDER_MISSING = "There is no Downloads folder"
CANCELLED = "Cancelled"
STALLED = "Stalled \u00b7 "


def saved_as(name):
    return f"Saved to Downloads as \u201c{name}\u201d"


class Row(NamedTuple):
    title: str
    detail: str
    # The bar's fraction, None when the row shows no bar.
    fraction: Optional[float]
    buttons: dict

    def __repr__(self):
        bar = "" if self.fraction is None else f" [{self.fraction:.2f}]"
        return f"{self.title!r}: {self.detail!r}{bar} {sorted(self.buttons)}"


def rows(tree):
    """The panel's rows in order; none when the window shows no panel."""
    panel = next((node for node in tree.nodes if node.name == PANEL and node.role != "label"),
                 None)
    if panel is None:
        return []
    inside = tree.under(panel)
    buttons = [node for node in inside if node.is_button()]

    def below(node, path):
        return node.path[:len(path)] == path and len(node.path) > len(path)

    def row_of(label):
        # A row is the smallest part of the panel that holds buttons as well as the label.
        path = label.path[:-1]
        while len(path) > len(panel.path):
            if any(below(button, path) for button in buttons):
                return path
            path = path[:-1]
        return None

    labels = {}
    for node in inside:
        parent = tree.parent(node)
        if node.role != "label" or (parent is not None and parent.is_button()):
            continue
        path = row_of(node)
        if path is not None:
            labels.setdefault(path, []).append(node.words)
    found = []
    for path, texts in labels.items():
        if texts == [PANEL]:
            continue  # the panel's heading
        bars = [node for node in inside if below(node, path) and node.role == "progress bar"]
        fraction = None
        if bars and bars[0].value is not None:
            fraction = bars[0].value / (bars[0].maximum or 1)
        found.append(Row(texts[0], texts[1] if len(texts) > 1 else "", fraction,
                         {node.name: node for node in buttons if below(node, path)}))
    return found


class Panel:
    """The panel of the program that pid_of() names, which may be started again."""

    def __init__(self, env, pid_of):
        self.env = env
        self.pid_of = pid_of
        self.last = []
        self.error = None

    @property
    def reader(self):
        return Accessibility(self.env, self.pid_of())

    def rows(self):
        """The rows now; none while the tree cannot be read, which the waits then tell."""
        try:
            tree = self.reader.tree()
        except (RuntimeError, subprocess.TimeoutExpired) as error:
            self.error = str(error)
            tree = None
        else:
            self.error = None
        self.last = rows(tree) if tree is not None else []
        return self.last

    def _seen(self):
        return self.error or self.last or "nothing"

    def wait_row(self, what, where, timeout):
        """The first row that where() accepts, looked for until timeout."""
        deadline = time.monotonic() + timeout
        while True:
            row = next((row for row in self.rows() if where(row)), None)
            if row is not None:
                return row
            if time.monotonic() >= deadline:
                raise AssertionError(f"timed out after {timeout:g} s waiting for {what}; the "
                                     f"panel shows {self._seen()}")
            time.sleep(0.2)

    def wait_shown(self, title, detail, timeout):
        return self.wait_row(f"a row {title!r} that says {detail!r}",
                             lambda row: row.title == title and row.detail == detail, timeout)

    def wait_gone(self, title, timeout):
        deadline = time.monotonic() + timeout
        while any(row.title == title for row in self.rows()):
            if time.monotonic() >= deadline:
                raise AssertionError(f"the row {title!r} stayed {timeout:g} s; the panel shows "
                                     f"{self._seen()}")
            time.sleep(0.2)

    def press(self, row, button):
        expect(button in row.buttons, f"the row {row!r} has no {button!r} button")
        self.reader.press(row.buttons[button])
