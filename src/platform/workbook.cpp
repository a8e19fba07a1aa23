#include "platform/workbook.h"
#include "platform/xlsxreader.h"
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include "platform/xlscells.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <cmath>

namespace {
const QString kUnreadable = QStringLiteral("文件不能作为Excel工作簿读取");

bool fail(QString *error, const QString &path, const QString &why)
{
    if (error)
        *error = QStringLiteral("%1：%2（%3）").arg(kUnreadable, path, why);
    return false;
}

QString tooLarge() { return QStringLiteral("工作表太大，超过%1个单元格").arg(Workbook::MaxCells); }
}

// A compound file holding a workbook that opens only with its password: an encrypted
// .xlsx (its "EncryptionInfo" stream) or an .xls whose workbook globals begin with the
// FILEPASS record right after their BOF record.
bool Workbook::passwordProtected(const QByteArray &file)
{
    static const QByteArray info = QByteArray("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
    if (file.contains(info))
        return true;
    // BOF: type 0x0809, length 16, BIFF8 version 0x0600, substream 0x0005 (globals).
    static const QByteArray bof("\x09\x08\x10\x00\x00\x06\x05\x00", 8);
    for (qsizetype at = file.indexOf(bof); at >= 0; at = file.indexOf(bof, at + 1)) {
        const qsizetype next = at + 4 + 16;
        if (next + 2 <= file.size() && file[next] == '\x2F' && file[next + 1] == '\x00')
            return true;
    }
    return false;
}

QString Workbook::numberText(double v)
{
    if (!std::isfinite(v))
        return QString();
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qlonglong>(v));
    return QString::number(v, 'g', 15);
}

QString Workbook::serialDateText(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465)   // up to 9999-12-31
        return numberText(serial);
    const qint64 days = static_cast<qint64>(std::floor(serial));
    QDate d;
    if (date1904)
        d = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        d = QDate(1899, 12, 30).addDays(days);
    else if (days == 60)
        return QStringLiteral("1900-02-29");   // the day the 1900 system counts that never was
    else
        d = QDate(1899, 12, 31).addDays(days);
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString Workbook::cell(int row, int column) const
{
    if (row < 0 || column < 0 || column >= (1 << 20))
        return QString();
    return m_cells.value(key(row, column));
}

QVector<QStringList> Workbook::rows() const
{
    QVector<QStringList> out(m_rowCount);
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        QStringList &r = out[int(it.key() >> 20)];
        const int c = int(it.key() & ((1 << 20) - 1));
        while (r.size() <= c)
            r << QString();
        r[c] = it.value();
    }
    return out;
}

bool Workbook::setCell(int row, int column, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || row < 0 || column < 0 || column >= (1 << 20))
        return true;
    if (m_cells.size() >= MaxCells && !m_cells.contains(key(row, column)))
        return false;
    m_cells.insert(key(row, column), t);
    m_rowCount = std::max(m_rowCount, row + 1);
    m_columnCount = std::max(m_columnCount, column + 1);
    return true;
}

Workbook Workbook::fromRows(const QVector<QStringList> &rows)
{
    Workbook b;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            b.setCell(r, c, rows[r][c]);
    return b;
}

void Workbook::clear()
{
    m_cells.clear();
    m_rowCount = 0;
    m_columnCount = 0;
}

bool Workbook::open(const QString &path, QString *error)
{
    clear();
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return fail(error, path, QStringLiteral("文件不存在"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, path, f.errorString());
    const QByteArray head = f.read(8);
    if (head.isEmpty())
        return fail(error, path, QStringLiteral("空文件"));
    if (head.startsWith("PK\x03\x04")) {
        f.seek(0);
        QString why;
        return readXlsx(f.readAll(), &why) || fail(error, path, why);
    }
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        f.seek(0);
        if (passwordProtected(f.read(64 * 1024 * 1024)))
            return fail(error, path, QStringLiteral("文件有密码保护，请在Excel中去掉密码后再导入"));
        return openXls(path, error);
    }
    return fail(error, path, QStringLiteral("不是Excel文件"));
}

bool Workbook::openXlsxData(const QByteArray &data, QString *error)
{
    QString why;
    return readXlsx(data, &why) || fail(error, QStringLiteral("xlsx"), why);
}

bool Workbook::readXlsx(const QByteArray &data, QString *why)
{
    clear();
    XlsxReader r;
    if (!r.read(data, why))
        return false;
    for (const auto &c : r.cells())
        if (!setCell(c.row, c.column, c.text)) {
            clear();
            *why = tooLarge();
            return false;
        }
    return true;
}

// libfreexl runs in a process of its own (velmora-xlsread beside the program): a malformed
// file that upsets it can then only end that process, never the program.
bool Workbook::openXls(const QString &path, QString *error)
{
    const QString tool = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmora-xlsread"));
    if (!QFileInfo(tool).isExecutable())
        return fail(error, path, QStringLiteral("缺少 velmora-xlsread"));
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(tool, {path});
    if (!p.waitForStarted(10000))
        return fail(error, path, p.errorString());
    p.closeWriteChannel();
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning) {
        if (t.elapsed() > 60000) {
            p.kill();
            p.waitForFinished(2000);
            return fail(error, path, QStringLiteral("读取超时"));
        }
        p.waitForReadyRead(200);
        out += p.readAllStandardOutput();
        if (out.size() > 512 * 1024 * 1024) {
            p.kill();
            p.waitForFinished(2000);
            return fail(error, path, QStringLiteral("文件太大"));
        }
    }
    out += p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit)
        return fail(error, path, QStringLiteral("格式错误"));
    if (p.exitCode() != 0) {
        const QString why = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return fail(error, path, why.isEmpty() ? QStringLiteral("格式错误") : why);
    }
    for (const QByteArray &line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 3)
            return fail(error, path, QStringLiteral("格式错误"));
        if (!setCell(f[0].toInt(), f[1].toInt(), XlsCells::unescape(QString::fromUtf8(f[2])))) {
            clear();
            return fail(error, path, tooLarge());
        }
    }
    return true;
}
