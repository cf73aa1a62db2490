"""The program's window as the accessibility bus shows it, read by a helper under the run's
session bus (accessible_tree.py): its labels, bars and buttons, and presses of its buttons."""

import json
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
READER = os.path.join(HERE, "accessible_tree.py")
SYSTEM_PYTHON = "/usr/bin/python3"
NO_APPLICATION = 2


class Node:
    def __init__(self, fields):
        self.path = tuple(fields["path"])
        self.role = fields.get("role", "")
        self.name = fields.get("name", "")
        self.text = fields.get("text")
        self.value = fields.get("value")
        self.maximum = fields.get("maximum")
        self.actions = fields.get("actions", [])
        self.error = fields.get("error")

    @property
    def words(self):
        """What the node says: a label's text, else its name."""
        return self.text if self.text is not None and self.role == "label" else self.name

    def is_button(self):
        return self.role in ("push button", "button", "toggle button")

    def __repr__(self):
        return f"{self.role} {self.words!r}"


class Tree:
    def __init__(self, nodes):
        self.nodes = nodes
        self._by_path = {node.path: node for node in nodes}

    def under(self, top):
        """The nodes below top, in the tree's order."""
        return [node for node in self.nodes
                if len(node.path) > len(top.path) and node.path[:len(top.path)] == top.path]

    def parent(self, node):
        return self._by_path.get(node.path[:-1]) if node.path else None


class Accessibility:
    """The accessible tree of one program, which must run on the desktop of env."""

    def __init__(self, env, pid):
        self.env = dict(env)
        self.pid = pid

    def _run(self, *args):
        return subprocess.run([SYSTEM_PYTHON, READER, str(self.pid), *args], env=self.env,
                              capture_output=True, text=True, timeout=30)

    def tree(self):
        """The tree now; None while the program has no accessible application."""
        result = self._run()
        if result.returncode == NO_APPLICATION:
            return None
        if result.returncode != 0:
            raise RuntimeError(f"reading the accessible tree failed: {result.stderr.strip()}")
        return Tree([Node(json.loads(line)) for line in result.stdout.splitlines() if line])

    def press(self, node):
        result = self._run("--press", ".".join(str(i) for i in node.path), node.name)
        if result.returncode != 0:
            raise RuntimeError(f"pressing {node!r} failed: {result.stderr.strip()}")
