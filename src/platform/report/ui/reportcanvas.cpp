/*
 * Edits a report template on a drawn sheet: it paints bands and items and turns mouse and key
 * input into changes of the template it was given. The template is in millimetres and the widget
 * in pixels; painting and hit tests both convert through toWidget(), so a click meets what is
 * drawn. A mouse press chooses the drag mode and copies the starting values, moves recompute from
 * those copies, and the release reports the change through edited(). The selection holds band and
 * index pairs, not pointers, so after the template is changed from outside modelChanged() must run
 * before the canvas uses the selection again.
 */
#include "platform/report/ui/reportcanvas.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportfit.h"
#include "platform/report/reportrender.h"
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kRuler = 22;   // px
constexpr double kPad = 12;     // px around the paper
// Counted in by both relayout() and zoomForWidth(), which must agree on the fixed widths beside
// the paper.
constexpr double kLabel = 120;  // px for the band names right of the paper
constexpr double kHandle = 6;   // px
// Smallest width and height a resize leaves a box; lines are exempt because their extents may be
// zero or negative.
constexpr double kMinSize = 0.5;   // mm

// Keeps positions to thousandths of a millimetre, so repeated steps of 0.1 do not leave values
// such as 0.30000000000000004 in the template.
double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// Narrows [lo, hi], the moves along one axis, to those that keep the extent a..b inside
// [0, size]. An extent larger than the room (only typed in the panel) sets no limit.
void keepInside(double a, double b, double size, double &lo, double &hi)
{
    // A line drawn leftwards or upwards has its end before its start, so the two are ordered
    // first.
    const double from = std::min(a, b), to = std::max(a, b);
    if (to - from > size)
        return;
    // An extent 10..40 in a room of 190 allows moves from -10 to 150. Calls for several items
    // narrow the same range further.
    lo = std::max(lo, -from);
    hi = std::min(hi, size - to);
}

// Projects `p` on the line through a and b and measures to the nearest point of the segment. A
// segment without length uses t = 0, the distance to `a`, and avoids a division by zero.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p - a).x() * d.x() + (p - a).y() * d.y()) / len2 : 0;
    // Beyond the ends the nearest point is the end itself: for a segment 0..10 and a point at 12,
    // t = 1.2 becomes 1 and the distance is 2.
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * d - p;
    return std::sqrt(q.x() * q.x() + q.y() * q.y());
}
}

// `tpl` must not be null and must outlive the canvas, which reads and changes it directly.
// relayout() already needs it here.
ReportCanvas::ReportCanvas(ReportTemplate *tpl, QWidget *parent) : QWidget(parent), m_tpl(tpl)
{
    setObjectName(QStringLiteral("canvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // over handles and edges.
    setMouseTracking(true);
    relayout();
}

QString ReportCanvas::bandCaption(int band) { return ReportFit::bandCaption(band); }

// Images are cached under the name the item gives, so a new folder has to empty the cache.
void ReportCanvas::setImageDir(const QString &dir)
{
    m_imageDir = dir;
    m_images.clear();
    update();
}

// One inch is 25.4 mm: at 96 dpi and zoom 1 this is about 3.78 pixels a mm.
double ReportCanvas::dotsPerMm() const { return m_zoom * logicalDpiX() / 25.4; }

void ReportCanvas::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.2, 8.0);
    relayout();
    update();
}

// Solves the width formula of relayout() for the zoom. At 96 dpi, 960 pixels leave 794 for the
// paper, and A4 at 210 mm needs 793.7, so the zoom is about 1. Too little room ends at the lower
// limit.
double ReportCanvas::zoomForWidth(int pixels) const
{
    const double avail = pixels - kRuler - 2 * kPad - kLabel;
    return std::clamp(avail / (m_tpl->pageSize.width() * logicalDpiX() / 25.4), 0.2, 8.0);
}

void ReportCanvas::setGrid(double mm)
{
    // Must stay above zero: snapped() divides by it and the dot loops in paintEvent() advance by
    // it.
    m_grid = mm > 0 ? mm : 1.0;
    update();
}

// Drops the item selection. A band out of range or not present becomes -1, so `m_band` can be used
// as an index once it is known not to be negative.
void ReportCanvas::selectBand(int band)
{
    m_sel.clear();
    m_band = band >= 0 && band < ReportTemplate::BandCount && m_tpl->bands[band].present ? band : -1;
    update();
    emit selectionChanged();
}

// Checked way from a Ref to its item, null when it no longer exists. The pointer leads into the
// band's vector, so do not keep it across an insert or a removal.
ReportItem *ReportCanvas::item(Ref r)
{
    if (r.band < 0 || r.band >= ReportTemplate::BandCount || !m_tpl->bands[r.band].present)
        return nullptr;
    QVector<ReportItem> &items = m_tpl->bands[r.band].items;
    return r.index >= 0 && r.index < items.size() ? &items[r.index] : nullptr;
}

QPointF ReportCanvas::pageOrigin() const { return QPointF(kRuler + kPad, kRuler + kPad); }

QPointF ReportCanvas::toWidget(double xMm, double yMm) const
{
    const double dpm = dotsPerMm();
    return pageOrigin() + QPointF(xMm * dpm, yMm * dpm);
}

// Top edge in mm from the top of the paper, or -1 for a band that is not there. With a top margin
// of 10 and bands of 20 and 8 before it, a band starts at 38.
double ReportCanvas::bandTop(int band) const
{
    if (band < 0 || band >= ReportTemplate::BandCount || !m_tpl->bands[band].present)
        return -1;
    double y = m_tpl->margins.top();
    for (int b = 0; b < band; ++b)
        if (m_tpl->bands[b].present)
            y += m_tpl->bands[b].height;
    return y;
}

double ReportCanvas::bandBottomY(int band) const
{
    const double top = bandTop(band);
    return top < 0 ? -1 : toWidget(0, top + m_tpl->bands[band].height).y();
}

// Position on the paper, with the left margin and band top added. It is normalized, so a line with
// negative extent gives a proper rectangle too.
QRectF ReportCanvas::itemMm(Ref r) const
{
    const double top = bandTop(r.band);
    if (top < 0 || r.index < 0 || r.index >= m_tpl->bands[r.band].items.size())
        return {};
    const ReportItem &it = m_tpl->bands[r.band].items.at(r.index);
    const QPointF a(m_tpl->margins.left() + it.x, top + it.y);
    return QRectF(a, QSizeF(it.w, it.h)).normalized();
}

QRectF ReportCanvas::itemRect(Ref r) const
{
    const QRectF mm = itemMm(r);
    // A rectangle with no size at 0,0 is what itemMm() returns for an invalid Ref; one with no
    // size elsewhere keeps its place.
    if (mm.isNull() && mm.topLeft().isNull())
        return {};
    return QRectF(toWidget(mm.left(), mm.top()), toWidget(mm.right(), mm.bottom()));
}

// Fixes the widget size from zoom, paper and bands. When margins and bands need 310 mm on a 297 mm
// sheet, the sheet is shown 310 mm high so the lower bands stay reachable.
void ReportCanvas::relayout()
{
    double content = m_tpl->margins.top() + m_tpl->margins.bottom();
    for (const ReportBand &b : m_tpl->bands)
        if (b.present)
            content += b.height;
    const double dpm = dotsPerMm();
    const double h = std::max(m_tpl->pageSize.height(), content);
    setFixedSize(int(std::ceil(kRuler + 2 * kPad + m_tpl->pageSize.width() * dpm + kLabel)),
                 int(std::ceil(kRuler + 2 * kPad + h * dpm)));
}

// Brings the canvas in line with a template changed elsewhere. Refs that no longer lead to an item
// are dropped, since later code dereferences the selected items without asking again.
void ReportCanvas::modelChanged()
{
    QVector<Ref> keep;
    for (const Ref &r : std::as_const(m_sel))
        if (item(r))
            keep.append(r);
    m_sel = keep;
    if (m_band >= 0 && !m_tpl->bands[m_band].present)
        m_band = -1;
    // Lets image files that were replaced or added since then be loaded anew.
    m_images.clear();
    relayout();
    update();
    emit selectionChanged();
}

// Limits one common move so that the items stay on the paper and in their bands. `items` runs
// parallel to `m_sel`: items[i] is the copy of the item m_sel[i] points to.
QPointF ReportCanvas::insideBands(const QVector<ReportItem> &items, double mx, double my) const
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    double loX = -inf, hiX = inf, loY = -inf, hiY = inf;
    for (int i = 0; i < items.size() && i < m_sel.size(); ++i) {
        const ReportItem &it = items[i];
        // Across, the paper: a band's items count from the left margin and may stand in it.
        keepInside(it.x + m_tpl->margins.left(), it.x + it.w + m_tpl->margins.left(), m_tpl->pageSize.width(), loX, hiX);
        keepInside(it.y, it.y + it.h, m_tpl->bands[m_sel[i].band].height, loY, hiY);
    }
    // Items already outside can ask for opposite moves and leave an empty range; that axis then
    // stays unlimited, as std::clamp needs ordered bounds.
    if (loX <= hiX)
        mx = std::clamp(mx, loX, hiX);
    if (loY <= hiY)
        my = std::clamp(my, loY, hiY);
    return {mx, my};
}

// Goes to the nearest grid multiple: with a grid of 2.5, 6.1 becomes 5. Without snapping it is
// only rounded.
double ReportCanvas::snapped(double v) const
{
    if (!m_snap)
        return round3(v);
    return round3(std::round(v / m_grid) * m_grid);
}

// Common end of an edit. relayout() comes first because band heights may have changed, and
// edited() goes out last, when the canvas already fits the template.
void ReportCanvas::emitEdited()
{
    relayout();
    update();
    emit edited();
}

// ---- painting

void ReportCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x8a, 0x8a, 0x8a));
    const double dpm = dotsPerMm();
    const QSizeF paper = m_tpl->pageSize;
    double content = m_tpl->margins.top() + m_tpl->margins.bottom();
    for (const ReportBand &b : m_tpl->bands)
        if (b.present)
            content += b.height;
    // The same height as in relayout(), so the painted sheet fills the widget size chosen there.
    const double height = std::max(paper.height(), content);
    const QRectF page(toWidget(0, 0), toWidget(paper.width(), height));
    p.fillRect(page.translated(3, 3), QColor(0x55, 0x55, 0x55));
    p.fillRect(page, Qt::white);
    // The dashed line marks where the paper really ends; 0.001 mm absorbs rounding in the sum of
    // the heights.
    if (content > paper.height() + 0.001) {   // the bands do not fit one sheet
        p.setPen(QPen(Qt::red, 1, Qt::DashLine));
        const double y = toWidget(0, paper.height()).y();
        p.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
    }
    const double left = m_tpl->margins.left(), right = paper.width() - m_tpl->margins.right();
    p.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 1, Qt::DotLine));
    p.drawRect(QRectF(toWidget(left, m_tpl->margins.top()), toWidget(right, paper.height() - m_tpl->margins.bottom())));

    // Bands, their grid and their names.
    const QFont labelFont = font();
    for (int b = 0; b < ReportTemplate::BandCount; ++b) {
        const ReportBand &band = m_tpl->bands[b];
        if (!band.present)
            continue;
        const double top = bandTop(b);
        const QRectF area(toWidget(left, top), toWidget(right, top + band.height));
        // `m_band` is also set while items of the band are selected, so the highlight is limited
        // to a band selected on its own.
        if (b == m_band && m_sel.isEmpty())
            p.fillRect(area, QColor(0xff, 0xf6, 0xc8));
        // Dots closer than 6 pixels are left out: at 3.78 pixels a mm a 1 mm grid is hidden and a
        // 2 mm grid shown.
        if (m_snap && m_grid * dpm >= 6) {
            QVector<QPointF> dots;
            // The small allowance keeps the last row and column when repeated adding ends slightly
            // above the edge.
            for (double y = 0; y <= band.height + 1e-6; y += m_grid)
                for (double x = 0; x <= right - left + 1e-6; x += m_grid)
                    dots.append(toWidget(left + x, top + y));
            p.setPen(QPen(QColor(0xb0, 0xb0, 0xd0), 1));
            p.drawPoints(dots.constData(), int(dots.size()));
        }
        p.setPen(QPen(QColor(0x40, 0x70, 0xc0), 1, Qt::DashLine));
        const double bottom = toWidget(0, top + band.height).y();
        // Runs on into the label column up to the same x that hitBandEdge() accepts, so the whole
        // visible line can be dragged.
        p.drawLine(QPointF(page.left(), bottom), QPointF(page.right() + kLabel - 8, bottom));
        p.setFont(labelFont);
        p.setPen(b == m_band ? QColor(0x00, 0x30, 0x90) : QColor(0x20, 0x20, 0x20));
        const QRectF label(page.right() + 6, toWidget(0, top).y(), kLabel - 10, std::max(14.0, band.height * dpm));
        p.drawText(label, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   QStringLiteral("%1 %2mm").arg(bandCaption(b)).arg(band.height));
    }

    // The items as they print, texts with their source.
    ReportPage shown;
    // The items are gathered into a page for ReportRender, so drawing is shared with the printed
    // output. Texts keep their source, with no data filled in.
    shown.size = paper;
    for (int b = 0; b < ReportTemplate::BandCount; ++b) {
        const ReportBand &band = m_tpl->bands[b];
        if (!band.present)
            continue;
        const double top = bandTop(b);
        for (const ReportItem &it : band.items) {
            ReportElement e;
            e.type = it.type;
            const QPointF at(left + it.x, top + it.y);
            e.rect = QRectF(at, QSizeF(it.w, it.h));
            e.line = QLineF(at, at + QPointF(it.w, it.h));
            e.text = it.text;
            e.font = it.font;
            e.align = it.align;
            e.wrap = it.wrap;
            e.frame = it.frame;
            e.penWidth = it.penWidth;
            e.fill = it.fill;
            if (it.type == ReportItem::Type::Image) {
                // Failed loads are cached as null images too, so a missing file is not looked up
                // at each repaint.
                auto img = m_images.find(it.file);
                if (img == m_images.end())
                    img = m_images.insert(it.file, QImage(QDir(m_imageDir).filePath(it.file)));
                e.image = *img;
                // An image that cannot be loaded becomes a framed text with its file name, which
                // keeps it visible and easy to select.
                if (e.image.isNull()) {
                    e.type = ReportItem::Type::Text;
                    e.text = QStringLiteral("图片 %1").arg(it.file);
                    e.align = Qt::AlignCenter;
                    e.frame = QStringLiteral("ltrb");
                }
            }
            // Shows the box of an unframed text while editing. It is painted directly and not
            // added to `shown`, so the element itself stays unframed.
            if (e.type == ReportItem::Type::Text && it.frame.isEmpty()) {
                p.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 1, Qt::DotLine));
                p.drawRect(QRectF(toWidget(e.rect.left(), e.rect.top()), toWidget(e.rect.right(), e.rect.bottom())));
            }
            shown.elements.append(e);
        }
    }
    // Called once after the loop, so items lie above the grid and guide lines of all bands.
    ReportRender::paintPage(p, shown, dpm, pageOrigin());

    // Selection, handles, rubber band.
    p.setBrush(Qt::NoBrush);
    for (const Ref &r : std::as_const(m_sel)) {
        p.setPen(QPen(QColor(0x10, 0x60, 0xe0), 1, Qt::DashLine));
        p.drawRect(itemRect(r).adjusted(-1, -1, 1, 1));
    }
    p.setPen(QPen(QColor(0x10, 0x60, 0xe0), 1));
    for (const QPointF &h : handles())
        p.fillRect(QRectF(h.x() - kHandle / 2, h.y() - kHandle / 2, kHandle, kHandle), QColor(0x10, 0x60, 0xe0));
    // The rectangle stays null from the press until the pointer has really moved.
    if (m_drag == Drag::Rubber && !m_rubber.isNull()) {
        p.setPen(QPen(QColor(0x10, 0x60, 0xe0), 1, Qt::DashLine));
        p.drawRect(m_rubber);
    }
    // Drawn last to cover whatever reaches into the strips at the top and left.
    drawRulers(p);
}

void ReportCanvas::drawRulers(QPainter &p)
{
    const double dpm = dotsPerMm();
    const QPointF o = pageOrigin();
    p.fillRect(QRectF(0, 0, width(), kRuler), QColor(0xf0, 0xf0, 0xe8));
    p.fillRect(QRectF(0, 0, kRuler, height()), QColor(0xf0, 0xf0, 0xe8));
    p.setPen(QColor(0x50, 0x50, 0x50));
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    // Ticks thin out with the zoom: each mm from 3 pixels a mm, every 5 mm from 1, else every 10
    // mm. At 1.89 pixels a mm the step is 5.
    const int step = dpm >= 3 ? 1 : (dpm >= 1 ? 5 : 10);
    for (int mm = 0; o.x() + mm * dpm < width(); mm += step) {
        const double x = o.x() + mm * dpm;
        const double len = mm % 10 == 0 ? 10 : (mm % 5 == 0 ? 6 : 3);
        p.drawLine(QPointF(x, kRuler - len), QPointF(x, kRuler));
        // Below 2 pixels a mm only every second centimetre is numbered, so the numbers do not run
        // into each other.
        if (mm % 10 == 0 && (mm % 20 == 0 || dpm >= 2))
            p.drawText(QPointF(x + 2, 10), QString::number(mm));
    }
    for (int mm = 0; o.y() + mm * dpm < height(); mm += step) {
        const double y = o.y() + mm * dpm;
        const double len = mm % 10 == 0 ? 10 : (mm % 5 == 0 ? 6 : 3);
        p.drawLine(QPointF(kRuler - len, y), QPointF(kRuler, y));
        if (mm % 10 == 0 && (mm % 20 == 0 || dpm >= 2))
            p.drawText(QPointF(1, y + 10), QString::number(mm));
    }
    p.fillRect(QRectF(0, 0, kRuler, kRuler), QColor(0xe0, 0xe0, 0xd8));
}

// ---- hit tests

QVector<QPointF> ReportCanvas::handles() const
{
    // A selection of several items has no handles, so a resize by mouse always concerns exactly
    // one item.
    if (m_sel.size() != 1)
        return {};
    const Ref r = m_sel.first();
    const double top = bandTop(r.band);
    const ReportItem &it = m_tpl->bands[r.band].items.at(r.index);
    const QPointF a = toWidget(m_tpl->margins.left() + it.x, top + it.y);
    const QPointF b = toWidget(m_tpl->margins.left() + it.x + it.w, top + it.y + it.h);
    // Start first, then end, not normalized: hitHandle() reports them as 10 and 11, and the resize
    // code relies on which is which.
    if (it.type == ReportItem::Type::Line)
        return {a, b};
    // Clockwise from the top left: 0, 2, 4 and 6 are corners, 1 and 5 the middles of top and
    // bottom, 3 and 7 those of right and left. Cursor choice and resizing depend on this order.
    const double cx = (a.x() + b.x()) / 2, cy = (a.y() + b.y()) / 2;
    return {a, QPointF(cx, a.y()), QPointF(b.x(), a.y()), QPointF(b.x(), cy),
            b, QPointF(cx, b.y()), QPointF(a.x(), b.y()), QPointF(a.x(), cy)};
}

// Accepts 4 pixels from a handle's centre on each axis. The result is 0..7 for a box, 10 or 11 for
// a line and -1 for none.
int ReportCanvas::hitHandle(QPointF pos) const
{
    const QVector<QPointF> hs = handles();
    for (int i = 0; i < hs.size(); ++i)
        if (std::abs(hs[i].x() - pos.x()) <= kHandle / 2 + 1 && std::abs(hs[i].y() - pos.y()) <= kHandle / 2 + 1)
            return hs.size() == 2 ? 10 + i : i;
    return -1;
}

// Searches bands and items in the reverse of the painting order, so of overlapping items the one
// on top is found.
ReportCanvas::Ref ReportCanvas::hitItem(QPointF pos) const
{
    for (int b = ReportTemplate::BandCount - 1; b >= 0; --b) {
        if (!m_tpl->bands[b].present)
            continue;
        const double top = bandTop(b);
        const QVector<ReportItem> &items = m_tpl->bands[b].items;
        for (int i = int(items.size()) - 1; i >= 0; --i) {
            const ReportItem &it = items.at(i);
            if (it.type == ReportItem::Type::Line) {
                const QPointF a = toWidget(m_tpl->margins.left() + it.x, top + it.y);
                const QPointF c = toWidget(m_tpl->margins.left() + it.x + it.w, top + it.y + it.h);
                // Measured to the line itself: its rectangle may have no thickness, or for a
                // slanted line cover much empty space.
                if (distanceToSegment(pos, a, c) <= 4)
                    return {b, i};
            } else if (itemRect({b, i}).adjusted(-1, -1, 1, 1).contains(pos)) {
                return {b, i};
            }
        }
    }
    // Callers test for `band` >= 0, so the default Ref stands for nothing hit.
    return {};
}

// Finds the band whose bottom edge lies within 3 pixels, from the left of the paper into the label
// column. If two edges are that close, the upper band wins.
int ReportCanvas::hitBandEdge(QPointF pos) const
{
    const double left = toWidget(0, 0).x();
    const double right = toWidget(m_tpl->pageSize.width(), 0).x() + kLabel - 8;
    if (pos.x() < left || pos.x() > right)
        return -1;
    for (int b = 0; b < ReportTemplate::BandCount; ++b)
        if (m_tpl->bands[b].present && std::abs(bandBottomY(b) - pos.y()) <= 3)
            return b;
    return -1;
}

int ReportCanvas::bandAt(QPointF pos) const
{
    const double left = toWidget(0, 0).x();
    const double right = toWidget(m_tpl->pageSize.width(), 0).x() + kLabel;
    if (pos.x() < left || pos.x() > right)
        return -1;
    // The bottom edge is excluded, so a point on the border of two bands belongs to the lower one.
    for (int b = 0; b < ReportTemplate::BandCount; ++b) {
        const double top = bandTop(b);
        if (top >= 0 && pos.y() >= toWidget(0, top).y() && pos.y() < bandBottomY(b))
            return b;
    }
    return -1;
}

// ---- mouse

void ReportCanvas::mousePressEvent(QMouseEvent *e)
{
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pos = e->position();
    m_press = pos;
    m_dragMoved = false;
    m_orig.clear();
    // Order matters: handles lie over their item and band edges may cross items, so they are
    // tested before the items. An item wins over the empty band behind it.
    m_handle = hitHandle(pos);
    if (m_handle >= 0) {
        m_drag = Drag::Resize;
        // The drag works from this copy and the whole distance since the press, so snapping and
        // rounding do not add up from move to move.
        m_orig.append(*item(m_sel.first()));
        return;
    }
    const int edge = hitBandEdge(pos);
    if (edge >= 0) {
        m_drag = Drag::Band;
        m_dragBand = edge;
        m_origHeight = m_tpl->bands[edge].height;
        selectBand(edge);
        return;
    }
    const Ref hit = hitItem(pos);
    const bool adding = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (hit.band >= 0) {
        // With Ctrl or Shift a click toggles the item. Taking one out starts no drag, so the rest
        // cannot be moved by accident.
        if (adding) {
            if (m_sel.contains(hit)) {
                m_sel.removeAll(hit);
                m_drag = Drag::None;
                update();
                emit selectionChanged();
                return;
            }
            m_sel.append(hit);
        } else if (!m_sel.contains(hit)) {
            // Reached only for an item not yet selected. Pressing on a selected one keeps the
            // group, so that it can be dragged together.
            m_sel = {hit};
        }
        m_pressHit = hit;
        m_pressAdding = adding;
        m_band = hit.band;
        // Filled once the selection is final, because the move code pairs m_orig[i] with m_sel[i].
        for (const Ref &r : std::as_const(m_sel))
            m_orig.append(*item(r));
        m_drag = Drag::Move;
        update();
        emit selectionChanged();
        return;
    }
    const int band = bandAt(pos);
    // With Ctrl or Shift held the old selection stays and the rubber band adds to it.
    if (!adding) {
        m_sel.clear();
        m_band = band;
    }
    m_drag = band >= 0 ? Drag::Rubber : Drag::None;
    m_rubber = QRectF();
    update();
    emit selectionChanged();
}

void ReportCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    // No drag is going on, so only the cursor changes. The tests run in the same order as in
    // mousePressEvent(), so it shows what a press would do.
    if (m_drag == Drag::None) {
        const int h = hitHandle(pos);
        if (h == 0 || h == 4)
            setCursor(Qt::SizeFDiagCursor);
        else if (h == 2 || h == 6)
            setCursor(Qt::SizeBDiagCursor);
        else if (h == 1 || h == 5 || hitBandEdge(pos) >= 0)
            setCursor(Qt::SizeVerCursor);
        else if (h == 3 || h == 7)
            setCursor(Qt::SizeHorCursor);
        else if (h >= 10)
            setCursor(Qt::CrossCursor);
        else if (hitItem(pos).band >= 0)
            setCursor(Qt::SizeAllCursor);
        else
            unsetCursor();
        return;
    }
    const QPointF d = pos - m_press;
    // A click that shakes by less than 3 pixels in total is no drag. Once past that the flag stays
    // set, so an item can be brought back to its start.
    if (!m_dragMoved && std::abs(d.x()) + std::abs(d.y()) < 3)
        return;
    m_dragMoved = true;
    const double dpm = dotsPerMm();
    const double dx = d.x() / dpm, dy = d.y() / dpm;
    switch (m_drag) {
    case Drag::Move: {
        const ReportItem &first = m_orig.first();
        // Dropped items stay inside their bands, where preview and print show them.
        const QPointF m = insideBands(m_orig, snapped(first.x + dx) - first.x, snapped(first.y + dy) - first.y);
        const double mx = m.x(), my = m.y();
        for (int i = 0; i < m_sel.size(); ++i) {
            ReportItem *it = item(m_sel[i]);
            it->x = round3(m_orig[i].x + mx);
            it->y = round3(m_orig[i].y + my);
        }
        break;
    }
    case Drag::Resize: {
        const ReportItem &o = m_orig.first();
        ReportItem *it = item(m_sel.first());
        // Edges and line ends stay inside the band.
        const double left = m_tpl->margins.left(), height = m_tpl->bands[m_sel.first().band].height;
        // Item positions count from the left margin: with a margin of 10 on 210 mm paper, x may
        // run from -10 to 200.
        const double right = m_tpl->pageSize.width() - left;
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow.
        auto inX = [left, right](double v) { return std::clamp(v, -left, std::max(-left, right)); };
        auto inY = [height](double v) { return std::clamp(v, 0.0, std::max(0.0, height)); };
        // The start moves and the end stays, so the extent is worked out again from the fixed end.
        if (m_handle == 10) {
            it->x = inX(snapped(o.x + dx));
            it->y = inY(snapped(o.y + dy));
            it->w = round3(o.x + o.w - it->x);
            it->h = round3(o.y + o.h - it->y);
        } else if (m_handle == 11) {
            it->w = round3(inX(snapped(o.x + o.w + dx)) - o.x);
            it->h = round3(inY(snapped(o.y + o.h + dy)) - o.y);
        } else {
            double l = o.x, t = o.y, r = o.x + o.w, b = o.y + o.h;
            const int h = m_handle;
            // Each handle moves the edges it touches, a corner two of them. An edge stops kMinSize
            // before the opposite one: the left edge of a box 10..40 dragged to 50 ends at 39.5,
            // so the box never turns over.
            if (h == 0 || h == 6 || h == 7)
                l = std::min(inX(snapped(o.x + dx)), r - kMinSize);
            if (h == 2 || h == 3 || h == 4)
                r = std::max(inX(snapped(r + dx)), l + kMinSize);
            if (h == 0 || h == 1 || h == 2)
                t = std::min(inY(snapped(o.y + dy)), b - kMinSize);
            if (h == 4 || h == 5 || h == 6)
                b = std::max(inY(snapped(b + dy)), t + kMinSize);
            it->x = round3(l);
            it->y = round3(t);
            it->w = round3(r - l);
            it->h = round3(b - t);
        }
        break;
    }
    case Drag::Band: {
        // The band stays on one sheet with the bands printed on every page.
        ReportBand &band = m_tpl->bands[m_dragBand];
        // ReportFit::bandHeight() receives the whole template, so the starting height is put back
        // first; the result then cannot depend on what the previous move left there.
        band.height = m_origHeight;
        band.height = ReportFit::bandHeight(*m_tpl, m_dragBand, std::max(1.0, snapped(m_origHeight + dy)));
        // The sheet may grow or shrink with the band. edited() waits for the release.
        relayout();
        break;
    }
    case Drag::Rubber:
        m_rubber = QRectF(m_press, pos).normalized();
        break;
    case Drag::None:
        break;
    }
    update();
}

void ReportCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const Drag drag = m_drag;
    // Cleared before any signal goes out, so code run by the signals finds the drag finished.
    m_drag = Drag::None;
    if (drag == Drag::Rubber) {
        if (m_dragMoved) {
            // Touching the rubber band is enough to be selected. The check for items already
            // selected matters after Ctrl or Shift: an item listed twice would be resized or
            // nudged twice.
            for (int b = 0; b < ReportTemplate::BandCount; ++b)
                if (m_tpl->bands[b].present)
                    for (int i = 0; i < m_tpl->bands[b].items.size(); ++i)
                        if (itemRect({b, i}).adjusted(-1, -1, 1, 1).intersects(m_rubber) && !m_sel.contains(Ref{b, i}))
                            m_sel.append({b, i});
            if (!m_sel.isEmpty())
                m_band = m_sel.first().band;
            emit selectionChanged();
        }
        m_rubber = QRectF();
        update();
        return;
    }
    // One edited() for the whole drag, however many moves it had, and none for a plain click.
    if ((drag == Drag::Move || drag == Drag::Resize || drag == Drag::Band) && m_dragMoved) {
        emitEdited();
    } else if (drag == Drag::Move && !m_pressAdding && m_sel.size() > 1) {
        m_sel = {m_pressHit};   // a plain click on one of several selected keeps that one
        emit selectionChanged();
    }
    update();
}

// ---- keys and edits

void ReportCanvas::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (e->matches(QKeySequence::Undo)) {
        // The canvas keeps no history itself; undo and redo are passed on as signals.
        emit undoKey();
        return;
    }
    // Ctrl+Y is accepted as well, since the platform's standard redo key may be another one.
    if (e->matches(QKeySequence::Redo) || (e->key() == Qt::Key_Y && e->modifiers() == Qt::ControlModifier)) {
        emit redoKey();
        return;
    }
    const bool fine = e->modifiers() & Qt::ShiftModifier;
    const bool size = e->modifiers() & Qt::ControlModifier;
    // Shift makes the step 0.1 mm and Ctrl turns moving into resizing; both together resize
    // finely.
    const double step = fine ? 0.1 : (m_snap ? m_grid : 1.0);
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (!m_sel.isEmpty()) {
            deleteSelection();
            return;
        }
        // QWidget's handler ignores the key, so the event goes on to the parent, as it does below
        // for other keys not used here.
        QWidget::keyPressEvent(e);
        return;
    case Qt::Key_Escape:
        if (!m_sel.isEmpty()) {
            m_sel.clear();
            update();
            emit selectionChanged();
            return;
        }
        QWidget::keyPressEvent(e);
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    if (m_sel.isEmpty()) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (size)
        resizeSelection(dx, dy);
    else
        moveSelection(dx, dy);
}

// Adds the step without snapping: an item at 3.2 moved by 1 goes to 4.2. The distances between the
// selected items stay the same.
void ReportCanvas::moveSelection(double dx, double dy)
{
    if (m_sel.isEmpty() || (dx == 0 && dy == 0))
        return;
    for (const Ref &r : std::as_const(m_sel)) {
        ReportItem *it = item(r);
        it->x = round3(it->x + dx);
        it->y = round3(it->y + dy);
    }
    emitEdited();
}

void ReportCanvas::resizeSelection(double dw, double dh)
{
    if (m_sel.isEmpty() || (dw == 0 && dh == 0))
        return;
    for (const Ref &r : std::as_const(m_sel)) {
        ReportItem *it = item(r);
        // The extent of a line is signed and may pass through zero, which turns its direction;
        // boxes stop at kMinSize.
        if (it->type == ReportItem::Type::Line) {
            it->w = round3(it->w + dw);
            it->h = round3(it->h + dh);
        } else {
            it->w = round3(std::max(kMinSize, it->w + dw));
            it->h = round3(std::max(kMinSize, it->h + dh));
        }
    }
    emitEdited();
}

void ReportCanvas::deleteSelection()
{
    if (m_sel.isEmpty())
        return;
    // Sorted so that within a band the highest index goes first. Removing item 1 before item 3
    // would shift the rest, and index 3 would then hit the former item 4.
    QVector<Ref> refs = m_sel;
    std::sort(refs.begin(), refs.end(), [](const Ref &a, const Ref &b) {
        return a.band != b.band ? a.band < b.band : a.index > b.index;
    });
    for (const Ref &r : refs)
        m_tpl->bands[r.band].items.removeAt(r.index);
    // The Refs now lead to other items or none, so they go before the signals are sent.
    m_sel.clear();
    emitEdited();
    emit selectionChanged();
}

void ReportCanvas::alignSelection(AlignOp op)
{
    if (m_sel.size() < 2)
        return;
    // The first selected item is the model for the others and stays as it is.
    const ReportItem ref = *item(m_sel.first());
    for (int i = 1; i < m_sel.size(); ++i) {
        ReportItem *it = item(m_sel[i]);
        switch (op) {
        case AlignOp::Left: it->x = ref.x; break;
        // Lines up the right edges: a model at x 10 with width 30 puts an item 20 wide at x 20.
        case AlignOp::Right: it->x = round3(ref.x + ref.w - it->w); break;
        // `y` counts from the item's own band, so items of different bands get the same distance
        // from their band tops, not the same height on the page.
        case AlignOp::Top: it->y = ref.y; break;
        case AlignOp::Bottom: it->y = round3(ref.y + ref.h - it->h); break;
        case AlignOp::SameWidth: it->w = ref.w; break;
        case AlignOp::SameHeight: it->h = ref.h; break;
        }
    }
    emitEdited();
}

// Copies the items by value, so later edits or deletions do not change what paste() inserts. With
// nothing selected the earlier copy is kept.
void ReportCanvas::copySelection()
{
    if (m_sel.isEmpty())
        return;
    m_clip.clear();
    for (const Ref &r : std::as_const(m_sel))
        m_clip.append(*item(r));
    m_clipBand = m_sel.first().band;
}

void ReportCanvas::paste()
{
    if (m_clip.isEmpty())
        return;
    // The target is the current band, else the band copied from, else the first one present.
    int band = m_band;
    if (band < 0 || !m_tpl->bands[band].present)
        band = m_clipBand;
    // Counts down without a break, so the last assignment, the lowest present index, wins.
    if (band < 0 || !m_tpl->bands[band].present)
        for (int b = ReportTemplate::BandCount - 1; b >= 0; --b)
            if (m_tpl->bands[b].present)
                band = b;
    if (band < 0 || !m_tpl->bands[band].present)
        return;
    // Within the same band the copies are shifted by two grid steps, or 2 mm without snapping, so
    // they do not cover their sources. In another band they keep their position.
    const double offset = band == m_clipBand ? (m_snap ? m_grid : 1.0) * 2 : 0;
    QVector<ReportItem> &items = m_tpl->bands[band].items;
    m_sel.clear();
    // Each item is taken by value: the shift must not reach `m_clip`, which can be pasted again.
    // The copies become the new selection, ready to be moved.
    for (ReportItem it : std::as_const(m_clip)) {
        it.x = round3(it.x + offset);
        it.y = round3(it.y + offset);
        items.append(it);
        m_sel.append({band, int(items.size()) - 1});
    }
    m_band = band;
    emitEdited();
    emit selectionChanged();
}

void ReportCanvas::addItem(ReportItem::Type type)
{
    int band = m_band;
    if (band < 0 || !m_tpl->bands[band].present)
        for (int b = ReportTemplate::BandCount - 1; b >= 0; --b)
            if (m_tpl->bands[b].present)
                band = b;
    // A template without any band gets a page header of 20 mm, so the new item has a place to go.
    if (band < 0) {
        band = ReportTemplate::PageHeader;
        m_tpl->bands[band].present = true;
        m_tpl->bands[band].height = 20;
    }
    ReportItem it;
    it.type = type;
    // At most 6 mm, and less in a low band: one of 4 mm gives 4, one of 0.5 mm gives the minimum
    // of 1.
    const double h = std::min(6.0, std::max(1.0, m_tpl->bands[band].height));
    switch (type) {
    case ReportItem::Type::Text:
        it.w = 30;
        it.h = h;
        it.text = QStringLiteral("文字");
        break;
    case ReportItem::Type::Line:
        it.w = 30;
        break;
    case ReportItem::Type::Rect:
        it.w = 30;
        it.h = h;
        break;
    case ReportItem::Type::Image:
        it.w = 20;
        it.h = h;
        it.file = QStringLiteral("logo.png");
        break;
    }
    m_tpl->bands[band].items.append(it);
    // The item was appended, so the last index is its Ref; selecting it gives it handles at once.
    m_sel = {{band, int(m_tpl->bands[band].items.size()) - 1}};
    m_band = band;
    emitEdited();
    emit selectionChanged();
}
