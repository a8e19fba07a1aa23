/*
 * Makes saves collide on the same numbers and records, or run out of disk, and then recomputes the
 * counters from the lines. Collisions are made in two ways: a HeldTransaction keeps another
 * session's statements uncommitted while the test saves in its own process, or the program starts
 * itself several times with a worker flag. seed() stores the starting values and checkRecount()
 * repeats them as constants, so the two must change together. Workers report through lines on
 * standard output, which workstationsAtOnce() parses and totals. The disk tests are skipped on
 * PostgreSQL.
 */
#include "testdb.h"
#include "filesizelimit.h"
#include "heldtransaction.h"
#include "admin/session.h"
#include "common/numbering.h"
#include "data/collision.h"
#include "data/dialect.h"
#include "data/setup.h"
#include "documents/documentprofile.h"
#include "documents/documentstore.h"
#include "documents/filling.h"
#include "documents/rentalreturns.h"
#include "data/preparedstatements.h"
#include "finance/expenses.h"
#include "finance/moneyjournal.h"
#include "finance/savedstatements.h"
#include "finance/statementengine.h"
#include "masterdata/employeestore.h"
#include "masterdata/excelimport.h"
#include "masterdata/gasnames.h"
#include "masterdata/partystore.h"
#include "masterdata/pricestore.h"
#include "platform/workbook.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <cstdio>
#include <optional>

// Workstations colliding on the numbered saves, the re-saves of one record, the rental
// documents and their returns, and a full database disk: every action ends in a stored
// result or in one clear Chinese message, never in a driver's text alone, never in a
// deadlock, and the stored counters always equal a recount from the stored lines.
namespace {

// start() passes this as the first argument and main() looks for it there to run as a worker
// instead of as the test.
const QString kWorkerFlag = QStringLiteral("--worker");
// The tests compare this and the next text with the start of a DbError's text, so a change of
// wording in the program has to be made here too.
const QString kConflict = QStringLiteral("其他工作站正在修改同一数据，本次操作没有保存任何数据");
const QString kDiskFull = QStringLiteral("磁盘空间不足，本次操作没有保存任何数据。");
// The day lies inside the period below, so the seeded sale falls into the statement that the
// workers compute and save.
const QDate kDay(2026, 3, 5);
const QDate kPeriodStart(2026, 1, 1), kPeriodEnd(2026, 12, 31);

// The one operator of every workstation.
void logIn()
{
    // The operator's id is part of a document number, so with 01 in every process all workers draw
    // from the same series of the day and do collide.
    Session::CurrentOperatorId = QStringLiteral("01");
    Session::CurrentOperatorName = QStringLiteral("操作员甲");
}

// Gases, customers and every counter row the actions move, a rental (recovery) document,
// a filling and an expense to save again, and a sale to put on the statement.
void seed(TestDb &db)
{
    logIn();
    db.exec("insert into s_spmcb (spbh, spmc, xhgg, ssgs) values ('G01', '氧气', '40L', ''), ('G02', '氮气', '15', '')");
    // The filled amount czsl starts at 7 for G01 and 0 for G02; checkRecount() adds the stored
    // fillings to just these figures.
    db.exec("insert into q_qtkcb (spbh, spmc, rksl, czsl, kcsl, dw, ssgs) values ('G01', '氧气', 100, 7, 0, '吨', ''), "
            "('G02', '氮气', 50, 0, 0, '吨', '')");
    db.exec("insert into q_khhzb (khbh, khmc, lxr) values ('K0001', '华东厂', '张三'), ('K0002', '西北站', '李四')");
    db.exec("insert into q_gyshzb (gysbh, gysmc, lxr) values ('G0001', '天然气公司', '王五')");
    // For K0001 the starting values are ljmpsl 30 and 10, xssl 20 and 5, hssl 4 and 1.
    // checkRecount() holds them again as held, the starts of its customer loop, and recovered.
    // K0002 gets no row here and so counts from 0.
    db.exec("insert into q_khmxb (khbh, khmc, spbh, spmc, qcqsl, ljmpsl, xssl, hssl) values "
            "('K0001', '华东厂', 'G01', '氧气', 0, 30, 20, 4), ('K0001', '华东厂', 'G02', '氮气', 0, 10, 5, 1)");
    db.exec("insert into q_qtpkcb (spbh, spmc, xhgg, czpsl, xspsl) values ('G01', '氧气', 50, 0, 0), ('G02', '氮气', 15, 0, 0), "
            "('G02', '氮气', 50, 0, 0)");
    db.exec("insert into q_mpkcb (spbh, spmc, zlsl) values ('G01', '氧气', 60), ('G02', '氮气', 20)");
    db.exec("insert into q_kpkcb (spbh, spmc, ghsl) values ('G01', '氧气', 2), ('G02', '氮气', 0)");
    // XS1 is a ledger line without a sales header. The check for lines without a header names it
    // as an exception.
    db.exec("insert into q_xszlcwb (djh, drq, khbh, spmc, xhgg, dw, sl, dj, je, lx) values "
            "('XS1', :d, 'K0001', '氧气', 15, '瓶', 1, 100, 100, '销售')",
            {{"d", Dialect::dateParam(kDay)}});
    // ZL1 goes through DocumentStore instead of plain SQL so that the counters move with its
    // lines: hssl of K0001 becomes 4 + 10 = 14 for G01 and 1 + 5 = 6 for G02. The empty number
    // passed to save() means a new document.
    const TDocumentProfile &zl = DocumentProfiles::recovery();
    DocumentData rental;
    rental.header = {{"djh", "ZL1"}, {"drq", kDay}, {"khbh", "K0001"}, {"khmc", "华东厂"}, {"czy", "操作员甲"}, {"zje", 0.0}};
    rental.lines = {{{"spbh", "G01"}, {"spmc", "氧气"}, {"dw", "瓶"}, {"sl", 10.0}, {"je", 0.0}},
                    {{"spbh", "G02"}, {"spmc", "氮气"}, {"dw", "瓶"}, {"sl", 5.0}, {"je", 0.0}}};
    DocumentStore(zl).save(rental, QString());
    // Four cylinders of 15 make 4 * 15 / 1000 = 0.06, so czsl of G01 stands at 7.06 after this.
    // CZX1 and ZCX1 are the fixed records that the resave roles overwrite later.
    Filling::save({"CZX1", kDay, "G01", "氧气", 15, 4, 0.06, "", "操作员甲"}, QString());
    Expenses::save({"ZCX1", kDay.toString(Qt::ISODate), "水费", "首次", "10", "", ""}, QString());
}

// The stored counters against a recount of the stored lines and the seed's starting values.
void checkRecount(TestDb &db)
{
    const auto sum = [&](const QString &sql, const QVariantMap &p) { return db.scalar(sql, p).toDouble(); };
    // The counters are sums of many small floating-point steps, such as 0.06 added and taken off
    // again, so they are compared with a tolerance and not for equality.
    const auto same = [](double a, double b) { return qAbs(a - b) < 1e-6; };
    for (const auto &[gas, start] : {std::pair{"G01", 7.0}, std::pair{"G02", 0.0}}) {
        const QVariantMap g{{"g", gas}};
        const double tons = start + sum("select coalesce(sum(czqsl), 0) from q_czb where spbh = :g", g);
        QVERIFY2(same(sum("select czsl from q_qtkcb where spbh = :g", g), tons), gas);
        // A return moves cylinders from zlsl to ghsl. With 3 of G01 returned, zlsl must be 60 - 3
        // = 57 and ghsl 2 + 3 = 5.
        const double back = sum("select coalesce(sum(sl), 0) from q_ghmxb where spbh = :g", g);
        const double rented = gas == QLatin1String("G01") ? 60 : 20, empties = gas == QLatin1String("G01") ? 2 : 0;
        QVERIFY2(same(sum("select zlsl from q_mpkcb where spbh = :g", g), rented - back), gas);
        QVERIFY2(same(sum("select ghsl from q_kpkcb where spbh = :g", g), empties + back), gas);
        const QVariantMap k{{"k", "K0001"}, {"g", gas}};
        // Returns lower the customer's ljmpsl and recovery lines raise hssl. With the seeded ZL1
        // and 3 returned of G01 that is 30 - 3 = 27 and 4 + 10 = 14.
        const double held = gas == QLatin1String("G01") ? 30 : 10, recovered = gas == QLatin1String("G01") ? 4 : 1;
        QVERIFY2(same(sum("select ljmpsl from q_khmxb where khbh = :k and spbh = :g", k),
                      held - sum("select coalesce(sum(sl), 0) from q_ghmxb where khbh = :k and spbh = :g", k)), gas);
        QVERIFY2(same(sum("select hssl from q_khmxb where khbh = :k and spbh = :g", k),
                      recovered + sum("select coalesce(sum(sl), 0) from q_zlmxb where khbh = :k and spbh = :g", k)), gas);
        // the rental document's returned counts
        QVector<double> each;
        // The returned quantities are handed to returnedCount() one by one in the order of iid,
        // not as a SQL sum, so the expected value follows the program's own rule for combining
        // them. Without a return the count must be 0.
        PreparedStatements st(Tdbhouse::adoacccon);
        for (const Rows::Row &r : st.select("select sl from q_ghmxb where zldjh = 'ZL1' and spbh = :g order by iid", g))
            each << r.value("sl").toDouble();
        for (const Rows::Row &r : st.select("select ghsl from q_zlmxb where djh = 'ZL1' and spbh = :g", g))
            QVERIFY2(same(r.value("ghsl").toDouble(), each.isEmpty() ? 0 : RentalReturns::returnedCount(each)), gas);
    }
    // full cylinders by gas and size
    PreparedStatements st(Tdbhouse::adoacccon);
    // Each counter row is compared with the fillings of its gas and size. coalesce turns the empty
    // sum into 0, so a row whose fillings have all been changed to another gas has to be back at
    // 0.
    for (const Rows::Row &r : st.select("select spbh, xhgg, czpsl from q_qtpkcb"))
        QVERIFY(same(r.value("czpsl").toDouble(),
                     sum("select coalesce(sum(czpsl), 0) from q_czb where spbh = :g and xhgg = :s",
                         {{"g", r.value("spbh")}, {"s", r.value("xhgg")}})));
    // full cylinders sold by gas and size, cylinders sold to each customer by gas
    for (const Rows::Row &r : st.select("select spbh, xhgg, xspsl from q_qtpkcb"))
        QVERIFY(same(r.value("xspsl").toDouble(),
                     sum("select coalesce(sum(xsmpsl), 0) from q_xsmxb where spbh = :g and xhgg = :s",
                         {{"g", r.value("spbh")}, {"s", r.value("xhgg")}})));
    // The counter side is summed as well, because K0002 has no row until something is sold to it,
    // and a missing row has to read as 0.
    for (const auto &[customer, gas, start] : {std::tuple{"K0001", "G01", 20.0}, {"K0001", "G02", 5.0}, {"K0002", "G01", 0.0},
                                               {"K0002", "G02", 0.0}}) {
        const QVariantMap k{{"k", customer}, {"g", gas}};
        QVERIFY2(same(sum("select coalesce(sum(xssl), 0) from q_khmxb where khbh = :k and spbh = :g", k),
                      start + sum("select coalesce(sum(xsmpsl), 0) from q_xsmxb where khbh = :k and spbh = :g", k)),
                 customer);
    }
    // A line without its header would be the trace of a save or delete that was stored in part.
    // The checks of this kind below do the same for the ledger, statements, returns and rentals.
    QCOMPARE(db.scalar("select count(*) from q_xsmxb l where not exists (select 1 from q_xshzb h where h.djh = l.djh)").toInt(), 0);
    QCOMPARE(db.scalar("select count(*) from q_xszlcwb l where djh <> '' and djh <> 'XS1' and not exists "
                       "(select 1 from q_xshzb h where h.djh = l.djh)").toInt(), 0);
    // These records are replaced over and over. None would mean that a delete was stored without
    // its insert, two that both savers inserted.
    QCOMPARE(db.scalar("select count(*) from q_czb where djh = 'CZX1'").toInt(), 1);
    QCOMPARE(db.scalar("select count(*) from s_rczcb where djh = 'ZCX1'").toInt(), 1);
    QCOMPARE(db.scalar("select count(*) from q_zlhzb where djh = 'ZL1'").toInt(), 1);
    // A statement for K0001 exists only where a worker has saved one, so none is fine; a second
    // one would mean that two workstations each made a header for the same party and period.
    QVERIFY(db.scalar("select count(*) from x_cwhzb where khbh = 'K0001'").toInt() <= 1);
    QCOMPARE(db.scalar("select count(*) from x_cwmxb l where not exists (select 1 from x_cwhzb h where h.iid = l.hzid)").toInt(), 0);
    QCOMPARE(db.scalar("select count(*) from q_ghmxb l where not exists (select 1 from q_ghhzb h where h.djh = l.djh)").toInt(), 0);
    QCOMPARE(db.scalar("select count(*) from q_zlmxb l where not exists (select 1 from q_zlhzb h where h.djh = l.djh)").toInt(), 0);
    // every imported customer once, with one opening-debt line
    QCOMPARE(db.scalar("select count(*) from q_xszlcwb l where djh = '' and not exists "
                       "(select 1 from q_khhzb h where h.khbh = l.khbh)").toInt(), 0);
    QCOMPARE(db.scalar("select count(*) from q_xszlcwb where djh = ''").toInt(),
             db.scalar("select count(distinct khbh) from q_xszlcwb where djh = ''").toInt());
    // Workbook codes begin with K1 and the seeded ones with K0, so the pattern picks out the
    // imported customers. As no code has two opening lines by the check above, equal counts mean
    // one line for each.
    QCOMPARE(db.scalar("select count(*) from q_xszlcwb where djh = '' and khbh like 'K1%'").toInt(),
             db.scalar("select count(*) from q_khhzb where khbh like 'K1%'").toInt());
    // a master record saved again by several workstations is stored once
    QCOMPARE(db.scalar("select count(*) from q_khhzb where khbh = 'K0001'").toInt(), 1);
    QCOMPARE(db.scalar("select count(*) from q_gyshzb where gysbh = 'G0001'").toInt(), 1);
    QVERIFY(db.scalar("select count(*) from jf_ygb where ygbh = 'Y0001'").toInt() <= 1);
}

// Builds the import sheet in memory, a heading row and then one row per customer. Codes are padded
// to three digits, K1001, K1002 and so on; from 1000 they grow longer (K11000) and stay distinct.
// The opening debt equals the running number, so it is never 0.
Workbook customerBook(int customers = 40)
{
    QVector<QStringList> rows{{"客户编号", "客户名称", "联系人", "联系电话", "地址", "期初欠款金额", "备注说明"}};
    for (int i = 1; i <= customers; ++i)
        rows << QStringList{QStringLiteral("K1%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i), "", "", "",
                            QString::number(i), ""};
    return Workbook::fromRows(rows);
}

// One round of a workstation's role.
void act(const QString &role, QRandomGenerator &rnd, int round)
{
    // bounded(9) yields 0 to 8, so a quantity lies between 1 and 9 and no action saves an empty
    // amount.
    const auto count = [&] { return double(1 + rnd.bounded(9)); };
    const QString gas = rnd.bounded(2) ? QStringLiteral("G01") : QStringLiteral("G02");
    const QString gasName = gas == QLatin1String("G01") ? QStringLiteral("氧气") : QStringLiteral("氮气");
    const double size = rnd.bounded(2) ? 15 : 50;
    if (role == QLatin1String("filling")) {
        // the dialog takes its number when it opens, the save comes a moment later
        const QString number = GetNextFillingNo();
        const double n = count();
        Filling::save({number, kDay, gas, gasName, size, n, size * n / 1000, "", "操作员甲"}, QString());
    } else if (role == QLatin1String("filling-resave")) {
        const double n = count();
        // The number as second argument says which stored record is replaced. Gas and size are
        // drawn afresh, so the save often has to take the old amount off one counter row and add
        // the new one to another.
        Filling::save({"CZX1", kDay, gas, gasName, size, n, size * n / 1000, "", "操作员甲"}, "CZX1");
    } else if (role == QLatin1String("receipt")) {
        // Even rounds save a receipt from the customer, odd ones a payment to the supplier. Both
        // take their number from GetNextCashNo(), so they also compete with each other for one
        // series.
        const MoneyJournal::Profile &p = round % 2 ? MoneyJournal::payments() : MoneyJournal::receipts();
        // Compares addresses, which works as long as receipts() returns a reference to the same
        // object on each call.
        const bool receipt = &p == &MoneyJournal::receipts();
        MoneyJournal::save(p, {GetNextCashNo(), "", "货款", QString::number(count()), kDay.toString(Qt::ISODate),
                               receipt ? "华东厂" : "天然气公司", receipt ? "K0001" : "G0001"});
    } else if (role == QLatin1String("expense")) {
        // Every fourth round stores a new expense and the others overwrite ZCX1: with 12 rounds,
        // rounds 3, 7 and 11 are new and nine are resaves.
        if (round % 4 == 3)
            Expenses::save({GetNextExpenseNo(), kDay.toString(Qt::ISODate), "电费", "新的", "3", "", ""}, QString());
        else
            Expenses::save({"ZCX1", kDay.toString(Qt::ISODate), "水费", QStringLiteral("第%1次").arg(round), QString::number(count()), "", ""},
                           "ZCX1");
    } else if (role == QLatin1String("statement")) {
        StatementStore::Request r;
        r.party = {"K0001", "华东厂"};
        r.start = kPeriodStart;
        r.end = kPeriodEnd;
        // saveCurrent() takes no argument and saves the statement just computed, so runParty() has
        // to come first. Party and period are the same in every worker, which makes them all write
        // one stored statement.
        StatementStore::runParty(StatementProfile::receivables(), r, {kDay, "操作员甲"});
        SavedStatements::saveCurrent();
    } else if (role == QLatin1String("recovery")) {
        DocumentData d;
        d.header = {{"djh", "ZL1"}, {"drq", kDay}, {"khbh", "K0001"}, {"khmc", "华东厂"}, {"czy", "操作员甲"}, {"zje", 0.0}};
        d.lines = {{{"spbh", "G02"}, {"spmc", "氮气"}, {"dw", "瓶"}, {"sl", count()}, {"je", 0.0}},
                   {{"spbh", "G01"}, {"spmc", "氧气"}, {"dw", "瓶"}, {"sl", count()}, {"je", 0.0}}};
        // Two workers may thus save the same gases in opposite orders. A save that locked the
        // counter rows in the order of its lines could then deadlock with another one.
        if (rnd.bounded(2))
            std::swap(d.lines[0], d.lines[1]);
        DocumentStore(DocumentProfiles::recovery()).save(d, "ZL1");
    } else if (role == QLatin1String("return")) {
        DocumentStore store(DocumentProfiles::rentalReturn());
        // With 12 rounds this deletes in rounds 4 and 9, which gives the counters a way back as
        // well as forward.
        if (round % 5 == 4) {
            // a return deleted again
            PreparedStatements st(Tdbhouse::adoacccon);
            const auto own = st.select("select djh from q_ghhzb order by djh");
            // The list is read before the delete begins, so another worker may have removed the
            // chosen return by then. The result of remove() is therefore not looked at, and an
            // empty list is no failure either.
            if (!own.isEmpty())
                store.remove(own.at(rnd.bounded(int(own.size()))).value("djh").toString());
            return;
        }
        DocumentData d;
        d.header = {{"djh", GetNextReturnNo()}, {"zldjh", "ZL1"}, {"drq", kDay}, {"khbh", "K0001"}, {"khmc", "华东厂"}, {"czy", "操作员甲"}};
        // Half of 1 to 9 gives 0.5 to 4.5, so returns with half units go through the counters as
        // well.
        d.lines = {{{"spbh", gas}, {"spmc", gasName}, {"xhgg", "40L"}, {"dw", "瓶"}, {"sl", count() / 2}}};
        store.save(d, QString());
    } else if (role == QLatin1String("sales")) {
        // the same few documents saved as new, saved again and deleted, by two customers
        DocumentStore store(DocumentProfiles::sales());
        // Just XSX1 to XSX3 are used, so that eight workers meet on the same document most of the
        // time.
        const QString number = QStringLiteral("XSX%1").arg(1 + rnd.bounded(3));
        // 0 saves as new, 1 and 2 save again under the number, 3 deletes: a quarter, a half and a
        // quarter of the actions.
        const int what = rnd.bounded(4);
        if (what == 3) {
            store.remove(number);
            return;
        }
        // The customer is drawn anew each time, so a document saved again may pass from one
        // customer to the other and the save has to correct the counters of both.
        const bool first = rnd.bounded(2);
        DocumentData d;
        d.header = {{"djh", number}, {"drq", kDay}, {"khbh", first ? "K0001" : "K0002"}, {"khmc", first ? "华东厂" : "西北站"},
                    {"czy", "操作员甲"}, {"zje", 0.0}, {"bzsm", ""}, {"lxr", ""}, {"ygbh", ""}, {"ygxm", ""}};
        for (int i = 0, n = 1 + rnd.bounded(3); i < n; ++i) {
            const bool g1 = rnd.bounded(2);
            const double cylinders = count(), kg = rnd.bounded(2) ? 15 : 50;
            // Three cylinders of 50 give xsqsl 3 * 50 / 1000 = 0.15 and je 100 * 0.15 = 15. One
            // document may hold the same gas and size on several lines, which must then add up on
            // one counter row.
            d.lines << QVariantMap{{"spbh", g1 ? "G01" : "G02"}, {"spmc", g1 ? "氧气" : "氮气"}, {"xhgg", kg}, {"xsmpsl", cylinders},
                                   {"dj", 100.0}, {"je", 100 * cylinders * kg / 1000}, {"xsqsl", cylinders * kg / 1000}, {"bzsm", ""}};
        }
        // a new document under a number another one may hold (it then takes the next free
        // number), or the document saved again as it was loaded
        store.save(d, what == 0 ? QString() : number);
    } else if (role == QLatin1String("import")) {
        // Every worker imports the same rows, so each customer is wanted by all of them at once;
        // checkRecount() then looks for duplicates among the customers' opening lines.
        ExcelImport::run(customerBook(), ExcelImport::Kind::Customer);
    } else if (role == QLatin1String("master")) {
        // the same customer, supplier, employee and price saved again from every workstation
        const QString tag = QStringLiteral("第%1次").arg(round);
        // The quantity and the round's tag vary while the keys stay fixed, so each save has
        // something to write and all of them aim at the same rows.
        const PartyStore::OwedRow owed{gas, gasName, "", "瓶", count()};
        PartyStore::save(PartyStore::Party::Customer, {"K0001", "华东厂", "张三", "", "", tag}, &owed, kDay);
        PartyStore::save(PartyStore::Party::Supplier, {"G0001", "天然气公司", "王五", "", "", tag}, &owed, kDay);
        EmployeeStore::add({"Y0001", "赵六", "", "", "", "", tag});
        PriceStore::replace({"K0001", "华东厂", PriceStore::Customer, gas, gasName, "", "瓶", tag, count()});
    } else if (role == QLatin1String("new-customer")) {
        // the dialog hands out the next code when it opens, the save comes a moment later
        const QString code = Numbering::nextMasterCode(Numbering::Master::Customer);
        // Giving the code again as the last argument tells the save that it was handed out and not
        // typed, so it may move on to the next free one. Without it, as in the customer-resave
        // case below, an existing record is overwritten.
        PartyStore::save(PartyStore::Party::Customer, {code, "新客户", "", "", "", ""}, nullptr, kDay, code);
    }
}

// Every worker of the mixed run goes through these roles in this order in each round. Sales,
// import and the master data roles have rows of their own in workstationsAtOnce_data().
const QStringList kMixed = {"filling", "filling-resave", "receipt", "expense", "statement", "recovery", "return"};

// Worker: <connection (5 words)> <roles, comma-separated> <rounds> <seed>. Prints
// "FAIL <kind> <text>" per failed action and "DONE <actions>" at the end.
int worker(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Skips the program name and the worker flag, so 0 to 4 are the connection, 5 the roles, 6 the
    // rounds and 7 the seed. start() builds the list in this order.
    const QStringList a = app.arguments().mid(2);
    Tdbhouse house;
    QString err;
    // Each worker has a local database of its own in a temporary folder, as separate workstations
    // would; the business database alone is shared.
    QTemporaryDir local;
    Setup::createLocal(local.filePath("qvldemo.db"));
    // Exit code 2 makes the parent's check of the exit code fail, and the parent then shows this
    // line as the reason.
    if (!TestDb::openWorker(house, a.mid(0, 5), &err) || !house.openLocal(local.filePath("qvldemo.db"), &err)) {
        std::printf("FAIL open %s\n", qPrintable(err));
        return 2;
    }
    logIn();
    const QStringList roles = a.value(5).split(QLatin1Char(','));
    const int rounds = a.value(6).toInt();
    QRandomGenerator rnd(a.value(7).toUInt());
    int done = 0;
    // The roles run inside each round, so a mixed worker keeps switching between them instead of
    // finishing one role before the next.
    for (int i = 0; i < rounds; ++i)
        for (const QString &role : roles) {
            // A failed action is reported and the worker goes on with the next one. Failures do
            // not change the exit code; the parent judges them by the FAIL lines.
            try {
                act(role, rnd, i);
                ++done;
            } catch (const DbError &e) {
                // simplified() folds line breaks into blanks. The parent splits the output by
                // lines, so a message in several lines would lose all but its first part.
                std::printf("FAIL %d %s\n", int(e.kind()), e.text().simplified().toUtf8().constData());
            }
            // Output to a pipe is buffered; flushing after each action keeps what was reported so
            // far if the process dies later.
            std::fflush(stdout);
        }
    std::printf("DONE %d\n", done);
    return 0;
}

// The sessions open on the test's database (PostgreSQL; 0 on SQLite).
int sessions(TestDb &db)
{
    // The test's own connections are in this count too, which is why serverDeadlocks() takes a
    // baseline and does not wait for 0.
    return TestDb::onPostgres() ? db.scalar("select count(*) from pg_stat_activity where datname = current_database()").toInt() : 0;
}

// The deadlocks the server detected in the test's database so far (PostgreSQL; 0 on
// SQLite), once no more than `open` sessions are left: the workers' report theirs as they end.
qint64 serverDeadlocks(TestDb &db, int open)
{
    if (!TestDb::onPostgres())
        return 0;
    QElapsedTimer waited;
    waited.start();
    // Waits ten seconds at the most and then reads the figure as it stands, so a session that
    // stays open cannot hang the test.
    while (sessions(db) > open && waited.elapsed() < 10000)
        QThread::msleep(50);
    // PostgreSQL may answer from a statistics snapshot taken earlier in the transaction; dropping
    // it makes the next select read current figures.
    db.exec("select pg_stat_clear_snapshot()");
    return db.scalar("select deadlocks from pg_stat_database where datname = current_database()").toLongLong();
}

int rounds()
{
    // The Qt call returns 0 when the variable is unset or not a number, so those cases and
    // negative values all end at 12.
    const int n = qEnvironmentVariableIntValue("VELMORA_COLLIDE_ROUNDS");
    return n > 0 ? n : 12;
}
}

class TstCollisions : public QObject {
    Q_OBJECT

    QProcess *start(TestDb &db, const QString &roles, int seed)
    {
        // The test object owns the process, so the callers need not delete it.
        auto *p = new QProcess(this);
        // Keeps driver warnings on standard error out of the FAIL and DONE lines that are parsed;
        // they are shown when the worker ends badly.
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 QStringList{kWorkerFlag} + db.workerArgs() + QStringList{roles, QString::number(rounds()), QString::number(seed)});
        // QVERIFY cannot be used here, since on failure it returns without a value and this method
        // has to return a process.
        if (!p->waitForStarted())
            qFatal("worker did not start");
        return p;
    }

private slots:
    // Runs before each test and logs in this process only; a worker is a separate process and
    // calls logIn() itself.
    void init() { logIn(); }

    // What the drivers report for a full disk, and how it reads; a taken key settled as the
    // conflict with another workstation.
    void driverErrorsRead_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("start");
        QTest::newRow("pg disk full") << "53100" << "could not extend file \"base/16384/16400\": No space left on device"
                                      << int(DbError::Kind::DiskFull) << kDiskFull;
        QTest::newRow("sqlite full") << "13" << "database or disk is full" << int(DbError::Kind::DiskFull) << kDiskFull;
        // SQLite's extended codes keep the primary code in the low byte: 781 = 3 * 256 + 13. It
        // must therefore be read just like 13 in the row above.
        QTest::newRow("sqlite full extended") << "781" << "database or disk is full" << int(DbError::Kind::DiskFull) << kDiskFull;
        QTest::newRow("pg deadlock") << "40P01" << "deadlock detected" << int(DbError::Kind::Conflict) << kConflict;
        // An error that is neither conflict nor full disk keeps the driver's text at the front, so
        // the expected start is the driver's own first word.
        QTest::newRow("pg too many connections") << "53300" << "sorry, too many clients already" << int(DbError::Kind::Other)
                                                 << "sorry";
    }
    void driverErrorsRead()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, start);
        const DbError e = DbError::fromSql(QSqlError("driver", text, QSqlError::StatementError, code));
        QCOMPARE(int(e.kind()), kind);
        QVERIFY2(e.text().startsWith(start) && e.text().contains(text), qPrintable(e.text()));
        // 23505 is PostgreSQL's code for a violated unique key. settled() turns such an error into
        // the conflict with its own text, still carrying the driver's; an error already classified
        // comes out of settled() with its text unchanged, as the last check shows.
        const DbError taken = DbError::fromSql(QSqlError("driver", "duplicate key value", QSqlError::StatementError, "23505"));
        QVERIFY(taken.settled().text().startsWith(kConflict) && taken.settled().text().contains("duplicate key value"));
        QCOMPARE(int(taken.settled().kind()), int(DbError::Kind::Conflict));
        QCOMPARE(e.settled().text(), e.text());
    }

    // Another workstation's save still in progress holds the number (or the record) this
    // save wants: the save waits for it and then stores under the next free number, or
    // replaces the record the other one stored.
    void saveInProgressOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("new filling") << "filling";
        QTest::newRow("filling saved again") << "filling-resave";
        QTest::newRow("receipt, five saves in progress") << "receipt";
        QTest::newRow("expense saved again") << "expense-resave";
        QTest::newRow("customer saved again") << "customer-resave";
        QTest::newRow("new customer, code handed out") << "customer-new";
        QTest::newRow("new customer, code handed out, one run") << "customer-new-once";
        QTest::newRow("employee saved again") << "employee-resave";
        QTest::newRow("price saved again") << "price-resave";
        QTest::newRow("new gas, code handed out") << "gas-new";
        QTest::newRow("new gas, code handed out, one run") << "gas-new-once";
    }
    void saveInProgressOnAnotherWorkstation()
    {
        QFETCH(QString, what);
        TestDb db;
        seed(db);
        // Declared outside the try block because the held transactions are still needed after it,
        // to wait for them and to read their errors.
        std::vector<std::unique_ptr<HeldTransaction>> others;
        try {
            if (what == "filling") {
                // The number is taken before the other save begins, as a dialog would do it, so
                // both want the same one. CZX1 does not have the form of a generated number, so
                // the series starts at 0001 and this save must end at 0002.
                const QString number = GetNextFillingNo();
                // The plain insert moves no counter, so its quantities are 0; anything else would
                // upset the recount at the end.
                others.push_back(std::make_unique<HeldTransaction>(
                    db, QStringList{"insert into q_czb (djh, drq, spbh, spmc, xhgg, czpsl, czqsl, bzsm, czy) values ('" + number
                                    + "', '2026-03-05', 'G02', '氮气', 50, 0, 0, '别人的', '操作员甲')"},
                    800));
                const auto r = Filling::save({number, kDay, "G01", "氧气", 15, 2, 0.03, "我的", "操作员甲"}, QString());
                QVERIFY(r.renumbered);
                QCOMPARE(r.number, number.left(number.size() - 4) + "0002");
                QCOMPARE(db.scalar("select bzsm from q_czb where djh = :n", {{"n", number}}).toString(), QString("别人的"));
            } else if (what == "filling-resave") {
                // the other one saves the record again unchanged: it deletes it and inserts it anew
                others.push_back(std::make_unique<HeldTransaction>(
                    db, QStringList{"delete from q_czb where djh = 'CZX1'",
                                    "insert into q_czb (djh, drq, spbh, spmc, xhgg, czpsl, czqsl, bzsm, czy) values "
                                    "('CZX1', '2026-03-05', 'G01', '氧气', 15, 4, 0.06, '别人存过', '操作员甲')"},
                    800));
                // Once the wait is over, this save has to find the other one's new row, take 4 and
                // 0.06 off G01 and add 6 and 0.3 to G02. Working from the row as it was before the
                // wait could miss it and leave two.
                const auto r = Filling::save({"CZX1", kDay, "G02", "氮气", 50, 6, 0.3, "我的", "操作员甲"}, "CZX1");
                QCOMPARE(int(r.mode), int(Filling::Mode::Change));
                QCOMPARE(r.number, QString("CZX1"));
                QCOMPARE(db.scalar("select bzsm from q_czb where djh = 'CZX1'").toString(), QString("我的"));
            } else if (what == "receipt") {
                // one after the other, the other saves commit while this one tries number after number
                const QString first = GetNextCashNo();
                // The others hold 00001 to 00005 and are released one after another, 250 further
                // apart each time. This save starts with 00001, finds each number taken in turn
                // and must end at 00006, so a small fixed number of attempts would not do.
                for (int i = 0; i < 5; ++i) {
                    const QString n = first.left(first.size() - 5) + QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
                    others.push_back(std::make_unique<HeldTransaction>(
                        db, QStringList{"insert into dd_hkb (zddh, khmc, bz, hkje, khbh) values ('" + n + "', '别人', '应收款', 9, 'K9')"},
                        250 * (i + 1)));
                }
                const QString stored = MoneyJournal::save(MoneyJournal::receipts(),
                                                          {first, "", "货款", "50", "2026-03-05", "华东厂", "K0001"});
                QCOMPARE(stored, first.left(first.size() - 5) + "00006");
                QCOMPARE(db.scalar("select count(*) from dd_hkb where khmc = '别人'").toInt(), 5);
            } else if (what == "expense-resave") {
                others.push_back(std::make_unique<HeldTransaction>(
                    db, QStringList{"delete from s_rczcb where djh = 'ZCX1'",
                                    "insert into s_rczcb (djh, drq, fymc, zy, je, lx) values ('ZCX1', '2026-03-05', '水费', '别人存过', 10, '支出')"},
                    800));
                const auto r = Expenses::save({"ZCX1", "2026-03-05", "电费", "我的", "20", "", ""}, "ZCX1");
                // changed tells that a stored expense was replaced; if the deleted row had been
                // taken for absent, the save would have counted as a new one.
                QVERIFY(r.changed);
                QCOMPARE(r.number, QString("ZCX1"));
                QCOMPARE(db.scalar("select zy from s_rczcb where djh = 'ZCX1'").toString(), QString("我的"));
            } else if (what == "customer-resave") {
                others.push_back(std::make_unique<HeldTransaction>(
                    db, QStringList{"delete from q_khhzb where khbh = 'K0001'",
                                    "insert into q_khhzb (khbh, khmc, lxr) values ('K0001', '华东厂', '别人存过')"},
                    800));
                // No code is given as last argument, so the existing K0001 is to be overwritten
                // and not avoided.
                const auto r = PartyStore::save(PartyStore::Party::Customer, {"K0001", "华东厂", "我的"}, nullptr, kDay);
                QVERIFY(r.existed);
                QCOMPARE(db.scalar("select lxr from q_khhzb where khbh = 'K0001'").toString(), QString("我的"));
            } else if (what.startsWith("customer-new")) {
                const QString code = Numbering::nextMasterCode(Numbering::Master::Customer);
                others.push_back(std::make_unique<HeldTransaction>(
                    db, QStringList{"insert into q_khhzb (khbh, khmc) values ('" + code + "', '别人的')"}, 800));
                // "-once": inside a transaction of its caller the save runs once, with no second
                // run to take the next code: it has to wait for the other save before it looks
                // which code is free
                std::optional<Transaction> caller;
                if (what.endsWith("-once"))
                    caller.emplace(Tdbhouse::adoacccon);
                const auto r = PartyStore::save(PartyStore::Party::Customer, {code, "我的"}, nullptr, kDay, code);
                if (caller)
                    caller->commit();
                QVERIFY(!r.existed);
                // With K0001 and K0002 seeded, the code handed out is K0003. The other save keeps
                // it, and this one must come back with K0004.
                QCOMPARE(r.code, code.left(1) + QStringLiteral("%1").arg(code.mid(1).toInt() + 1, 4, 10, QLatin1Char('0')));
                QCOMPARE(db.scalar("select khmc from q_khhzb where khbh = :c", {{"c", code}}).toString(), QString("别人的"));
                QCOMPARE(db.scalar("select khmc from q_khhzb where khbh = :c", {{"c", r.code}}).toString(), QString("我的"));
            } else if (what == "employee-resave") {
                // No employee is seeded, so when this save begins Y0001 exists only in the other's
                // uncommitted transaction. add() has to wait and then replace it: one row is left,
                // with this save's name.
                others.push_back(std::make_unique<HeldTransaction>(
                    db, QStringList{"insert into jf_ygb (ygbh, ygxm) values ('Y0001', '别人的')"}, 800));
                QCOMPARE(EmployeeStore::add({"Y0001", "我的"}), QString("Y0001"));
                QCOMPARE(db.scalar("select count(*) from jf_ygb").toInt(), 1);
                QCOMPARE(db.scalar("select ygxm from jf_ygb").toString(), QString("我的"));
            } else if (what == "price-resave") {
                db.exec("insert into q_khspjgb (khbh, khmc, bz, spbh, spmc, dj) values ('K0001', '华东厂', '客户', 'G01', '氧气', 5)");
                others.push_back(std::make_unique<HeldTransaction>(
                    db, QStringList{"delete from q_khspjgb where khbh = 'K0001'",
                                    "insert into q_khspjgb (khbh, khmc, bz, spbh, spmc, dj) values ('K0001', '华东厂', '客户', 'G01', '氧气', 6)"},
                    800));
                // Both sides replace the price of the same customer and gas. The last to finish
                // wins, so a single row with 7 must remain, neither the 5 stored first nor the
                // other's 6.
                PriceStore::replace({"K0001", "华东厂", PriceStore::Customer, "G01", "氧气", "", "瓶", "", 7});
                QCOMPARE(db.scalar("select dj from q_khspjgb").toDouble(), 7.0);
            } else if (what.startsWith("gas-new")) {
                // The seeded gases G01 and G02 do not have the form S and four digits, so the
                // first code handed out is S0001.
                const QString code = Numbering::nextMasterCode(Numbering::Master::Gas);
                others.push_back(std::make_unique<HeldTransaction>(
                    db, QStringList{"insert into s_spmcb (spbh, spmc) values ('" + code + "', '别人的')"}, 800));
                GasNameFields f;
                f.spbh = code;
                f.spmc = "我的";
                std::optional<Transaction> caller;   // "-once": as for a new customer
                if (what.endsWith("-once"))
                    caller.emplace(Tdbhouse::adoacccon);
                const QString stored = GasNames::insert(f, code);
                if (caller)
                    caller->commit();
                QVERIFY(stored != code);
                QCOMPARE(db.scalar("select spmc from s_spmcb where spbh = :c", {{"c", code}}).toString(), QString("别人的"));
                QCOMPARE(db.scalar("select spmc from s_spmcb where spbh = :c", {{"c", stored}}).toString(), QString("我的"));
            }
        } catch (const DbError &e) {
            others.clear();
            QFAIL(qPrintable(e.text()));
        }
        // The other save must succeed as well, not just this one. It also has to be finished
        // before the recount, which would otherwise not see its uncommitted rows.
        for (auto &o : others) {
            o->wait();
            QCOMPARE(o->error(), QString());
        }
        checkRecount(db);
    }

    // A re-save of the rental document holds its header and is about to move the customer's
    // counters; a return against it is saved at that moment. The return takes the rental
    // header before any counter row, as the re-save does: it waits, and neither ends in a
    // deadlock.
    void rentalResaveAndReturnLockInOneOrder()
    {
        TestDb db;
        seed(db);
        // Either half of the text around the bars locks the ZL1 header and leaves it as it is;
        // "for update" is PostgreSQL syntax that SQLite does not know. The statement in the last
        // argument then asks for the counter row and adds 0, so the recount is not disturbed.
        HeldTransaction resave(db, {"select djh from q_zlhzb where djh = 'ZL1' for update||update q_zlhzb set djh = djh where djh = 'ZL1'"},
                               1500, {"update q_khmxb set hssl = hssl + 0 where khbh = 'K0001' and spbh = 'G01'"});
        DocumentData d;
        d.header = {{"djh", "GH1"}, {"zldjh", "ZL1"}, {"drq", kDay}, {"khbh", "K0001"}, {"khmc", "华东厂"}, {"czy", "操作员甲"}};
        d.lines = {{{"spbh", "G01"}, {"spmc", "氧气"}, {"xhgg", "40L"}, {"dw", "瓶"}, {"sl", 3.0}}};
        DocumentStore returns(DocumentProfiles::rentalReturn());
        try {
            // If the return took the q_khmxb row first and then asked for the header, each side
            // would hold what the other waits for. Taking the header first makes it a plain wait.
            returns.save(d, QString());
        } catch (const DbError &e) {
            // Lets the other transaction end before QFAIL leaves the method.
            resave.wait();
            QFAIL(qPrintable(e.text()));
        }
        resave.wait();
        QCOMPARE(resave.error(), QString());
        // and the delete of the return, the same way
        HeldTransaction again(db, {"select djh from q_zlhzb where djh = 'ZL1' for update||update q_zlhzb set djh = djh where djh = 'ZL1'"},
                              1500, {"update q_khmxb set hssl = hssl + 0 where khbh = 'K0001' and spbh = 'G01'"});
        try {
            QVERIFY(returns.remove("GH1"));
        } catch (const DbError &e) {
            again.wait();
            QFAIL(qPrintable(e.text()));
        }
        again.wait();
        QCOMPARE(again.error(), QString());
        checkRecount(db);
    }

    // Two or three workstations at once, round after round (VELMORA_COLLIDE_ROUNDS, 12 when
    // not set): every failure is the conflict message (no driver text alone, no deadlock),
    // and the counters equal a recount afterwards.
    void workstationsAtOnce_data()
    {
        // Each entry is one process and holds its roles separated by commas, so three entries mean
        // three workstations at once.
        QTest::addColumn<QStringList>("workers");
        QTest::addColumn<bool>("allStored");   // no action may fail at all
        QTest::newRow("new fillings, one operator") << QStringList{"filling", "filling", "filling"} << true;
        QTest::newRow("one filling saved again") << QStringList{"filling-resave", "filling-resave", "filling"} << true;
        QTest::newRow("receipts and payments, one operator") << QStringList{"receipt", "receipt", "receipt"} << true;
        QTest::newRow("one expense saved again") << QStringList{"expense", "expense", "expense"} << true;
        QTest::newRow("one party and period saved") << QStringList{"statement", "statement", "statement"} << true;
        QTest::newRow("rental saved again, returns") << QStringList{"recovery", "return", "return"} << true;
        QTest::newRow("one customer workbook") << QStringList{"import", "import"} << true;
        QTest::newRow("master records saved again") << QStringList{"master", "master", "master"} << true;
        QTest::newRow("new customers, one code handed out") << QStringList{"new-customer", "new-customer", "new-customer"} << true;
        QTest::newRow("everything at once") << QStringList{kMixed.join(','), kMixed.join(','), kMixed.join(',')} << true;
        QTest::newRow("sales documents, eight workstations") << QStringList(8, "sales") << true;
    }
    void workstationsAtOnce()
    {
        QFETCH(QStringList, workers);
        QFETCH(bool, allStored);
        TestDb db;
        seed(db);
        // Taken before any worker starts, so it stands for the test's own sessions; getting back
        // to it means that the workers have disconnected.
        const int open = sessions(db);
        const qint64 serverDeadlocksBefore = serverDeadlocks(db, open);
        QElapsedTimer clock;
        clock.start();
        QList<QProcess *> procs;
        // Each worker has its own seed, so they do not all draw the same values, and the seeds are
        // the same in each run. The timing between the processes still varies.
        for (int i = 0; i < workers.size(); ++i)
            procs << start(db, workers[i], 1000 + i);
        int done = 0, conflicts = 0, raw = 0, deadlocks = 0;
        QStringList shown;
        // The processes are waited for one by one while the others run on; the limit is ten
        // minutes for each wait. qFatal ends the whole run, since a hanging worker may still hold
        // locks.
        for (QProcess *p : procs) {
            if (!p->waitForFinished(600000))
                qFatal("worker hangs");
            const QString out = QString::fromUtf8(p->readAllStandardOutput());
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                     qPrintable(out + QString::fromUtf8(p->readAllStandardError())));
            for (const QString &l : out.split('\n')) {
                if (l.startsWith("DONE "))
                    done += l.mid(5).toInt();
                if (!l.startsWith("FAIL "))
                    continue;
                // Both the kind and the Chinese text must be right. A conflict that shows just the
                // driver's text goes to the other failures, and those have to be 0.
                const bool conflict = l.startsWith(QStringLiteral("FAIL %1 ").arg(int(DbError::Kind::Conflict)))
                                      && l.contains(kConflict);
                conflict ? ++conflicts : ++raw;
                if (l.contains("deadlock", Qt::CaseInsensitive))
                    ++deadlocks;
                if (shown.size() < 5)
                    shown << l;
            }
        }
        // deadlocks the server broke up, which the retries hid from the person
        const qint64 broken = serverDeadlocks(db, open) - serverDeadlocksBefore;
        qInfo("%s: %d actions stored, %d conflicts reported, %d other failures, %d deadlocks, %lld deadlocks on the server, %lld ms",
              QTest::currentDataTag(), done, conflicts, raw, deadlocks, broken, qlonglong(clock.elapsed()));
        for (const QString &s : shown)
            qInfo("  %s", qPrintable(s));
        QCOMPARE(raw, 0);
        QCOMPARE(deadlocks, 0);
        QCOMPARE(broken, 0);
        if (allStored)
            QCOMPARE(conflicts, 0);
        checkRecount(db);
        // Every action that reported success must have left a customer of its own: with three
        // workers and 12 rounds that is 36 records. Fewer would mean that two saves got the same
        // code and one overwrote the other.
        if (workers.first() == QLatin1String("new-customer"))
            QCOMPARE(db.scalar("select count(*) from q_khhzb where khmc = '新客户'").toInt(), done);
    }

    // A full database disk (here: the embedded file at its size limit): the action stores
    // nothing and says so in Chinese, with the driver's text; an import blames no row.
    void fullDisk_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("filling") << "filling";
        QTest::newRow("receipt") << "receipt";
        QTest::newRow("expense") << "expense";
        QTest::newRow("customer import") << "import";
    }
    void fullDisk()
    {
        QFETCH(QString, what);
        if (TestDb::onPostgres())
            QSKIP("the file's size limit is the embedded database's");
        TestDb db;
        seed(db);
        // The four tables are those that the four rows write to, and their counts are added up, so
        // one figure shows whether anything was stored.
        const int before = db.scalar("select count(*) from q_czb").toInt() + db.scalar("select count(*) from dd_hkb").toInt()
                           + db.scalar("select count(*) from s_rczcb").toInt() + db.scalar("select count(*) from q_khhzb").toInt();
        // Not a page more than the file has, and the pages of the tables written filled up.
        db.exec("pragma max_page_count = " + db.scalar("pragma page_count").toString());
        // Capping the file leaves room in pages that are partly used, where a small save could
        // still fit. Each table is therefore filled until an insert fails. q_khhzb gets no filler,
        // so the import below brings 300 customers, more than the usual 40.
        for (const char *filler : {"insert into q_czb (djh, bzsm) values (:n, '')", "insert into dd_hkb (zddh, zy) values (:n, '')",
                                   "insert into s_rczcb (djh, zy) values (:n, '')"}) {
            for (int i = 0;; ++i) {
                try {
                    db.exec(filler, {{"n", QStringLiteral("F%1").arg(i, 6, 10, QLatin1Char('0'))}});
                } catch (const DbError &) {
                    break;
                }
                // Stops the test if the page limit has no effect; the loop has no other end.
                QVERIFY(i < 100000);
            }
        }
        const int filled = db.scalar("select count(*) from q_czb").toInt() + db.scalar("select count(*) from dd_hkb").toInt()
                           + db.scalar("select count(*) from s_rczcb").toInt() + db.scalar("select count(*) from q_khhzb").toInt();
        // At least one filler row went in, so the loops did not end simply because every insert
        // was refused from the start.
        QVERIFY(filled > before);
        try {
            if (what == "filling")
                Filling::save({GetNextFillingNo(), kDay, "G01", "氧气", 15, 2, 0.03, "满了", "操作员甲"}, QString());
            else if (what == "receipt")
                MoneyJournal::save(MoneyJournal::receipts(), {GetNextCashNo(), "", "货款满了", "50", "2026-03-05", "华东厂", "K0001"});
            else if (what == "expense")
                Expenses::save({GetNextExpenseNo(), "2026-03-05", "水费", "满了", "5", "", ""}, QString());
            else
                ExcelImport::run(customerBook(300), ExcelImport::Kind::Customer);
            QFAIL("stored on a full disk");
        } catch (const DbError &e) {
            QCOMPARE(int(e.kind()), int(DbError::Kind::DiskFull));
            QVERIFY2(e.text().startsWith(kDiskFull) && e.text().contains("full"), qPrintable(e.text()));
        }
        const int after = db.scalar("select count(*) from q_czb").toInt() + db.scalar("select count(*) from dd_hkb").toInt()
                          + db.scalar("select count(*) from s_rczcb").toInt() + db.scalar("select count(*) from q_khhzb").toInt();
        // Compared with the count after the filling, so a single row left over from the failed
        // save or import would show.
        QCOMPARE(after, filled);
    }

    // A file-size limit (or a full temporary folder) reached by the embedded database: a save
    // that cannot extend its file and a sorted read whose sort spills to a temporary file
    // both say in Chinese that the disk is full, with the driver's text; the save stores
    // nothing.
    void fileSizeLimit_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("start");
        QTest::newRow("save") << "save" << kDiskFull;
        QTest::newRow("sorted read, temporary file") << "read" << QStringLiteral("磁盘空间或临时空间不足，无法读取数据。");
        // No error is expected here. The branch returns before the checks on the text, so the
        // empty start is not used.
        QTest::newRow("sorted list") << "list" << QString();
    }
    void fileSizeLimit()
    {
        QFETCH(QString, what);
        QFETCH(QString, start);
        if (TestDb::onPostgres())
            QSKIP("the file's size limit is the embedded database's");
        TestDb db;
        seed(db);
        // Adds 65535 gases with random text. The two hex columns alone have 112 characters a row,
        // over 7 MB together, so a sort by them cannot fit into a temporary file of 64 KB.
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 65535) "
                "insert into s_spmcb (spbh, spmc, xhgg, bzsm) select 'S' || i, hex(randomblob(16)), '15', "
                "hex(randomblob(40)) from n");
        // Measured after the rows are in: used as the limit, it means that the file cannot grow at
        // all.
        const qint64 size = QFileInfo(db.businessPath()).size();
        const int gases = db.scalar("select count(*) from s_spmcb").toInt();
        try {
            // For the save the limit is the size of the database file; for the reads it is 64 KB,
            // which hits a temporary file. The object lives inside the try block, so it is gone
            // before the counts at the end.
            FileSizeLimit limit(what == "save" ? size : 64 * 1024);
            if (what == "save") {
                ExcelImport::run(customerBook(3000), ExcelImport::Kind::Customer);
            } else if (what == "read") {
                // a connection of its own whose sort spills to a temporary file
                QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "spill");
                raw.setDatabaseName(db.businessPath());
                QVERIFY(raw.open());
                QSqlQuery q(raw);
                // Makes SQLite keep the sort's temporary data in a file, where the size limit
                // applies.
                q.exec("pragma temp_store = file");
                q.setForwardOnly(true);
                const bool ran = q.exec("select * from s_spmcb order by bzsm, spmc");
                // The error is copied out before the query is reset, because the reset throws it
                // away.
                const DbError e = DbError::fromSql(q.lastError(), q.driver(), true);
                // Qt wants no query or database handle left on a connection when it is removed, so
                // both are replaced by empty ones first. The check on ran comes after this, so
                // that its failure does not leave the connection registered.
                q = QSqlQuery();
                raw = QSqlDatabase();
                QSqlDatabase::removeDatabase("spill");
                QVERIFY(!ran);
                // Goes to the handler below, so the read is judged by the same checks as the save.
                throw e;
            } else {
                // the program's own connection sorts in memory
                Query q(QString(), Tdbhouse::adoacccon);
                q.setSql("select * from s_spmcb order by bzsm, spmc");
                q.open();
                // Under the same 64 KB limit every row must still arrive, which it could not do if
                // this sort spilled to a file.
                QCOMPARE(q.rowCount(), gases);
                return;
            }
            QFAIL("no want of room");
        } catch (const DbError &e) {
            QVERIFY2(e.text().startsWith(start) && e.text().contains("error"), qPrintable(e.text()));
            QCOMPARE(int(e.kind()), int(DbError::Kind::DiskFull));
        }
        // The read and the failed import leave the gases as they were, and of the 3000 customers
        // none may be stored: just the two seeded ones remain.
        QCOMPARE(db.scalar("select count(*) from s_spmcb").toInt(), gases);
        QCOMPARE(db.scalar("select count(*) from q_khhzb").toInt(), 2);
    }
};

// Written by hand instead of with a QTest macro because the same program is also the worker. The
// flag is looked at first, since QTest would not know it, and since worker() creates its own
// QCoreApplication, of which a process may have one at a time.
int main(int argc, char **argv)
{
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == kWorkerFlag)
        return worker(argc, argv);
    QCoreApplication app(argc, argv);
    TstCollisions t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_collisions.moc"
