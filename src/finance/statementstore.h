#pragma once
#include "finance/statementengine.h"
#include <QHash>
#include <functional>

class Query;

// The statement engine's reader (business database) and writer (the work tables x_cwmxb
// and x_cwhzb of the local database), the print page key and the print fill.
namespace StatementStore {

struct Party {
    QString code, name;
    QString key;   // the code as codes compare (lower case, no trailing blanks); read with the parties
};

// Called while a run moves on: `done` of `total` steps. It may throw to stop the run
// (nothing is then changed).
using Progress = std::function<void(int done, int total)>;

// The period typed in the window; an empty text gives the window's message, a text that
// is no date a message naming it. `needCode`: the one-party tab checks the code first.
struct Request {
    Party party;
    QDate start, end;
};
// Empty when the period can be computed (its start not after its end); else kStartAfterEnd.
inline const QString kStartAfterEnd = QStringLiteral("账期开始日期不能晚于截止日期！");
QString checkPeriod(const QDate &start, const QDate &end);
// Empty when the request reads; else the message for the operator.
QString check(const StatementProfile &p, bool needCode, const QString &code, const QString &startText,
              const QString &endText, Request *out);

// Source rows up to `end` of one party (its code compared as codes compare: case-insensitive,
// trailing blanks ignored: the key Party::key holds).
StatementSources readParty(const StatementProfile &p, const QString &code, const QDate &end);
// The parties in the order of their keys (Party::key), the order in which the run of all
// parties reads their rows (one pass over the sources, party after party).
QVector<Party> readParties(const StatementProfile &p);
// The most source rows the last run of all parties held at once: those of its largest party.
qint64 peakSourceRows();
// The stored code of the party a typed code names; the typed code when none does.
QString storedCode(const StatementProfile &p, const QString &code);

// A whole run: read, compute, then empty and fill both work tables in one local
// transaction. A failure (database, or thrown by `progress`) leaves the previous statement;
// a start after the end is refused (DbError with the message of checkPeriod) before anything.
// The one-party run writes the party's stored code when the requested one names a party.
struct RunValues {
    QDate today;
    QString operatorName;
};
Statement runParty(const StatementProfile &p, const Request &r, const RunValues &v, const Progress &progress = {});
int runAll(const StatementProfile &p, const QDate &start, const QDate &end, const RunValues &v,
           const Progress &progress = {});

// Writes computed statements (one party: the one-party form of the lines and summary;
// several: with khbhxs and the summary split by sign). Inside the caller's transaction.
void writeParty(const StatementProfile &p, const Party &party, const QDate &start, const QDate &end,
                const Statement &s, const RunValues &v, bool allParties);

void clearWorkTables();   // one transaction

// What the windows show of the work tables.
enum class Filter { All, Owing, Settled };   // "所有", "欠款记录" (bqjyje > 0), "结清款记录"
QString summarySql(Filter f);                // x_cwhzb in iid order
QString partyLinesSql();                     // x_cwmxb of :khbh in iid order
QString linesSql();                          // all of x_cwmxb in the grid's order
QString entryOrderLinesSql();                // all of x_cwmxb in iid order

// The party pick of a statement, over the typed text: customers by name; suppliers by
// name, contact or code.
void setPartySearch(Query &q, StatementProfile::Side side, const QString &text);

// The print of the statement in the work tables. `selectedCode` empty: the one-party
// statement (every line); otherwise the lines of that party in the all-parties tab.
struct PrintValues {
    QDate today;
    QString operatorName, companyName, companyPhone, companyAddress;
};
// Sets the page key on every work line; returns it. Inside the caller's transaction.
QString assignPageKey();
// The page of one printed statement: its party, contact, period and page key.
struct PrintHead {
    QString khbh, khmc, lxr, lxdh;
    QDate ksrq, jsrq;
    QString key;
    bool oneParty = true;   // the one-party page (with its weight and count totals 0)
};
// Rounded: the computed statement's amounts to cents, its credit column where not 0 (the
// total's 0 too). AsSaved: a saved statement's amounts as stored, no credit column.
enum class PrintAmounts { Rounded, AsSaved };
// Empties tb_khb and tb_mxb and writes one statement's page: `rows` hold strdrq, djh, khbh,
// khmc, spmc, xhgg, dw, sl, dj, je, bzsm, zdjh, yfkje, qkje, ye, in print order. Inside the
// caller's local transaction.
void writePrintTables(const QVector<QVariantList> &rows, const PrintHead &h, const PrintValues &v, PrintAmounts amounts);
// Page key, then tb_khb and tb_mxb emptied and filled, in one local transaction.
// False (nothing filled) when there is no statement to print.
bool fillPrint(const PrintValues &v, const QString &selectedCode = QString());
}
