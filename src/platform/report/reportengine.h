#pragma once
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include "platform/report/reportmodel.h"

// One dataset handed to a report: field names and rows (the engine reads nothing else).
struct ReportDataset {
    QStringList fields;
    QVector<QVariantList> rows;
    int fieldIndex(const QString &field) const;   // case-insensitive; -1 when absent
};

// The datasets of one run by name (qkhdb_s, qdddb_s, qkdst2_s, ...).
using ReportData = QHash<QString, ReportDataset>;

// A laid-out page item in millimetres from the paper's top left corner.
struct ReportElement {
    ReportItem::Type type = ReportItem::Type::Text;
    QRectF rect;          // text, rect, image
    QLineF line;          // line
    QString text;
    ReportFont font;
    Qt::Alignment align;
    bool wrap = false;
    QString frame;
    double penWidth = 0.2;
    QColor fill;
    QImage image;
};

struct ReportPage {
    QSizeF size;          // mm
    QVector<ReportElement> elements;
};

// A prepared report: device-independent pages ready to show, print or export.
struct PreparedReport {
    QString title;
    QVector<ReportPage> pages;
    QString allText() const;   // every text of every page, page by page (tests, search)
};

namespace ReportEngine {
// Lays the template against the data. `imageDir` is the folder images are read from.
// A dataset the template names that is not handed, or a field a dataset lacks,
// throws ReportError naming it and the template.
PreparedReport prepare(const ReportTemplate &tpl, const ReportData &data, const QString &imageDir = QString());
}
