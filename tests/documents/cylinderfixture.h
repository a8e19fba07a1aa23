#pragma once
// Shared fixture of the stock-in, recovery and rental-return tests: gases, counter rows
// with known starting values, a supplier, customers, and documents of each profile.
#include "testdb.h"
#include "documents/documentprofile.h"
#include "documents/documentstore.h"
#include "data/dialect.h"
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace CylinderFixture {

// Gases G01 and G02 have counter rows everywhere; G03 has none. Customer K0001 holds rows
// for G01 and G02, K0002 for G01 only.
inline void standard(TestDb &db)
{
    db.exec("insert into s_spmcb (spbh, spmc, xhgg, ssgs) values ('G01', '氧气', '40L', '甲公司'), "
            "('G02', '氮气', '15', '乙公司'), ('G03', '氩气', '', '')");
    db.exec("insert into q_qtkcb (spbh, spmc, rksl, czsl, kcsl, dw, ssgs) values ('G01', '氧气', 100, 7, 0, '吨', ''), "
            "('G02', '氮气', 50, 0, 0, '吨', '')");
    db.exec("insert into q_khhzb (khbh, khmc, lxr) values ('K0001', '华东厂', '张三'), ('K0002', '西北站', '李四')");
    db.exec("insert into q_gyshzb (gysbh, gysmc, lxr) values ('S0001', '长江气源', '王五'), ('S0002', '黄河气源', '赵六')");
    db.exec("insert into q_khmxb (khbh, khmc, spbh, spmc, qcqsl, ljmpsl, xssl, hssl) values "
            "('K0001', '华东厂', 'G01', '氧气', 0, 30, 20, 4), ('K0001', '华东厂', 'G02', '氮气', 0, 10, 5, 1), "
            "('K0002', '西北站', 'G01', '氧气', 0, 8, 3, 0)");
    db.exec("insert into q_mpkcb (spbh, spmc, zlsl) values ('G01', '氧气', 60), ('G02', '氮气', 20)");
    db.exec("insert into q_kpkcb (spbh, spmc, ghsl) values ('G01', '氧气', 2), ('G02', '氮气', 0)");
}

inline QString gasName(const QString &gas)
{
    return gas == "G01" ? "氧气" : gas == "G02" ? "氮气" : gas == "G03" ? "氩气" : QString();
}

// One line of the profile's scratch table (what the entry form hands to the store).
inline QVariantMap line(const TDocumentProfile &p, const QString &gas, double quantity, double price = 0)
{
    if (p.key == "stockin")
        return {{"spbh", gas}, {"spmc", gasName(gas)}, {"dw", "吨"}, {"dj", price}, {"rkmpsl", quantity},
                {"je", price * quantity}, {"bzsm", "行备注"}};
    if (p.key == "recovery")
        return {{"spbh", gas}, {"spmc", gasName(gas)}, {"dw", "瓶"}, {"sl", quantity}, {"dj", QVariant()}, {"je", 0.0}};
    return {{"spbh", gas}, {"spmc", gasName(gas)}, {"xhgg", "40L"}, {"dw", "瓶"}, {"sl", quantity}};
}

inline DocumentData document(const TDocumentProfile &p, const QString &number, const QString &partner,
                             const QVector<QVariantMap> &lines, const QString &rental = QString())
{
    DocumentData d;
    double total = 0;
    for (const auto &l : lines)
        total += l.value("je").toDouble();
    const QString name = partner == "S0001" ? "长江气源" : partner == "S0002" ? "黄河气源"
        : partner == "K0001"                 ? "华东厂"
        : partner == "K0002"                 ? "西北站"
                                             : QString();
    d.header = {{"djh", number}, {"drq", QDate(2026, 12, 17)}, {p.partnerCodeColumn, partner},
                {p.partnerNameColumn, name}, {"lxr", "联系人"}, {"bzsm", "备注"}, {"czy", "操作员甲"}, {"zje", total}};
    if (!p.referenceColumn.isEmpty())
        d.header.insert(p.referenceColumn, rental);
    d.lines = lines;
    return d;
}

inline QString rows(const QString &sql)
{
    QString out;
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::adoacccon));
    q.exec(sql);
    while (q.next()) {
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            out += "|" + (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float ? QString::number(v.toDouble(), 'g', 12)
                                                                                           : v.toString());
        }
        out += "\n";
    }
    return out;
}

// Every row of the tables the three documents touch: equal before and after means no trace.
inline QString snapshot()
{
    QString out;
    for (const QString &t : {"q_rkhzb", "q_rkmxb", "q_zlhzb", "q_zlmxb", "q_ghhzb", "q_ghmxb", "q_qtkcb", "q_khmxb",
                             "q_mpkcb", "q_kpkcb"})
        out += t + "\n" + rows(QString("select * from %1 order by iid").arg(t));
    return out;
}
}
