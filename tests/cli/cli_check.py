#!/usr/bin/python3
"""vorlix-cli end to end: table rows, snapshot, DXF files read back by ezdxf, erased PNGs read
by Pillow, and the errors. With --wine the Windows build runs inside the Wine bench (ANSI code
page 932)."""

import argparse
import os
import shutil
import subprocess
import sys
import traceback

import ezdxf
from PIL import Image

parser = argparse.ArgumentParser()
parser.add_argument("--cli", required=True)
parser.add_argument("--data", required=True)
parser.add_argument("--work", required=True)
parser.add_argument("--wine", action="store_true")
opts = parser.parse_args()

WORK = os.path.abspath(opts.work)
shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def path(*parts):
    """A file path as the program under test takes it."""
    p = os.path.join(*parts)
    if opts.wine:
        return "Z:" + os.path.abspath(p).replace("/", "\\")
    return p


def work(name):
    return os.path.join(WORK, name)


def run(*args):
    if opts.wine:
        cmd = [os.environ["VORLIX_WINE_RUN"], os.environ["VORLIX_BENCH_DIR"], opts.cli, *args]
    else:
        cmd = [opts.cli, *args]
    r = subprocess.run(cmd, capture_output=True, timeout=240)
    err = r.stderr.decode("utf-8", "replace")
    try:
        out = r.stdout.decode("utf-8")
    except UnicodeDecodeError:
        # A failure of this run, not of the whole script: the later runs still tell something.
        check(False, f"stdout of {list(args)} is not UTF-8: {r.stdout[:200]!r} (stderr {err!r})")
        out = r.stdout.decode("utf-8", "replace")
    return r.returncode, out, err


def read_bytes(file):
    """The file's bytes; a missing file (the run that should write it failed) is one failure."""
    try:
        with open(file, "rb") as f:
            return f.read()
    except OSError as e:
        check(False, f"cannot read {file}: {e}")
        return b""


def write(name, text, encoding="utf-8"):
    with open(work(name), "w", encoding=encoding, newline="") as f:
        f.write(text)
    return work(name)


EXAMPLES = os.path.join(opts.data, "examples.txt")
GEOMETRY = ["--geometry", "0.5,100,200"]
BOX6 = "105.000,190.000,155.000,190.000,155.000,180.000,105.000,180.000"
TALL6 = "115.000,190.000,115.000,140.000,105.000,140.000,105.000,190.000"
EXPECTED_ROWS = [
    ["    1", "ABC", "     8.0", "     0.0", " 105.000", " 185.000", BOX6, "10,20,110,20,110,40,10,40"],
    ["    2", "縦書き", "     8.0", "   270.0", " 110.000", " 190.000", TALL6, "30,20,30,120,10,120,10,20"],
    ["    3", "7", "    40.0", "     0.0", " 105.000", " 165.000",
     "105.000,190.000,115.000,190.000,115.000,140.000,105.000,140.000", "10,20,30,20,30,120,10,120"],
    ["    4", "f(x): 3 (a)", "     8.0", "     0.0", " 105.000", " 185.000", BOX6, "10,20,110,20,110,40,10,40"],
    ["    5", "", "", "", "", "", "", ""],
    ["    6", "数字", "     8.1", "     0.0", " 105.625", " 185.000",
     "106.250,190.000,155.000,190.000,155.000,180.000,105.000,180.000", "0,20,110,20,110,40,10,40"],
]


def table_rows(stdout):
    return [line.split("\t") for line in stdout.splitlines()]


def check_table():
    code, out, err = run("table", path(EXAMPLES), *GEOMETRY)
    check(code == 0, f"table exit code {code}: {err}")
    rows = table_rows(out)
    check(rows == EXPECTED_ROWS, f"table rows: {rows}")

    # Snapshot: ANSI code page, CR LF after every line; --geometry-from reads it back.
    snap = work("snap.tsv")
    code, out2, err = run("table", path(EXAMPLES), *GEOMETRY, "--size", "640,480", "--snapshot", path(snap))
    check(code == 0 and out2 == out, f"table with snapshot: {code} {err}")
    data = read_bytes(snap)
    lines = data.split(b"\r\n")
    check(lines[0] == b"0.50000000\t640,480\t100.00000000,200.00000000", f"snapshot line 1: {lines[0]!r}")
    check(lines[2:3] == ["縦書き".encode("cp932") + b"\t30,20,30,120,10,120,10,20\t" + TALL6.encode()],
          f"snapshot line 3: {lines[2:3]!r}")
    check(lines[5:6] == [b"\t\t"] and data.endswith(b"\r\n") and len(lines) == 8, "snapshot rows and line ends")
    code, out3, err = run("table", path(EXAMPLES), "--geometry-from", path(snap))
    check(code == 0 and out3 == out, f"--geometry-from: {code} {err}")

    # A regional separator ",": cells and snapshot use it, and the snapshot reads back.
    snap2 = work("snap-comma.tsv")
    code, out4, err = run("table", path(EXAMPLES), *GEOMETRY, "--decimal", ",", "--snapshot", path(snap2))
    check(code == 0, f"--decimal ,: {err}")
    check([row[2:6] for row in table_rows(out4)[:1]] == [["     8,0", "     0,0", " 105,000", " 185,000"]],
          f"comma cells: {out4[:80]}")
    first = read_bytes(snap2).split(b"\r\n")[0]
    check(first == b"0,50000000\t0,0\t100,00000000,200,00000000", f"comma snapshot: {first!r}")
    code, out5, err = run("table", path(EXAMPLES), "--decimal", ",", "--geometry-from", path(snap2))
    check(code == 0 and out5 == out4, f"comma --geometry-from: {code} {err}")

    # File names outside ASCII (UTF-16 arguments on Windows).
    jp = work("図面の結果.txt")
    shutil.copy(EXAMPLES, jp)
    code, out6, err = run("table", path(jp), *GEOMETRY, "--snapshot", path(work("図面.tsv")))
    check(code == 0 and out6 == out and os.path.exists(work("図面.tsv")), f"Japanese file names: {code} {err}")

    # UTF-8 without a mark, LF line ends; an empty file gives no rows.
    plain = write("plain.txt", "1: ABC, (10,20),(110,20),(110,40),(10,40)\n")
    code, out, err = run("table", path(plain), *GEOMETRY)
    check(code == 0 and table_rows(out) == [EXPECTED_ROWS[0]], f"plain UTF-8: {out!r} {err}")
    empty = write("empty.txt", "")
    code, out, err = run("table", path(empty), *GEOMETRY, "--snapshot", path(work("none.tsv")))
    check(code == 0 and out == "" and not os.path.exists(work("none.tsv")), "empty result")


def dxf_lines(file):
    data = read_bytes(file)
    check(data.endswith(b"EOF\r\n"), f"{file} ends with EOF CR LF")
    return data.split(b"\r\n")[:-1]


def read_dxf(file, encoding="cp932"):
    doc = ezdxf.readfile(file, encoding=encoding)
    auditor = doc.audit()
    check(not auditor.has_errors, f"{file}: ezdxf audit errors {[str(e) for e in auditor.errors]}")
    check(doc.dxfversion == "AC1009", f"{file}: version {doc.dxfversion}")
    check([s.dxf.name for s in doc.styles] == ["Standard"], f"{file}: styles")
    return list(doc.modelspace())


def check_entity(e, text, x, y, height, rotation):
    got = (e.dxftype(), e.dxf.text, tuple(e.dxf.insert)[:2], tuple(e.dxf.align_point)[:2], e.dxf.height,
           e.dxf.width, e.dxf.rotation, e.dxf.halign, e.dxf.valign, e.dxf.layer, e.dxf.style, e.dxf.color)
    want = ("TEXT", text, (x, y), (x, y), height, 0.8, rotation, 0, 2, "VORLIX", "StanDard", 6)
    check(got == want, f"entity {got} != {want}")


def check_dxf():
    out = work("examples.dxf")
    code, _, err = run("dxf", path(EXAMPLES), *GEOMETRY, "-o", path(out))
    check(code == 0, f"dxf exit code {code}: {err}")
    data = read_bytes(out)
    check(not data.startswith(b"\xef\xbb\xbf"), "no byte-order mark in code page 932")
    check(b"\r\n  1\r\n" + "縦書き".encode("cp932") + b"\r\n" in data, "Shift_JIS text in the DXF")
    entities = read_dxf(out)
    check(len(entities) == 5, f"five TEXT entities, got {len(entities)}")
    if len(entities) == 5:
        check_entity(entities[0], "ABC", 105, 185, 8, 0)
        check_entity(entities[1], "縦書き", 110, 190, 8, 270)
        check_entity(entities[2], "7", 105, 165, 40, 0)
        check_entity(entities[3], "f(x): 3 (a)", 105, 185, 8, 0)
        check_entity(entities[4], "数字", 105.625, 185, 8.1, 0)

    # The 52-line file without entities, from an empty result and from one without text.
    for name, text in (("empty", ""), ("notext", "junk line\r\n")):
        src = write(name + ".txt", text)
        out = work(name + ".dxf")
        code, _, err = run("dxf", path(src), *GEOMETRY, "-o", path(out))
        lines = dxf_lines(out) if code == 0 else []
        check(len(lines) == 52 and lines[-4:] == [b"  0", b"ENDSEC", b"  0", b"EOF"], f"{name}: 52 lines")
        check(lines[:8] == [b"  0", b"SECTION", b"  2", b"HEADER", b"  9", b"$ACADVER", b"  1", b"AC1009"],
              f"{name}: header")
        read_dxf(out)

    # One record: point (100.5, 200), ABC, height 2.5, angle 0 -> the 32 entity lines.
    src = write("one.txt", "1: ABC, (0,0),(160,0),(160,25),(0,25)\r\n")
    out = work("one.dxf")
    code, _, err = run("dxf", path(src), "--geometry", "0.125,100.5,201.5625", "-o", path(out))
    lines = dxf_lines(out) if code == 0 else []
    expected = [b"  0", b"TEXT", b"  8", b"VORLIX", b"  6", b"BYLAYER", b" 62", b"6", b" 48", b"1.0",
                b"  7", b"StanDard", b" 10", b"100.5", b" 20", b"200", b" 11", b"100.5", b" 21", b"200",
                b"  1", b"ABC", b" 40", b"2.5", b" 41", b"0.8", b" 50", b"0", b" 72", b"0", b" 73", b"2"]
    check(len(lines) == 84 and lines[48:80] == expected, f"one record: {lines[48:80]}")
    check(lines[22:24] == [b"  2", b"Standard"] and lines[36:40] == [b"  3", b"Txt.shx", b"  4", b"BigFont.shx"],
          "style table entry")
    read_dxf(out)

    # Sorted by text (ordinal UTF-16), then rounded.
    out = work("sorted.dxf")
    code, _, err = run("dxf", path(EXAMPLES), *GEOMETRY, "--sort", "1", "--angle-step", "90", "--xy-step",
                       "0.5", "-o", path(out))
    check(code == 0, f"sorted dxf: {err}")
    entities = read_dxf(out)
    check([e.dxf.text for e in entities] == ["7", "ABC", "f(x): 3 (a)", "数字", "縦書き"],
          f"text order {[e.dxf.text for e in entities]}")
    if len(entities) == 5:
        check_entity(entities[3], "数字", 105.5, 185, 8.1, 0)
        check_entity(entities[4], "縦書き", 110, 190, 8, 270)
    out = work("by-y.dxf")
    code, _, err = run("dxf", path(EXAMPLES), *GEOMETRY, "--sort", "5", "-o", path(out))
    # Equal keys (ABC and f(x) both at 105, 185) come out exchanged: the sort is not stable.
    check([e.dxf.text for e in read_dxf(out)] == ["7", "f(x): 3 (a)", "ABC", "数字", "縦書き"], "sort by Y, X")

    # Other code pages.
    out = work("utf8.dxf")
    code, _, err = run("dxf", path(EXAMPLES), *GEOMETRY, "--codepage", "65001", "-o", path(out))
    data = open(out, "rb").read() if code == 0 else b""
    check(data.startswith(b"\xef\xbb\xbf  0\r\n") and "縦書き".encode() in data, "UTF-8 DXF with mark")
    out = work("latin.dxf")
    code, _, err = run("dxf", path(EXAMPLES), *GEOMETRY, "--codepage", "1252", "-o", path(out))
    data = open(out, "rb").read() if code == 0 else b""
    check(b"\r\n  1\r\n???\r\n" in data, "characters outside code page 1252 become ?")
    read_dxf(out, "cp1252")

    # --dwgcodepage names the code page in the header: ezdxf then needs no encoding from us.
    plain = read_bytes(work("examples.dxf"))
    for codepage, name, texts in (("932", b"ANSI_932", ["ABC", "縦書き", "7", "f(x): 3 (a)", "数字"]),
                                  ("1252", b"ANSI_1252", ["ABC", "???", "7", "f(x): 3 (a)", "??"])):
        out = work(f"named{codepage}.dxf")
        code, _, err = run("dxf", path(EXAMPLES), *GEOMETRY, "--codepage", codepage, "--dwgcodepage", "-o", path(out))
        check(code == 0, f"--dwgcodepage {codepage}: {err}")
        lines = dxf_lines(out) if code == 0 else []
        check(lines[8:12] == [b"  9", b"$DWGCODEPAGE", b"  3", name], f"{codepage}: header {lines[:12]}")
        if codepage == "932":
            check(lines[:8] + lines[12:] == plain.split(b"\r\n")[:-1], "the flag adds the two header groups only")
        doc = ezdxf.readfile(out)
        check(doc.header["$DWGCODEPAGE"] == name.decode(), f"ezdxf reads {doc.header['$DWGCODEPAGE']}")
        check([e.dxf.text for e in doc.modelspace()] == texts,
              f"{codepage}: texts {[e.dxf.text for e in doc.modelspace()]}")


def make_png(name, width, height, colour):
    Image.new("RGB", (width, height), colour).save(work(name))
    return work(name)


def check_erase():
    src = make_png("source.png", 200, 150, (255, 255, 255))
    result = write("boxes.txt", "1: ABC, (10,20),(110,20),(110,40),(10,40)\r\n2: bad (1,2)\r\n")
    cases = [
        ("LN", [], {(60, 30): (0, 255, 0), (9, 30): (0, 255, 0), (8, 30): (255, 255, 255), (60, 28): (255, 255, 255)}),
        ("LN", ["--color", "clRed"], {(60, 31): (255, 0, 0)}),
        ("LN", ["--color", "$00FF8040"], {(60, 29): (64, 128, 255)}),
        # A system colour: the fixed table natively, the system's current value under Wine.
        ("LN", ["--color", "clHighlight"], {} if opts.wine else {(60, 30): (0, 120, 215)}),
        ("BK", [], {(10, 20): (0, 0, 0), (110, 40): (0, 0, 0), (111, 30): (255, 255, 255), (60, 41): (255, 255, 255)}),
        ("WH", ["--color", "clRed"], {(60, 30): (255, 255, 255)}),
    ]
    for mode, extra, pixels in cases:
        out = work(f"result{mode}.png")
        code, _, err = run("erase", path(src), path(result), "--mode", mode, *extra, "-o", path(out))
        check(code == 0, f"erase {mode} {extra}: {err}")
        if code:
            continue
        with Image.open(out) as im:
            check(im.mode == "RGB" and im.size == (200, 150), f"{mode}: {im.mode} {im.size}")
            for xy, rgb in pixels.items():
                check(im.getpixel(xy) == rgb, f"erase {mode} {extra} at {xy}: {im.getpixel(xy)} != {rgb}")

    big = make_png("big.png", 4000, 3000, (0, 0, 0))
    for mode, size in (("WH", (2048, 1536)), ("LN", (4000, 3000))):
        out = work(f"big{mode}.png")
        code, _, err = run("erase", path(big), path(result), "--mode", mode, "-o", path(out))
        check(code == 0, f"big {mode}: {err}")
        if code == 0:
            with Image.open(out) as im:
                check(im.size == size and im.mode == "RGB", f"big {mode}: {im.size}")
                if mode == "WH":  # the filled box, halved: (5..56, 10..20) white, averaged edges
                    check(im.getpixel((30, 15)) == (255, 255, 255) and im.getpixel((100, 100)) == (0, 0, 0),
                          "scaled fill")


def check_errors():
    old = write("keep.dxf", "old")
    missing = os.path.join(WORK, "missing.txt")
    not_png = write("notpng.png", "text")
    boxes = work("boxes.txt")
    cases = [
        ("missing result", ["dxf", path(missing), *GEOMETRY, "-o", path(old)]),
        ("bad geometry", ["dxf", path(EXAMPLES), "--geometry", "0.5,abc,200", "-o", path(old)]),
        ("geometry parts", ["table", path(EXAMPLES), "--geometry", "0.5,100"]),
        ("bad size", ["table", path(EXAMPLES), *GEOMETRY, "--size", "640x480"]),
        ("unknown mode", ["erase", path(work("source.png")), path(boxes), "--mode", "XX", "-o", path(work("x.png"))]),
        ("unknown colour", ["erase", path(work("source.png")), path(boxes), "--mode", "LN", "--color", "clNoSuch",
                            "-o", path(work("x.png"))]),
        ("not a png", ["erase", path(not_png), path(boxes), "--mode", "BK", "-o", path(work("x.png"))]),
        ("unwritable output", ["dxf", path(EXAMPLES), *GEOMETRY, "-o", path(WORK, "no-such-dir", "t.dxf")]),
        ("unwritable png", ["erase", path(work("source.png")), path(boxes), "--mode", "BK", "-o",
                            path(WORK, "no-such-dir", "x.png")]),
        ("unwritable snapshot", ["table", path(EXAMPLES), *GEOMETRY, "--snapshot", path(WORK, "no-such-dir", "s.tsv")]),
        ("bad code page", ["dxf", path(EXAMPLES), *GEOMETRY, "--codepage", "12345", "-o", path(old)]),
        ("UTF-8 named", ["dxf", path(EXAMPLES), *GEOMETRY, "--codepage", "65001", "--dwgcodepage", "-o", path(old)]),
        ("DOS code page named", ["dxf", path(EXAMPLES), *GEOMETRY, "--codepage", "437", "--dwgcodepage", "-o",
                                 path(old)]),
        ("flag twice", ["dxf", path(EXAMPLES), *GEOMETRY, "--dwgcodepage", "--dwgcodepage", "-o", path(old)]),
        ("bad sort", ["dxf", path(EXAMPLES), *GEOMETRY, "--sort", "x", "-o", path(old)]),
        ("missing -o", ["dxf", path(EXAMPLES), *GEOMETRY]),
        ("unknown option", ["table", path(EXAMPLES), *GEOMETRY, "--bogus", "1"]),
        ("unknown command", ["print", path(EXAMPLES)]),
        ("no command", []),
        ("bad snapshot", ["table", path(EXAMPLES), "--geometry-from", path(boxes)]),
        ("bad decimal", ["table", path(EXAMPLES), *GEOMETRY, "--decimal", "7"]),
    ]
    for name, args in cases:
        code, out, err = run(*args)
        lines = [l for l in err.splitlines() if l.startswith("vorlix-cli: ")]
        check(code == 2, f"{name}: exit code {code}")
        check(len(lines) == 1 and (opts.wine or len(err.splitlines()) == 1), f"{name}: stderr {err!r}")
        check(out == "", f"{name}: stdout {out!r}")
    check(open(old).read() == "old", "a failed run leaves the earlier output as it was")
    check(not os.path.exists(work("x.png")), "no output after a failed erase")
    check(not os.path.exists(os.path.join(WORK, "no-such-dir")), "no folder made")

    code, out, err = run("--help")
    check(code == 0, "--help exit code")
    for option in ("table", "dxf", "erase", "--geometry", "--size", "--geometry-from", "--decimal", "--snapshot",
                   "--sort", "--angle-step", "--xy-step", "--codepage", "--dwgcodepage", "--mode", "--color", "-o"):
        check(option in out, f"--help mentions {option}")


# One section stopping on an exception (a file a failed run did not write, say) does not
# stop the others: their results tell whether one run or every run failed.
for section in (check_table, check_dxf, check_erase, check_errors):
    try:
        section()
    except Exception:
        check(False, f"{section.__name__} stopped:\n{traceback.format_exc()}")
if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)
print("all vorlix-cli checks passed")
