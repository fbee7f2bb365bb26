#!/usr/bin/python3
"""Every message a user can see is explained in README.ja.md.

The rule: every string literal in src/ (comments left out; *_posix.cpp files, which only the
native build for tests and measurements has, and the data files of DATA_FILES left out too)
that holds a Japanese character
is user-visible text: a log line, a message box, a caption, a hint, a menu item, an engine's
reason. Each piece of it (the literal split at "\\n" and at printf conversions, blanks
trimmed) must appear in a row of one of the guide's tables. A message put together from
pieces (a file name, then " に書き込めません") is found by its pieces.
Usage: check-guide.py [ROOT]   (exit 1 and one line per missing piece)"""

import pathlib
import re
import sys

# Literals that are not text for the user to read.
EXCLUDED = {
    "ＭＳ ゴシック": "the grid's font face name",
}

# Files whose literals are data the program reads with, never shown as messages.
DATA_FILES = {
    "src/ocrengine/words.cpp": "the words of drawings the engine knows",
}

JAPANESE = re.compile(r"[\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef]")
CONVERSION = re.compile(r"%[-+ #0]*\d*(?:\.\d+)?[a-zA-Z]")


def literals(code):
    """The string literals of C++ source outside comments, with their line numbers."""
    i, line, n = 0, 1, len(code)
    while i < n:
        c = code[i]
        if code.startswith("//", i):
            end = code.find("\n", i)
            i = n if end < 0 else end
        elif code.startswith("/*", i):
            end = code.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += code.count("\n", i, end)
            i = end
        elif c == "R" and code.startswith('R"', i) and (i == 0 or not (code[i - 1].isalnum() or code[i - 1] == "_")):
            open_ = code.find("(", i)
            delim = ")" + code[i + 2:open_] + '"'
            end = code.find(delim, open_)
            yield line, code[open_ + 1:end]
            line += code.count("\n", i, end)
            i = end + len(delim)
        elif c == '"' or c == "'":
            j, text = i + 1, []
            while j < n and code[j] != c:
                if code[j] == "\\" and j + 1 < n:
                    text.append({"n": "\n", "t": "\t", "r": "\r"}.get(code[j + 1], code[j + 1]))
                    j += 2
                else:
                    text.append(code[j])
                    j += 1
            if c == '"':
                yield line, "".join(text)
            i = j + 1
        else:
            line += c == "\n"
            i += 1


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    guide = (root / "README.ja.md").read_text(encoding="utf-8")
    rows = [l for l in guide.splitlines() if l.lstrip().startswith("|")]
    missing = []
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h") or path.name.endswith("_posix.cpp"):
            continue
        if path.relative_to(root).as_posix() in DATA_FILES:
            continue
        for line, text in literals(path.read_text(encoding="utf-8")):
            if not JAPANESE.search(text) or text.strip() in EXCLUDED:
                continue
            for piece in CONVERSION.split(text.replace("\r", "\n")):
                for part in piece.split("\n"):
                    part = part.strip()
                    if part and not any(part in row for row in rows):
                        missing.append(f"{path.relative_to(root)}:{line}: \"{part}\" is in no table of README.ja.md")
    for m in missing:
        print(m)
    if missing:
        print(f"check-guide: {len(missing)} message piece(s) missing from README.ja.md")
        return 1
    print("check-guide: every message of src/ is in README.ja.md")
    return 0


sys.exit(main())
