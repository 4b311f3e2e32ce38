#!/usr/bin/python3
"""Writes the same cells with Python's xlwt, as a yardstick: xlwt_export.py CELLS.tsv OUT.xls

CELLS.tsv is a table as pelorane-export-demo writes it: one line a row, fields apart by tabs,
each empty, "t:" and a text, or "n:DECIMALS:VALUE" with the value as a hexadecimal float. A
number is written as a number showing that many decimals, as our export shows it.
"""
import functools
import sys

import xlwt


@functools.lru_cache(maxsize=None)
def number_style(decimals):
    return xlwt.easyxf(num_format_str="0." + "0" * decimals if decimals else "0")


def main():
    cells, output = sys.argv[1], sys.argv[2]
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    with open(cells, encoding="utf-8") as source:
        for row, line in enumerate(source):
            for column, field in enumerate(line.rstrip("\n").split("\t")):
                if field.startswith("t:"):
                    sheet.write(row, column, field[2:])
                elif field.startswith("n:"):
                    decimals, value = field[2:].split(":")
                    sheet.write(row, column, float.fromhex(value), number_style(int(decimals)))
    book.save(output)


if __name__ == "__main__":
    main()
