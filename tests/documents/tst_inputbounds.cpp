#include "salesfixture.h"
#include "admin/session.h"
#include "common/typedvalues.h"
#include "documents/documentstore.h"
#include "documents/filling.h"
#include "documents/stockqueries.h"
#include "data/columnlimits.h"
#include "data/schema.h"
#include "finance/expenses.h"
#include "finance/fuelcards.h"
#include "finance/moneyjournal.h"
#include "finance/payments.h"
#include "finance/summaryphrases.h"
#include "masterdata/partystore.h"
#include <QRegularExpression>
#include <QTest>
#include <functional>

using namespace SalesFixture;

// The bounds of what a save stores, on both engines alike: numbers below 10^10, texts no
// longer than their columns, and only customers, suppliers and gases that are stored.
// A save outside them is refused with a message naming the field, and stores nothing.
class TstInputBounds : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;

    // Every row of the tables the saves below write, as text.
    QString everything()
    {
        QString out = snapshot(*m_db);
        for (const QString &t : {"q_rkhzb", "q_rkmxb", "q_zlhzb", "q_zlmxb", "dd_hkb", "s_rczcb", "q_khhzb", "q_gyshzb", "q_czb",
                                 "q_qtkcb"})
            out += t + QString::number(m_db->scalar("select count(*) from " + t).toInt()) + "\n";
        return out;
    }

    // The action must throw DbError with the message and leave every table as it was.
    void refused(const std::function<void()> &action, const QString &message)
    {
        const QString before = everything();
        QString text;
        try {
            action();
        } catch (const DbError &e) {
            text = e.text();
        }
        QCOMPARE(text, message);
        QCOMPARE(everything(), before);
    }

    static MoneyJournal::Entry receipt(const QString &code, const QString &amount = "100", const QString &summary = "货款")
    {
        return {"", "S-1", summary, amount, "2026-03-05", "华东厂", code};
    }

private slots:
    void init()
    {
        Session::reset();
        Session::CurrentOperatorName = "操作员甲";
        Session::CurrentOperatorId = "001";
        m_db = std::make_unique<TestDb>();
        standard(*m_db);
        m_db->exec("insert into q_gyshzb (gysbh, gysmc) values ('G0001', '华东气源')");
    }
    void cleanup() { m_db.reset(); }

    // A huge quantity saved and then deleted took another sale's cylinders off the counters
    // (5 + 1e20 - 1e20 = 0); an amount of 1e308 t x 10 was stored as inf. Neither is stored.
    void hugeNumbersAreRefusedAndCountersStay()
    {
        DocumentStore sales(DocumentProfiles::sales());
        sales.save(document("XS2612170010001", "K0001", "华东厂", {line("G01", "氧气", 15, 5, 8000)}), QString());
        QCOMPARE(stockSold(*m_db, "G01", 15), 5.0);
        struct Case { QVariantMap line; QString message; };
        const QVector<Case> cases = {
            {line("G01", "氧气", 15, 1e20, 8000), "出库数量“1e+20”超出允许的范围：数值的绝对值必须小于10000000000！"},
            {line("G01", "氧气", 15, 10000000000.0, 1), "出库数量“10000000000”超出允许的范围：数值的绝对值必须小于10000000000！"},
            {line("G01", "氧气", 15, 1, 1e308), "销售单价“1e+308”超出允许的范围：数值的绝对值必须小于10000000000！"},
            // each typed value in bounds, the amount computed from them is not
            {line("G01", "氧气", 1000, 9999999, 9999), "销售金额“99989990001”超出允许的范围：数值的绝对值必须小于10000000000！"},
        };
        for (const Case &c : cases)
            refused([&] { sales.save(document("XS2612170010002", "K0001", "华东厂", {c.line}), QString()); }, c.message);
        QCOMPARE(stockSold(*m_db, "G01", 15), 5.0);
        QCOMPARE(held(*m_db, "K0001", "G01").toDouble(), 10.0);   // 5 held before + 5 sold

        // the typed texts of the money dialogs and the filling record
        refused([] { MoneyJournal::save(MoneyJournal::receipts(), receipt("K0001", "1e20")); },
                "收款金额“1e20”超出允许的范围：数值的绝对值必须小于10000000000！");
        refused([] { MoneyJournal::save(MoneyJournal::receipts(), receipt("K0001", "-10000000000")); },
                "收款金额“-10000000000”超出允许的范围：数值的绝对值必须小于10000000000！");
        refused([] { Expenses::save({"", "2026-03-05", "油费", "", "99999999999999999999", "", ""}, QString()); },
                "支出金额“99999999999999999999”超出允许的范围：数值的绝对值必须小于10000000000！");
        Filling::Record r;
        QString error;
        QVERIFY(!Filling::read({"2026-03-05", "CZ1", "G01", "氧气", "1e9", "1e9", "", ""}, &r, &error));
        QCOMPARE(error, QString("充装吨数“1e+15”超出允许的范围：数值的绝对值必须小于10000000000！"));
        QVERIFY(!Filling::read({"2026-03-05", "CZ1", "G01", "氧气", "15", "1e20", "", ""}, &r, &error));
        QCOMPARE(error, QString("充装数量“1e20”超出允许的范围：数值的绝对值必须小于10000000000！"));
    }

    void typedNumbersReadWithinTheBound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::newRow("just below") << "9999999999.99" << true;
        QTest::newRow("negative just below") << "-9999999999" << true;
        QTest::newRow("the bound") << "10000000000" << false;
        QTest::newRow("negative bound") << "-1e10" << false;
        QTest::newRow("twenty nines") << "99999999999999999999" << false;
        QTest::newRow("beyond double") << "1e999" << false;
        QTest::newRow("inf") << "inf" << false;
        QTest::newRow("nan") << "nan" << false;
    }
    void typedNumbersReadWithinTheBound()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        double v = 0;
        QCOMPARE(ReadTypedNumber(text, &v), reads);
    }

    // A code typed by hand without picking, or a party that another workstation deleted while
    // the dialog was open: the save is refused inside its transaction.
    void unknownPartiesAreRefused()
    {
        DocumentStore sales(DocumentProfiles::sales());
        DocumentStore stockIn(DocumentProfiles::stockIn());
        DocumentStore recovery(DocumentProfiles::recovery());
        const QString noCustomer = "客户编号“K0099”没有登记（或已被其他工作站删除），请重新选择客户！本次没有保存任何数据。";
        refused([&] { sales.save(document("XS2612170010001", "K0099", "", {line("G01", "氧气", 15, 5, 8000)}), QString()); },
                noCustomer);
        QCOMPARE(m_db->scalar("select count(*) from q_khmxb where khbh = 'K0099'").toInt(), 0);
        DocumentData in;
        in.header = {{"djh", "RK2612170010001"}, {"drq", QDate(2026, 12, 17)}, {"gysbh", "G0099"}, {"gysmc", ""}, {"zje", 10.0}};
        in.lines = {{{"spbh", "G01"}, {"spmc", "氧气"}, {"rkmpsl", 1.0}, {"dj", 10.0}, {"je", 10.0}}};
        refused([&] { stockIn.save(in, QString()); },
                "供货商编号“G0099”没有登记（或已被其他工作站删除），请重新选择供货商！本次没有保存任何数据。");
        // a gas code that names no gas
        in.header["gysbh"] = "g0001 ";   // the stored code as lookups compare it
        in.lines[0]["spbh"] = "X9";
        refused([&] { stockIn.save(in, QString()); },
                "气体编号“X9”没有登记（或已被其他工作站删除），请重新选择气体！本次没有保存任何数据。");
        in.lines[0]["spbh"] = "G01";
        stockIn.save(in, QString());
        QCOMPARE(m_db->scalar("select count(*) from q_rkhzb").toInt(), 1);
        DocumentData back;
        back.header = {{"djh", "ZL2612170010001"}, {"drq", QDate(2026, 12, 17)}, {"khbh", "K0098"}, {"khmc", ""}};
        back.lines = {{{"spbh", "G01"}, {"spmc", "氧气"}, {"xhgg", "15"}, {"sl", 1.0}}};
        refused([&] { recovery.save(back, QString()); },
                "客户编号“K0098”没有登记（或已被其他工作站删除），请重新选择客户！本次没有保存任何数据。");
        refused([] { Filling::save({"CZ2612170010001", QDate(2026, 12, 17), "X9", "无", 15, 2, 0.03, "", "操作员甲"}, QString()); },
                "气体编号“X9”没有登记（或已被其他工作站删除），请重新选择气体！本次没有保存任何数据。");

        // The receipt dialog was opened on K0002; another workstation deletes the customer.
        m_db->otherExec("delete from q_khhzb where khbh = 'K0002'");
        refused([] { MoneyJournal::save(MoneyJournal::receipts(), receipt("K0002")); },
                "客户编号“K0002”没有登记（或已被其他工作站删除），请重新选择客户！本次没有保存任何数据。");
        refused([] { MoneyJournal::save(MoneyJournal::payments(), receipt("G0099")); },
                "供货商编号“G0099”没有登记（或已被其他工作站删除），请重新选择供货商！本次没有保存任何数据。");
        // a customer replaced meanwhile (delete, then insert) is still the one named
        m_db->otherExec("delete from q_khhzb where khbh = 'K0001'");
        m_db->otherExec("insert into q_khhzb (khbh, khmc) values ('K0001', '华东厂')");
        MoneyJournal::save(MoneyJournal::receipts(), receipt("K0001"));
        MoneyJournal::save(MoneyJournal::payments(), receipt("G0001"));
        QCOMPARE(m_db->scalar("select count(*) from dd_hkb").toInt(), 2);
    }

    // Texts longer than their columns: PostgreSQL refused them with its own text, SQLite
    // stored them whole. Both now refuse them alike, naming the field.
    void overLongTextsAreRefusedAlike()
    {
        const QString s201(201, QChar(0x6587));   // "文" x 201
        refused([&] { MoneyJournal::save(MoneyJournal::receipts(), receipt("K0001", "1", s201)); },
                "摘要不能超过200个字符（现有201个字符）！");
        refused([&] { Expenses::save({"", "2026-03-05", "油费", "", "1", "", s201}, QString()); },
                "备注说明不能超过200个字符（现有201个字符）！");
        refused([&] { PartyStore::save(PartyStore::Party::Customer, {"K000000000000000000001", "长编号", "", "", "", ""}); },
                "客户编号不能超过20个字符（现有22个字符）！");
        DocumentStore sales(DocumentProfiles::sales());
        DocumentData d = document("XS2612170010001", "K0001", "华东厂", {line("G01", "氧气", 15, 1, 8000, s201)});
        refused([&] { sales.save(d, QString()); }, "备注说明不能超过200个字符（现有201个字符）！");
        // exactly the length is stored; a character outside the basic plane counts once
        const QString two = QString::fromUcs4(U"\U00020000");
        d.lines[0]["bzsm"] = QString(199, QChar(0x6587)) + two;
        sales.save(d, QString());
        QCOMPARE(sales.storedLines("XS2612170010001").value(0).value("bzsm").toString(), QString(199, QChar(0x6587)) + two);
    }

    // The saves of the phrase list, the fuel cards, the transport payments and the stock
    // corrections named the column ("zymc不能超过200个字符", "klb", "qkdh", "rksl"...).
    void refusalsNameTheFieldInChinese_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        const QString bound = QStringLiteral("“100000000000”超出允许的范围：数值的绝对值必须小于10000000000！");
        QTest::newRow("phrase") << 0 << "摘要名称不能超过200个字符（现有201个字符）！";
        QTest::newRow("card class") << 1 << "卡类别不能超过50个字符（现有51个字符）！";
        QTest::newRow("fuel station") << 2 << "加油站名称不能超过100个字符（现有101个字符）！";
        QTest::newRow("payment transport number") << 3 << "运输单号不能超过50个字符（现有51个字符）！";
        QTest::newRow("expense transport number") << 4 << "运输单号不能超过50个字符（现有51个字符）！";
        QTest::newRow("bulk gas received") << 5 << "入库数量" + bound;
        QTest::newRow("bulk gas filled") << 6 << "充装数量" + bound;
        QTest::newRow("full cylinders sold") << 7 << "销售数量" + bound;
        QTest::newRow("customer cylinders sold") << 8 << "销售数量" + bound;
        QTest::newRow("customer cylinders taken back") << 9 << "回收数量" + bound;
    }
    void refusalsNameTheFieldInChinese()
    {
        QFETCH(int, which);
        QFETCH(QString, message);
        m_db->exec("insert into x_zyb (zymc) values ('运费')");
        m_db->exec("insert into w_kxxb (kh, klb, ye) values ('C001', '加油卡', 0)");
        const int phrase = m_db->scalar("select iid from x_zyb").toInt();
        const QString s201(201, QChar(0x6587)), s101(101, QChar(0x6587)), s51(51, QLatin1Char('Y'));
        const double huge = 1e11;
        const QVariantMap gas{{"spbh", "S0001"}, {"xhgg", 15.0}, {"khbh", "K0001"}};
        QString text;
        try {
            switch (which) {
            case 0: SummaryPhrases::rename(phrase, s201); break;
            case 1: FuelCards::save({"C001", s51, "", "1", "", "2026-03-05"}); break;
            case 2: FuelCards::save({"C001", "加油卡", s101, "1", "", "2026-03-05"}); break;
            case 3: VehiclePayments::save({"CW1", "运费", "1", "2026-03-05", "现金", "", "", s51}); break;
            case 4: OtherExpenses::save({"过路费", "1", "2026-03-05", "", "", s51}); break;
            case 5: StockQueries::correct(StockQueries::bulkGas(), gas, {huge, 0}); break;
            case 6: StockQueries::correct(StockQueries::bulkGas(), gas, {0, huge}); break;
            case 7: StockQueries::correct(StockQueries::fullCylinders(), gas, {0, huge}); break;
            case 8: StockQueries::correct(StockQueries::customerCylinders(), gas, {0, huge, 0}); break;
            case 9: StockQueries::correct(StockQueries::customerCylinders(), gas, {0, 0, huge}); break;
            }
        } catch (const DbError &e) {
            text = e.text();
        }
        QCOMPARE(text, message);
        QCOMPARE(m_db->scalar("select zymc from x_zyb").toString(), QString("运费"));
        QCOMPARE(m_db->scalar("select count(*) from w_kczb").toInt() + m_db->scalar("select count(*) from w_qtkzb").toInt(), 0);
    }

    // Every column of both databases has a name in Chinese for the messages.
    void everyColumnHasAChineseLabel()
    {
        static const QRegularExpression chinese(QStringLiteral(R"(^[\x{4e00}-\x{9fff}（）]+$)"));
        QStringList unnamed;
        for (const auto kind : {Schema::Kind::Business, Schema::Kind::Local}) {
            const auto defs = Schema::definitions(kind);
            for (auto t = defs.begin(); t != defs.end(); ++t)
                for (const auto &c : t.value())
                    if (!ColumnLimits::hasLabel(c.first) || !chinese.match(ColumnLimits::label(c.first)).hasMatch())
                        unnamed << t.key() + "." + c.first;
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        QVERIFY(!ColumnLimits::hasLabel("no_such_column"));
        QCOMPARE(ColumnLimits::label("no_such_column"), QString("输入的内容"));
    }

    // The check of every write names the field in Chinese, whatever column refuses: a text one
    // character too long, a number of 10^11; also a number bound inside an expression.
    void noMessageShowsABareColumnCode()
    {
        auto refusal = [](const QString &sql, const QStringList &params, const QVariantList &values) {
            try {
                ColumnLimits::WriteCheck(sql, params).check(values);
            } catch (const DbError &e) {
                return e.text();
            }
            return QString();
        };
        QStringList wrong;
        int checked = 0;
        const auto defs = Schema::definitions(Schema::Kind::Business);
        for (auto t = defs.begin(); t != defs.end(); ++t)
            for (const auto &c : t.value()) {
                const QString &table = t.key(), &column = c.first;
                const ColumnLimits::Column limits = ColumnLimits::column(Schema::Kind::Business, table, column);
                if (limits.length == 0 && !limits.number)
                    continue;
                const QVariant value = limits.number ? QVariant(1e11) : QVariant(QString(limits.length + 1, QLatin1Char('x')));
                QStringList messages{
                    refusal(QStringLiteral("insert into %1 (%2) values (:v)").arg(table, column), {"v"}, {value}),
                    refusal(QStringLiteral("update %1 set %2 = :v where iid = :iid").arg(table, column), {"v", "iid"}, {value, 1})};
                if (limits.number)
                    messages << refusal(QStringLiteral("update %1 set %2 = coalesce(%2, 0) + :amount").arg(table, column),
                                        {"amount"}, {value});
                for (const QString &m : messages)
                    if (!m.startsWith(ColumnLimits::label(column)) || m.contains(QRegularExpression("[A-Za-z]")))
                        wrong << table + "." + column + ": " + m;
                ++checked;
            }
        QVERIFY(checked > 300);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
    }
};

QTEST_GUILESS_MAIN(TstInputBounds)
#include "tst_inputbounds.moc"
