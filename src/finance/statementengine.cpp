#include "finance/statementengine.h"
#include <algorithm>
#include <numeric>

const StatementProfile &StatementProfile::receivables()
{
    static const StatementProfile p = [] {
        StatementProfile r;
        r.side = Side::Receivable;
        r.journalKind = QStringLiteral("应收款");
        r.paymentName = QStringLiteral("客户付款");
        r.noSalesRemark = QStringLiteral("所在月份没有销售明细记录,财务对账放到最后了");
        r.hasReturns = true;
        r.reportTemplate = QStringLiteral("wbqck2w_dz.rmf");
        r.linesTable = QStringLiteral("q_xszlcwb");
        r.linesParty = QStringLiteral("khbh");
        r.linesQuantity = QStringLiteral("sl");
        r.linesKind = QStringLiteral("lx");
        r.partyTable = QStringLiteral("q_khhzb");
        r.partyCode = QStringLiteral("khbh");
        r.partyName = QStringLiteral("khmc");
        r.emptyCodeMessage = QStringLiteral("客户编号不能为空！");
        return r;
    }();
    return p;
}

const StatementProfile &StatementProfile::payables()
{
    static const StatementProfile p = [] {
        StatementProfile r;
        r.side = Side::Payable;
        r.journalKind = QStringLiteral("应付款");
        r.paymentName = QStringLiteral("付购货款项");
        r.noSalesRemark = QStringLiteral("所在月份没有购货明细记录,财务对账放到最后了");
        r.saleRemark = QStringLiteral("进货");
        r.hasReturns = false;
        r.reportTemplate = QStringLiteral("wbqck2w_dzc.rmf");
        r.linesTable = QStringLiteral("q_rkmxb");
        r.linesParty = QStringLiteral("gysbh");
        r.linesQuantity = QStringLiteral("rkmpsl");
        r.partyTable = QStringLiteral("q_gyshzb");
        r.partyCode = QStringLiteral("gysbh");
        r.partyName = QStringLiteral("gysmc");
        r.emptyCodeMessage = QStringLiteral("供货商编号不能为空！");
        return r;
    }();
    return p;
}

namespace StatementEngine {

namespace {
using Kind = StatementLine::Kind;
const QString kOpeningCustomerDebt = QStringLiteral("客户期初欠款");

QString dateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
int monthKey(const QDate &d) { return d.year() * 12 + d.month() - 1; }

struct Window {
    QDate r, q;
    bool contains(const QDate &d) const { return r.isValid() && d >= r && d <= q; }
};

Window monthWindow(const QDate &d, const QDate &start, const QDate &end)
{
    const QDate first(d.year(), d.month(), 1);
    const QDate last(d.year(), d.month(), d.daysInMonth());
    return {std::max(first, start), std::min(last, end)};
}

Decimal money(double x) { return Decimal::fromDouble(x); }
}

Statement compute(const StatementProfile &p, const StatementInput &in, const StatementSources &src)
{
    Statement st;
    QVector<StatementLine> &lines = st.lines;
    const QDate start = in.start, end = in.end;
    auto inPeriod = [&](const QDate &d) { return d.isValid() && d >= start && d <= end; };
    auto before = [&](const QDate &d) { return d.isValid() && d < start; };

    // Opening balance, and the rows of the period.
    Decimal salesBefore, returnsBefore, paidBefore;
    QVector<const StatementSale *> sales;
    QVector<const StatementReturn *> returns;
    QVector<const StatementPayment *> payments;
    for (const StatementSale &s : src.sales) {
        if (before(s.drq))
            salesBefore += money(s.je);
        else if (inPeriod(s.drq))
            sales << &s;
    }
    if (p.hasReturns) {
        for (const StatementReturn &r : src.returns) {
            if (before(r.drq))
                returnsBefore += money(r.thje);
            else if (inPeriod(r.drq))
                returns << &r;
        }
    }
    for (const StatementPayment &m : src.payments) {
        if (before(m.djrq))
            paidBefore += money(m.hkje);
        else if (inPeriod(m.djrq))
            payments << &m;
    }
    std::stable_sort(sales.begin(), sales.end(), [](const StatementSale *a, const StatementSale *b) {
        return std::tie(a->drq, a->djh, a->iid) < std::tie(b->drq, b->djh, b->iid);
    });
    std::stable_sort(returns.begin(), returns.end(), [](const StatementReturn *a, const StatementReturn *b) {
        return std::tie(a->drq, a->djh, a->iid) < std::tie(b->drq, b->djh, b->iid);
    });
    // Placement order inside a month and after the last month: by number.
    std::stable_sort(payments.begin(), payments.end(), [](const StatementPayment *a, const StatementPayment *b) {
        return std::tie(a->zddh, a->iid) < std::tie(b->zddh, b->iid);
    });
    QVector<bool> placed(payments.size(), false);

    const Decimal A = rd2(salesBefore) - rd2(returnsBefore);
    const Decimal B = rd2(paidBefore);
    const Decimal O = A - B;
    {
        StatementLine l;
        l.kind = Kind::Opening;
        l.strdrq = QStringLiteral("上期余额(欠款)");
        l.je = A;
        l.yfkje = B;
        l.qkje = O;
        if (O.sign() < 0) {
            l.ye = -O;
            l.qkje = Decimal();
        }
        l.pxdrq = in.today.addDays(-3650);
        lines << l;
    }

    auto saleLine = [&](const StatementSale &s) {
        StatementLine l;
        l.kind = Kind::Sale;
        l.strdrq = dateText(s.drq);
        l.drq = l.pxdrq = s.drq;
        l.djh = s.djh;
        l.spmc = s.spmc;
        l.xhgg = s.xhgg;
        l.dw = s.dw;
        l.sl = s.sl;
        l.dj = s.dj;
        l.je = money(s.je);
        if (p.side == StatementProfile::Side::Payable)
            l.bzsm = p.saleRemark;
        else
            l.bzsm = s.spmc == kOpeningCustomerDebt ? kOpeningCustomerDebt : s.lx;
        lines << l;
    };
    auto returnLine = [&](const StatementReturn &r) {
        StatementLine l;
        l.kind = Kind::Return;
        l.strdrq = dateText(r.drq) + QStringLiteral("(销售退货)");
        l.drq = l.pxdrq = r.drq;
        l.djh = r.djh;
        l.spmc = r.spmc;
        l.xhgg = r.xhgg;
        l.dw = r.dw;
        l.sl = -r.thsl;
        l.dj = r.dj;
        l.je = -money(r.thje);
        l.bzsm = QStringLiteral("销售退货");
        lines << l;
    };
    auto paymentLine = [&](const StatementPayment &m, Kind kind) {
        StatementLine l;
        l.kind = kind;
        l.strdrq = dateText(m.djrq);
        l.drq = m.djrq;
        l.yfkje = rd2(money(m.hkje));
        switch (kind) {
        case Kind::PaymentNoSales:
            l.spmc = p.paymentMarkerLate();
            l.bzsm = m.zy + QLatin1Char('(') + p.noSalesRemark + QLatin1Char(')');
            l.pxdrq = in.today.addDays(3000);
            break;
        case Kind::PaymentAfter:
            l.spmc = p.paymentName;
            l.bzsm = m.zy;
            l.pxdrq = in.today.addDays(3635);
            break;
        default:
            l.spmc = p.paymentName;
            l.bzsm = m.zy;
            l.pxdrq = m.djrq;
        }
        lines << l;
    };
    auto placeWindow = [&](const Window &w) {
        for (int i = 0; i < payments.size(); ++i)
            if (!placed[i] && w.contains(payments[i]->djrq)) {
                paymentLine(*payments[i], Kind::PaymentInMonth);
                placed[i] = true;
            }
    };
    auto paidInWindow = [&](const Window &w) {
        Decimal sum;
        for (const StatementPayment *m : payments)
            if (w.contains(m->djrq))
                sum += money(m->hkje);
        return rd2(sum);
    };
    auto subtotal = [&](const Decimal &sold, const Decimal &paid, const QDate &key) {
        StatementLine l;
        l.kind = Kind::MonthSubtotal;
        l.strdrq = QStringLiteral("小计");
        l.je = sold;
        l.yfkje = paid;
        l.pxdrq = key;
        lines << l;
    };

    // The month stream: the period's sales and returns, month by month. Each month with a
    // sale or a return gets its receipts and its subtotal; the last such month's come after
    // the receipts of the months with neither.
    QVector<int> months;
    for (const StatementSale *s : sales)
        months << monthKey(s->drq);
    for (const StatementReturn *r : returns)
        months << monthKey(r->drq);
    std::sort(months.begin(), months.end());
    months.erase(std::unique(months.begin(), months.end()), months.end());
    Decimal lastMonthSold;
    Window last;
    int nextSale = 0, nextReturn = 0;   // both lists run in date order
    for (int m = 0; m < months.size(); ++m) {
        const int month = months[m];
        const Window w = monthWindow(QDate(month / 12, month % 12 + 1, 1), start, end);
        Decimal sold;
        for (; nextSale < sales.size() && monthKey(sales[nextSale]->drq) == month; ++nextSale) {
            saleLine(*sales[nextSale]);
            sold += money(sales[nextSale]->je);
        }
        if (m + 1 == months.size()) {
            last = w;
            lastMonthSold = sold;
            break;
        }
        for (; nextReturn < returns.size() && monthKey(returns[nextReturn]->drq) == month; ++nextReturn) {
            returnLine(*returns[nextReturn]);
            sold -= money(returns[nextReturn]->thje);
        }
        placeWindow(w);
        subtotal(rd2(sold), paidInWindow(w), w.q);
    }

    // Payments of the months with neither sales nor returns before the last month: by date.
    if (last.r.isValid()) {
        QVector<int> early;
        for (int i = 0; i < payments.size(); ++i)
            if (!placed[i] && payments[i]->djrq < last.r)
                early << i;
        std::stable_sort(early.begin(), early.end(), [&](int a, int b) {
            return std::tie(payments[a]->djrq, payments[a]->iid) < std::tie(payments[b]->djrq, payments[b]->iid);
        });
        for (int i : early) {
            paymentLine(*payments[i], Kind::PaymentNoSales);
            placed[i] = true;
        }
    }
    // Returns of the last month.
    for (; nextReturn < returns.size(); ++nextReturn) {
        returnLine(*returns[nextReturn]);
        lastMonthSold -= money(returns[nextReturn]->thje);
    }
    // Payments of the last month, then every payment not placed yet.
    placeWindow(last);
    for (int i = 0; i < payments.size(); ++i)
        if (!placed[i]) {
            paymentLine(*payments[i], Kind::PaymentAfter);
            placed[i] = true;
        }
    subtotal(rd2(lastMonthSold), last.r.isValid() ? paidInWindow(last) : Decimal(), end);

    // Total.
    const Decimal OD = O.sign() > 0 ? O : Decimal();
    const Decimal OC = O.sign() < 0 ? -O : Decimal();
    Decimal subtotals, paid;
    for (const StatementLine &l : lines) {
        if (l.kind == Kind::MonthSubtotal)
            subtotals += *l.je;
        else if (l.kind != Kind::Opening && l.yfkje)
            paid += *l.yfkje;
    }
    const Decimal S = rd2(subtotals), R = rd2(paid);
    const Decimal T = OD + S - R - OC;
    {
        StatementLine l;
        l.kind = Kind::Total;
        l.strdrq = QStringLiteral("总计");
        l.je = S;
        l.yfkje = R;
        l.qkje = T;
        if (T.sign() < 0) {
            l.ye = -T;
            l.qkje = Decimal();
        }
        l.pxdrq = in.today.addDays(3640);
        lines << l;
    }
    st.summary = {O, OD, OC, S, R, T};
    return st;
}

QVector<int> displayOrder(const Statement &s)
{
    QVector<int> order(s.lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return s.lines[a].pxdrq < s.lines[b].pxdrq; });
    return order;
}
}
