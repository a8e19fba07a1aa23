#pragma once
#include "platform/gridmodel.h"
#include <QString>
#include <QVariantMap>
#include <QVector>

class Query;

// The three stock query windows (bulk gas, full cylinders, cylinders held by customers)
// are one design; what differs is this profile. Balances are computed in the query, never
// stored; a correction writes absolute values into the counters of one stored row.
struct StockQueryProfile {
    struct Box {
        QString label;
        QString field;     // field of the query row (and, for counters, the column written)
        QString name;      // objectName of the box
    };
    struct Key {
        QString column;
        bool text = true;  // text: compared as the codes are (case, trailing blanks ignored)
    };

    QString windowClass, caption, searchLabel, printTitle;
    QVector<GridColumn> columns;
    QString table;                 // the counter table written
    QVector<Key> keys;             // identify the row a correction overwrites
    QString dialogClass, dialogCaption;
    QVector<Box> shown;            // read-only boxes of the dialog
    QVector<Box> counters;         // editable boxes: the counter columns overwritten
    bool numericKeysOnly = false;  // the counter boxes accept digits, "-", "." only
    bool canDelete = false;        // "删除一行记录" deletes the counter row by iid
    bool fixedDialog = false;

    // The query: rows whose code begins with the text or whose name contains it, every
    // selected column qualified by its table.
    QString select;                // statement up to "where"
    QString codeColumn, nameColumn, order;
};

namespace StockQueries {
const StockQueryProfile &bulkGas();            // TFormkpkccx
const StockQueryProfile &fullCylinders();      // TFormmpkccx
const StockQueryProfile &customerCylinders();  // TFormkhqtj

void setQuery(Query &q, const StockQueryProfile &p, const QString &text);
// Overwrites the counters of the row(s) whose keys equal those of `row` (a query row) with
// `values` (one per counter box, in order), in one transaction; returns the rows changed.
int correct(const StockQueryProfile &p, const QVariantMap &row, const QVector<double> &values);
// Deletes the counter row with that iid; returns the rows deleted.
int removeRow(const StockQueryProfile &p, qint64 iid);
}
