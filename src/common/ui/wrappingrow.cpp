/*
 * Lays out a row that wraps. Items are first grouped into units that must not be split, then
 * arrange() fills lines with units from left to right. The same routine measures for
 * heightForWidth() and places for setGeometry(), so the height asked for and the lines really used
 * cannot differ.
 */
#include "common/ui/wrappingrow.h"
#include <QLabel>
#include <QVector>
#include <QWidget>
#include <algorithm>

namespace {
// Items that share a line whatever the room. The width includes the gaps between them: a label of
// 60, an edit of 100 and a button of 30 with spacing 6 make 202. A stretch is a unit of its own
// with width 0.
struct Unit {
    QVector<QLayoutItem *> items;
    int width = 0;
    bool stretch = false;
};

bool isStretch(QLayoutItem *item) { return item->spacerItem() && (item->expandingDirections() & Qt::Horizontal); }

// Whether `item` goes on the line of the item before it, whatever the room.
bool bindsToPrevious(QLayoutItem *previous, QLayoutItem *item)
{
    if (!previous || isStretch(previous) || isStretch(item))
        return false;
    if (qobject_cast<QLabel *>(previous->widget()))
        return true;
    const QWidget *w = item->widget();
    return w && w->sizePolicy().retainSizeWhenHidden();
}

QVector<Unit> units(const QLayout *layout, int spacing)
{
    QVector<Unit> out;
    QLayoutItem *previous = nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        // Spacers report themselves empty, so stretches need the exception; hidden widgets and
        // fixed spacers drop out. `previous` is not moved on here, so a label binds to the next
        // item that shows.
        if (item->isEmpty() && !isStretch(item))
            continue;
        const int w = isStretch(item) ? 0 : item->sizeHint().width();
        if (out.isEmpty() || !bindsToPrevious(previous, item)) {
            out.append({{item}, w, isStretch(item)});
        } else {
            out.last().items.append(item);
            out.last().width += spacing + w;
        }
        previous = item;
    }
    return out;
}
}

int WrappingRow::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    const QVector<Unit> all = units(this, gap);
    int y = area.top();
    for (int first = 0; first < all.size();) {
        // The units of this line: as many as fit (at least one).
        int last = first, used = 0, stretches = 0;
        for (; last < all.size(); ++last) {
            const int add = (last > first ? gap : 0) + all[last].width;
            // With area 200, gap 6 and units of 100, 80 and 60, the first two use 186 and the
            // third would need 252, so it wraps. A stretch never starts a line for lack of room.
            // The first unit is taken even when too wide, otherwise the outer loop would not
            // advance.
            if (last > first && !all[last].stretch && used + add > area.width())
                break;
            used += add;
            stretches += all[last].stretch ? 1 : 0;
        }
        int lineHeight = 0;
        for (int u = first; u < last; ++u)
            for (QLayoutItem *item : all[u].items)
                lineHeight = std::max(lineHeight, item->sizeHint().height());
        if (apply) {
            const int extra = std::max(0, area.width() - used);
            int x = area.left(), shared = 0;
            for (int u = first; u < last; ++u) {
                if (u > first)
                    x += gap;
                if (all[u].stretch) {
                    // Differences of running totals lose no pixel to rounding: 100 shared by three
                    // stretches gives 33, 33 and 34.
                    const int grow = extra * (shared + 1) / stretches - extra * shared / stretches;
                    ++shared;
                    all[u].items.first()->setGeometry(QRect(x, y, grow, lineHeight));
                    x += grow;
                    continue;
                }
                for (int k = 0; k < all[u].items.size(); ++k) {
                    QLayoutItem *item = all[u].items[k];
                    if (k > 0)
                        x += gap;
                    const int w = item->sizeHint().width();
                    item->setGeometry(QRect(x, y, w, lineHeight));
                    x += w;
                }
            }
        }
        y += lineHeight;
        first = last;
        if (first < all.size())
            y += gap;
    }
    return y - area.top() + contentsMargins().top() + contentsMargins().bottom();
}

void WrappingRow::setGeometry(const QRect &rect)
{
    // The base QLayout call only records the rectangle; QHBoxLayout's own version would place
    // everything on one line.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrappingRow::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize WrappingRow::minimumSize() const
{
    // The row can shrink to its widest unit, since units are never split. The height stays that of
    // one line; further lines are asked for through heightForWidth().
    int widest = 0;
    for (const Unit &u : units(this, std::max(0, spacing())))
        widest = std::max(widest, u.width);
    const QMargins m = contentsMargins();
    return QSize(widest + m.left() + m.right(), QHBoxLayout::minimumSize().height());
}
