#include "salesfixture.h"
#include "uidrive.h"
#include "windowfixture.h"
#include "admin/session.h"
#include "app/global.h"
#include "documents/ui/salesentryform.h"
#include "finance/ui/expensewindows.h"
#include "finance/ui/moneywindows.h"
#include "masterdata/ui/partydialog.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/ui/dbgrid.h"
#include <QLineEdit>
#include <QPushButton>

using namespace SalesFixture;

// What a person types that no column can hold, typed as a person does: numbers of 10^10 and
// more into the cells of the sales form (typed, or computed from what was typed), a customer
// code typed by hand without picking, and texts longer than their columns into the fields
// and cells.
class TstBoundsWindows : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
    TestDb *m_db = nullptr;   // the fixture's database
    std::unique_ptr<TFormxzxsck> m_form;

    // A pick list: the person double-clicks the 15 kg row of the stock, the customer's one row.
    int hook(QDialog *d)
    {
        auto *p = qobject_cast<PickListDialog *>(d);
        if (!p)
            return QDialog::Rejected;
        return Drive::runModal(p, [](QDialog *d) {
            DBGrid *g = static_cast<PickListDialog *>(d)->grid();
            int row = 0;   // the customer pick: its one row
            for (int r = 0; r < g->gridModel()->rowCount(); ++r)
                if (g->gridModel()->value(r, "xhgg").toDouble() == 15.0)
                    row = r;
            Drive::doubleClickCell(g, row, 0);
        });
    }

    EntryGrid *grid() const { return m_form->grid(); }
    int col(const char *field) const { return m_form->model()->columnOf(field); }
    QVariant value(int row, const char *field) const { return m_form->model()->line(row).value(field); }
    QLineEdit *edit(const char *name) const { return m_form->findChild<QLineEdit *>(name); }
    QLineEdit *cellEditor() const
    {
        auto *e = qobject_cast<QLineEdit *>(Drive::focused());
        return e && grid()->viewport()->isAncestorOf(e) ? e : nullptr;
    }
    // Line 1: gas G01 15 kg picked on its code cell, 10 cylinders typed.
    void firstLine()
    {
        Drive::clickCell(grid(), 0, col("spbh"));
        Drive::type("g01");
        Drive::key(Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(value(0, "spbh").toString(), QString("G01"));
        Drive::type("10");
        Drive::key(Qt::Key_Tab);
        QCOMPARE(value(0, "xsmpsl").toDouble(), 10.0);
    }
    int rows(const QString &table) { return m_db->scalar("select count(*) from " + table).toInt(); }

private slots:
    void init()
    {
        m_fx.start();
        m_db = &m_fx.db();
        withPrices(*m_db);
        m_fx.dialogs = [this](QDialog *d) { return hook(d); };
        m_form = std::make_unique<TFormxzxsck>();
        m_form->ini();
        QVERIFY(Drive::showActive(m_form.get()));
    }
    void cleanup()
    {
        m_form.reset();
        m_fx.stop();
    }

    // A huge number typed into a cell is refused with a message naming the column; the line
    // keeps what it had, and the save stores only that.
    void hugeNumbersTypedIntoCells_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("first");   // typed into the count before, "" for nothing
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString bound = "超出允许的范围：数值的绝对值必须小于10000000000！";
        QTest::newRow("twenty nines as the count") << "xsmpsl" << "" << "99999999999999999999"
                                                   << "出库数量“99999999999999999999”" + bound;
        QTest::newRow("1e20 as the count") << "xsmpsl" << "" << "1e20" << "出库数量“1e20”" + bound;
        QTest::newRow("10^10 as the price") << "dj" << "" << "10000000000" << "销售单价“10000000000”" + bound;
        QTest::newRow("1e308 as the price") << "dj" << "" << "1e308" << "销售单价“1e308”" + bound;
        // each typed value is below the bound, the amount computed from them is not
        QTest::newRow("amount of count and price") << "dj" << "9999999" << "9999999"
                                                   << "销售金额“1499999700000.01”" + bound;
    }
    void hugeNumbersTypedIntoCells()
    {
        QFETCH(QString, field);
        QFETCH(QString, first);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QTest::mouseClick(edit("Edit21"), Qt::LeftButton);
        Drive::type("华东");
        Drive::key(Qt::Key_Return);   // the customer pick: one row, taken at once
        QTRY_COMPARE(edit("Edit3")->text(), QString("华东厂"));
        firstLine();
        if (!first.isEmpty()) {
            Drive::clickCell(grid(), 0, col("xsmpsl"));
            Drive::type(first);
            Drive::key(Qt::Key_Tab);
            QCOMPARE(value(0, "xsmpsl").toDouble(), first.toDouble());
        }
        const QVariantMap before = m_form->model()->line(0);
        Msg::clearLog();
        Drive::clickCell(grid(), 0, col(qPrintable(field)));
        Drive::type(typed);
        QVERIFY(cellEditor());
        Drive::key(Qt::Key_Tab);
        QTRY_COMPARE(Msg::lastText(), message);
        QCOMPARE(m_form->model()->line(0), before);

        // The same typed again and the cell left by a click on the remark field: refused again.
        Msg::clearLog();
        Drive::clickCell(grid(), 0, col(qPrintable(field)));
        Drive::type(typed);
        QTest::mouseClick(edit("Edit20"), Qt::LeftButton);
        QTRY_COMPARE(Msg::lastText(), message);
        QCOMPARE(m_form->model()->line(0), before);

        QVERIFY(Drive::click(m_form.get(), "BitBtn6"));
        QCOMPARE(rows("q_xshzb"), 1);
        for (const char *sql : {"select max(abs(xsmpsl)) from q_xsmxb", "select max(abs(dj)) from q_xsmxb",
                                "select max(abs(je)) from q_xsmxb", "select max(abs(zje)) from q_xshzb",
                                "select max(abs(xspsl)) from q_qtpkcb", "select max(abs(xssl)) from q_khmxb"})
            QVERIFY2(m_db->scalar(sql).toDouble() < 1e10, sql);
        QCOMPARE(stockSold(*m_db, "G01", 15), before.value("xsmpsl").toDouble());
    }

    // A customer code typed by hand without picking it: the save is refused and stores
    // nothing; the lines stay for another try.
    void unknownCustomerCodeTypedAndSaved()
    {
        QTest::mouseClick(edit("Edit21"), Qt::LeftButton);
        Drive::type("K0099");
        firstLine();
        const QString before = snapshot(*m_db);
        Msg::clearLog();
        QVERIFY(Drive::click(m_form.get(), "BitBtn6"));
        QCOMPARE(Msg::lastText(), QString("客户编号“K0099”没有登记（或已被其他工作站删除），请重新选择客户！本次没有保存任何数据。"));
        QCOMPARE(snapshot(*m_db), before);
        QCOMPARE(rows("q_xshzb"), 0);
        QCOMPARE(value(0, "xsmpsl").toDouble(), 10.0);
        QCOMPARE(edit("Edit21")->text(), QString("K0099"));
    }

    // A text longer than its column cannot be typed: the header remark, the customer code
    // and a cell of the grid stop at the column's length.
    void overLongTextStopsInTheForm()
    {
        const QString long250(250, QChar('x'));
        QVERIFY(Drive::fill(edit("Edit20"), long250));
        QCOMPARE(edit("Edit20")->text().size(), 200);
        QVERIFY(Drive::fill(edit("Edit21"), QString(30, QChar('k'))));
        QCOMPARE(edit("Edit21")->text().size(), 20);
        Drive::clickCell(grid(), 0, col("bzsm"));
        Drive::type(long250);
        QVERIFY(cellEditor());
        QCOMPARE(cellEditor()->text().size(), 200);
        Drive::key(Qt::Key_Return);
        QCOMPARE(value(0, "bzsm").toString().size(), 200);
    }

    // The same in the dialogs of the receipts, the expenses and the customers.
    void overLongTextStopsInTheDialogs()
    {
        m_form.reset();
        const QString long250(250, QChar(0x6587));
        struct Case { std::function<QDialog *()> make; const char *field; int length; };
        const QVector<Case> cases = {
            {[] { return new TFormxzsr(nullptr); }, "Edit1", 200},        // receipt summary
            {[] { return new TFormxzrczc(nullptr); }, "Edit5", 200},      // expense remark
            {[] { return new TFormxzrczc(nullptr); }, "Edit3", 200},      // expense summary
            {[] { return new TFormxzkhxx(nullptr); }, "Edit1", 20},       // customer code
            {[] { return new TFormxzkhxx(nullptr); }, "Edit2", 100},      // customer name
        };
        for (const Case &c : cases) {
            std::unique_ptr<QDialog> d(c.make());
            QVERIFY(Drive::showActive(d.get()));
            auto *e = d->findChild<QLineEdit *>(c.field);
            QVERIFY2(e && e->isVisible(), c.field);
            QVERIFY(Drive::fill(e, long250));
            QCOMPARE(e->text(), long250.left(c.length));
        }
    }
};

QTEST_MAIN(TstBoundsWindows)
#include "tst_boundswindows.moc"
