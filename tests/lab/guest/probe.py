"""What the guest kernel holds for a serial device that the terminal has open: the line
settings (TCGETS2, so that any rate reads back exactly) and the modem lines (TIOCMGET).
Opening a device that is already open changes nothing of its settings, but a non-blocking
open raises DTR and RTS: the modem lines read here are the probe's, not the terminal's.
    probe.py DEVICE   -> one JSON object"""
import fcntl
import json
import os
import struct
import sys
import termios

TCGETS2 = 0x802C542A
CMSPAR = 0o10000000000

fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
raw = fcntl.ioctl(fd, TCGETS2, bytes(44))
iflag, oflag, cflag, lflag = struct.unpack_from("4I", raw)
ispeed, ospeed = struct.unpack_from("2I", raw, 36)
lines = struct.unpack("I", fcntl.ioctl(fd, termios.TIOCMGET, bytes(4)))[0]
os.close(fd)
size = {termios.CS5: 5, termios.CS6: 6, termios.CS7: 7, termios.CS8: 8}[cflag & termios.CSIZE]
parity = "none"
if cflag & termios.PARENB:
    odd = bool(cflag & termios.PARODD)
    parity = ("mark" if odd else "space") if cflag & CMSPAR else ("odd" if odd else "even")
print(json.dumps({
    "rate": ospeed, "in_rate": ispeed, "data": size, "parity": parity,
    "stop": 2 if cflag & termios.CSTOPB else 1, "rtscts": bool(cflag & termios.CRTSCTS),
    "xon": bool(iflag & termios.IXON), "dtr": bool(lines & termios.TIOCM_DTR),
    "rts": bool(lines & termios.TIOCM_RTS)}))
