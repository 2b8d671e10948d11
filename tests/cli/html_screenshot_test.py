#!/usr/bin/env python3
"""Opens varnock-cli's --html page in headless Chromium and checks the screenshot for
the coloured marks: each colour must show up where its kind of mark belongs (missed on
the sent side, extra on the received side, garbled and wrong shift on both).

Two pages are taken: a printout with every kind of mark, and a clean one with none.
Both have the same legend and figure tables, so the difference in pixels of a mark's
colour between them is what the marked characters in the texts add.

Usage: html_screenshot_test.py VARNOCK_CLI
Exit status 77 (skipped) when no Chromium is installed.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

# The bar where received characters went missing (html/Comparison.cpp), as RGB. The
# marks' colours are read from the page's own style sheet (mark_colours), which takes
# them from the palette that the windows share.
MISSING_HERE = (0xC0, 0x00, 0x00)

WIDTH, HEIGHT = 1000, 1000

EXPECTED = "RYRY THE QUICK BROWN FOX\nCQ CQ DE G4XRT PSE K\n"
# THE in figures (wrong shift), O of BROWN dropped, O of FOX printed as I (garbled),
# noise before the text and after CQ (extra).
RECEIVED = "ee tt\nRYRY 5#3 QUICK BRWN FIX\nCQ CQ eee DE G4XRT PSE K\n"


def read_png(path):
    """Width, height, bytes per pixel and rows of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat = 8, b""
    width = height = bpp = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: unexpected PNG format {depth}/{colour}/{interlace}")
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, p = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif kind == 2:
            line = bytearray((x + y) & 255 for x, y in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b, c = prev[i], prev[i - bpp] if i >= bpp else 0
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def count_colours(path, colours):
    """For each colour, the number of pixels of exactly that colour in the left and in
    the right half of the picture."""
    width, _, bpp, rows = read_png(path)
    wanted = {bytes(c): c for c in colours}
    counts = {c: [0, 0] for c in colours}
    half = width // 2
    for row in rows:
        for x in range(width):
            px = bytes(row[x * bpp:x * bpp + 3])
            if px in wanted:
                counts[wanted[px]][x >= half] += 1
    return counts


def mark_colours(page):
    """The background of each mark class (m, g, x, w) in the page's style sheet, as RGB."""
    with open(page, encoding="utf-8") as f:
        style = f.read()
    colours = {}
    for name in ("m", "g", "x", "w"):
        found = re.search(r"\n\." + name + r"\{background:#([0-9a-f]{6})[;}]", style)
        if not found:
            raise ValueError(f"no rule for .{name} in {page}")
        colours[name] = tuple(bytes.fromhex(found.group(1)))
    return colours


def screenshot(chromium, page, png, profile):
    subprocess.run(
        [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
         "--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--force-device-scale-factor=1", "--hide-scrollbars",
         f"--user-data-dir={profile}", f"--screenshot={png}",
         f"--window-size={WIDTH},{HEIGHT}", "file://" + page],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    if not os.path.exists(png):
        raise RuntimeError("Chromium wrote no screenshot")


def main():
    cli = sys.argv[1]
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        print("SKIPPED: no chromium installed (scripts/deps.sh installs it)")
        return 77

    failures = []

    def check(ok, message):
        if not ok:
            failures.append(message)

    with tempfile.TemporaryDirectory(prefix="varnock-html-") as tmp:
        def write(name, text):
            with open(os.path.join(tmp, name), "w", encoding="utf-8") as f:
                f.write(text)

        write("expected.txt", EXPECTED)
        write("received.txt", RECEIVED)
        write("clean.txt", EXPECTED)
        counts = {}
        for name in ("received", "clean"):
            page = os.path.join(tmp, name + ".html")
            run = subprocess.run([cli, "--html", page, "expected.txt", name + ".txt"],
                                 cwd=tmp, capture_output=True, text=True)
            if run.returncode != 0:
                print(f"varnock-cli failed ({run.returncode}): {run.stderr}")
                return 1
            if name == "received":
                colours = mark_colours(page)
                MISSED, GARBLED, EXTRA, WRONG_SHIFT = (colours[k] for k in ("m", "g", "x", "w"))
            png = os.path.join(tmp, name + ".png")
            screenshot(chromium, page, png, os.path.join(tmp, "profile-" + name))
            counts[name] = count_colours(
                png, [MISSED, GARBLED, EXTRA, WRONG_SHIFT, MISSING_HERE])

        marked, clean = counts["received"], counts["clean"]
        for colour, name in [(MISSED, "missed"), (GARBLED, "garbled"), (EXTRA, "extra"),
                             (WRONG_SHIFT, "wrong shift")]:
            # The legend and the figure table show every mark colour on any page.
            check(sum(clean[colour]) > 0, f"{name}: colour not in the legend of the clean page")
        added = {c: (marked[c][0] - clean[c][0], marked[c][1] - clean[c][1]) for c in marked}
        print("pixels added by the marks (left = sent, right = received):")
        for colour, name in [(MISSED, "missed"), (GARBLED, "garbled"), (EXTRA, "extra"),
                             (WRONG_SHIFT, "wrong shift"), (MISSING_HERE, "missing here")]:
            print(f"  {name:13} #{bytes(colour).hex()}  left {added[colour][0]:6}  "
                  f"right {added[colour][1]:6}")

        # A character cell is some 8 x 19 pixels; 40 is a fraction of one.
        least = 40
        check(added[MISSED][0] >= least, "missed: no red on the sent side")
        check(added[MISSED][1] == 0, "missed: red on the received side")
        check(added[GARBLED][0] >= least, "garbled: no yellow on the sent side")
        check(added[GARBLED][1] >= least, "garbled: no yellow on the received side")
        check(added[EXTRA][0] == 0, "extra: marked on the sent side")
        check(added[EXTRA][1] >= least, "extra: no grey on the received side")
        # THE is three characters on each side.
        check(added[WRONG_SHIFT][0] >= 3 * least, "wrong shift: no blue on the sent side")
        check(added[WRONG_SHIFT][1] >= 3 * least, "wrong shift: no blue on the received side")
        check(added[MISSING_HERE][0] == 0, "missing-here bar on the sent side")
        check(added[MISSING_HERE][1] >= 10, "no missing-here bar on the received side")

    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
