#!/usr/bin/python3
"""Writes stroke_sample.dxf: an R12 drawing in code page 932 whose lettering uses CAD stroke
fonts by text style (ROMANS: romans.shx, ISO: iso3098.shx, JP: kst32b.shx), as users'
drawings do: Latin and Japanese lines of several heights, lines turned by 90 and 270
degrees, a vertical Japanese line written one character under the other, and dimension
numbers beside dimension lines. Used by the demo and the end-to-end test with the real
OCR engine."""
import pathlib

styles = [("STANDARD", "txt"), ("ROMANS", "romans.shx"), ("ISO", "iso3098.shx"), ("JP", "kst32b.shx")]
layers = [("0", 7), ("OUTLINE", 3), ("TEXT", 7), ("DIM", 2), ("NOTES", 4)]
lines = [  # x1, y1, x2, y2, layer
    (0, 0, 200, 0, "OUTLINE"), (200, 0, 200, 140, "OUTLINE"),
    (200, 140, 0, 140, "OUTLINE"), (0, 140, 0, 0, "OUTLINE"),
    (0, 24, 200, 24, "OUTLINE"), (130, 0, 130, 24, "OUTLINE"),
    # a horizontal dimension under "1500" and a vertical one beside "750"
    (40, 52, 110, 52, "DIM"), (40, 49, 40, 55, "DIM"), (110, 49, 110, 55, "DIM"),
    (150, 40, 150, 100, "DIM"), (147, 40, 153, 40, "DIM"), (147, 100, 153, 100, "DIM"),
]
# text, x, y, height, angle, layer, style, colour
texts = [
    ("STROKE SAMPLE 2025", 10, 122, 8, 0, "TEXT", "ROMANS", 256),
    ("図面番号 A-123", 10, 104, 7, 0, "TEXT", "JP", 256),
    ("寸法単位 mm", 10, 88, 6, 0, "NOTES", "JP", 256),
    ("SECTION B-B", 60, 70, 6, 0, "TEXT", "ISO", 256),
    ("1500", 66, 55, 5, 0, "DIM", "ROMANS", 256),
    ("750", 147, 62, 5, 90, "DIM", "ROMANS", 256),
    ("DETAIL C", 22, 36, 5, 90, "NOTES", "ROMANS", 256),
    ("GRID 4", 180, 110, 5, 270, "NOTES", "ROMANS", 256),
    ("DWG NO 4711", 136, 9, 6, 0, "TEXT", "ROMANS", 256),
    ("承認 山田", 10, 9, 6, 0, "TEXT", "JP", 256),
]
# The vertical line: one character under the other, each centred on x.
vertical = ("縦書注記", 128, 100, 6, "NOTES", "JP")

out = []
def g(code, value):
    out.append(f"{code:3d}")
    out.append(str(value))

def text(s, x, y, h, a, layer, style, colour=256, halign=0, ax=None, ay=None):
    g(0, "TEXT"); g(8, layer); g(7, style)
    if colour != 256:
        g(62, colour)
    g(10, x); g(20, y); g(30, 0); g(40, h); g(1, s)
    if a:
        g(50, a)
    if halign:
        g(72, halign); g(11, ax); g(21, ay); g(31, 0)

g(0, "SECTION"); g(2, "HEADER"); g(9, "$ACADVER"); g(1, "AC1009")
g(9, "$DWGCODEPAGE"); g(3, "ANSI_932"); g(0, "ENDSEC")
g(0, "SECTION"); g(2, "TABLES")
g(0, "TABLE"); g(2, "STYLE"); g(70, len(styles))
for name, font in styles:
    g(0, "STYLE"); g(2, name); g(70, 0); g(40, 0.0); g(41, 1.0); g(50, 0.0); g(71, 0); g(42, 2.5); g(3, font); g(4, "")
g(0, "ENDTAB")
g(0, "TABLE"); g(2, "LAYER"); g(70, len(layers))
for name, colour in layers:
    g(0, "LAYER"); g(2, name); g(70, 0); g(62, colour); g(6, "CONTINUOUS")
g(0, "ENDTAB"); g(0, "ENDSEC")
g(0, "SECTION"); g(2, "ENTITIES")
for x1, y1, x2, y2, layer in lines:
    g(0, "LINE"); g(8, layer); g(10, x1); g(20, y1); g(30, 0); g(11, x2); g(21, y2); g(31, 0)
for t in texts:
    text(*t)
s, x, y, h, layer, style = vertical
for i, ch in enumerate(s):
    cy = y - i * h * 1.4
    text(ch, x, cy, h, 0, layer, style, 256, 1, x, cy)
g(0, "ENDSEC"); g(0, "EOF")
pathlib.Path(__file__).with_name("stroke_sample.dxf").write_bytes(("\r\n".join(out) + "\r\n").encode("cp932"))
