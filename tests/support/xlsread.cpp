#include "xlsread.h"
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace XlsRead {
namespace {
const char *const kScript = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sh = book.sheet_by_index(0)
names = {xlrd.XL_CELL_TEXT: 'text', xlrd.XL_CELL_NUMBER: 'number', xlrd.XL_CELL_EMPTY: 'empty'}
rows = [[{'t': names.get(c.ctype, str(c.ctype)), 'v': c.value} for c in sh.row(r)] +
        [{'t': 'empty', 'v': ''}] * (sh.ncols - len(sh.row(r))) for r in range(sh.nrows)]
sys.stdout.write(json.dumps(rows, ensure_ascii=True))
)";

bool hasXlrd(const QString &py)
{
    QProcess p;
    p.start(py, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
}

QString python()
{
    static const QString found = [] {
        // the system interpreter first: python3-xlrd is a Debian package
        for (const QString &py : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")})
            if (!py.isEmpty() && hasXlrd(py))
                return py;
        return QString();
    }();
    return found;
}

QJsonArray sheet(const QString &path, QString *error)
{
    QProcess p;
    p.start(python(), {QStringLiteral("-c"), QString::fromUtf8(kScript), path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    if (error)
        *error = QString::fromUtf8(p.readAllStandardError());
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}
}
