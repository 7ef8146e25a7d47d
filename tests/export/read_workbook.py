#!/usr/bin/python3
"""Reads a workbook with a reader the program did not write (xlrd for .xls, openpyxl for .xlsx) and prints
it as JSON: {"sheets": [{"name": ..., "rows": [[cell, ...], ...]}]}; numbers as numbers, text as text,
empty cells as null. With --strict the workbook is read by Gnumeric (ssconvert), which refuses records
over the format's limits that xlrd lets pass; its cells come back as the texts Gnumeric shows."""
import csv
import glob
import json
import os
import subprocess
import sys
import tempfile


def read_xls(path):
    import io
    import xlrd
    log = io.StringIO()
    book = xlrd.open_workbook(path, logfile=log)
    if log.getvalue().strip():
        # xlrd tolerates many faults but names them: a workbook it complains about is not right.
        sys.stderr.write("xlrd: " + log.getvalue())
        sys.exit(2)
    sheets = []
    for sh in book.sheets():
        rows = []
        for r in range(sh.nrows):
            row = []
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    row.append(None)
                else:
                    row.append(cell.value)
            rows.append(row)
        sheets.append({"name": sh.name, "rows": rows})
    return sheets


def read_xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    sheets = []
    for ws in book.worksheets:
        rows = [list(r) for r in ws.iter_rows(values_only=True)]
        width = max((len(r) for r in rows), default=0)
        rows = [r + [None] * (width - len(r)) for r in rows]
        sheets.append({"name": ws.title, "rows": rows})
    return sheets


def read_strict(path):
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, HOME=tmp, LC_ALL="C.UTF-8", LANG="C.UTF-8")
        env.pop("DISPLAY", None)
        r = subprocess.run(["ssconvert", "-S", "--export-type=Gnumeric_stf:stf_csv", path,
                            os.path.join(tmp, "%n.%s.csv")], capture_output=True, text=True, env=env)
        complaints = [l for l in r.stderr.splitlines()
                      if l.strip() and "dconf" not in l.lower() and "gsettings" not in l.lower()]
        if r.returncode != 0 or complaints:
            sys.stderr.write("ssconvert (%d): %s" % (r.returncode, r.stderr))
            sys.exit(2)
        files = sorted(glob.glob(os.path.join(tmp, "*.csv")), key=lambda f: int(os.path.basename(f).split(".")[0]))
        sheets = []
        for f in files:
            name = os.path.basename(f).split(".", 1)[1][:-4]
            with open(f, newline="", encoding="utf-8") as fh:
                rows = [[c if c != "" else None for c in row] for row in csv.reader(fh)]
            width = max((len(r) for r in rows), default=0)
            rows = [r + [None] * (width - len(r)) for r in rows]
            sheets.append({"name": name, "rows": rows})
        return sheets


def main():
    args = sys.argv[1:]
    strict = "--strict" in args
    path = [a for a in args if a != "--strict"][0]
    if strict:
        sheets = read_strict(path)
    else:
        sheets = read_xlsx(path) if path.lower().endswith(".xlsx") else read_xls(path)
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
