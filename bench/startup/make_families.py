#!/usr/bin/python3
"""Makes COUNT small TrueType fonts, each its own family, for the start-up
benchmark: the Latin-1 part of DejaVu Sans (enough for fontconfig to give
the font the languages of Western Europe, as real fonts have) renamed
"Glyphor Bench NNNNN".

Usage: make_families.py FOLDER [COUNT]"""
import io
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def small_font():
    options = subset.Options()
    options.name_IDs = ["*"]
    options.layout_features = []
    options.hinting = False
    font = TTFont(SOURCE)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)))
    subsetter.subset(font)
    buffer = io.BytesIO()
    font.save(buffer)
    return buffer.getvalue()


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    os.makedirs(folder, exist_ok=True)
    base = small_font()
    for i in range(count):
        path = os.path.join(folder, "bench%05d.ttf" % i)
        if os.path.exists(path):
            continue
        font = TTFont(io.BytesIO(base))
        family = "Glyphor Bench %05d" % i
        names = font["name"]
        for record in list(names.names):
            if record.nameID in (16, 17, 21, 22):
                names.removeNames(nameID=record.nameID)
        for name_id, text in ((1, family), (2, "Regular"), (3, family + " Regular"),
                              (4, family), (6, family.replace(" ", "") + "-Regular")):
            names.setName(text, name_id, 3, 1, 0x409)
            names.setName(text, name_id, 1, 0, 0)
        font.save(path)


if __name__ == "__main__":
    main()
