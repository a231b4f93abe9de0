"""The lab guest's agent: runs what the host asks over a virtio-serial port, one JSON
request a line, one JSON answer a line. Besides shell commands it keeps the desktop the
terminal runs on (Xvfb, a session bus, the accessibility bus) and works the terminal
through AT-SPI, as a screen reader or a test tool would."""
import glob
import json
import os
import subprocess
import sys
import time
import traceback

import ui


def port():
    for name_file in glob.glob("/sys/class/virtio-ports/*/name"):
        with open(name_file) as f:
            if f.read().strip() == "lab.agent":
                return "/dev/" + name_file.split("/")[-2]
    return None


def desktop():
    """Xvfb on :1, a session bus and the accessibility bus, for the terminal and for us."""
    os.makedirs("/tmp/run", mode=0o700, exist_ok=True)
    os.environ.update(DISPLAY=":1", XDG_RUNTIME_DIR="/tmp/run", HOME="/root",
                      XDG_CONFIG_HOME="/root/.config", NO_AT_BRIDGE="0")
    subprocess.Popen(["Xvfb", ":1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                     stdout=open("/tmp/xvfb.log", "w"), stderr=subprocess.STDOUT)
    address = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1"],
                             capture_output=True, text=True, check=True).stdout.strip()
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                     stdout=open("/tmp/atspi.log", "w"), stderr=subprocess.STDOUT)
    for _ in range(200):
        if os.path.exists("/tmp/.X11-unix/X1"):
            break
        time.sleep(0.05)


def shell(request):
    done = subprocess.run(["bash", "-c", request["cmd"]], capture_output=True, text=True,
                          timeout=request.get("limit", 120))
    return {"rc": done.returncode, "out": done.stdout + done.stderr}


def main():
    path = None
    for _ in range(200):
        path = port()
        if path:
            break
        time.sleep(0.1)
    if not path:
        print("lab agent: no virtio port named lab.agent", file=sys.stderr)
        return 1
    desktop()
    channel = open(path, "r+b", buffering=0)
    channel.write(b'{"ready": true}\n')
    buffer = b""
    while True:
        chunk = channel.read(65536)
        if not chunk:
            time.sleep(0.05)
            continue
        buffer += chunk
        while b"\n" in buffer:
            line, buffer = buffer.split(b"\n", 1)
            request = json.loads(line)
            request["received"] = time.monotonic()
            try:
                if request["op"] == "sh":
                    answer = shell(request)
                else:
                    answer = {"rc": 0, "out": ui.run(request)}
            except Exception as error:  # every failure goes back to the host, with its place
                answer = {"rc": 1, "out": f"{error}\n{traceback.format_exc()}"}
            answer["id"] = request.get("id")
            channel.write((json.dumps(answer) + "\n").encode())


sys.exit(main())
