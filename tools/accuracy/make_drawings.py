#!/usr/bin/python3
"""Generates the accuracy benchmark's drawings: seeded R12 DXF sheets that hold what real
sheets hold around their lettering. Each sheet is one view of 1280 x 800 pixels (some
1920 x 1080) with a double frame, a title block with cell borders round Japanese and Latin
entries, dimension lines with arrowheads and their values touching them (also at 90
degrees), leaders ending in part numbers, hatching beside labels, circles with dash-dot
centre lines, notes, lettering at 15-60 and 330 degrees, labels at 90 and 270 degrees, and
vertical Japanese columns beside the frame. Lettering is 10 to 40 pixels high, in CAD
stroke fonts (LibreCAD's .lff, as the stand-in CAD draws them) or the TrueType face, light
on the stand-in's dark background or, on some sheets, dark on a white one, in one colour
or several. The stand-in draws LINE and TEXT only: everything else is made of lines.

Writes the drawings, truth.json (every line: class, text, font, height, angle, the point
the reading should give, the line's extent) and jobs.txt for vorlix-drive.exe.

    make_drawings.py OUT_DIR [--seed N [N ...]] [--sheets N]
"""
import argparse
import json
import math
import pathlib
import random

from lettering import stroke_font, truetype

SIZES = [(1280, 800), (1280, 800), (1280, 800), (1920, 1080)]
PPU = [1.0, 1.25, 2.0, 2.5, 4.0]  # pixels per drawing unit
CLASSES = ["latin_0", "japanese_0", "dimension_0", "latin_90", "latin_270", "latin_other", "vertical_jp"]
LATIN_STROKE = ["romans", "simplex", "iso3098"]
# ACI colours the stand-in CAD knows, by background
DARK_TEXT = [7, 2, 3, 4, 6, 1]
DARK_LINES = [7, 8, 9, 2, 4]
WHITE_TEXT = [5, 1, 6, 8]
WHITE_LINES = [5, 8, 1]

LATIN_WORDS = ["SECTION", "DETAIL", "PLAN", "ELEVATION", "SCALE", "STEEL", "BEAM", "COLUMN", "WALL", "DOOR",
               "LEVEL", "NOTE", "FLOOR", "ROOF", "PLATE", "BOLT", "ANCHOR", "WELD", "TYPE", "FRAME", "BASE",
               "SLAB", "GRID", "TOP", "BOTTOM", "SIDE", "FRONT", "REV", "ITEM", "PART"]
JAPANESE_WORDS = ["図面", "番号", "寸法", "単位", "平面図", "断面図", "詳細", "縮尺", "鉄骨", "梁", "柱", "壁", "扉",
                  "階段", "設計", "承認", "作成", "日付", "名称", "材質", "数量", "備考", "仕上", "工場", "事務所",
                  "基礎", "屋根", "外壁", "窓", "床", "天井", "補強", "部材", "溶接", "鋼板", "配置図", "立面図"]
JAPANESE_NOTES = ["特記なき限り", "寸法は", "とする", "現場確認", "のこと", "参照", "詳細図", "仕様", "による", "範囲"]
# Everyday words that are no words of drawings, for sheets that show how the engine reads
# words it does not know (--words everyday): many lie one character away from a word of
# drawings (天気 from 天井, 材木 from 材質, BOLD from BOLT, FLOUR from FLOOR), where a reader
# that knows the words must not take them for those.
EVERYDAY_WORDS = ["天気", "電車", "学校", "野菜", "図書館", "新聞", "料理", "音楽", "時計", "鉛筆", "写真", "映画",
                  "動物", "植物", "自転車", "病院", "銀行", "郵便", "空港", "公園", "海岸", "季節", "経済", "歴史",
                  "文化", "科学", "言葉", "手紙", "旅行", "散歩", "花火", "材木", "名人", "番組", "設備品", "石段",
                  "日記", "図画", "柱時計", "窓口"]
EVERYDAY_NOTES = ["晴れのち曇り", "お知らせ", "ありがとう", "について", "ください", "すること", "とともに",
                  "のように", "ならば", "いつも"]
EVERYDAY_LATIN = ["BOLD", "SITS", "ROOT", "TAPE", "BEAR", "WALK", "FLOUR", "FRAMED", "PLANT", "SCALP", "STEER",
                  "COLUMNS", "DOORS", "LEVER", "NOTED", "FLOOD", "ROOFS", "PLATES", "BOLTS", "ANCHORS", "BASIC",
                  "GRIND", "TOPS", "BOTTLE", "SIDED", "FRONTS", "ITEMS", "PARTY", "CAT", "DOG", "SUN", "RAIN"]
EVERYDAY_MATERIALS = ["プラスチック", "小石", "紙粘土", "木炭", "綿", "羊毛"]
MATERIALS_JP = ["コンクリート", "砕石", "モルタル", "断熱材", "埋戻し", "割栗石"]
TITLE_LABELS_JP = ["図面名称", "尺度", "設計", "製図", "承認", "日付", "図番", "工事名称", "検図"]
TITLE_LABELS_LATIN = ["SCALE", "DATE", "DWG NO.", "TITLE", "DRAWN", "CHECKED", "SHEET", "REV."]
SCALES = ["1:50", "1:100", "1:20", "1:200", "1:10", "1:5", "1:30"]


def part_number(rng):
    return (rng.choice("ABCDEFGHKMPRSTW") + rng.choice("ABCDEFGHKMPRSTW") + "-" + str(rng.randint(1000, 9999)))


def drawing_number(rng):
    return rng.choice("ASMEK") + "-" + str(rng.randint(100, 9999))


def dimension_value(rng):
    kind = rng.random()
    if kind < 0.45:
        return str(rng.choice([rng.randint(1, 99) * 50, rng.randint(10, 999) * 5, rng.randint(100, 12000)]))
    return rng.choice([
        lambda: f"R{rng.choice([5, 8, 10, 15, 20, 25, 30, 50, 75, 100, 150])}",
        lambda: f"C{rng.choice([1, 2, 3, 5, 10, 15])}",
        lambda: f"{rng.choice(['φ', 'Ø'])}{rng.choice([8, 12, 16, 22, 25, 50, 60, 100, 150, 300])}",
        lambda: f"{rng.randint(2, 8)}-M{rng.choice([6, 8, 10, 12, 16, 20])}",
        lambda: f"M{rng.choice([6, 8, 10, 12, 16, 20, 24])}",
        lambda: f"{rng.choice([15, 30, 45, 60, 75, 90, 120])}°",
        lambda: f"{rng.randint(10, 500) * 10}±{rng.choice([0.5, 1, 2, 5])}",
        lambda: f"{rng.randint(2, 12)}×{rng.choice([50, 100, 150, 200, 300])}",
    ])()


def latin_note(rng):
    words = [rng.choice(LATIN_WORDS) for _ in range(rng.randint(1, 3))]
    if rng.random() < 0.4:
        words.append(rng.choice([part_number(rng), drawing_number(rng), rng.choice(SCALES),
                                 f"t={rng.choice([3, 6, 9, 12])}", f"SS{rng.choice([400, 490])}"]))
    return " ".join(words)


def japanese_note(rng):
    text = "".join(rng.choice(JAPANESE_WORDS + JAPANESE_NOTES) for _ in range(rng.randint(1, 3)))
    if rng.random() < 0.4:
        text += " " + rng.choice(["A-A", "B-2", "1/50", "C1", "3F", "No.5", "H300", "t9", "2-M8", "W1200"])
    return text


class Sheet:
    """Everything in view pixels (x right, y down) until written: lines, texts, truth."""

    def __init__(self, name, size, ppu, rng, white):
        self.name, (self.w, self.h), self.ppu, self.rng, self.white = name, size, ppu, rng, white
        self.lines, self.texts, self.truth, self.taken = [], [], [], []
        self.line_colour = rng.choice(WHITE_LINES if white else DARK_LINES)
        palette = WHITE_TEXT if white else DARK_TEXT
        if rng.random() < 0.5:
            one = rng.choice(palette)
            self.text_colours = [one]
        else:
            self.text_colours = rng.sample(palette, 3)
        self.truetype_share = rng.choice([0.0, 0.2, 0.5])

    def units(self, x, y):
        return x / self.ppu, (self.h - y) / self.ppu

    def free(self, box, margin=6):
        x0, y0, x1, y1 = box
        if x0 < 30 or y0 < 30 or x1 > self.w - 30 or y1 > self.h - 30:
            return False
        return all(x1 + margin <= a or b <= x0 - margin or y1 + margin <= c or d <= y0 - margin
                   for a, c, b, d in self.taken)

    def font(self, text, japanese):
        """A style and font that have every character of the text."""
        if self.rng.random() < self.truetype_share:
            return "TT", truetype()
        names = ["kst32b"] if japanese else self.rng.sample(LATIN_STROKE, 3) + ["kst32b"]
        for name in names:
            f = stroke_font(name)
            if all(f.has(c) for c in text):
                return name.upper(), f
        return "TT", truetype()


def text_height(font, cap_px):
    """The TEXT height (drawing pixels) whose capitals are cap_px high: the stroke fonts'
    capitals are the text height, the TrueType face's a share of its em."""
    return cap_px / font.measure("H", 1.0)[2]


class Group:
    """One thing on the sheet (a dimension, a leader with its label, ...), laid out at the
    origin and then moved to a free place."""

    def __init__(self, sheet):
        self.sheet = sheet
        self.lines, self.texts = [], []

    def line(self, x1, y1, x2, y2, colour=None):
        self.lines.append((x1, y1, x2, y2, colour))

    def polyline(self, points, colour=None):
        for a, b in zip(points, points[1:]):
            self.line(*a, *b, colour)

    def arrow(self, tip, towards, size=8):
        """An arrowhead at tip pointing away from towards, closed and filled with strokes."""
        ang = math.atan2(tip[1] - towards[1], tip[0] - towards[0])
        for spread in (-0.3, -0.15, 0.0, 0.15, 0.3):
            self.line(*tip, tip[0] - size * math.cos(ang + spread), tip[1] - size * math.sin(ang + spread))
        self.line(tip[0] - size * math.cos(ang - 0.3), tip[1] - size * math.sin(ang - 0.3),
                  tip[0] - size * math.cos(ang + 0.3), tip[1] - size * math.sin(ang + 0.3))

    def text(self, cls, text, h_px, x, y, angle=0.0, anchor="start", face=None):
        """A TEXT whose ink starts (anchor start) or is centred (middle) at the base line point
        (x, y), its capitals h_px high; returns its ink box as (x0, y0, x1, y1) of the upright
        case. face: the (style, font) to use instead of a random one."""
        s = self.sheet
        style, font = face or s.font(text, cls in ("japanese_0", "vertical_jp"))
        height = text_height(font, h_px) / s.ppu
        bearing, width, cap = font.measure(text, height)
        if anchor == "middle":
            x -= (bearing + (width - bearing) / 2) * s.ppu * math.cos(math.radians(angle))
            y += (bearing + (width - bearing) / 2) * s.ppu * math.sin(math.radians(angle))
        else:
            x -= bearing * s.ppu * math.cos(math.radians(angle))
            y += bearing * s.ppu * math.sin(math.radians(angle))
        self.texts.append(dict(cls=cls, text=text, style=style, height=height, angle=angle, x=x, y=y,
                               bearing=bearing, width=width, cap=cap, colour=s.rng.choice(s.text_colours)))
        return ((x + bearing * s.ppu), y - cap * s.ppu, x + width * s.ppu, y)

    def column(self, text, h_px, cx, top, pitch):
        """Vertical Japanese: one centred TEXT per character, from the top down."""
        s = self.sheet
        style, _ = s.font(text, True)
        self.texts.append(dict(cls="vertical_jp", text=text, style=style, height=h_px / s.ppu, angle=270, x=cx, y=top,
                               pitch=pitch, colour=s.rng.choice(s.text_colours)))

    def corners_px(self, t):
        s = self.sheet
        if t["cls"] == "vertical_jp":
            h = t["height"] * s.ppu
            return [(t["x"] - h / 2, t["y"]), (t["x"] + h / 2, t["y"] + t["pitch"] * (len(t["text"]) - 1) + h)]
        a = math.radians(t["angle"])
        d, u = (math.cos(a), -math.sin(a)), (-math.sin(a), -math.cos(a))
        pts = []
        for along in (t["bearing"], t["width"]):
            for up in (-0.35 * t["height"], t["cap"]):
                pts.append((t["x"] + (along * d[0] + up * u[0]) * s.ppu, t["y"] + (along * d[1] + up * u[1]) * s.ppu))
        return pts

    def box(self):
        xs, ys = [], []
        for x1, y1, x2, y2, _ in self.lines:
            xs += [x1, x2]
            ys += [y1, y2]
        for t in self.texts:
            for x, y in self.corners_px(t):
                xs.append(x)
                ys.append(y)
        return min(xs), min(ys), max(xs), max(ys)

    def place(self, tries=80, area=None):
        """Moves the group to a random free place; False when there is none."""
        s = self.sheet
        x0, y0, x1, y1 = self.box()
        ax0, ay0, ax1, ay1 = area or (30, 30, s.w - 30, s.h - 30)
        for _ in range(tries):
            if ax1 - (x1 - x0) < ax0 or ay1 - (y1 - y0) < ay0:
                return False
            dx = s.rng.uniform(ax0, ax1 - (x1 - x0)) - x0
            dy = s.rng.uniform(ay0, ay1 - (y1 - y0)) - y0
            if s.free((x0 + dx, y0 + dy, x1 + dx, y1 + dy)):
                self.commit(dx, dy)
                return True
        return False

    def commit(self, dx=0.0, dy=0.0):
        s = self.sheet
        x0, y0, x1, y1 = self.box()
        s.taken.append((x0 + dx, y0 + dy, x1 + dx, y1 + dy))
        for x1_, y1_, x2_, y2_, colour in self.lines:
            s.lines.append((*s.units(x1_ + dx, y1_ + dy), *s.units(x2_ + dx, y2_ + dy), colour or s.line_colour))
        for t in self.texts:
            add_text(s, dict(t, x=t["x"] + dx, y=t["y"] + dy))


def add_text(s, t):
    """The TEXT entities and the truth of one line of lettering (pixel geometry in t)."""
    height = t["height"]
    if t["cls"] == "vertical_jp":
        cx, top = s.units(t["x"], t["y"])
        pitch = t["pitch"] / s.ppu
        for i, ch in enumerate(t["text"]):
            base = top - height - i * pitch
            s.texts.append(dict(text=ch, x=cx, y=base, h=height, angle=0, style=t["style"], halign=1, ax=cx, ay=base,
                                colour=t["colour"]))
        # The reading of a column is a tall box; the reader then takes the middle of its top
        # edge as the insertion point, 270 degrees and 0.8 of its width as the height.
        s.truth.append(dict(cls="vertical_jp", text=t["text"], style=t["style"], height=height, angle=270, ppu=s.ppu,
                            point=[cx, top], start=[cx - height / 2, top], length=pitch * (len(t["text"]) - 1) + height,
                            across=height, direction=[0, -1], up=[1, 0]))
        return
    x0, y0 = s.units(t["x"], t["y"])
    a = math.radians(t["angle"])
    dx, dy = math.cos(a), math.sin(a)      # along the text, drawing axes
    ux, uy = -math.sin(a), math.cos(a)     # up the letters
    s.texts.append(dict(text=t["text"], x=x0, y=y0, h=height, angle=t["angle"], style=t["style"], colour=t["colour"]))
    bearing, width, cap = t["bearing"], t["width"], t["cap"]
    sx, sy = x0 + bearing * dx, y0 + bearing * dy    # where the ink starts on the base line
    s.truth.append(dict(cls=t["cls"], text=t["text"], style=t["style"], height=height, angle=t["angle"] % 360,
                        ppu=s.ppu, point=[sx + cap / 2 * ux, sy + cap / 2 * uy], start=[sx, sy],
                        length=width - bearing, across=cap, direction=[dx, dy], up=[ux, uy]))


def frame(s):
    """Double border; returns the inner border's box."""
    g = Group(s)
    outer, inner = 8, s.rng.choice([18, 22, 26])
    for m in (outer, inner):
        g.polyline([(m, m), (s.w - m, m), (s.w - m, s.h - m), (m, s.h - m), (m, m)])
    g.commit()
    s.taken.pop()  # the frame surrounds everything
    for m in (0, inner):
        # keep lettering off the border lines
        s.taken += [(0, 0, s.w, m + 2), (0, s.h - m - 2, s.w, s.h), (0, 0, m + 2, s.h), (s.w - m - 2, 0, s.w, s.h)]
    return inner, inner, s.w - inner, s.h - inner


def title_block(s, inner):
    """Cells with borders at the bottom right, each entry a few pixels from its borders."""
    rng = s.rng
    g = Group(s)
    pad = rng.choice([3, 4, 6])
    label_h, value_h = rng.choice([10, 12, 14]), rng.choice([14, 16, 20, 24])
    rows = [
        [("japanese_0", "図面名称", label_h), ("japanese_0", rng.choice(JAPANESE_WORDS) + rng.choice(
            ["平面図", "断面図", "詳細図", "立面図", "配置図"]), value_h)],
        [("japanese_0", "尺度", label_h), ("latin_0", rng.choice(SCALES), value_h), ("latin_0", "SCALE", label_h),
         ("latin_0", rng.choice(SCALES), value_h)],
        [("japanese_0", rng.choice(["設計", "製図", "承認"]), label_h),
         ("japanese_0", rng.choice(["設計部", "工務課", "技術部"]), value_h), ("japanese_0", "日付", label_h),
         ("latin_0", f"{rng.randint(2019, 2026)}.{rng.randint(1, 12)}.{rng.randint(1, 28)}", value_h)],
        [("latin_0", "DWG NO.", label_h), ("latin_0", drawing_number(rng), value_h), ("latin_0", "SHEET", label_h),
         ("latin_0", f"{rng.randint(1, 9)}/{rng.randint(10, 20)}", value_h)],
    ]
    rng.shuffle(rows)
    row_h = value_h + 2 * pad + 6
    x_right, y_bottom = inner[2], inner[3]
    widths, faces = [], []
    for row in rows:
        ws, fs = [], []
        for cls, text, h in row:
            face = s.font(text, cls == "japanese_0")
            ws.append(face[1].measure(text, text_height(face[1], h))[1] + 2 * pad + 4)
            fs.append(face)
        widths.append(ws)
        faces.append(fs)
    total = max(sum(ws) for ws in widths) + 10
    top = y_bottom - row_h * len(rows)
    left = x_right - total
    g.line(left, top, x_right, top)
    g.line(left, top, left, y_bottom)
    for r, row in enumerate(rows):
        y0 = top + r * row_h
        if r:
            g.line(left, y0, x_right, y0)
        x = left
        scale = total / sum(widths[r])
        for k, (cls, text, h) in enumerate(row):
            cell_w = widths[r][k] * scale
            if k:
                g.line(x, y0, x, y0 + row_h)
            baseline = y0 + row_h - pad - (row_h - 2 * pad - h) * rng.random() * 0.5
            g.text(cls, text, h, x + pad + 2, baseline, face=faces[r][k])
            x += cell_w
    g.commit()
    return left, top


def dimension(s, vertical=False):
    """Extension lines, a dimension line with two arrowheads, the value touching it."""
    rng = s.rng
    g = Group(s)
    length = rng.uniform(110, 380)
    h = rng.choice([10, 12, 14, 16, 18, 20, 24])
    gap = rng.choice([0, 1, 1, 2, 3])
    value = dimension_value(rng)
    ext = rng.uniform(20, 50)
    if not vertical:
        g.line(0, 0, 0, ext + 6)
        g.line(length, 0, length, ext + 6)
        g.line(0, ext, length, ext)
        g.arrow((0, ext), (length, ext))
        g.arrow((length, ext), (0, ext))
        g.text("dimension_0", value, h, length / 2, ext - gap, anchor="middle")
        # one side often carries an object line
        if rng.random() < 0.5:
            g.line(-10, -2, length + 10, -2)
    else:
        g.line(0, 0, ext + 6, 0)
        g.line(0, length, ext + 6, length)
        g.line(ext, 0, ext, length)
        g.arrow((ext, 0), (ext, length))
        g.arrow((ext, length), (ext, 0))
        value = "".join(c for c in value if c.isdigit()) or "100"
        g.text("latin_90", value, h, ext - gap, length / 2, angle=90, anchor="middle")
    return g.place()


def leader(s):
    """An arrow from a part, a shoulder and a label sitting on it."""
    rng = s.rng
    g = Group(s)
    h = rng.choice([10, 12, 14, 16, 20])
    cls = "japanese_0" if rng.random() < 0.3 else "latin_0"
    text = japanese_note(rng) if cls == "japanese_0" else rng.choice(
        [part_number(rng), part_number(rng), f"{rng.randint(2, 6)}-M{rng.choice([8, 10, 12])}",
         f"C{rng.choice([5, 10])}", f"R{rng.choice([10, 25, 50])}", "SUS304", f"PL-{rng.choice([6, 9, 12])}"])
    tip = (0, 0)
    knee = (rng.uniform(30, 90) * rng.choice([-1, 1]), -rng.uniform(30, 80))
    shoulder = rng.uniform(16, 40)
    g.arrow(tip, knee)
    g.line(*tip, *knee)
    right = knee[0] > 0
    end = (knee[0] + (shoulder if right else -shoulder), knee[1])
    g.line(*knee, *end)
    gap = rng.choice([1, 2, 3])
    face = s.font(text, cls == "japanese_0")
    x0, _, x1, _ = g.text(cls, text, h, 0, 0, face=face)
    g.texts.pop()
    w = x1 - x0
    if right:
        g.line(*end, end[0] + w + 4, end[1])
        g.text(cls, text, h, end[0] + 2, end[1] - gap, face=face)
    else:
        g.line(end[0] - w - 4, end[1], *end)
        g.text(cls, text, h, end[0] - w - 2, end[1] - gap, face=face)
    # the part the arrow points at
    g.polyline([(-20, 0), (20, 0), (20, 24), (-20, 24), (-20, 0)])
    return g.place()


def hatch(s):
    """A hatched patch with its label beside it."""
    rng = s.rng
    g = Group(s)
    w, ht = rng.uniform(60, 200), rng.uniform(40, 110)
    step = rng.choice([5, 6, 8, 10])
    g.polyline([(0, 0), (w, 0), (w, ht), (0, ht), (0, 0)])
    ang = rng.choice([45, 135, 60])
    k = math.tan(math.radians(ang))
    c = -ht * 2
    while c < w + ht * 2:
        # the line x = c + y / k clipped to the rectangle
        pts = []
        for y in (0, ht):
            x = c + y / k
            if 0 <= x <= w:
                pts.append((x, y))
        for x in (0, w):
            y = (x - c) * k
            if 0 <= y <= ht:
                pts.append((x, y))
        if len(pts) >= 2:
            pts.sort()
            g.line(*pts[0], *pts[-1])
        c += step / abs(math.sin(math.radians(ang)))
    h = rng.choice([10, 12, 14, 16, 20])
    cls = rng.choice(["latin_0", "japanese_0"])
    text = (rng.choice(["CONC.", "GL±0", "GRAVEL", "MORTAR t=30", "INSULATION", "FILL"]) if cls == "latin_0"
            else rng.choice(MATERIALS_JP))
    gap = rng.uniform(4, 12)
    if rng.random() < 0.5:
        g.text(cls, text, h, w + gap, ht / 2 + h / 2)
    else:
        g.text(cls, text, h, 0, -gap)
    return g.place()


def circle(s):
    """A hole with dash-dot centre lines and its size on a leader."""
    rng = s.rng
    g = Group(s)
    r = rng.uniform(18, 60)
    n = 48
    g.polyline([(r * math.cos(2 * math.pi * i / n), r * math.sin(2 * math.pi * i / n)) for i in range(n + 1)])
    over = rng.uniform(8, 20)
    dash, gap, dot = rng.uniform(10, 20), 3, 2
    for horizontal in (True, False):
        t = -r - over
        while t < r + over:
            a, b = t, min(t + dash, r + over)
            g.line(a, 0, b, 0) if horizontal else g.line(0, a, 0, b)
            t = b + gap
            if t + dot < r + over:
                g.line(t, 0, t + dot, 0) if horizontal else g.line(0, t, 0, t + dot)
            t += dot + gap
    h = rng.choice([10, 12, 14, 16, 20])
    if rng.random() < 0.7:
        value = f"{rng.choice(['φ', 'Ø'])}{int(2 * r / s.ppu) // 5 * 5 or 10}"
    else:
        value = f"R{int(r / s.ppu) // 5 * 5 or 5}"
    ang = math.radians(rng.choice([35, 45, 55]))
    tip = (r * math.cos(ang), -r * math.sin(ang))
    knee = (tip[0] + 30, tip[1] - 30)
    g.line(*tip, *knee)
    g.arrow(tip, knee)
    x0, _, x1, _ = g.text("dimension_0", value, h, knee[0] + 2, knee[1] - rng.choice([1, 2]))
    g.line(*knee, x1 + 4, knee[1])
    return g.place()


def note(s, cls):
    rng = s.rng
    g = Group(s)
    h = rng.choice([10, 12, 14, 16, 20, 24, 28, 32, 40])
    text = latin_note(rng) if cls == "latin_0" else japanese_note(rng)
    g.text(cls, text, h, 0, 0)
    if h >= 24 and rng.random() < 0.6:
        # a view title: underlined, the line close under it
        x0, _, x1, _ = g.box()
        g.line(x0 - 4, rng.choice([3, 4, 6]), x1 + 4, 4)
    return g.place()


def turned(s, cls):
    """Lettering at 90 or 270 degrees, or along a sloping line (15 to 60 or 330 degrees)."""
    rng = s.rng
    g = Group(s)
    h = rng.choice([10, 12, 14, 16, 20, 24])
    text = latin_note(rng) if rng.random() < 0.6 else rng.choice([part_number(rng), f"GL+{rng.randint(1, 60) * 50}",
                                                                 f"GRID {rng.choice('ABCDEF')}-{rng.randint(1, 9)}"])
    if cls == "latin_90":
        angle = 90
    elif cls == "latin_270":
        angle = 270
    else:
        angle = rng.choice([rng.randint(15, 60), rng.randint(15, 60), 330])
    g.text(cls, text, h, 0, 0, angle=angle)
    if cls == "latin_other" and rng.random() < 0.6:
        a = math.radians(angle)
        t = g.texts[0]
        length = (t["width"] + 2 * t["bearing"]) * s.ppu
        off = rng.choice([2, 4, 6])
        # a sloping line under the text, parallel to it
        g.line(-6 * math.cos(a) - off * math.sin(a), 6 * math.sin(a) + off * math.cos(a),
               (length + 6) * math.cos(a) - off * math.sin(a), -(length + 6) * math.sin(a) + off * math.cos(a))
    return g.place()


def frame_column(s, inner, x_side):
    """Vertical Japanese standing a few pixels from the inner border."""
    rng = s.rng
    g = Group(s)
    h = rng.choice([12, 14, 16, 20, 24])
    text = "".join(rng.choice(JAPANESE_WORDS) for _ in range(2))[:rng.randint(3, 6)]
    pitch = h * rng.uniform(1.1, 1.5)
    gap = rng.choice([4, 5, 6, 8, 10])
    cx = inner[0] + gap + h / 2 if x_side == "left" else inner[2] - gap - h / 2
    g.column(text, h, 0, 0, pitch)
    *_, y1 = g.box()
    # in the upper half, clear of the title block; placed by hand, since the strip along
    # the border is kept free of everything else
    top = rng.uniform(inner[1] + 10, max(inner[1] + 11, s.h * 0.55 - y1))
    g.commit(cx, top)


def free_column(s):
    rng = s.rng
    g = Group(s)
    h = rng.choice([12, 14, 16, 20, 24, 28])
    text = "".join(rng.choice(JAPANESE_WORDS) for _ in range(2))[:rng.randint(2, 6)]
    g.column(text, h, 0, 0, h * rng.uniform(1.1, 1.5))
    return g.place()


def make_sheet(name, size, ppu, white, rng):
    s = Sheet(name, size, ppu, rng, white)
    inner = frame(s)
    left, top = title_block(s, inner)
    # vertical Japanese beside the frame: down from the top left or right
    for side in rng.sample(["left", "right"], rng.randint(1, 2)):
        frame_column(s, inner, side)
    plan = (["dimension"] * 6 + ["vdimension"] * 3 + ["leader"] * 4 + ["hatch"] * 2 + ["circle"] * 2
            + ["latin_0"] * 3 + ["japanese_0"] * 3 + ["latin_90"] + ["latin_270"] * 3 + ["latin_other"] * 4
            + ["column"] * 2)
    rng.shuffle(plan)
    for item in plan:
        {"dimension": lambda: dimension(s), "vdimension": lambda: dimension(s, vertical=True),
         "leader": lambda: leader(s), "hatch": lambda: hatch(s), "circle": lambda: circle(s),
         "column": lambda: free_column(s)}.get(item, lambda: note(s, item) if item in ("latin_0", "japanese_0")
                                               else turned(s, item))()
    return s


def write_dxf(s, path):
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
    g(0, "ENDTAB"); g(0, "TABLE"); g(2, "LAYER"); g(70, 3)
    for name, colour in (("TEXT", 7), ("DIM", 2), ("PAPER", 7)):
        g(0, "LAYER"); g(2, name); g(70, 0); g(62, colour); g(6, "CONTINUOUS")
    g(0, "ENDTAB"); g(0, "ENDSEC")
    g(0, "SECTION"); g(2, "ENTITIES")
    if s.white:
        # a white sheet: the stand-in's dark background painted over, one line a pixel row
        for row in range(s.h):
            _, y = s.units(0, row)
            g(0, "LINE"); g(8, "PAPER"); g(62, 7); g(10, f"{-1 / s.ppu:.4f}"); g(20, f"{y:.4f}"); g(30, 0)
            g(11, f"{(s.w + 1) / s.ppu:.4f}"); g(21, f"{y:.4f}"); g(31, 0)
    for x1, y1, x2, y2, colour in s.lines:
        g(0, "LINE"); g(8, "DIM"); g(62, colour); g(10, f"{x1:.4f}"); g(20, f"{y1:.4f}"); g(30, 0)
        g(11, f"{x2:.4f}"); g(21, f"{y2:.4f}"); g(31, 0)
    for t in s.texts:
        g(0, "TEXT"); g(8, "TEXT"); g(7, t["style"]); g(62, t["colour"])
        g(10, f"{t['x']:.4f}"); g(20, f"{t['y']:.4f}"); g(30, 0); g(40, f"{t['h']:.4f}"); g(1, t["text"])
        if t["angle"]:
            g(50, t["angle"])
        if t.get("halign"):
            g(72, t["halign"]); g(11, f"{t['ax']:.4f}"); g(21, f"{t['ay']:.4f}"); g(31, 0)
    g(0, "ENDSEC"); g(0, "EOF")
    text = "\r\n".join(out) + "\r\n"
    try:
        path.write_bytes(text.encode("cp932"))
    except UnicodeEncodeError:
        # "Ø" has no Shift_JIS code: such a sheet is written as a UTF-8 CAD writes it
        path.write_bytes(b"\xef\xbb\xbf" + text.encode("utf-8"))


def windows_path(p):
    return "Z:" + str(p.resolve()).replace("/", "\\")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--seed", type=int, nargs="+", default=[20251115], help="one or more seeds")
    ap.add_argument("--sheets", type=int, default=4, help="sheets per seed")
    ap.add_argument("--words", choices=["drawings", "everyday"], default="drawings",
                    help="the words of notes, labels and columns: drawings' own words, or everyday words")
    args = ap.parse_args()
    if args.words == "everyday":
        global JAPANESE_WORDS, JAPANESE_NOTES, MATERIALS_JP, LATIN_WORDS
        JAPANESE_WORDS, JAPANESE_NOTES, MATERIALS_JP = EVERYDAY_WORDS, EVERYDAY_NOTES, EVERYDAY_MATERIALS
        LATIN_WORDS = EVERYDAY_LATIN
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    truth, jobs, rngs = {}, [], {}
    # each seed gives the same sheets alone or among others
    for seed, k in ((seed, k) for seed in args.seed for k in range(args.sheets)):
        rng = rngs.setdefault(seed, random.Random(seed))
        size = SIZES[k % len(SIZES)]
        ppu = rng.choice(PPU)
        white = k % 3 == 1
        name = f"sheet{k}-{'white' if white else 'dark'}-{size[0]}x{size[1]}"
        if len(args.seed) > 1:
            name = f"{seed}-{name}"
        s = make_sheet(name, size, ppu, white, rng)
        path = out / f"{name}.dxf"
        write_dxf(s, path)
        truth[name] = dict(ppu=ppu, size=list(size), white=white, lines=s.truth)
        vw, vh = size[0] / ppu, size[1] / ppu
        e = 1.0 / ppu
        picks = f"{e:.4f},{vh - e:.4f};{vw - e:.4f},{e:.4f}"
        jobs.append(f'{name}\t--drawing "{windows_path(path)}" --size {size[0]},{size[1]} '
                    f'--view {vw / 2:.4f},{vh / 2:.4f},{vh:.4f} --picks "{picks}"')
    (out / "truth.json").write_text(json.dumps(truth, ensure_ascii=False, indent=1), encoding="utf-8")
    (out / "jobs.txt").write_text("\n".join(jobs) + "\n", encoding="utf-8")
    counts = {}
    for t in truth.values():
        for line in t["lines"]:
            counts[line["cls"]] = counts.get(line["cls"], 0) + 1
    print(f"{len(jobs)} drawings, {sum(counts.values())} lines of text: "
          + ", ".join(f"{c} {counts.get(c, 0)}" for c in CLASSES))


if __name__ == "__main__":
    main()
