#pragma once
#include "platform/decimal.h"
#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

// Statements of account (对账): what a customer owed before a period, what was sold to him and
// what he paid in each month of it, and what he owes at its end; the same for what the
// business owes a supplier. The engine is a pure function of the party, the period, the
// party's source rows and today; the reader and the work-table writer sit around it
// (finance/statementstore.h).

// What makes the receivables statement and the payables statement different.
struct StatementProfile {
    enum class Side { Receivable, Payable };
    Side side = Side::Receivable;
    QString journalKind;      // dd_hkb.bz: "应收款" / "应付款"
    QString paymentName;      // "客户付款" / "付购货款项"; the marker of a month without sales adds "."
    QString noSalesRemark;    // appended to zy of a payment of a month without sales
    QString saleRemark;       // "" (the line's lx) / "进货"
    bool hasReturns = true;
    QString reportTemplate;   // "wbqck2w_dz.rmf" / "wbqck2w_dzc.rmf"
    // Source tables and columns (literal names, never typed text).
    QString linesTable, linesParty, linesQuantity, linesKind;   // linesKind empty: none
    QString partyTable, partyCode, partyName;
    QString emptyCodeMessage; // "客户编号不能为空！" / "供货商编号不能为空！"

    QString paymentMarkerLate() const { return paymentName + QLatin1Char('.'); }
    static const StatementProfile &receivables();
    static const StatementProfile &payables();
};

// Source rows of one party. The engine takes every row up to the end of the period
// (earlier rows make the opening balance) and ignores later ones.
struct StatementSale {      // q_xszlcwb / q_rkmxb
    qint64 iid = 0;
    QDate drq;
    QString djh, spmc, xhgg, dw, lx;
    double sl = 0, dj = 0;
    double je = 0;          // as stored
};
struct StatementReturn {    // q_xsthmxb
    qint64 iid = 0;
    QDate drq;
    QString djh, spmc, xhgg, dw;
    double thsl = 0, dj = 0, thje = 0;
};
struct StatementPayment {   // dd_hkb rows of the party's kind
    qint64 iid = 0;
    QString zddh, zy;
    QDate djrq;
    double hkje = 0;
};
struct StatementSources {
    QVector<StatementSale> sales;
    QVector<StatementReturn> returns;
    QVector<StatementPayment> payments;
};

struct StatementInput {
    QString code, name;
    QDate start, end, today;
};

struct StatementLine {
    enum class Kind { Opening, Sale, PaymentInMonth, MonthSubtotal, PaymentNoSales, Return, PaymentAfter, Total };
    Kind kind = Kind::Sale;
    QString strdrq, djh, spmc, xhgg, dw, bzsm;
    QDate drq, pxdrq;
    std::optional<double> sl, dj;
    std::optional<Decimal> je, yfkje, qkje, ye;
    bool isSummaryLine() const { return kind == Kind::Opening || kind == Kind::MonthSubtotal || kind == Kind::Total; }
};

struct StatementSummary {
    Decimal opening;        // O: opening balance (negative: credit)
    Decimal openingDebt;    // OD, 0 when the opening is a credit
    Decimal openingCredit;  // OC
    Decimal sales;          // S: sum of the month subtotals
    Decimal payments;       // R: every payment of the period
    Decimal closing;        // T = O + S - R
};

struct Statement {
    QVector<StatementLine> lines;   // in the order written (the work table's iid order)
    StatementSummary summary;
};

namespace StatementEngine {
Statement compute(const StatementProfile &profile, const StatementInput &in, const StatementSources &src);
// Lines in the order the grid lists them: by sort key, then in the order written.
QVector<int> displayOrder(const Statement &s);
}
