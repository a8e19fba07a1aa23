#include "platform/report/reportfit.h"
#include <algorithm>

namespace ReportFit {
namespace {
constexpr double kSlack = 1e-6;

bool printsOnEveryPage(int band)
{
    return band == ReportTemplate::PageHeader || band == ReportTemplate::MasterHeader
        || band == ReportTemplate::ColumnHeader || band == ReportTemplate::PageFooter;
}

double printable(const ReportTemplate &t) { return t.pageSize.height() - t.margins.top() - t.margins.bottom(); }

// Across: from the paper's left edge to its right edge, counted from the left margin.
Range across(const ReportTemplate &t) { return {-t.margins.left(), t.pageSize.width() - t.margins.left()}; }
Range down(const ReportTemplate &t, int band) { return {0, t.bands[band].height}; }

// The start of an extent [start, start + size] (size may be negative) inside `room`.
Range startWithin(Range room, double size) { return {room.lo - std::min(0.0, size), room.hi - std::max(0.0, size)}; }
// The size of an extent from `start` inside `room`: its end in the room.
Range sizeWithin(Range room, double start) { return {room.lo - start, room.hi - start}; }

QString fmt(double v) { return QString::number(v, 'g', 10); }

QString describe(int band, const ReportItem &it)
{
    QString s = bandCaption(band) + QLatin1Char(' ') + kindCaption(it.type);
    if (it.type == ReportItem::Type::Text)
        s += QStringLiteral("“%1”").arg(it.text.size() > 30 ? it.text.left(30) + QStringLiteral("…") : it.text);
    else if (it.type == ReportItem::Type::Image)
        s += QStringLiteral("“%1”").arg(it.file);
    return s + QStringLiteral("（左 %1 mm，上 %2 mm，宽 %3 mm，高 %4 mm）").arg(fmt(it.x), fmt(it.y), fmt(it.w), fmt(it.h));
}

bool inside(Range r, double a, double b)
{
    return std::min(a, b) >= r.lo - kSlack && std::max(a, b) <= r.hi + kSlack;
}
}

QString bandCaption(int band)
{
    static const char *const names[] = {"页眉", "主项头", "栏目头", "明细", "主项尾", "页脚", "总结"};
    return band >= 0 && band < ReportTemplate::BandCount ? QString::fromUtf8(names[band]) : QString();
}

QString kindCaption(ReportItem::Type type)
{
    static const char *const kinds[] = {"文字", "线", "框", "图片"};
    return QString::fromUtf8(kinds[int(type)]);
}

double Range::clamp(double v) const { return hi < lo ? lo : std::clamp(v, lo, hi); }

Range left(const ReportTemplate &t, int, const ReportItem &it) { return startWithin(across(t), it.w); }
Range top(const ReportTemplate &t, int band, const ReportItem &it) { return startWithin(down(t, band), it.h); }
Range width(const ReportTemplate &t, int, const ReportItem &it) { return sizeWithin(across(t), it.x); }
Range height(const ReportTemplate &t, int band, const ReportItem &it) { return sizeWithin(down(t, band), it.y); }

double bandRoom(const ReportTemplate &t, int band)
{
    double everyPage = 0, body = 0;
    for (int b = 0; b < ReportTemplate::BandCount; ++b) {
        if (b == band || !t.bands[b].present)
            continue;
        if (printsOnEveryPage(b))
            everyPage += t.bands[b].height;
        else
            body = std::max(body, t.bands[b].height);
    }
    // A band of every page leaves room for the tallest body band; a body band shares its
    // page only with the bands of every page.
    return printable(t) - everyPage - (printsOnEveryPage(band) ? body : 0);
}

double bandHeight(const ReportTemplate &t, int band, double asked)
{
    const double room = bandRoom(t, band);
    if (asked <= room + kSlack)
        return asked;
    return std::max(room, std::min(t.bands[band].height, asked));
}

double printedTop(const ReportTemplate &t, int band)
{
    if (band == ReportTemplate::PageFooter)
        return t.pageSize.height() - t.margins.bottom() - t.bands[band].height;
    // The body goes on over further pages: at best a band starts under the headers.
    double y = t.margins.top();
    for (int b = 0; b < band; ++b)
        if (t.bands[b].present && printsOnEveryPage(b))
            y += t.bands[b].height;
    return y;
}

QStringList faults(const ReportTemplate &t)
{
    QStringList out;
    for (int b = 0; b < ReportTemplate::BandCount; ++b) {
        const ReportBand &band = t.bands[b];
        if (!band.present)
            continue;
        if (band.height > bandRoom(t, b) + kSlack)
            out << QStringLiteral("报表带“%1”高 %2 mm，和每页都打印的报表带一起放不进一张纸（最多 %3 mm）")
                       .arg(bandCaption(b), fmt(band.height), fmt(std::max(0.0, bandRoom(t, b))));
        // The paper as seen from the band where it first prints.
        const double top = printedTop(t, b);
        const Range paperDown{-top, t.pageSize.height() - top};
        for (const ReportItem &it : band.items)
            if (!inside(across(t), it.x, it.x + it.w) || !inside(paperDown, it.y, it.y + it.h))
                out << describe(b, it);
    }
    return out;
}
}
