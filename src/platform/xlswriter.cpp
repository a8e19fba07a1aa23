#include "platform/xlswriter.h"
#include "platform/safefile.h"
#include "platform/platformerror.h"
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <iconv.h>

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

void put16(char *p, quint16 v) { qToLittleEndian(v, p); }

QByteArray u16(quint16 v)
{
    char b[2];
    put16(b, v);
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
        throw PlatformError(QStringLiteral("单元格超出Excel工作表的范围：行 %1，列 %2").arg(row).arg(column));
}

constexpr int kFlushAt = 256 * 1024;
}

GbkEncoder::GbkEncoder() : m_cd(iconv_open("GBK", "UTF-16LE"))
{
    if (m_cd == reinterpret_cast<void *>(iconv_t(-1)))
        throw PlatformError(QStringLiteral("系统不能把文字转换为GBK编码"));
}

GbkEncoder::~GbkEncoder() { iconv_close(iconv_t(m_cd)); }

int GbkEncoder::append(const QString &text, QByteArray &out)
{
    const int start = out.size();
    if (text.isEmpty())
        return 0;
    int lost = 0;
    iconv_t cd = iconv_t(m_cd);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // every UTF-16 unit gives at most two GBK bytes
    out.resize(start + 2 * text.size());
    char *in = const_cast<char *>(reinterpret_cast<const char *>(text.utf16()));
    size_t inLeft = size_t(text.size()) * 2;
    char *o = out.data() + start;
    size_t outLeft = size_t(out.size() - start);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // a character the code page lacks (or half a surrogate pair): "?" in its place
        const char16_t unit = char16_t(uchar(in[0]) | (uchar(in[1]) << 8));
        const size_t skip = QChar::isHighSurrogate(unit) && inLeft >= 4 ? 4 : 2;
        in += skip;
        inLeft -= skip;
        *o++ = '?';
        --outLeft;
        ++lost;
    }
    out.resize(int(o - out.constData()));
    // A byte that is neither ASCII nor the lead of a pair (0x80, 0xFF) is not GBK.
    char *p = out.data();
    for (int i = start; i < out.size();) {
        const uchar b = uchar(p[i]);
        if (b < 0x80) {
            ++i;
        } else if (b >= 0x81 && b <= 0xFE && i + 1 < out.size()) {
            i += 2;
        } else {
            p[i++] = '?';
            ++lost;
        }
    }
    return lost;
}

QByteArray GbkEncoder::encode(const QString &text, int *lost)
{
    QByteArray out;
    const int n = append(text, out);
    if (lost)
        *lost = n;
    return out;
}

XlsFile::XlsFile(const QString &fileName) : m_file(std::make_unique<SafeFile>(fileName))
{
    if (!m_file->open())
        throw PlatformError(m_file->failureText(QStringLiteral("无法创建文件 %1：%2")));
    m_out.reserve(kFlushAt + 1024);
}

XlsFile::~XlsFile()
{
    if (!m_closed)
        m_file->cancel();
}

QString XlsFile::fileName() const { return m_file->fileName(); }

void XlsFile::writeFailed()
{
    const QString message = m_file->failureText(QStringLiteral("写文件 %1 出错，文件没有保存：%2"));
    m_closed = true;
    m_file->cancel();
    throw PlatformError(message);
}

void XlsFile::flushIfFull()
{
    if (m_out.size() < kFlushAt)
        return;
    if (!m_file->write(m_out))
        writeFailed();
    m_out.resize(0);
}

void XlsFile::record(quint16 id, const QByteArray &body)
{
    if (m_closed)
        throw PlatformError(QStringLiteral("文件已经关闭：%1").arg(fileName()));
    char head[4];
    put16(head, id);
    put16(head + 2, quint16(body.size()));
    m_out.append(head, 4);
    m_out.append(body);
    flushIfFull();
}

// Appends a cell record's head (id, length, row, column, three attribute bytes, all 0:
// visible, unlocked, font 0, format 0 "General", general alignment, no borders, not
// shaded) and room for its value; returns where the value goes.
char *XlsFile::cellHead(quint16 id, int row, int column, int valueSize)
{
    if (m_closed)
        throw PlatformError(QStringLiteral("文件已经关闭：%1").arg(fileName()));
    checkCell(row, column);
    const int at = m_out.size();
    m_out.resize(at + 11 + valueSize);
    char *p = m_out.data() + at;
    put16(p, id);
    put16(p + 2, quint16(7 + valueSize));
    put16(p + 4, quint16(row));
    put16(p + 6, quint16(column));
    p[8] = p[9] = p[10] = 0;
    return p + 11;
}

void XlsFile::cell(quint16 id, int row, int column, const QByteArray &value)
{
    std::memcpy(cellHead(id, row, column, value.size()), value.constData(), size_t(value.size()));
    flushIfFull();
}

void XlsFile::number(int row, int column, double value)
{
    qToLittleEndian(value, cellHead(RecNumber, row, column, 8));
    flushIfFull();
}

void XlsFile::integer(int row, int column, quint16 value)
{
    put16(cellHead(RecInteger, row, column, 2), value);
    flushIfFull();
}

void XlsFile::label(int row, int column, const QString &text)
{
    m_text.resize(0);
    if (m_gbk.append(text, m_text) > 0)
        ++m_lostCells;
    const int n = Xls::gbkPrefix(m_text.constData(), m_text.size(), Xls::MaxLabelBytes);
    char *p = cellHead(RecLabel, row, column, 1 + n);
    p[0] = char(n);
    std::memcpy(p + 1, m_text.constData(), size_t(n));
    flushIfFull();
}

void XlsFile::close()
{
    record(RecEof, QByteArray());
    if (!m_file->write(m_out) || !m_file->commit())
        writeFailed();
    m_closed = true;
    m_out.clear();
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
    GbkEncoder gbk;
    f.record(RecFormat, shortString(Xls::cutGbk(gbk.encode(text), Xls::MaxLabelBytes)));
}

void XlsWriteInteger(XlsFile &f, int row, int column, qint64 value)
{
    if (value < 0 || value > 0xFFFF) {
        XlsWriteNumber(f, row, column, double(value));
        return;
    }
    f.integer(row, column, quint16(value));
}

void XlsWriteNumber(XlsFile &f, int row, int column, double value) { f.number(row, column, value); }

void XlsWriteLabel(XlsFile &f, int row, int column, const QString &text) { f.label(row, column, text); }

void XlsCloseFile(XlsFile &f) { f.close(); }

namespace Xls {
QString lostCellsNote(int lostCells)
{
    if (lostCells <= 0)
        return QString();
    return QStringLiteral("有%1个单元格含有Excel 2.1文件不能保存的字符，这些字符已写成“?”。").arg(lostCells);
}

int gbkPrefix(const char *gbk, int size, int max)
{
    if (size <= max)
        return size;
    int i = 0;
    while (i < size) {
        const int len = uchar(gbk[i]) >= 0x81 && uchar(gbk[i]) <= 0xFE ? 2 : 1;
        if (i + len > max)
            break;
        i += len;
    }
    return i;
}

QByteArray cutGbk(const QByteArray &gbk, int max)
{
    return gbk.left(gbkPrefix(gbk.constData(), gbk.size(), max));
}
}
