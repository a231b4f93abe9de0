"""The serial lab: the installed terminal in a Debian 12 virtual machine whose serial
hardware QEMU emulates (a 16550A UART and FTDI USB adapters, which are pulled out and
plugged in through QMP), against modules that this script plays on the host ends of the
lines. What a pseudo-terminal cannot show (sysfs identities, unplugging, the kernel's own
drivers) is checked here.

    lab.py IMAGE_DIR DEB WORK

Prints one line per check; on a failure, what the guest saw (kernel log, QEMU's trace, the
terminal's output)."""
import json
import os
import pty
import re
import select
import shutil
import socket
import subprocess
import sys
import termios
import time
import tty

HERE = os.path.dirname(os.path.abspath(__file__))
SIGN = "адаптер отключён"
BY_ID = "/dev/serial/by-id/usb-QEMU_QEMU_USB_SERIAL_{}-if00-port0"
MAIN = "Терминальная программа для модулей Varmo"
RATES = [110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200]


class Module:
    """A module on the host end of a line: answers each command line ending in CR with
    "<name> " and the command, CR LF, can stream numbered lines, and keeps what it got."""

    def __init__(self, name):
        self.name = name
        self.master, slave = pty.openpty()
        self.path = os.ttyname(slave)
        tty.setraw(slave)
        os.close(slave)  # QEMU opens the line by its name
        os.set_blocking(self.master, False)
        self.received = b""
        self.line = b""
        self.streaming = False
        self.counter = 0

    def pump(self):
        try:
            data = os.read(self.master, 65536)
        except (BlockingIOError, OSError):
            data = b""
        self.received += data
        for byte in data:
            if byte == 13:
                self.write(self.name.encode() + b" " + self.line + b"\r\n")
                self.line = b""
            else:
                self.line += bytes([byte])
        if self.streaming:
            self.counter += 1
            self.write(f"{self.name} {self.counter:06d}\r\n".encode())

    def write(self, data):
        view = memoryview(data)
        deadline = time.monotonic() + 5
        while view and time.monotonic() < deadline:
            try:
                view = view[os.write(self.master, view):]
            except BlockingIOError:
                time.sleep(0.01)

    def speed(self):
        attrs = termios.tcgetattr(self.master)
        return attrs[5]


class Guest:
    def __init__(self, image, work, modules):
        self.work = work
        self.modules = modules
        self.share = os.path.join(work, "share")
        agent_sock = os.path.join(work, "agent.sock")
        qmp_sock = os.path.join(work, "qmp.sock")
        accel = "tcg"
        modules_loaded = open("/proc/modules").read() if os.path.exists("/proc/modules") else ""
        # A paravirtual /dev/kvm without VT-x hangs Debian's kernel: only real KVM is used.
        if os.path.exists("/dev/kvm") and ("kvm_intel" in modules_loaded or "kvm_amd" in modules_loaded):
            accel = "kvm"
        command = [
            "qemu-system-x86_64", "-machine", "q35", "-accel", accel, "-m", "1536", "-smp", "2",
            "-display", "none", "-no-reboot",
            "-kernel", os.path.join(image, "vmlinuz"), "-initrd", os.path.join(image, "initrd.img"),
            "-append", "console=ttyS0 root=/dev/vda tsc=reliable panic=-1 quiet loglevel=4",
            "-drive", f"file={os.path.join(image, 'root.ext4')},format=raw,if=virtio,snapshot=on",
            "-virtfs", f"local,path={self.share},mount_tag=lab,security_model=none,id=lab",
            "-device", "virtio-serial",
            "-chardev", f"socket,id=agent,path={agent_sock},server=on,wait=off",
            "-device", "virtserialport,chardev=agent,name=lab.agent",
            "-qmp", f"unix:{qmp_sock},server=on,wait=off",
            "-serial", f"file:{os.path.join(work, 'console.log')}",
            "-chardev", f"serial,id=uart,path={modules['uart'].path}",
            "-serial", "chardev:uart",
            "-device", "qemu-xhci,id=xhci",
            "-trace", "serial_update_parameters", "-trace", "serial_write",
            "-trace", "usb_serial_set_*", "-trace", "usb_serial_handle_control",
            "-D", os.path.join(work, "qemu-trace.log"),
        ]
        for key in ("A", "B"):
            command += ["-chardev", f"serial,id=usb{key},path={modules[key].path}"]
        self.qemu = subprocess.Popen(command, stdout=open(os.path.join(work, "qemu.log"), "w"),
                                     stderr=subprocess.STDOUT)
        for _ in range(100):
            if os.path.exists(agent_sock) and os.path.exists(qmp_sock):
                break
            time.sleep(0.1)
        self.unplugging, self.deleted = set(), set()
        self.qmp = socket.socket(socket.AF_UNIX)
        self.qmp.connect(qmp_sock)
        self.qmp.settimeout(15)
        self.qmp_file = self.qmp.makefile("rw")
        self.qmp_file.readline()
        self.qmp_call("qmp_capabilities")
        self.agent = socket.socket(socket.AF_UNIX)
        self.agent.connect(agent_sock)
        self.agent_buffer = b""
        self.next_id = 0
        started = time.monotonic()
        ready = self.answer(timeout=240)
        if not ready.get("ready"):
            raise RuntimeError("the guest's agent did not start")
        self.boot_seconds = time.monotonic() - started

    def qmp_call(self, command, **arguments):
        self.qmp_file.write(json.dumps({"execute": command, "arguments": arguments}) + "\n")
        self.qmp_file.flush()
        while True:
            reply = json.loads(self.qmp_file.readline())
            if "return" in reply or "error" in reply:
                return reply
            self.note_event(reply)

    def note_event(self, message):
        if message.get("event") == "DEVICE_DELETED":
            self.deleted.add(message.get("data", {}).get("device"))

    def plug(self, key):
        """Plugs adapter key in, once QEMU has let its last unplug go (the guest finishes an
        unplug on its own time, and the line stays taken until then)."""
        device = f"adapter{key}"
        while device in self.unplugging and device not in self.deleted:
            try:
                self.note_event(json.loads(self.qmp_file.readline()))
            except socket.timeout:
                raise RuntimeError(f"QEMU did not finish unplugging {device}") from None
        self.unplugging.discard(device)
        self.deleted.discard(device)
        return self.qmp_call("device_add", driver="usb-serial", id=device,
                             chardev=f"usb{key}", serial=f"LAB{key}", bus="xhci.0")

    def unplug(self, key):
        self.unplugging.add(f"adapter{key}")
        return self.qmp_call("device_del", id=f"adapter{key}")

    def answer(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.agent_buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise RuntimeError("the guest did not answer in time")
            ready, _, _ = select.select([self.agent], [], [], min(left, 0.05))
            if ready:
                chunk = self.agent.recv(65536)
                if not chunk:
                    raise RuntimeError("the guest's agent went away")
                self.agent_buffer += chunk
            for module in self.modules.values():
                module.pump()
        line, self.agent_buffer = self.agent_buffer.split(b"\n", 1)
        return json.loads(line)

    def call(self, op, timeout=180, **fields):
        self.next_id += 1
        request = dict(fields, op=op, id=self.next_id)
        self.agent.sendall((json.dumps(request) + "\n").encode())
        answer = self.answer(timeout)
        return answer

    def sh(self, command, timeout=180):
        answer = self.call("sh", timeout=timeout + 10, cmd=command, limit=timeout)
        return answer["rc"], answer["out"]

    def ui(self, op, **fields):
        answer = self.call(op, **fields)
        if answer["rc"] != 0:
            raise RuntimeError(f"{op}: {answer['out']}")
        return answer["out"]

    def wait(self, what, probe, timeout=10.0):
        """Keeps the modules going while it asks the guest, until probe is true."""
        deadline = time.monotonic() + timeout
        started = time.monotonic()
        while time.monotonic() < deadline:
            if probe():
                return time.monotonic() - started
            for module in self.modules.values():
                module.pump()
            time.sleep(0.05)
        raise AssertionError(f"{what}: not within {timeout} s")

    def idle(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for module in self.modules.values():
                module.pump()
            time.sleep(0.05)

    def close(self):
        try:
            self.sh("poweroff -f", timeout=5)
        except Exception:
            pass
        self.qemu.terminate()
        try:
            self.qemu.wait(10)
        except subprocess.TimeoutExpired:
            self.qemu.kill()


CONTROL_NAMES = ["NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "TAB", "LF",
                 "VT", "FF", "CR", "SO", "SI", "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN",
                 "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"]


def control_name(byte):
    if byte < 0x20:
        return CONTROL_NAMES[byte]
    return {0x7F: "DEL", 0x98: "98"}.get(byte)


def expected_row_text(data):
    """What a reply row reads for the bytes of one block: Windows-1251, carriage returns
    dropped by the window, and each control byte by its mark's name (0x98 as "98"), set off
    by one space from what stands beside it."""
    data = bytes(b for b in data if b != 13)
    text = ""
    for i, byte in enumerate(data):
        name = control_name(byte)
        if name is None:
            text += bytes([byte]).decode("cp1251", errors="replace")
            continue
        if i > 0 and control_name(data[i - 1]) is None:
            text += " "
        text += name
        if i + 1 < len(data):
            text += " "
    return text


def rows_read_as(data, rows):
    """Whether the rows (oldest first) read as the bytes cut into that many blocks."""
    data = bytes(b for b in data if b != 13)
    if not rows:
        return not data
    return any(expected_row_text(data[:cut]) == rows[0] and rows_read_as(data[cut:], rows[1:])
               for cut in range(1, len(data) + 1))


class Lab:
    def __init__(self, guest, work):
        self.guest = guest
        self.work = work
        self.passed = 0
        self.failed = 0
        self.notes = []

    def check(self, name, function):
        started = time.monotonic()
        try:
            detail = function() or ""
        except Exception as error:  # a failed check reports and the others still run
            self.failed += 1
            print(f"FAILED  {name}: {error}", flush=True)
            self.diagnose()
            return
        self.passed += 1
        print(f"ok      {name} ({time.monotonic() - started:.1f} s){': ' + detail if detail else ''}",
              flush=True)

    def diagnose(self):
        g = self.guest
        for title, command in (("kernel log", "dmesg | tail -n 25"),
                               ("terminal", "tail -n 25 /tmp/terminal.log"),
                               ("serial devices", "ls -l /dev/ttyUSB* /dev/serial/by-id 2>&1")):
            try:
                _, out = g.sh(command, timeout=20)
            except Exception as error:
                out = str(error)
            print(f"        --- {title}\n" + "".join(f"        {l}\n" for l in out.splitlines()))
        trace = os.path.join(self.work, "qemu-trace.log")
        if os.path.exists(trace):
            lines = open(trace, errors="replace").read().splitlines()[-10:]
            print("        --- QEMU's trace\n" + "".join(f"        {l}\n" for l in lines))

    # --- helpers -------------------------------------------------------------------------
    def rows(self, limit=100000):
        out = self.guest.ui("rows", list="ОТВЕТ:", limit=limit + 1)
        return [eval(line) for line in out.splitlines()][1:]  # the heading row first

    def sign(self):
        return self.guest.ui("description", name="ON")

    def link(self, target):
        folder = "/root/.config/varmo-terminal/ports"
        command = f"rm -f {folder}/COM1" if target is None else \
            f"mkdir -p {folder} && ln -sfn {target} {folder}/COM1"
        rc, out = self.guest.sh(command)
        assert rc == 0, out

    def wait_device(self, path, present=True, timeout=10):
        self.guest.wait(f"{path} {'present' if present else 'gone'}",
                        lambda: (self.guest.sh(f"test -e {path}")[0] == 0) == present, timeout)

    def plug(self, key):
        reply = self.guest.plug(key)
        assert "return" in reply, reply
        self.wait_device(BY_ID.format(f"LAB{key}"))

    def unplug(self, key):
        reply = self.guest.unplug(key)
        assert "return" in reply, reply
        self.wait_device(BY_ID.format(f"LAB{key}"), present=False)

    def tty_of(self, key):
        rc, out = self.guest.sh(f"readlink -f {BY_ID.format(f'LAB{key}')}")
        return out.strip()

    def row_count(self):
        return int(self.guest.ui("row_count", list="ОТВЕТ:"))

    def streamed_rows(self, key, newest):
        """The rows from module key among the newest ones."""
        return [r for r in self.rows(newest) if r.startswith(f"{key} ")]

    def unplug_timed(self, key):
        """Pulls the adapter out; the seconds until the sign shows, from the host's unplug
        to the guest's answer (so at most that)."""
        started = time.monotonic()
        reply = self.guest.unplug(key)
        assert "return" in reply, reply
        self.guest.ui("await_description", name="ON", text=SIGN)
        return time.monotonic() - started

    def plug_timed(self, key):
        """Plugs the adapter in; the seconds from the plug until its stable name was there
        and until the sign went, both as the guest saw them."""
        started = time.monotonic()
        reply = self.guest.plug(key)
        assert "return" in reply, reply
        sent = time.monotonic() - started
        back, node = self.guest.ui("await_description", name="ON", text=SIGN, absent=True,
                                   path=BY_ID.format(f"LAB{key}")).split()
        return sent + float(node), sent + float(back)

    def serial_fds(self):
        """The terminal's descriptors in all, and those on serial devices."""
        pid = self.guest.ui("pid").split()[0]
        rc, out = self.guest.sh(f"ls -l /proc/{pid}/fd | tail -n +2")
        lines = out.splitlines()
        return len(lines), sum("/dev/tty" in line for line in lines)

    # --- the checks ----------------------------------------------------------------------
    def install(self):
        started = time.monotonic()
        rc, out = self.guest.sh(
            f"cp /lab/{self.deb} /tmp/ && apt-get install -y /tmp/{self.deb}",
            timeout=900)
        assert rc == 0, out[-3000:]
        rc, files = self.guest.sh("dpkg -L varmo-terminal")
        self.installed = [f for f in files.split() if f.startswith("/usr/")]
        return f"apt installed it and its dependencies offline in {time.monotonic() - started:.0f} s"

    def start_from_menu(self):
        rc, exec_line = self.guest.sh(
            "sed -n 's/^Exec=//p' /usr/share/applications/varmo-terminal.desktop")
        assert rc == 0, exec_line
        command = " ".join(w for w in exec_line.split() if not w.startswith("%"))
        assert command, "the desktop entry has no Exec line"
        started = time.monotonic()
        # The program's trace of its device goes to its log, which a failed check prints.
        self.guest.ui("start", command=command, env={"QT_LOGGING_RULES": "varmo.port.debug=true"})
        return f"'{command}' showed its window in {time.monotonic() - started:.1f} s"

    def numbering(self):
        tips = self.guest.ui("port_tips")
        items = dict(line.split("\t", 1) for line in tips.splitlines() if "\t" in line)
        want = {
            "COM 1": "/dev/ttyUSB0 \u2014 QEMU QEMU USB SERIAL, serial LABA",
            "COM 2": "/dev/ttyUSB1 \u2014 QEMU QEMU USB SERIAL, serial LABB",
            "COM 3": "/dev/ttyS0",
            "COM 4": "/dev/ttyS1",
            "COM 5": "no device",
        }
        for item, text in want.items():
            got = eval(items.get(item, "''"))
            assert got == text, f"{item}: {got!r}, expected {text!r}; all: {items}"
        return "; ".join(f"{k}: {eval(items[k])}" for k in ("COM 1", "COM 2", "COM 3", "COM 4"))

    def all_bytes(self, key, target):
        """Every byte value from the module to a reply row, and every byte the command line
        can carry from the terminal to the module, through the given device."""
        g = self.guest
        module = g.modules[key]
        g.ui("off")
        self.link(target)
        g.ui("on")
        g.wait("the port open", lambda: SIGN not in self.sign())
        # The window empties the input queue after each block it reads, by design: a chunk
        # whose tail arrives between a read and that purge is lost as a whole and sent again.
        # A byte value that the line itself changes or eats fails every time.
        total = self.row_count()
        sent_again = 0
        for first in range(0, 256, 8):
            chunk = bytes(range(first, first + 8))
            for attempt in range(4):
                module.write(chunk)
                try:
                    def arrived():
                        new = self.row_count() - total
                        return new > 0 and rows_read_as(chunk, list(reversed(self.rows(new))))
                    g.wait(f"bytes {chunk.hex(' ')}", arrived, 3)
                    break
                except AssertionError:
                    if attempt == 3:
                        rows = self.rows(10)
                        raise AssertionError(f"bytes {chunk.hex(' ')} never arrived whole; the "
                                             f"newest rows read {rows[:4]!r}")
                    sent_again += 1
                finally:
                    total = self.row_count()
        typed = bytes(range(0x20, 0x100))
        module.received = b""
        g.ui("send", text="".join("\u0098" if b == 0x98 else bytes([b]).decode("cp1251")
                                  for b in typed))
        g.wait("the command at the module", lambda: module.received.endswith(b"\r"), 10)
        assert module.received == typed + b"\r", f"the module got {module.received!r}"
        g.ui("off")
        return (f"256 byte values in ({sent_again} chunks of 8 sent again after the purge "
                f"that follows a block), {len(typed)} bytes + CR out")

    def lost_adapter_not_replaced(self):
        """No link: COM 1 is the first adapter, A. A is pulled out while it streams: B, now
        the first serial device, must not be taken for it; A plugged back is."""
        g = self.guest
        A, B = g.modules["A"], g.modules["B"]
        g.ui("off")
        self.link(None)
        g.ui("on")
        A.streaming = B.streaming = True
        g.wait("rows from A", lambda: self.streamed_rows("A", 5), 10)
        sign_after = self.unplug_timed("A")
        assert sign_after < 1.0, f"the sign took {sign_after:.2f} s"
        note = g.wait("the note naming B", lambda: "serial LABB" in self.sign(), 5)
        B.received = b""
        g.ui("send", text="to A only")
        g.idle(1.5)  # three more looks at the name
        assert "waiting for QEMU QEMU USB SERIAL, serial LABA" in self.sign(), self.sign()
        assert not self.streamed_rows("B", 200), "rows from B appeared"
        assert B.received == b"", f"B got {B.received!r}"
        node, back = self.plug_timed("A")
        assert self.tty_of("A") == "/dev/ttyUSB0", self.tty_of("A")
        assert back - node < 1.0, f"open {back - node:.2f} s after the node came"
        g.wait("rows from A again", lambda: self.streamed_rows("A", 3), 5)
        A.received = b""
        g.ui("send", text="ping")
        g.wait("the command at A", lambda: A.received == b"ping\r", 5)
        A.streaming = B.streaming = False
        g.ui("off")
        self.notes.append(f"sign {sign_after:.2f} s after the unplug; B named within "
                          f"{note:.1f} s more; node {node:.2f} s and re-open {back:.2f} s "
                          f"after the plug")
        return self.notes[-1]

    def by_id_follows(self):
        """COM 1 linked to A's stable name. A goes, B is plugged anew and takes ttyUSB0, A
        comes back as ttyUSB1: the link follows it, with the settings in force. Ten cycles
        leave no descriptor behind."""
        g = self.guest
        A = g.modules["A"]
        g.ui("off")
        self.link(BY_ID.format("LABA"))
        g.ui("on")
        A.streaming = True
        g.wait("rows from A", lambda: self.streamed_rows("A", 3), 10)
        speed_before = A.speed()
        fds = self.serial_fds()
        self.unplug_timed("A")
        self.unplug("B")
        self.plug("B")
        node, back = self.plug_timed("A")
        moved = self.tty_of("A")
        assert moved != "/dev/ttyUSB0", f"A came back as {moved}: the numbers did not move"
        assert back - node < 1.0, f"open {back - node:.2f} s after the node came"
        g.wait("rows from A again", lambda: self.streamed_rows("A", 3), 5)
        assert A.speed() == speed_before
        signs, opens = [], []
        for _ in range(10):
            signs.append(self.unplug_timed("A"))
            node, back = self.plug_timed("A")
            opens.append(back - node)
        g.wait("rows from A again", lambda: self.streamed_rows("A", 3), 5)
        after = self.serial_fds()
        A.streaming = False
        g.ui("off")
        assert after[1] == fds[1] == 1, f"serial descriptors: {fds[1]} before, {after[1]} after"
        assert after[0] <= fds[0], f"descriptors: {fds[0]} before, {after[0]} after ten cycles"
        assert max(signs) < 1.0 and max(opens) < 1.0, f"signs {signs}, opens {opens}"
        return (f"A back as {moved}; ten cycles: sign {min(signs):.2f}-{max(signs):.2f} s, "
                f"re-open {min(opens):.2f}-{max(opens):.2f} s after the node; descriptors "
                f"{fds[0]} before, {after[0]} after, one on the adapter")

    def probe(self, device):
        rc, out = self.guest.sh(f"python3 /lab/guest/probe.py {device}")
        assert rc == 0, out
        return json.loads(out)

    def traced(self, prefix):
        """QEMU's newest trace line that starts with prefix."""
        lines = open(os.path.join(self.work, "qemu-trace.log"), errors="replace").read().splitlines()
        found = [line for line in lines if line.startswith(prefix)]
        return found[-1] if found else ""

    def config(self, *steps, dtr=None):
        choose = [{"label": label, "item": item} for label, item in steps]
        self.guest.ui("dialog", button="Конфигурация порта", title="Hardware Config",
                      choose=choose, check={} if dtr is None else {"DTR On Open": dtr})

    def line_settings(self, key, target, device):
        """Every rate of the speed list, then data bits, parity, stop bits and RTS/CTS from
        the port dialog, read back from the guest kernel (and, for the UART, from what QEMU's
        16550 was programmed with). The modem lines are not read here: the probe's own open
        of the device raises DTR and RTS."""
        g = self.guest
        g.ui("off")
        self.link(target)
        runs = []
        for rate in RATES:
            # The speed list takes a rate while the port is off, as on the system.
            g.ui("off")
            g.ui("choose", window=MAIN, label="Speed", item="110" if rate == 110 else f"{rate} bps")
            g.ui("on")
            got = self.probe(device)
            assert got["rate"] == rate and got["in_rate"] == rate, f"{rate}: the kernel holds {got}"
            line = self.traced("serial_update_parameters" if key == "uart" else "usb_serial_set_baud")
            run = line.split()[1].split("=")[1] if key == "uart" else line.split()[-1]
            runs.append(f"{rate}:{run}")
        g.ui("off")
        g.ui("choose", window=MAIN, label="Speed", item="9600 bps")
        g.ui("on")
        # (dialog steps), what the kernel must hold, and for the USB adapter what it holds
        # instead: its driver puts back 6 data bits (the chip has none) while tcsetattr
        # returns 0, and the terminal must then say the setting failed.
        cases = [
            ((("Data Bits", "5 bit"),), {"data": 5, "parity": "none", "stop": 1}, None),
            ((("Data Bits", "6 bit"),), {"data": 6}, {"data": 5}),
            ((("Data Bits", "7 bit"),), {"data": 7}, None),
            ((("Data Bits", "8 bit"), ("Parity", "ODD")), {"data": 8, "parity": "odd"}, None),
            ((("Parity", "EVEN"),), {"parity": "even"}, None),
            ((("Parity", "MARK"),), {"parity": "mark"}, None),
            ((("Parity", "SPACE"),), {"parity": "space"}, None),
            ((("Parity", "NONE"), ("Stop Bit", "2 BITS")), {"parity": "none", "stop": 2}, None),
            # 1.5 stop bits exist with 5 data bits only; with 8 the line is left as it was.
            ((("Data Bits", "5 bit"), ("Stop Bit", "1.5 BIT")), {"data": 5, "stop": 2}, None),
            ((("Data Bits", "8 bit"), ("Stop Bit", "1 BIT")), {"data": 8, "stop": 1}, None),
            ((("Stop Bit", "1.5 BIT"),), {"data": 8, "stop": 1}, None),
            ((("Stop Bit", "1 BIT"), ("Hand Shaking", "RTS+CTS")), {"rtscts": True}, None),
            ((("Hand Shaking", "NONE"),), {"rtscts": False}, None),
        ]
        seen, refused = [], []
        for steps, want, adapter_holds in cases:
            self.config(*steps)
            got = self.probe(device)
            held = adapter_holds if adapter_holds and key != "uart" else want
            wrong = {k: got[k] for k, v in held.items() if got[k] != v}
            assert not wrong, f"after {steps}: the kernel holds {got}"
            verdict = self.settings_verdict()
            if held is not want:
                assert verdict == "failed", \
                    f"after {steps} the device holds {held}, yet the terminal's settings were {verdict}"
                refused.append(f"{'+'.join(i for _, i in steps)} put back to {held}")
            if key == "uart":
                seen.append(self.traced("serial_update_parameters").split(" ", 1)[1])
            else:
                seen.append(self.traced("usb_serial_set_data").split(" ", 2)[2])
        g.ui("off")
        detail = "rates (asked:run) " + " ".join(runs)
        if refused:
            detail += f"; refused by the device and reported as failed: {', '.join(refused)}"
        detail += f"; the device was programmed: {' | '.join(seen)}"
        return detail

    def settings_verdict(self):
        """ok or failed: the last settings call in the program's own trace of its device."""
        rc, out = self.guest.sh("grep 'settings [0-9]*:' /tmp/terminal.log | tail -n 1")
        return out.strip().rsplit(" ", 1)[-1] if rc == 0 and out.strip() else "not traced"

    def modem_states(self, key):
        """DTR and RTS after each write of them that QEMU traced, oldest first: the 16550's
        modem control register, or the FTDI's modem-control request (a mask in the high byte
        and the lines in the low one). Nothing opens the device to look: an open of its own
        would raise both lines."""
        states, state = [], {"dtr": False, "rts": False}
        for line in open(os.path.join(self.work, "qemu-trace.log"), errors="replace"):
            if key == "uart":
                if not (line.startswith("serial_write") and "addr 0x04" in line):
                    continue
                value = int(line.split("val")[-1], 16)
                state = {"dtr": bool(value & 1), "rts": bool(value & 2)}
            else:
                found = re.search(r"control 0x4001, value 0x([0-9a-f]+)", line)
                if not line.startswith("usb_serial_handle_control") or not found:
                    continue
                value = int(found.group(1), 16)
                state = dict(state)
                for bit, name in ((1, "dtr"), (2, "rts")):
                    if value & (bit << 8):
                        state[name] = bool(value & bit)
            states.append(state)
        return states

    def modem_lines(self, key, target):
        """The DTR box, and RTS held off without handshake and raised with RTS/CTS, as the
        device was last told after each change (at least one write of the lines follows it)."""
        g = self.guest
        g.ui("off")
        self.link(target)
        seen = []
        for steps, dtr, reopen, want in [
            ((("Hand Shaking", "NONE"),), False, True, {"dtr": False, "rts": False}),
            ((("Hand Shaking", "RTS+CTS"),), None, False, {"dtr": False, "rts": True}),
            ((("Hand Shaking", "NONE"),), None, False, {"dtr": False, "rts": False}),
            ((), True, True, {"dtr": True, "rts": False}),
            ((("Hand Shaking", "RTS+CTS"),), None, False, {"dtr": True, "rts": True}),
            ((("Hand Shaking", "NONE"),), None, False, {"dtr": True, "rts": False}),
        ]:
            if reopen:
                g.ui("off")
            before = len(self.modem_states(key))
            self.config(*steps, dtr=dtr)
            if reopen:
                g.ui("on")

            def told():
                states = self.modem_states(key)
                return len(states) > before and states[-1] == want
            g.wait(f"modem lines {want} after {steps} (DTR box {dtr})", told, 5)
            seen.append(f"{'+'.join(i for _, i in steps) or 'DTR box ' + str(dtr)}: "
                        f"DTR {int(want['dtr'])} RTS {int(want['rts'])}")
        g.ui("off")
        return "; ".join(seen)

    def purge(self):
        g = self.guest
        g.ui("stop")
        rc, out = g.sh("apt-get remove --purge -y varmo-terminal", timeout=300)
        assert rc == 0, out[-2000:]
        rc, out = g.sh("dpkg -l varmo-terminal 2>/dev/null | grep '^[a-z][a-z] ' || true")
        assert "varmo-terminal" not in out, out
        left = [f for f in self.installed if g.sh(f"test -f {f} -o -L {f}")[0] == 0]
        assert not left, f"left behind: {left}"
        return f"{len(self.installed)} files gone"


def main():
    image, deb, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    share = os.path.join(work, "share")
    shutil.rmtree(share, ignore_errors=True)
    shutil.copytree(os.path.join(HERE, "guest"), os.path.join(share, "guest"))
    shutil.copy(deb, share)
    modules = {"uart": Module("U"), "A": Module("A"), "B": Module("B")}
    started = time.monotonic()
    guest = Guest(image, work, modules)
    print(f"lab: the guest booted in {guest.boot_seconds:.0f} s", flush=True)
    lab = Lab(guest, work)
    lab.deb = os.path.basename(deb)
    try:
        lab.check("the package installs from a local copy of its dependencies", lab.install)
        lab.check("the desktop entry's command starts the program", lab.start_from_menu)
        lab.plug("A")
        lab.plug("B")
        lab.check("COM numbers: adapters first, then the UARTs with hardware", lab.numbering)
        lab.check("all byte values through the 16550 UART", lambda: lab.all_bytes("uart", "/dev/ttyS1"))
        lab.check("all byte values through a USB adapter", lambda: lab.all_bytes("A", BY_ID.format("LABA")))
        lab.check("every line setting on the 16550 UART",
                  lambda: lab.line_settings("uart", "/dev/ttyS1", "/dev/ttyS1"))
        lab.check("every line setting on a USB adapter",
                  lambda: lab.line_settings("A", BY_ID.format("LABA"), "/dev/ttyUSB0"))
        lab.check("DTR and RTS on the 16550 UART", lambda: lab.modem_lines("uart", "/dev/ttyS1"))
        lab.check("DTR and RTS on a USB adapter",
                  lambda: lab.modem_lines("A", BY_ID.format("LABA")))
        lab.check("a pulled adapter is not replaced by the next one", lab.lost_adapter_not_replaced)
        lab.check("a stable-name link follows the adapter to its new number", lab.by_id_follows)
        lab.check("apt remove --purge leaves nothing", lab.purge)
    finally:
        guest.close()
    print(f"lab: {lab.passed} passed, {lab.failed} failed, {time.monotonic() - started:.0f} s")
    return 1 if lab.failed else 0


if __name__ == "__main__":
    sys.exit(main())
