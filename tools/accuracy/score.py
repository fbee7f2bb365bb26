#!/usr/bin/python3
"""Matches every row VORLIX read (the grid's text, height, angle, X and Y, as vorlix-drive
saved them) to the lines of the generated drawings and prints the per-class table: lines
found and spurious, exact text, character error rate, insertion point error, height and
angle error, and the time of each stage. Crops of the worst lines go to WORST_DIR.

    score.py DRAWINGS_DIR RESULTS_DIR WORST_DIR
"""
import json
import math
import pathlib
import statistics
import sys


def levenshtein(a, b):
    prev = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        cur = [i]
        for j, cb in enumerate(b, 1):
            cur.append(min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ca != cb)))
        prev = cur
    return prev[-1]


def squeeze(s):
    # Blanks are not compared: Tesseract puts them between Japanese characters or drops them.
    return "".join(s.split())


def number(s):
    try:
        return float(s.strip())
    except ValueError:
        return math.nan


def read_rows(path):
    rows = []
    if not path.exists():
        return rows
    lines = path.read_text(encoding="utf-8", errors="replace").replace("\r", "").split("\n")
    for line in lines[1:]:
        f = line.split("\t")
        if len(f) < 6 or not f[1].strip():
            continue
        box = [number(v) for v in f[6].split(",")] if len(f) > 6 and f[6] else []
        rows.append(dict(text=f[1], height=number(f[2]), angle=number(f[3]), x=number(f[4]), y=number(f[5]), box=box))
    return rows


def inside(truth, px, py, pad):
    """Whether a point lies in the truth line's rectangle grown by pad on every side."""
    sx, sy = truth["start"]
    dx, dy = truth["direction"]
    ux, uy = truth["up"]
    rx, ry = px - sx, py - sy
    along, up = rx * dx + ry * dy, rx * ux + ry * uy
    if truth["cls"] == "vertical_jp":
        # the column: start is its top-left corner, direction down, up to the right
        return -pad <= along <= truth["length"] + pad and -pad <= up <= truth["across"] + pad
    return -pad <= along <= truth["length"] + pad and -0.35 * truth["height"] - pad <= up <= truth["across"] + pad


def centre(row):
    b = row["box"]
    if len(b) == 8 and not any(math.isnan(v) for v in b):
        return sum(b[0::2]) / 4, sum(b[1::2]) / 4
    return row["x"], row["y"]


def angle_diff(a, b):
    d = abs(a - b) % 360
    return min(d, 360 - d)


def pct(n, d):
    return f"{100 * n / d:5.1f}" if d else "    -"


def q(values, p):
    if not values:
        return math.nan
    v = sorted(values)
    return v[min(len(v) - 1, int(round(p * (len(v) - 1))))]


def main():
    drawings, results, worst_dir = (pathlib.Path(a) for a in sys.argv[1:4])
    truth_all = json.loads((drawings / "truth.json").read_text(encoding="utf-8"))
    stats = {}
    times = {"capture_ms": [], "ocr_ms": [], "read_ms": [], "total_ms": []}
    misses = []
    for name, drawing in truth_all.items():
        out = results / name
        rows = read_rows(out / "table.txt")
        if (out / "times.txt").exists():
            for line in (out / "times.txt").read_text().split("\n"):
                k, _, v = line.partition("\t")
                if k in times and v and int(v) >= 0:
                    times[k].append(int(v))
        used = set()
        for t in drawing["lines"]:
            s = stats.setdefault(t["cls"], dict(lines=0, found=0, exact=0, angle_ok=0, chars=0, errors=0, spurious=0,
                                                 err_px=[], err_units=[], height=[], angle=[], by_px={}))
            s["lines"] += 1
            px_height = t["height"] * t["ppu"]
            band = "<10px" if px_height < 10 else "10-20px" if px_height <= 20 else ">20px"
            b = s["by_px"].setdefault(band, [0, 0])
            b[0] += 1
            pad = 0.5 * t["height"]
            candidates = [i for i, r in enumerate(rows) if i not in used and inside(t, *centre(r), pad)]
            want = squeeze(t["text"])
            s["chars"] += len(want)
            if not candidates:
                s["errors"] += len(want)
                misses.append((len(want), name, t, ""))
                continue
            best = min(candidates, key=lambda i: (levenshtein(squeeze(rows[i]["text"]), want),
                                                  math.dist((rows[i]["x"], rows[i]["y"]), t["point"])))
            # the pieces of a line read in parts are not spurious readings
            for i in candidates:
                if inside(t, *centre(rows[i]), 0):
                    used.add(i)
            used.add(best)
            r = rows[best]
            s["found"] += 1
            dist = levenshtein(squeeze(r["text"]), want)
            s["errors"] += dist
            exact = dist == 0
            s["exact"] += exact
            b[1] += exact
            if not exact:
                misses.append((dist, name, t, r["text"]))
            ad = angle_diff(r["angle"], t["angle"])
            s["angle"].append(ad)
            s["angle_ok"] += ad <= 5
            e = math.dist((r["x"], r["y"]), t["point"])
            s["err_units"].append(e)
            s["err_px"].append(e * t["ppu"])
            s["height"].append(100 * (r["height"] / t["height"] - 1))
        # every drawing holds lines of one class: what matches none of them is spurious
        if drawing["cls"] in stats:
            stats[drawing["cls"]]["spurious"] += sum(1 for i in range(len(rows)) if i not in used)

    header = (f"{'class':<12} {'lines':>5} {'found%':>6} {'spur':>4} {'exact%':>6} {'CER%':>5} {'angle%':>6} "
              f"{'ins.med px':>10} {'p95 px':>6} {'med u':>6} {'p95 u':>6} {'h err%':>6} {'ang.med':>7}  exact% by px height")
    print(header)
    print("-" * len(header))
    for cls in ["latin_0", "japanese_0", "dimension_0", "latin_90", "latin_270", "latin_other", "vertical_jp"]:
        s = stats.get(cls)
        if not s:
            continue
        bands = " ".join(f"{k}:{pct(v[1], v[0]).strip()}({v[0]})" for k, v in sorted(s["by_px"].items()))
        print(f"{cls:<12} {s['lines']:>5} {pct(s['found'], s['lines']):>6} {s['spurious']:>4} "
              f"{pct(s['exact'], s['lines']):>6} {pct(s['errors'], s['chars']):>5} {pct(s['angle_ok'], s['lines']):>6} "
              f"{q(s['err_px'], .5):>10.1f} {q(s['err_px'], .95):>6.1f} {q(s['err_units'], .5):>6.2f} "
              f"{q(s['err_units'], .95):>6.2f} {q([abs(h) for h in s['height']], .5):>6.1f} {q(s['angle'], .5):>7.1f}  {bands}")
    print()
    goals = [("latin_0", "exact", 95, "Latin and digits at 0 deg exact"),
             ("latin_0", "median_px", 1, "Latin and digits at 0 deg median insertion error (px, at most)"),
             ("japanese_0", "exact", 85, "Japanese at 0 deg exact"),
             ("latin_90", "angle", 80, "90 deg found with the right angle"),
             ("latin_270", "angle", 80, "270 deg found with the right angle"),
             ("vertical_jp", "exact", 70, "vertical Japanese exact")]
    for cls, what, goal, label in goals:
        s = stats.get(cls)
        if not s or not s["lines"]:
            continue
        if what == "median_px":
            value = q(s["err_px"], .5)
            met = value <= goal
        else:
            value = 100 * s["exact" if what == "exact" else "angle_ok"] / s["lines"]
            met = value >= goal
        print(f"goal {label}: {value:.2f} (goal {goal}) {'met' if met else 'NOT met'}")
    print()
    print("Stage times per drawing (median / max, ms): " + ", ".join(
        f"{k[:-3]} {statistics.median(v):.0f} / {max(v)}" for k, v in times.items() if v))
    print("found: a row lies on the line; exact: its text equals the line's, blanks not compared; angle%: "
          "found with the angle within 5 degrees; ins.: distance of the row's insertion point from the middle "
          "of the line's start edge; h err%: median |height read / height drawn - 1|.")

    # the worst lines: crops of the captured images around them
    worst_dir.mkdir(parents=True, exist_ok=True)
    for old in worst_dir.glob("*.png"):
        old.unlink()
    misses.sort(key=lambda m: -m[0])
    report = []
    try:
        from PIL import Image
    except ImportError:
        Image = None
    for k, (dist, name, t, got) in enumerate(misses[:24]):
        report.append(f"{k:02d}\t{name}\t{t['cls']}\t{t['height']} u x {t['ppu']} px/u\t{t['text']}\t->\t{got or '(nothing)'}")
        src = results / name / "source.png"
        if Image is None or not src.exists():
            continue
        img = Image.open(src)
        sx, sy = t["start"]
        dx, dy = t["direction"]
        ux, uy = t["up"]
        pts = [(sx + a * dx + b * ux, sy + a * dy + b * uy)
               for a in (0, t["length"]) for b in (-0.4 * t["height"], t["across"] + 0.2 * t["height"])]
        # drawing units to image pixels through the capture's geometry (the snapshot's first line)
        try:
            first = (results / name / "VORLIX.tsv").read_bytes().split(b"\r\n")[0].decode("ascii").split("\t")
            upp = float(first[0])
            ox, oy = (float(v) for v in first[2].split(","))
        except (OSError, ValueError, IndexError):
            continue
        xs = [(p[0] - ox) / upp for p in pts]
        ys = [(oy - p[1]) / upp for p in pts]
        box = (max(0, int(min(xs)) - 6), max(0, int(min(ys)) - 6), min(img.width, int(max(xs)) + 6),
               min(img.height, int(max(ys)) + 6))
        if box[2] > box[0] and box[3] > box[1]:
            img.crop(box).save(worst_dir / f"{k:02d}_{name}.png")
    (worst_dir / "worst.txt").write_text("\n".join(report) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
