#!/usr/bin/python3
"""Writes the seed inputs of every fuzz harness into <corpus>/<harness>/, made from the
tests' data and a few small hand-made cases. Files the fuzzer added are left alone."""
import pathlib
import random
import struct
import sys
import zlib

root = pathlib.Path(sys.argv[1])
corpus = pathlib.Path(sys.argv[2])
examples = (root / "tests/data/cli/examples.txt").read_bytes()
example_text = examples.decode("utf-8-sig")
example_lines = example_text.splitlines()


def put(harness, name, data):
    folder = corpus / harness
    folder.mkdir(parents=True, exist_ok=True)
    (folder / ("seed-" + name)).write_bytes(data if isinstance(data, bytes) else data.encode("utf-8"))


def encodings(text):
    """The text in every encoding the program reads."""
    return {
        "utf8": text.encode("utf-8"),
        "utf8bom": b"\xef\xbb\xbf" + text.encode("utf-8"),
        "utf16le": b"\xff\xfe" + text.encode("utf-16-le"),
        "utf16be": b"\xfe\xff" + text.encode("utf-16-be"),
        "cp932": text.encode("cp932", errors="replace"),
    }


# PNG: every colour type and bit depth, plain and interlaced, random samples and filters.
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(w, h, depth, colour, interlace, rnd):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    raw = b""
    for x0, y0, dx, dy in passes if interlace else [(0, 0, 1, 1)]:
        pw, ph = max(0, (w - x0 + dx - 1) // dx), max(0, (h - y0 + dy - 1) // dy)
        if pw and ph:
            for _ in range(ph):
                raw += bytes([rnd.randrange(5)]) + bytes(rnd.randrange(256) for _ in range((pw * channels * depth + 7) // 8))
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, interlace))
    if colour == 3:
        out += chunk(b"PLTE", bytes(rnd.randrange(256) for _ in range(3 * (1 << depth))))
        out += chunk(b"tRNS", b"\x00\x80")
    out += chunk(b"IDAT", zlib.compress(raw))
    return out + chunk(b"IEND", b"")


rnd = random.Random(1)
for colour, depths in {0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16]}.items():
    for depth in depths:
        for interlace in (0, 1):
            put("png_fuzz", f"c{colour}-d{depth}-i{interlace}.png", png(9, 7, depth, colour, interlace, rnd))

for i, n in enumerate(["0", "12.5", "-3.25", "1e3", "1.5E-2", " 7 ", "1e400", "0." + "0" * 40, "1,5", ".5", "-0",
                       "2147483647", "-2147483648", "1e-320", "９"]):
    put("numtext_fuzz", f"{i}", n)

for name, data in encodings(example_text).items():
    put("encoding_fuzz", name, data)
    put("result_file_fuzz", name, data)
put("result_file_fuzz", "raw", examples)
for i, line in enumerate(example_lines):
    put("result_line_fuzz", f"{i}", line)
    put("erased_image_fuzz", f"{i}", b"\x5a" + line.encode("utf-8"))
put("erased_image_fuzz", "all", b"\xff" + example_text.encode("utf-8"))
put("erased_image_fuzz", "far", "\x10" + "1: A, (0,0),(30000,0),(30000,30000),(0,30000)\n2: B, (-5,-5),(40,-5),(40,9),(-5,9)")

ini = ("[Form]\r\nLeft=10\r\nTop=20\r\nWidth=800\r\nHeight=600\r\n[TargetCAD]\r\nProgID=BricscadApp.AcadApplication\r\n"
       "Name=BricsCAD\r\n[Zoom]\r\nCenter=1\r\n[Draw]\r\nArrow=0\r\n[Deg]\r\nStep=90\r\n[XY]\r\nStep=0.5\r\n"
       "[Color]\r\nLine=clLime\r\n[Zcad]\r\nSleep=300\r\n[Acad]\r\nSleep=0x20\r\n")
for name, data in encodings(ini).items():
    put("settings_fuzz", name, data)
for i, colour in enumerate(["clRed", "$00FF00", "-16777201", "clBtnFace", "0x10", "12345"]):
    put("settings_fuzz", f"colour{i}", colour)

targets = "BricsCAD\tBricscadApp.AcadApplication\r\nAutoCAD\tAutoCAD.Application\r\nZWCAD\tZWCAD.Application\r\n図研\tX.Y\r\n"
for name, data in encodings(targets).items():
    put("target_list_fuzz", name, data)

table = ("1\tABC\t  2.50\t   0.0\t 1002.5\t 4995.0\t1,2,3,4,5,6,7,8\t10,20,110,20,110,40,10,40\n"
         "2\t縦書き\t 5\t  90.0\t-10\t1e3\t\t\n3\t7\t\t 359.96\t0,5\t\t\t\n")
for key in range(8):
    put("table_ops_fuzz", f"key{key}", bytes([key, 0]) + ("0.5\n" + table).encode("utf-8"))
put("table_ops_fuzz", "angle", b"\x83\x01" + ("90\n" + table + "4\tx\t1\t720\t1\t1\n").encode("utf-8"))
put("dxf_fuzz", "table", table)
put("dxf_fuzz", "quotes", '1\t"quoted"\t2.5\t45\t0\t0\n2\tline\rbreak\tx\t\t\t\n')
