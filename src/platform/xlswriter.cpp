#include "platform/xlswriter.h"
#include "common/helpers.h"
#include "data/dberror.h"
#include <QSaveFile>
#include <QtEndian>

namespace {
enum : quint16 {
    RecInteger = 0x0002,
    RecNumber = 0x0003,
    RecLabel = 0x0004,
    RecBof = 0x0009,
    RecEof = 0x000A,
    RecFormat = 0x001E,
    RecFormatCount = 0x001F,
    RecCodePage = 0x0042,
};

// The built-in number formats, in index order.
const char *const kBuiltInFormats[] = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "/\"$/\"#,##0_);//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0_);[Red]//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0.00_);//(/\"$/\"#,##0.00//)",
    "/\"$/\"#,##0.00_);[Red]//(/\"$/\"#,##0.00//)",
    "0%",
    "0.00%",
    "0.00E+00",
    "m/d/yy",
    "d//-mmm//-yy",
    "d//-mmm",
    "mmm//-yy",
    "h:mm// AM/PM",
    "h:mm:ss// AM/PM",
    "h:mm",
    "h:mm:ss",
    "m/d/yy// h:mm",
};

QByteArray u16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

// A byte string preceded by its length in one byte.
QByteArray shortString(const QByteArray &bytes)
{
    return char(bytes.size()) + bytes;
}

void checkCell(int row, int column)
{
    if (row < 0 || row > Xls::MaxRow || column < 0 || column > Xls::MaxColumn)
        throw DbError(QStringLiteral("单元格超出Excel工作表的范围：行 %1，列 %2").arg(row).arg(column));
}
}

XlsFile::XlsFile(const QString &fileName) : m_file(std::make_unique<QSaveFile>(fileName))
{
    if (!m_file->open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("无法创建文件 %1：%2").arg(fileName, m_file->errorString()));
}

XlsFile::~XlsFile()
{
    if (!m_closed)
        m_file->cancelWriting();
}

QString XlsFile::fileName() const { return m_file->fileName(); }

void XlsFile::record(quint16 id, const QByteArray &body)
{
    if (m_closed)
        throw DbError(QStringLiteral("文件已经关闭：%1").arg(fileName()));
    const QByteArray bytes = u16(id) + u16(quint16(body.size())) + body;
    if (m_file->write(bytes) != bytes.size())
        throw DbError(QStringLiteral("写文件 %1 出错：%2").arg(fileName(), m_file->errorString()));
}

void XlsFile::cell(quint16 id, int row, int column, const QByteArray &value)
{
    checkCell(row, column);
    // row, column, then the three attribute bytes (all 0: visible, unlocked, font 0,
    // format 0 "General", general alignment, no borders, not shaded)
    record(id, u16(quint16(row)) + u16(quint16(column)) + QByteArray(3, '\0') + value);
}

void XlsFile::close()
{
    record(RecEof, QByteArray());
    m_closed = true;
    if (!m_file->commit())
        throw DbError(QStringLiteral("写文件 %1 出错：%2").arg(fileName(), m_file->errorString()));
}

std::unique_ptr<XlsFile> XlsCreateFile(const QString &fileName)
{
    auto f = std::make_unique<XlsFile>(fileName);
    f->record(RecBof, u16(5) + u16(16));       // version 5, a worksheet
    f->record(RecCodePage, u16(936));           // labels are GBK
    f->record(RecFormatCount, u16(std::size(kBuiltInFormats)));
    for (const char *text : kBuiltInFormats)
        f->record(RecFormat, shortString(QByteArray(text)));
    return f;
}

void XlsWriteFormat(XlsFile &f, const QString &text)
{
    f.record(RecFormat, shortString(Xls::cutGbk(ToGbk(text), Xls::MaxLabelBytes)));
}

void XlsWriteInteger(XlsFile &f, int row, int column, qint64 value)
{
    if (value < 0 || value > 0xFFFF) {
        XlsWriteNumber(f, row, column, double(value));
        return;
    }
    f.cell(RecInteger, row, column, u16(quint16(value)));
}

void XlsWriteNumber(XlsFile &f, int row, int column, double value)
{
    char b[8];
    qToLittleEndian(value, b);
    f.cell(RecNumber, row, column, QByteArray(b, 8));
}

void XlsWriteLabel(XlsFile &f, int row, int column, const QString &text)
{
    f.cell(RecLabel, row, column, shortString(Xls::cutGbk(ToGbk(text), Xls::MaxLabelBytes)));
}

void XlsCloseFile(XlsFile &f) { f.close(); }

namespace Xls {
QByteArray cutGbk(const QByteArray &gbk, int max)
{
    if (gbk.size() <= max)
        return gbk;
    int i = 0;
    while (i < gbk.size()) {
        const int len = uchar(gbk[i]) >= 0x81 && uchar(gbk[i]) <= 0xFE ? 2 : 1;
        if (i + len > max)
            break;
        i += len;
    }
    return gbk.left(i);
}
}
