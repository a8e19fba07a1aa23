#!/usr/bin/python3
"""Writes the workbook fixtures of the reader tests into the folder given as argument.

Each fixture is written as .xls (xlwt) and .xlsx (openpyxl) with the same cells:
text, Chinese text, whole and fractional numbers, numbers with a display format,
dates with a date format, an empty row inside the data and trailing empty cells.
"""
import datetime
import sys
import os

import xlwt
import openpyxl

ROWS = [
    ["编号", "名称", "数量", "单价", "日期", "备注"],
    ["S0001", "液化气", 3, 2.5, datetime.date(2024, 2, 29), "  前后有空格  "],
    ["S0002", "Propane", 12.0, 1234.5678, datetime.date(1999, 12, 31), None],
    [None, None, None, None, None, None],
    ["S0003", "丙烷", -7, 0.1, datetime.date(2026, 12, 17), "last"],
]
NUMBER_FORMAT = "0.00"
DATE_FORMAT = "yyyy/m/d"


def write_xls(path):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Sheet1")
    other = wb.add_sheet("Second")
    other.write(0, 0, "not read")
    date_style = xlwt.easyxf(num_format_str=DATE_FORMAT)
    num_style = xlwt.easyxf(num_format_str=NUMBER_FORMAT)
    for r, row in enumerate(ROWS):
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, datetime.date):
                ws.write(r, c, v, date_style)
            elif c == 3 and r > 0:
                ws.write(r, c, v, num_style)
            else:
                ws.write(r, c, v)
    wb.save(path)


def write_xlsx(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Sheet1"
    wb.create_sheet("Second")["A1"] = "not read"
    for r, row in enumerate(ROWS, start=1):
        for c, v in enumerate(row, start=1):
            if v is None:
                continue
            cell = ws.cell(row=r, column=c, value=v)
            if isinstance(v, datetime.date):
                cell.number_format = DATE_FORMAT
            elif c == 4 and r > 1:
                cell.number_format = NUMBER_FORMAT
    wb.save(path)


if __name__ == "__main__":
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_xls(os.path.join(out, "cells.xls"))
    write_xlsx(os.path.join(out, "cells.xlsx"))
