/*
 * Reads a spreadsheet file in two independent ways: straight from its bytes as id/length/body
 * records, or through an outside program run as a child process. The record side needs nothing
 * installed; sheet() runs the interpreter python() settled on, and csvLines() runs LibreOffice.
 * Failures come back as empty results, with the child's error output as the explanation where the
 * caller asked for it.
 */
#include "xlsread.h"
#include <QJsonDocument>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

namespace XlsRead {
namespace {
// A cell type outside the three named ones comes out as its xlrd number in text, so a date cell
// has "t" equal to "3". Pure ASCII output keeps the JSON independent of the child's locale.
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

QList<Record> records(const QByteArray &file)
{
    QList<Record> out;
    int at = 0;
    // A length running past the end still yields a record with a shortened body, then the marker:
    // in 10 bytes whose header says 20, the body has 6 bytes and `at` ends at 24, not 10.
    while (at + 4 <= file.size()) {
        const quint16 id = qFromLittleEndian<quint16>(file.constData() + at);
        const quint16 len = qFromLittleEndian<quint16>(file.constData() + at + 2);
        out.append({id, file.mid(at + 4, len)});
        at += 4 + len;
    }
    if (at != file.size())
        out.append({0xFFFF, QByteArray()});
    return out;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int lastCellRow(const QList<Record> &records)
{
    int last = -1;
    for (const Record &r : records)
        if ((r.id == 2 || r.id == 3 || r.id == 4) && r.body.size() >= 2)
            last = std::max<int>(last, qFromLittleEndian<quint16>(r.body.constData()));
    return last;
}

QString libreOffice() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

QStringList csvLines(const QString &path, QString *error)
{
    QTemporaryDir out;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), out.path());   // a profile of its own
    p.setProcessEnvironment(env);
    p.start(libreOffice(), {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                            out.path(), path});
    p.waitForFinished(180000);
    const QString csv = out.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".csv"));
    if (error)
        *error = QString::fromUtf8(p.readAllStandardError());
    // Blank lines are dropped, so an index here need not be the sheet's row number. The file must
    // be read before `out` goes and deletes its folder.
    return QString::fromUtf8(readFile(csv)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString python()
{
    // Probed once per process, since each probe starts an interpreter.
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
    // Filled on success too, so a non-empty `error` alone does not mean failure.
    if (error)
        *error = QString::fromUtf8(p.readAllStandardError());
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}
}
