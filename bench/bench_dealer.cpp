// Five years of a dealer's data: 100,000 documents (60,000 sales of 10 lines, 25,000
// recoveries of 14 lines, 5,000 stock-ins of 10 lines, 10,000 fillings), so 1,000,000
// document lines, with 600,000 receivable lines, 32,000 receipts and payments, 2,000
// customers and 50 suppliers, dated over the last five years and stored with their statistics
// read as an import of them leaves them.
// Then every list window a person waits on, driven by keys and clicks as he does: opening it,
// its dates cleared (typed away, "查询" clicked), a click on a column title, Ctrl+End to the
// last row (told by its number in the list against the rows of the whole list), a search
// (a name typed into its filter, "查询"), PageDown from the first row to row 2,000 (after
// the search is taken away again) and an export of the list to a file; and the statements of
// all customers. For each: the time and the memory it adds (the peak resident memory during
// it over what was resident before), and beside it a plain read of the same rows (the same
// table, conditions and order, read with one forward-only statement; for the export also
// written as plain CSV; for the statements the plain pass of bench_statements).
//
//   bench_dealer [DOCUMENTS] [HOST PORT USER]   DOCUMENTS: 100000 by default; every count
//                                               above follows it (bench_dealer 10000 for a
//                                               quick check), the customers 2,000 at most
// With HOST PORT USER a PostgreSQL server too (a database is created and dropped; password
// from VELMORA_DB_PASSWORD). BENCH_ONLY="sales saleslines statements" runs only those of
// sales recovery stockin filling return saleslines stockinlines receipts payments statements.
#include "benchdb.h"
#include "../tests/support/uidrive.h"
#include "admin/session.h"
#include "common/ui/listwindow.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include "data/rowbatches.h"
#include "documents/ui/documentlistwindow.h"
#include "documents/ui/documentqueries.h"
#include "documents/ui/fillingwindows.h"
#include "documents/ui/saleslistwindow.h"
#include "documents/ui/recoverywindows.h"
#include "documents/ui/returnwindows.h"
#include "documents/ui/stockinwindows.h"
#include "finance/ui/moneywindows.h"
#include "finance/ui/statementwindow.h"
#include "platform/desktop.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/msg.h"
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
using BenchDb::exec;

// ------------------------------------------------------------------ the data

struct Scale {
    int documents, sales, recoveries, stockIns, fillings, customers, receipts, payments;
    static constexpr int SalesLines = 10, RecoveryLines = 14, StockInLines = 10, Suppliers = 50, Gases = 5;
    explicit Scale(int n)
        : documents(n), sales(n * 6 / 10), recoveries(n / 4), stockIns(n / 20), fillings(n / 10),
          customers(std::clamp(n / 50, 20, 2000)), receipts(n * 28 / 100), payments(n / 25)
    {
    }
    int lines() const { return sales * SalesLines + recoveries * RecoveryLines + stockIns * StockInLines; }
};

bool onPostgres() { return dbhouse->businessEngine() == Engine::PostgreSQL; }

// The date `days` (an SQL integer expression) days before today, in the engine's own form.
QString daysAgo(const QString &days)
{
    return onPostgres() ? QStringLiteral("(current_date - (%1))").arg(days)
                        : QStringLiteral("date('now', '-' || (%1) || ' days')").arg(days);
}

// The date of document `k` (an SQL expression) of `count`: the first five years ago, the last today.
QString documentDate(const QString &k, int count)
{
    return daysAgo(QStringLiteral("((%1 - 1 - (%2)) * 1826) / %1").arg(count).arg(k));
}

// Runs `insertSelect` (an "insert ... select ... from s" over the numbers n of s) for
// n = 0 .. count - 1, a chunk of rows per statement, each its own transaction.
void series(int count, const QString &insertSelect)
{
    const int chunk = 100000;
    const QString numbers = QStringLiteral("with recursive s(n) as (select cast(:from as integer) union all "
                                           "select n + 1 from s where n < cast(:to as integer)) ");
    for (int from = 0; from < count; from += chunk)
        exec(numbers + insertSelect, {{"from", from}, {"to", std::min(count, from + chunk) - 1}});
}

QString customerCode(const QString &c) { return QStringLiteral("'K' || (10000 + %1)").arg(c); }
QString customerName(const QString &c) { return QStringLiteral("'客户' || (%1)").arg(c); }
QString gasCode(const QString &g) { return QStringLiteral("'G0' || (1 + %1)").arg(g); }
QString gasName(const QString &g)
{
    return QStringLiteral("case %1 when 0 then '液化石油气' when 1 then '丙烷' when 2 then '丁烷' when 3 then '二甲醚' "
                          "else '工业丙烯' end").arg(g);
}

void build(const Scale &s)
{
    const QString sc = QString::number(s.customers);
    series(s.customers, QStringLiteral("insert into q_khhzb (khbh, khmc, lxr, lxdh, addr, qcqkje, bzsm) select %1, %2, '联系人', "
                                       "'0571-0000000', '地址', 0, '' from s")
                            .arg(customerCode(QStringLiteral("n")), customerName(QStringLiteral("n"))));
    series(Scale::Suppliers, QStringLiteral("insert into q_gyshzb (gysbh, gysmc) select 'S' || (100 + n), '供应商' || n from s"));
    series(Scale::Gases, QStringLiteral("insert into s_spmcb (spbh, spmc, ssgs, mptcje, kptcje) select %1, %2, '长风气体公司', 0, 0 "
                                        "from s").arg(gasCode(QStringLiteral("n")), gasName(QStringLiteral("n"))));

    // Sales: header n, lines n with document n / 10, a receivable line for every sales line.
    const QString salesDoc = QStringLiteral("n / %1").arg(Scale::SalesLines);
    const QString lineCustomer = QStringLiteral("((%1) % %2)").arg(salesDoc, sc);
    const QString lineGas = QStringLiteral("(n % 5)");
    const QString size = QStringLiteral("(case when n % 2 = 0 then 15 else 50 end)");
    const QString count = QStringLiteral("(1 + n % 7)");
    series(s.sales, QStringLiteral("insert into q_xshzb (djh, drq, khbh, khmc, zje, yskje, qkje, ygbh, ygxm, bzsm, czy, lxr) "
                                   "select 'XS' || (1000000 + n), %1, %2, %3, 1000 + n % 9000, 0, 0, '', '', '备注', '操作员甲', '' "
                                   "from s")
                        .arg(documentDate(QStringLiteral("n"), s.sales), customerCode(QStringLiteral("(n % %1)").arg(sc)),
                             customerName(QStringLiteral("(n % %1)").arg(sc))));
    series(s.sales * Scale::SalesLines,
           QStringLiteral("insert into q_xsmxb (djh, drq, khbh, khmc, ygbh, ygxm, spbh, spmc, xhgg, dw, shkpsl, xsmpsl, dj, je, "
                          "ljjpsl, bzsm, czy, mptcje, kptcje, xsqsl, ssgs) select 'XS' || (1000000 + %1), %2, %3, %4, '', '', "
                          "%5, %6, %7, '瓶', 0, %8, 8000, %8 * %7 * 8, 0, '', '操作员甲', 0, 0, %8 * %7 / 1000.0, "
                          "'长风气体公司' from s")
               .arg(salesDoc, documentDate(salesDoc, s.sales), customerCode(lineCustomer), customerName(lineCustomer),
                    gasCode(lineGas), gasName(lineGas), size, count));
    series(s.sales * Scale::SalesLines,
           QStringLiteral("insert into q_xszlcwb (djh, drq, khbh, khmc, spbh, spmc, xhgg, dw, sl, dj, je, lx) "
                          "select 'XS' || (1000000 + %1), %2, %3, %4, %5, %6, %7, '瓶', %8, 8000, %8 * %7 * 8, '销售' from s")
               .arg(salesDoc, documentDate(salesDoc, s.sales), customerCode(lineCustomer), customerName(lineCustomer),
                    gasCode(lineGas), gasName(lineGas), size, count));

    // Recoveries.
    const QString recDoc = QStringLiteral("n / %1").arg(Scale::RecoveryLines);
    const QString recCustomer = QStringLiteral("((%1) * 7 % %2)").arg(recDoc, sc);
    series(s.recoveries, QStringLiteral("insert into q_zlhzb (djh, drq, khbh, khmc, zje, czy, bzsm, lxr) "
                                        "select 'ZL' || (1000000 + n), %1, %2, %3, 0, '操作员甲', '', '' from s")
                             .arg(documentDate(QStringLiteral("n"), s.recoveries),
                                  customerCode(QStringLiteral("(n * 7 % %1)").arg(sc)),
                                  customerName(QStringLiteral("(n * 7 % %1)").arg(sc))));
    series(s.recoveries * Scale::RecoveryLines,
           QStringLiteral("insert into q_zlmxb (djh, drq, khbh, khmc, czy, spbh, spmc, xhgg, dw, sl, dj, je, ghsl, wghsl, sfxz) "
                          "select 'ZL' || (1000000 + %1), %2, %3, %4, '操作员甲', %5, %6, '', '瓶', 1 + n % 5, 0, 0, 0, 0, 0 "
                          "from s")
               .arg(recDoc, documentDate(recDoc, s.recoveries), customerCode(recCustomer), customerName(recCustomer),
                    gasCode(lineGas), gasName(lineGas)));

    // Stock-ins from the suppliers.
    const QString inDoc = QStringLiteral("n / %1").arg(Scale::StockInLines);
    series(s.stockIns, QStringLiteral("insert into q_rkhzb (djh, drq, gysbh, gysmc, zje, yfkje, qkje, bzsm, czy, lxr) "
                                      "select 'RK' || (1000000 + n), %1, 'S' || (100 + n % 50), '供应商' || (n % 50), "
                                      "30000, 0, 0, '', '操作员甲', '' from s")
                           .arg(documentDate(QStringLiteral("n"), s.stockIns)));
    series(s.stockIns * Scale::StockInLines,
           QStringLiteral("insert into q_rkmxb (djh, drq, gysbh, gysmc, spbh, spmc, xhgg, dw, rkmpsl, fhkpsl, je, ljjpsl, bzsm, "
                          "czy, dj, ssgs) select 'RK' || (1000000 + %1), %2, 'S' || (100 + (%1) % 50), '供应商' || ((%1) % 50), "
                          "%3, %4, '', '吨', 1.5 + n % 9, 0, (1.5 + n % 9) * 3000.25, 0, '', '操作员甲', 3000.25, "
                          "'长风气体公司' from s")
               .arg(inDoc, documentDate(inDoc, s.stockIns), gasCode(lineGas), gasName(lineGas)));

    // Fillings: one record each.
    series(s.fillings, QStringLiteral("insert into q_czb (djh, drq, spbh, spmc, xhgg, czpsl, czqsl, bzsm, czy) "
                                      "select 'CZ' || (1000000 + n), %1, %2, %3, %4, 10 + n % 40, (10 + n % 40) * %4 / 1000.0, "
                                      "'', '操作员甲' from s")
                           .arg(documentDate(QStringLiteral("n"), s.fillings), gasCode(lineGas), gasName(lineGas), size));

    // Receipts from the customers and payments to the suppliers.
    series(s.receipts, QStringLiteral("insert into dd_hkb (zddh, sgdh, qkdh, zy, hkje, djrq, czy, lxdh, khmc, bz, bzsm, khbh, "
                                      "skfs, cphm, ysdjh) select 'SK' || (1000000 + n), '', '', '现金', 100 + n % 900, %1, "
                                      "'操作员甲', '', %2, '应收款', '', %3, '现金', '', '' from s")
                           .arg(documentDate(QStringLiteral("n"), s.receipts),
                                customerName(QStringLiteral("(n * 13 % %1)").arg(sc)),
                                customerCode(QStringLiteral("(n * 13 % %1)").arg(sc))));
    series(s.payments, QStringLiteral("insert into dd_hkb (zddh, sgdh, qkdh, zy, hkje, djrq, czy, lxdh, khmc, bz, bzsm, khbh, "
                                      "skfs, cphm, ysdjh) select 'FK' || (1000000 + n), '', '', '转账', 20000 + n % 9000, %1, "
                                      "'操作员甲', '', '供应商' || (n % 50), '应付款', '', 'S' || (100 + n % 50), '转账', '', '' "
                                      "from s")
                           .arg(documentDate(QStringLiteral("n"), s.payments)));

    RowBatches::refreshStatistics({"q_khhzb", "q_gyshzb", "s_spmcb", "q_xshzb", "q_xsmxb", "q_xszlcwb", "q_zlhzb", "q_zlmxb",
                                   "q_rkhzb", "q_rkmxb", "q_czb", "dd_hkb"});
}

// ------------------------------------------------------------------ measuring

struct Figure {
    double ms = 0, mb = 0;
    int rows = 0;
};

// Times `work` (which returns its rows) and the memory it adds over what was resident before.
Figure measure(const std::function<int()> &work)
{
    BenchDb::resetPeak();
    const double before = BenchDb::residentMb();
    QElapsedTimer t;
    t.start();
    Figure f;
    f.rows = work();
    f.ms = t.nsecsElapsed() / 1e6;
    f.mb = BenchDb::peakMb() - before;
    return f;
}

const char *g_engine = "";

void line(const char *step, const Figure &w, const Figure &p, const QString &note = QString())
{
    std::printf("%-10s   %-22s %9.1f ms %7.1f MB %8d rows | plain %9.1f ms %7.1f MB %8d rows%s\n", g_engine, step, w.ms, w.mb,
                w.rows, p.ms, p.mb, p.rows, qPrintable(note.isEmpty() ? QString() : QStringLiteral("  ") + note));
    std::fflush(stdout);
}

// ------------------------------------------------------------------ the list windows

struct ListCase {
    const char *key;
    std::function<ListWindow *()> make;
    QString table, fixed;          // the list's table and its own fixed condition (bound :fixed)
    QVariant fixedValue;
    QString nameColumn, dateColumn, order, sortField, search;
    enum class Export { Menu, Xls, Formats } exportKind;
};

QVector<ListCase> cases()
{
    using E = ListCase::Export;
    const QString customer = QStringLiteral("客户12"), supplier = QStringLiteral("供应商1");
    return {
        {"sales", [] { return new TFormxsckgl; }, "q_xshzb", {}, {}, "khmc", "drq", "djh", "khmc", customer, E::Menu},
        {"recovery", [] { return new TFormxszlgl; }, "q_zlhzb", {}, {}, "khmc", "drq", "djh", "khmc", customer, E::Menu},
        {"stockin", [] { return new TFormrkglyhpq; }, "q_rkhzb", {}, {}, "gysmc", "drq", "djh", "gysmc", supplier, E::Menu},
        {"filling", [] { return new TFormrkglyhp; }, "q_czb", {}, {}, "spmc", "drq", "djh, spmc", "spmc", "丁烷", E::Xls},
        {"return", [] { return new TFormghgl; }, "q_ghhzb", {}, {}, "khmc", "drq", "djh", "khmc", customer, E::Menu},
        {"saleslines", [] { return new TFormckmxcx; }, "q_xsmxb", {}, {}, "khmc", "drq", "djh", "khmc", customer, E::Formats},
        {"stockinlines", [] { return new TFormrkmxcx; }, "q_rkmxb", {}, {}, "gysmc", "drq", "djh", "gysmc", supplier, E::Formats},
        {"receipts", [] { return new TFormcwszgl; }, "dd_hkb", "bz = :fixed", QStringLiteral("应收款"), "khmc", "djrq", "zddh",
         "khmc", customer, E::Xls},
        {"payments", [] { return new TFormcwzcgl; }, "dd_hkb", "bz = :fixed", QStringLiteral("应付款"), "khmc", "djrq", "zddh",
         "khmc", supplier, E::Xls},
    };
}

QDate fieldDate(QLineEdit *e)
{
    return e->text().trimmed().isEmpty() ? QDate() : QDate::fromString(e->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
}

// The plain read of a list: the same table, conditions and order, one forward-only statement,
// every value of every row looked at. `csv`: the shown fields written as plain CSV lines.
Figure plainRead(const ListCase &c, const QString &name, const QDate &from, const QDate &to, const QString &order,
                 int limit = -1, const QString &csv = QString(), const QStringList &fields = {})
{
    return measure([&] {
        QString sql = QStringLiteral("select * from %1 where ").arg(c.table);
        if (!c.fixed.isEmpty())
            sql += c.fixed + QStringLiteral(" and ");
        sql += Dialect::ciLike(c.nameColumn, QStringLiteral(":name"));
        if (from.isValid())
            sql += QStringLiteral(" and %1 >= :from").arg(c.dateColumn);
        if (to.isValid())
            sql += QStringLiteral(" and %1 <= :to").arg(c.dateColumn);
        sql += QStringLiteral(" order by ") + order;
        if (limit > 0)
            sql += QStringLiteral(" limit %1").arg(limit);
        QSqlQuery q(QSqlDatabase::database(Tdbhouse::adoacccon));
        q.setForwardOnly(true);
        q.prepare(sql);
        if (!c.fixed.isEmpty())
            q.bindValue(QStringLiteral(":fixed"), c.fixedValue);
        q.bindValue(QStringLiteral(":name"), Dialect::likeContains(name));
        if (from.isValid())
            q.bindValue(QStringLiteral(":from"), Dialect::dateParam(from));
        if (to.isValid())
            q.bindValue(QStringLiteral(":to"), Dialect::dateParam(to));
        if (!q.exec())
            throw DbError(q.lastError().text());
        QFile out(csv);
        if (!csv.isEmpty() && !out.open(QIODevice::WriteOnly))
            throw DbError(out.errorString());
        QVector<int> at;
        for (const QString &f : fields)
            at << q.record().indexOf(f);
        const int n = q.record().count();
        qint64 sink = 0;
        int rows = 0;
        QString text;
        while (q.next()) {
            ++rows;
            if (csv.isEmpty()) {
                for (int i = 0; i < n; ++i)
                    sink += q.value(i).toString().size();
                continue;
            }
            text.clear();
            for (int i = 0; i < at.size(); ++i) {
                if (i)
                    text += QLatin1Char(',');
                text += q.value(at[i]).toString();
            }
            text += QLatin1String("\r\n");
            if (out.write(text.toUtf8()) < 0)
                throw DbError(out.errorString());
        }
        if (sink < 0)
            std::printf("?");
        return rows;
    });
}

// A person's click on the button, as it stands, and what it sets off painted.
void click(QAbstractButton *b)
{
    Drive::clickWhereItStands(b);
    QCoreApplication::processEvents();
}

int shown(ListWindow *w) { return w->grid()->gridModel()->rowCount(); }

void runList(const ListCase &c, const QString &folder)
{
    std::unique_ptr<ListWindow> w;
    QLineEdit *name = nullptr, *from = nullptr, *to = nullptr;
    QPushButton *query = nullptr;
    const Figure open = measure([&] {
        w.reset(c.make());
        w->resize(1280, 800);
        w->show();
        QCoreApplication::processEvents();
        return shown(w.get());
    });
    std::printf("%-10s %s (%s)\n", g_engine, qPrintable(w->windowTitle()), c.key);
    Drive::showActive(w.get());
    name = w->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    from = w->findChild<QLineEdit *>(QStringLiteral("Edit2"));
    to = w->findChild<QLineEdit *>(QStringLiteral("Edit3"));
    query = w->standardButton(ListWindow::ActQuery);
    DBGrid *g = w->grid();
    line("opening", open, plainRead(c, QString(), fieldDate(from), fieldDate(to), c.order));

    Drive::fill(from, QString());
    Drive::fill(to, QString());
    const Figure cleared = measure([&] {
        click(query);
        return shown(w.get());
    });
    line("dates cleared", cleared, plainRead(c, QString(), {}, {}, c.order));

    int column = 0;
    while (column < g->gridModel()->columnCount() && g->gridModel()->columns()[column].field != c.sortField)
        ++column;
    const Figure sorted = measure([&] {
        Drive::clickTitle(g, column);
        QCoreApplication::processEvents();
        return shown(w.get());
    });
    line("title sort", sorted, plainRead(c, QString(), {}, {}, c.sortField), g->gridModel()->columns().value(column).title);

    // The last row of the whole list: a person presses Ctrl+End (End alone goes to the last
    // column of a list held whole). The row reached is told by its number in the list.
    if (g->gridModel()->rowCount() > 0)
        Drive::clickRow(g, 0);
    const Figure end = measure([&] {
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        return shown(w.get());
    });
    const Figure whole = plainRead(c, QString(), {}, {}, c.sortField);
    const int reached = g->currentRow() < 0 ? 0 : g->model()->headerData(g->currentRow(), Qt::Vertical).toInt();
    line("Ctrl+End", end, whole,
         QStringLiteral("on row %1 of %2%3").arg(reached).arg(whole.rows)
             .arg(reached == whole.rows && g->currentRow() == shown(w.get()) - 1 ? QStringLiteral(", the last") : QStringLiteral(", NOT the last")));

    Drive::fill(name, c.search);
    const Figure search = measure([&] {
        click(query);
        return shown(w.get());
    });
    line("search", search, plainRead(c, c.search, {}, {}, c.order), QStringLiteral("\"%1\"").arg(c.search));

    // Back to the whole list, from its first row PageDown until row 2,000.
    Drive::fill(name, QString());
    click(query);
    if (g->gridModel()->rowCount() > 0)
        Drive::clickRow(g, 0);
    int keys = 0;
    double slowest = 0;
    const Figure paged = measure([&] {
        for (int at = g->currentRow(); at >= 0 && at < 1999 && keys < 5000; ++keys) {
            QElapsedTimer k;
            k.start();
            QTest::keyClick(g, Qt::Key_PageDown);
            QCoreApplication::processEvents();
            slowest = std::max(slowest, k.nsecsElapsed() / 1e6);
            if (g->currentRow() == at)
                break;
            at = g->currentRow();
        }
        return shown(w.get());
    });
    line("PageDown to row 2000", paged, plainRead(c, QString(), {}, {}, c.order, 2000),
         QStringLiteral("on row %1 after %2 keys, slowest key %3 ms").arg(g->currentRow() + 1).arg(keys).arg(slowest, 0, 'f', 1));

    // The export of the whole list to a file.
    const bool formats = c.exportKind == ListCase::Export::Formats;
    const QString path = folder + QStringLiteral("/") + QLatin1String(c.key) + (formats ? QStringLiteral(".csv") : QStringLiteral(".xls"));
    QFile::remove(path);
    FileDialogs::setHook([path, formats](const FileDialogs::Request &r) {
        if (formats && r.selectedFilter)
            for (const QString &f : r.filter.split(QStringLiteral(";;")))
                if (f.contains(QLatin1String("*.csv"), Qt::CaseInsensitive))
                    *r.selectedFilter = f;
        return path;
    });
    QPushButton *exportButton = w->standardButton(ListWindow::ActExport);
    auto *documents = qobject_cast<DocumentListWindow *>(w.get());
    const Figure exported = measure([&] {
        Drive::clickWhereItStands(exportButton);
        if (documents && documents->exportMenu()->isVisible()) {
            QMenu *menu = documents->exportMenu();
            Drive::clickWhereItStands(menu, menu->actionGeometry(menu->actions().first()).center());
        }
        QCoreApplication::processEvents();
        return QFile::exists(path) ? shown(w.get()) : 0;
    });
    QStringList fields;
    for (int col : g->visibleColumns())
        fields << g->gridModel()->columns()[col].field;
    const QString plainPath = folder + QStringLiteral("/plain.csv");
    const Figure plain = plainRead(c, QString(), {}, {}, c.order, -1, plainPath, fields);
    line("export", exported, plain,
         QStringLiteral("%1, %2 bytes (plain CSV %3 bytes)")
             .arg(formats ? QStringLiteral("CSV") : QStringLiteral("xls"))
             .arg(QFile(path).size())
             .arg(QFile(plainPath).size()));
    QFile::remove(path);
    QFile::remove(plainPath);
    w.reset();
    QCoreApplication::processEvents();
}

// ------------------------------------------------------------------ the statements

void runStatements()
{
    std::unique_ptr<TFormcwskgl> w;
    w.reset(new TFormcwskgl);
    w->resize(1280, 800);
    Drive::showActive(w.get());
    QTabBar *tabs = w->pages()->tabBar();
    int page = 0;
    while (page < tabs->count() && !tabs->tabText(page).startsWith(QStringLiteral("批量")))
        ++page;
    Drive::clickWhereItStands(tabs, tabs->tabRect(page).center());
    QCoreApplication::processEvents();
    auto *start = w->findChild<QLineEdit *>(QStringLiteral("Edit8"));
    auto *end = w->findChild<QLineEdit *>(QStringLiteral("Edit9"));
    std::printf("%-10s %s: statements of all customers from %s to %s\n", g_engine, qPrintable(w->windowTitle()),
                qPrintable(start->text()), qPrintable(end->text()));
    auto *run = w->findChild<QPushButton *>(QStringLiteral("BitBtn18"));
    const Figure f = measure([&] {
        click(run);
        return w->summaryGrid()->gridModel()->rowCount();
    });
    QSqlQuery n(QSqlDatabase::database(Tdbhouse::bdado));
    n.exec(QStringLiteral("select count(*) from x_cwmxb"));
    n.next();
    const int workLines = n.value(0).toInt();
    const QDate last = fieldDate(end);
    w.reset();
    Figure plain;
    plain = measure([&] {
        BenchDb::plainStatementPass(last, workLines);
        return workLines;
    });
    line("statements", f, plain, QStringLiteral("%1 work lines; the rows are customers beside work lines").arg(workLines));
}

bool wanted(const char *key)
{
    const QStringList only = qEnvironmentVariable("BENCH_ONLY").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return only.isEmpty() || only.contains(QLatin1String(key));
}

void report(const char *engine, const Scale &s)
{
    g_engine = engine;
    const double ms = BenchDb::timeMs([&] { build(s); });
    std::printf("%-10s data built in %.1f s: %d documents (%d sales, %d recoveries, %d stock-ins, %d fillings), %d document "
                "lines, %d receivable lines, %d receipts and payments, %d customers; statistics read as an import leaves them\n",
                engine, ms / 1000, s.documents, s.sales, s.recoveries, s.stockIns, s.fillings, s.lines(),
                s.sales * Scale::SalesLines, s.receipts + s.payments, s.customers);
    std::fflush(stdout);
    QTemporaryDir folder;
    for (const ListCase &c : cases())
        if (wanted(c.key))
            runList(c, folder.path());
    if (wanted("statements"))
        runStatements();
}
}

int main(int argc, char **argv)
{
    // The offscreen platform's notes on what it cannot do (raise, grab the keyboard) say nothing here.
    static const QtMessageHandler qtDefault = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.startsWith(QLatin1String("This plugin does not support")))
            qtDefault(type, context, text);
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Msg::setScript([](const Msg::Shown &m) {
        if (!m.text.startsWith(QStringLiteral("数据导出完毕")) && !m.text.startsWith(QStringLiteral("导出成功")))
            std::printf("message: %s\n", qPrintable(m.text));
        return true;
    });
    Desktop::setHook([](const QString &) { return true; });
    Session::CurrentOperatorName = QStringLiteral("操作员甲");
    const QStringList a = app.arguments();
    bool number = false;
    const int documents = a.value(1).toInt(&number);
    const Scale scale(number && documents > 0 ? documents : 100000);
    if (!BenchDb::resetPeak())
        std::printf("(the peak memory cannot be reset here: each figure is the peak so far)\n");
    std::printf("each step: the window's time and the memory it adds, the rows in its grid afterwards | a plain read of the "
                "same rows\n");
    return BenchDb::forEachEngine(a, number ? 2 : 1, [&scale](const char *engine) { report(engine, scale); });
}
