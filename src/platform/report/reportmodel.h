#pragma once
#include <QColor>
#include <QJsonObject>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <memory>
#include "platform/platformerror.h"

// Report templates of our own: UTF-8 JSON text, sizes in millimetres, no scripts and no
// SQL. A template names the datasets it reads (a master and a detail linked by a key
// field) and holds bands of items. See delivered/report/*.rmf for examples.
//
// {
//   "title": "销售送货单",
//   "page": {"width": 241, "height": 140, "orientation": "landscape",
//            "margins": {"left": 8, "top": 6, "right": 8, "bottom": 6}},   // or "size": "A4"
//   "master": {"dataset": "qkhdb_s"},
//   "detail": {"dataset": "qdddb_s", "link": "zdjh"},
//   "bands": {
//     "pageHeader": {...}, "masterHeader": {...}, "columnHeader": {...}, "detail": {...},
//     "masterFooter": {...}, "pageFooter": {...}, "summary": {...}
//   }
// }
// A band: {"height": mm, "items": [...]}; masterHeader may say "repeat": false (first page
// of each master row only); detail may say "rowsPerPage": n.
// Items: {"type": "text", "x", "y", "w", "h", "text": "单号：[qkhdb_s.ddbh]",
//          "font": {"family": "宋体", "size": 10, "bold": true}, "align": "left|center|right",
//          "valign": "top|center|bottom", "wrap": true, "frame": "all|none|ltrb", "frameWidth": 0.2}
//        {"type": "line", "x1", "y1", "x2", "y2", "width"}
//        {"type": "rect", "x", "y", "w", "h", "width", "fill": "#rrggbb"}
//        {"type": "image", "x", "y", "w", "h", "file": "logo.png"}   (a file of the report folder)
// Texts carry expressions in brackets: fields `dataset.field`, literals, + - * /,
// SUM(ds.field), COUNT(ds), FORMAT(x, "0.00"), CAPITALS(x), PAGE, PAGES (see reportexpr.h).

// A template file that is missing or cannot be read, or a template or expression error.
class ReportError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

class ReportExpr;

// Where a template fault lies: a byte offset of a malformed text, or the path of the value
// at fault ("bands/detail/items/2/x"; empty for the whole template).
struct ReportFaultPlace {
    int offset = -1;
    QString path;
};

struct ReportFont {
    QString family = QStringLiteral("宋体");
    double size = 10;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// A text is literal pieces and bracketed expressions, alternating.
struct ReportTextPart {
    QString literal;
    std::shared_ptr<ReportExpr> expr;   // null for a literal piece
};

struct ReportItem {
    enum class Type { Text, Line, Rect, Image };
    Type type = Type::Text;
    double x = 0, y = 0, w = 0, h = 0;   // line: x, y = start; w, h = end - start
    QString text;                        // the source text of a text item
    QVector<ReportTextPart> parts;
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    QString frame;                        // letters of l, t, r, b
    double penWidth = 0.2;                // mm
    QColor fill;                          // rect: invalid = no fill
    QString file;                         // image: file name in the report folder
};

struct ReportBand {
    bool present = false;
    double height = 0;
    bool repeat = true;       // masterHeader: on every page of the master row
    int rowsPerPage = 0;      // detail: at most this many rows per page (0: as many as fit)
    QVector<ReportItem> items;
};

class ReportTemplate {
public:
    enum BandKind { PageHeader, MasterHeader, ColumnHeader, Detail, MasterFooter, PageFooter, Summary, BandCount };

    QString title;
    QSizeF pageSize{210, 297};      // mm, as laid out (width x height)
    QString pageSizeName;           // "A4" ... when the file named the paper, else empty
    QMarginsF margins{10, 10, 10, 10};
    QString masterDataset;          // empty: one pass without master rows
    QString detailDataset;          // empty: no detail rows
    QString linkField;              // detail rows whose link field equals the master row's
    ReportBand bands[BandCount];
    QString path;                   // the file it was read from, for messages

    // Reads a template; a missing or unreadable file or a fault in it throws ReportError
    // with the path in its text.
    static ReportTemplate load(const QString &path);
    // Reads template text; faults throw ReportError ("where" names the source in messages).
    static ReportTemplate parse(const QByteArray &json, const QString &where = QString());
    // The same; on a fault *place tells where it lies before ReportError is thrown.
    static ReportTemplate parse(const QByteArray &json, const QString &where, ReportFaultPlace *place);
    // Every dataset.field an expression of the template names.
    QStringList fieldRefs() const;
    static QString bandName(BandKind b);
    // The closing bracket of the expression opened at text[open] (quotes inside skipped), or -1.
    static int expressionEnd(const QString &text, int open);
};
