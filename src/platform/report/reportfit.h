#pragma once
#include <QString>
#include <QStringList>
#include "platform/report/reportmodel.h"

// Where the items and bands of a template may stand so that preview and print show them: an
// item inside its band (from the band's top to its height, across the paper from its left
// edge to its right edge; items count from the left margin and may stand in it), and every
// band with the bands printed on each page (page header and footer, master and column header)
// fitting one sheet together with the tallest band of the body (detail, master footer, summary).
namespace ReportFit {
struct Range {
    double lo = 0, hi = 0;
    double clamp(double v) const;   // v limited to [lo, hi] (lo when the range is empty)
};

// The positions and sizes a band's item may take, the other values of the item kept. A line's
// width and height run from its start to its end and may be negative.
Range left(const ReportTemplate &t, int band, const ReportItem &it);
Range top(const ReportTemplate &t, int band, const ReportItem &it);
Range width(const ReportTemplate &t, int band, const ReportItem &it);
Range height(const ReportTemplate &t, int band, const ReportItem &it);

// The tallest the band may be with the other bands as they are (at most the printable height).
double bandRoom(const ReportTemplate &t, int band);
// A height asked for the band, limited to its room; a band already taller than its room (from
// the text) may keep its height or shrink, never grow.
double bandHeight(const ReportTemplate &t, int band, double asked);

// The Chinese names of the bands ("页眉" ...) and item kinds ("文字" ...) the designer shows.
QString bandCaption(int band);
QString kindCaption(ReportItem::Type type);

// The highest the band's top stands on a page: under the headers (the page footer: at the foot).
double printedTop(const ReportTemplate &t, int band);
// What would not print, one line each: the bands that do not fit one sheet with the bands of
// every page, and the items that stand off the paper even where their band stands highest
// ("页眉 文字“[qkhdb_s.gsmc]”（左 0 mm，上 500 mm，…）").
QStringList faults(const ReportTemplate &t);
}
