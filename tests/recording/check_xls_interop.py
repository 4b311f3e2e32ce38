"""Reads the workbooks of xls_interop_writer with another program and compares every cell.

Usage: check_xls_interop.py xlrd|libreoffice|xlwt WRITER [XLWT_SCRIPT]

A case may list cells that must read as empty ("empty": [[row, column], ...]), where the
program wrote no value, and number cells ("numbers": [[row, column, decimals, value], ...])
with the decimals their number format shows and the value as a hexadecimal float. A case too
large for JSON lists its cells in a table file instead ("table": name; see bench/export/
CellTable.h). xlrd checks that numbers are numbers, equal to the bit and showing their
decimals, and the others texts; it reads every case, the 3.4-million-string workbook
included. LibreOffice converts each case to CSV with every text cell quoted, where a number
is bare and shows as its format makes it, all cases in one run of soffice; without soffice
the check is skipped (exit code 77). LibreOffice shows no more than 15 significant digits,
so a number is compared to its value rounded so. The xlwt check writes the cells of every
case that has a table with XLWT_SCRIPT, and requires our file to be no larger.
"""
import decimal
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77


class Number:
    """A number cell: its value and the count of decimals its format shows."""

    def __init__(self, value, decimals):
        self.value, self.decimals = value, decimals

    def printf(self):
        return "%.*f" % (self.decimals, self.value)

    def libreoffice(self):
        """As LibreOffice shows it: rounded to 15 significant digits, then to the decimals
        of the format, half away from zero; a zero has no sign."""
        context = decimal.Context(prec=400, rounding=decimal.ROUND_HALF_UP)
        unit = decimal.Decimal(1).scaleb(-self.decimals)
        shown = decimal.Decimal("%.15g" % self.value).quantize(unit, context=context)
        return format(abs(shown) if shown == 0 else shown, "f")


def table_field(field):
    """A cell of a table file: None, a text, or a Number."""
    if field.startswith("t:"):
        return field[2:]
    if field.startswith("n:"):
        decimals, value = field[2:].split(":")
        return Number(float.fromhex(value), int(decimals))
    if field:
        raise ValueError("table field %r" % field[:40])
    return None


class Table:
    """The cells of a table file, split a row at a time as the readers go through them."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.lines = f.read().split("\n")[:-1]
        self.row, self.fields = None, []

    def __call__(self, row, column):
        if row != self.row:
            self.row = row
            self.fields = self.lines[row].split("\t") if row < len(self.lines) else []
        return table_field(self.fields[column]) if column < len(self.fields) else None

    def count(self):
        return sum(1 for line in self.lines for field in line.split("\t") if field)


def expected_cells(case, folder):
    """Returns a function from (row, column) to the text or Number written there, or None,
    and the count of cells written."""
    if "table" in case:
        table = Table(os.path.join(folder, case["table"]))
        return table, table.count()
    if "cells" in case:
        cells = {(row, column): text for row, column, text in case["cells"]}
        for row, column, decimals, value in case.get("numbers", []):
            cells[(row, column)] = Number(float.fromhex(value), decimals)
        return (lambda row, column: cells.get((row, column))), len(cells)
    rows, columns = case["rows"], case["columns"]

    def pattern(row, column):
        return "r%dc%d" % (row, column) if row < rows and column < columns else None
    return pattern, rows * columns


def shown_decimals(book, cell):
    """The decimals of a number cell's "0", "0.0", "0.00", ... format."""
    code = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
    if not re.fullmatch(r"0(\.0+)?", code):
        raise AssertionError("number format %r" % code)
    return len(code) - 2 if "." in code else 0


def as_xlrd_reads(wrote):
    """A number as read_with_xlrd yields it: its exact value and the text its format shows."""
    return (wrote.value.hex(), wrote.printf()) if isinstance(wrote, Number) else wrote


def read_with_xlrd(path, numbers):
    """Yields the sheet name, then (row, column, value, is_number) for every cell that is not
    empty; a number's value is its exact value as a hexadecimal float and the text its
    format shows. Formats are read only where numbers are expected."""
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
                number = Number(cell.value, shown_decimals(book, cell))
                yield row, column, as_xlrd_reads(number), True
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


def compare(name, case, folder, cells, as_read):
    """Compares what a reader yields with what was written, a number as the reader shows it
    (`as_read`)."""
    problems = []
    sheet_name = next(cells)
    if sheet_name is not None and sheet_name != case["sheet"]:
        problems.append("sheet name %r, wrote %r" % (sheet_name, case["sheet"]))
    expected, expected_count = expected_cells(case, folder)
    must_be_empty = {(row, column) for row, column in case.get("empty", [])}
    read_count = 0
    for row, column, value, is_number in cells:
        read_count += 1
        wrote = expected(row, column)
        if is_number is not None and is_number != isinstance(wrote, Number):
            problems.append("cell %d,%d: read a %s" % (row, column, "number" if is_number else "text"))
        if (row, column) in must_be_empty:
            problems.append("cell %d,%d: read %r where no value was written" % (row, column, value))
        if wrote is None or value != as_read(wrote):
            shown = "nothing" if wrote is None else as_read(wrote)
            problems.append("cell %d,%d: read %.60r, wrote %.60r" % (row, column, value, shown))
    # Every cell read was written; equal counts mean none was lost.
    if read_count != expected_count:
        problems.append("read %d cells, wrote %d" % (read_count, expected_count))
    for problem in problems[:5]:
        print("%s: %s" % (name, problem))
    return not problems


def no_larger_than_xlwt(name, case, folder, xlwt_script):
    """Writes the cells of a case's table with xlwt and compares the sizes of the files."""
    ours = os.path.join(folder, name + ".xls")
    theirs = os.path.join(folder, name + ".xlwt.xls")
    table = os.path.join(folder, case["table"])
    subprocess.run([sys.executable, xlwt_script, table, theirs], check=True)
    ours_size, theirs_size = os.path.getsize(ours), os.path.getsize(theirs)
    print("%s: %d bytes, xlwt %d bytes" % (name, ours_size, theirs_size))
    return ours_size <= theirs_size


def check_case(reader, name, case, work, csv_folder, xlwt_script):
    path = os.path.join(work, name + ".xls")
    if reader == "xlwt":
        return no_larger_than_xlwt(name, case, work, xlwt_script)
    if reader == "xlrd":
        numbers = bool(case.get("numbers")) or "table" in case
        return compare(name, case, work, read_with_xlrd(path, numbers), as_xlrd_reads)
    return compare(name, case, work, read_with_libreoffice(path, csv_folder),
                   lambda wrote: wrote.libreoffice() if isinstance(wrote, Number) else wrote)


def missing_reader(reader):
    """Why the reader cannot run here, or None."""
    if reader == "libreoffice" and shutil.which("soffice") is None:
        return "soffice not installed: LibreOffice check skipped"
    if reader == "xlwt":
        try:
            import xlwt  # noqa: F401
        except ImportError:
            return "xlwt not installed: size check skipped"
    return None


def main():
    reader, writer = sys.argv[1], sys.argv[2]
    xlwt_script = sys.argv[3] if len(sys.argv) > 3 else None
    if missing_reader(reader):
        print(missing_reader(reader))
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="pelorane-interop-") as work:
        subprocess.run([writer, work], check=True)
        names = sorted(f[:-5] for f in os.listdir(work) if f.endswith(".json"))
        cases = {}
        for name in names:
            with open(os.path.join(work, name + ".json"), encoding="utf-8") as f:
                cases[name] = json.load(f)
        if reader == "xlwt":
            names = [name for name in names if "table" in cases[name]]
        csv_folder = None
        if reader == "libreoffice":
            csv_folder = convert_with_libreoffice([os.path.join(work, name + ".xls") for name in names], work)
        passed = failed = 0
        for name in names:
            if check_case(reader, name, cases[name], work, csv_folder, xlwt_script):
                passed += 1
            else:
                failed += 1
        print("%d passed, %d failed" % (passed, failed))
        return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
