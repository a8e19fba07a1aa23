#!/usr/bin/python3
"""Writes the workbook fixtures of the reader tests into the folder given as argument.

    make_workbooks.py OUT            cells.xls and cells.xlsx
    make_workbooks.py OUT large      large.xls and large.xlsx: 65,535 rows of data
    make_workbooks.py OUT hostile    workbooks that need far more than any real sheet

Each cells fixture is written as .xls (xlwt) and .xlsx (openpyxl) with the same cells:
text, Chinese text, whole and fractional numbers, numbers with a display format,
dates with a date format, an empty row inside the data and trailing empty cells.

The large fixtures hold a title row and 65,535 rows of eight columns as a price import
would: codes, Chinese names, a kind, prices and long remarks.

The inflating workbooks are small files whose parts inflate to hundreds of megabytes:
one cell of 200 MB, shared strings of 250 MB and a sheet of 250 MB of cells. Each is
written twice: with the true sizes in the ZIP directory (name.xlsx) and with a directory
claiming 16 MB for the inflating part (name_understated.xlsx), so that only inflating
it shows how large it is. With them, far_corner.xls: a 6 KB .xls with one cell in its
first and one in its last row and column, whose reader lays out room for every cell
between them.
"""
import datetime
import struct
import sys
import os
import zipfile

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


LARGE_ROWS = 65535


def large_row(r):
    return ["K%05d" % r, "华东液化气有限公司第%d分公司" % r, "客户", "S%04d" % (r % 50),
            "液化石油气", "吨", 1234.5 + r, "第%d行备注：送气地址上海市浦东新区某某路%d号" % (r, r)]


LARGE_TITLES = ["客户编号", "客户名称", "客户还是供货商", "气体编号", "气体名称", "单位", "单价", "备注"]


def write_large(out):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Sheet1")
    for c, t in enumerate(LARGE_TITLES):
        ws.write(0, c, t)
    for r in range(1, LARGE_ROWS + 1):
        for c, v in enumerate(large_row(r)):
            ws.write(r, c, v)
    wb.save(os.path.join(out, "large.xls"))
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet("Sheet1")
    ws.append(LARGE_TITLES)
    for r in range(1, LARGE_ROWS + 1):
        ws.append(large_row(r))
    wb.save(os.path.join(out, "large.xlsx"))


CONTENT_TYPES = (b'<?xml version="1.0" encoding="UTF-8"?>'
                 b'<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                 b'<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                 b'<Default Extension="xml" ContentType="application/xml"/></Types>')
ROOT_RELS = (b'<?xml version="1.0" encoding="UTF-8"?>'
             b'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
             b'<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
             b'</Relationships>')
WORKBOOK = (b'<?xml version="1.0" encoding="UTF-8"?>'
            b'<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            b'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            b'<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>')
WORKBOOK_RELS = (b'<?xml version="1.0" encoding="UTF-8"?>'
                 b'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                 b'<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
                 b'<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
                 b'</Relationships>')
SHEET_HEAD = (b'<?xml version="1.0" encoding="UTF-8"?>'
              b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>')
SHEET_TAIL = b'</sheetData></worksheet>'
SHARED_HEAD = b'<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
SHARED_TAIL = b'</sst>'
MB = 1 << 20


def repeated(head, unit, size, tail):
    """The pieces of a part: head, `unit` repeated to about `size` bytes, tail."""
    yield head
    block = unit * max(1, MB // len(unit))
    written = 0
    while written < size:
        yield block
        written += len(block)
    yield tail


def title_sheet():
    return SHEET_HEAD + b'<row r="1"><c r="A1" t="s"><v>0</v></c></row>' + SHEET_TAIL


def title_shared():
    return SHARED_HEAD + b'<si><t>title</t></si>' + SHARED_TAIL


def write_book(path, parts):
    """parts: name -> bytes or an iterable of byte pieces (streamed into the member)."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, content in parts.items():
            if isinstance(content, bytes):
                z.writestr(name, content)
            else:
                with z.open(name, "w") as m:
                    for piece in content:
                        m.write(piece)


def understate(path, member, size):
    """Rewrites the uncompressed size of `member` in its local header and the directory."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    eocd = data.rfind(b"PK\x05\x06")
    count, = struct.unpack_from("<H", data, eocd + 10)
    at, = struct.unpack_from("<I", data, eocd + 16)
    for _ in range(count):
        name_len, extra_len, comment_len = struct.unpack_from("<HHH", data, at + 28)
        local, = struct.unpack_from("<I", data, at + 42)
        if data[at + 46:at + 46 + name_len] == member.encode():
            struct.pack_into("<I", data, at + 24, size)
            struct.pack_into("<I", data, local + 22, size)
        at += 46 + name_len + extra_len + comment_len
    with open(path, "wb") as f:
        f.write(data)


def write_far_corner(out):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Sheet1")
    ws.write(0, 0, "编号")
    ws.write(65535, 255, "far")
    wb.save(os.path.join(out, "far_corner.xls"))


def write_inflating(out):
    cell = b'<row r="2"><c r="B2" t="inlineStr"><is><t>'
    books = {
        "inflating_cell": ("xl/worksheets/sheet1.xml",
                           {"xl/worksheets/sheet1.xml": repeated(SHEET_HEAD + cell, b"A", 200 * MB,
                                                                 b"</t></is></c></row>" + SHEET_TAIL),
                            "xl/sharedStrings.xml": title_shared()}),
        "inflating_shared": ("xl/sharedStrings.xml",
                             {"xl/worksheets/sheet1.xml": title_sheet(),
                              "xl/sharedStrings.xml": repeated(SHARED_HEAD, b"<si><t>" + b"A" * 1000 + b"</t></si>",
                                                               250 * MB, SHARED_TAIL)}),
        "inflating_sheet": ("xl/worksheets/sheet1.xml",
                            {"xl/worksheets/sheet1.xml": repeated(SHEET_HEAD + b'<row r="1">',
                                                                  b'<c r="A1" t="s"><v>0</v></c>', 250 * MB,
                                                                  b"</row>" + SHEET_TAIL),
                             "xl/sharedStrings.xml": title_shared()}),
    }
    for name, (big, parts) in books.items():
        path = os.path.join(out, name + ".xlsx")
        common = {"[Content_Types].xml": CONTENT_TYPES, "_rels/.rels": ROOT_RELS,
                  "xl/workbook.xml": WORKBOOK, "xl/_rels/workbook.xml.rels": WORKBOOK_RELS}
        write_book(path, {**common, **parts})
        with open(path, "rb") as f:
            data = f.read()
        understated = os.path.join(out, name + "_understated.xlsx")
        with open(understated, "wb") as f:
            f.write(data)
        understate(understated, big, 16 * MB)


if __name__ == "__main__":
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    kind = sys.argv[2] if len(sys.argv) > 2 else "cells"
    if kind == "large":
        write_large(out)
    elif kind == "hostile":
        write_inflating(out)
        write_far_corner(out)
    else:
        write_xls(os.path.join(out, "cells.xls"))
        write_xlsx(os.path.join(out, "cells.xlsx"))
