"""The geometry of lettering as the stand-in CAD draws it, worked out independently of its
code: advances and left bearings of LibreCAD stroke fonts read from the .lff files, and of
the TrueType face (IPAGothic, what Wine draws for "ＭＳ ゴシック") measured with Pillow."""
import functools
import pathlib

FONT_DIR = pathlib.Path("/usr/share/librecad/fonts")
TRUETYPE = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"


class StrokeFont:
    """Per glyph the leftmost and rightmost x of its strokes (arcs only by their ends, which
    is enough for advances and bearings), and the header's spacings. Capital height 9."""

    def __init__(self, name):
        self.name = name
        self.letter, self.word = 3.0, 6.75
        self.glyphs, refs, current = {}, {}, None
        for line in (FONT_DIR / f"{name}.lff").read_text(encoding="utf-8").splitlines():
            line = line.strip()
            if line.startswith("#"):
                key, _, value = line[1:].partition(":")
                if key.strip() == "LetterSpacing":
                    self.letter = float(value)
                elif key.strip() == "WordSpacing":
                    self.word = float(value)
            elif line.startswith("["):
                current = chr(int(line[1:line.index("]")], 16))
                self.glyphs[current] = []
            elif current is not None and line.startswith("C"):
                refs.setdefault(current, []).append(chr(int(line[1:], 16)))
            elif current is not None and line:
                for vertex in line.split(";"):
                    parts = vertex.split(",")
                    try:
                        self.glyphs[current].append(float(parts[0]))
                    except (ValueError, IndexError):
                        pass
        for c, rs in refs.items():
            for r in rs:
                self.glyphs[c] += self.glyphs.get(r, [])

    def has(self, ch):
        return ch in " \u3000" or bool(self.glyphs.get(ch))

    def layout(self, text):
        """(left bearing of the first glyph, width) in glyph units."""
        x, bearing, last_letter = 0.0, None, False
        for ch in text:
            if ch in " \u3000":
                x += self.word * (1 if ch == " " else 2)
                last_letter = False
                continue
            xs = self.glyphs.get(ch) or self.glyphs.get("?")
            if not xs:
                continue
            if bearing is None:
                bearing = x + min(xs)
            x += max(xs) + self.letter
            last_letter = True
        return (bearing or 0.0), (x - self.letter if last_letter else x)

    def measure(self, text, height):
        """Left bearing, width and capital height in drawing units for a text of this height."""
        bearing, width = self.layout(text)
        s = height / 9.0
        return bearing * s, width * s, height


@functools.lru_cache(maxsize=None)
def stroke_font(name):
    return StrokeFont(name)


class TrueTypeFace:
    SIZE = 200  # measured at this em size in pixels, scaled to the text's height

    def __init__(self):
        from PIL import ImageFont
        self.font = ImageFont.truetype(TRUETYPE, self.SIZE)
        # GDI's lfHeight of minus the height asks for an em of that height; the capital
        # height is what a reading's box spans.
        left, top, right, bottom = self.font.getbbox("H", anchor="ls")
        self.cap = -top / self.SIZE

    def has(self, ch):
        return True

    def measure(self, text, height):
        s = height / self.SIZE
        left, top, right, bottom = self.font.getbbox(text, anchor="ls")
        return left * s, right * s, self.cap * height


@functools.lru_cache(maxsize=None)
def truetype():
    return TrueTypeFace()
