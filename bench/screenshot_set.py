#!/usr/bin/env python3
"""Takes a fixed set of headless screenshots, or compares two such sets pixel by pixel.

    screenshot_set.py take OUTDIR [--binary build/pellimar] [--resources DIR]
    screenshot_set.py compare DIR_A DIR_B

The set covers the title screen (its turning rays, a held button), the stage map (a
swipe half way, a level popup), levels mid-play (turned platforms, falling and turning
jewels, a dragged jewel, a moving obstacle, tilt, a crowded survival box), the count-in,
pause, results after success and failure and the hint popup, on three screen shapes.
Drawing changes are meant to leave every picture identical: compare prints each picture
that differs, how many pixels differ and where.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SIZES = [(640, 960), (1080, 1920), (768, 1024)]


def letterbox(w, h):
    s = min(w / 320, h / 480)
    left = -(w - 320 * s) / 2 / s
    top = -(h - 480 * s) / 2 / s
    return left, top, 320 - left, 480 - top  # left, top, right, bottom


def drop(t, shelf, x, y):
    """Takes the shelf's active icon and lets go of it at (x, y) (the jewel hangs below)."""
    sx, sy = shelf
    return [f"{t} touch began {sx} {sy}", f"{t + 50} touch moved {x} {y}", f"{t + 100} touch ended {x} {y}"]


def tap(t, x, y):
    return [f"{t} touch began {x} {y}", f"{t + 50} touch ended {x} {y}"]


def scenarios(w, h):
    left, top, right, bottom = letterbox(w, h)
    shelf = (right - 25.5, top + 22)
    pause = (left + 30.5, top + 59 + 36)
    out = {}
    # Title: rays turning, then Play held down (tinted and grown), then the stage map.
    out["title"] = (None, ["1500 shot title_a", "3100 shot title_b", "3200 touch began 160 290", "3300 shot title_held",
                           "3350 touch ended 160 290", "4600 shot map", "4700 touch began 250 240",
                           "4800 touch moved 150 240", "4900 shot map_swipe", "4950 touch ended 100 240",
                           "6000 shot map_page2", "6100 touch began 250 240", "6150 touch moved 300 240",
                           "6200 touch ended 330 240"] + tap(7500, 50, 95) + ["7900 shot map_popup"])
    # Turned platforms, the count-in, a dragged jewel, jewels rolling and turning.
    lines = ["500 shot l21_text", "2400 shot l21_count", "5200 touch began %s %s" % shelf, "5300 touch moved 100 200",
             "5400 shot l21_drag", "5450 touch ended 100 200", "5900 shot l21_rolling"]
    lines += drop(6500, shelf, 230, 180) + ["6900 shot l21_falling"]
    out["l21"] = ("2-1", lines)
    # Failure: a big jewel through the gap; the results, then the hint popup.
    out["l21fail"] = ("2-1", drop(5200, shelf, 160, 150) + ["9000 shot l21_failed"] + tap(9600, 160, 265) +
                      ["10200 shot l21_hint"])
    # The first level: tutorial pictures, a stack, pause and back, the results after success.
    lines = ["4000 shot l11_tutorial"] + drop(5500, shelf, 160, 240) + drop(7000, shelf, 160, 240)
    lines += ["8000 shot l11_stacking"] + tap(8200, *pause) + ["9000 shot l11_paused"] + tap(9200, *pause)
    lines += ["9800 shot l11_resumed"] + drop(10000, shelf, 160, 200) + drop(11500, shelf, 160, 180)
    lines += ["22000 shot l11_results"]
    out["l11"] = ("1-1", lines)
    # A moving obstacle, a tilt level, a crowded survival box.
    out["l42"] = ("4-2", drop(5200, shelf, 120, 200) + drop(6000, shelf, 200, 200) + ["6300 shot l42_moving",
                                                                                       "8000 shot l42_later"])
    out["l51"] = ("5-1", ["4000 tilt 0.4 -0.9 0"] + drop(5200, shelf, 160, 200) + ["5600 tilt -0.3 -0.9 0",
                                                                                  "6400 shot l51_tilted"])
    lines = []
    for i in range(14):
        lines += drop(5200 + 450 * i, shelf, 110 + (i % 5) * 25, 150)
    out["l62"] = ("6-2", lines + ["7600 shot l62_crowded", "11800 shot l62_later"])
    out["l23"] = ("2-3", drop(5200, shelf, 160, 200) + drop(5900, shelf, 160, 180) + ["6500 shot l23_stack"])
    return out


def take(outdir, binary, resources):
    os.makedirs(outdir, exist_ok=True)
    for w, h in SIZES:
        for name, (level, lines) in scenarios(w, h).items():
            with tempfile.TemporaryDirectory() as tmp:
                script = []
                for line in sorted(lines, key=lambda l: int(l.split(" ")[0])):
                    t, kind, *rest = line.split(" ")
                    if kind == "shot":
                        line = f"{t} shot {os.path.join(outdir, f'{w}x{h}_{rest[0]}.png')}"
                    script.append(line)
                path = os.path.join(tmp, "script.txt")
                with open(path, "w") as f:
                    f.write("\n".join(script) + "\n")
                cmd = [binary, "--headless", "--userdir", os.path.join(tmp, "user"), "--script", path, "--device",
                       f"screen={w}x{h}"]
                if resources:
                    cmd += ["--resources", resources]
                if level:
                    cmd += ["--start-level", level]
                r = subprocess.run(cmd, capture_output=True, text=True)
                if r.returncode != 0:
                    sys.exit(f"{name} at {w}x{h} failed: {r.stderr}")
    print(f"{len(os.listdir(outdir))} pictures in {outdir}")


def read_png(path):
    """RGBA rows of an 8-bit RGBA or RGB PNG without interlacing (what the game writes)."""
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = {6: 4, 2: 3}[colour]
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, bpp, rows


def compare(a, b):
    names = sorted(set(os.listdir(a)) | set(os.listdir(b)))
    differing = 0
    for name in names:
        pa, pb = os.path.join(a, name), os.path.join(b, name)
        if not (os.path.exists(pa) and os.path.exists(pb)):
            print(f"{name}: only in {'the first' if os.path.exists(pa) else 'the second'} set")
            differing += 1
            continue
        if open(pa, "rb").read() == open(pb, "rb").read():
            continue
        wa, ha, bpp, ra = read_png(pa)
        wb, hb, _, rb = read_png(pb)
        if (wa, ha) != (wb, hb):
            print(f"{name}: sizes differ")
            differing += 1
            continue
        count, box, worst = 0, [wa, ha, -1, -1], 0
        for y in range(ha):
            if ra[y] == rb[y]:
                continue
            for x in range(wa):
                pa_, pb_ = ra[y][x * bpp:(x + 1) * bpp], rb[y][x * bpp:(x + 1) * bpp]
                if pa_ != pb_:
                    count += 1
                    box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
                    worst = max(worst, max(abs(p - q) for p, q in zip(pa_, pb_)))
        if count:
            differing += 1
            print(f"{name}: {count} pixels differ in x {box[0]}..{box[2]}, y {box[1]}..{box[3]}, "
                  f"by up to {worst} per channel")
    print(f"{len(names)} pictures compared, {differing} differ")
    return differing


def main():
    args = sys.argv[1:]
    if len(args) >= 2 and args[0] == "take":
        binary, resources = "build/pellimar", None
        rest = args[2:]
        while rest:
            opt, value, rest = rest[0], rest[1], rest[2:]
            if opt == "--binary":
                binary = value
            elif opt == "--resources":
                resources = value
        take(args[1], binary, resources)
    elif len(args) == 3 and args[0] == "compare":
        sys.exit(1 if compare(args[1], args[2]) else 0)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
