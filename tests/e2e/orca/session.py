"""A blind operator's session with Orca: keys typed through the X server (xdotool), what
Orca had spoken read from speech-dispatcher's log. Checks that the window is read as a
frame with its title; that Tab reaches ON; that after a failed open ON reads that the port
is closed and why; that Space opens the port, which is said; that a new reply is said while
the focus stays in the command line; that the reply row reads its line feed by name; and
that the adapter's loss and return are said. Prints the session's transcript: each key or
event and what was spoken after it."""
import argparse
import atexit
import html
import os
import pathlib
import re
import subprocess
import sys
import time

import pyatspi

parser = argparse.ArgumentParser()
parser.add_argument("--work", required=True)
parser.add_argument("--terminal", required=True)
parser.add_argument("--sim", required=True)
parser.add_argument("--speech-log", required=True)
args = parser.parse_args()
work = pathlib.Path(args.work)
links = work / "config" / "varmo-terminal" / "ports"
started = time.monotonic()
DEADLINE = started + 110

# speech-dispatcher logs each line a client sends as "N:DATA:|line"; the text to speak
# follows a SPEAK command, as SSML when Orca sends it.
DATA = re.compile(r"\d+:DATA:\|(.*)$")
ECHO = re.compile(r"^(tab|space|return|down|[^ ]) ?$", re.IGNORECASE)  # Orca's key echo
COMMAND = re.compile(r"^(SET|GET|HISTORY|SPEAK|CANCEL|STOP|QUIT|BLOCK|CHAR|KEY|SOUND_ICON)\b")
transcript = []  # (key or event, [utterances])
read_upto = 0


def spoken_since_last():
    """The utterances logged since the last call."""
    global read_upto
    log = pathlib.Path(args.speech_log)
    if not log.exists():
        return []
    with log.open("rb") as f:
        f.seek(read_upto)
        chunk = f.read()
    end = chunk.rfind(b"\n") + 1  # a line still being written is read next time
    read_upto += end
    said = []
    for line in chunk[:end].decode("utf-8", "replace").splitlines():
        m = DATA.search(line)
        if not m or m.group(1) == "." or COMMAND.match(m.group(1)):
            continue
        text = html.unescape(re.sub(r"<[^>]*>", "", m.group(1))).strip()
        if text:
            said.append(text)
    return said


def fail(why):
    print_transcript()
    sys.exit(f"FAIL: {why}")


def hear(after, want, timeout=15, settle=None):
    """Waits until an utterance containing want is spoken and returns it; keeps what is
    heard meanwhile under the step `after` of the transcript. With settle, gives up and
    returns None once speech other than the key's echo has been quiet for that long."""
    deadline = min(time.monotonic() + timeout, DEADLINE)
    transcript.append((after, []))
    last = None
    while time.monotonic() < deadline:
        for text in spoken_since_last():
            transcript[-1][1].append(text)
            if want in text:
                return text
            if not ECHO.match(text):
                last = time.monotonic()
        if settle is not None and last is not None and time.monotonic() - last > settle:
            return None
        time.sleep(0.1)
    fail(f"after {after!r}, Orca never said {want!r}")


def key(name, want, timeout=10, settle=None):
    subprocess.run(["xdotool", "key", name], check=True)
    return hear(f"key {name}", want, timeout, settle)


def tab_to(want, presses):
    """Presses Tab until Orca names the control want."""
    for _ in range(presses):
        if key("Tab", want, settle=1.5) is not None:
            return
    fail(f"Tab did not reach {want!r}")


def print_transcript():
    print("--- what was spoken (speech-dispatcher's log)")
    for step, said in transcript:
        print(f"{step}:")
        for text in said:
            print(f"    {text!r}")


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "varmo-terminal":
            return app
    return None


def wait_for(what, probe):
    while time.monotonic() < DEADLINE:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    fail(f"{what} did not appear")


children = []  # what this session started, ended however it ends


@atexit.register
def end_children():
    for child in children:
        if child.poll() is None:
            child.terminate()
            child.wait()


def start(command, log, **options):
    child = subprocess.Popen(command, stdout=open(work / log, "w"), stderr=subprocess.STDOUT,
                             **options)
    children.append(child)
    return child


def start_sim(n):
    return start([args.sim, "--port", "1", "--links", str(links)], f"sim{n}.log")


hear("Orca starts", "Screen reader on")
# COM 1 leads to a device that is not there, until the module is "plugged in".
links.mkdir(parents=True)
(links / "COM1").symlink_to(work / "no-such-device")
env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
terminal = start([args.terminal], "terminal.log", env=env)
app = wait_for("the terminal on the accessibility bus", application)
window = wait_for("the terminal's window", lambda: subprocess.run(
    ["xdotool", "search", "--onlyvisible", "--pid", str(terminal.pid)], capture_output=True,
    text=True).stdout.split())[0]
# No window manager: xdotool gives the window the focus, as the desktop would when it opens.
subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
hear("the window gets the focus", "Терминальная программа для модулей Varmo frame")

# Tab from the port list reaches ON. No module yet: Space fails to open the port, the error
# box is read, and back on ON, still drawn down, its description says the port is closed.
tab_to("ON", 4)
key("space", "Can't open portCOM 1")
key("Return", "return")
# The box's window is gone; with no window manager to give the focus back, xdotool does.
subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
hear("the window gets the focus back", "The port is closed")
(links / "COM1").unlink()
sim = start_sim(1)
wait_for("the simulator's link", lambda: (links / "COM1").is_symlink())
# Plugged in: Space opens the port, which is said.
key("space", "COM 1 open, 9600 bps")

# The command line: a command and Return; the reply is said while the focus stays there.
key("Tab", "OFF")
key("Tab", "Command line")
subprocess.run(["xdotool", "type", "--delay", "50", "$01M"], check=True)
hear("typed $01M", "M")
key("Return", "New reply: $01M LF")
focused = pyatspi.findDescendant(
    app, lambda n: n is not None and n.getState().contains(pyatspi.STATE_FOCUSED))
if focused is None or focused.name != "Command line":
    fail(f"the focus moved to {focused.name if focused else None!r}")

# The reply list: Down selects the heading first, then the newest reply, which is read with
# the line feed's name.
tab_to("ОТВЕТ", 6)
key("Down", "ОТВЕТ")
key("Down", "$01M LF")

# The adapter pulled out (the module's line closes) and plugged back (a new line at the
# same link): both are said.
sim.terminate()
sim.wait()
hear("the adapter is pulled out", "COM 1: адаптер отключён")
sim = start_sim(2)
hear("the adapter is plugged back", "COM 1: адаптер снова подключён")

print_transcript()
print(f"PASS: the session with Orca took {time.monotonic() - started:.1f} s")
