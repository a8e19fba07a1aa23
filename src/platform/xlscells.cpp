#include "platform/xlscells.h"
#include "platform/workbook.h"
#include <QFile>
#ifdef VELMORA_HAVE_FREEXL
#include <freexl.h>
#endif

namespace XlsCells {

QString tooLarge() { return QStringLiteral("工作表太大，读取它需要的内存超过了限度"); }

QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

QString unescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text[++i];
            out += n == QLatin1Char('t') ? QChar('\t') : n == QLatin1Char('n') ? QChar('\n') : n == QLatin1Char('r') ? QChar('\r') : n;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool read(const QString &path, const Sink &sink, QString *why, const Workbook::Shape &shape)
{
#ifdef VELMORA_HAVE_FREEXL
    const void *h = nullptr;
    const QByteArray p = QFile::encodeName(path);
    const int rc = freexl_open(p.constData(), &h);
    // (A sheet whose cells do not fit the memory the reader may take gives no handle.)
    if (rc != FREEXL_OK || !h) {
        if (h)
            freexl_close(h);
        *why = rc == FREEXL_INSUFFICIENT_MEMORY || (rc == FREEXL_OK && !h) ? tooLarge()
                                                                          : QStringLiteral("格式错误或文件已加密");
        return false;
    }
    struct Closer { const void *h; ~Closer() { freexl_close(h); } } closer{h};
    unsigned int info = 0;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        *why = QStringLiteral("文件有密码保护");
        return false;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        *why = QStringLiteral("没有工作表");
        return false;
    }
    // The sheet's cells are laid out in memory as its dimensions say.
    const int selected = freexl_select_active_worksheet(h, 0);
    if (selected != FREEXL_OK) {
        *why = selected == FREEXL_INSUFFICIENT_MEMORY ? tooLarge() : QStringLiteral("没有工作表");
        return false;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK) {
        *why = QStringLiteral("工作表大小不能读取");
        return false;
    }
    const unsigned int lastColumn = std::min<unsigned int>(cols, unsigned(std::max(shape.columns, 0)));
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < lastColumn; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                continue;
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = Workbook::numberText(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
                text = QString::fromUtf8(v.value.text_value).left(10);
                break;
            case FREEXL_CELL_DATETIME:
                text = QString::fromUtf8(v.value.text_value);
                if (text.endsWith(QLatin1String(" 00:00:00")))
                    text = text.left(10);
                break;
            default:
                continue;
            }
            if (text.trimmed().isEmpty())
                continue;
            if (r >= unsigned(std::max(shape.rows, 0))) {
                *why = QStringLiteral("工作表超过%1行").arg(shape.rows);
                return false;
            }
            sink(int(r), int(c), text);
        }
    }
    return true;
#else
    Q_UNUSED(path);
    Q_UNUSED(sink);
    *why = QStringLiteral("本程序不支持 .xls");
    return false;
#endif
}

}
