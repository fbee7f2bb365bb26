#!/usr/bin/python3
"""Matches every row VORLIX read (the grid's text, height, angle, X and Y, as vorlix-drive
or replay.py saved them) to the lines of the generated drawings and prints the per-class
table: lines found, exact text, character error rate, insertion point error, height and
angle error, the rows that match no line, and the time of each stage. With --plain, the
same drawings read by one plain Tesseract call on the image and one on its inverse are
scored too and set beside the engine per class. Crops of the worst lines go to WORST_DIR.

    score.py DRAWINGS_DIR RESULTS_DIR WORST_DIR [--plain IMAGE_RESULTS INVERSE_RESULTS]
"""
import argparse
import json
import math
import pathlib
import statistics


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


CLASSES = ["latin_0", "japanese_0", "dimension_0", "latin_90", "latin_270", "latin_other", "vertical_jp"]
UPRIGHT = ["latin_0", "japanese_0", "dimension_0"]


def match(truth_all, results):
    """Per line of every drawing its best row (or None) and the edit distance of its text;
    per drawing the rows that lie on no line; the stage times."""
    outcomes, spurious = [], 0
    times = {"capture_ms": [], "ocr_ms": [], "ocr_cpu_ms": [], "read_ms": [], "total_ms": []}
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
            pad = 0.5 * t["height"]
            candidates = [i for i, r in enumerate(rows) if i not in used and inside(t, *centre(r), pad)]
            want = squeeze(t["text"])
            if not candidates:
                outcomes.append(dict(name=name, white=drawing.get("white", False), truth=t, row=None, dist=len(want)))
                continue
            best = min(candidates, key=lambda i: (levenshtein(squeeze(rows[i]["text"]), want),
                                                  math.dist((rows[i]["x"], rows[i]["y"]), t["point"])))
            # the pieces of a line read in parts are not spurious readings
            for i in candidates:
                if inside(t, *centre(rows[i]), 0):
                    used.add(i)
            used.add(best)
            outcomes.append(dict(name=name, white=drawing.get("white", False), truth=t, row=rows[best],
                                 dist=levenshtein(squeeze(rows[best]["text"]), want)))
        spurious += sum(1 for i in range(len(rows)) if i not in used)
    return outcomes, spurious, times


def band_of(t):
    px_height = t["height"] * t["ppu"]
    return "<10px" if px_height < 10 else "10-20px" if px_height <= 20 else ">20px"


def print_table(outcomes, spurious):
    stats = {}
    for o in outcomes:
        t, r = o["truth"], o["row"]
        s = stats.setdefault(t["cls"], dict(lines=0, found=0, exact=0, angle_ok=0, chars=0, errors=0,
                                             err_px=[], err_units=[], height=[], angle=[], by_px={}))
        s["lines"] += 1
        b = s["by_px"].setdefault(band_of(t), [0, 0])
        b[0] += 1
        s["chars"] += len(squeeze(t["text"]))
        s["errors"] += o["dist"]
        if r is None:
            continue
        s["found"] += 1
        exact = o["dist"] == 0
        s["exact"] += exact
        b[1] += exact
        ad = angle_diff(r["angle"], t["angle"])
        s["angle"].append(ad)
        s["angle_ok"] += ad <= 5
        e = math.dist((r["x"], r["y"]), t["point"])
        s["err_units"].append(e)
        s["err_px"].append(e * t["ppu"])
        s["height"].append(100 * (r["height"] / t["height"] - 1))

    header = (f"{'class':<12} {'lines':>5} {'found%':>6} {'exact%':>6} {'CER%':>5} {'angle%':>6} "
              f"{'ins.med px':>10} {'p95 px':>6} {'med u':>6} {'p95 u':>6} {'h err%':>6} {'ang.med':>7}  exact% by px height")
    print(header)
    print("-" * len(header))
    for cls in CLASSES:
        s = stats.get(cls)
        if not s:
            continue
        bands = " ".join(f"{k}:{pct(v[1], v[0]).strip()}({v[0]})" for k, v in sorted(s["by_px"].items()))
        print(f"{cls:<12} {s['lines']:>5} {pct(s['found'], s['lines']):>6} "
              f"{pct(s['exact'], s['lines']):>6} {pct(s['errors'], s['chars']):>5} {pct(s['angle_ok'], s['lines']):>6} "
              f"{q(s['err_px'], .5):>10.1f} {q(s['err_px'], .95):>6.1f} {q(s['err_units'], .5):>6.2f} "
              f"{q(s['err_units'], .95):>6.2f} {q([abs(h) for h in s['height']], .5):>6.1f} {q(s['angle'], .5):>7.1f}  {bands}")
    total = len(outcomes)
    print(f"{'all':<12} {total:>5} {pct(sum(o['row'] is not None for o in outcomes), total):>6} "
          f"{pct(sum(o['dist'] == 0 and o['row'] is not None for o in outcomes), total):>6}")
    print(f"Rows matching no text: {spurious} ({pct(spurious, total).strip()} % of the lines)")
    kinds = [("dark sheets", lambda o: not o["white"]), ("white sheets", lambda o: o["white"]),
             ("stroke fonts", lambda o: o["truth"]["style"] != "TT"), ("TrueType", lambda o: o["truth"]["style"] == "TT")]
    shares = []
    for label, keep in kinds:
        picked = [o for o in outcomes if keep(o)]
        exact = sum(o["row"] is not None and o["dist"] == 0 for o in picked)
        shares.append(f"{label} {pct(exact, len(picked)).strip()} ({len(picked)})")
    print("Exact % by kind: " + ", ".join(shares))
    return stats


def exact_share(outcomes, classes):
    picked = [o for o in outcomes if o["truth"]["cls"] in classes]
    return (100 * sum(o["row"] is not None and o["dist"] == 0 for o in picked) / len(picked)) if picked else math.nan


def print_comparison(engine, engine_spurious, engine_times, plains):
    """Exact lines per class: the engine, plain Tesseract on the image, on its inverse, and
    the better of the two per line."""
    (img, img_spur, img_times), (inv, inv_spur, inv_times) = plains
    best = [a if (a["row"] is not None and a["dist"] <= b["dist"]) or b["row"] is None else b for a, b in zip(img, inv)]
    sets = [("engine", engine), ("plain", img), ("inverse", inv), ("best of 2", best)]
    header = f"{'exact%':<12} {'lines':>5} " + " ".join(f"{n:>10}" for n, _ in sets)
    print(header)
    print("-" * len(header))
    for label, classes in [(c, [c]) for c in CLASSES] + [("upright", UPRIGHT), ("all", CLASSES)]:
        n = sum(o["truth"]["cls"] in classes for o in engine)
        if n:
            print(f"{label:<12} {n:>5} " + " ".join(f"{exact_share(o, classes):>10.1f}" for _, o in sets))
    print(f"{'no-text rows':<12} {'':>5} {engine_spurious:>10} {img_spur:>10} {inv_spur:>10}")
    for key, label in (("ocr_ms", "median ms"), ("ocr_cpu_ms", "median CPU")):
        med = [statistics.median(t[key]) if t[key] else math.nan for t in (engine_times, img_times, inv_times)]
        print(f"{label:<12} {'':>5} " + " ".join(f"{m:>10.0f}" for m in med))
    return exact_share(engine, UPRIGHT) - exact_share(best, UPRIGHT)


def print_goals(stats, outcomes, spurious, upright_lead):
    goals = [("latin_0", "exact", 95, "Latin and digits at 0 deg exact"),
             ("latin_0", "median_px", 1.5, "Latin and digits at 0 deg median insertion error (px, at most)"),
             ("japanese_0", "exact", 90, "Japanese at 0 deg exact"),
             ("dimension_0", "exact", 90, "dimension values exact"),
             ("latin_90", "angle", 95, "90 deg found with the right angle"),
             ("latin_270", "angle", 95, "270 deg found with the right angle"),
             ("latin_other", "exact", 70, "other angles exact"),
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
    share = 100 * spurious / len(outcomes) if outcomes else math.nan
    print(f"goal rows matching no text, % of the lines (at most): {share:.2f} (goal 3) {'met' if share <= 3 else 'NOT met'}")
    if upright_lead is not None:
        print(f"goal upright classes above plain Tesseract (points): {upright_lead:.2f} (goal 20) "
              f"{'met' if upright_lead >= 20 else 'NOT met'}")


def capture_geometry(folder):
    """(UPP, OX, OY) of a capture: geometry.txt, or the first line of the snapshot."""
    try:
        if (folder / "geometry.txt").exists():
            upp, ox, oy = (float(v) for v in (folder / "geometry.txt").read_text().strip().split(","))
            return upp, ox, oy
        first = (folder / "VORLIX.tsv").read_bytes().split(b"\r\n")[0].decode("ascii").split("\t")
        ox, oy = (float(v) for v in first[2].split(","))
        return float(first[0]), ox, oy
    except (OSError, ValueError, IndexError):
        return None


def save_worst(outcomes, results, worst_dir):
    """The worst lines: a list and crops of the captured images around them."""
    worst_dir.mkdir(parents=True, exist_ok=True)
    for old in worst_dir.glob("*.png"):
        old.unlink()
    misses = sorted((o for o in outcomes if o["row"] is None or o["dist"]), key=lambda o: -o["dist"])
    report = []
    try:
        from PIL import Image
    except ImportError:
        Image = None
    for k, o in enumerate(misses[:24]):
        name, t = o["name"], o["truth"]
        got = o["row"]["text"] if o["row"] else ""
        report.append(f"{k:02d}\t{name}\t{t['cls']}\t{t['height']} u x {t['ppu']} px/u\t{t['text']}\t->\t{got or '(nothing)'}")
        src = results / name / "source.png"
        geo = capture_geometry(results / name)
        if Image is None or not src.exists() or geo is None:
            continue
        img = Image.open(src)
        sx, sy = t["start"]
        dx, dy = t["direction"]
        ux, uy = t["up"]
        pts = [(sx + a * dx + b * ux, sy + a * dy + b * uy)
               for a in (0, t["length"]) for b in (-0.4 * t["height"], t["across"] + 0.2 * t["height"])]
        upp, ox, oy = geo
        xs = [(p[0] - ox) / upp for p in pts]
        ys = [(oy - p[1]) / upp for p in pts]
        box = (max(0, int(min(xs)) - 6), max(0, int(min(ys)) - 6), min(img.width, int(max(xs)) + 6),
               min(img.height, int(max(ys)) + 6))
        if box[2] > box[0] and box[3] > box[1]:
            img.crop(box).save(worst_dir / f"{k:02d}_{name}.png")
    (worst_dir / "worst.txt").write_text("\n".join(report) + "\n", encoding="utf-8")
    # Every line not read exactly, by class, for looking through a kind of error at once.
    every = sorted(misses, key=lambda o: (o["truth"]["cls"], o["name"]))
    (worst_dir / "misses.txt").write_text(
        "".join(f"{o['truth']['cls']}\t{o['name']}\t{o['truth']['text']}\t->\t"
                f"{o['row']['text'] if o['row'] else '(nothing)'}\n" for o in every), encoding="utf-8")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("drawings", type=pathlib.Path)
    ap.add_argument("results", type=pathlib.Path)
    ap.add_argument("worst", type=pathlib.Path)
    ap.add_argument("--plain", nargs=2, type=pathlib.Path, metavar=("IMAGE_RESULTS", "INVERSE_RESULTS"))
    args = ap.parse_args()
    truth_all = json.loads((args.drawings / "truth.json").read_text(encoding="utf-8"))
    outcomes, spurious, times = match(truth_all, args.results)
    stats = print_table(outcomes, spurious)
    print()
    lead = None
    if args.plain:
        plains = [match(truth_all, p) for p in args.plain]
        lead = print_comparison(outcomes, spurious, times, plains)
        print()
    print_goals(stats, outcomes, spurious, lead)
    print()
    print("Stage times per drawing (median / max, ms): " + ", ".join(
        f"{k[:-3]} {statistics.median(v):.0f} / {max(v)}" for k, v in times.items() if v))
    print("found: a row lies on the line; exact: its text equals the line's, blanks not compared; angle%: "
          "found with the angle within 5 degrees; ins.: distance of the row's insertion point from the middle "
          "of the line's start edge; h err%: median |height read / height drawn - 1|; rows matching no text: "
          "rows on no line of the drawing; plain: one `tesseract --psm 11` call (eng+jpn, one core) on the "
          "capture, inverse: on its inverted image, best of 2: the better of the two per line; median ms: wall time of "
          "the OCR program per capture (under Wine for the Wine run), CPU: its processor time where measured.")
    save_worst(outcomes, args.results, args.worst)


if __name__ == "__main__":
    main()
