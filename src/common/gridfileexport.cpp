/*
 * Turns the chosen columns of a grid model into a file: write hands the Excel format to GridXls
 * and has render build the text formats in memory before SafeFile stores them. The renderers get
 * their rows from forEachRow, titles first, and each escapes a cell for its own syntax. kEntries
 * ties a format to its dialog filter and extension, so dialogFilter, formatOfFilter and extension
 * agree because they all read it.
 */
#include "common/gridfileexport.h"
#include "common/gridxls.h"
#include "data/dberror.h"
#include "platform/gridmodel.h"
#include "platform/safefile.h"
#include <QStringList>

namespace GridFileExport {
namespace {
const QByteArray kBom("\xEF\xBB\xBF");

struct Entry {
    Format format;
    const char *filter;
    const char *ext;
};
// The order here is the order of the entries in the save dialog; a new format needs a row here and
// a case in render.
const Entry kEntries[] = {
    {Format::Xls, "Excel 文档 (*.xls)", "xls"},
    {Format::Text, "Text files (*.txt)", "txt"},
    {Format::Csv, "Comma separated values (*.csv)", "csv"},
    {Format::Html, "HTML file (*.htm)", "htm"},
    {Format::Rtf, "Word 文档 (*.rtf)", "rtf"},
};

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
QString csvField(const QString &s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n'))
        && !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString tabField(QString s)
{
    // a tab or line break inside a value would split its row
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The pair goes first so that a CRLF becomes one blank; replacing its halves singly would
    // leave two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

QString htmlEscape(const QString &s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QByteArray rtfEscape(const QString &s)
{
    QByteArray out;
    out.reserve(s.size() * 2);
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\r') {
            // Dropped because the line feed of a CRLF already gives the break; a carriage return
            // on its own vanishes.
            continue;
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u < 0x20) {
            continue;
        } else {
            // signed 16-bit, each half of a surrogate pair on its own
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// Calls `row` with the titles, then with the shown text of every row.
template <typename F>
void forEachRow(const GridModel &model, const QVector<int> &columns, F &&row)
{
    // One list is refilled for each row, so a callback must use the cells before it returns and
    // not keep the reference.
    QStringList cells;
    cells.reserve(columns.size());
    for (int c : columns)
        cells << model.columns().value(c).title;
    row(cells, true);
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int i = 0; i < columns.size(); ++i)
            cells[i] = model.displayText(r, columns[i]);
        row(cells, false);
    }
}

QByteArray renderSeparated(const GridModel &model, const QVector<int> &columns, bool csv)
{
    QByteArray out = kBom;
    // The size is a guess that spares reallocations; the array still grows when the cells run
    // longer.
    out.reserve(model.rowCount() * columns.size() * 12 + 64);
    QString line;
    forEachRow(model, columns, [&](const QStringList &row, bool) {
        line.clear();
        for (int i = 0; i < row.size(); ++i) {
            if (i)
                line += csv ? QLatin1Char(',') : QLatin1Char('\t');
            line += csv ? csvField(row[i]) : tabField(row[i]);
        }
        line += QLatin1String("\r\n");
        out += line.toUtf8();
    });
    return out;
}

QByteArray renderHtml(const GridModel &model, const QVector<int> &columns)
{
    QByteArray out = kBom;
    out.reserve(model.rowCount() * columns.size() * 24 + 256);
    out += "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
           "</head>\r\n<body>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n";
    QString line;
    forEachRow(model, columns, [&](const QStringList &row, bool titles) {
        const QLatin1String open(titles ? "<th>" : "<td>"), close(titles ? "</th>" : "</td>");
        line = QStringLiteral("<tr>");
        for (const QString &s : row)
            line += open + htmlEscape(s) + close;
        line += QLatin1String("</tr>\r\n");
        out += line.toUtf8();
    });
    out += "</table>\r\n</body>\r\n</html>\r\n";
    return out;
}

QByteArray renderRtf(const GridModel &model, const QVector<int> &columns)
{
    QByteArray out("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\r\n\\f0\\fs18\r\n");
    out.reserve(model.rowCount() * columns.size() * 40 + 256);
    QByteArray rowDef("\\trowd\\trgaph60");
    int x = 0;
    for (int c : columns) {
        // \cellx takes a cell's right edge, not its width, so the widths add up: columns of 100
        // and 10 pixels end at 1500 and 1800, the second being widened to 20 pixels.
        x += qMax(20, model.columns().value(c).width) * 15;   // pixels to twips
        rowDef += "\\cellx" + QByteArray::number(x);
    }
    rowDef += "\r\n";
    forEachRow(model, columns, [&](const QStringList &row, bool) {
        // RTF has no table-wide column layout, so the row definition is repeated before each row.
        out += rowDef;
        for (const QString &s : row) {
            out += "\\pard\\intbl ";
            out += rtfEscape(s);
            out += "\\cell\r\n";
        }
        out += "\\row\r\n";
    });
    out += "\\pard\\par\r\n}\r\n";
    return out;
}
}

QString dialogFilter()
{
    QStringList f;
    for (const Entry &e : kEntries)
        f << QString::fromUtf8(e.filter);
    return f.join(QStringLiteral(";;"));
}

Format formatOfFilter(const QString &filterEntry)
{
    // Compares the whole filter text, so it must be an entry as dialogFilter returned it, blanks
    // around it aside.
    for (const Entry &e : kEntries)
        if (filterEntry.trimmed() == QString::fromUtf8(e.filter))
            return e.format;
    return Format::Xls;
}

QString extension(Format f)
{
    for (const Entry &e : kEntries)
        if (e.format == f)
            return QString::fromLatin1(e.ext);
    return QStringLiteral("xls");
}

QString withExtension(const QString &fileName, Format f)
{
    const QString ext = QLatin1Char('.') + extension(f);
    // For Csv, report.CSV stays as it is, while report.txt becomes report.txt.csv.
    return fileName.endsWith(ext, Qt::CaseInsensitive) ? fileName : fileName + ext;
}

QByteArray render(const GridModel &model, const QVector<int> &columns, Format f)
{
    switch (f) {
    case Format::Text: return renderSeparated(model, columns, false);
    case Format::Csv: return renderSeparated(model, columns, true);
    case Format::Html: return renderHtml(model, columns);
    case Format::Rtf: return renderRtf(model, columns);
    case Format::Xls: break;
    }
    // Xls gives an empty array, since write sends that format to GridXls without calling render.
    return QByteArray();
}

void write(const GridModel &model, const QVector<int> &columns, const QString &path, Format f)
{
    if (f == Format::Xls) {
        GridXls::write(model, columns, path, GridXls::Layout::Typed);
        return;
    }
    QString error;
    if (!SafeFile::writeAll(path, render(model, columns, f), &error, -1, QStringLiteral("文件“%1”写入失败：%2")))
        throw DbError(error);
}
}
