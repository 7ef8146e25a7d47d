#!/usr/bin/python3
"""Reads a workbook with a reader the program did not write (xlrd for .xls, openpyxl for .xlsx) and prints
it as JSON: {"sheets": [{"name": ..., "rows": [[cell, ...], ...]}]}; numbers as numbers, text as text,
empty cells as null."""
import json
import sys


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


def main():
    path = sys.argv[1]
    sheets = read_xlsx(path) if path.lower().endswith(".xlsx") else read_xls(path)
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
