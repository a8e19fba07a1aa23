#include "platform/xlsxreader.h"
#include "platform/workbook.h"
#include <QRegularExpression>
#include <QTime>
#include <QXmlStreamReader>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace {
constexpr qint64 kMaxMember = 256ll * 1024 * 1024;   // refuse members that inflate beyond this
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

quint32 u32(const QByteArray &b, qint64 at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 u16(const QByteArray &b, qint64 at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData()) + at;
    return quint16(p[0] | p[1] << 8);
}

bool inflateRaw(const char *src, qint64 srcLen, qint64 expected, QByteArray *out)
{
    if (expected < 0 || expected > kMaxMember)
        return false;
    out->resize(expected);
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(src));
    zs.avail_in = static_cast<uInt>(srcLen);
    zs.next_out = reinterpret_cast<Bytef *>(out->data());
    zs.avail_out = static_cast<uInt>(expected);
    const int rc = inflate(&zs, Z_FINISH);
    const qint64 produced = qint64(zs.total_out);
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced != expected)
        return false;
    return true;
}

// Cell reference "AB12" -> (11, 27); false when it is not one.
bool parseRef(const QString &ref, int *row, int *col)
{
    int c = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > kMaxColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxRows)
        return false;
    *row = r - 1;
    *col = c - 1;
    return true;
}

// Text of a <si> or <is>: every <t>, but not the phonetic runs (<rPh>).
QString readRichText(QXmlStreamReader &x, const QString &endTag)
{
    QString out;
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0)
                out += x.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.name() == endTag)
                break;
        }
    }
    return out;
}

QString resolveTarget(const QString &target)
{
    QString t = target;
    if (t.startsWith(QLatin1Char('/')))
        return t.mid(1);
    QStringList parts = QStringLiteral("xl").split(QLatin1Char('/'));
    for (const QString &p : t.split(QLatin1Char('/'))) {
        if (p == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (p != QLatin1String(".") && !p.isEmpty())
            parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

QString stripFormatLiterals(const QString &code)
{
    QString s;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (quoted) {
            if (ch == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char('[')) {
            ++bracket;
        } else if (ch == QLatin1Char(']')) {
            bracket = std::max(0, bracket - 1);
        } else if (bracket == 0) {
            if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*'))
                ++i;
            else
                s += ch.toLower();
        }
    }
    // only the first section (positive numbers) decides
    return s.section(QLatin1Char(';'), 0, 0);
}
}

bool XlsxReader::isDateFormat(int id, const QString &code)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (id < 164 || code.isEmpty())
        return false;
    const QString s = stripFormatLiterals(code);
    return s.contains(QLatin1Char('y')) || s.contains(QLatin1Char('d'))
        || (s.contains(QLatin1Char('m')) && !s.contains(QLatin1Char('h')) && !s.contains(QLatin1Char('s')));
}

bool XlsxReader::isTimeFormat(int id, const QString &code)
{
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33)
        return true;
    if (id < 164 || code.isEmpty())
        return false;
    const QString s = stripFormatLiterals(code);
    return !isDateFormat(id, code) && (s.contains(QLatin1Char('h')) || s.contains(QLatin1Char('s')));
}

bool XlsxReader::unzip(const QByteArray &zip, QHash<QString, QByteArray> *members, QString *why)
{
    const qint64 n = zip.size();
    if (n < 22) {
        *why = QStringLiteral("文件太短");
        return false;
    }
    // End of central directory: the last signature within the final 64 KiB + 22 bytes.
    qint64 eocd = -1;
    for (qint64 i = n - 22; i >= 0 && i >= n - 22 - 65535; --i)
        if (u32(zip, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0) {
        *why = QStringLiteral("不是完整的压缩文件");
        return false;
    }
    const quint16 count = u16(zip, eocd + 10);
    const qint64 cdSize = u32(zip, eocd + 12);
    const qint64 cdOffset = u32(zip, eocd + 16);
    if (cdOffset + cdSize > eocd || cdOffset > n) {
        *why = QStringLiteral("压缩目录不正确");
        return false;
    }
    qint64 p = cdOffset;
    for (int e = 0; e < count; ++e) {
        if (p + 46 > eocd || u32(zip, p) != 0x02014b50) {
            *why = QStringLiteral("压缩目录不正确");
            return false;
        }
        const quint16 flags = u16(zip, p + 8);
        const quint16 method = u16(zip, p + 10);
        const qint64 csize = u32(zip, p + 20);
        const qint64 usize = u32(zip, p + 24);
        const quint16 nameLen = u16(zip, p + 28);
        const quint16 extraLen = u16(zip, p + 30);
        const quint16 commentLen = u16(zip, p + 32);
        const qint64 local = u32(zip, p + 42);
        if (p + 46 + nameLen > eocd) {
            *why = QStringLiteral("压缩目录不正确");
            return false;
        }
        const QString name = QString::fromUtf8(zip.constData() + p + 46, nameLen);
        p += 46 + nameLen + extraLen + commentLen;
        if (flags & 0x1) {
            *why = QStringLiteral("文件有密码保护");
            return false;
        }
        if (local + 30 > n || u32(zip, local) != 0x04034b50) {
            *why = QStringLiteral("压缩文件已损坏");
            return false;
        }
        const qint64 data = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
        if (data > n || csize > n - data) {
            *why = QStringLiteral("压缩文件不完整");
            return false;
        }
        // Only the parts of a workbook that we read are inflated.
        if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels")))
            continue;
        QByteArray body;
        if (method == 0) {
            if (csize != usize) {
                *why = QStringLiteral("压缩文件已损坏");
                return false;
            }
            body = zip.mid(data, csize);
        } else if (method == 8) {
            if (!inflateRaw(zip.constData() + data, csize, usize, &body)) {
                *why = QStringLiteral("压缩数据已损坏");
                return false;
            }
        } else {
            *why = QStringLiteral("不支持的压缩方式");
            return false;
        }
        members->insert(name, body);
    }
    return true;
}

bool XlsxReader::read(const QByteArray &zipData, QString *why)
{
    m_cells.clear();
    QString dummy;
    if (!why)
        why = &dummy;
    QHash<QString, QByteArray> parts;
    if (!unzip(zipData, &parts, why))
        return false;
    if (!parts.contains(QStringLiteral("xl/workbook.xml"))) {
        *why = QStringLiteral("不是Excel工作簿");
        return false;
    }

    // Workbook: the first sheet's relationship id and the date system.
    QString firstRid;
    bool date1904 = false;
    {
        QXmlStreamReader x(parts.value(QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == QLatin1String("workbookPr")) {
                const QString v = x.attributes().value(QLatin1String("date1904")).toString();
                date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (x.name() == QLatin1String("sheet") && firstRid.isEmpty()) {
                for (const auto &a : x.attributes())
                    if (a.name() == QLatin1String("id"))
                        firstRid = a.value().toString();
            }
        }
        if (x.hasError()) {
            *why = QStringLiteral("工作簿内容已损坏");
            return false;
        }
    }
    QString sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
    {
        QXmlStreamReader x(parts.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship")
                && x.attributes().value(QLatin1String("Id")) == firstRid)
                sheetPath = resolveTarget(x.attributes().value(QLatin1String("Target")).toString());
        }
    }
    if (!parts.contains(sheetPath)) {
        *why = QStringLiteral("没有工作表");
        return false;
    }

    QStringList shared;
    {
        QXmlStreamReader x(parts.value(QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si")) {
                if (shared.size() >= Workbook::MaxCells) {
                    *why = QStringLiteral("工作表太大，超过%1个单元格").arg(Workbook::MaxCells);
                    return false;
                }
                shared << readRichText(x, QStringLiteral("si"));
            }
        }
    }

    // Styles: for each cell format index, whether it shows a date or a time.
    QVector<char> xfKind;   // 'd' date, 't' time, 'n' other
    {
        QHash<int, QString> customFormats;
        QXmlStreamReader x(parts.value(QStringLiteral("xl/styles.xml")));
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("numFmt")) {
                    customFormats.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                         x.attributes().value(QLatin1String("formatCode")).toString());
                } else if (x.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (x.name() == QLatin1String("xf") && inCellXfs) {
                    const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    const QString code = customFormats.value(id);
                    xfKind << (isDateFormat(id, code) ? 'd' : isTimeFormat(id, code) ? 't' : 'n');
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
    }

    QXmlStreamReader x(parts.value(sheetPath));
    int row = -1, nextCol = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
            row = ok && r >= 1 && r <= kMaxRows ? r - 1 : row + 1;
            nextCol = 0;
            continue;
        }
        if (x.name() != QLatin1String("c"))
            continue;
        const auto attrs = x.attributes();
        int r = std::max(row, 0), c = nextCol;
        const QString ref = attrs.value(QLatin1String("r")).toString();
        if (!ref.isEmpty() && !parseRef(ref, &r, &c))
            continue;
        nextCol = c + 1;
        const QString t = attrs.value(QLatin1String("t")).toString();
        const int style = attrs.value(QLatin1String("s")).toInt();
        QString value;
        bool haveValue = false;
        QString inlineText;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("v")) {
                value = x.readElementText();
                haveValue = true;
            } else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                inlineText = readRichText(x, QStringLiteral("is"));
                haveValue = true;
            } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                break;
            }
        }
        if (!haveValue)
            continue;
        QString text;
        if (t == QLatin1String("s")) {
            bool ok = false;
            const int i = value.toInt(&ok);
            text = ok && i >= 0 && i < shared.size() ? shared[i] : QString();
        } else if (t == QLatin1String("inlineStr")) {
            text = inlineText;
        } else if (t == QLatin1String("str") || t == QLatin1String("e")) {
            text = value;
        } else if (t == QLatin1String("b")) {
            text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else {
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (!ok) {
                text = value;
            } else {
                const char kind = style >= 0 && style < xfKind.size() ? xfKind[style] : 'n';
                if (kind == 'd')
                    text = Workbook::serialDateText(d, date1904);
                else if (kind == 't' && d >= 0 && d < 1)
                    text = QTime(0, 0).addMSecs(qint64(std::llround(d * 86400.0)) * 1000).toString(QStringLiteral("HH:mm:ss"));
                else
                    text = Workbook::numberText(d);
            }
        }
        if (m_cells.size() >= Workbook::MaxCells) {
            *why = QStringLiteral("工作表太大，超过%1个单元格").arg(Workbook::MaxCells);
            m_cells.clear();
            return false;
        }
        m_cells.append(Cell{r, c, text});
    }
    if (x.hasError()) {
        *why = QStringLiteral("工作表内容已损坏");
        m_cells.clear();
        return false;
    }
    return true;
}
