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
    count = min(listing.childCount, request.get("limit", listing.childCount))
    return "\n".join(repr(listing.getChildAtIndex(i).name) for i in range(count))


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


OPERATIONS = {f.__name__: f for f in (start, stop, pid, on, off, send, rows, row_count,
                                       description, port_tips, await_description)}


def run(request):
    return OPERATIONS[request["op"]](request)
