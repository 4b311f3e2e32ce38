#!/usr/bin/python3
"""Writes the same cells with Python's xlwt, as a yardstick: xlwt_export.py CELLS.tsv OUT.xls"""
import sys

import xlwt


def main():
    cells, output = sys.argv[1], sys.argv[2]
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    with open(cells, encoding="utf-8") as source:
        for row, line in enumerate(source):
            for column, text in enumerate(line.rstrip("\n").split("\t")):
                if text:
                    sheet.write(row, column, text)
    book.save(output)


if __name__ == "__main__":
    main()
