"""Reads a program's window as assistive technologies do, on the accessibility bus of the session
bus it is started under: prints the program's accessible tree as JSON, one node a line, or
presses the button at a path in it. The page shown in the window is left out: it belongs to
the engine's own process.

  accessible_tree.py PID                  the tree, as {"path", "role", "name", ...} lines
  accessible_tree.py PID --press PATH NAME  the button at PATH (indices joined by '.'), which
                                            must be named NAME, is pressed
Exit status 0, or 2 when the program has no accessible application (yet)."""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# A window's own widgets are a few dozen; a bound keeps a broken tree from running on.
MOST_NODES = 2000
DEEPEST = 40
# Below these the page's own content begins.
CONTENT_ROLES = {Atspi.Role.DOCUMENT_WEB, Atspi.Role.DOCUMENT_FRAME, Atspi.Role.EMBEDDED}


def application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.Error:
            continue
    return None


def describe(node, path):
    # A hidden widget is left out of the tree altogether, so no state is needed to tell.
    entry = {"path": path, "role": node.get_role_name(), "name": node.get_name() or ""}
    text = node.get_text_iface()
    if text is not None:
        entry["text"] = text.get_text(0, text.get_character_count())
    value = node.get_value_iface()
    if value is not None:
        entry["value"] = value.get_current_value()
        entry["maximum"] = value.get_maximum_value()
    action = node.get_action_iface()
    if action is not None:
        entry["actions"] = [action.get_action_name(i) for i in range(action.get_n_actions())]
    return entry


def walk(app):
    nodes, todo = [], [(app, [])]
    while todo and len(nodes) < MOST_NODES:
        node, path = todo.pop()
        try:
            entry = describe(node, path)
            role = node.get_role()
            count = node.get_child_count()
        except GLib.Error as error:
            nodes.append({"path": path, "error": str(error)})
            continue
        nodes.append(entry)
        if role in CONTENT_ROLES or len(path) >= DEEPEST:
            continue
        # Depth first, in the children's order.
        for index in reversed(range(count)):
            child = node.get_child_at_index(index)
            if child is not None:
                todo.append((child, path + [index]))
    return nodes


def press(app, path, name):
    node = app
    for index in path:
        node = node.get_child_at_index(index)
        if node is None:
            raise SystemExit(f"no node at {path}")
    if (node.get_name() or "") != name:
        raise SystemExit(f"the node at {path} is {node.get_name()!r}, not {name!r}")
    action = node.get_action_iface()
    if action is None or action.get_n_actions() == 0:
        raise SystemExit(f"{name!r} at {path} has no action")
    if not action.do_action(0):
        raise SystemExit(f"{name!r} at {path} refused its action")


def main():
    pid = int(sys.argv[1])
    Atspi.init()
    # A busy program answers late; one that does not answer in this time is not waited for.
    Atspi.set_timeout(5000, 5000)
    app = application(pid)
    if app is None:
        return 2
    if sys.argv[2:3] == ["--press"]:
        path = [int(part) for part in sys.argv[3].split(".") if part]
        press(app, path, sys.argv[4])
        return 0
    for node in walk(app):
        print(json.dumps(node), flush=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
