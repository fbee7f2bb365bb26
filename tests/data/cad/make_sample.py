#!/usr/bin/python3
"""Writes sample.dxf: a small R12 drawing in code page 932 with lines and TEXT entities at
known coordinates (ASCII and Japanese), used by the CAD link tests and the demo."""
import pathlib

layers = [("0", 7), ("OUTLINE", 3), ("TEXT", 7), ("NOTES", 2)]
lines = [  # x1, y1, x2, y2, layer
    (0, 0, 200, 0, "OUTLINE"), (200, 0, 200, 140, "OUTLINE"),
    (200, 140, 0, 140, "OUTLINE"), (0, 140, 0, 0, "OUTLINE"),
    (0, 30, 200, 30, "OUTLINE"),
]
texts = [  # text, x, y, height, angle, width, h, v, layer, colour
    ("VORLIX SAMPLE", 10, 110, 10, 0, 1.0, 0, 0, "TEXT", 256),
    ("図面番号 A-123", 10, 85, 8, 0, 1.0, 0, 2, "TEXT", 256),
    ("寸法 1500", 120, 60, 6, 0, 1.0, 0, 0, "NOTES", 256),
    ("回転文字", 20, 40, 6, 30, 1.0, 0, 0, "NOTES", 4),
    ("幅係数0.8", 110, 85, 6, 0, 0.8, 0, 2, "TEXT", 6),
    ("CENTER", 100, 10, 8, 0, 1.0, 1, 0, "TEXT", 1),
]

out = []
def g(code, value):
    out.append(f"{code:3d}")
    out.append(str(value))

g(0, "SECTION"); g(2, "HEADER"); g(9, "$ACADVER"); g(1, "AC1009")
g(9, "$DWGCODEPAGE"); g(3, "ANSI_932"); g(0, "ENDSEC")
g(0, "SECTION"); g(2, "TABLES"); g(0, "TABLE"); g(2, "LAYER"); g(70, len(layers))
for name, colour in layers:
    g(0, "LAYER"); g(2, name); g(70, 0); g(62, colour); g(6, "CONTINUOUS")
g(0, "ENDTAB"); g(0, "ENDSEC")
g(0, "SECTION"); g(2, "ENTITIES")
for x1, y1, x2, y2, layer in lines:
    g(0, "LINE"); g(8, layer); g(10, x1); g(20, y1); g(30, 0); g(11, x2); g(21, y2); g(31, 0)
for text, x, y, h, a, w, hj, vj, layer, colour in texts:
    g(0, "TEXT"); g(8, layer)
    if colour != 256:
        g(62, colour)
    g(10, x); g(20, y); g(30, 0); g(40, h); g(1, text)
    if a:
        g(50, a)
    if w != 1.0:
        g(41, w)
    if hj:
        g(72, hj)
    if hj or vj:
        g(11, x); g(21, y); g(31, 0)
    if vj:
        g(73, vj)
g(0, "ENDSEC"); g(0, "EOF")
pathlib.Path(__file__).with_name("sample.dxf").write_bytes(("\r\n".join(out) + "\r\n").encode("cp932"))

# insert.dxf: what the program's insertion writes (one style, TEXT entities on layer VORLIX,
# colour 6, middle-left, width factor 0.8), to be inserted with "-INSERT".
out = []
g(0, "SECTION"); g(2, "HEADER"); g(9, "$ACADVER"); g(1, "AC1009"); g(0, "ENDSEC")
g(0, "SECTION"); g(2, "TABLES"); g(0, "TABLE"); g(2, "STYLE"); g(70, "     1")
g(0, "STYLE"); g(2, "Standard"); g(70, "     0"); g(40, "0.0"); g(41, "1.0"); g(50, "0.0")
g(71, "     0"); g(42, "2.5"); g(3, "Txt.shx"); g(4, "BigFont.shx"); g(0, "ENDTAB"); g(0, "ENDSEC")
g(0, "SECTION"); g(2, "ENTITIES")
for text, x, y, h, a in [("挿入テスト", 50.5, 70, 5, 0), ("ABC", 120, 20.25, 2.5, 90)]:
    g(0, "TEXT"); g(8, "VORLIX"); g(6, "BYLAYER"); g(62, 6); g(48, "1.0"); g(7, "StanDard")
    g(10, x); g(20, y); g(11, x); g(21, y); g(1, text); g(40, h); g(41, 0.8); g(50, a); g(72, 0); g(73, 2)
g(0, "ENDSEC"); g(0, "EOF")
pathlib.Path(__file__).with_name("insert.dxf").write_bytes(("\r\n".join(out) + "\r\n").encode("cp932"))
