#!/usr/bin/python3
"""Writes the workbooks the reader tests use into OUTDIR.

Usage: /usr/bin/python3 make_test_workbooks.py ASSETS_DIR OUTDIR

The content is that of the sample workbooks (imported from the assets generator), written
in other cell forms and layouts that must read the same, plus broken files that must fail
cleanly.
"""

import os
import struct
import sys

import xlwt
from xlwt import Cell
from xlwt.CompoundDoc import XlsDoc

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, sys.argv[1])
import make_model_workbooks as mm  # noqa: E402

OUT = sys.argv[2]


def path(name):
    return os.path.join(OUT, name)



def content_variant(family, name, cell=mm.native, book=None, layout=None):
    book = book or xlwt.Workbook()
    tables = [(mm.PARAMETER_SHEET, mm.parameter_table(family)), (mm.MODEL_SHEET, mm.model_table(family))]
    if layout:
        layout(book, tables, cell)
    else:
        for sheet, (header, rows) in tables:
            mm.write_sheet(book, sheet, header, rows, cell)
    book.save(path("%s-%s.xls" % (family, name)))


def as_text(value):
    """Numbers stored as text, in the forms people type: 264, 264.00, ' 0.83 '."""
    if float(value).is_integer():
        return "%d" % value if int(value) % 2 else "%.2f" % value
    return " %s " % repr(value)


def as_float(value):
    return float(value)


def as_bool_where_flag(value):
    return bool(value) if value in (0, 1) else value


def reordered(book, tables, cell):
    """An unrelated sheet first, columns in reverse order with an extra one, rows reversed."""
    extra = book.add_sheet("notes")
    extra.write(0, 0, "These sheets are read by field name, not by position.")
    for sheet_name, (header, rows) in reversed(tables):
        header = list(reversed(header)) + ["comment"]
        rows = [list(reversed(row)) + ["-"] for row in reversed(rows)]
        mm.write_sheet(book, sheet_name, header, rows, cell)


def write_number_records_variant(family):
    """Every number as an 8-byte NUMBER record instead of the compact RK form."""
    original = Cell.NumberCell.get_encoded_data
    Cell.NumberCell.get_encoded_data = lambda self: (
        0, struct.pack('<5Hd', 0x0203, 14, self.rowx, self.colx, self.xf_idx, self.number))
    try:
        content_variant(family, "number-records")
    finally:
        Cell.NumberCell.get_encoded_data = original


def good_variants():
    for family in ("sp", "mp"):
        content_variant(family, "regenerated")
        content_variant(family, "floats", as_float)
        content_variant(family, "text-numbers", as_text)
        content_variant(family, "booleans", as_bool_where_flag)
        content_variant(family, "styles", book=xlwt.Workbook(encoding="cp1252", style_compression=2))
        content_variant(family, "reordered", layout=reordered)
        write_number_records_variant(family)


def sp_book(edit_parameter_table=None, parameter_sheet=mm.PARAMETER_SHEET, model_sheet=mm.MODEL_SHEET):
    book = xlwt.Workbook()
    header, rows = mm.parameter_table("sp")
    if edit_parameter_table:
        header, rows = edit_parameter_table(list(header), [list(r) for r in rows])
    mm.write_sheet(book, parameter_sheet, header, rows)
    mm.write_sheet(book, model_sheet, *mm.model_table("sp"))
    return book


def drop_column(title):
    def edit(header, rows):
        i = header.index(title)
        return header[:i] + header[i + 1:], [r[:i] + r[i + 1:] for r in rows]
    return edit


def rename_column(old, new):
    def edit(header, rows):
        header[header.index(old)] = new
        return header, rows
    return edit


def set_cell(parameter, standard, value):
    def edit(header, rows):
        for row in rows:
            if row[0] == parameter:
                row[header.index(standard)] = value
        return header, rows
    return edit


def header_only(header, rows):
    return header, []


def protected_biff(book):
    """The workbook stream with a FILEPASS record after its first BOF, as a spreadsheet writes
    it for a password-protected file. xlwt cannot encrypt, so the records stay readable;
    readers must refuse the file on the FILEPASS record alone."""
    data = bytearray(book.get_biff_data())
    body = struct.pack('<HHH', 1, 1, 1) + bytes(48)  # RC4, version 1.1, salt and verifier
    record = struct.pack('<HH', 0x002F, len(body)) + body
    bof_end = 4 + struct.unpack_from('<H', data, 2)[0]
    data = data[:bof_end] + record + data[bof_end:]
    pos = 0
    while pos < len(data):  # sheet offsets in BOUNDSHEET records move by the inserted length
        kind, length = struct.unpack_from('<HH', data, pos)
        if kind == 0x0085:
            struct.pack_into('<I', data, pos + 4, struct.unpack_from('<I', data, pos + 4)[0] + len(record))
        pos += 4 + length
    return bytes(data)


def bad_inputs():
    shipped = open(os.path.join(sys.argv[1], "datacfg-sp.xls"), "rb").read()
    open(path("empty.xls"), "wb").close()
    open(path("not-a-workbook.xls"), "wb").write(b"Parameter;min;max\nVacHigh(V);208;310\n")
    open(path("truncated.xls"), "wb").write(shipped[:len(shipped) // 2])
    header_broken = bytearray(shipped)
    header_broken[0x4C:0x200] = b"\xAB" * (0x200 - 0x4C)  # the sector allocation list of the header
    open(path("corrupt-header.xls"), "wb").write(bytes(header_broken))
    stream_broken = bytearray(shipped)
    stream_broken[0x200:0x1200] = bytes((i * 37 + 11) % 256 for i in range(0x1000))  # the workbook records
    open(path("corrupt-stream.xls"), "wb").write(bytes(stream_broken))
    XlsDoc().save(path("protected.xls"), protected_biff(sp_book()))
    sp_book(parameter_sheet="Sheet1", model_sheet="Sheet2").save(path("no-sheets.xls"))
    sp_book(rename_column("Parameter", "Param")).save(path("missing-text-field.xls"))
    sp_book(drop_column("G83")).save(path("missing-number-field.xls"))
    sp_book(set_cell("VacHigh(V)", "G83", "abc")).save(path("text-in-number.xls"))
    sp_book(header_only).save(path("header-only.xls"))


def oversized_inputs():
    """Workbooks whose worksheets declare more cells than a model workbook has. A cell written
    far out makes the sheet's DIMENSIONS record claim every cell up to it, and readers size
    their tables from that record. IV65536 is the last cell of a BIFF8 sheet."""
    def far_cell(row, column):
        def edit(book):
            book.get_sheet(0).write(row, column, "far")
        return edit

    for name, sheet_edit in (("oversized.xls", far_cell(65535, 255)),    # 16.7 million cells
                             ("large-sheet.xls", far_cell(16383, 255))):  # 4.2 million cells
        book = sp_book()
        sheet_edit(book)
        book.save(path(name))
    book = sp_book()  # a sheet nobody asks for may be large: it is not read
    book.add_sheet("notes").write(1023, 255, "far")
    book.save(path("large-other-sheet.xls"))


def main():
    os.makedirs(OUT, exist_ok=True)
    good_variants()
    bad_inputs()
    oversized_inputs()


if __name__ == "__main__":
    main()
