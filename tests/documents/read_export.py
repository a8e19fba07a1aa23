#!/usr/bin/python3
"""Reads an exported grid file back with ordinary readers and prints its rows as JSON.

usage: read_export.py FORMAT PATH   (FORMAT: xls, txt, csv, htm, rtf)
"""
import csv
import html.parser
import io
import json
import sys


def read_xls(path):
    import xlrd
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                v = cell.value
                row.append(repr(int(v)) if v == int(v) else repr(v))
            else:
                row.append(str(cell.value))
        rows.append(row)
    return rows


def text_of(path):
    with open(path, 'rb') as f:
        data = f.read()
    if not data.startswith(b'\xef\xbb\xbf'):
        raise SystemExit('no byte-order mark')
    return data.decode('utf-8-sig')


def read_txt(path):
    return [line.split('\t') for line in text_of(path).split('\r\n') if line != '']


def read_csv(path):
    return list(csv.reader(io.StringIO(text_of(path), newline='')))


class Table(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.cell, self.charset = [], None, None

    def handle_starttag(self, tag, attrs):
        if tag == 'meta':
            d = dict(attrs)
            self.charset = self.charset or d.get('charset')
        if tag == 'tr':
            self.rows.append([])
        elif tag in ('td', 'th'):
            self.cell = ''

    def handle_endtag(self, tag):
        if tag in ('td', 'th'):
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def read_htm(path):
    t = Table()
    t.feed(text_of(path))
    if (t.charset or '').lower() != 'utf-8':
        raise SystemExit('no utf-8 declaration')
    return t.rows


def read_rtf(path):
    """A plain RTF reader: groups, control words, \\uN with one fallback character,
    escaped \\ { }, and the table words \\cell and \\row."""
    data = open(path, 'rb').read().decode('ascii')
    rows, row, cell = [], [], ''
    i, skip_groups, depth, uc_skip = 0, [], 0, 0
    skipping = lambda: any(d <= depth for d in skip_groups)
    while i < len(data):
        ch = data[i]
        if ch == '{':
            depth += 1
            i += 1
            if data.startswith('\\fonttbl', i) or data.startswith('\\*', i):
                skip_groups.append(depth)
            continue
        if ch == '}':
            skip_groups = [d for d in skip_groups if d < depth]
            depth -= 1
            i += 1
            continue
        if ch == '\\':
            nxt = data[i + 1]
            if nxt in '\\{}':
                if not skipping():
                    cell += nxt
                i += 2
                continue
            j = i + 1
            while j < len(data) and data[j].isalpha():
                j += 1
            word = data[i + 1:j]
            k = j
            if k < len(data) and (data[k] == '-' or data[k].isdigit()):
                k += 1
                while k < len(data) and data[k].isdigit():
                    k += 1
            arg = data[j:k]
            if k < len(data) and data[k] == ' ':
                k += 1
            i = k
            if skipping():
                continue
            if word == 'u':
                n = int(arg)
                if n < 0:
                    n += 65536
                cell += chr(n)
                i += 1  # the fallback character
            elif word == 'cell':
                row.append(cell)
                cell = ''
            elif word == 'row':
                rows.append(row)
                row = []
            elif word == 'line':
                cell += '\n'
            elif word == 'tab':
                cell += '\t'
            continue
        if ch in '\r\n':
            i += 1
            continue
        if not skipping():
            cell += ch
        i += 1
    # surrogate pairs written as two \u words
    return [[c.encode('utf-16', 'surrogatepass').decode('utf-16') for c in r] for r in rows]


def main():
    fmt, path = sys.argv[1], sys.argv[2]
    rows = {'xls': read_xls, 'txt': read_txt, 'csv': read_csv, 'htm': read_htm, 'rtf': read_rtf}[fmt](path)
    print(json.dumps(rows, ensure_ascii=False))


if __name__ == '__main__':
    main()
