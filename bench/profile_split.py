#!/usr/bin/env python3
"""Sorts the samples of `perf script -F comm,tid,ip,sym,dso` (call stacks included) into the
parts of a frame of the terminal: each sample goes to the first part, in the order below,
that its thread or call stack matches, and the shares are printed in that order."""
import re
import sys


def frames_hold(*words):
    return lambda thread, frames: any(word in frame for frame in frames for word in words)


def project_code(thread, frames):
    own = re.compile(r"(T[A-Z]\w*::|comm::|PosixCommApi|QtTimerWindows|LineStore|ByteGlyphs)")
    return any(own.match(frame) for frame in frames)


def list_paint(thread, frames):
    return any("TLineListBox::paintEvent" in frame for frame in frames)


PARTS = [
    ("X event reader thread", lambda thread, frames: thread.startswith("QXcbEventQueue")),
    ("HarfBuzz shaping", lambda thread, frames: any(f.startswith("hb_") for f in frames)),
    ("font fallback look-up",
     lambda thread, frames: any(f.startswith("Fc") for f in frames)
     or frames_hold("QFontEngineMulti", "QFontDatabase", "QFontconfigDatabase")(thread, frames)),
    ("X round trip before a paint (QXcbConnection::sync)", frames_hold("QXcbConnection::sync")),
    ("flush to the X server", frames_hold("QWidgetRepaintManager::flush")),
    ("shifting the rows (QWidget::scroll)", frames_hold("QWidget::scroll", "scrollRect", "bltRect")),
    ("reply list paint: glyphs",
     lambda thread, frames: list_paint(thread, frames)
     and frames_hold("drawGlyphRun", "drawCachedGlyphs", "drawTextItem", "QPainter::drawText")(
         thread, frames)),
    ("reply list paint: the rest", list_paint),
    ("other painting (background, painter set-up, other widgets)",
     frames_hold("paintEvent", "QWidgetRepaintManager", "QWidgetPrivate::drawWidget", "QPainter",
                 "QRasterPaintEngine")),
    ("the project's own code (poll tick and its system calls, lists, window)", project_code),
    ("kernel (poll, futex, wake-ups)", lambda thread, frames: frames[0].startswith("[k]")),
    ("event loop and the rest (glib, Qt core, libc)", lambda thread, frames: True),
]


def in_list_paint(*words):
    return lambda thread, frames: list_paint(thread, frames) and frames_hold(*words)(thread, frames)


# Shares of every sample whose stack holds them, whatever else it holds.
INCLUSIVE = [
    ("the reply list's paint", list_paint),
    ("  of it HarfBuzz shaping", in_list_paint("hb_")),
    ("  of it font fallback look-ups", in_list_paint("QFontEngineMulti", "FcFontSort")),
    ("  of it drawing glyphs (drawCachedGlyphs)", in_list_paint("drawCachedGlyphs")),
    ("every paint and flush (QWidgetRepaintManager)", frames_hold("QWidgetRepaintManager")),
    ("the poll tick (TSerialPortDriver::PollTick)", frames_hold("TSerialPortDriver::PollTick")),
]


def samples(lines):
    thread, frames = None, []
    for line in lines:
        if not line.strip():
            if thread is not None and frames:
                yield thread, frames
            thread, frames = None, []
        elif not line[0].isspace():
            thread = line.split()[0]
        else:
            parts = line.strip().split(None, 1)
            if len(parts) < 2:
                continue
            match = re.match(r"(.*) \((.*)\)$", parts[1])
            symbol, library = match.groups() if match else (parts[1], "")
            symbol = re.sub(r"\+0x[0-9a-f]+$", "", symbol)
            frames.append(("[k]" if "kernel.kallsyms" in library else "") + symbol)
    if thread is not None and frames:
        yield thread, frames


def main():
    counts = [0] * len(PARTS)
    inclusive = [0] * len(INCLUSIVE)
    total = 0
    for thread, frames in samples(sys.stdin):
        total += 1
        for index, (_, holds) in enumerate(INCLUSIVE):
            inclusive[index] += holds(thread, frames)
        for index, (_, belongs) in enumerate(PARTS):
            if belongs(thread, frames):
                counts[index] += 1
                break
    print(f"{total} samples")
    for (name, _), count in zip(PARTS, counts):
        print(f"{100.0 * count / max(total, 1):5.1f} %  {name}")
    print("inclusive:")
    for (name, _), count in zip(INCLUSIVE, inclusive):
        print(f"{100.0 * count / max(total, 1):5.1f} %  {name}")


if __name__ == "__main__":
    main()
