"""Reads the workbooks of xls_interop_writer with another program and compares every cell.

Usage: check_xls_interop.py xlrd|libreoffice WRITER

A case may list cells that must read as empty ("empty": [[row, column], ...]), where the
program wrote no value, and number cells ("numbers": [[row, column, shown], ...]) with the
text their number format shows; xlrd checks that they are numbers and the others texts.
xlrd reads every case, the 3.4-million-string workbook included. LibreOffice converts each
case to CSV with every text cell quoted, where a number is bare and shows as its format
makes it, all cases in one run of soffice; without soffice the check is skipped (exit code 77).
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77


def expected_text(case):
    """Returns a function from (row, column) to the text written there, or None."""
    if "cells" in case:
        cells = {(row, column): text for row, column, text in case["cells"] + case.get("numbers", [])}
        return (lambda row, column: cells.get((row, column))), len(cells)
    rows, columns = case["rows"], case["columns"]

    def pattern(row, column):
        return "r%dc%d" % (row, column) if row < rows and column < columns else None
    return pattern, rows * columns


def shown_number(book, cell):
    """The text a number cell shows through its "0", "0.0", "0.00", ... format."""
    code = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
    if not re.fullmatch(r"0(\.0+)?", code):
        raise AssertionError("number format %r" % code)
    decimals = len(code) - 2 if "." in code else 0
    return "%.*f" % (decimals, cell.value)


def read_with_xlrd(path, numbers):
    """Yields the sheet name, then (row, column, text, is_number) for every cell that is not
    empty; a number's text is what its format shows. Formats are read only where numbers
    are expected."""
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=numbers)
    if book.nsheets != 1:
        raise AssertionError("%d sheets" % book.nsheets)
    sheet = book.sheet_by_index(0)
    yield sheet.name
    for row in range(sheet.nrows):
        for column, cell in enumerate(sheet.row(row)):
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            if cell.ctype == xlrd.XL_CELL_TEXT:
                yield row, column, cell.value, False
            elif cell.ctype == xlrd.XL_CELL_NUMBER and numbers:
                yield row, column, shown_number(book, cell), True
            else:
                raise AssertionError("cell %d,%d is of type %d" % (row, column, cell.ctype))


def csv_fields(text):
    """Splits CSV text into rows of (value, quoted); a quoted field may hold commas, doubled
    quotes and line breaks."""
    rows, row, value, quoted, inside, at = [], [], [], False, False, 0
    while at < len(text):
        c = text[at]
        if inside:
            if c == '"' and text[at + 1:at + 2] == '"':
                value.append('"')
                at += 1
            elif c == '"':
                inside = False
            else:
                value.append(c)
        elif c == '"':
            inside = quoted = True
        elif c in ",\n":
            row.append(("".join(value), quoted))
            value, quoted = [], False
            if c == "\n":
                rows.append(row)
                row = []
        elif c != "\r":
            value.append(c)
        at += 1
    if row or value:
        row.append(("".join(value), quoted))
        rows.append(row)
    return rows


def convert_with_libreoffice(paths, work):
    """Converts every workbook to CSV in one run of soffice (its start takes longer than a
    conversion) and returns the folder of the CSV files."""
    out = os.path.join(work, "csv")
    profile = "file://" + os.path.join(work, "profile")
    # UTF-8 (76), comma separated, every text cell quoted: an unquoted value is a number cell.
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--norestore",
                    "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true",
                    "--outdir", out] + paths,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900)
    return out


def read_with_libreoffice(path, out):
    name = os.path.splitext(os.path.basename(path))[0] + ".csv"
    yield None  # CSV carries no sheet name
    with open(os.path.join(out, name), encoding="utf-8", newline="") as f:
        rows = csv_fields(f.read())
    for row, values in enumerate(rows):
        for column, (value, quoted) in enumerate(values):
            if value != "":
                yield row, column, value, not quoted


def compare(name, case, cells):
    problems = []
    sheet_name = next(cells)
    if sheet_name is not None and sheet_name != case["sheet"]:
        problems.append("sheet name %r, wrote %r" % (sheet_name, case["sheet"]))
    expected, expected_count = expected_text(case)
    must_be_empty = {(row, column) for row, column in case.get("empty", [])}
    numbers = {(row, column) for row, column, _ in case.get("numbers", [])}
    read_count = 0
    for row, column, text, is_number in cells:
        read_count += 1
        if is_number is not None and is_number != ((row, column) in numbers):
            problems.append("cell %d,%d: read a %s" % (row, column, "number" if is_number else "text"))
        if (row, column) in must_be_empty:
            problems.append("cell %d,%d: read %r where no value was written" % (row, column, text[:40]))
        wrote = expected(row, column)
        if text != wrote:
            problems.append("cell %d,%d: read %r, wrote %r" % (row, column, text[:40], (wrote or "nothing")[:40]))
    # Every cell read was written; equal counts mean none was lost.
    if read_count != expected_count:
        problems.append("read %d cells, wrote %d" % (read_count, expected_count))
    for problem in problems[:5]:
        print("%s: %s" % (name, problem))
    return not problems


def main():
    reader, writer = sys.argv[1], sys.argv[2]
    if reader == "libreoffice" and shutil.which("soffice") is None:
        print("soffice not installed: LibreOffice check skipped")
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="pelorane-interop-") as work:
        subprocess.run([writer, work], check=True)
        names = sorted(f[:-5] for f in os.listdir(work) if f.endswith(".json"))
        if reader == "libreoffice":
            csv_folder = convert_with_libreoffice([os.path.join(work, name + ".xls") for name in names], work)
        passed = failed = 0
        for name in names:
            with open(os.path.join(work, name + ".json"), encoding="utf-8") as f:
                case = json.load(f)
            path = os.path.join(work, name + ".xls")
            if reader == "xlrd":
                cells = read_with_xlrd(path, bool(case.get("numbers")))
            else:
                cells = read_with_libreoffice(path, csv_folder)
            if compare(name, case, cells):
                passed += 1
            else:
                failed += 1
        print("%d passed, %d failed" % (passed, failed))
        return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
