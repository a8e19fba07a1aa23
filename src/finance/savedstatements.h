#pragma once
#include "finance/statementstore.h"
#include <optional>

// Saved statements of account: the receivables statement last computed on this workstation
// (the local work tables x_cwmxb / x_cwhzb) kept in the business tables of the same names,
// looked up by customer name and period, corrected line by line, printed and deleted.
//
// A saved statement is one x_cwhzb row and the x_cwmxb rows whose hzid is its iid; it is
// named by its party code and period, so saving the same party and period again replaces
// that copy and nothing else. Save and delete are one transaction each.
namespace SavedStatements {

// Copies the statement in the local work tables to the business database, replacing an
// earlier copy of the same party and period. `progress` counts the lines and may throw to
// stop the save (nothing is then stored). Returns the iid of the saved summary; 0 when the
// work tables hold no statement.
qint64 saveCurrent(const StatementStore::Progress &progress = {});

// The history's query: part of a customer name, and the period's start from / to.
struct Search {
    QString name;
    QDate from, to;
};
// Empty when the texts read (into `out`); else the message for the operator.
QString checkSearch(const QString &name, const QString &fromText, const QString &toText, Search *out);
QString summariesSql();                       // x_cwhzb in iid order; binds summaryBinds()
QVariantMap summaryBinds(const Search &s);
QString linesSql();                           // x_cwmxb of :hzid in iid order
// The pick of a customer the saved statements name (w_khmcb), by name or pinyin initials.
void setCustomerSearch(Query &q, const QString &text);

// Deletes the saved statement with this summary iid and its lines; false when it was gone.
bool remove(qint64 summaryIid);

// A line's corrected amounts (an empty field: none) and remark.
struct LineValues {
    std::optional<Decimal> je, yfkje, qkje;
    QString bzsm;
};
// Empty when every amount reads as a number (into `out`); else the message, naming the
// field, and `badField` its index 0..2.
QString checkLine(const QString &je, const QString &yfkje, const QString &qkje, const QString &bzsm,
                  LineValues *out, int *badField = nullptr);
// Writes them into the saved line; false when the line is gone.
bool updateLine(qint64 lineIid, const LineValues &v);

// Page key on the statement's lines, then the print tables filled with its lines as saved.
// False (nothing filled) when the statement is gone.
bool fillPrint(qint64 summaryIid, const StatementStore::PrintValues &v);
}
