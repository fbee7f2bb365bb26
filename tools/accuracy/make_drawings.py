#!/usr/bin/python3
"""Generates the accuracy benchmark's drawings: for every class of lettering and both kinds
of font (CAD stroke fonts, the TrueType face) a few R12 DXF drawings, each shown in a
900 x 600 view at 1 to 4 pixels a drawing unit, with lines of text 2.5 to 10 units high.
Writes the drawings, truth.json (every line: class, text, font, height, angle, the point
the reading should give, the line's extent) and jobs.txt for vorlix-drive.exe.

    make_drawings.py OUT_DIR [--seed N] [--per-class N]
"""
import argparse
import json
import math
import pathlib
import random

from lettering import stroke_font, truetype

VIEW_W, VIEW_H = 900, 600
MARGIN = 24

LATIN_WORDS = ["SECTION", "DETAIL", "PLAN", "ELEVATION", "SCALE", "DWG", "NO", "REV", "GRID", "TYPE",
               "STEEL", "BEAM", "COLUMN", "WALL", "DOOR", "ROOM", "LEVEL", "NOTE", "FLOOR", "ROOF",
               "A-12", "B3", "C-C", "W900", "FL+3500", "GL-200", "R2", "S1", "T8", "1:50"]
JAPANESE_WORDS = ["図面", "番号", "寸法", "単位", "平面図", "断面図", "詳細", "縮尺", "鉄骨", "梁", "柱", "壁",
                  "扉", "階段", "設計", "承認", "作成", "日付", "名称", "材質", "数量", "備考", "仕上", "工場",
                  "事務所", "東京", "基礎", "屋根", "外壁", "窓"]
MIXED_SUFFIX = ["A-A", "B-2", "1/50", "C1", "3F", "No.5", "H300", "t9", "2025", "W1200"]
DIMENSIONS = ["1500", "2400", "750", "3600", "12000", "450", "R25", "R150", "2x45", "12.5", "6-M20",
              "900", "1820", "300", "4550", "C5", "100", "2700", "5400", "88.5"]
HEIGHTS = [2.5, 3.5, 5.0, 7.0, 10.0]
CLASSES = ["latin_0", "japanese_0", "dimension_0", "latin_90", "latin_270", "latin_other", "vertical_jp"]
OTHER_ANGLES = [180, 15, 345, 30]
LATIN_STROKE = ["romans", "simplex", "iso3098"]


def latin_line(rng):
    return " ".join(rng.choice(LATIN_WORDS) for _ in range(rng.randint(1, 3)))


def japanese_line(rng):
    text = "".join(rng.choice(JAPANESE_WORDS) for _ in range(rng.randint(1, 2)))
    if rng.random() < 0.6:
        text += " " + rng.choice(MIXED_SUFFIX)  # mixed Japanese and Latin
    return text


def text_for(cls, rng):
    if cls == "japanese_0":
        return japanese_line(rng)
    if cls == "dimension_0":
        return rng.choice(DIMENSIONS)
    if cls == "vertical_jp":
        return "".join(rng.choice(JAPANESE_WORDS) for _ in range(2))[:5]
    return latin_line(rng)


def angle_for(cls, rng):
    return {"latin_90": 90, "latin_270": 270, "latin_other": rng.choice(OTHER_ANGLES), "vertical_jp": 270}.get(cls, 0)


class Drawing:
    def __init__(self, name, ppu, kind):
        self.name, self.ppu, self.kind = name, ppu, kind
        self.texts, self.lines, self.truth = [], [], []
        # shelf packing in view pixels
        self.x, self.y, self.shelf = MARGIN, MARGIN, 0

    def place(self, w, h, gap, own_row):
        """Top-left pixel of a free w x h box, or None when the view is full. Lines that
        run across the view get a row each: two lines side by side would read as one."""
        if own_row or self.x + w > VIEW_W - MARGIN:
            if self.shelf:
                self.x, self.y, self.shelf = MARGIN, self.y + self.shelf + gap, 0
        if self.y + h > VIEW_H - MARGIN or w > VIEW_W - 2 * MARGIN:
            return None
        at = (self.x, self.y)
        self.x += w + gap
        self.shelf = max(self.shelf, h)
        return at

    def to_units(self, px, py):
        return px / self.ppu, (VIEW_H - py) / self.ppu


def font_for(kind, cls, rng):
    if kind == "truetype":
        return "TT", truetype()
    if cls in ("japanese_0", "vertical_jp"):
        return "KST32B", stroke_font("kst32b")
    name = rng.choice(LATIN_STROKE)
    return name.upper(), stroke_font(name)


def add_line(d, cls, rng):
    height = rng.choice(HEIGHTS)
    style, font = font_for(d.kind, cls, rng)
    text = text_for(cls, rng)
    if not all(font.has(c) for c in text):
        return True
    angle = angle_for(cls, rng)
    h_px = height * d.ppu
    if cls == "vertical_jp":
        pitch = 1.4 * height
        w_units = height
        box = (h_px, pitch * d.ppu * (len(text) - 1) + h_px)
        at = d.place(*box, max(16, 2 * h_px), False)
        if at is None:
            return False
        cx, top = d.to_units(at[0] + h_px / 2, at[1])
        for i, ch in enumerate(text):
            base = top - height - i * pitch
            d.texts.append(dict(text=ch, x=cx, y=base, h=height, angle=0, style=style, halign=1, ax=cx, ay=base))
        # The reading of a column is a tall box; the reader then takes the middle of its top
        # edge as the insertion point, 270 degrees and 0.8 of its width as the height.
        d.truth.append(dict(cls=cls, text=text, style=style, height=height, angle=270, ppu=d.ppu,
                            point=[cx, top], start=[cx - w_units / 2, top], length=pitch * (len(text) - 1) + height,
                            across=w_units, direction=[0, -1], up=[1, 0]))
        return True
    bearing, width, cap = font.measure(text, height)
    a = math.radians(angle)
    dx, dy = math.cos(a), math.sin(a)      # along the text, drawing axes
    ux, uy = -math.sin(a), math.cos(a)     # up the letters
    desc = 0.35 * height                    # room for descenders
    corners = [(bearing * dx + s * width * dx + t * ux, bearing * dy + s * width * dy + t * uy)
               for s in (0, 1) for t in (-desc, cap)]
    minx, maxx = min(c[0] for c in corners), max(c[0] for c in corners)
    miny, maxy = min(c[1] for c in corners), max(c[1] for c in corners)
    across_view = abs(math.cos(a)) > 0.5
    at = d.place((maxx - minx) * d.ppu, (maxy - miny) * d.ppu, max(12, 1.2 * h_px), across_view)
    if at is None:
        return False
    left, top = d.to_units(*at)
    x0, y0 = left - minx, top - maxy          # the insertion point (left of the base line)
    colour = rng.choice([256, 256, 2, 4, 3])
    d.texts.append(dict(text=text, x=x0, y=y0, h=height, angle=angle, style=style, colour=colour))
    sx, sy = x0 + bearing * dx, y0 + bearing * dy    # where the ink starts on the base line
    d.truth.append(dict(cls=cls, text=text, style=style, height=height, angle=angle, ppu=d.ppu,
                        point=[sx + cap / 2 * ux, sy + cap / 2 * uy], start=[sx, sy], length=width - bearing,
                        across=cap, direction=[dx, dy], up=[ux, uy]))
    if cls == "dimension_0":
        # the dimension line under the number, with its ticks
        y = y0 - 0.6 * height
        d.lines += [(x0 - 2 * height, y, x0 + width + 2 * height, y),
                    (x0 - 2 * height, y - height / 2, x0 - 2 * height, y + height / 2),
                    (x0 + width + 2 * height, y - height / 2, x0 + width + 2 * height, y + height / 2)]
    return True


def write_dxf(d, path):
    out = []

    def g(code, value):
        out.append(f"{code:3d}")
        out.append(str(value))
    styles = [("STANDARD", "txt"), ("ROMANS", "romans.shx"), ("SIMPLEX", "simplex.shx"),
              ("ISO3098", "iso3098.shx"), ("KST32B", "kst32b.shx"), ("TT", "msgothic.ttc")]
    g(0, "SECTION"); g(2, "HEADER"); g(9, "$ACADVER"); g(1, "AC1009")
    g(9, "$DWGCODEPAGE"); g(3, "ANSI_932"); g(0, "ENDSEC")
    g(0, "SECTION"); g(2, "TABLES"); g(0, "TABLE"); g(2, "STYLE"); g(70, len(styles))
    for name, font in styles:
        g(0, "STYLE"); g(2, name); g(70, 0); g(40, 0.0); g(41, 1.0); g(50, 0.0); g(71, 0); g(42, 2.5); g(3, font); g(4, "")
    g(0, "ENDTAB"); g(0, "TABLE"); g(2, "LAYER"); g(70, 2)
    for name, colour in (("TEXT", 7), ("DIM", 2)):
        g(0, "LAYER"); g(2, name); g(70, 0); g(62, colour); g(6, "CONTINUOUS")
    g(0, "ENDTAB"); g(0, "ENDSEC")
    g(0, "SECTION"); g(2, "ENTITIES")
    for x1, y1, x2, y2 in d.lines:
        g(0, "LINE"); g(8, "DIM"); g(10, f"{x1:.4f}"); g(20, f"{y1:.4f}"); g(30, 0)
        g(11, f"{x2:.4f}"); g(21, f"{y2:.4f}"); g(31, 0)
    for t in d.texts:
        g(0, "TEXT"); g(8, "TEXT"); g(7, t["style"])
        if t.get("colour", 256) != 256:
            g(62, t["colour"])
        g(10, f"{t['x']:.4f}"); g(20, f"{t['y']:.4f}"); g(30, 0); g(40, t["h"]); g(1, t["text"])
        if t["angle"]:
            g(50, t["angle"])
        if t.get("halign"):
            g(72, t["halign"]); g(11, f"{t['ax']:.4f}"); g(21, f"{t['ay']:.4f}"); g(31, 0)
    g(0, "ENDSEC"); g(0, "EOF")
    path.write_bytes(("\r\n".join(out) + "\r\n").encode("cp932"))


def windows_path(p):
    return "Z:" + str(p.resolve()).replace("/", "\\")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--seed", type=int, default=20251115)
    ap.add_argument("--per-class", type=int, default=2)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    truth, jobs = {}, []
    for cls in CLASSES:
        for kind in ("stroke", "truetype"):
            for rep in range(args.per_class):
                # every class and kind of font sees the scales 1 to 4 pixels a unit in turn
                ppu = [4, 2, 3, 1][(rep * 2 + (kind == "truetype") + CLASSES.index(cls)) % 4]
                name = f"{cls}-{kind}-{rep}"
                d = Drawing(name, ppu, kind)
                tries = 0
                while len(d.truth) < 12 and tries < 40 and add_line(d, cls, rng):
                    tries += 1
                path = out / f"{name}.dxf"
                write_dxf(d, path)
                truth[name] = dict(ppu=ppu, kind=kind, cls=cls, lines=d.truth)
                vh = VIEW_H / ppu
                e = 1.0 / ppu
                picks = f"{e:.4f},{vh - e:.4f};{VIEW_W / ppu - e:.4f},{e:.4f}"
                jobs.append(f'{name}\t--drawing "{windows_path(path)}" --size {VIEW_W},{VIEW_H} '
                            f'--view {VIEW_W / ppu / 2:.4f},{vh / 2:.4f},{vh:.4f} --picks "{picks}"')
    (out / "truth.json").write_text(json.dumps(truth, ensure_ascii=False, indent=1), encoding="utf-8")
    (out / "jobs.txt").write_text("\n".join(jobs) + "\n", encoding="utf-8")
    print(f"{len(jobs)} drawings, {sum(len(t['lines']) for t in truth.values())} lines of text")


if __name__ == "__main__":
    main()
