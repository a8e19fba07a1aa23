#!/usr/bin/python3
"""Writes the workbooks of the import tests into the folder given as argument:
one per import layout, .xls through xlwt and .xlsx through openpyxl, with an empty row
inside the data, a row without its key, unreadable numbers and dates, Chinese text."""
import datetime
import os
import subprocess
import sys

import openpyxl
import xlwt

BOOKS = {
    "gas.xls": [
        ["气体编号", "气体名称", "所属公司", "备注说明"],
        ["S0001", "液化石油气", "本公司", "民用"],
        [None, None, None, None],
        ["", "没有编号", "", ""],
        ["S0002", "丙烷", "", ""],
        ["S0001", "液化石油气(新)", "别家", "替换"],
    ],
    "supplier.xlsx": [
        ["供货商编号", "供货商名称", "联系人", "联系电话", "地址", "期初欠款金额", "备注说明"],
        ["G0001", "华东气源", "王", "0571", "杭州", 1200.5, ""],
        ["G0002", "海港气站", "李", "0574", "宁波", "abc", "坏金额"],
        ["G0001", "华东气源有限公司", "王经理", "0571-1", "杭州市", 900, "第二次"],
    ],
    "supplierowed.xls": [
        ["供货商编号", "供货商名称", "气体编号", "气体名称", "型号规格", "单位", "期初欠瓶数量"],
        ["G0001", "华东气源", "S0001", "液化石油气", "15", "吨", 20],
        ["G0001", "华东气源", "", "缺气体编号", "15", "吨", 5],
        ["G0001", "华东气源", "S0001", "液化石油气", "15", "吨", 25],
    ],
    "employee.xls": [
        ["员工编号", "员工姓名", "联系电话", "职务", "基本工资", "入职日期", "备注说明"],
        ["Y0001", "张三", "13800000001", "送气工", 3500, datetime.date(2024, 2, 29), ""],
        [None] * 7,
        ["Y0002", "李四", "13800000002", "司机", "很多", "明天", ""],
        ["Y0003", "王五", "13800000001", "司机", 4000, "2023-05-06", ""],
    ],
    "price.xlsx": [
        ["客户编号", "客户名称", "客户还是供货商", "气体编号", "气体名称", "单位", "单价", "备注"],
        ["K0001", "城东饭店", "客户", "S0001", "液化石油气", "吨", 8000, ""],
        ["K0001", "城东饭店", "供货商", "S0001", "液化石油气", "吨", 7000, ""],
        ["K0001", "城东饭店", "", "S0001", "液化石油气", "吨", 1, "缺种类"],
        ["K0001", "城东饭店", "客户", "S0001", "液化石油气", "吨", 8200, "第二次"],
    ],
    "customer.xls": [
        ["客户编号", "客户名称", "联系人", "联系电话", "地址", "期初欠款金额", "备注说明"],
        ["K0001", "城东饭店", "赵", "137", "城东", 1500, ""],
    ],
    "customerowed.xlsx": [
        ["客户编号", "客户名称", "气体编号", "气体名称", "型号规格", "单位", "期初欠瓶数量"],
        ["K0001", "城东饭店", "S0001", "液化石油气", "15", "吨", 3],
        ["K0001", "城东饭店", "S0002", "丙烷", "", "吨", "x"],
    ],
    "titleonly.xls": [["气体编号", "气体名称", "所属公司", "备注说明"]],
    # codes of stored records typed in lower case, with trailing blanks
    "lowerowed.xls": [
        ["客户编号", "客户名称", "气体编号", "气体名称", "型号规格", "单位", "期初欠瓶数量"],
        ["kh00001  ", "城东饭店", "s0001 ", "液化石油气", "15", "吨", 4],
        ["Kh00001", "城东饭店", "S0002", "丙烷", "", "吨", 2],
    ],
    "lowerprice.xls": [
        ["客户编号", "客户名称", "客户还是供货商", "气体编号", "气体名称", "单位", "单价", "备注"],
        ["kh00001  ", "城东饭店", "客户", "s0001 ", "液化石油气", "吨", 8800, ""],
        ["g0001 ", "华东气源", "供货商", "s0002", "丙烷", "吨", 7000, ""],
    ],
    # cells that their columns cannot hold, each in the row after a good one
    "longname.xls": [
        ["客户编号", "客户名称", "联系人", "联系电话", "地址", "期初欠款金额", "备注说明"],
        ["K0001", "城东饭店", "赵", "137", "城东", 1500, ""],
        ["K0002", "长" * 101, "钱", "138", "", 0, ""],
    ],
    "longremark.xls": [
        ["气体编号", "气体名称", "所属公司", "备注说明"],
        ["S0001", "液化石油气", "本公司", "民用"],
        ["S0002", "丙烷", "", "注" * 201],
    ],
    "longcode.xlsx": [
        ["供货商编号", "供货商名称", "联系人", "联系电话", "地址", "期初欠款金额", "备注说明"],
        ["G0001", "华东气源", "王", "0571", "杭州", 0, ""],
        ["G" * 21, "海港气站", "李", "0574", "宁波", 0, ""],
    ],
    "hugeprice.xls": [
        ["客户编号", "客户名称", "客户还是供货商", "气体编号", "气体名称", "单位", "单价", "备注"],
        ["K0001", "城东饭店", "客户", "S0001", "液化石油气", "吨", 8000, ""],
        ["K0001", "城东饭店", "供货商", "S0001", "液化石油气", "吨", 1e20, ""],
    ],
    "hugewage.xlsx": [
        ["员工编号", "员工姓名", "联系电话", "职务", "基本工资", "入职日期", "备注说明"],
        ["Y0001", "张三", "138", "送气工", 3500, "2024-02-29", ""],
        ["Y0002", "李四", "139", "司机", "10000000000", "2024-02-29", ""],
    ],
    "hugedebt.xls": [
        ["客户编号", "客户名称", "联系人", "联系电话", "地址", "期初欠款金额", "备注说明"],
        ["K0001", "城东饭店", "赵", "137", "城东", 1500, ""],
        ["K0002", "城西饭店", "钱", "138", "", "-99999999999999999999", ""],
    ],
    "hugeowed.xlsx": [
        ["客户编号", "客户名称", "气体编号", "气体名称", "型号规格", "单位", "期初欠瓶数量"],
        ["K0001", "城东饭店", "S0001", "液化石油气", "15", "吨", 3],
        ["K0001", "城东饭店", "S0002", "丙烷", "1e300", "吨", 1],
    ],
}

# Written by each of the three writers (xlwt .xls, openpyxl .xlsx, LibreOffice .xls
# converted from the openpyxl book, in the folder "lo"): customers and suppliers without
# a name, and codes in another case and with trailing blanks than the stored ones.
EVERY_WRITER = {
    "nameless": [
        ["客户编号", "客户名称", "联系人", "联系电话", "地址", "期初欠款金额", "备注说明"],
        ["K0001", "城东饭店", "赵", "137", "城东", 100, ""],
        ["K0002", "", "钱", "138", "", 200, "没有名称"],
        ["K0003", "城西饭店", "孙", "139", "城西", 300, ""],
        ["K0004", None, "李", "", "", 400, "没有名称"],
    ],
    "casedowed": [
        ["客户编号", "客户名称", "气体编号", "气体名称", "型号规格", "单位", "期初欠瓶数量"],
        ["c00001", "城东饭店", "s0001 ", "液化石油气", "15", "吨", 7],
    ],
    "casedgas": [
        ["气体编号", "气体名称", "所属公司", "备注说明"],
        ["s0001", "液化石油气(改)", "", ""],
    ],
    "casedprice": [
        ["客户编号", "客户名称", "客户还是供货商", "气体编号", "气体名称", "单位", "单价", "备注"],
        ["c00001 ", "城东饭店", "客户", "s0001", "液化石油气", "吨", 8800, ""],
    ],
}


def write_xls(path, rows):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Sheet1")
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, datetime.date):
                ws.write(r, c, v, date_style)
            else:
                ws.write(r, c, v)
    wb.save(path)


def write_xlsx(path, rows):
    wb = openpyxl.Workbook()
    ws = wb.active
    for r, row in enumerate(rows, start=1):
        for c, v in enumerate(row, start=1):
            if v is None:
                continue
            cell = ws.cell(row=r, column=c, value=v)
            if isinstance(v, datetime.date):
                cell.number_format = "yyyy-mm-dd"
    wb.save(path)


if __name__ == "__main__":
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, rows in BOOKS.items():
        (write_xlsx if name.endswith(".xlsx") else write_xls)(os.path.join(out, name), rows)
    lo = os.path.join(out, "lo")
    os.makedirs(lo, exist_ok=True)
    for name, rows in EVERY_WRITER.items():
        write_xls(os.path.join(out, name + ".xls"), rows)
        write_xlsx(os.path.join(out, name + ".xlsx"), rows)
    profile = "file://" + os.path.join(out, "lo-profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "xls",
                    "--outdir", lo] + [os.path.join(out, n + ".xlsx") for n in EVERY_WRITER],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
