#!/usr/bin/python3
"""Reads saved captures again without Wine: the native OCR program on each source.png, its
result.txt turned into rows by vorlix-cli (the reader VORLIX uses), and optionally one
plain `tesseract --psm 11` call on the capture and one on its inverse, each turned into
rows the same way. score.py then scores every set of rows against the drawings' truth.

    replay.py CAPTURES OUT [--engine EXE] [--cli EXE] [--plain] [--jobs N]

CAPTURES/NAME/ per capture (NAME as in truth.json):
    source.png     the captured image, as VORLIX hands it to the OCR program
    geometry.txt   one line "UPP,OX,OY": drawing units per pixel and the drawing
                   coordinates of the image's top-left corner ("." as decimal point);
                   made from the first line of VORLIX.tsv when only that is there
OUT/engine/NAME/, OUT/plain/NAME/, OUT/plain-inverse/NAME/: result.txt, table.txt (the
rows, a header line first, as the grid holds them), times.txt (ocr_ms, ocr_cpu_ms), a link to
source.png and geometry.txt. Plain readings are kept and only made again when missing.
"""
import argparse
import concurrent.futures
import os
import pathlib
import subprocess
import sys
import time

TESSDATA = "/usr/share/tesseract-ocr/5/tessdata"
HEADER = "No.\ttext\theight\tangle\tX\tY\tbox\tpixels\n"
# Tesseract's own OpenMP threads would fight the parallel jobs for the cores; one plain
# call on one core is also what the engine's time is compared with.
ENV = dict(os.environ, OMP_THREAD_LIMIT="1")


def geometry(capture):
    """(UPP, OX, OY) of a capture, writing geometry.txt from VORLIX.tsv when needed."""
    path = capture / "geometry.txt"
    if not path.exists():
        snapshot = capture / "VORLIX.tsv"
        if not snapshot.exists():
            return None
        first = snapshot.read_bytes().split(b"\r\n")[0].decode("ascii").split("\t")
        origin = first[2].split(",")
        if len(origin) == 4:  # "," as the decimal separator
            origin = [origin[0] + "." + origin[1], origin[2] + "." + origin[3]]
        upp = first[0].replace(",", ".")
        path.write_text(f"{upp},{origin[0]},{origin[1]}\n", encoding="ascii")
    upp, ox, oy = (float(v) for v in path.read_text(encoding="ascii").strip().split(","))
    return upp, ox, oy


def run_timed(command, cwd, log):
    """Runs a program; returns its exit code, wall time and CPU time (its own, children
    included) in ms. The machine may be shared: CPU time is the firmer figure."""
    start = time.monotonic()
    with open(log, "wb") as out:
        child = subprocess.Popen(command, cwd=cwd, stdout=out, stderr=out, env=ENV)
        _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, int(1000 * (time.monotonic() - start)), int(1000 * (usage.ru_utime + usage.ru_stime))


def write_times(out, code, wall, cpu):
    (out / "times.txt").write_text(f"ocr_ms\t{wall if code == 0 else -1}\nocr_cpu_ms\t{cpu if code == 0 else -1}\n",
                                   encoding="ascii")


def image_size(png):
    with open(png, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def link(target, at):
    if at.is_symlink() or at.exists():
        at.unlink()
    at.symlink_to(target.resolve())


def write_rows(out, cli, geo, size):
    """table.txt from result.txt as VORLIX's reader makes the rows."""
    rows = ""
    if (out / "result.txt").exists():
        done = subprocess.run([cli, "table", str(out / "result.txt"), "--geometry", "{:.9g},{:.9g},{:.9g}".format(*geo),
                               "--size", f"{size[0]},{size[1]}", "--decimal", "."],
                              capture_output=True, check=False)
        if done.returncode:
            sys.stderr.write(f"{out.name}: vorlix-cli: {done.stderr.decode(errors='replace')}")
        rows = done.stdout.decode("utf-8", errors="replace")
    (out / "table.txt").write_text(HEADER + rows, encoding="utf-8")


def run_engine(engine, cli, capture, out, geo):
    out.mkdir(parents=True, exist_ok=True)
    (out / "result.txt").unlink(missing_ok=True)
    code, wall, cpu = run_timed([engine, str((capture / "source.png").resolve())], out, out / "engine.log")
    write_times(out, code, wall, cpu)
    write_rows(out, cli, geo, image_size(capture / "source.png"))
    return code == 0


def tsv_lines(tsv):
    """Tesseract's TSV words grouped into its lines: (text, mean confidence, box)."""
    lines = {}
    for row in tsv.split("\n")[1:]:
        f = row.split("\t")
        if len(f) < 12 or f[0] != "5" or not f[11].strip():
            continue
        key = tuple(f[1:5])
        left, top, w, h = (int(v) for v in f[6:10])
        line = lines.setdefault(key, dict(words=[], conf=[], box=[left, top, left + w, top + h]))
        line["words"].append(f[11].strip())
        line["conf"].append(float(f[10]))
        b = line["box"]
        line["box"] = [min(b[0], left), min(b[1], top), max(b[2], left + w), max(b[3], top + h)]
    return [(" ".join(v["words"]), sum(v["conf"]) / len(v["conf"]), v["box"]) for v in lines.values()]


def run_plain(cli, capture, out, geo, inverse):
    """One plain Tesseract call on the capture (or its inverse), as result.txt in VORLIX's grammar."""
    if (out / "table.txt").exists() and (out / "times.txt").exists():
        return True
    out.mkdir(parents=True, exist_ok=True)
    image = capture / "source.png"
    if inverse:
        from PIL import Image, ImageOps
        ImageOps.invert(Image.open(image).convert("RGB")).save(out / "inverse.png")
        image = out / "inverse.png"
    (out / "plain.tsv").unlink(missing_ok=True)
    code, wall, cpu = run_timed(["tesseract", str(image.resolve()), "plain", "--psm", "11", "-l", "eng+jpn",
                                 "--tessdata-dir", TESSDATA, "tsv"], out, out / "tesseract.log")
    tsv = (out / "plain.tsv").read_text(encoding="utf-8", errors="replace") if (out / "plain.tsv").exists() else ""
    result = []
    for n, (text, _, (l, t, r, b)) in enumerate(tsv_lines(tsv), 1):
        result.append(f"{n}: {text}, ({l},{t}),({r},{t}),({r},{b}),({l},{b})\r\n")
    (out / "result.txt").write_text("".join(result), encoding="utf-8", newline="")
    write_rows(out, cli, geo, image_size(capture / "source.png"))
    write_times(out, code, wall, cpu)
    return code == 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("captures")
    ap.add_argument("out")
    ap.add_argument("--engine", help="the native vorlix-tesseract (its vorlix-tesseract.ini beside it)")
    ap.add_argument("--cli", required=True, help="the native vorlix-cli")
    ap.add_argument("--plain", action="store_true", help="also plain tesseract --psm 11 on the image and its inverse")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = ap.parse_args()
    captures, out = pathlib.Path(args.captures), pathlib.Path(args.out)
    # the engine runs in each capture's own folder
    args.cli = str(pathlib.Path(args.cli).resolve())
    if args.engine:
        args.engine = str(pathlib.Path(args.engine).resolve())
    tasks = []
    for capture in sorted(p for p in captures.iterdir() if (p / "source.png").exists()):
        geo = geometry(capture)
        if geo is None:
            sys.stderr.write(f"{capture.name}: no geometry.txt or VORLIX.tsv; left out\n")
            continue
        kinds = (["engine"] if args.engine else []) + (["plain", "plain-inverse"] if args.plain else [])
        for kind in kinds:
            dest = out / kind / capture.name
            dest.mkdir(parents=True, exist_ok=True)
            link(capture / "source.png", dest / "source.png")
            link(capture / "geometry.txt", dest / "geometry.txt")
            tasks.append((kind, capture, dest, geo))
    if not tasks:
        sys.exit(f"replay.py: nothing to read in {captures}")

    def work(task):
        kind, capture, dest, geo = task
        if kind == "engine":
            return kind, capture.name, run_engine(args.engine, args.cli, capture, dest, geo)
        return kind, capture.name, run_plain(args.cli, capture, dest, geo, kind == "plain-inverse")

    start = time.monotonic()
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for kind, name, ok in pool.map(work, tasks):
            if not ok:
                failed.append(f"{kind}/{name}")
    print(f"Read {len(tasks)} captures in {time.monotonic() - start:.0f} s with {args.jobs} jobs"
          + (f"; failed: {' '.join(failed)} (see engine.log)" if failed else "."))


if __name__ == "__main__":
    main()
