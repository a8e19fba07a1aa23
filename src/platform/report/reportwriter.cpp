/*
 * Converts a report template to JSON text and, when reading such text fails, finds the line of the
 * fault. Writing runs from toJson() through itemText(); both join finished value texts in Obj, so
 * escaping and number format are settled in str() and num(). Reading is left to
 * ReportTemplate::parse(), and after it throws, Scanner walks the same bytes to turn the fault's
 * path into a byte offset and faultLine() turns that into a line. The file functions fetch
 * template texts compiled in as resources and save a template after first copying the old bytes to
 * a backup.
 */
#include "platform/report/reportwriter.h"
#include "platform/safefile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPageSize>

namespace {
// Gives the shortest text that reads back as the same double, so 0.1 stays "0.1" without a tail of
// digits.
QString num(double v)
{
    if (v == 0)
        v = 0;   // no "-0"
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Quotes and escapes a JSON string. Characters from 0x20 up, Chinese ones included, pass through
// as they are, which keeps the file readable.
QString str(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

// "key": value pairs joined the way the delivered files write them.
struct Obj {
    // A list and not a map, so the keys come out in the order of the calls.
    QStringList pairs;
    // `rawValue` goes in unescaped and must already be valid JSON. That is how nested objects are
    // added; n(), s() and b() prepare plain values.
    Obj &add(const char *key, const QString &rawValue)
    {
        pairs << str(QLatin1String(key)) + QStringLiteral(": ") + rawValue;
        return *this;
    }
    Obj &n(const char *key, double v) { return add(key, num(v)); }
    Obj &s(const char *key, const QString &v) { return add(key, str(v)); }
    Obj &b(const char *key, bool v) { return add(key, v ? QStringLiteral("true") : QStringLiteral("false")); }
    QString text() const { return QLatin1Char('{') + pairs.join(QStringLiteral(", ")) + QLatin1Char('}'); }
};

// Text items leave the switch and are written below it; the other types return from their own
// case.
QString itemText(const ReportItem &it)
{
    Obj o;
    switch (it.type) {
    case ReportItem::Type::Line:
        // A line is held as start and extent but written as two end points: x 10 with w 30 gives
        // x2 40, and a negative w puts x2 left of x1.
        o.s("type", QStringLiteral("line")).n("x1", it.x).n("y1", it.y).n("x2", it.x + it.w).n("y2", it.y + it.h);
        o.n("width", it.penWidth);
        return o.text();
    case ReportItem::Type::Rect:
        o.s("type", QStringLiteral("rect")).n("x", it.x).n("y", it.y).n("w", it.w).n("h", it.h).n("width", it.penWidth);
        if (it.fill.isValid())
            o.s("fill", it.fill.name());
        return o.text();
    case ReportItem::Type::Image:
        o.s("type", QStringLiteral("image")).n("x", it.x).n("y", it.y).n("w", it.w).n("h", it.h).s("file", it.file);
        return o.text();
    case ReportItem::Type::Text:
        break;
    }
    o.s("type", QStringLiteral("text")).n("x", it.x).n("y", it.y).n("w", it.w).n("h", it.h).s("text", it.text);
    // With neither flag set no key is written; the same goes for "valign" below.
    if (it.align & Qt::AlignHCenter)
        o.s("align", QStringLiteral("center"));
    else if (it.align & Qt::AlignRight)
        o.s("align", QStringLiteral("right"));
    if (it.align & Qt::AlignTop)
        o.s("valign", QStringLiteral("top"));
    else if (it.align & Qt::AlignBottom)
        o.s("valign", QStringLiteral("bottom"));
    Obj f;
    f.s("family", it.font.family).n("size", it.font.size);
    if (it.font.bold)
        f.b("bold", true);
    if (it.font.italic)
        f.b("italic", true);
    if (it.font.underline)
        f.b("underline", true);
    o.add("font", f.text());
    // The letters are rebuilt in the order l, t, r, b, so a frame held as "bl" is written "lb" and
    // all four letters in any order become "all".
    if (!it.frame.isEmpty()) {
        QString letters;
        for (QChar c : QStringLiteral("ltrb"))
            if (it.frame.contains(c))
                letters += c;
        o.s("frame", letters == QLatin1String("ltrb") ? QStringLiteral("all") : letters);
    }
    // Left out only at exactly 0.2. Lines and rectangles, handled above, always write their width.
    if (it.penWidth != 0.2)
        o.n("frameWidth", it.penWidth);
    if (it.wrap)
        o.b("wrap", true);
    return o.text();
}

// The paper name still fits the size as laid out.
bool namedSizeFits(const ReportTemplate &t)
{
    // On false the caller writes width and height as numbers, so a name that is empty, unknown or
    // no longer true to the size is dropped.
    if (t.pageSizeName.isEmpty())
        return false;
    QPageSize::PageSizeId id = QPageSize::A4;
    if (t.pageSizeName.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0)
        id = QPageSize::A5;
    else if (t.pageSizeName.compare(QLatin1String("B5"), Qt::CaseInsensitive) == 0)
        id = QPageSize::B5;
    else if (t.pageSizeName.compare(QLatin1String("A4"), Qt::CaseInsensitive) != 0)
        return false;
    // Both orientations count: A4 matches 210 x 297 and 297 x 210, with 0.01 mm allowed for
    // rounding.
    const QSizeF s = QPageSize(id).size(QPageSize::Millimeter);
    auto same = [](QSizeF a, QSizeF b) { return qAbs(a.width() - b.width()) < 0.01 && qAbs(a.height() - b.height()) < 0.01; };
    return same(s, t.pageSize) || same(s.transposed(), t.pageSize);
}

// Where each value of a (well-formed) text starts, by path ("bands/detail/items/2/x").
struct Scanner {
    // A reference, so the bytes must outlive the scanner. `i` is the read position all methods
    // share and move forward.
    const QByteArray &s;
    int i = 0;
    // Byte offsets, not character positions; the root value has the empty path.
    QHash<QString, int> starts;

    void ws()
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t'))
            ++i;
    }
    // Expects `i` on the opening quote and leaves it behind the closing one. Escapes are stepped
    // over, not decoded.
    QString string()
    {
        ++i;   // the opening quote
        const int from = i;
        // A backslash takes the next byte with it, so \" does not end the string. Going byte by
        // byte works because UTF-8 never uses these two values inside a longer character.
        while (i < s.size() && s[i] != '"')
            i += s[i] == '\\' ? 2 : 1;
        const QString out = QString::fromUtf8(s.mid(from, i - from));
        ++i;
        return out;
    }
    // Records one value and, by recursion, what it contains. False means the walk stopped at
    // malformed text or below depth 64; the starts found until then remain.
    bool value(const QString &path, int depth)
    {
        ws();
        if (i >= s.size() || depth > 64)
            return false;
        // Recorded before the contents are read, so a container has its place even when the walk
        // stops inside it.
        starts.insert(path, i);
        const QString prefix = path.isEmpty() ? QString() : path + QLatin1Char('/');
        if (s[i] == '{' || s[i] == '[') {
            const bool object = s[i] == '{';
            const char close = object ? '}' : ']';
            ++i;
            ws();
            // An empty container is closed here because the loop below expects at least one value.
            if (i < s.size() && s[i] == close) {
                ++i;
                return true;
            }
            for (int k = 0;; ++k) {
                ws();
                QString key = QString::number(k);
                if (object) {
                    if (i >= s.size() || s[i] != '"')
                        return false;
                    key = string();
                    ws();
                    if (i >= s.size() || s[i] != ':')
                        return false;
                    ++i;
                }
                if (!value(prefix + key, depth + 1))
                    return false;
                ws();
                if (i < s.size() && s[i] == ',') {
                    ++i;
                    continue;
                }
                if (i < s.size() && s[i] == close) {
                    ++i;
                    return true;
                }
                return false;
            }
        }
        if (s[i] == '"') {
            string();
            return true;
        }
        // A number, true, false or null runs up to the next delimiter and is not checked.
        while (i < s.size() && !QByteArrayView(",}] \n\r\t").contains(s[i]))
            ++i;
        return true;
    }
};
}

QByteArray ReportWriter::toJson(const ReportTemplate &t)
{
    QString out = QStringLiteral("{\n");
    out += QStringLiteral("  \"title\": %1,\n").arg(str(t.title));
    Obj page;
    if (namedSizeFits(t))
        page.s("size", t.pageSizeName);
    else
        page.n("width", t.pageSize.width()).n("height", t.pageSize.height());
    // Taken from the measured size: 297 x 210 is landscape, and a square page counts as portrait.
    page.s("orientation", t.pageSize.width() > t.pageSize.height() ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    Obj margins;
    margins.n("left", t.margins.left()).n("top", t.margins.top()).n("right", t.margins.right()).n("bottom", t.margins.bottom());
    page.add("margins", margins.text());
    out += QStringLiteral("  \"page\": %1,\n").arg(page.text());
    if (!t.masterDataset.isEmpty())
        out += QStringLiteral("  \"master\": %1,\n").arg(Obj().s("dataset", t.masterDataset).text());
    if (!t.detailDataset.isEmpty()) {
        Obj d;
        d.s("dataset", t.detailDataset);
        if (!t.linkField.isEmpty())
            d.s("link", t.linkField);
        out += QStringLiteral("  \"detail\": %1,\n").arg(d.text());
    }
    QStringList bands;
    // Bands follow the order of their index; one that is not present is skipped together with its
    // items.
    for (int b = 0; b < ReportTemplate::BandCount; ++b) {
        const ReportBand &band = t.bands[b];
        if (!band.present)
            continue;
        QString head = QStringLiteral("    %1: {\"height\": %2").arg(str(ReportTemplate::bandName(ReportTemplate::BandKind(b))), num(band.height));
        if (!band.repeat)
            head += QStringLiteral(", \"repeat\": false");
        if (band.rowsPerPage != 0)
            head += QStringLiteral(", \"rowsPerPage\": %1").arg(band.rowsPerPage);
        if (band.items.isEmpty()) {
            bands << head + QStringLiteral(", \"items\": []}");
            continue;
        }
        QStringList items;
        for (const ReportItem &it : band.items)
            items << QStringLiteral("      ") + itemText(it);
        bands << head + QStringLiteral(", \"items\": [\n") + items.join(QStringLiteral(",\n")) + QStringLiteral("\n    ]}");
    }
    // The bands are the last key and are written even when empty, so each key above can end in a
    // comma.
    out += bands.isEmpty() ? QStringLiteral("  \"bands\": {}\n")
                           : QStringLiteral("  \"bands\": {\n") + bands.join(QStringLiteral(",\n")) + QStringLiteral("\n  }\n");
    out += QStringLiteral("}\n");
    return out.toUtf8();
}

int ReportWriter::faultLine(const QByteArray &json, const ReportFaultPlace &place)
{
    int offset = place.offset;
    if (offset < 0) {
        Scanner sc{json};
        // The result is not needed: starts recorded before a stop are enough for the search below.
        sc.value(QString(), 0);
        QString path = place.path;
        // Climbs until a recorded value is found: when "bands/detail/items/2/x" is missing, the
        // item "bands/detail/items/2" gives the line. The path shrinks each round, and 0 is
        // returned if even the root has no start, as in an empty text.
        while (offset < 0) {
            const auto it = sc.starts.constFind(path);
            if (it != sc.starts.constEnd())
                offset = *it;
            else if (path.isEmpty())
                return 0;
            else
                path = path.contains(QLatin1Char('/')) ? path.left(path.lastIndexOf(QLatin1Char('/'))) : QString();
        }
    }
    offset = qBound(0, offset, int(json.size()));
    return int(json.left(offset).count('\n')) + 1;
}

// `*line` is set only when parsing fails; after a success it keeps its old value.
ReportTemplate ReportWriter::parseWithLine(const QByteArray &json, const QString &where, int *line)
{
    ReportFaultPlace place;
    try {
        return ReportTemplate::parse(json, where, &place);
    } catch (const ReportError &e) {
        const int n = faultLine(json, place);
        if (line)
            *line = n;
        // Without a line the error goes on unchanged, with 0 already stored in `*line`.
        if (n <= 0)
            throw;
        throw ReportError(QStringLiteral("第%1行：%2").arg(n).arg(e.text()));
    }
}

// Only the file name counts, so the full path of a template on disk finds the shipped text of the
// same name.
QByteArray ReportFiles::shipped(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty())
        return {};
    QFile f(QStringLiteral(":/report/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString ReportFiles::backupPath(const QString &path) { return path + QStringLiteral(".bak"); }

// The backup is written before the file itself; if the old file cannot be read or copied, the
// function returns with `path` untouched.
bool ReportFiles::saveWithBackup(const QString &path, const QByteArray &bytes, QString *error, const QString &otherwise)
{
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly)) {
            if (error)
                *error = SafeFile::failureText(0, path, old.errorString(), otherwise);
            return false;
        }
        const QByteArray previous = old.readAll();
        old.close();
        // Saving identical bytes leaves the backup alone; otherwise a second save would replace
        // the older version with the current one.
        if (previous != bytes && !SafeFile::writeAll(backupPath(path), previous, error, -1, otherwise))
            return false;
    }
    return SafeFile::writeAll(path, bytes, error, -1, otherwise);
}
