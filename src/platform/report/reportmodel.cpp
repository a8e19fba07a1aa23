/*
 * Turns the JSON text of a template into a filled ReportTemplate, or throws ReportError at the
 * first fault it meets. load fetches the bytes and hands them to parse, which works through title,
 * page, margins, datasets and bands in that order and checks the values that depend on each other.
 * Typed values go through Reader, which supplies defaults and keeps in `at` the path of the group
 * being read, so `at` must be set before each group. Expressions in texts are compiled during this
 * pass, so a bad one stops the load; fieldRefs later only walks the compiled parts.
 */
#include "platform/report/reportmodel.h"
#include "platform/report/reportexpr.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPageSize>

namespace {
// Indexed by BandKind, so the order must follow the enum: parse takes the index of a matching key
// as the band's kind, and bandName goes the other way.
const char *const kBandNames[ReportTemplate::BandCount] = {
    "pageHeader", "masterHeader", "columnHeader", "detail", "masterFooter", "pageFooter", "summary"};

// Checked access to the JSON values for one run of parse. `place` may be null, when only the
// message is wanted; `at` is mutable because the const readers move it while they descend.
struct Reader {
    QString where;
    ReportFaultPlace *place = nullptr;
    mutable QString at;   // path of the value being read

    // The first path recorded wins. A syntax fault has already set the offset and so gets no path.
    void mark(const QString &path) const
    {
        if (place && place->path.isEmpty() && place->offset < 0)
            place->path = path;
    }
    // Names a single key below `at`: "bands/detail/items/2" and "x" give "bands/detail/items/2/x".
    // Marking before fail matters, as fail marks again with `at` alone and that shorter path is
    // then ignored.
    [[noreturn]] void failAt(const QString &key, const QString &what) const
    {
        mark(at.isEmpty() ? key : at + QLatin1Char('/') + key);
        fail(what);
    }
    [[noreturn]] void fail(const QString &what) const
    {
        mark(at);
        throw ReportError(QStringLiteral("报表模板有错误：%1\n%2").arg(where, what));
    }
    // A missing key and a JSON null both give `def`. Any other non-number is a fault, a quoted
    // "12" included; `ctx` serves only the message.
    double num(const QJsonObject &o, const char *key, double def, const QString &ctx) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return def;
        if (!v.isDouble())
            failAt(QLatin1String(key), QStringLiteral("%1 的 %2 不是数字").arg(ctx, QLatin1String(key)));
        return v.toDouble();
    }
    // Same rules as num. With no `def` a missing key reads as an empty string, which callers take
    // as "not given".
    QString str(const QJsonObject &o, const char *key, const QString &ctx, const QString &def = QString()) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return def;
        if (!v.isString())
            failAt(QLatin1String(key), QStringLiteral("%1 的 %2 不是文字").arg(ctx, QLatin1String(key)));
        return v.toString();
    }

    // Cuts a text into literals and compiled expressions: "No. [a.b]" gives the literal "No. " and
    // the expression a.b. Expressions side by side get no empty literal between them, and an empty
    // text gives no parts. A "]" outside an expression is an ordinary character, so "[[x]" prints
    // as "[x]".
    QVector<ReportTextPart> textParts(const QString &text, const QString &ctx) const
    {
        QVector<ReportTextPart> parts;
        QString lit;
        int i = 0;
        while (i < text.size()) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('[')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('[')) {   // "[[" is a bracket
                    lit += c;
                    i += 2;
                    continue;
                }
                int j = ReportTemplate::expressionEnd(text, i);
                if (j < 0)
                    failAt(QStringLiteral("text"), QStringLiteral("%1 的文字缺少“]”：%2").arg(ctx, text));
                // The literal gathered so far must go in before the expression to keep the reading
                // order.
                if (!lit.isEmpty())
                    parts.append({lit, nullptr});
                lit.clear();
                // A compile error knows nothing of the template, so it is thrown again with the
                // item's name and the path of its text.
                try {
                    parts.append({QString(), ReportExpr::compile(text.mid(i + 1, j - i - 1))});
                } catch (const ReportError &e) {
                    failAt(QStringLiteral("text"), ctx + QStringLiteral("：") + e.text());
                }
                i = j + 1;
                continue;
            }
            lit += c;
            ++i;
        }
        if (!lit.isEmpty())
            parts.append({lit, nullptr});
        return parts;
    }

    // Reads one item, whose type decides which keys count. Lines, rectangles and images return
    // early, so font, alignment and frame are looked at for texts only. A missing type means text.
    ReportItem item(const QJsonObject &o, const QString &ctx) const
    {
        ReportItem it;
        const QString type = str(o, "type", ctx, QStringLiteral("text"));
        if (type == QLatin1String("text"))
            it.type = ReportItem::Type::Text;
        else if (type == QLatin1String("line"))
            it.type = ReportItem::Type::Line;
        else if (type == QLatin1String("rect"))
            it.type = ReportItem::Type::Rect;
        else if (type == QLatin1String("image"))
            it.type = ReportItem::Type::Image;
        else
            failAt(QStringLiteral("type"), QStringLiteral("%1 的类型不认识：%2").arg(ctx, type));
        // "width" is the pen's thickness here, not the item's extent, which is "w". A text
        // replaces this value with "frameWidth" at the end.
        it.penWidth = num(o, "width", 0.2, ctx);
        // Ends become extents: x1 50 and x2 20 give x 50, w -30. A missing x2 or y2 falls back to
        // the start, giving extent 0. Lines return before the check for negative sizes because
        // theirs may be negative.
        if (it.type == ReportItem::Type::Line) {
            it.x = num(o, "x1", 0, ctx);
            it.y = num(o, "y1", 0, ctx);
            it.w = num(o, "x2", it.x, ctx) - it.x;
            it.h = num(o, "y2", it.y, ctx) - it.y;
            return it;
        }
        it.x = num(o, "x", 0, ctx);
        it.y = num(o, "y", 0, ctx);
        it.w = num(o, "w", 0, ctx);
        it.h = num(o, "h", 0, ctx);
        if (it.w < 0 || it.h < 0)
            failAt(QLatin1String(it.w < 0 ? "w" : "h"), QStringLiteral("%1 的宽度或高度小于0").arg(ctx));
        if (it.type == ReportItem::Type::Rect) {
            const QString fill = str(o, "fill", ctx);
            // Without a fill the colour stays invalid, which the renderer takes as no brush.
            if (!fill.isEmpty()) {
                it.fill = QColor::fromString(fill);
                if (!it.fill.isValid())
                    failAt(QStringLiteral("fill"), QStringLiteral("%1 的颜色不对：%2").arg(ctx, fill));
            }
            return it;
        }
        if (it.type == ReportItem::Type::Image) {
            it.file = str(o, "file", ctx);
            // Only a plain file name of the report folder.
            if (it.file.isEmpty() || it.file.contains(QLatin1Char('/')) || it.file.contains(QLatin1Char('\\'))
                || it.file.startsWith(QLatin1Char('.')))
                failAt(QStringLiteral("file"), QStringLiteral("%1 的图片须是报表文件夹中的文件名：%2").arg(ctx, it.file));
            return it;
        }
        it.text = str(o, "text", ctx);
        it.parts = textParts(it.text, ctx);
        const QJsonObject f = o.value(QLatin1String("font")).toObject();
        // `at` moves into the font object so that a bad size is reported as ".../font/size". It
        // has to be put back afterwards, or a fault in align or frame would point into the font. A
        // missing font object reads as empty and leaves the defaults of ReportFont.
        const QString itemAt = at;
        at = itemAt + QStringLiteral("/font");
        it.font.family = str(f, "family", ctx, it.font.family);
        it.font.size = num(f, "size", it.font.size, ctx);
        if (it.font.size <= 0 || it.font.size > 200)
            failAt(QStringLiteral("size"), QStringLiteral("%1 的字号不对").arg(ctx));
        at = itemAt;
        // Unlike num and str, these flags raise no fault: a missing or non-boolean value counts as
        // false.
        it.font.bold = f.value(QLatin1String("bold")).toBool();
        it.font.italic = f.value(QLatin1String("italic")).toBool();
        it.font.underline = f.value(QLatin1String("underline")).toBool();
        const QString align = str(o, "align", ctx, QStringLiteral("left"));
        const QString valign = str(o, "valign", ctx, QStringLiteral("center"));
        // Ends up with exactly one horizontal and one vertical flag, since an unknown word throws.
        Qt::Alignment a;
        if (align == QLatin1String("left"))
            a = Qt::AlignLeft;
        else if (align == QLatin1String("center"))
            a = Qt::AlignHCenter;
        else if (align == QLatin1String("right"))
            a = Qt::AlignRight;
        else
            failAt(QStringLiteral("align"), QStringLiteral("%1 的 align 不认识：%2").arg(ctx, align));
        if (valign == QLatin1String("top"))
            a |= Qt::AlignTop;
        else if (valign == QLatin1String("center"))
            a |= Qt::AlignVCenter;
        else if (valign == QLatin1String("bottom"))
            a |= Qt::AlignBottom;
        else
            failAt(QStringLiteral("valign"), QStringLiteral("%1 的 valign 不认识：%2").arg(ctx, valign));
        it.align = a;
        it.wrap = o.value(QLatin1String("wrap")).toBool();
        // "all" is stored as "ltrb" and "none" as an empty string, so the renderer only has to
        // look for letters. "lt" is kept as written; "lx" is a fault because of the x.
        const QString frame = str(o, "frame", ctx, QStringLiteral("none"));
        if (frame == QLatin1String("all"))
            it.frame = QStringLiteral("ltrb");
        else if (frame != QLatin1String("none")) {
            for (QChar c : frame)
                if (!QStringLiteral("ltrb").contains(c))
                    failAt(QStringLiteral("frame"), QStringLiteral("%1 的 frame 不认识：%2").arg(ctx, frame));
            it.frame = frame;
        }
        it.penWidth = num(o, "frameWidth", 0.2, ctx);
        return it;
    }
};
}

// `quote` holds the quote character that is open, or null outside quotes. Only the same character
// closes it, so an apostrophe inside double quotes is plain text. In [a"]"b] the bracket at index
// 3 is skipped and 6 is returned. A quote left open runs to the end of the text and gives -1.
int ReportTemplate::expressionEnd(const QString &text, int open)
{
    QChar quote;
    for (int j = open + 1; j < text.size(); ++j) {
        const QChar d = text.at(j);
        if (!quote.isNull()) {
            if (d == quote)
                quote = QChar();
        } else if (d == QLatin1Char('"') || d == QLatin1Char('\'')) {
            quote = d;
        } else if (d == QLatin1Char(']')) {
            return j;
        }
    }
    return -1;
}

// `b` must be a real band, not BandCount, which lies past the end of the table.
QString ReportTemplate::bandName(BandKind b) { return QLatin1String(kBandNames[b]); }

ReportTemplate ReportTemplate::load(const QString &path)
{
    QFile f(path);
    // Asked before opening so that a missing file gets its own message; a directory counts as
    // missing too.
    if (!QFileInfo(path).isFile())
        throw ReportError(QStringLiteral("报表模板不存在：%1").arg(QDir::toNativeSeparators(path)));
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("报表模板不能读取：%1\n%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    ReportTemplate t = parse(f.readAll(), QDir::toNativeSeparators(path));
    // parse knows the source only as a name for messages, so the path is stored here, in the form
    // the caller gave.
    t.path = path;
    return t;
}

ReportTemplate ReportTemplate::parse(const QByteArray &json, const QString &where)
{
    return parse(json, where, nullptr);
}

// Does the work for both other entry points. `place` may be null; otherwise it should come in
// fresh, since Reader does not replace a path or offset already there.
ReportTemplate ReportTemplate::parse(const QByteArray &json, const QString &where, ReportFaultPlace *place)
{
    Reader r{where, place};
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    // Must be set before fail throws.
    if (doc.isNull() && place)
        place->offset = pe.offset;
    if (doc.isNull())
        r.fail(QStringLiteral("格式不对（第%1个字节）：%2").arg(pe.offset).arg(pe.errorString()));
    // Valid JSON whose top level is an array ends here.
    if (!doc.isObject())
        r.fail(QStringLiteral("格式不对"));
    const QJsonObject root = doc.object();
    ReportTemplate t;
    t.title = r.str(root, "title", QStringLiteral("报表"));
    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    r.at = QStringLiteral("page");
    const QString size = r.str(page, "size", QStringLiteral("page"));
    // A named paper only sets the starting size; width and height below may each replace one side.
    // A5 (148 x 210) with "width": 200 becomes 200 x 210. With neither, the default of 210 x 297
    // stays.
    if (!size.isEmpty()) {
        const QPageSize ps = [&] {
            if (size.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
                return QPageSize(QPageSize::A4);
            if (size.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0)
                return QPageSize(QPageSize::A5);
            if (size.compare(QLatin1String("B5"), Qt::CaseInsensitive) == 0)
                return QPageSize(QPageSize::B5);
            r.failAt(QStringLiteral("size"), QStringLiteral("纸张不认识：%1").arg(size));
        }();
        t.pageSize = ps.size(QPageSize::Millimeter);
        t.pageSizeName = size;
    }
    t.pageSize.setWidth(r.num(page, "width", t.pageSize.width(), QStringLiteral("page")));
    t.pageSize.setHeight(r.num(page, "height", t.pageSize.height(), QStringLiteral("page")));
    // Judged after width and height are final. Landscape swaps the sides only when the sheet is
    // taller than wide: 140 x 241 turns into 241 x 140, while 241 x 140 stays. Portrait never
    // turns a sheet.
    const QString orientation = r.str(page, "orientation", QStringLiteral("page"), QStringLiteral("portrait"));
    if (orientation == QLatin1String("landscape")) {
        if (t.pageSize.width() < t.pageSize.height())
            t.pageSize.transpose();
    } else if (orientation != QLatin1String("portrait")) {
        r.failAt(QStringLiteral("orientation"), QStringLiteral("纸张方向不认识：%1").arg(orientation));
    }
    if (t.pageSize.width() < 20 || t.pageSize.height() < 20 || t.pageSize.width() > 2000 || t.pageSize.height() > 2000)
        r.fail(QStringLiteral("纸张大小不对"));
    const QJsonObject m = page.value(QLatin1String("margins")).toObject();
    r.at = QStringLiteral("page/margins");
    t.margins = QMarginsF(r.num(m, "left", 10, QStringLiteral("margins")), r.num(m, "top", 10, QStringLiteral("margins")),
                          r.num(m, "right", 10, QStringLiteral("margins")), r.num(m, "bottom", 10, QStringLiteral("margins")));
    r.at = QStringLiteral("master");
    t.masterDataset = r.str(root.value(QLatin1String("master")).toObject(), "dataset", QStringLiteral("master"));
    const QJsonObject detail = root.value(QLatin1String("detail")).toObject();
    r.at = QStringLiteral("detail");
    t.detailDataset = r.str(detail, "dataset", QStringLiteral("detail"));
    t.linkField = r.str(detail, "link", QStringLiteral("detail"));
    // A link compares a field of both datasets, so either one missing makes it meaningless.
    if (!t.linkField.isEmpty() && (t.masterDataset.isEmpty() || t.detailDataset.isEmpty()))
        r.fail(QStringLiteral("明细的 link 需要主数据集和明细数据集"));

    const QJsonObject bands = root.value(QLatin1String("bands")).toObject();
    // The order of bands in the text has no effect, since each goes to the slot of its kind. An
    // unknown key is a fault, so a misspelt band is not silently dropped.
    for (auto it = bands.begin(); it != bands.end(); ++it) {
        int kind = -1;
        for (int b = 0; b < BandCount; ++b)
            if (it.key() == QLatin1String(kBandNames[b]))
                kind = b;
        r.at = QStringLiteral("bands/") + it.key();
        if (kind < 0)
            r.fail(QStringLiteral("报表带不认识：%1").arg(it.key()));
        const QJsonObject bo = it.value().toObject();
        ReportBand &band = t.bands[kind];
        band.present = true;
        band.height = r.num(bo, "height", 0, it.key());
        if (band.height < 0)
            r.failAt(QStringLiteral("height"), QStringLiteral("%1 的高度小于0").arg(it.key()));
        // Repeats unless the template says false.
        band.repeat = bo.value(QLatin1String("repeat")).toBool(true);
        // Fractions are cut off: 12.5 gives 12.
        band.rowsPerPage = int(r.num(bo, "rowsPerPage", 0, it.key()));
        const QJsonArray items = bo.value(QLatin1String("items")).toArray();
        // The path counts items from 0 and the message from 1: k = 2 gives "bands/detail/items/2"
        // and 第3项.
        for (int k = 0; k < items.size(); ++k) {
            r.at = QStringLiteral("bands/%1/items/%2").arg(it.key()).arg(k);
            band.items.append(r.item(items.at(k).toObject(), QStringLiteral("%1 第%2项").arg(it.key()).arg(k + 1)));
        }
    }
    // The band loop left `at` on the last value it read, so these closing checks set it again to
    // point at the right group.
    r.at = QStringLiteral("page/margins");
    const double usable = t.pageSize.height() - t.margins.top() - t.margins.bottom();
    if (usable <= 0)
        r.fail(QStringLiteral("页边距大于纸张"));
    r.at = QStringLiteral("bands/detail");
    // The loop above lets a height of 0 pass, which is also what a missing height gives; for
    // detail that is refused.
    if (t.bands[Detail].present && t.bands[Detail].height <= 0)
        r.fail(QStringLiteral("detail 的高度须大于0"));
    if (t.bands[Detail].present && t.detailDataset.isEmpty())
        r.fail(QStringLiteral("detail 需要明细数据集"));
    return t;
}

// Only texts have parts, and literal parts have no expression to ask. Duplicates go at the end,
// keeping the first mention of each field.
QStringList ReportTemplate::fieldRefs() const
{
    QStringList out;
    for (const ReportBand &b : bands)
        for (const ReportItem &it : b.items)
            for (const ReportTextPart &p : it.parts)
                if (p.expr)
                    out << p.expr->fieldRefs();
    out.removeDuplicates();
    return out;
}
