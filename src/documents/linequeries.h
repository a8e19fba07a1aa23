#pragma once
#include "platform/gridmodel.h"
#include <QDate>
#include <QString>
#include <QVector>

class Query;

// The stock-in and sales line queries: the stored lines of a period and a partner-name
// filter, with a footer row ("合计：" and the sums of quantity and amount).
struct LineQueryProfile {
    QString windowClass, caption;
    QString nameLabel, nameColumn;   // the partner-name filter
    QString table;
    QVector<GridColumn> columns;     // footerSum marks the summed columns
    QString footerLabelField;        // the column under which "合计：" stands
    QString printTitle;
};

namespace LineQueries {
const LineQueryProfile &stockIn();   // TFormrkmxcx
const LineQueryProfile &sales();     // TFormckmxcx

// Every column of the table where the name contains `name`, dated within [from, to]
// (an invalid date leaves that end open), ordered by document number.
void setQuery(Query &q, const LineQueryProfile &p, const QString &name, const QDate &from, const QDate &to);

// The footer texts, one per grid column: "合计：" under the label column, the exact sum of
// each summed column over the model's rows (amounts to the cent), empty elsewhere. The model
// holds the rows of setQuery with `name`, `from` and `to`: while it holds only some of them,
// the database adds up all of them.
QStringList footer(const LineQueryProfile &p, const GridModel &model, const QString &name, const QDate &from, const QDate &to);
// The print title: the first line, an empty line, then the period.
QString printTitle(const LineQueryProfile &p, const QString &from, const QString &to);
}
