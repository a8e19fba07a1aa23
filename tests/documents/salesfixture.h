#pragma once
// Shared fixture of the sales document tests: a few gases, stock rows, customers.
#include "testdb.h"
#include "admin/session.h"
#include "app/global.h"
#include "documents/documentstore.h"
#include <memory>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlError>

namespace SalesFixture {

// Columns of the master tables the sales save reads and writes, added here while their
// own schema files still hold only the key columns.
inline void addGas(TestDb &db, const QString &code, const QString &name, const QString &company, double mp, double kp)
{
    db.exec("insert into s_spmcb (spbh, spmc, ssgs, mptcje, kptcje) values (:a, :b, :c, :d, :e)",
            {{"a", code}, {"b", name}, {"c", company}, {"d", mp}, {"e", kp}});
}

inline void addStock(TestDb &db, const QString &code, const QString &name, double size, double filled)
{
    db.exec("insert into q_qtpkcb (spbh, spmc, xhgg, czpsl, xspsl, kcpsl, ssgs) values (:a, :b, :c, :d, 0, 0, '')",
            {{"a", code}, {"b", name}, {"c", size}, {"d", filled}});
}

inline void addHeld(TestDb &db, const QString &customer, const QString &gas, double sold)
{
    db.exec("insert into q_khmxb (khbh, khmc, spbh, spmc, qcqsl, xssl, hssl) values (:a, 'x', :b, 'y', 0, :c, 0)",
            {{"a", customer}, {"b", gas}, {"c", sold}});
}

inline void addCustomer(TestDb &db, const QString &code, const QString &name, const QString &contact)
{
    db.exec("insert into q_khhzb (khbh, khmc, lxr) values (:a, :b, :c)", {{"a", code}, {"b", name}, {"c", contact}});
}

// The settings beside the program (Global) and operator 001 "操作员甲" logged in, for a window
// test on `db`; the test keeps the settings while it runs.
inline std::unique_ptr<TGlobal> settingsAndOperator(TestDb &db)
{
    auto g = std::make_unique<TGlobal>(db.dir() + "/velmora.ini");
    Global = g.get();
    Session::CurrentOperatorName = "操作员甲";
    Session::CurrentOperatorId = "001";
    return g;
}

// Gases G01 and G02 (G03 has no stock row), stock rows for G01 15 kg and 40 kg and G02 15 kg,
// customers K0001 and K0002; K0001 already holds 5 cylinders of G01.
inline void standard(TestDb &db)
{
    addGas(db, "G01", "氧气", "甲公司", 2, 1);
    addGas(db, "G02", "氮气", "乙公司", 3, 1);
    addGas(db, "G03", "氩气", "", 0, 0);
    addStock(db, "G01", "氧气", 15, 100);
    addStock(db, "G01", "氧气", 40, 50);
    addStock(db, "G02", "氮气", 15, 80);
    addCustomer(db, "K0001", "华东厂", "张三");
    addCustomer(db, "K0002", "西北站", "李四");
    addHeld(db, "K0001", "G01", 5);
}

// The standard rows and the customer prices: K0001 pays 8000 a ton of G01; its G02 price
// is a supplier's price and so no customer price.
inline void withPrices(TestDb &db)
{
    standard(db);
    db.exec("insert into q_khspjgb (khbh, spbh, dj, bz) values ('K0001', 'G01', 8000, '客户'), "
            "('K0001', 'G02', 5000, '供货商')");
}

inline QVariantMap line(const QString &gas, const QString &name, const QVariant &size, double count, double price,
                        const QString &remark = QString())
{
    QVariantMap l{{"spbh", gas}, {"spmc", name}, {"xhgg", size}, {"xsmpsl", count}, {"dj", price}, {"bzsm", remark}};
    if (!size.isNull()) {
        l.insert("xsqsl", count * size.toDouble() / 1000.0);
        l.insert("je", price * count * size.toDouble() / 1000.0);
    }
    return l;
}

inline DocumentData document(const QString &number, const QString &customer, const QString &name,
                             const QVector<QVariantMap> &lines, const QString &deliverer = QString())
{
    DocumentData d;
    double total = 0;
    for (const auto &l : lines)
        total += l.value("je").toDouble();
    d.header = {{"djh", number}, {"drq", QDate(2026, 12, 17)}, {"khbh", customer}, {"khmc", name},
                {"lxr", "联系人"}, {"bzsm", "备注"}, {"czy", "操作员甲"}, {"zje", total},
                {"ygbh", deliverer}, {"ygxm", deliverer.isEmpty() ? QString() : QString("送货员")}};
    d.lines = lines;
    return d;
}

inline double stockSold(TestDb &db, const QString &gas, double size)
{
    return db.scalar("select xspsl from q_qtpkcb where spbh = :a and xhgg = :b", {{"a", gas}, {"b", size}}).toDouble();
}

inline QVariant held(TestDb &db, const QString &customer, const QString &gas)
{
    return db.scalar("select xssl from q_khmxb where khbh = :a and spbh = :b", {{"a", customer}, {"b", gas}});
}

// Every row of the tables a sale touches, as text: equal before and after means no trace.
inline QString snapshot(TestDb &db)
{
    QString out;
    for (const QString &t : {"q_xshzb", "q_xsmxb", "q_xszlcwb", "q_qtpkcb", "q_khmxb"}) {
        QSqlQuery q(QSqlDatabase::database(Tdbhouse::adoacccon));
        q.exec(QString("select * from %1 order by iid").arg(t));
        while (q.next()) {
            out += t;
            for (int i = 0; i < q.record().count(); ++i)
                out += "|" + q.value(i).toString();
            out += "\n";
        }
    }
    return out;
}
}
