/*
 * Turns one party's source rows into the lines and the summary of a statement. The rows are split
 * by date into sums before the period and rows inside it, then written in four phases: opening,
 * months, last month, total. The phases share the list cursors, the placed flags and the last
 * month's window, so they run once and in that order. Each line also gets a sort key, by which
 * displayOrder can list the lines in another order than they were written. Nothing here reads a
 * database or the clock: today comes in with the input.
 */
#include "finance/statementengine.h"
#include <algorithm>
#include <numeric>
#include <utility>

const StatementProfile &StatementProfile::receivables()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // saleRemark stays empty, since saleLine takes the remark of a receivable from the sale
    // itself.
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
    // linesKind stays empty, for which the source query selects an empty text. With hasReturns
    // false, both that query and takeRows leave returns out.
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

QString dateText(const QDate &d) { return d.toString(Qt::ISODate); }   // yyyy-MM-dd
// Counts months, so that neighbours differ by one even across a year's end and integer order is
// date order: March 2024 gives 2024 * 12 + 2 = 24290.
int monthKey(const QDate &d) { return d.year() * 12 + d.month() - 1; }

struct Window {
    QDate r, q;
    // Both ends are included. A default Window has an invalid r and contains nothing, which
    // addLastMonth relies on when the period has no month with goods.
    bool contains(const QDate &d) const { return r.isValid() && d >= r && d <= q; }
};

// The calendar month of d cut to the period. For a period of 15 January to 10 March, January gives
// the 15th to the 31st and March the 1st to the 10th.
Window monthWindow(const QDate &d, const QDate &start, const QDate &end)
{
    const QDate first(d.year(), d.month(), 1);
    const QDate last(d.year(), d.month(), d.daysInMonth());
    return {std::max(first, start), std::min(last, end)};
}

Decimal money(double x) { return Decimal::fromDouble(x); }

// One party's statement, built phase by phase: the rows of the period and the opening
// balance, the opening line, the months with sales or returns, the last of them with the
// receipts of the months without any and those not placed yet, and the total.
class StatementBuilder {
public:
    StatementBuilder(const StatementProfile &p, const StatementInput &in) : m_p(p), m_in(in) {}

    // Good for one call per builder: cursors and sums are not reset, and the finished statement is
    // moved out. src must live until the call returns, because takeRows keeps pointers to its
    // rows.
    Statement build(const StatementSources &src)
    {
        takeRows(src);
        // the opening, every row of the period, a subtotal per month of it and the total
        m_st.lines.reserve(m_sales.size() + m_returns.size() + m_payments.size() + 2 + 13 * (m_in.end.year() - m_in.start.year() + 1));
        addOpening();
        addMonths();
        addLastMonth();
        addTotal();
        return std::move(m_st);
    }

private:
    // A row without a valid date passes neither this test nor before(), so it counts in neither
    // the opening nor the lines.
    bool inPeriod(const QDate &d) const { return d.isValid() && d >= m_in.start && d <= m_in.end; }
    bool before(const QDate &d) const { return d.isValid() && d < m_in.start; }

    // The sums before the period, and the period's rows in the order they are written.
    void takeRows(const StatementSources &src)
    {
        for (const StatementSale &s : src.sales) {
            if (before(s.drq))
                m_salesBefore += money(s.je);
            else if (inPeriod(s.drq))
                m_sales << &s;
        }
        if (m_p.hasReturns) {
            for (const StatementReturn &r : src.returns) {
                if (before(r.drq))
                    m_returnsBefore += money(r.thje);
                else if (inPeriod(r.drq))
                    m_returns << &r;
            }
        }
        for (const StatementPayment &m : src.payments) {
            if (before(m.djrq))
                m_paidBefore += money(m.hkje);
            else if (inPeriod(m.djrq))
                m_payments << &m;
        }
        // Date comes first because addMonths walks this list with a cursor that never goes back;
        // number and iid settle the order within a day.
        std::stable_sort(m_sales.begin(), m_sales.end(), [](const StatementSale *a, const StatementSale *b) {
            return std::tie(a->drq, a->djh, a->iid) < std::tie(b->drq, b->djh, b->iid);
        });
        std::stable_sort(m_returns.begin(), m_returns.end(), [](const StatementReturn *a, const StatementReturn *b) {
            return std::tie(a->drq, a->djh, a->iid) < std::tie(b->drq, b->djh, b->iid);
        });
        // Placement order inside a month and after the last month: by number.
        std::stable_sort(m_payments.begin(), m_payments.end(), [](const StatementPayment *a, const StatementPayment *b) {
            return std::tie(a->zddh, a->iid) < std::tie(b->zddh, b->iid);
        });
        // One flag per payment at the same index, hence made after the sort. The flags ensure that
        // each payment gets exactly one line, whichever phase writes it.
        m_placed = QVector<bool>(m_payments.size(), false);
    }

    void addOpening()
    {
        // Each sum is rounded once as a whole, and the balance is taken from the rounded figures,
        // so it agrees with the two amounts on the line.
        const Decimal A = rd2(m_salesBefore) - rd2(m_returnsBefore);
        const Decimal B = rd2(m_paidBefore);
        m_opening = A - B;
        balanceLine(Kind::Opening, QStringLiteral("上期余额(欠款)"), A, B, m_opening, m_in.today.addDays(-3650));
    }

    // The month stream: the period's sales and returns, month by month. Each month with a
    // sale or a return gets its receipts and its subtotal; the last such month's come after
    // the receipts of the months with neither (addLastMonth).
    void addMonths()
    {
        QVector<int> months;
        for (const StatementSale *s : std::as_const(m_sales))
            months << monthKey(s->drq);
        for (const StatementReturn *r : std::as_const(m_returns))
            months << monthKey(r->drq);
        std::sort(months.begin(), months.end());
        months.erase(std::unique(months.begin(), months.end()), months.end());
        for (int m = 0; m < months.size(); ++m) {
            const int month = months[m];
            // Undoes monthKey: 24290 / 12 is 2024 and 24290 % 12 + 1 is 3, so March 2024.
            const Window w = monthWindow(QDate(month / 12, month % 12 + 1, 1), m_in.start, m_in.end);
            Decimal sold;
            // In a month with returns alone this loop does not run, as the cursor already stands
            // at a sale of a later month.
            for (; m_nextSale < m_sales.size() && monthKey(m_sales[m_nextSale]->drq) == month; ++m_nextSale) {
                saleLine(*m_sales[m_nextSale]);
                sold += money(m_sales[m_nextSale]->je);
            }
            // The last month stops after its sales; its window and the amount sold so far pass to
            // addLastMonth, which goes on with the return cursor.
            if (m + 1 == months.size()) {
                m_last = w;
                m_lastMonthSold = sold;
                break;
            }
            for (; m_nextReturn < m_returns.size() && monthKey(m_returns[m_nextReturn]->drq) == month; ++m_nextReturn) {
                returnLine(*m_returns[m_nextReturn]);
                sold -= money(m_returns[m_nextReturn]->thje);
            }
            // Must come before the subtotal, so that the payments are written above it.
            placeWindow(w);
            subtotal(rd2(sold), paidInWindow(w), w.q);
        }
    }

    // Also runs when the period has no sale or return: m_last is then invalid, every payment
    // becomes a PaymentAfter, and the subtotal shows nothing sold and nothing paid.
    void addLastMonth()
    {
        // Payments of the months with neither sales nor returns before the last month: by date.
        if (m_last.r.isValid()) {
            QVector<int> early;
            // Earlier months have flagged their own payments, so what is left before the window
            // fell between them: with sales in January and March only, a February payment is found
            // here.
            for (int i = 0; i < m_payments.size(); ++i)
                if (!m_placed[i] && m_payments[i]->djrq < m_last.r)
                    early << i;
            std::stable_sort(early.begin(), early.end(), [&](int a, int b) {
                return std::tie(m_payments[a]->djrq, m_payments[a]->iid) < std::tie(m_payments[b]->djrq, m_payments[b]->iid);
            });
            for (int i : early) {
                paymentLine(*m_payments[i], Kind::PaymentNoSales);
                m_placed[i] = true;
            }
        }
        // Returns of the last month.
        for (; m_nextReturn < m_returns.size(); ++m_nextReturn) {
            // No later month has returns, so running to the end of the list takes those of the
            // last month only.
            returnLine(*m_returns[m_nextReturn]);
            m_lastMonthSold -= money(m_returns[m_nextReturn]->thje);
        }
        // Payments of the last month, then every payment not placed yet.
        placeWindow(m_last);
        // What is left is dated after the last month's window, or anywhere in the period when
        // there was no such month.
        for (int i = 0; i < m_payments.size(); ++i)
            if (!m_placed[i]) {
                paymentLine(*m_payments[i], Kind::PaymentAfter);
                m_placed[i] = true;
            }
        // Early and late payments enter no subtotal, only the total. With sales in January and
        // March and payments of 100 in February and 50 in March, the March subtotal shows 50 paid
        // and the total 150.
        subtotal(rd2(m_lastMonthSold), m_last.r.isValid() ? paidInWindow(m_last) : Decimal(), m_in.end);
    }

    // Adds up the lines written so far, so it must run last. An opening of -50 with 200 sold and
    // 100 paid gives OD 0, OC 50 and T = 0 + 200 - 100 - 50 = 50.
    void addTotal()
    {
        const Decimal O = m_opening;
        const Decimal OD = O.sign() > 0 ? O : Decimal();
        const Decimal OC = O.sign() < 0 ? -O : Decimal();
        Decimal subtotals, paid;
        for (const StatementLine &l : std::as_const(m_st.lines)) {
            // Goods count through the subtotals, payments through their own lines. Taking yfkje
            // from the subtotals too would count payments twice, and the opening's yfkje was paid
            // before the period.
            if (l.kind == Kind::MonthSubtotal)
                subtotals += *l.je;
            else if (l.kind != Kind::Opening && l.yfkje)
                paid += *l.yfkje;
        }
        const Decimal S = rd2(subtotals), R = rd2(paid);
        const Decimal T = OD + S - R - OC;
        balanceLine(Kind::Total, QStringLiteral("总计"), S, R, T, m_in.today.addDays(3640));
        m_st.summary = {O, OD, OC, S, R, T};
    }

    // The opening and the total line: sold, paid and the balance, owed (qkje) or in credit (ye).
    void balanceLine(Kind kind, const QString &caption, const Decimal &sold, const Decimal &paid, const Decimal &balance,
                     const QDate &key)
    {
        StatementLine l;
        l.kind = kind;
        l.strdrq = caption;
        l.je = sold;
        l.yfkje = paid;
        l.qkje = balance;
        // A balance of -30 becomes qkje 0 and ye 30; at zero or above, ye stays empty.
        if (balance.sign() < 0) {
            l.ye = -balance;
            l.qkje = Decimal();
        }
        l.pxdrq = key;
        m_st.lines.push_back(std::move(l));
    }

    void saleLine(const StatementSale &s)
    {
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
        // Not rounded here: addMonths sums the amounts as they are, and only the month's sum is
        // rounded.
        l.je = money(s.je);
        if (m_p.side == StatementProfile::Side::Payable)
            l.bzsm = m_p.saleRemark;
        else
            l.bzsm = s.spmc == kOpeningCustomerDebt ? kOpeningCustomerDebt : s.lx;
        m_st.lines.push_back(std::move(l));
    }

    void returnLine(const StatementReturn &r)
    {
        StatementLine l;
        l.kind = Kind::Return;
        l.strdrq = dateText(r.drq) + QStringLiteral("(销售退货)");
        l.drq = l.pxdrq = r.drq;
        l.djh = r.djh;
        l.spmc = r.spmc;
        l.xhgg = r.xhgg;
        l.dw = r.dw;
        // Quantity and amount change sign, so that the line reads as a deduction, matching the
        // callers, which subtract thje from the month's sum.
        l.sl = -r.thsl;
        l.dj = r.dj;
        l.je = -money(r.thje);
        l.bzsm = QStringLiteral("销售退货");
        m_st.lines.push_back(std::move(l));
    }

    void paymentLine(const StatementPayment &m, Kind kind)
    {
        StatementLine l;
        l.kind = kind;
        l.strdrq = dateText(m.djrq);
        l.drq = m.djrq;
        // Rounded line by line, since addTotal adds up these amounts.
        l.yfkje = rd2(money(m.hkje));
        switch (kind) {
        case Kind::PaymentNoSales:
            l.spmc = m_p.paymentMarkerLate();
            l.bzsm = m.zy + QLatin1Char('(') + m_p.noSalesRemark + QLatin1Char(')');
            // The offsets rank the late lines: 3000 days for these, 3635 for PaymentAfter, 3640
            // for the total. Unless the period ends that far ahead, they are listed after its last
            // subtotal, although the payments are written before it.
            l.pxdrq = m_in.today.addDays(3000);
            break;
        case Kind::PaymentAfter:
            l.spmc = m_p.paymentName;
            l.bzsm = m.zy;
            l.pxdrq = m_in.today.addDays(3635);
            break;
        default:
            l.spmc = m_p.paymentName;
            l.bzsm = m.zy;
            // Lists the payment among the goods by date: one of the 5th follows the goods of the
            // 5th and precedes those of the 6th.
            l.pxdrq = m.djrq;
        }
        m_st.lines.push_back(std::move(l));
    }

    // The payments of a window not placed yet, in placement order.
    void placeWindow(const Window &w)
    {
        for (int i = 0; i < m_payments.size(); ++i)
            if (!m_placed[i] && w.contains(m_payments[i]->djrq)) {
                paymentLine(*m_payments[i], Kind::PaymentInMonth);
                m_placed[i] = true;
            }
    }

    // Goes by date and ignores m_placed, because placeWindow has already flagged these payments
    // when the subtotal asks for them.
    Decimal paidInWindow(const Window &w) const
    {
        Decimal sum;
        for (const StatementPayment *m : m_payments)
            if (w.contains(m->djrq))
                sum += money(m->hkje);
        return rd2(sum);
    }

    // No goods or in-month payment of the month has a later date than key, and the subtotal is
    // written after them, so it closes the month in display order too.
    void subtotal(const Decimal &sold, const Decimal &paid, const QDate &key)
    {
        StatementLine l;
        l.kind = Kind::MonthSubtotal;
        l.strdrq = QStringLiteral("小计");
        l.je = sold;
        l.yfkje = paid;
        l.pxdrq = key;
        m_st.lines.push_back(std::move(l));
    }

    // References, not copies: profile and input must outlive the builder, as they do in compute(),
    // which uses it within one expression.
    const StatementProfile &m_p;
    const StatementInput &m_in;
    Statement m_st;
    // the rows of the period, in the order they are written, and the payments placed
    QVector<const StatementSale *> m_sales;
    QVector<const StatementReturn *> m_returns;
    QVector<const StatementPayment *> m_payments;
    QVector<bool> m_placed;
    Decimal m_salesBefore, m_returnsBefore, m_paidBefore;
    Decimal m_opening;   // O: negative for a credit
    // the month stream: the next sale and return to write (both lists run in date order),
    // the last month with a sale or a return and what it sold
    int m_nextSale = 0, m_nextReturn = 0;
    Window m_last;
    Decimal m_lastMonthSold;
};
}

Statement compute(const StatementProfile &p, const StatementInput &in, const StatementSources &src)
{
    return StatementBuilder(p, in).build(src);
}

QVector<int> displayOrder(const Statement &s)
{
    QVector<int> order(s.lines.size());
    std::iota(order.begin(), order.end(), 0);
    // Must be stable: a sale on the last day of a month has the same key as the subtotal, and only
    // the written order keeps the sale above it. The result holds indexes into s.lines, which
    // stays as it is.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return s.lines[a].pxdrq < s.lines[b].pxdrq; });
    return order;
}
}
