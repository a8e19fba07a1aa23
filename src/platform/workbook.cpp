#include "platform/workbook.h"
#include "platform/xlsxreader.h"
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#ifdef VELMORA_HAVE_FREEXL
#include <freexl.h>
#endif

namespace {
const QString kUnreadable = QStringLiteral("文件不能作为Excel工作簿读取");

bool fail(QString *error, const QString &path, const QString &why)
{
    if (error)
        *error = QStringLiteral("%1：%2（%3）").arg(kUnreadable, path, why);
    return false;
}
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

int Workbook::columnCount() const
{
    int n = 0;
    for (const auto &r : m_rows)
        n = std::max(n, static_cast<int>(r.size()));
    return n;
}

QString Workbook::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return QString();
    return m_rows[row][column];
}

void Workbook::setCell(int row, int column, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || row < 0 || column < 0)
        return;
    if (m_rows.size() <= row)
        m_rows.resize(row + 1);
    QStringList &r = m_rows[row];
    while (r.size() <= column)
        r << QString();
    r[column] = t;
}

void Workbook::trimTrailingEmptyRows()
{
    while (!m_rows.isEmpty()) {
        bool empty = true;
        for (const auto &c : m_rows.last())
            if (!c.isEmpty())
                empty = false;
        if (!empty)
            break;
        m_rows.removeLast();
    }
}

bool Workbook::open(const QString &path, QString *error)
{
    m_rows.clear();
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
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return openXls(path, error);
    return fail(error, path, QStringLiteral("不是Excel文件"));
}

bool Workbook::openXlsxData(const QByteArray &data, QString *error)
{
    QString why;
    return readXlsx(data, &why) || fail(error, QStringLiteral("xlsx"), why);
}

bool Workbook::readXlsx(const QByteArray &data, QString *why)
{
    m_rows.clear();
    XlsxReader r;
    if (!r.read(data, why))
        return false;
    for (const auto &c : r.cells())
        setCell(c.row, c.column, c.text);
    trimTrailingEmptyRows();
    return true;
}

bool Workbook::openXls(const QString &path, QString *error)
{
#ifdef VELMORA_HAVE_FREEXL
    const void *h = nullptr;
    const QByteArray p = QFile::encodeName(path);
    int rc = freexl_open(p.constData(), &h);
    if (rc != FREEXL_OK) {
        if (h)
            freexl_close(h);
        return fail(error, path, QStringLiteral("格式错误或文件已加密 (%1)").arg(rc));
    }
    struct Closer { const void *h; ~Closer() { freexl_close(h); } } closer{h};
    unsigned int info = 0;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return fail(error, path, QStringLiteral("文件有密码保护"));
    unsigned int sheets = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return fail(error, path, QStringLiteral("没有工作表"));
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK)
        return fail(error, path, QStringLiteral("第一个工作表不能读取"));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK)
        return fail(error, path, QStringLiteral("工作表大小不能读取"));
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                continue;
            switch (v.type) {
            case FREEXL_CELL_INT:
                setCell(int(r), c, QString::number(v.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                setCell(int(r), c, numberText(v.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
                setCell(int(r), c, QString::fromUtf8(v.value.text_value));
                break;
            case FREEXL_CELL_DATE:
                setCell(int(r), c, QString::fromUtf8(v.value.text_value).left(10));
                break;
            case FREEXL_CELL_DATETIME: {
                const QString t = QString::fromUtf8(v.value.text_value);
                setCell(int(r), c, t.endsWith(QLatin1String(" 00:00:00")) ? t.left(10) : t);
                break;
            }
            default:
                break;
            }
        }
    }
    trimTrailingEmptyRows();
    return true;
#else
    Q_UNUSED(path);
    return fail(error, path, QStringLiteral("本程序不支持 .xls"));
#endif
}
