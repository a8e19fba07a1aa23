#pragma once
#include <QImage>
#include <QPointF>
#include <QString>
#include "platform/report/reportengine.h"

#include <functional>

class QPainter;
class QPdfWriter;
class QPrinter;

// Draws prepared pages on any paint device: the preview, the printer, PDF files.
namespace ReportRender {
// The installed family a template's font name is drawn with: a family that is installed
// is used as it is; "宋体", "黑体" and other missing (Chinese) families map to an installed
// CJK family whose text stays searchable in PDF files.
QString fontFamily(const QString &templateFamily);
// The families text named `templateFamily` is set in: fontFamily() and, when that is not
// the Chinese face itself, the installed Chinese face (as for "宋体", or "黑体" for a sans
// name) for every character it lacks. So no Chinese character falls to the system's
// fallback, which may choose a Japanese face whose PDF text reads back as other code
// points (日 as the Kangxi radical ⽇).
QStringList fontFamilies(const QString &templateFamily);
QFont font(const ReportFont &f, double dotsPerMm);

// Paints one page with its top left corner at `origin` (device pixels), `dotsPerMm` pixels a mm.
void paintPage(QPainter &p, const ReportPage &page, double dotsPerMm, QPointF origin = QPointF());
QImage pageImage(const ReportPage &page, double dotsPerMm);

// Writes every page to a PDF file; a file that cannot be written throws ReportError.
void exportPdf(const PreparedReport &report, const QString &path);
// A PDF file drawn by `draw` on a writer in memory, then written completely or not at all:
// a failure (a full disk ...) leaves any old file and throws ReportError with the message.
void savePdf(const QString &path, const QString &title, const std::function<void(QPdfWriter &)> &draw);
// Prints pages first..last (1-based; 0 = all) on a set-up printer.
void print(const PreparedReport &report, QPrinter *printer, int first = 0, int last = 0);
}
