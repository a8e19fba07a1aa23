#include "windowfixture.h"
#include "smallbatches.h"
#include "masterdata/excelimport.h"
#include "masterdata/ui/excelimportform.h"
#include "masterdata/ui/partylists.h"
#include "masterdata/ui/pricewindows.h"
#include "platform/ui/dbgrid.h"
#include "platform/workbook.h"
#include "platform/desktop.h"
#include "platform/ui/filedialogs.h"
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QStyle>
#include <QTest>
#include <QTextDocumentFragment>

// The imports over workbooks written by real writers, on both engines: every layout,
// empty rows inside the data, rows without their key, unreadable numbers and dates,
// replaced rows, the whole import as one transaction, and the delivered samples.
class TstExcelImport : public QObject {
    Q_OBJECT
    // The workbooks of the cases, written once a build (LibreOffice's start is most of what
    // they cost): read only.
    const QDir m_books{QStringLiteral(VELMORA_IMPORT_BOOKS)};
    QTemporaryDir m_samples;
    WindowFixture m_fx;   // the tests through the lists' windows

    static bool writeBooks(const QString &script, const QString &dir)
    {
        QProcess p;
        p.start("/usr/bin/python3", {QStringLiteral(VELMORA_SOURCE_DIR) + script, dir});
        return p.waitForFinished(240000) && p.exitCode() == 0;
    }
    // The customers, suppliers and gases the sheets' prices and owed-cylinder rows name.
    static void storeNamedCodes(TestDb &db)
    {
        db.exec("insert into q_khhzb (khbh, khmc) values ('K0001', '城东饭店'), ('K0002', '城西饭店')");
        db.exec("insert into q_gyshzb (gysbh, gysmc) values ('G0001', '华东气源'), ('K0001', '城东饭店')");
        db.exec("insert into s_spmcb (spbh, spmc) values ('S0001', '液化石油气'), ('S0002', '丙烷')");
    }
    ExcelImport::Result import(const QString &file, ExcelImport::Kind kind)
    {
        Workbook book;
        QString err;
        if (!book.open(m_books.filePath(file), &err))
            qFatal("%s", qPrintable(err));
        return ExcelImport::run(book, kind);
    }

    // The list's import as a person runs it: the list's "导入数据" (and the item of its menu),
    // the import button where it stands in the import window, the workbook chosen. The codes
    // of customers, suppliers and gases that the rows type in lower case with trailing blanks
    // are stored, and shown, as their records spell them.
    void importThroughTheList(QWidget *list, const QString &menuItem, const char *importButton, const QString &book)
    {
        QVERIFY(Drive::showActive(list));
        m_fx.chooseFile(m_books.filePath(book));
        bool imported = false;
        m_fx.dialogs = [&](QDialog *d) {
            if (!qobject_cast<TExcelImportForm *>(d))
                return int(QDialog::Rejected);
            return Drive::runModal(d, [&](QDialog *form) {
                imported = Drive::click(form, importButton);
            });
        };
        if (!menuItem.isEmpty())
            QTimer::singleShot(0, list, [menuItem] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                for (QAction *a : menu->actions())
                    if (a->text() == menuItem) {
                        Drive::clickWhereItStands(menu, menu->actionGeometry(a).center());
                        return;
                    }
                menu->close();
            });
        QVERIFY(Drive::click(list, "btnImport"));
        QVERIFY(imported);
        QVERIFY2(Msg::lastText().startsWith("导入成功"), qPrintable(Msg::lastText()));
    }
    static QStringList shown(DBGrid *g, const QString &field)
    {
        QStringList out;
        const int column = [&] {
            for (int c = 0; c < g->gridModel()->columns().size(); ++c)
                if (g->gridModel()->columns()[c].field == field)
                    return c;
            return -1;
        }();
        for (int r = 0; r < g->gridModel()->rowCount(); ++r)
            out << g->gridModel()->displayText(r, column);
        return out;
    }
    static void storeKh00001(TestDb &db)
    {
        db.exec("insert into q_khhzb (khbh, khmc) values ('KH00001', '城东饭店')");
        db.exec("insert into q_gyshzb (gysbh, gysmc) values ('G0001', '华东气源')");
        db.exec("insert into s_spmcb (spbh, spmc) values ('S0001', '液化石油气'), ('S0002', '丙烷')");
    }

    // Rows of the sheet that names many customers: three lookups, the last of one code.
    static constexpr int NamedRows = 3 * SmallBatches::KeyChunk - 2;

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(m_books.filePath("written")), qPrintable(m_books.path()));
        QVERIFY(writeBooks("/tools/samples/make_samples.py", m_samples.path()));
    }
    void init() { startScriptedUi(); }
    void cleanup() { m_fx.stop(); endScriptedUi(); }

    void gasNames()
    {
        TestDb db;
        const auto r = import("gas.xls", ExcelImport::Kind::Gas);
        QCOMPARE(r.imported, 3);
        QCOMPARE(r.skipped, 2);   // the empty row inside the data and the row without a code
        QCOMPARE(db.scalar("select count(*) from s_spmcb").toInt(), 2);
        QCOMPARE(db.scalar("select spmc from s_spmcb where spbh = 'S0001'").toString(), QString("液化石油气(新)"));
        QCOMPARE(db.scalar("select ssgs from s_spmcb where spbh = 'S0001'").toString(), QString("别家"));
        QCOMPARE(db.scalar("select dw from s_spmcb where spbh = 'S0002'").toString(), QString("吨"));
        // the row after the empty one is read: the sheet is read to its last used row
        QCOMPARE(db.scalar("select spmc from s_spmcb where spbh = 'S0002'").toString(), QString("丙烷"));
    }

    // A cell its column cannot hold (a text longer than the column, a number of 10^10 or
    // more) stops the import with the row and column named; nothing is stored, on both
    // engines alike.
    void cellsOutsideTheirColumnsStopTheImport_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");   // "…" stands for the number as the sheet shows it
        const QString none = "本次导入没有保存任何数据。";
        const QString bound = "”超出允许的范围：数值的绝对值必须小于10000000000！" + none;
        QTest::newRow("customer name") << "longname.xls" << int(ExcelImport::Kind::Customer) << "q_khhzb"
                                       << "第3行B列（客户名称）：客户名称不能超过100个字符（现有101个字符）！" + none;
        QTest::newRow("gas remark") << "longremark.xls" << int(ExcelImport::Kind::Gas) << "s_spmcb"
                                    << "第3行D列（备注说明）：备注说明不能超过200个字符（现有201个字符）！" + none;
        QTest::newRow("supplier code") << "longcode.xlsx" << int(ExcelImport::Kind::Supplier) << "q_gyshzb"
                                       << "第3行A列（供货商编号）：供货商编号不能超过20个字符（现有21个字符）！" + none;
        QTest::newRow("price") << "hugeprice.xls" << int(ExcelImport::Kind::Price) << "q_khspjgb"
                               << "第3行G列（单价）：单价“…" + bound;
        QTest::newRow("wage") << "hugewage.xlsx" << int(ExcelImport::Kind::Employee) << "jf_ygb"
                              << "第3行E列（基本工资）：基本工资“10000000000" + bound;
        QTest::newRow("opening debt") << "hugedebt.xls" << int(ExcelImport::Kind::Customer) << "q_khhzb"
                                      << "第3行F列（期初欠款金额）：期初欠款金额“-99999999999999999999" + bound;
        QTest::newRow("cylinder size") << "hugeowed.xlsx" << int(ExcelImport::Kind::CustomerOwed) << "q_khmxb"
                                       << "第3行E列（型号规格）：型号规格“1e300" + bound;
    }
    void cellsOutsideTheirColumnsStopTheImport()
    {
        QFETCH(QString, file);
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QString, message);
        TestDb db;
        if (ExcelImport::Kind(kind) == ExcelImport::Kind::Price || ExcelImport::Kind(kind) == ExcelImport::Kind::CustomerOwed)
            storeNamedCodes(db);
        QString text;
        try {
            import(file, ExcelImport::Kind(kind));
        } catch (const DbError &e) {
            text = e.text();
        }
        const int dots = message.indexOf(QStringLiteral("…"));
        if (dots < 0) {
            QCOMPARE(text, message);
        } else {   // the number as the reader shows it
            QVERIFY2(text.startsWith(message.left(dots)) && text.endsWith(message.mid(dots + 1)), qPrintable(text));
        }
        QCOMPARE(db.scalar("select count(*) from " + table).toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb").toInt() + db.scalar("select count(*) from q_rkmxb").toInt(), 0);
    }

    void suppliersTwiceLeaveOneRowAndOneOpeningLine()
    {
        TestDb db;
        const auto r = import("supplier.xlsx", ExcelImport::Kind::Supplier);
        QCOMPARE(r.imported, 3);
        QCOMPARE(db.scalar("select count(*) from q_gyshzb").toInt(), 2);
        QCOMPARE(db.scalar("select gysmc from q_gyshzb where gysbh = 'G0001'").toString(), QString("华东气源有限公司"));
        QCOMPARE(db.scalar("select qcqkje from q_gyshzb where gysbh = 'G0001'").toDouble(), 900.0);
        QCOMPARE(db.scalar("select qcqkje from q_gyshzb where gysbh = 'G0002'").toDouble(), 0.0);   // "abc"
        QCOMPARE(db.scalar("select count(*) from q_rkmxb where gysbh = 'G0001' and spbh = '供应商期初欠款'").toInt(), 1);
        QCOMPARE(db.scalar("select je from q_rkmxb where gysbh = 'G0001' and spbh = '供应商期初欠款'").toDouble(), 900.0);
        QCOMPARE(Dialect::toDate(db.scalar("select drq from q_rkmxb where gysbh = 'G0001'")), QDate::currentDate().addDays(-365));
    }

    // The customer, supplier and gas a price or an owed-cylinder row names must be stored: an
    // unknown one stops the import before anything is written, naming its row and column.
    void namedCodesMustBeStored_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("second");   // the second data row; the first is a stored one
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        const QStringList price{"K0001", "城东饭店", "客户", "S0001", "液化石油气", "瓶", "100", ""};
        const QStringList owed{"K0001", "城东饭店", "S0001", "液化石油气", "15", "瓶", "3"};
        auto with = [](QStringList row, int col, const QString &v) { row[col] = v; return row; };
        QTest::newRow("price, unknown gas") << int(ExcelImport::Kind::Price) << with(price, 3, "S0009") << "q_khspjgb"
                                            << "第3行D列（气体编号）：气体编号“S0009”没有登记。";
        QTest::newRow("price, unknown customer") << int(ExcelImport::Kind::Price) << with(price, 0, "K0009") << "q_khspjgb"
                                                 << "第3行A列（客户编号）：客户编号“K0009”没有登记。";
        QTest::newRow("supplier price, a customer's code")
            << int(ExcelImport::Kind::Price) << with(with(price, 2, "供货商"), 0, "K0002") << "q_khspjgb"
            << "第3行A列（客户编号）：供货商编号“K0002”没有登记。";
        QTest::newRow("customer owed, unknown gas") << int(ExcelImport::Kind::CustomerOwed) << with(owed, 2, "S0009") << "q_khmxb"
                                                    << "第3行C列（气体编号）：气体编号“S0009”没有登记。";
        QTest::newRow("customer owed, unknown customer")
            << int(ExcelImport::Kind::CustomerOwed) << with(owed, 0, "K0009") << "q_khmxb"
            << "第3行A列（客户编号）：客户编号“K0009”没有登记。";
        QTest::newRow("supplier owed, unknown supplier")
            << int(ExcelImport::Kind::SupplierOwed) << with(with(owed, 0, "K0002"), 1, "城西饭店") << "q_gysmxb"
            << "第3行A列（供货商编号）：供货商编号“K0002”没有登记。";
    }
    void namedCodesMustBeStored()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, second);
        QFETCH(QString, table);
        QFETCH(QString, message);
        TestDb db;
        storeNamedCodes(db);
        const ExcelImport::Member &m = ExcelImport::member(ExcelImport::Kind(kind));
        QStringList first = second;
        first[0] = ExcelImport::Kind(kind) == ExcelImport::Kind::SupplierOwed ? "G0001" : "K0001";
        first[ExcelImport::Kind(kind) == ExcelImport::Kind::Price ? 3 : 2] = "S0002";
        if (ExcelImport::Kind(kind) == ExcelImport::Kind::Price)
            first[2] = "客户";
        QString text;
        try {
            ExcelImport::run(Workbook::fromRows({m.columns, first, second}), ExcelImport::Kind(kind));
        } catch (const DbError &e) {
            text = e.text();
        }
        QVERIFY2(text.startsWith(message) && text.contains("本次导入没有保存任何数据"), qPrintable(text));
        QCOMPARE(db.scalar("select count(*) from " + table).toInt(), 0);
    }

    // The codes an import names are found as the database compares codes (case and trailing
    // blanks aside, letters beyond ASCII as the database folds them), however many statements
    // they take; the first unknown one, even in the last statement, is named.
    void namedCodesAreFoundAsTheDatabaseComparesThem_data()
    {
        QTest::addColumn<int>("unknownAt");   // data row with an unknown customer, -1: none
        QTest::newRow("all stored") << -1;
        QTest::newRow("unknown in the first lookup") << 1;
        QTest::newRow("unknown in the last lookup") << NamedRows - 1;
    }
    void namedCodesAreFoundAsTheDatabaseComparesThem()
    {
        QFETCH(int, unknownAt);
        SmallBatches small;
        TestDb db;
        db.exec("insert into s_spmcb (spbh, spmc) values ('S0001', '液化石油气'), ('甲Ab', '丙烷')");
        QVector<QStringList> sheet{ExcelImport::member(ExcelImport::Kind::CustomerOwed).columns};
        for (int i = 0; i < NamedRows; ++i) {
            // stored as K0001 / 客户Ab1 ..., named as k0001 / 客户aB1 ... with trailing blanks
            const bool chinese = i % 3 == 0;
            const QString stored = chinese ? QStringLiteral("客户Ab%1").arg(i) : QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
            db.exec("insert into q_khhzb (khbh, khmc) values (:a, '客户')", {{"a", stored}});
            QString named = chinese ? QStringLiteral("客户aB%1 ").arg(i) : stored.toLower() + QLatin1Char(' ');
            if (i == unknownAt)
                named = QStringLiteral("乙%1").arg(i);
            sheet << QStringList{named, "客户", i % 2 ? "s0001" : "甲aB", "液化气", "15", "瓶", QString::number(i % 9)};
        }
        QString text;
        int imported = 0;
        try {
            imported = ExcelImport::run(Workbook::fromRows(sheet), ExcelImport::Kind::CustomerOwed).imported;
        } catch (const DbError &e) {
            text = e.text();
        }
        if (unknownAt < 0) {
            QCOMPARE(text, QString());
            QCOMPARE(imported, NamedRows);
            QCOMPARE(db.scalar("select count(*) from q_khmxb").toInt(), NamedRows);
            QCOMPARE(db.scalar("select qcqsl from q_khmxb where lower(rtrim(khbh)) = 'k0001'").toDouble(), 1.0);
        } else {
            QVERIFY2(text.startsWith(QStringLiteral("第%1行A列（客户编号）：客户编号“乙%2”没有登记。").arg(unknownAt + 2).arg(unknownAt)),
                     qPrintable(text));
            QCOMPARE(db.scalar("select count(*) from q_khmxb").toInt(), 0);
        }
    }

    void ownedCylindersNeedBothKeys()
    {
        TestDb db;
        db.exec("insert into q_gyshzb (gysbh, gysmc) values ('G0001', '华东气源')");
        db.exec("insert into s_spmcb (spbh, spmc) values ('S0001', '液化石油气'), ('S0002', '丙烷')");
        auto r = import("supplierowed.xls", ExcelImport::Kind::SupplierOwed);
        QCOMPARE(r.imported, 2);
        QCOMPARE(r.skipped, 1);
        QCOMPARE(db.scalar("select count(*) from q_gysmxb").toInt(), 1);
        QCOMPARE(db.scalar("select qcqsl from q_gysmxb where gysbh = 'G0001' and spbh = 'S0001'").toDouble(), 25.0);

        import("customer.xls", ExcelImport::Kind::Customer);
        r = import("customerowed.xlsx", ExcelImport::Kind::CustomerOwed);
        QCOMPARE(r.imported, 2);
        QCOMPARE(db.scalar("select qcqsl from q_khmxb where khbh = 'K0001' and spbh = 'S0001'").toDouble(), 3.0);
        QCOMPARE(db.scalar("select xhgg from q_khmxb where khbh = 'K0001' and spbh = 'S0001'").toDouble(), 15.0);
        QCOMPARE(db.scalar("select qcqsl from q_khmxb where khbh = 'K0001' and spbh = 'S0002'").toDouble(), 0.0);
        QVERIFY(db.scalar("select xhgg from q_khmxb where khbh = 'K0001' and spbh = 'S0002'").isNull());
        QCOMPARE(db.scalar("select je from q_xszlcwb where khbh = 'K0001' and spmc = '客户期初欠款'").toDouble(), 1500.0);
    }

    void employeesWithFallbacks()
    {
        TestDb db;
        const auto r = import("employee.xls", ExcelImport::Kind::Employee);
        QCOMPARE(r.imported, 3);
        QCOMPARE(r.skipped, 1);
        QCOMPARE(Dialect::toDate(db.scalar("select rzdrq from jf_ygb where ygbh = 'Y0001'")), QDate(2024, 2, 29));
        QCOMPARE(db.scalar("select pyzjh from jf_ygb where ygbh = 'Y0001'").toString(), QString("zs"));
        QCOMPARE(db.scalar("select jbgz from jf_ygb where ygbh = 'Y0001'").toDouble(), 3500.0);
        QCOMPARE(db.scalar("select jbgz from jf_ygb where ygbh = 'Y0002'").toDouble(), 0.0);   // "很多"
        QCOMPARE(Dialect::toDate(db.scalar("select rzdrq from jf_ygb where ygbh = 'Y0002'")), QDate::currentDate());   // "明天"
        QCOMPARE(Dialect::toDate(db.scalar("select rzdrq from jf_ygb where ygbh = 'Y0003'")), QDate(2023, 5, 6));
    }

    void pricesByPartyGasAndKind()
    {
        TestDb db;
        storeNamedCodes(db);
        const auto r = import("price.xlsx", ExcelImport::Kind::Price);
        QCOMPARE(r.imported, 3);
        QCOMPARE(r.skipped, 1);   // no kind
        QCOMPARE(db.scalar("select count(*) from q_khspjgb").toInt(), 2);
        QCOMPARE(db.scalar("select dj from q_khspjgb where bz = '客户'").toDouble(), 8200.0);
        QCOMPARE(db.scalar("select dj from q_khspjgb where bz = '供货商'").toDouble(), 7000.0);
    }

    void everyWriter_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("xlwt") << "%1.xls";
        QTest::newRow("openpyxl") << "%1.xlsx";
        QTest::newRow("LibreOffice") << "lo/%1.xls";
    }

    // Gas names, customers, suppliers and employees without a name (which no list would
    // show, to edit or delete) are skipped, counted and named by their row; the rows with
    // a name are imported. The book's first columns fit all four layouts.
    void namelessRecordsAreSkipped_data() { everyWriter_data(); }
    void namelessRecordsAreSkipped()
    {
        QFETCH(QString, pattern);
        TestDb db;
        for (auto kind : {ExcelImport::Kind::Customer, ExcelImport::Kind::Supplier, ExcelImport::Kind::Gas,
                          ExcelImport::Kind::Employee}) {
            const auto r = import(pattern.arg("nameless"), kind);
            QCOMPARE(r.imported, 2);
            QCOMPARE(r.skipped, 2);
            QCOMPARE(r.skippedRows, (QList<int>{3, 5}));
            QVERIFY2(ExcelImport::successMessage(r).contains("第3、5行"), qPrintable(ExcelImport::successMessage(r)));
        }
        for (const char *table : {"q_khhzb", "q_gyshzb", "s_spmcb", "jf_ygb", "q_xszlcwb", "q_rkmxb"})
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 2);
        QCOMPARE(db.scalar("select count(*) from s_spmcb where spmc is null or spmc = ''").toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from jf_ygb where ygxm is null or ygxm = ''").toInt(), 0);
    }

    // A workbook code that differs from a stored code only in case (or trailing blanks)
    // replaces that record, which keeps its code as stored; a code new to the database is
    // written as the sheet first spells it.
    void recordsKeepTheirStoredCode_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("stored");      // code already stored; empty: none
        QTest::addColumn<QStringList>("sheet");   // codes of the sheet's rows, in order
        QTest::addColumn<QString>("expected");    // the one code stored afterwards
        const auto gas = int(ExcelImport::Kind::Gas), customer = int(ExcelImport::Kind::Customer),
                   supplier = int(ExcelImport::Kind::Supplier), employee = int(ExcelImport::Kind::Employee);
        QTest::newRow("gas") << gas << "s_spmcb" << "S0002" << QStringList{"s0002"} << "S0002";
        QTest::newRow("customer") << customer << "q_khhzb" << "K0001" << QStringList{"k0001"} << "K0001";
        QTest::newRow("supplier") << supplier << "q_gyshzb" << "G0001" << QStringList{"g0001"} << "G0001";
        QTest::newRow("employee") << employee << "jf_ygb" << "Y0001" << QStringList{"y0001"} << "Y0001";
        QTest::newRow("stored with a trailing blank") << customer << "q_khhzb" << "K0001 " << QStringList{"k0001"} << "K0001 ";
        QTest::newRow("beyond ascii") << gas << "s_spmcb" << "气S1" << QStringList{"气s1"} << "气S1";
        QTest::newRow("twice in the sheet") << supplier << "q_gyshzb" << "G0001" << QStringList{"g0001", "G0001", "g0001"} << "G0001";
        QTest::newRow("new: first spelling") << gas << "s_spmcb" << "" << QStringList{"Sx1", "SX1"} << "Sx1";
        QTest::newRow("new customer: first spelling") << customer << "q_khhzb" << "" << QStringList{"kA1", "Ka1"} << "kA1";
        QTest::newRow("new employee: first spelling") << employee << "jf_ygb" << "" << QStringList{"yB2", "YB2"} << "yB2";
    }
    void recordsKeepTheirStoredCode()
    {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QString, stored);
        QFETCH(QStringList, sheet);
        QFETCH(QString, expected);
        TestDb db;
        const ExcelImport::Member &m = ExcelImport::member(ExcelImport::Kind(kind));
        const QString name = table == "s_spmcb" ? "spmc" : table == "jf_ygb" ? "ygxm" : table == "q_khhzb" ? "khmc" : "gysmc";
        if (!stored.isEmpty())
            db.exec(QStringLiteral("insert into %1 (%2, %3) values (:code, '旧名称')").arg(table, m.fields.first(), name),
                    {{"code", stored}});
        QVector<QStringList> rows{m.columns};
        for (int i = 0; i < sheet.size(); ++i) {
            QStringList row(m.columns.size());
            row[0] = sheet[i];
            row[1] = QStringLiteral("名称%1").arg(i + 1);
            rows << row;
        }
        const auto r = ExcelImport::run(Workbook::fromRows(rows), ExcelImport::Kind(kind));
        QCOMPARE(r.imported, sheet.size());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("select %1 from %2").arg(m.fields.first(), table)).toString(), expected);
        QCOMPARE(db.scalar(QStringLiteral("select %1 from %2").arg(name, table)).toString(), QStringLiteral("名称%1").arg(sheet.size()));
        if (kind == int(ExcelImport::Kind::Customer) || kind == int(ExcelImport::Kind::Supplier)) {
            const QString opening = kind == int(ExcelImport::Kind::Customer) ? "select khbh from q_xszlcwb" : "select gysbh from q_rkmxb";
            QCOMPARE(db.scalar(opening).toString(), expected);
        }
    }

    // Codes in another case or with trailing blanks find the stored rows, as everywhere.
    void codesMatchWithoutRegardToCase_data() { everyWriter_data(); }
    void codesMatchWithoutRegardToCase()
    {
        QFETCH(QString, pattern);
        TestDb db;
        db.exec("insert into s_spmcb (spbh, spmc) values ('S0001', '液化石油气')");
        db.exec("insert into q_khhzb (khbh, khmc) values ('C00001', '城东饭店')");
        db.exec("insert into q_khmxb (khbh, khmc, spbh, spmc, qcqsl, xssl) values ('C00001', '城东饭店', 'S0001', 'x', 2, 4)");
        db.exec("insert into q_khspjgb (khbh, khmc, bz, spbh, spmc, dj) values ('C00001', 'x', '客户', 'S0001', 'x', 8000)");
        import(pattern.arg("casedowed"), ExcelImport::Kind::CustomerOwed);
        import(pattern.arg("casedgas"), ExcelImport::Kind::Gas);
        import(pattern.arg("casedprice"), ExcelImport::Kind::Price);
        QCOMPARE(db.scalar("select count(*) from q_khmxb").toInt(), 1);
        QCOMPARE(db.scalar("select qcqsl from q_khmxb").toDouble(), 7.0);
        QCOMPARE(db.scalar("select xssl from q_khmxb").toDouble(), 4.0);   // the counters stay
        QCOMPARE(db.scalar("select count(*) from s_spmcb").toInt(), 1);
        QCOMPARE(db.scalar("select spmc from s_spmcb").toString(), QString("液化石油气(改)"));
        QCOMPARE(db.scalar("select count(*) from q_khspjgb").toInt(), 1);
        QCOMPARE(db.scalar("select dj from q_khspjgb").toDouble(), 8800.0);
    }

    void titleRowOnlyImportsNothing()
    {
        TestDb db;
        const auto r = import("titleonly.xls", ExcelImport::Kind::Gas);
        QCOMPARE(r.imported, 0);
        QCOMPARE(r.skipped, 0);
        QVERIFY(ExcelImport::successMessage(r).startsWith("导入成功"));
    }

    void failureHalfWayWritesNothing()
    {
        TestDb db;
        // Y0001 and Y0003 share a phone number: the third row breaks this index.
        db.exec("create unique index test_only_phone on jf_ygb (lxdh)");
        try {
            import("employee.xls", ExcelImport::Kind::Employee);
            QFAIL("the import went through");
        } catch (const DbError &e) {
            QVERIFY2(e.text().startsWith("第5行："), qPrintable(e.text()));   // the row that stopped it
        }
        QCOMPARE(db.scalar("select count(*) from jf_ygb").toInt(), 0);
    }

    // Customers are written many rows at a time; a failure still names its own sheet row
    // (title row and a skipped row counted) and writes nothing. The failing row's batch
    // follows the batch of the row it repeats, under the same savepoint.
    void customerFailureNamesItsSheetRow()
    {
        SmallBatches small;
        TestDb db;
        db.exec("create unique index test_only_phone on q_khhzb (lxdh)");
        QVector<QStringList> rows{ExcelImport::member(ExcelImport::Kind::Customer).columns};
        for (int i = 1; i <= 7; ++i)   // row 3 skipped; row 6 (the second batch) repeats row 2's phone
            rows << QStringList{QStringLiteral("K%1").arg(i), i == 3 ? QString() : QStringLiteral("客户%1").arg(i), "",
                                QStringLiteral("139%1").arg(i == 6 ? 2 : i), "", "0", ""};
        try {
            ExcelImport::run(Workbook::fromRows(rows), ExcelImport::Kind::Customer);
            QFAIL("the import went through");
        } catch (const DbError &e) {
            QVERIFY2(e.text().startsWith("第7行："), qPrintable(e.text()));
        }
        QCOMPARE(db.scalar("select count(*) from q_khhzb").toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb").toInt(), 0);
    }

    // Every written row is told to the progress bar, in order, batches or not (batches
    // under two savepoints).
    void customerProgressTellsEachRow()
    {
        SmallBatches small;
        TestDb db;
        const int count = 3 * SmallBatches::SavepointRows / 2 + 1;
        QVector<QStringList> rows{ExcelImport::member(ExcelImport::Kind::Customer).columns};
        for (int i = 1; i <= count; ++i)
            rows << QStringList{QStringLiteral("K%1").arg(i), i == 5 ? QString() : QStringLiteral("客户%1").arg(i), "", "", "", "0", ""};
        QList<int> told;
        ExcelImport::run(Workbook::fromRows(rows), ExcelImport::Kind::Customer, [&](int done, int total) {
            QCOMPARE(total, count);
            told << done;
        });
        QList<int> expected;
        for (int row = 1; row <= count; ++row)
            if (row != 5)
                expected << row;
        QCOMPARE(told, expected);
        QCOMPARE(db.scalar("select count(*) from q_khhzb").toInt(), count - 1);
    }

    // A row of `kind` for code `code`: row i has names and numbers of its own and, where
    // the key is a party and a gas, one of three gases (two of them one gas in another case).
    static QStringList sheetRow(ExcelImport::Kind kind, const QString &code, int i)
    {
        using K = ExcelImport::Kind;
        const QString n = QString::number(i);
        const QString gas = QStringList{"S1", "s1", "S2"}[i % 3];
        switch (kind) {
        case K::Gas: return {code, "气体" + n, "公司" + QString::number(i % 3), "备注" + n};
        case K::Employee: return {code, "员工" + n, "139" + n, "司机", QString::number(3000 + i), i % 2 ? "2024-02-29" : "", ""};
        case K::Price: return {code, "客户" + n, i % 2 ? "客户" : "供货商", gas, "气" + n, "瓶", QString::number(8000 + i), ""};
        case K::SupplierOwed:
        case K::CustomerOwed: return {code, "名称" + n, gas, "气" + n, i % 4 ? "15" : "", "瓶", n};
        case K::Customer:
        case K::Supplier: break;
        }
        return {};
    }
    // Every row of the member's table but its iid, in a fixed order.
    static QStringList tableRows(TestDb &db, const ExcelImport::Member &m)
    {
        QStringList out;
        Query q(QStringLiteral("qsum"), Tdbhouse::adoacccon);
        q.setSql(QStringLiteral("select * from ") + m.table);
        q.open();
        for (const QVariantList &r : q.rows()) {
            QStringList cells;
            for (int c = 0; c < r.size(); ++c)
                if (q.fields()[c].toLower() != QLatin1String("iid"))
                    cells << (q.fields()[c].toLower() == QLatin1String("rzdrq") ? Dialect::toDate(r[c]).toString(Qt::ISODate)
                                                                                 : r[c].toString());
            out << cells.join(QLatin1Char('|'));
        }
        out.sort();
        return out;
    }
    // Stored rows an import meets: codes it repeats in another case, one stored with a
    // trailing blank, one it leaves alone; owed rows with counters of their documents;
    // an employee code stored twice (the edit dialog stores a code unchecked).
    static void seedStored(TestDb &db, ExcelImport::Kind kind)
    {
        const ExcelImport::Member &m = ExcelImport::member(kind);
        int i = 1000;
        for (const QString &code : {"K1", "K7 ", "S1", "K9", "气S1"})
            ExcelImport::writeRow(kind, sheetRow(kind, code, i++));
        if (kind == ExcelImport::Kind::CustomerOwed)
            db.exec("update q_khmxb set xssl = 4, hssl = 2, ljmpsl = iid");
        if (kind == ExcelImport::Kind::SupplierOwed)
            db.exec("update q_gysmxb set ljmpsl = 3, ljkpsl = iid");
        if (kind == ExcelImport::Kind::Employee)
            db.exec("insert into jf_ygb (ygbh, ygxm) values ('k1 ', '重复')");
        QVERIFY(db.scalar("select count(*) from " + m.table).toInt() >= 5);
    }

    // The customers, suppliers and gases the rows of a price or owed-cylinder sheet name,
    // stored as the import requires them (one record per code as the database compares codes).
    static void storeCodesTheSheetNames(TestDb &db, ExcelImport::Kind kind, const QVector<QStringList> &sheet)
    {
        using K = ExcelImport::Kind;
        if (kind != K::Price && kind != K::SupplierOwed && kind != K::CustomerOwed)
            return;
        const int gasColumn = kind == K::Price ? 3 : 2;
        Transaction t(Tdbhouse::adoacccon);   // one commit for thousands of rows
        auto store = [&](const char *table, const char *column, const char *name, const QString &code) {
            db.exec(QStringLiteral("insert into %1 (%2, %3) select '%4', '%4' where not exists "
                                   "(select 1 from %1 where lower(rtrim(%2)) = lower(rtrim('%4')))")
                        .arg(table, column, name, code));
        };
        QSet<QString> seen;
        for (int i = 1; i < sheet.size(); ++i) {
            const QString party = sheet[i].value(0), gas = sheet[i].value(gasColumn);
            if (!seen.contains(party)) {
                store("q_khhzb", "khbh", "khmc", party);
                store("q_gyshzb", "gysbh", "gysmc", party);
            }
            if (!seen.contains("\x1f" + gas))
                store("s_spmcb", "spbh", "spmc", gas);
            seen << party << "\x1f" + gas;
        }
        t.commit();
    }

    // The imports other than customers and suppliers write many rows a statement; they end
    // as the member's single save one row after another leaves them: codes met again in the
    // same batch or a later one, in another case, stored rows, letters beyond ASCII that
    // one engine folds and another does not. Batches of a few rows, so that a short sheet
    // crosses batches and savepoints.
    void batchedImportEqualsOneRowAfterAnother_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("codes");
        constexpr int batch = SmallBatches::Rows, savepoint = SmallBatches::SavepointRows;
        const QStringList mixed{"K1", "K2", "k1", "K2", "K3", "s1", "k3", "k7", "K2"};
        QStringList far;   // every code twice, a batch and more apart
        for (int i = 0; i < 2 * (batch + 1); ++i)
            far << QStringLiteral("K%1").arg(i % (batch + 1) + (i > batch ? 1 : 0));
        QStringList many;   // codes again under the next savepoint, in another case
        for (int i = 0; i < 2 * savepoint + 1; ++i)
            many << QStringLiteral("%1%2").arg(i % 5 ? "K" : "k").arg(i % (savepoint + 1));
        const QStringList accented{"É1", "é1", "Ä2", "K1", "ä2", "气s1", "气S1", "Ä2"};
        // two codes PostgreSQL folds alike, under the second savepoint, in what would be one batch
        QStringList lateAccented;
        for (int i = 0; i < savepoint + batch + 1; ++i)
            lateAccented << (i == savepoint + 1 ? QStringLiteral("É1") : i == savepoint + 2 ? QStringLiteral("é1") : QStringLiteral("K%1").arg(i));
        using K = ExcelImport::Kind;
        for (auto [kind, name] : {std::pair{K::Gas, "gas"}, {K::Employee, "employee"}, {K::Price, "price"},
                                  {K::SupplierOwed, "supplier owed"}, {K::CustomerOwed, "customer owed"}}) {
            QTest::addRow("%s, mixed", name) << int(kind) << mixed;
            QTest::addRow("%s, codes again a batch later", name) << int(kind) << far;
            QTest::addRow("%s, codes again under the next savepoint", name) << int(kind) << many;
            QTest::addRow("%s, letters beyond ASCII", name) << int(kind) << accented;
            QTest::addRow("%s, letters beyond ASCII under a later savepoint", name) << int(kind) << lateAccented;
        }
    }
    void batchedImportEqualsOneRowAfterAnother()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, codes);
        SmallBatches small;
        const ExcelImport::Kind k = ExcelImport::Kind(kind);
        const ExcelImport::Member &m = ExcelImport::member(k);
        QVector<QStringList> sheet{m.columns};
        for (int i = 0; i < codes.size(); ++i)
            sheet << sheetRow(k, codes[i], i);
        TestDb db;
        seedStored(db, k);
        storeCodesTheSheetNames(db, k, sheet);
        // One row after another first, in a transaction rolled back: the import then starts
        // from the same stored rows.
        QStringList oneByOne;
        {
            Transaction t(Tdbhouse::adoacccon);
            for (int i = 1; i < sheet.size(); ++i)
                ExcelImport::writeRow(k, sheet[i]);
            oneByOne = tableRows(db, m);
        }
        QVERIFY(oneByOne != tableRows(db, m));   // rolled back
        QList<int> told;
        const auto r = ExcelImport::run(Workbook::fromRows(sheet), k, [&](int done, int) { told << done; });
        QCOMPARE(r.imported, codes.size());
        QCOMPARE(tableRows(db, m), oneByOne);
        QCOMPARE(told.size(), codes.size());
        QCOMPARE(told.last(), codes.size());
    }

    // A row the batch cannot store is found again one row at a time: the import names its
    // sheet row (title and skipped rows counted) and nothing is stored. Batches of a few rows:
    // the failing row in the second batch under the first savepoint, or under the second.
    void batchedImportFailureNamesItsSheetRow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("failing");   // the row repeating row 5's name
        constexpr int batch = SmallBatches::Rows, savepoint = SmallBatches::SavepointRows;
        using K = ExcelImport::Kind;
        for (auto [kind, name] : {std::pair{K::Gas, "gas"}, {K::Employee, "employee"}, {K::Price, "price"},
                                  {K::SupplierOwed, "supplier owed"}, {K::CustomerOwed, "customer owed"}}) {
            QTest::newRow(name) << int(kind) << savepoint + 1 << batch + 2;
            QTest::addRow("%s, under the second savepoint", name) << int(kind) << savepoint + batch + 1 << savepoint + 2;
        }
    }
    void batchedImportFailureNamesItsSheetRow()
    {
        QFETCH(int, kind);
        QFETCH(int, rows);
        QFETCH(int, failing);
        SmallBatches small;
        const ExcelImport::Kind k = ExcelImport::Kind(kind);
        const ExcelImport::Member &m = ExcelImport::member(k);
        TestDb db;
        seedStored(db, k);
        const QStringList stored = tableRows(db, m);
        db.exec(QStringLiteral("create unique index test_only_name on %1 (%2)").arg(m.table, m.fields[1]));
        QVector<QStringList> sheet{m.columns};
        for (int i = 0; i < rows; ++i) {
            // the failing row repeats sheet row 5's name; the others stay clear of the stored rows' names
            sheet << sheetRow(k, QStringLiteral("N%1").arg(i), i == failing ? 3 : i < 1000 ? i : i + 10);
            if (i == 1)
                sheet.last()[0].clear();   // skipped
        }
        storeCodesTheSheetNames(db, k, sheet);
        try {
            ExcelImport::run(Workbook::fromRows(sheet), k);
            QFAIL("the import went through");
        } catch (const DbError &e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("第%1行：").arg(failing + 2)), qPrintable(e.text()));
        }
        QCOMPARE(tableRows(db, m), stored);
    }

    // Many rows take a few statements, not one or two a row, at the program's own sizes
    // (no test's): PostgreSQL counts the statements that write the table; SQLite takes the
    // same batches.
    void manyRowsTakeAFewStatements_data()
    {
        QTest::addColumn<int>("kind");
        using K = ExcelImport::Kind;
        for (auto [kind, name] : {std::pair{K::Gas, "gas"}, {K::Employee, "employee"}, {K::Price, "price"},
                                  {K::SupplierOwed, "supplier owed"}, {K::CustomerOwed, "customer owed"}})
            QTest::newRow(name) << int(kind);
    }
    void manyRowsTakeAFewStatements()
    {
        QFETCH(int, kind);
        const ExcelImport::Kind k = ExcelImport::Kind(kind);
        const ExcelImport::Member &m = ExcelImport::member(k);
        QCOMPARE(RowBatches::batchRows(), RowBatches::Rows);
        QCOMPARE(RowBatches::savepointRows(), RowBatches::SavepointRows);
        QCOMPARE(StoredCodes::keyChunk(), StoredCodes::KeyChunk);
        TestDb db;
        seedStored(db, k);
        QVector<QStringList> sheet{m.columns};
        for (int i = 0; i < 2000; ++i)
            sheet << sheetRow(k, QStringLiteral("K%1").arg(i), i);
        storeCodesTheSheetNames(db, k, sheet);
        if (TestDb::onPostgres()) {
            db.exec("create table test_only_writes (n integer)");
            db.exec("create function test_only_count() returns trigger language plpgsql as "
                    "$$ begin insert into test_only_writes values (1); return null; end $$");
            db.exec(QStringLiteral("create trigger test_only_count after insert or update or delete on %1 "
                                   "for each statement execute function test_only_count()").arg(m.table));
        }
        ExcelImport::run(Workbook::fromRows(sheet), k);
        if (TestDb::onPostgres()) {
            const int statements = db.scalar("select count(*) from test_only_writes").toInt();
            QVERIFY2(statements <= 12, qPrintable(QString::number(statements)));
        }
        QVERIFY(db.scalar("select count(*) from " + m.table).toInt() >= 2000);
    }

    void samplesMatchTheLayoutsAndImport()
    {
        TestDb db;
        // The records first, then the prices and owed cylinders that name them.
        QVector<ExcelImport::Member> members = ExcelImport::members();
        std::stable_partition(members.begin(), members.end(), [](const ExcelImport::Member &m) {
            return m.kind != ExcelImport::Kind::Price && m.kind != ExcelImport::Kind::SupplierOwed
                   && m.kind != ExcelImport::Kind::CustomerOwed;
        });
        for (const ExcelImport::Member &m : members) {
            Workbook book;
            QString err;
            QVERIFY2(book.open(m_samples.filePath(m.sampleFile), &err), qPrintable(err));
            QStringList titles;
            for (int c = 0; c < m.columns.size(); ++c)
                titles << book.cell(0, c);
            QCOMPARE(titles, m.columns);
            const auto r = ExcelImport::run(book, m.kind);
            QVERIFY2(r.imported > 0, qPrintable(m.sampleFile));
        }
        QVERIFY(db.scalar("select count(*) from jf_ygb").toInt() > 0);
    }

    // The window: the open dialog, the read, the message, the progress bar.
    void windowImportsAndReports()
    {
        m_fx.start();
        TestDb &db = m_fx.db();
        TFormdrygxx form;
        QVERIFY(Drive::showActive(&form));
        m_fx.chooseFile(m_books.filePath("employee.xls"));
        QVERIFY(Drive::click(&form, "BitBtn1"));
        QCOMPARE(m_fx.asked.size(), 1);
        QVERIFY(m_fx.asked.first().filter.contains("*.xlsx"));
        QVERIFY(Msg::lastText().startsWith("导入成功"));
        QVERIFY(!form.isVisible());   // done: the window closed itself
        QCOMPARE(db.scalar("select count(*) from jf_ygb").toInt(), 3);
        QCOMPARE(form.findChild<QProgressBar *>("pg1")->value(), 0);
    }

    void windowRefusesUnreadableFilesAndCancel()
    {
        m_fx.start();
        TestDb &db = m_fx.db();
        TFormdrcpxx form;
        QVERIFY(Drive::showActive(&form));
        QTemporaryDir own;
        const QString junk = own.filePath("junk.xls");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a workbook at all");
        f.close();
        m_fx.chooseFile(junk);
        QVERIFY(Drive::click(&form, "BitBtn1"));
        QVERIFY(form.isVisible());
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log().first().kind, Msg::Kind::Error);
        QVERIFY(Msg::lastText().startsWith("文件不能作为Excel工作簿读取"));
        m_fx.chooseFile(QString());   // the open dialog cancelled
        Msg::clearLog();
        QVERIFY(Drive::click(&form, "BitBtn1"));
        QVERIFY(form.isVisible());
        QCOMPARE(m_fx.asked.size(), 2);
        QVERIFY(Msg::log().isEmpty());
        QCOMPARE(db.scalar("select count(*) from s_spmcb").toInt(), 0);
    }

    // A small workbook whose sheet inflates to a cell of 200 MB: refused as unreadable when
    // the operator picks it, nothing written, the window open for another file.
    void windowRefusesAWorkbookThatInflates()
    {
        m_fx.start();
        TestDb &db = m_fx.db();
        QTemporaryDir hostile;
        QProcess p;
        p.start("/usr/bin/python3", {QStringLiteral(VELMORA_SOURCE_DIR "/tests/platform/make_workbooks.py"), hostile.path(), "hostile"});
        QVERIFY(p.waitForFinished(180000) && p.exitCode() == 0);
        TFormdrcpxx form;
        QVERIFY(Drive::showActive(&form));
        m_fx.chooseFile(hostile.filePath("inflating_cell.xlsx"));
        QVERIFY(Drive::click(&form, "BitBtn1"));
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log().first().kind, Msg::Kind::Error);
        QVERIFY2(Msg::lastText().startsWith("文件不能作为Excel工作簿读取"), qPrintable(Msg::lastText()));
        QVERIFY(form.isVisible());
        QCOMPARE(db.scalar("select count(*) from s_spmcb").toInt(), 0);
    }

    void owedRowsKeepTheStoredSpelling()
    {
        m_fx.start();
        TestDb &db = m_fx.db();
        storeKh00001(db);
        TFormkhxxgl customers;
        importThroughTheList(&customers, "导入客户欠瓶记录", "BitBtn2", "lowerowed.xls");
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(db.scalar("select count(*) from q_khmxb where khbh = 'KH00001'").toInt(), 2);
        QCOMPARE(db.scalar("select count(*) from q_khmxb where spbh in ('S0001', 'S0002')").toInt(), 2);
        auto *owed = customers.findChild<DBGrid *>("DBGrid1");
        QCOMPARE(shown(owed, "khbh"), QStringList({"KH00001", "KH00001"}));
        QStringList gases = shown(owed, "spbh");
        gases.sort();
        QCOMPARE(gases, QStringList({"S0001", "S0002"}));
    }

    void pricesKeepTheStoredSpelling()
    {
        m_fx.start();
        TestDb &db = m_fx.db();
        storeKh00001(db);
        TFormkhspjgcx prices;
        importThroughTheList(&prices, QString(), "BitBtn1", "lowerprice.xls");
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(db.scalar("select count(*) from q_khspjgb where khbh = 'KH00001' and spbh = 'S0001'").toInt(), 1);
        QCOMPARE(db.scalar("select count(*) from q_khspjgb where khbh = 'G0001' and spbh = 'S0002'").toInt(), 1);
        auto *grid = prices.findChild<DBGrid *>("dbgrid3");
        QCOMPARE(shown(grid, "khbh"), QStringList({"G0001", "KH00001"}));
        QCOMPARE(shown(grid, "spbh"), QStringList({"S0002", "S0001"}));
    }

    void supplierWindowShowsOneOfItsImports()
    {
        m_fx.start();
        TFormdrgysxx suppliers(false);
        TFormdrgysxx owed(true);
        QVERIFY(!suppliers.button1()->isHidden());
        QVERIFY(suppliers.button2()->isHidden());
        QVERIFY(owed.button1()->isHidden());
        QVERIFY(!owed.button2()->isHidden());
        QVERIFY(owed.findChild<QLabel *>("Label2")->isHidden());
        QCOMPARE(owed.button2()->text(), QString("导入欠瓶记录"));
        // A click on the link's text opens the sample folder.
        QVERIFY(Drive::showActive(&suppliers));
        auto *link = suppliers.findChild<QLabel *>("Label2");
        const QString caption = QTextDocumentFragment::fromHtml(link->text()).toPlainText();
        const QRect text = QStyle::alignedRect(link->layoutDirection(), link->alignment(),
                                               QSize(link->fontMetrics().horizontalAdvance(caption), link->fontMetrics().height()),
                                               link->contentsRect());
        Drive::clickWhereItStands(link, text.center());
        QCOMPARE(m_fx.opened.size(), 1);
        QVERIFY(m_fx.opened.first().endsWith("/导入模板"));
    }
};

QTEST_MAIN(TstExcelImport)
#include "tst_excelimport.moc"
