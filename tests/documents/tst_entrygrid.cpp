#include "salesfixture.h"
#include "uidrive.h"
#include "windowfixture.h"
#include "admin/session.h"
#include "app/global.h"
#include "documents/ui/salesentryform.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/statuspanels.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace SalesFixture;

// The entry grid of the document forms typed into as a person does: cells open on a key,
// F2, a double-click or a click on the current cell; the ">>>" pick is a visible button and
// Ctrl+Enter; Tab and Enter move on; leaving the grid stores the cell; number cells refuse
// what is no number.
class TstEntryGrid : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
    TestDb *m_db = nullptr;   // the fixture's database
    std::unique_ptr<TFormxzxsck> m_form;
    QString m_pickField;      // the row of the pick list whose field holds the value is chosen
    QVariant m_pickValue;
    int m_picks = 0;

    // A pick list runs modally as in the program; the person double-clicks the row.
    int hook(QDialog *d)
    {
        auto *p = qobject_cast<PickListDialog *>(d);
        if (!p)
            return QDialog::Rejected;
        ++m_picks;
        return Drive::runModal(p, [this](QDialog *d) {
            DBGrid *g = static_cast<PickListDialog *>(d)->grid();
            const GridModel *m = g->gridModel();
            for (int r = 0; r < m->rowCount(); ++r)
                if (m_pickField.isEmpty() || m->value(r, m_pickField) == m_pickValue) {
                    Drive::doubleClickCell(g, r, 0);
                    break;
                }
        });
    }

    EntryGrid *grid() const { return m_form->grid(); }
    int col(const char *field) const { return m_form->model()->columnOf(field); }
    QVariant value(int row, const char *field) const { return m_form->model()->line(row).value(field); }
    QLineEdit *edit(const char *name) const { return m_form->findChild<QLineEdit *>(name); }
    QPushButton *button(const char *name) const { return m_form->findChild<QPushButton *>(name); }
    QString total() const { return m_form->findChild<StatusPanels *>("sb1")->panelText(1); }
    // The open cell editor, when the focus is in one.
    QLineEdit *cellEditor() const
    {
        auto *e = qobject_cast<QLineEdit *>(Drive::focused());
        return e && grid()->viewport()->isAncestorOf(e) ? e : nullptr;
    }
    void pickBy(const QString &field, const QVariant &v)
    {
        m_pickField = field;
        m_pickValue = v;
    }

private slots:
    void init()
    {
        m_fx.start();
        m_db = &m_fx.db();
        withPrices(*m_db);
        m_picks = 0;
        m_pickField.clear();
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

    // Three lines typed, picked by the editor's button, by Ctrl+Enter and by the button of the
    // current cell, then saved with a click.
    void typeThreeLinesAndSave()
    {
        const QString number = edit("Edit2")->text();
        QTest::mouseClick(edit("Edit21"), Qt::LeftButton);
        Drive::type("华东");
        Drive::key(Qt::Key_Return);
        QCOMPARE(edit("Edit3")->text(), QString("华东厂"));

        // Line 1: the code typed into the cell, Ctrl+Enter picks the 15 kg stock row.
        Drive::clickCell(grid(), 0, col("spbh"));
        Drive::type("g01");
        QVERIFY(cellEditor());
        QCOMPARE(cellEditor()->text(), QString("g01"));
        pickBy("xhgg", 15.0);
        Drive::key(Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(m_picks, 2);
        QCOMPARE(value(0, "spmc").toString(), QString("氧气"));
        QCOMPARE(value(0, "dj").toDouble(), 8000.0);
        QCOMPARE(grid()->currentIndex(), m_form->model()->index(0, col("xsmpsl")));
        Drive::type("10");
        Drive::key(Qt::Key_Tab);   // stored; over the read-only tons into the price
        QCOMPARE(value(0, "xsmpsl").toDouble(), 10.0);
        QCOMPARE(value(0, "xsqsl").toDouble(), 0.15);
        QCOMPARE(total(), QString("1200"));
        QCOMPARE(grid()->currentIndex().column(), col("dj"));
        QVERIFY(cellEditor());
        Drive::type("9000");
        Drive::key(Qt::Key_Return);   // stores and moves on into the amount
        QCOMPARE(total(), QString("1350"));
        QCOMPARE(grid()->currentIndex().column(), col("je"));
        Drive::key(Qt::Key_Tab);
        QVERIFY(cellEditor());
        Drive::type("送货上门");
        Drive::key(Qt::Key_Return);   // the remark is stored; the next line's code cell opens
        QCOMPARE(value(0, "bzsm").toString(), QString("送货上门"));
        QCOMPARE(grid()->currentIndex(), m_form->model()->index(1, col("spbh")));

        // Line 2: the ">>>" button of the open code cell.
        QVERIFY(cellEditor());
        Drive::type("氮");
        auto *pick = grid()->viewport()->findChild<QToolButton *>("pickButton");
        QVERIFY(pick);
        QVERIFY(pick->isVisible());
        QCOMPARE(pick->text(), QString(">>>"));
        pickBy("spbh", "G02");
        QVERIFY(Drive::click(pick));
        QTRY_COMPARE(m_picks, 3);
        QCOMPARE(value(1, "spbh").toString(), QString("G02"));
        QCOMPARE(value(1, "dj").toDouble(), 0.0);   // no customer price for this gas
        Drive::type("3");
        Drive::key(Qt::Key_Return);
        QCOMPARE(value(1, "xsmpsl").toDouble(), 3.0);

        // Line 3: the button drawn on the current code cell; F2 opens the count.
        Drive::clickCell(grid(), 2, col("spbh"));
        QVERIFY(!cellEditor());
        const QRect cell = grid()->visualRect(m_form->model()->index(2, col("spbh")));
        pickBy("xhgg", 40.0);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
        QTRY_COMPARE(m_picks, 4);
        QCOMPARE(value(2, "xhgg").toDouble(), 40.0);
        Drive::key(Qt::Key_F2);
        QVERIFY(cellEditor());
        Drive::type("2");
        Drive::key(Qt::Key_Return);
        QCOMPARE(total(), QString("1990"));   // 1350 + 0 + 8000 × 2 × 40 / 1000

        QVERIFY(Drive::click(button("BitBtn6")));
        const auto lines = DocumentStore(DocumentProfiles::sales()).storedLines(number);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].value("xsmpsl").toDouble(), 10.0);
        QCOMPARE(lines[0].value("dj").toDouble(), 9000.0);
        QCOMPARE(lines[0].value("je").toDouble(), 1350.0);
        QCOMPARE(lines[0].value("bzsm").toString(), QString("送货上门"));
        QCOMPARE(lines[1].value("spbh").toString(), QString("G02"));
        QCOMPARE(lines[2].value("xhgg").toDouble(), 40.0);
        QCOMPARE(DocumentStore(DocumentProfiles::sales()).storedHeader(number).value("zje").toDouble(), 1990.0);
        QVERIFY(edit("Edit2")->text() != number);   // the next document is ready
    }

    // Every way a person opens a cell; Tab stores what was typed.
    void cellOpens_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("typed key") << "key";
        QTest::newRow("F2") << "F2";
        QTest::newRow("double-click") << "double";
        QTest::newRow("click on the current cell") << "click";
    }
    void cellOpens()
    {
        QFETCH(QString, how);
        const int remark = col("bzsm");
        Drive::clickCell(grid(), 4, remark);
        QVERIFY(!cellEditor());
        if (how == "F2")
            Drive::key(Qt::Key_F2);
        else if (how == "double")
            QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, Drive::cellCentre(grid(), m_form->model()->index(4, remark)));
        else if (how == "click")
            Drive::clickCell(grid(), 4, remark);
        if (how != "key")
            QTRY_VERIFY(cellEditor());
        Drive::type("abc");
        QVERIFY(cellEditor());
        Drive::key(Qt::Key_Tab);
        QCOMPARE(value(4, "bzsm").toString(), QString("abc"));
    }

    // A click on the cell that holds the cursor, then keys at once (a person does not wait
    // for the double-click time): every key lands in the cell.
    void clickCurrentCellAndTypeAtOnce_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("count") << "xsmpsl" << "5" << QVariant(5.0);
        QTest::newRow("price") << "dj" << "12.5" << QVariant(12.5);
        QTest::newRow("remark") << "bzsm" << "急单" << QVariant("急单");
    }
    void clickCurrentCellAndTypeAtOnce()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        const int c = m_form->model()->columnOf(field);
        Drive::clickCell(grid(), 3, c);
        QVERIFY(!cellEditor());
        QTest::qWait(QApplication::doubleClickInterval() + 50);   // a second click, no double-click
        Drive::clickCell(grid(), 3, c);
        Drive::type(typed);
        QVERIFY(cellEditor());
        QCOMPARE(cellEditor()->text(), typed);
        QTest::qWait(QApplication::doubleClickInterval() + 50);   // nothing reopens the cell later
        QVERIFY(cellEditor());
        QCOMPARE(cellEditor()->text(), typed);
        Drive::key(Qt::Key_Return);
        QCOMPARE(value(3, field.toLatin1()), stored);
    }

    // Tab and Enter go from cell to cell over the read-only columns; Shift+Tab goes back the
    // same way; from the last cell of a line on to the code cell of the next line.
    void tabSkipsReadOnlyColumns_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<QString>("to");
        QTest::newRow("Tab from the count") << "xsmpsl" << int(Qt::Key_Tab) << 0 << 2 << "dj";
        QTest::newRow("Enter from the count") << "xsmpsl" << int(Qt::Key_Return) << 0 << 2 << "dj";
        QTest::newRow("Tab from the code") << "spbh" << int(Qt::Key_Tab) << 0 << 2 << "xsmpsl";
        QTest::newRow("Shift+Tab from the price") << "dj" << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 2 << "xsmpsl";
        QTest::newRow("Shift+Tab from the count") << "xsmpsl" << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 2 << "spbh";
        QTest::newRow("Tab from the remark") << "bzsm" << int(Qt::Key_Tab) << 0 << 3 << "spbh";
        QTest::newRow("Shift+Tab from the code") << "spbh" << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 1 << "bzsm";
    }
    void tabSkipsReadOnlyColumns()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, toRow);
        QFETCH(QString, to);
        const QModelIndex target = m_form->model()->index(toRow, m_form->model()->columnOf(to));
        // from a resting cursor and from an open cell
        for (const bool open : {false, true}) {
            Drive::clickCell(grid(), 2, m_form->model()->columnOf(from));
            if (open) {
                Drive::key(Qt::Key_F2);
                QVERIFY(cellEditor());
            }
            Drive::key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(grid()->currentIndex(), target);
            if (open) {
                QVERIFY(cellEditor());
                Drive::key(Qt::Key_Escape);
            }
            QVERIFY(!cellEditor());
            QVERIFY(grid()->hasFocus());
        }
    }

    // The form destroyed while a cell is open (the program ends with the form open): the
    // typed text is stored in the scratch table, which outlives nothing it is needed for.
    void destroyedWithACellOpen()
    {
        Drive::clickCell(grid(), 1, col("bzsm"));
        Drive::type("未完");
        QVERIFY(cellEditor());
        m_form.reset();
        QCOMPARE(m_db->localScalar("select count(*) from q_xsmxb where bzsm = :b", {{"b", "未完"}}).toInt(), 1);
    }

    // A number cell takes only what a number is made of; leaving the grid for a header field
    // stores it; what is still no number is refused with a message and the cell keeps its value.
    void numberCell_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("letters") << "abc" << QVariant() << false;
        QTest::newRow("digits among letters") << "1x2y" << QVariant(12.0) << false;
        QTest::newRow("decimal") << "2.5" << QVariant(2.5) << false;
        QTest::newRow("exponent") << "1e3" << QVariant(1000.0) << false;
        QTest::newRow("sign only") << "-" << QVariant(7.0) << true;
        QTest::newRow("point only") << "." << QVariant(7.0) << true;
    }
    void numberCell()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(bool, refused);
        const int count = col("xsmpsl");
        if (refused) {   // a value to keep
            Drive::clickCell(grid(), 0, count);
            Drive::type("7");
            Drive::key(Qt::Key_Tab);
            QCOMPARE(value(0, "xsmpsl").toDouble(), 7.0);
        }
        Drive::clickCell(grid(), 0, count);
        Drive::type(typed);
        QVERIFY(cellEditor());
        Drive::key(Qt::Key_Return);
        // an incomplete number stays open; otherwise on into the price
        QCOMPARE(grid()->currentIndex().column(), refused ? count : col("dj"));
        if (refused) {   // Tab does not leave it either
            Drive::key(Qt::Key_Tab);
            QVERIFY(cellEditor());
            QCOMPARE(grid()->currentIndex().column(), count);
        }
        Msg::clearLog();
        QTest::mouseClick(edit("Edit20"), Qt::LeftButton);
        QCOMPARE(Drive::focused(), edit("Edit20"));
        QCoreApplication::processEvents();
        QCOMPARE(value(0, "xsmpsl"), stored);
        if (refused)
            QCOMPARE(Msg::lastText(), QString("出库数量“%1”不是有效的数值！").arg(typed));
        else
            QVERIFY(Msg::log().isEmpty());
    }

    // The code column's editor on a line appended with Down; no sort mark until a title is clicked.
    void appendedLineAndSortMark()
    {
        QHeaderView *h = grid()->horizontalHeader();
        QVERIFY(!h->isSortIndicatorShown());
        Drive::clickCell(grid(), 49, col("spbh"));
        Drive::key(Qt::Key_Down);
        QCOMPARE(m_form->model()->rowCount(), 51);
        QCOMPARE(grid()->currentIndex().row(), 50);
        Drive::type("G02");
        pickBy("spbh", "G02");
        Drive::key(Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(m_picks, 1);
        QCOMPARE(value(50, "spmc").toString(), QString("氮气"));
        const QVariant line = value(50, "iid");
        Drive::clickTitle(grid(), col("spbh"));
        // the cursor stays on the line it was on, wherever the sort put it
        QCOMPARE(value(grid()->currentIndex().row(), "iid"), line);
        QVERIFY(h->isSortIndicatorShown());
        QCOMPARE(h->sortIndicatorSection(), col("spbh"));
        QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
        // a second click, apart from the first so that it is no double-click
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(col("spbh")) + h->sectionSize(col("spbh")) - 5, h->height() / 2));
        QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(value(0, "spmc").toString(), QString("氮气"));
        QCOMPARE(value(grid()->currentIndex().row(), "iid"), line);
    }
};

QTEST_MAIN(TstEntryGrid)
#include "tst_entrygrid.moc"
