/*
 * Saves a laid-out report in one of four formats, with write() choosing the route. PDF is handed
 * whole to ReportRender, while image export draws each page, encodes it in memory and passes the
 * bytes to SafeFile. The sheet export drops fonts, lines and pictures and rebuilds a grid from the
 * top left corners of the texts, so it needs the edges of the whole report before it can place the
 * first cell. Failures here leave as ReportError, not as a return value.
 */
#include "platform/report/reportexport.h"
#include "platform/report/reportrender.h"
#include "platform/safefile.h"
#include "platform/xlswriter.h"
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace ReportExport {
namespace {
// Page sizes are in millimetres, so this is used as 150 / 25.4, about 5.9 dots per mm: a page 210
// mm wide becomes about 1240 dots.
constexpr double kImageDpi = 150;
// Texts whose left edges (rows: top edges) lie closer than this share a column (row), mm.
constexpr double kSamePlace = 1.0;

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// An encoding failure on page 3 therefore throws while the disk is still untouched. The price is
// that the encoded bytes of the whole report are held in memory together.
QStringList writeImages(const PreparedReport &report, const QString &path, const QByteArray &format)
{
    // Every page is drawn and encoded before the first file is written.
    QVector<QByteArray> files;
    for (const ReportPage &page : report.pages) {
        QImage image = ReportRender::pageImage(page, kImageDpi / 25.4);
        // Image files store their density per metre: 150 / 0.0254 rounds to 5906. Without it a
        // viewer could not tell the paper size from the pixels.
        const int dotsPerMetre = qRound(kImageDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (format == "JPEG")
            writer.setQuality(90);
        if (!writer.write(image))
            throw ReportError(QStringLiteral("图片文件不能生成，文件没有保存：%1\n%2").arg(shown(path), writer.errorString()));
        files << bytes;
    }
    QStringList written;
    for (int i = 0; i < files.size(); ++i) {
        const QString file = pageFile(path, i);
        QString error;
        if (!SafeFile::writeAll(file, files.at(i), &error, -1, QStringLiteral("图片文件不能写入，文件没有保存：%1\n%2")))
            throw ReportError(error);
        written << file;
    }
    return written;
}

// The column of each left edge: edges closer than kSamePlace to the first edge of a
// column belong to it.
class Stops {
public:
    // Distance is measured from the first edge of a column, not from the previous edge, so a chain
    // of small steps cannot grow into one wide column. Edges 10, 10.6 and 11 give starts 10 and
    // 11.
    explicit Stops(QVector<double> edges)
    {
        std::sort(edges.begin(), edges.end());
        for (double x : edges)
            if (m_starts.isEmpty() || x - m_starts.last() >= kSamePlace)
                m_starts << x;
    }
    // upper_bound finds the first start beyond x, and the one before it owns x: with starts 10, 11
    // and 40, x = 10.6 gives column 0. x must not lie left of the first start, or the result is
    // -1; writeXls only asks for edges it collected. Columns past the sheet's last one collapse
    // into that last one.
    int column(double x) const
    {
        const auto it = std::upper_bound(m_starts.cbegin(), m_starts.cend(), x + 1e-9);
        return std::min(int(it - m_starts.cbegin()) - 1, Xls::MaxColumn);
    }

private:
    QVector<double> m_starts;
};

// A text that is a plain decimal number and reads back exactly as shown ("12.5", "-3", not
// "12.50", "0012", "1,200" or "-0"): an Excel number cell shows it unchanged.
bool plainNumber(const QString &text, double *value)
{
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (text.size() > 17 || text == QLatin1String("-0") || !re.match(text).hasMatch())
        return false;
    bool ok = false;
    *value = text.toDouble(&ok);
    // The pattern alone would accept "1.50", but the shortest text of that double is "1.5", so it
    // stays a label and keeps its zero.
    return ok && QString::number(*value, 'g', QLocale::FloatingPointShortest) == text;
}

// Works in two passes: the first collects and sorts the texts of every page, the second writes
// rows, because columns are shared by the whole report. Returns the count of cells that lost
// characters.
int writeXls(const PreparedReport &report, const QString &path)
{
    struct Cell {
        double top, left;
        QString text;
    };
    QVector<QVector<Cell>> pages;
    QVector<double> edges;
    for (const ReportPage &page : report.pages) {
        QVector<Cell> cells;
        for (const ReportElement &e : page.elements)
            if (e.type == ReportItem::Type::Text && !e.text.trimmed().isEmpty()) {
                // The sheet's code page (GBK) has the full-width yen sign only.
                cells.append({e.rect.top(), e.rect.left(), e.text.trimmed().replace(QChar(0x00A5), QChar(0xFFE5))});
                // The box's left edge counts whatever the text's alignment, so right-aligned
                // figures in equal boxes still share a column.
                edges << e.rect.left();
            }
        std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
            return a.top != b.top ? a.top < b.top : a.left < b.left;
        });
        pages << cells;
    }
    const Stops stops(edges);

    std::unique_ptr<XlsFile> f = XlsCreateFile(path);
    int row = 0;
    for (const QVector<Cell> &cells : pages) {
        // After a page of three rows, row is 3 and moves to 4, leaving row 3 empty. Pages without
        // texts at the start add nothing.
        if (row > 0)
            ++row;   // an empty row between pages
        for (int i = 0; i < cells.size();) {
            // one sheet row: the texts whose tops lie close to the first one's
            std::map<int, QString> line;
            // The row is anchored to its topmost text: tops 20, 20.4 and 20.9 share a row, 21
            // starts the next. The first cell has distance 0, so each round consumes at least one
            // cell.
            const double top = cells.at(i).top;
            for (; i < cells.size() && cells.at(i).top - top < kSamePlace; ++i) {
                // Cells arrive by top and then left, so the map puts the columns in order. Texts
                // meeting in one column are joined with a space; "12" and "5" become the label "12
                // 5".
                QString &text = line[stops.column(cells.at(i).left)];
                text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + cells.at(i).text;
            }
            // row is 0-based, so MaxRow itself is still usable and the message names MaxRow + 1
            // rows.
            if (row > Xls::MaxRow)
                throw ReportError(QStringLiteral("报表超过Excel工作表的%1行，文件没有保存：%2").arg(Xls::MaxRow + 1).arg(shown(path)));
            for (const auto &[column, text] : line) {
                double value = 0;
                if (plainNumber(text, &value))
                    XlsWriteNumber(*f, row, column, value);
                else
                    XlsWriteLabel(*f, row, column, text);
            }
            ++row;
        }
    }
    XlsCloseFile(*f);
    return f->lostCells();
}
}

QString buttonText(Format f)
{
    switch (f) {
    case Format::Pdf: return QStringLiteral("导出PDF");
    case Format::Bmp: return QStringLiteral("导出BMP");
    case Format::Jpeg: return QStringLiteral("导出JPEG");
    case Format::Xls: return QStringLiteral("导出Excel");
    }
    return QString();
}

QString filter(Format f)
{
    switch (f) {
    case Format::Pdf: return QStringLiteral("PDF文件 (*.pdf)");
    case Format::Bmp: return QStringLiteral("BMP图片 (*.bmp)");
    case Format::Jpeg: return QStringLiteral("JPEG图片 (*.jpg *.jpeg)");
    case Format::Xls: return QStringLiteral("Excel文件 (*.xls)");
    }
    return QString();
}

QString suffix(Format f)
{
    switch (f) {
    case Format::Pdf: return QStringLiteral("pdf");
    case Format::Bmp: return QStringLiteral("bmp");
    case Format::Jpeg: return QStringLiteral("jpg");
    case Format::Xls: return QStringLiteral("xls");
    }
    return QString();
}

// Only the last suffix is split off, so inner dots survive: page 1 of "a.b.jpg" is "a.b_2.jpg",
// and "out" without a suffix gives "out_2".
QString pageFile(const QString &path, int page)
{
    if (page == 0)
        return path;
    const QFileInfo fi(path);
    const QString name = fi.completeSuffix().isEmpty()
                             ? fi.fileName() + QStringLiteral("_%1").arg(page + 1)
                             : fi.completeBaseName() + QStringLiteral("_%1.").arg(page + 1) + fi.suffix();
    return QDir(fi.path()).filePath(name);
}

QStringList write(const PreparedReport &report, const QString &path, Format f, int *lostCells)
{
    // Cleared first so that formats without cells, and a sheet export that throws, leave 0 and not
    // the caller's old value.
    if (lostCells)
        *lostCells = 0;
    switch (f) {
    case Format::Pdf:
        ReportRender::exportPdf(report, path);
        return {path};
    case Format::Bmp:
        return writeImages(report, path, "BMP");
    case Format::Jpeg:
        return writeImages(report, path, "JPEG");
    case Format::Xls: {
        const int lost = writeXls(report, path);
        if (lostCells)
            *lostCells = lost;
        return {path};
    }
    }
    return {};
}
}
