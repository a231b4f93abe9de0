"""The terminal worked through AT-SPI, one operation a request. Controls are found by their
accessible name and role, as a screen reader finds them."""
import os
import signal
import subprocess
import time

pyatspi = None
terminal = None  # the running program


def atspi():
    global pyatspi
    if pyatspi is None:
        import pyatspi as module  # needs the session bus that the agent started
        pyatspi = module
    return pyatspi


def wait_for(what, probe, timeout=30):
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception as error:  # the tree changes under us while the program starts
            found, last = None, error
        if found:
            return found
        time.sleep(0.1)
    raise RuntimeError(f"{what} did not come within {timeout} s (last error: {last})")


def application():
    for app in atspi().Registry.getDesktop(0):
        if app is not None and app.name == "varmo-terminal":
            return app
    return None


ROLES = {
    "button": lambda: pyatspi.ROLE_PUSH_BUTTON,
    "radio": lambda: pyatspi.ROLE_RADIO_BUTTON,
    "list": lambda: pyatspi.ROLE_LIST,
    "combo": lambda: pyatspi.ROLE_COMBO_BOX,
    "text": lambda: pyatspi.ROLE_TEXT,
    "entry": lambda: pyatspi.ROLE_ENTRY,
    "frame": lambda: pyatspi.ROLE_FRAME,
}


def find_where(what, test, timeout=15):
    atspi()
    return wait_for(what, lambda: search(application(), test), timeout)


found_nodes = {}  # (name, roles) -> the accessible object, kept while it lives


def search(node, test, depth=0):
    """Depth first, without walking the rows of the line lists (thousands, under a flood)."""
    if node is None or depth > 12:
        return None
    if test(node):
        return node
    if node.getRole() == pyatspi.ROLE_LIST and node.parent is not None and \
            node.parent.getRole() != pyatspi.ROLE_COMBO_BOX:
        return None
    for i in range(node.childCount):
        hit = search(node.getChildAtIndex(i), test, depth + 1)
        if hit is not None:
            return hit
    return None


def find(name, *roles):
    atspi()
    key = (name, roles)
    node = found_nodes.get(key)
    try:
        if node is not None and node.name == name:
            return node
    except Exception:  # gone with the program that made it
        pass
    wanted = {ROLES[r]() for r in roles}
    node = wait_for(f"{name!r} ({'/'.join(roles)})", lambda: search(
        application(), lambda n: n.name == name and n.getRole() in wanted), 15)
    found_nodes[key] = node
    return node


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)


def start(request):
    global terminal
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.update(request.get("env", {}))
    terminal = subprocess.Popen(["bash", "-c", request["command"]], env=env,
                                stdout=open("/tmp/terminal.log", "w"),
                                stderr=subprocess.STDOUT, start_new_session=True)
    wait_for("the terminal's window", application, 90)
    find("ON", "radio")
    return str(terminal.pid)


def stop(_request):
    global terminal
    if terminal is not None:
        os.killpg(terminal.pid, signal.SIGTERM)
        terminal.wait(20)
        terminal = None
    return ""


def pid(_request):
    """The terminal program's own process (the shell's child)."""
    out = subprocess.run(["pgrep", "-x", "varmo-terminal"], capture_output=True, text=True)
    return out.stdout.strip()


def on(_request):
    press(find("ON", "radio"))
    return ""


def off(_request):
    press(find("OFF", "radio"))
    return ""


def send(request):
    line = find("Command line", "text", "entry")
    line.queryEditableText().setTextContents(request["text"])
    press(find("S", "button"))
    return ""


def rows(request):
    """The list's rows, the heading first; at most limit of them."""
    listing = find(request.get("list", "ОТВЕТ:"), "list")

    def names():  # a row asked for while the list moves may come back as nothing: ask again
        count = min(listing.childCount, request.get("limit", listing.childCount))
        children = [listing.getChildAtIndex(i) for i in range(count)]
        return None if None in children else [repr(child.name) for child in children]
    return "\n".join(wait_for("the list's rows", names, 10))


def row_count(request):
    """The rows of the list below its heading."""
    return str(find(request.get("list", "ОТВЕТ:"), "list").childCount - 1)


def description(request):
    return find(request["name"], *request.get("roles", ["radio"])).description


def port_tips(_request):
    """Drops the port list down (the tooltips are worked out then) and reads each item's
    description. The list's accessible name is its current item."""
    combo = find_where("the port list", lambda n: n.getRole() == pyatspi.ROLE_COMBO_BOX
                       and n.name.startswith("COM "))
    action = combo.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    show = names.index("ShowMenu") if "ShowMenu" in names else 0
    action.doAction(show)
    items = combo.getChildAtIndex(0)
    wait_for("the items' descriptions",
             lambda: items.getChildAtIndex(0).description != "", 10)
    found = [f"{items.getChildAtIndex(i).name}\t{items.getChildAtIndex(i).description!r}"
             for i in range(items.childCount)]
    action.doAction(show)
    return "\n".join(found)


def await_description(request):
    """Waits here, close to the program, until the named control's description contains
    (or, with absent, no longer contains) the text; the seconds it took."""
    started = request["received"]  # from the moment the request came
    node = find(request["name"], *request.get("roles", ["radio"]))
    text, absent = request["text"], request.get("absent", False)
    path, path_seen = request.get("path"), None

    def done():
        nonlocal path_seen
        if path and path_seen is None and os.path.exists(path):
            path_seen = time.monotonic() - started
        return (text in node.description) != absent
    wait_for(f"{request['name']}'s description {'without' if absent else 'with'} {text!r}",
             done, request.get("timeout", 10))
    took = time.monotonic() - started
    return f"{took:.3f} {path_seen if path_seen is not None else took:.3f}"


def list_beside(parent, label_name):
    """The drop-down list that a label names: the one beside it (its accessible name is its
    current item, not the label's text)."""
    label = search(parent, lambda n: n.name == label_name and n.getRole() == pyatspi.ROLE_LABEL)
    if label is None:
        return None
    box = label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    middle, right = box.y + box.height / 2, box.x + box.width
    lists = [label.parent.getChildAtIndex(i) for i in range(label.parent.childCount)]
    lists = [n for n in lists if n is not None and n.getRole() == pyatspi.ROLE_COMBO_BOX]

    def distance(node):  # the nearest to the label's right on its line
        b = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        gap = b.x - right
        return abs(b.y + b.height / 2 - middle) * 4 + (gap if gap >= -2 else 10000)
    return min(lists, key=distance) if lists else None


def field_text(combo):
    """The text of a drop-down list's field, asked anew (a long-lived client keeps the
    list's name as it first saw it)."""
    for i in range(combo.childCount):
        child = combo.getChildAtIndex(i)
        if child is not None and child.getRole() == pyatspi.ROLE_TEXT:
            return child.queryText().getText(0, -1)
    return None


def xdotool(*args):
    done = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=20)
    if done.returncode != 0:
        raise RuntimeError(f"xdotool {' '.join(args)}: {done.stderr}")
    return done.stdout.strip()


def window_of(title):
    """Gives the keyboard to the program's window named title (there is no window manager
    to do it) and returns the window's root accessible object."""
    window = xdotool("search", "--sync", "--onlyvisible", "--limit", "1", "--name", f"^{title}")
    xdotool("windowfocus", "--sync", window.split()[0])
    return wait_for(title, lambda: next((n for n in application()
                                         if n is not None and n.name.startswith(title)), None))


def choose(request):
    """Picks an item of a drop-down list as an operator does without the mouse's list: a
    click in its field, the text replaced by the item's (which selects it), Tab to leave
    (Return would also press a dialog's default button)."""
    window = window_of(request["window"])
    combo = wait_for(f"the list beside {request['label']!r}",
                     lambda: list_beside(window, request["label"]))
    box = combo.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    held = []
    # A guest starved of processor time may lose a key to a program that has not caught
    # up yet; the operator would look and type again.
    for _ in range(3):
        # One xdotool run moves and clicks in order; "mousemove --sync" to where the pointer
        # already is waits for a motion that never comes (about 17 s).
        xdotool("mousemove", str(box.x + 8), str(box.y + box.height // 2), "click", "1")
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "30", request["item"])
        xdotool("key", "Tab")
        try:
            wait_for(f"{request['item']!r} chosen",
                     lambda: field_text(combo) == request["item"], 10)
            return field_text(combo)
        except RuntimeError:
            held.append(field_text(combo))
    raise RuntimeError(f"{request['item']!r} could not be chosen; the field held {held}")


def dialog(request):
    """Opens a settings dialog with its button, runs the steps in it, and presses OK."""
    press(find(request["button"], "button"))
    window = wait_for(request["title"], lambda: next(
        (n for n in application() if n is not None and n.name == request["title"]
         and n.getState().contains(pyatspi.STATE_SHOWING)), None))
    for step in request.get("choose", []):
        choose(dict(step, window=request["title"]))
    for name, wanted in request.get("check", {}).items():
        box = search(window, lambda n: n.name == name and n.getRole() == pyatspi.ROLE_CHECK_BOX)
        if box.getState().contains(pyatspi.STATE_CHECKED) != wanted:
            press(box)
    press(search(window, lambda n: n.name == "OK" and n.getRole() == pyatspi.ROLE_PUSH_BUTTON))
    wait_for("the dialog to close",
             lambda: not window.getState().contains(pyatspi.STATE_SHOWING), 10)
    return ""


OPERATIONS = {f.__name__: f for f in (start, stop, pid, on, off, send, rows, row_count,
                                       description, port_tips, await_description, choose,
                                       dialog)}


def run(request):
    return OPERATIONS[request["op"]](request)
