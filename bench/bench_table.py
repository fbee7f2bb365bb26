#!/usr/bin/python3
"""Runs VORLIX and its peers on the same inputs in one run and prints the table of goals.

  bench_table.py --bench BUILD-DIR --work FOLDER [--road FILE]

BUILD-DIR holds vorlix_core_bench, vorlix_bench_fixture and vorlix-cli (a Release build).
Peers: ImageMagick's convert for the fill kind, Pillow (libpng + zlib) for PNG decoding.
--road names the output of the capture road benchmark under Wine (one "stage ms" a line).
"""
import argparse
import io
import json
import os
import resource
import statistics
import subprocess
import sys
import time

from PIL import Image

RUNS = 5  # whole-process runs per side; the median is taken


def run_timed(argv):
    """Wall and CPU seconds of one run of a whole process."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def side_by_side(a, b):
    """Alternates the two commands so that both see the same load; medians of wall and CPU."""
    ra, rb = [], []
    for _ in range(RUNS):
        ra.append(run_timed(a))
        rb.append(run_timed(b))
    med = lambda rs, i: statistics.median(r[i] for r in rs)
    return (med(ra, 0), med(ra, 1)), (med(rb, 0), med(rb, 1))


def google_bench(exe, pattern, env=None):
    out = subprocess.run([exe, "--benchmark_filter=" + pattern, "--benchmark_format=json",
                          "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True, env=env).stdout
    results = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        results[b["run_name"]] = (b["real_time"] * scale, b["cpu_time"] * scale)
    return results


def pillow_decode_ms(path):
    data = open(path, "rb").read()
    times = []
    for _ in range(7):
        start = time.perf_counter()
        Image.open(io.BytesIO(data)).load()
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bench", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--road")
    a = p.parse_args()
    exe = lambda name: os.path.join(a.bench, name)
    work = lambda name: os.path.join(a.work, name)
    subprocess.run([exe("vorlix_bench_fixture"), a.work], check=True)
    rows = []  # (work, vorlix, peer, ratio, goal, met)

    # The fill kind: whole processes, the same image and boxes, scaled to 2048 x 1536 and saved.
    mvg = open(work("boxes.mvg")).read()
    vorlix, magick = side_by_side(
        [exe("vorlix-cli"), "erase", work("source.png"), work("result.txt"), "--mode", "BK", "-o", work("v.png")],
        ["/usr/bin/convert", work("source.png"), "+antialias", "-draw", mvg, "-filter", "box",
         "-resize", "2048x1536", work("m.png")])
    ratio = magick[0] / vorlix[0]
    rows.append(("fill kind 4000x3000, 1,000 boxes, to 2048x1536, saved (wall; CPU)",
                 f"{vorlix[0]:.2f} s; {vorlix[1]:.2f} s", f"convert {magick[0]:.2f} s; {magick[1]:.2f} s",
                 f"{ratio:.2f}x faster (CPU {magick[1] / vorlix[1]:.2f}x)", ">= 3x faster", ratio >= 3))

    # PNG decode of the same file, in process on both sides.
    env = dict(os.environ, VORLIX_BENCH_PNG=work("source.png"))
    decode = google_bench(exe("vorlix_core_bench"), "^BM_PngDecode4000x3000$", env)
    ours = next(iter(decode.values()))[0] if decode else float("nan")
    pil = pillow_decode_ms(work("source.png"))
    rows.append(("PNG decode of that image", f"{ours:.0f} ms", f"Pillow {pil:.0f} ms", f"{ours / pil:.2f} of Pillow's time",
                 "<= 1.0 (aim 0.6)", ours <= pil))

    # Row steps on a 4K capture, and the sort.
    steps = google_bench(exe("vorlix_core_bench"), "RowStep")
    first = steps.get("BM_RowStepFirst3840x2160", (float("nan"),))[0]
    step = steps.get("BM_RowStep3840x2160", (float("nan"),))[0]
    rows.append(("row step on a 3840x2160 capture, after the first", f"{step:.3f} ms (first {first:.0f} ms)", "-", "-",
                 "<= 5 ms", step <= 5))
    # The argument is the clicked header column; the reversed run has none.
    labels = {"0": "No.", "1": "text", "2": "height", "3": "angle", "4": "X then Y", "5": "Y then X"}
    for name, (wall, _) in sorted(google_bench(exe("vorlix_core_bench"), "^BM_SortResultTable10k").items()):
        arg = name.rsplit("/", 1)[-1]
        label = labels.get(arg, "No., rows reversed" if name.endswith("Reversed") else arg)
        goal = 100 if label == "text" else 50
        rows.append((f"sort 10,000 rows, {label} ({name})", f"{wall:.1f} ms", "-", "-", f"<= {goal} ms", wall <= goal))

    # The capture road under Wine, per stage.
    if a.road and os.path.exists(a.road):
        stages = [line.split("\t") for line in open(a.road, encoding="utf-8").read().splitlines() if "\t" in line]
        total = None
        for stage, ms in stages:
            if stage == "total":
                total = float(ms)
            else:
                rows.append((f"  capture road stage: {stage}", f"{float(ms):.1f} ms", "-", "-", "", None))
        if total is not None:
            rows.append(("capture -> table under Wine, 1920x1080, OCR program excluded", f"{total:.1f} ms", "-", "-",
                         "<= 150 ms", total <= 150))
    else:
        rows.append(("capture -> table under Wine", "not run", "-", "-", "<= 150 ms", None))

    widths = [max(len(str(r[i])) for r in rows) for i in range(5)]
    head = ("Work", "VORLIX", "Peer", "Ratio", "Goal")
    widths = [max(w, len(h)) for w, h in zip(widths, head)]
    line = lambda cells: " | ".join(str(c).ljust(w) for c, w in zip(cells, widths))
    print(line(head) + " | Met")
    print("-+-".join("-" * w for w in widths) + "-+----")
    for r in rows:
        print(line(r[:5]) + " | " + {True: "yes", False: "NO", None: ""}[r[5]])
    return 0


if __name__ == "__main__":
    sys.exit(main())
