#!/usr/bin/python3
"""What a screen reader learns of a program through AT-SPI.

  atspi-tree.py enable        turns accessibility on for the session, as a
                              screen reader does when it starts
  atspi-tree.py tree PID      one line per accessible object of the program
                              with that process id, indented by two blanks a
                              level: "role|name|description"
  atspi-tree.py focus PID     the objects that say they have the keyboard
                              focus, one a line: "role|name"
  atspi-tree.py text PID NAME the text of the object of that name, through the
                              Text interface (line breaks shown as \\r and \\n)
  atspi-tree.py items PID     each menu item, one a line: "name|key binding|
                              checked" (the key binding of its first action;
                              the state as 0 or 1)

Exits with 1 when the program is not (yet) on the accessibility bus or has no
such object.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402


def enable():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, -1, None)
    return 0


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def objects(accessible, depth=0):
    yield accessible, depth
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is not None:
            yield from objects(child, depth + 1)


def describe(accessible):
    return "%s|%s" % (accessible.get_role_name(), accessible.get_name() or "")


def main():
    command = sys.argv[1]
    if command == "enable":
        return enable()
    app = application(int(sys.argv[2]))
    if app is None:
        return 1
    if command == "tree":
        for accessible, depth in objects(app):
            print("  " * depth + describe(accessible) + "|" + (accessible.get_description() or ""))
        return 0
    if command == "focus":
        for accessible, _ in objects(app):
            if accessible.get_state_set().contains(Atspi.StateType.FOCUSED):
                print(describe(accessible))
        return 0
    if command == "items":
        for accessible, _ in objects(app):
            if accessible.get_role() not in (Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM):
                continue
            binding = ""
            if Atspi.Accessible.get_action_iface(accessible) is not None and Atspi.Action.get_n_actions(accessible) > 0:
                binding = Atspi.Action.get_key_binding(accessible, 0) or ""
            states = accessible.get_state_set()
            print("%s|%s|%d" % (accessible.get_name() or "", binding, states.contains(Atspi.StateType.CHECKED)))
        return 0
    for accessible, _ in objects(app):
        if command == "text" and accessible.get_name() == sys.argv[3]:
            text = Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))
            print(text.replace("\r", "\\r").replace("\n", "\\n"))
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
