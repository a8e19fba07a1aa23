/*
 * Draws laid-out pages, measured in millimetres, on an image, a PDF or a printer. All three ways
 * work out the device's dots per millimetre and leave the drawing to paintPage, so a page has the
 * same geometry everywhere. Fonts are resolved against the installed families and sized in the
 * same dots. For PDF and printer, the layout of a page must be set before that page is begun.
 */
#include "platform/report/reportrender.h"
#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QBuffer>
#include "platform/safefile.h"

namespace ReportRender {
namespace {
// Families whose PDF text extracts as typed come first: Qt's PDF output maps some glyphs of
// the Noto CJK collection to other code points (and drops digits), so they are the last resort.
const QStringList kSerifCjk = {QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
                               QStringLiteral("Droid Sans Fallback"), QStringLiteral("Noto Serif CJK SC"),
                               QStringLiteral("Noto Sans CJK SC")};
// The first installed entry is taken, so the order is the preference.
const QStringList kSansCjk = {QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Zen Hei"),
                              QStringLiteral("Droid Sans Fallback"), QStringLiteral("Noto Sans CJK SC"),
                              QStringLiteral("Noto Serif CJK SC")};

// Decides which fallback list a family gets. Besides the listed names, "Sans" or "Hei" anywhere in
// the name counts, in any case; everything else, an empty name too, is treated as serif.
bool sansName(const QString &name)
{
    static const QStringList sans = {QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("微软雅黑"),
                                     QStringLiteral("Microsoft YaHei"), QStringLiteral("幼圆"), QStringLiteral("Arial"),
                                     QStringLiteral("Tahoma"), QStringLiteral("Verdana")};
    return sans.contains(name, Qt::CaseInsensitive) || name.contains(QLatin1String("Sans"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("Hei"), Qt::CaseInsensitive);
}
}

// An installed family is used as it is, otherwise the first installed one of the matching list. If
// none is there, the name goes back unchanged and the choice is left to Qt.
QString fontFamily(const QString &templateFamily)
{
    // Kept for the life of the process, so a font installed later is not noticed for names already
    // asked. The table has no lock, so calls must not overlap between threads.
    static QHash<QString, QString> cache;
    auto it = cache.constFind(templateFamily);
    if (it != cache.constEnd())
        return *it;
    const QStringList installed = QFontDatabase::families();
    QString chosen;
    if (!templateFamily.isEmpty() && installed.contains(templateFamily, Qt::CaseInsensitive)) {
        chosen = templateFamily;
    } else {
        for (const QString &c : sansName(templateFamily) ? kSansCjk : kSerifCjk)
            if (installed.contains(c, Qt::CaseInsensitive)) {
                chosen = c;
                break;
            }
        if (chosen.isEmpty())
            chosen = templateFamily;
    }
    cache.insert(templateFamily, chosen);
    return chosen;
}

// Adds a Chinese family behind the template's own, so that a Latin font such as Arial still has
// somewhere to take Chinese glyphs from. When both resolve to the same family it is listed once.
QStringList fontFamilies(const QString &templateFamily)
{
    const QString family = fontFamily(templateFamily);
    const QString chinese = fontFamily(sansName(templateFamily) ? QStringLiteral("黑体") : QStringLiteral("宋体"));
    if (family.compare(chinese, Qt::CaseInsensitive) == 0)
        return {family};
    return {family, chinese};
}

QFont font(const ReportFont &f, double dotsPerMm)
{
    QFont q;
    q.setFamilies(fontFamilies(f.family));
    // Points to millimetres to dots: 10 pt is 3.53 mm, at 600 dpi (23.62 dots per mm) 83 pixels. A
    // pixel size keeps the text in scale with its box whatever resolution the device reports. Qt
    // needs at least 1.
    q.setPixelSize(qMax(1, qRound(f.size * 25.4 / 72.0 * dotsPerMm)));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    return q;
}

// `origin` is in device units and is not scaled. Elements are drawn in list order, so later ones
// cover earlier ones. The painter's state is restored at the end.
void paintPage(QPainter &p, const ReportPage &page, double dpm, QPointF origin)
{
    auto pt = [&](double x, double y) { return QPointF(origin.x() + x * dpm, origin.y() + y * dpm); };
    auto rc = [&](const QRectF &r) { return QRectF(pt(r.left(), r.top()), QSizeF(r.width() * dpm, r.height() * dpm)); };
    auto pen = [&](double widthMm) {
        QPen pn(Qt::black);
        // Thin lines keep at least one dot: 0.2 mm at 4 dots per mm would be 0.8.
        pn.setWidthF(qMax(1.0, widthMm * dpm));
        return pn;
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const ReportElement &e : page.elements) {
        switch (e.type) {
        case ReportItem::Type::Line:
            p.setPen(pen(e.penWidth));
            p.drawLine(pt(e.line.x1(), e.line.y1()), pt(e.line.x2(), e.line.y2()));
            break;
        case ReportItem::Type::Rect:
            // Width 0 means no outline here, whereas a line of width 0 is still drawn one dot
            // wide.
            p.setPen(e.penWidth > 0 ? pen(e.penWidth) : QPen(Qt::NoPen));
            p.setBrush(e.fill.isValid() ? QBrush(e.fill) : QBrush(Qt::NoBrush));
            p.drawRect(rc(e.rect));
            p.setBrush(Qt::NoBrush);
            break;
        case ReportItem::Type::Image:
            // Stretched to the rectangle; the picture's own proportions are not kept.
            p.drawImage(rc(e.rect), e.image);
            break;
        case ReportItem::Type::Text: {
            const QRectF r = rc(e.rect);
            if (!e.text.isEmpty()) {
                p.setPen(Qt::black);
                p.setFont(font(e.font, dpm));
                // Text stands 0.6 mm clear of the left and right edges, so a 40 mm box leaves 38.8
                // mm. The frame below uses the full box.
                const double pad = 0.6 * dpm;
                const QRectF inner = r.adjusted(pad, 0, -pad, 0);
                const int flags = int(e.align) | (e.wrap ? Qt::TextWordWrap : 0);
                p.drawText(inner, flags, e.text);
            }
            // Outside the text check, so an empty cell still gets its borders.
            if (!e.frame.isEmpty()) {
                p.setPen(pen(e.penWidth));
                if (e.frame.contains(QLatin1Char('l')))
                    p.drawLine(r.topLeft(), r.bottomLeft());
                if (e.frame.contains(QLatin1Char('t')))
                    p.drawLine(r.topLeft(), r.topRight());
                if (e.frame.contains(QLatin1Char('r')))
                    p.drawLine(r.topRight(), r.bottomRight());
                if (e.frame.contains(QLatin1Char('b')))
                    p.drawLine(r.bottomLeft(), r.bottomRight());
            }
            break;
        }
        }
    }
    p.restore();
}

QImage pageImage(const ReportPage &page, double dpm)
{
    QImage img(qMax(1, qRound(page.size.width() * dpm)), qMax(1, qRound(page.size.height() * dpm)),
               QImage::Format_RGB32);
    // Needed because a new QImage holds undefined pixels and paintPage draws no background.
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, dpm);
    p.end();
    return img;
}

namespace {
// QPageLayout turns the sheet itself, so the size must be given upright: 241 x 140 becomes 140 x
// 241 with Landscape. ExactMatch keeps a near-standard size from being swapped for the standard
// one, and zero margins put the origin at the paper's corner.
QPageLayout layoutFor(const QSizeF &mm)
{
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}
}

// The PDF is built in memory and written only once complete, so an exception from `draw` leaves
// `path` untouched. The inner block ends the writer before its buffer and before the bytes are
// used. `draw` must end any painter it starts.
void savePdf(const QString &path, const QString &title, const std::function<void(QPdfWriter &)> &draw)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter w(&buffer);
        w.setTitle(title);
        w.setCreator(QStringLiteral("Velmora"));
        draw(w);
    }
    QString error;
    if (!SafeFile::writeAll(path, bytes, &error, -1, QStringLiteral("PDF文件不能写入，文件没有保存：%1\n%2")))
        throw ReportError(error);
}

void exportPdf(const PreparedReport &report, const QString &path)
{
    savePdf(path, report.title, [&](QPdfWriter &w) {
        w.setResolution(600);
        // Must match the resolution set above; 241 mm come to 5693 dots.
        const double dpm = 600 / 25.4;
        if (!report.pages.isEmpty())
            w.setPageLayout(layoutFor(report.pages.first().size));
        QPainter p;
        if (!p.begin(&w))
            throw ReportError(QStringLiteral("PDF文件不能写入：%1").arg(QDir::toNativeSeparators(path)));
        for (int i = 0; i < report.pages.size(); ++i) {
            // begin has already opened the first page, so newPage is called only from the second
            // on.
            if (i > 0) {
                w.setPageLayout(layoutFor(report.pages.at(i).size));
                w.newPage();
            }
            paintPage(p, report.pages.at(i), dpm);
        }
        p.end();
    });
}

// Pages count from 1 and `last` is included. Values of 0 or less mean the whole report from that
// side: with 10 pages, 0 and 99 print 1 to 10. `first` must not lie beyond the last page or beyond
// `last`.
void print(const PreparedReport &report, QPrinter *printer, int first, int last)
{
    if (report.pages.isEmpty())
        return;
    if (first <= 0)
        first = 1;
    if (last <= 0 || last > report.pages.size())
        last = report.pages.size();
    // Measures from the paper's corner instead of the printable area, as the page coordinates
    // expect.
    printer->setFullPage(true);
    printer->setPageLayout(layoutFor(report.pages.at(first - 1).size));
    printer->setDocName(report.title);
    QPainter p;
    if (!p.begin(printer))
        throw ReportError(QStringLiteral("打印机不能打印：%1").arg(printer->printerName()));
    // Read from the printer rather than fixed: 300 dpi gives 11.81 dots per mm.
    const double dpm = printer->resolution() / 25.4;
    for (int i = first - 1; i < last; ++i) {
        if (i > first - 1) {
            printer->setPageLayout(layoutFor(report.pages.at(i).size));
            printer->newPage();
        }
        paintPage(p, report.pages.at(i), dpm);
    }
    p.end();
}
}
