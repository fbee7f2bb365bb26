#!/usr/bin/python3
"""The release archive as a user meets it. Builds it with scripts/package.sh from the built
Windows tree, checks what it holds (names Explorer reads as UTF-8, SHA256SUMS), unpacks it in
the Wine bench into a folder with a blank and Japanese characters under a Japanese user
name, and runs the driver, which starts VORLIX.exe from there against the stand-in CAD."""

import argparse
import hashlib
import os
import shlex
import shutil
import subprocess
import sys
import zipfile

parser = argparse.ArgumentParser()
parser.add_argument("--package", required=True, help="scripts/package.sh")
parser.add_argument("--build-dir", required=True)
parser.add_argument("--driver", required=True)
opts = parser.parse_args()

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


dist = os.path.join(opts.build_dir, "archive-dist")
shutil.rmtree(dist, ignore_errors=True)
r = subprocess.run(["bash", opts.package, "--build-dir", opts.build_dir, "--dist", dist],
                   capture_output=True, text=True, timeout=600)
if r.returncode != 0:
    sys.exit(f"package.sh failed ({r.returncode}):\n{r.stdout}\n{r.stderr}")
archive = r.stdout.strip().splitlines()[-1]
name = os.path.basename(archive)
check(name.startswith("VORLIX-") and name.endswith("-win64.zip"), f"archive name {name}")
top = name[: -len("-win64.zip")]

with zipfile.ZipFile(archive) as z:
    infos = z.infolist()
    names = sorted(i.filename[len(top) + 1:] for i in infos)
    check(all(i.filename.startswith(top + "/") for i in infos), f"everything under {top}/: {names}")
    for i in infos:
        # Explorer decodes a name as UTF-8 only with flag bit 11; else in the OEM code page.
        if not i.filename.isascii():
            check(i.flag_bits & 0x800, f"{i.filename}: name not marked as UTF-8")
    want = ["README.ja.md", "SHA256SUMS", "TargetCAD_APIVersion.txt", "VORLIX.exe", "VORLIX.ini",
            "licenses/Apache-2.0.txt", "licenses/Leptonica.txt", "licenses/Tesseract.txt", "licenses/mingw-w64-runtime.txt",
            "licenses/tessdata.txt", "licenses/zlib.txt", "tessdata/eng.traineddata", "tessdata/jpn.traineddata",
            "tessdata/jpn_vert.traineddata", "vorlix-cli.exe", "vorlix-tesseract.exe", "使い方.txt"]
    check(names == sorted(want), f"archive contents {names}")
    files = {i.filename[len(top) + 1:]: z.read(i) for i in infos}

sums = {}
for line in files.get("SHA256SUMS", b"").decode().splitlines():
    digest, _, file = line.partition("  ")
    sums[file] = digest
check(sorted(sums) == sorted(n for n in names if n != "SHA256SUMS"), f"SHA256SUMS lists {sorted(sums)}")
for file, digest in sums.items():
    check(hashlib.sha256(files.get(file, b"")).hexdigest() == digest, f"SHA256SUMS: {file}")
for text in ("使い方.txt", "VORLIX.ini", "README.ja.md"):
    data = files.get(text, b"")
    check(data.startswith(b"\xef\xbb\xbf") and b"\r\n" in data and b"\n" not in data.replace(b"\r\n", b""),
          f"{text}: UTF-8 with mark, CR LF")
    data.decode("utf-8")
cad_list = files.get("TargetCAD_APIVersion.txt", b"").decode("ascii").split("\r\n")
check(cad_list[-1] == "" and all(line.count("\t") == 1 for line in cad_list[:-1]), f"CAD list {cad_list}")
check("BricsCAD\tBricscadApp.AcadApplication" in cad_list, "the default CAD is in the list")

# The bench's prefix; C:\users\設計部 is a user folder with a Japanese name.
env = {}
with open(os.path.join(os.environ["VORLIX_BENCH_DIR"], "env")) as f:
    for line in f:
        if line.startswith("export "):
            key, _, value = line[len("export "):].strip().partition("=")
            env[key] = shlex.split(value)[0] if value else ""
drive_c = os.path.join(env["WINEPREFIX"], "drive_c")
user = os.path.join(drive_c, "users", "設計部")
unpack = os.path.join(user, "デスクトップ", "図面 ツール")
temp = os.path.join(user, "AppData", "Local", "Temp")
shutil.rmtree(user, ignore_errors=True)
os.makedirs(temp)
with zipfile.ZipFile(archive) as z:
    z.extractall(unpack)
folder = os.path.join(unpack, top)
# The user picks the stand-in CAD in the "CAD" dialog; the driver's ProgID goes in directly.
with open(os.path.join(folder, "VORLIX.ini"), "ab") as f:
    f.write("[TargetCAD]\r\nProgID=VorlixTest.Archive\r\n".encode())


def windows(path):
    return "C:\\" + os.path.relpath(path, drive_c).replace("/", "\\")


run_env = dict(os.environ, VORLIX_ARCHIVE_FOLDER=windows(folder), VORLIX_ARCHIVE_TEMP=windows(temp),
               VORLIX_TIMEOUT="800")
r = subprocess.run([os.environ["VORLIX_WINE_RUN"], os.environ["VORLIX_BENCH_DIR"], opts.driver], env=run_env,
                   timeout=900)
check(r.returncode == 0, f"the driver failed ({r.returncode})")
log = os.path.join(folder, "vorlix-tesseract.log")
if r.returncode != 0 and os.path.exists(log):
    print("vorlix-tesseract.log:", open(log, encoding="utf-8", errors="replace").read())
check(not os.listdir(temp), f"the engine left files in TEMP: {os.listdir(temp)}")

if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)
print("the release archive works where it is unpacked")
