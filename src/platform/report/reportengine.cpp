/*
 * Lays a report template out over named data sets and returns pages of positioned elements. A Run
 * first checks the data sets and fields the template refers to, then goes through the same layout
 * twice: once to count the pages, once to fill them, so that the first page can already print the
 * total. During layout the Run is also the context its expressions read from, so what a field or
 * sum yields depends on the current master row, detail row and page.
 */
#include "platform/report/reportengine.h"
#include "platform/report/reportexpr.h"
#include <QDir>

int ReportDataset::fieldIndex(const QString &field) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString PreparedReport::allText() const
{
    QStringList out;
    for (const ReportPage &p : pages)
        for (const ReportElement &e : p.elements)
            if (e.type == ReportItem::Type::Text && !e.text.isEmpty())
                out << e.text;
    return out.join(QLatin1Char('\n'));
}

namespace {
// Keeps references to the template and the data, which must both outlive it. prepare moves the
// finished pages out.
class Run : public ReportExprContext {
public:
    Run(const ReportTemplate &t, const ReportData &d, const QString &imageDir) : t(t), data(d), imageDir(imageDir)
    {
        validate();
    }

    PreparedReport prepare()
    {
        // The first pass only opens pages and advances y. Page breaks depend on band heights and
        // row counts, not on evaluated text, so both passes break at the same places.
        measureOnly = true;
        layout();
        totalPages = out.size();
        measureOnly = false;
        layout();
        PreparedReport r;
        r.title = t.title;
        r.pages = std::move(out);
        return r;
    }

    // ReportExprContext
    QVariant field(const QString &ds, const QString &f) const override
    {
        const ReportDataset *set = nullptr;
        int row = -1;
        // A name without a data set is looked up by position: inside a detail band the detail row
        // comes first, then the master row; elsewhere the master wins and the detail set is the
        // fallback.
        if (ds.isEmpty()) {
            if (inDetail && detail && detail->fieldIndex(f) >= 0) {
                set = detail;
                row = detailRow;
            } else if (master && master->fieldIndex(f) >= 0) {
                set = master;
                row = masterRow;
            } else if (detail) {
                set = detail;
                // Headers of a continuation page are placed while detailRow is already set, so
                // they see the row that starts the page. With no current row, the master's first
                // detail row is used.
                row = detailRow >= 0 ? detailRow : firstDetail();
            }
        } else if (master && ds == t.masterDataset) {
            set = master;
            row = masterRow;
        } else if (detail && ds == t.detailDataset) {
            set = detail;
            row = detailRow >= 0 ? detailRow : firstDetail();
        } else {
            // A data set that is neither master nor detail has no current row; its first row is
            // read.
            set = dataset(ds);
            row = set && !set->rows.isEmpty() ? 0 : -1;
        }
        // No row to read, for instance with an empty data set, gives an empty value instead of an
        // error.
        if (!set || row < 0 || row >= set->rows.size())
            return {};
        const int c = set->fieldIndex(f);
        return c < 0 ? QVariant() : set->rows.at(row).value(c);
    }
    // Exact: each value as the decimal it was typed, so the sum of the amounts a page shows
    // is the sum of those figures, not of their binary neighbours.
    double sum(const QString &ds, const QString &f) const override
    {
        Decimal s;
        const ReportDataset *set = dataset(ds);
        if (!set)
            return 0;
        const int c = set->fieldIndex(f);
        if (c < 0)
            return 0;
        // For the detail set only the rows of the current master count, on whichever of its pages
        // they stand; other sets are summed whole.
        if (set == detail) {
            for (int r : detailRows)
                s += ReportFormat::toDecimal(set->rows.at(r).value(c));
        } else {
            for (const QVariantList &row : set->rows)
                s += ReportFormat::toDecimal(row.value(c));
        }
        return s.toDouble();
    }
    int count(const QString &ds) const override
    {
        const ReportDataset *set = dataset(ds);
        if (!set)
            return 0;
        // Follows the same rule as sum, so a count and a sum over one set cover the same rows.
        return set == detail ? int(detailRows.size()) : int(set->rows.size());
    }
    // openPage appends the page before its bands are placed, so the size is the current page's
    // number counted from 1. It runs on across masters.
    int page() const override { return out.size(); }
    int pages() const override { return totalPages; }

private:
    const ReportTemplate &t;
    const ReportData &data;
    QString imageDir;
    const ReportDataset *master = nullptr;
    const ReportDataset *detail = nullptr;
    // Link value, as displayed text, to the indexes of the detail rows that carry it, in data
    // order.
    QHash<QString, QVector<int>> detailByLink;
    QHash<QString, QImage> images;

    bool measureOnly = false;
    int totalPages = 0;
    QVector<ReportPage> out;
    bool pageOpen = false;
    // y is where the next band starts; headerBottom is y just after the page's headers, which
    // shows whether anything stands below them yet.
    double y = 0, headerBottom = 0;
    int masterRow = -1;
    // Indexes into detail->rows for the current master; detailRow is one of these, or -1 outside
    // the detail loop.
    QVector<int> detailRows;
    int detailRow = -1;
    bool inDetail = false;

    [[noreturn]] void fail(const QString &what) const
    {
        // Names the template by its path, or by its title when it has no path.
        throw ReportError(QStringLiteral("%1\n报表模板：%2").arg(what, QDir::toNativeSeparators(t.path.isEmpty() ? t.title : t.path)));
    }
    const ReportDataset *dataset(const QString &name) const
    {
        auto it = data.constFind(name);
        return it == data.constEnd() ? nullptr : &it.value();
    }
    int firstDetail() const { return detailRows.isEmpty() ? -1 : detailRows.first(); }

    void validate()
    {
        if (!t.masterDataset.isEmpty() && !(master = dataset(t.masterDataset)))
            fail(QStringLiteral("报表数据集不存在：%1").arg(t.masterDataset));
        if (!t.detailDataset.isEmpty() && !(detail = dataset(t.detailDataset)))
            fail(QStringLiteral("报表数据集不存在：%1").arg(t.detailDataset));
        if (!t.linkField.isEmpty()) {
            if (master->fieldIndex(t.linkField) < 0)
                fail(QStringLiteral("报表字段不存在：%1.%2").arg(t.masterDataset, t.linkField));
            const int c = detail->fieldIndex(t.linkField);
            if (c < 0)
                fail(QStringLiteral("报表字段不存在：%1.%2").arg(t.detailDataset, t.linkField));
            // The rows are grouped once here, so layout finds a master's details by one lookup
            // instead of scanning them per master. Both sides use the displayed text as the key
            // and must go on doing so.
            for (int r = 0; r < detail->rows.size(); ++r)
                detailByLink[ReportFormat::display(detail->rows.at(r).value(c))].append(r);
        }
        // Checked up front because field() returns an empty value for an unknown name, which would
        // print as a blank. A reference is "field" or "set.field"; one with nothing after the dot
        // names the set alone.
        for (const QString &ref : t.fieldRefs()) {
            const int dot = ref.indexOf(QLatin1Char('.'));
            if (dot < 0) {
                if (!(master && master->fieldIndex(ref) >= 0) && !(detail && detail->fieldIndex(ref) >= 0))
                    fail(QStringLiteral("报表字段不存在：%1").arg(ref));
                continue;
            }
            const QString ds = ref.left(dot), f = ref.mid(dot + 1);
            const ReportDataset *set = dataset(ds);
            if (!set)
                fail(QStringLiteral("报表数据集不存在：%1").arg(ds));
            if (!f.isEmpty() && set->fieldIndex(f) < 0)
                fail(QStringLiteral("报表字段不存在：%1").arg(ref));
        }
    }

    double bottomLimit() const
    {
        const ReportBand &pf = t.bands[ReportTemplate::PageFooter];
        // The page footer's height is kept free on each page: height 297, bottom margin 10 and
        // footer 15 leave bands room down to 272.
        return t.pageSize.height() - t.margins.bottom() - (pf.present ? pf.height : 0);
    }

    QString evalText(const ReportItem &it) const
    {
        QString s;
        for (const ReportTextPart &p : it.parts)
            s += p.expr ? ReportFormat::display(p.expr->eval(*this)) : p.literal;
        return s;
    }

    void place(ReportTemplate::BandKind kind, double top)
    {
        const ReportBand &b = t.bands[kind];
        // While measuring, no expression is evaluated and no picture is loaded; band() still
        // advances y.
        if (measureOnly)
            return;
        ReportPage &pg = out.last();
        const double left = t.margins.left();
        for (const ReportItem &it : b.items) {
            ReportElement e;
            e.type = it.type;
            e.penWidth = it.penWidth;
            switch (it.type) {
            case ReportItem::Type::Line:
                // For a line, w and h are the offsets to its end point, not a size.
                e.line = QLineF(left + it.x, top + it.y, left + it.x + it.w, top + it.y + it.h);
                break;
            case ReportItem::Type::Rect:
                e.rect = QRectF(left + it.x, top + it.y, it.w, it.h);
                e.fill = it.fill;
                break;
            case ReportItem::Type::Image: {
                e.rect = QRectF(left + it.x, top + it.y, it.w, it.h);
                // Each file is read once per run. A picture that failed to load is cached as a
                // null image too, so it is not tried again for each row.
                auto cached = images.find(it.file);
                if (cached == images.end())
                    cached = images.insert(it.file, QImage(QDir(imageDir).filePath(it.file)));
                if (cached->isNull())
                    continue;   // a missing picture leaves its place empty
                e.image = *cached;
                break;
            }
            case ReportItem::Type::Text:
                e.rect = QRectF(left + it.x, top + it.y, it.w, it.h);
                e.text = evalText(it);
                e.font = it.font;
                e.align = it.align;
                e.wrap = it.wrap;
                e.frame = it.frame;
                break;
            }
            pg.elements.append(e);
        }
    }

    void band(ReportTemplate::BandKind kind)
    {
        const ReportBand &b = t.bands[kind];
        if (!b.present)
            return;
        place(kind, y);
        // Advances in both passes, as the page breaks are worked out from y.
        y += b.height;
    }

    void openPage(bool firstOfMaster)
    {
        ReportPage p;
        p.size = t.pageSize;
        out.append(p);
        pageOpen = true;
        y = t.margins.top();
        // A continuation page opens in the middle of the detail loop. Switching inDetail off lets
        // header fields prefer the master row, and restoring it lets the loop carry on.
        const bool saved = inDetail;
        inDetail = false;
        band(ReportTemplate::PageHeader);
        if (firstOfMaster || t.bands[ReportTemplate::MasterHeader].repeat)
            band(ReportTemplate::MasterHeader);
        band(ReportTemplate::ColumnHeader);
        inDetail = saved;
        headerBottom = y;
    }

    void closePage()
    {
        // layout() calls this before the first page exists, when there is nothing to close.
        if (!pageOpen)
            return;
        const ReportBand &pf = t.bands[ReportTemplate::PageFooter];
        if (pf.present) {
            const bool saved = inDetail;
            inDetail = false;
            // The footer stands at a fixed place above the bottom margin, however far the bands
            // reach, and leaves y alone.
            place(ReportTemplate::PageFooter, t.pageSize.height() - t.margins.bottom() - pf.height);
            inDetail = saved;
        }
        pageOpen = false;
    }

    // Starts a continuation page when a band of this height no longer fits.
    void ensureRoom(double h)
    {
        // The small tolerance keeps a rounding error from breaking a page that is exactly full:
        // with a limit of 272 and y at 265, a band of 7 stays and one of 8 moves on. A band too
        // tall for a whole page is placed right below the headers, as a new page would give it no
        // more room.
        if (y + h > bottomLimit() + 1e-6 && y > headerBottom + 1e-6) {
            closePage();
            openPage(false);
        }
    }

    void layout()
    {
        out.clear();
        pageOpen = false;
        // Without master rows the loop still runs once, with masterRow at -1, so the report has at
        // least one page.
        const int masterCount = master && !master->rows.isEmpty() ? int(master->rows.size()) : 1;
        const ReportBand &db = t.bands[ReportTemplate::Detail];
        for (int m = 0; m < masterCount; ++m) {
            masterRow = master && !master->rows.isEmpty() ? m : -1;
            detailRows.clear();
            detailRow = -1;
            if (detail) {
                if (!t.linkField.isEmpty()) {
                    if (masterRow >= 0)
                        detailRows = detailByLink.value(
                            ReportFormat::display(master->rows.at(masterRow).value(master->fieldIndex(t.linkField))));
                } else {
                    // Without a link field each master is printed with all the detail rows.
                    detailRows.resize(detail->rows.size());
                    for (int r = 0; r < detailRows.size(); ++r)
                        detailRows[r] = r;
                }
            }
            closePage();
            // Each master starts on a new page. Its row and detail rows are set by now, so the
            // headers can show its fields and sums.
            openPage(true);
            if (db.present) {
                int onPage = 0;
                inDetail = true;
                for (int r : detailRows) {
                    detailRow = r;
                    // With rowsPerPage 10 the 11th row opens a new page even if there is room; 0
                    // sets no such limit.
                    if (db.rowsPerPage > 0 && onPage >= db.rowsPerPage) {
                        closePage();
                        openPage(false);
                        onPage = 0;
                    } else {
                        // ensureRoom does not report a break, so a grown page count shows that the
                        // rows on the page must be counted afresh.
                        const int before = out.size();
                        ensureRoom(db.height);
                        if (out.size() != before)
                            onPage = 0;
                    }
                    band(ReportTemplate::Detail);
                    ++onPage;
                }
                // Back to the master's view before the footer bands are evaluated.
                inDetail = false;
                detailRow = -1;
            }
            if (t.bands[ReportTemplate::MasterFooter].present) {
                ensureRoom(t.bands[ReportTemplate::MasterFooter].height);
                band(ReportTemplate::MasterFooter);
            }
        }
        // Printed once, after the last master, whose row and detail rows are still the current
        // ones.
        if (t.bands[ReportTemplate::Summary].present) {
            ensureRoom(t.bands[ReportTemplate::Summary].height);
            band(ReportTemplate::Summary);
        }
        closePage();
    }
};
}

namespace ReportEngine {
// Throws ReportError, before any layout, when the template names a data set or field that the data
// lacks. Picture file names are resolved against imageDir.
PreparedReport prepare(const ReportTemplate &tpl, const ReportData &data, const QString &imageDir)
{
    Run run(tpl, data, imageDir);
    return run.prepare();
}
}
