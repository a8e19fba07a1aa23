#pragma once
#include "documents/documentprofile.h"
#include <QDate>

class Query;

// The queries of a document list window: headers of a period and a partner-name filter,
// their total, and the lines of one document.
namespace DocumentList {
struct Filter {
    QString partnerName;   // contained in the partner name (case-insensitive)
    QDate from, to;        // inclusive; an invalid date removes that end of the period
};
// Dates typed into the filter fields: empty text gives an invalid date (no limit); a text
// that is no date throws DbError with the conversion message.
QDate filterDate(const QString &text);
void setHeaderQuery(Query &q, const TDocumentProfile &p, const Filter &f);
// "select * from <table>" with the same name and period filter on `nameColumn`, ordered by `order`.
void setTableQuery(Query &q, const QString &table, const QString &nameColumn, const Filter &f, const QString &order);
void setTotalQuery(Query &q, const TDocumentProfile &p, const Filter &f);
// One row of `expressions` (aggregates over the columns of `table`) over the rows that the same
// name and period filter selects.
void setTableSummary(Query &q, const QString &table, const QString &nameColumn, const Filter &f, const QStringList &expressions);
void setLinesQuery(Query &q, const TDocumentProfile &p, const QString &number);
// The exact sum of the selected amounts, to the cent, as the status bar shows it ("0" when no
// row matches).
QString totalText(Query &q);
}
