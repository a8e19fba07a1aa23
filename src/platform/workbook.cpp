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

// What a real sheet of a shape needs at most. Its text: the cells it keeps with an
// average of 64 characters each (every column of an import filled nearly to its declared
// length). As XML: a row element with its attributes, and for each cell, also in a few
// more columns than are read (a real sheet often carries some), its reference, style and
// type with a value, an index of a shared string or an inline text; the shared strings
// with their elements. A part that inflates to more, or more text, is refused; and no part
// of any shape beyond 192 MB.
constexpr qint64 kSlack = 1024 * 1024;
constexpr qint64 kMaxPartBytes = 192ll * 1024 * 1024;
constexpr qint64 kTextChars = 64;
constexpr qint64 kRowBytes = 256;
constexpr int kXmlColumns = 12;
constexpr qint64 kCellBytes = 160;
constexpr qint64 kSharedBytes = 256;
}

qint64 SheetShape::cells() const
{
    return std::min<qint64>(qint64(std::max(rows, 0)) * std::max(columns, 0), Workbook::MaxCells);
}

qint64 SheetShape::textChars() const { return kSlack + cells() * kTextChars; }

qint64 SheetShape::sheetBytes() const
{
    const qint64 xmlCells = std::min<qint64>(qint64(std::max(rows, 0)) * std::max(columns, kXmlColumns), Workbook::MaxCells);
    return std::min(kMaxPartBytes,
                    kSlack + std::min<qint64>(std::max(rows, 0), Workbook::MaxCells) * kRowBytes + xmlCells * kCellBytes);
}

qint64 SheetShape::sharedBytes() const { return std::min(kMaxPartBytes, kSlack + cells() * kSharedBytes); }

// A workbook file holds its sheet in far fewer bytes than the sheet's XML: compressed in
// an .xlsx, as short binary records in an .xls.
qint64 SheetShape::fileBytes() const { return sheetBytes() / 2; }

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
    // Each row is sized once to its last value, then filled: a sheet of many thousand rows.
    QVector<int> width(m_rowCount, 0);
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        int &w = width[int(it.key() >> 20)];
        w = std::max(w, int(it.key() & ((1 << 20) - 1)) + 1);
    }
    QVector<QStringList> out(m_rowCount);
    for (int r = 0; r < m_rowCount; ++r)
        out[r].resize(width[r]);
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        out[int(it.key() >> 20)][int(it.key() & ((1 << 20) - 1))] = it.value();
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

bool Workbook::put(int row, int column, const QString &text, const Shape &shape, QString *why)
{
    if (column >= shape.columns || text.trimmed().isEmpty())
        return true;
    if (row >= shape.rows) {
        *why = QStringLiteral("工作表超过%1行").arg(shape.rows);
        return false;
    }
    if (text.size() > MaxCellChars) {
        *why = QStringLiteral("第%1行第%2列：单元格内容超过%3个字符").arg(row + 1).arg(column + 1).arg(MaxCellChars);
        return false;
    }
    if (!setCell(row, column, text)) {
        *why = tooLarge();
        return false;
    }
    return true;
}

bool Workbook::open(const QString &path, QString *error, const Shape &shape)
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
    const bool zip = head.startsWith("PK\x03\x04");
    const bool compound = head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    if (!zip && !compound)
        return fail(error, path, QStringLiteral("不是Excel文件"));
    if (f.size() > shape.fileBytes())
        return fail(error, path, QStringLiteral("文件有%1 MB，比这样的工作表能有的大得多")
                                     .arg(QString::number(double(f.size()) / (1 << 20), 'f', 1)));
    f.seek(0);
    if (zip) {
        QString why;
        return readXlsx(f.readAll(), shape, &why) || fail(error, path, why);
    }
    if (passwordProtected(f.read(64 * 1024 * 1024)))
        return fail(error, path, QStringLiteral("文件有密码保护，请在Excel中去掉密码后再导入"));
    return openXls(path, shape, error);
}

bool Workbook::openXlsxData(const QByteArray &data, QString *error, const Shape &shape)
{
    QString why;
    return readXlsx(data, shape, &why) || fail(error, QStringLiteral("xlsx"), why);
}

bool Workbook::readXlsx(const QByteArray &data, const Shape &shape, QString *why)
{
    clear();
    const bool ok = XlsxReader::read(data, shape, [&](int row, int column, const QString &text, QString *reason) {
        return put(row, column, text, shape, reason);
    }, why);
    if (!ok)
        clear();
    return ok;
}

// libfreexl runs in a process of its own (velmora-xlsread beside the program): a malformed
// file that upsets it can then only end that process, never the program. The cells come
// as lines, taken as they arrive; the reader is told the shape, so it reads no column
// beyond it and stops at a value below its last row.
bool Workbook::openXls(const QString &path, const Shape &shape, QString *error)
{
    const QString tool = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmora-xlsread"));
    if (!QFileInfo(tool).isExecutable())
        return fail(error, path, QStringLiteral("缺少 velmora-xlsread"));
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(tool, {path, QString::number(shape.rows), QString::number(shape.columns)});
    if (!p.waitForStarted(10000))
        return fail(error, path, p.errorString());
    p.closeWriteChannel();
    const auto stop = [&](const QString &why) {
        p.kill();
        p.waitForFinished(2000);
        clear();
        return fail(error, path, why);
    };
    // A line holds one cell: its text (at most MaxCellChars characters, each escaped into
    // at most two of UTF-8's three bytes) and two numbers.
    constexpr qint64 maxLine = qint64(MaxCellChars) * 6 + 64;
    QByteArray pending;
    qint64 received = 0;
    const auto takeLines = [&](QString *why) {
        qsizetype from = 0;
        for (qsizetype nl = pending.indexOf('\n'); nl >= 0; nl = pending.indexOf('\n', from)) {
            const QByteArray line = pending.mid(from, nl - from);
            from = nl + 1;
            if (line.isEmpty())
                continue;
            const QList<QByteArray> f = line.split('\t');
            if (f.size() != 3) {
                *why = QStringLiteral("格式错误");
                return false;
            }
            if (!put(f[0].toInt(), f[1].toInt(), XlsCells::unescape(QString::fromUtf8(f[2])), shape, why))
                return false;
        }
        pending.remove(0, from);
        if (pending.size() > maxLine) {
            *why = QStringLiteral("格式错误");
            return false;
        }
        return true;
    };
    QElapsedTimer t;
    t.start();
    for (bool running = true; running;) {
        running = p.state() != QProcess::NotRunning;
        if (running && t.elapsed() > 60000)
            return stop(QStringLiteral("读取超时"));
        if (running)
            p.waitForReadyRead(200);
        const QByteArray chunk = p.readAllStandardOutput();
        received += chunk.size();
        if (received > shape.fileBytes())
            return stop(QStringLiteral("文件太大"));
        pending += chunk;
        QString why;
        if (!takeLines(&why))
            return stop(why);
    }
    if (p.exitStatus() != QProcess::NormalExit) {
        clear();
        return fail(error, path, QStringLiteral("格式错误"));
    }
    if (p.exitCode() != 0) {
        clear();
        const QString why = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return fail(error, path, why.isEmpty() ? QStringLiteral("格式错误") : why);
    }
    if (!pending.isEmpty()) {
        clear();
        return fail(error, path, QStringLiteral("格式错误"));
    }
    return true;
}
