"""Works the running terminal through AT-SPI only, as a screen reader user would: presses
ON, types a command into the command line, presses S, and reads the reply row back; then
opens the buffer dialog, sets a packet size, presses OK and sees that replies now arrive as
packets, which add no rows. Usage: read_reply.py SIM_LOG"""
import pathlib
import sys
import time
import traceback

import pyatspi

DEADLINE = time.monotonic() + 45

# Accessible objects are found by their role, never by the role's display name, which
# at-spi2-core changes between releases (2.56 calls a push button "button").
PUSH_BUTTON = (pyatspi.ROLE_PUSH_BUTTON,)
RADIO_BUTTON = (pyatspi.ROLE_RADIO_BUTTON,)
TEXT = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
LIST = (pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX)


def wait_for(what, probe):
    """Polls probe until it returns something true. An exception in the probe fails the
    test at once with its message: waiting out the deadline would only hide it."""
    while time.monotonic() < DEADLINE:
        try:
            found = probe()
        except Exception as error:
            traceback.print_exc()
            sys.exit(f"FAIL: waiting for {what}: {type(error).__name__}: {error}")
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"FAIL: {what} did not appear")


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "varmo-terminal":
            return app
    return None


def press(node):
    """Clicks a button through its "Press" action (a checkable button also has "Toggle",
    which changes its state without clicking it)."""
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)


def named(root, name, roles):
    """The descendant of root with this name and one of these roles (pyatspi.ROLE_*)."""
    return pyatspi.findDescendant(
        root, lambda node: node is not None and node.name == name and node.getRole() in roles)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def set_packet_size(app, size):
    """Opens "Програмный буфер", sets Packet Size and presses OK, all through AT-SPI. The
    press returns before the dialog runs: were it to click inside the call, this script
    would wait in it until the dialog closed, and nothing would close it."""
    press(named(app, "Програмный буфер", PUSH_BUTTON))
    dialog = wait_for("the buffer dialog", lambda: next(
        (node for node in app if node is not None and node.name == "Software Configuration"
         and showing(node)), None))
    named(dialog, "Packet Size", TEXT).queryEditableText().setTextContents(str(size))
    press(named(dialog, "OK", PUSH_BUTTON))
    wait_for("the buffer dialog to close", lambda: not showing(dialog))


def send_command(app, command):
    line = named(app, "Command line", TEXT)
    line.queryEditableText().setTextContents(command)
    press(named(app, "S", PUSH_BUTTON))


app = wait_for("the terminal", application)
on = wait_for("ON", lambda: named(app, "ON", RADIO_BUTTON))
press(on)
send = named(app, "S", PUSH_BUTTON)
wait_for("S enabled", lambda: send.getState().contains(pyatspi.STATE_ENABLED))

line = wait_for("the command line", lambda: named(app, "Command line", TEXT))
line.queryEditableText().setTextContents("$01M")
press(send)

replies = wait_for("the reply list", lambda: named(app, "ОТВЕТ:", LIST))
wait_for("a reply row", lambda: replies.childCount >= 2)
heading = replies.getChildAtIndex(0).name
reply = replies.getChildAtIndex(1).name
requests = named(app, "ЗАПРОС:", LIST)
request = requests.getChildAtIndex(1).name
print(f"heading {heading!r}, request {request!r}, reply {reply!r}")
if heading != "ОТВЕТ:" or request != "$01M" or reply != "$01M LF":
    sys.exit("FAIL: unexpected rows")
print("the reply was read back through AT-SPI")

# Replies of exactly the packet size go to the packet handler, which the window leaves
# unbound: "$01A" is answered with 6 bytes ("$01A" CR LF) and adds no row.
sim_log = pathlib.Path(sys.argv[1])
set_packet_size(app, 6)
send_command(app, "$01A")
wait_for("the module to answer $01A", lambda: "rx $01A\\r" in sim_log.read_text())
time.sleep(0.5)  # a few poll ticks: the answer is read as a packet before the size changes
set_packet_size(app, -1)
send_command(app, "$01B")
wait_for("the reply to $01B", lambda: replies.getChildAtIndex(1).name == "$01B LF")
rows = [replies.getChildAtIndex(i).name for i in range(replies.childCount)]
print(f"reply rows {rows!r}")
if rows != ["ОТВЕТ:", "$01B LF", "$01M LF"]:
    sys.exit("FAIL: a reply of the packet size became a row")
print("PASS: the buffer dialog was worked through AT-SPI")
