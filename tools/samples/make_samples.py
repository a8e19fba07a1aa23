#!/usr/bin/python3
"""Writes the sample workbooks of the Excel imports ("导入模板") into the folder given.

One .xls workbook per import layout: the title row, then two example rows. The titles
follow the import layouts of the program (column A first); a test reads these files
back with the program's own reader and compares the titles with the layouts.
"""
import datetime
import os
import sys

import xlwt

SAMPLES = {
    "气体记录.xls": (
        ["气体编号", "气体名称", "所属公司", "备注说明"],
        [["S0001", "液化石油气", "本公司", ""], ["S0002", "丙烷", "本公司", "工业用"]],
    ),
    "供货商记录.xls": (
        ["供货商编号", "供货商名称", "联系人", "联系电话", "地址", "期初欠款金额", "备注说明"],
        [["G0001", "华东气源有限公司", "王经理", "0571-88888888", "杭州市", 12000.5, ""],
         ["G0002", "海港液化气站", "李主任", "13900000000", "宁波市", 0, ""]],
    ),
    "供货商欠瓶记录.xls": (
        ["供货商编号", "供货商名称", "气体编号", "气体名称", "型号规格", "单位", "期初欠瓶数量"],
        [["G0001", "华东气源有限公司", "S0001", "液化石油气", "15", "吨", 20]],
    ),
    "员工记录.xls": (
        ["员工编号", "员工姓名", "联系电话", "职务", "基本工资", "入职日期", "备注说明"],
        [["Y0001", "张三", "13800000001", "送气工", 3500, datetime.date(2024, 3, 1), ""],
         ["Y0002", "李四", "13800000002", "司机", 4200, datetime.date(2023, 11, 15), ""]],
    ),
    "价格记录.xls": (
        ["客户编号", "客户名称", "客户还是供货商", "气体编号", "气体名称", "单位", "单价", "备注"],
        [["K0001", "城东饭店", "客户", "S0001", "液化石油气", "吨", 8000, ""],
         ["G0001", "华东气源有限公司", "供货商", "S0001", "液化石油气", "吨", 6500, ""]],
    ),
    "客户记录.xls": (
        ["客户编号", "客户名称", "联系人", "联系电话", "地址", "期初欠款金额", "备注说明"],
        [["K0001", "城东饭店", "赵老板", "13700000001", "城东路1号", 1500, ""],
         ["K0002", "西湖小吃", "钱女士", "13700000002", "西湖路8号", 0, ""]],
    ),
    "客户欠瓶记录.xls": (
        ["客户编号", "客户名称", "气体编号", "气体名称", "型号规格", "单位", "期初欠瓶数量"],
        [["K0001", "城东饭店", "S0001", "液化石油气", "15", "吨", 3]],
    ),
}


def main(out):
    os.makedirs(out, exist_ok=True)
    title = xlwt.easyxf("font: bold on")
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for name, (titles, rows) in SAMPLES.items():
        wb = xlwt.Workbook(encoding="utf-8")
        ws = wb.add_sheet("Sheet1")
        for c, t in enumerate(titles):
            ws.write(0, c, t, title)
            ws.col(c).width = 256 * 16
        for r, row in enumerate(rows, start=1):
            for c, v in enumerate(row):
                if isinstance(v, datetime.date):
                    ws.write(r, c, v, date_style)
                else:
                    ws.write(r, c, v)
        wb.save(os.path.join(out, name))


if __name__ == "__main__":
    main(sys.argv[1])
