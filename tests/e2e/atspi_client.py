#!/usr/bin/python3
# A screen reader's view of the running program, through pyatspi: its tree, what lies under a
# point, and the events it sends. One line per fact, for the end-to-end tests to read.
import sys
import time

import pyatspi
from gi.repository import Gio, GLib


def find_app(pid, timeout):
    """The registered application of process pid, waited for."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except GLib.Error:
                pass
        time.sleep(0.1)
    return None


def states(acc):
    names = []
    state_set = acc.getState()
    for name in ("active", "visible", "showing", "enabled"):
        if state_set.contains(getattr(pyatspi, "STATE_" + name.upper())):
            names.append(name)
    return ",".join(names) or "-"


def extents(acc, coords=pyatspi.DESKTOP_COORDS):
    e = acc.queryComponent().getExtents(coords)
    return "%d %d %d %d" % (e.x, e.y, e.width, e.height)


def tree(app):
    print("app %s toolkit=%s version=%s children=%d" % (app.name, app.toolkitName, app.toolkitVersion,
                                                        app.childCount))
    for f in range(app.childCount):
        frame = app.getChildAtIndex(f)
        print("frame %s role=%s states=%s parent=%s children=%d extents %s" % (
            frame.name, frame.getRoleName(), states(frame), frame.parent.name, frame.childCount, extents(frame)))
        for i, tile in enumerate(frame):
            print("tile %d %s role=%s states=%s index=%d parent=%s extents %s" % (
                i, tile.name, tile.getRoleName(), states(tile), tile.getIndexInParent(), tile.parent.name,
                extents(tile)))


def at(app, x, y):
    frame = app.getChildAtIndex(0)
    hit = frame.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
    if hit is None:
        print("at none")
    else:
        print("at %d %s" % (hit.getIndexInParent(), hit.name))


def watch(app, quiet):
    """Events from the program until none has come for `quiet` seconds, after a first one."""
    loop = GLib.MainLoop()
    last = [None]

    def on_event(event):
        try:
            if event.host_application is None or event.host_application.get_process_id() != app.get_process_id():
                return
        except GLib.Error:
            return
        last[0] = time.monotonic()
        if event.type == "object:bounds-changed":
            r = event.any_data
            print("bounds %d %s %d %d %d %d" % (event.source.getIndexInParent(), event.source.name, r.x, r.y,
                                                r.width, r.height), flush=True)
        else:
            print("%s %s" % (event.type, event.source.name), flush=True)

    def tick():
        if last[0] is not None and time.monotonic() - last[0] > quiet:
            loop.quit()
            return False
        return True

    pyatspi.Registry.registerEventListener(on_event, "object:bounds-changed", "window:activate",
                                           "window:deactivate")
    print("ready", flush=True)
    GLib.timeout_add(50, tick)
    GLib.timeout_add_seconds(30, loop.quit)
    loop.run()
    print("done", flush=True)


def errors(pid):
    """Calls the program answers with an error, straight on the accessibility bus: one line each,
    the error's name and its message."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)

    def call(name, path, interface, member, args=None, reply=None):
        return bus.call_sync(name, path, interface, member, args, reply and GLib.VariantType(reply),
                             Gio.DBusCallFlags.NONE, 5000, None)

    names = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames").unpack()[0]
    program = None
    for name in names:
        if name.startswith(":"):
            try:
                owner = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,))).unpack()[0]
            except GLib.Error:
                continue
            if owner == pid:
                program = name
    if program is None:
        print("the program is not on the accessibility bus")
        return
    root = "/org/a11y/atspi/accessible/root"
    for what, path, interface, member, args in (
            ("get", root, "org.freedesktop.DBus.Properties", "Get",
             GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "NoSuch"))),
            ("set", root, "org.freedesktop.DBus.Properties", "Set",
             GLib.Variant("(ssv)", ("org.a11y.atspi.Accessible", "Name", GLib.Variant("s", "x")))),
            ("object", "/org/a11y/atspi/accessible/99", "org.a11y.atspi.Accessible", "GetRole", None),
            ("method", root, "org.a11y.atspi.Accessible", "NoSuchMethod", None)):
        try:
            call(program, path, interface, member, args)
            print("%s answered" % what)
        except GLib.Error as e:
            remote = Gio.DBusError.get_remote_error(e)
            # GLib puts the error's name before the text that came with it.
            text = e.message.split(": ", 1)[1] if e.message.startswith("GDBus.Error:") else e.message
            print("%s %s %s" % (what, remote, text))


def main():
    command, pid = sys.argv[1], int(sys.argv[2])
    timeout = float(sys.argv[3]) if command == "tree" and len(sys.argv) > 3 else 10
    app = find_app(pid, timeout)
    if app is None:
        print("no application of process %d is registered" % pid)
        return 1
    if command == "tree":
        tree(app)
    elif command == "at":
        at(app, int(sys.argv[3]), int(sys.argv[4]))
    elif command == "watch":
        watch(app, float(sys.argv[3]))
    elif command == "errors":
        errors(pid)
    else:
        print("unknown command " + command)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
