#!/usr/bin/python3
"""The round trip of the .xls writer's fuzz samples: each FOLDER/<n>.xls is read by xlrd (through
tests/export/read_workbook.py's reader) and must hold the texts of FOLDER/<n>.json: the header row, then
every row, an empty text as an empty cell, a text over 32,767 UTF-16 units cut to the longest whole-character
prefix that fits. Prints "<workbooks> workbooks, <bad> wrong" and exits 1 when any is wrong."""
import glob
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "export"))
from read_workbook import read_xls  # noqa: E402

LIMIT = 32767


def units(s):
    return len(s.encode("utf-16-le")) // 2


def expected_cell(s):
    if s == "":
        return None
    if units(s) <= LIMIT:
        return s
    out, n = [], 0
    for ch in s:
        w = 2 if ord(ch) > 0xFFFF else 1
        if n + w > LIMIT:
            break
        out.append(ch)
        n += w
    return "".join(out)


def main(folder):
    books = sorted(glob.glob(os.path.join(folder, "*.xls")))
    bad = 0
    for path in books:
        with open(path[:-4] + ".json", encoding="utf-8") as f:
            rows = json.load(f)
        width = max(len(r) for r in rows)
        want = [[expected_cell(r[c]) if c < len(r) else None for c in range(width)] for r in rows]
        try:
            sheets = read_xls(path)
        except SystemExit:
            bad += 1
            sys.stderr.write("%s: xlrd complained\n" % path)
            continue
        except Exception as e:  # noqa: BLE001 - any failure to read is a wrong workbook
            bad += 1
            sys.stderr.write("%s: %s\n" % (path, repr(e)[:200]))
            continue
        # A table longer than a sheet continues on the next one, each repeating the header row.
        got = []
        for i, sh in enumerate(sheets):
            got += sh["rows"] if i == 0 else sh["rows"][1:]
        # An empty text and an empty cell read alike.
        got = [[None if v == "" else v for v in r] + [None] * (width - len(r)) for r in got]
        while want and all(v is None for v in want[-1]) and len(want) > len(got):
            want.pop()
        if got != want:
            bad += 1
            sys.stderr.write("%s: read back differs from what was written\n" % path)
    print("%d workbooks, %d wrong" % (len(books), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
