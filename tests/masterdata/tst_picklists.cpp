/*
 * Runs pick-list searches and the modal pick dialog against a test database, with simulated mouse,
 * keyboard and wheel input. The helpers at the top describe a table per dialog class, fill it with
 * five fixed names and read back sorted keys, so one data-driven test can serve several classes.
 * Search tests call the profile's search on a Query directly. Dialog tests first install a
 * callback in the fixture's dialogs hook, then call pick or pickBy, which hands the open dialog to
 * that callback. Session globals steer some searches, and the fixture is started and stopped
 * around every test.
 */
#include "uidrive.h"
#include "windowfixture.h"
#include "admin/session.h"
#include "data/schema.h"
#include "masterdata/picklists.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msg.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

// The pick-list members: their own searches on both engines, and the caller's protocol
// through the dialog (found, not found, confirm without a row, cancel, wheel, Enter).
namespace {
// Ties a dialog class to the table its search reads; seed() writes through it and keyOf() predicts
// keys from it, so both must agree on what key and name mean.
struct Member {
    QString cls;
    QString table;
    QString key;    // column that tells the rows apart
    QString name;   // column the member's search matches
    QString extra;  // further columns with their values, for the insert
};

// Any class name not matched above the last return gets the q_gyshzb row, which is how
// TFormdcgysxx is served; a mistyped name would land there as well.
Member member(const QString &cls)
{
    if (cls == "TFormdckh")
        return {cls, "q_khhzb", "khbh", "khmc", {}};
    if (cls == "TFormdcryxx")
        return {cls, "jf_ygb", "ygbh", "ygxm", {}};
    // Key and name are the same column here, which makes seed() insert a single value and keyOf()
    // return the name instead of "K<i>".
    if (cls == "TFormdcld")
        return {cls, "w_clxxb", "cphm", "cphm", {}};
    if (cls == "TFormdcpjgys")
        return {cls, "w_gysmcb", "gysbh", "gysmc", {}};
    if (cls == "TFormdcsp")
        return {cls, "s_spmcb", "spbh", "spmc", {}};
    return {cls, "q_gyshzb", "gysbh", "gysmc", {}};
}

// The order matters: data rows refer to these by index. "石油" occurs only in entry 0, "%" only in
// 1, "_" only in 2, the quote only in 3 and "abc", ignoring case, only in 4. A new name must not
// contain any of these, nor "氧", which the typing test expects in entry 1 alone.
const QStringList Names = {"液化石油气", "工业氧气 50%", "氮气_高纯", "O'Brien气", "Abc丙烷"};

// Five rows; the key of row i is "K<i>" (or the name itself where the key is the name).
void seed(TestDb &db, const Member &m)
{
    // Table and column names are spliced into the text because placeholders can stand only for
    // values. The names themselves are bound, so the quote in "O'Brien气" needs no escaping.
    for (int i = 0; i < Names.size(); ++i) {
        if (m.key == m.name)
            db.exec(QString("insert into %1 (%2) values (:n)").arg(m.table, m.name), {{"n", Names[i]}});
        else
            db.exec(QString("insert into %1 (%2, %3) values (:k, :n)").arg(m.table, m.key, m.name),
                    {{"k", QString("K%1").arg(i)}, {"n", Names[i]}});
    }
}

// Mirrors the branch in seed(): index 3 gives "K3", or "O'Brien气" for w_clxxb. Change the two
// together.
QString keyOf(const Member &m, int i) { return m.key == m.name ? Names[i] : QString("K%1").arg(i); }

bool hasColumns(TestDb &db, const QString &table, const QStringList &cols)
{
    // Reads the schema of the engine under test, so the answer can differ between engines. The
    // first missing column decides; an empty list yields true.
    const auto d = Schema::describe(Tdbhouse::adoacccon, db.engine());
    for (const QString &c : cols)
        if (!d.value(table).contains(c))
            return false;
    return true;
}

// Sorted so that comparisons don't depend on the order a search returns. Expected lists must be
// sorted too; duplicates are kept and would make a comparison fail.
QStringList keys(const Query &q, const QString &field)
{
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r)
        out << q.value(r, field).toString();
    out.sort();
    return out;
}
}

class TstPickLists : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
private slots:
    // Qt Test calls init and cleanup around each data row, not just each function. The tests rely
    // on that, since every row seeds the same keys and an empty search must find exactly five
    // records.
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }

    // Each member's own search: typed text as a contains-match, case-insensitive,
    // with %, _ and quotes taken literally.
    void ownSearchMatchesTypedTextLiterally_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("rows");
        const QStringList members = {"TFormdckh", "TFormdcryxx", "TFormdcld", "TFormdcpjgys", "TFormdcsp", "TFormdcgysxx"};
        for (const QString &cls : members) {
            QTest::newRow(qPrintable(cls + " chinese")) << cls << "石油" << QList<int>{0};
            // If "%" reached LIKE as a wildcard, all five rows would match instead of row 1; the
            // underscore case below guards against the same mistake.
            QTest::newRow(qPrintable(cls + " percent")) << cls << "%" << QList<int>{1};
            QTest::newRow(qPrintable(cls + " underscore")) << cls << "_" << QList<int>{2};
            QTest::newRow(qPrintable(cls + " quote")) << cls << "'" << QList<int>{3};
            // Every letter differs in case from "Abc丙烷", so an exact-case match would find
            // nothing.
            QTest::newRow(qPrintable(cls + " case")) << cls << "aBC" << QList<int>{4};
            // Empty text must not restrict the result: all five rows come back.
            QTest::newRow(qPrintable(cls + " empty")) << cls << "" << QList<int>{0, 1, 2, 3, 4};
            QTest::newRow(qPrintable(cls + " none")) << cls << "zzz" << QList<int>{};
        }
    }
    void ownSearchMatchesTypedTextLiterally()
    {
        QFETCH(QString, cls);
        QFETCH(QString, typed);
        QFETCH(QList<int>, rows);
        TestDb &db = m_fx.db();
        const Member m = member(cls);
        // QSKIP returns from the function before anything is seeded and skips this data row only;
        // the other classes still run.
        if (cls == "TFormdcgysxx" && !hasColumns(db, "q_gyshzb", {"lxr"}))
            QSKIP("q_gyshzb has no contact column yet");
        seed(db, m);
        const PickListProfile p = PickLists::byClass(cls);
        Query q = PickLists::query(p);
        PickLists::runSearch(p, q, typed);
        QStringList expected;
        for (int i : rows)
            expected << keyOf(m, i);
        // keys() returns its list sorted, so the expected side needs the same order; plate names
        // in particular are not listed alphabetically.
        expected.sort();
        QCOMPARE(keys(q, m.key), expected);
    }

    void gasSearchAlsoMatchesModelText()
    {
        TestDb &db = m_fx.db();
        db.exec("insert into s_spmcb (spbh, spmc, xhgg) values ('S0001', '丙烷', '50KG钢瓶')");
        db.exec("insert into s_spmcb (spbh, spmc, xhgg) values ('S0002', '氧气', '40L')");
        Query q = PickLists::query(PickLists::dcsp());
        // "kg" appears in neither name nor code, only in the xhgg value "50KG钢瓶", so a hit on
        // S0001 proves that column is searched, and without regard to case.
        PickLists::runSearch(PickLists::dcsp(), q, "kg");
        QCOMPARE(keys(q, "spbh"), QStringList{"S0001"});
    }

    void vehicleAndSupplierKindFollowTheGlobals()
    {
        TestDb &db = m_fx.db();
        db.exec("insert into w_clxxb (cphm, pz) values ('沪A001', 1.5)");
        db.exec("insert into w_wdclxxb (cphm, sscd, pz) values ('沪B002', '外调一队', 2)");
        Query q = PickLists::query(PickLists::dcld());
        PickLists::runSearch(PickLists::dcld(), q, "");
        QCOMPARE(keys(q, "cphm"), QStringList{"沪A001"});
        // Switched between two searches on the same Query, so the new value must take effect
        // without creating another one. The result moves from the w_clxxb row to the w_wdclxxb
        // row.
        Session::OwnFleetVehicles = false;
        PickLists::runSearch(PickLists::dcld(), q, "");
        QCOMPARE(keys(q, "cphm"), QStringList{"沪B002"});

        db.exec("insert into w_gysmcb (gysbh, gysmc, lx) values ('G1', '张师傅', '司机')");
        db.exec("insert into w_gysmcb (gysbh, gysmc, lx) values ('G2', '张记配件', '供应商')");
        // Both names contain "张", so the text alone finds G1 and G2; once the filter is set, only
        // the lx value can separate them.
        PickLists::runSearch(PickLists::dcpjgys(), q, "张");
        QCOMPARE(keys(q, "gysbh"), (QStringList{"G1", "G2"}));
        Session::SupplierKindFilter = "司机";
        PickLists::runSearch(PickLists::dcpjgys(), q, "张");
        QCOMPARE(keys(q, "gysbh"), QStringList{"G1"});
    }

    void oilProductsListOnlyTheirKind()
    {
        TestDb &db = m_fx.db();
        db.exec("insert into s_fzb (nr, bz) values ('柴油', '油品名称')");
        db.exec("insert into s_fzb (nr, bz) values ('汽油', '油品名称')");
        db.exec("insert into s_fzb (nr, bz) values ('现金', '结账方式')");
        Query q = PickLists::query(PickLists::dcypxx());
        // The typed word occurs in no row, yet two are expected: this search goes by bz alone and
        // must not apply the text.
        PickLists::runSearch(PickLists::dcypxx(), q, "ignored");
        QCOMPARE(keys(q, "nr"), (QStringList{"柴油", "汽油"}));
    }

    // The caller's protocol over the dialog, for a member that requires rows (TFormdcsp)
    // and one that confirms unconditionally (TFormdcryxx).
    void callerProtocol_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("step");   // what the operator does in the dialog
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("chosenKey");
        QTest::addColumn<bool>("dialogClosed");
        for (const QString cls : {"TFormdcsp", "TFormdcryxx"}) {
            // On an empty list, Enter must leave the TFormdcsp dialog open, while TFormdcryxx
            // closes as accepted.
            const bool guardedEnter = cls == "TFormdcsp";
            QTest::newRow(qPrintable(cls + " not found")) << cls << "none" << int(PickListDialog::NotFound) << "" << true;
            QTest::newRow(qPrintable(cls + " confirm")) << cls << "confirm" << int(PickListDialog::Chosen) << "K0" << true;
            QTest::newRow(qPrintable(cls + " research and pick")) << cls << "research" << int(PickListDialog::Chosen) << "K3" << true;
            QTest::newRow(qPrintable(cls + " double-click")) << cls << "dblclick" << int(PickListDialog::Chosen) << "K0" << true;
            QTest::newRow(qPrintable(cls + " cancel")) << cls << "cancel" << int(PickListDialog::Cancelled) << "" << true;
            // The dialog closes as accepted, but with no row to hand over the caller still gets
            // Cancelled.
            QTest::newRow(qPrintable(cls + " confirm empty")) << cls << "confirmEmpty" << int(PickListDialog::Cancelled) << "" << true;
            QTest::newRow(qPrintable(cls + " enter on empty")) << cls << "enterEmpty" << int(PickListDialog::Cancelled) << ""
                                                               << !guardedEnter;
        }
    }
    void callerProtocol()
    {
        QFETCH(QString, cls);
        QFETCH(QString, step);
        QFETCH(int, status);
        QFETCH(QString, chosenKey);
        QFETCH(bool, dialogClosed);
        TestDb &db = m_fx.db();
        const Member m = member(cls);
        seed(db, m);
        const PickListProfile p = PickLists::byClass(cls);
        bool hookRan = false;
        bool accepted = false;
        // Called only when a dialog is actually shown, so hookRan tells whether pick() stopped
        // before that. A QCOMPARE failing inside the nested lambda leaves just that lambda; the
        // test is marked failed, yet the checks after pick() still run.
        m_fx.dialogs = [&](QDialog *d) -> int {
            hookRan = true;
            const int result = Drive::runModal(d, [&](QDialog *d) {
                auto *pd = qobject_cast<PickListDialog *>(d);
                DBGrid *grid = pd->findChild<DBGrid *>("DBGrid1");
                auto *edit = pd->findChild<QLineEdit *>("Edit1");
                QCOMPARE(edit->text(), QString());   // starts empty, not the caller's text
                QCOMPARE(grid->gridModel()->rowCount(), 1);   // the caller's result first
                QCOMPARE(Drive::focused(), static_cast<QWidget *>(grid));   // the list has the focus
                auto button = [&](const QString &name) { return pd->findChild<QPushButton *>(name); };
                auto runOwnSearch = [&](const QString &text) {
                    QVERIFY(Drive::fill(edit, text));
                    // Where the search button is absent or hidden, filling the edit must already
                    // have run the search; the row counts checked afterwards depend on it.
                    if (button(p.searchButton) && button(p.searchButton)->isVisible())
                        QVERIFY(Drive::click(button(p.searchButton)));
                };
                auto pressEnter = [&] {
                    // Return goes to the focused widget, so the grid is clicked first. Clicking
                    // the current row keeps the selection, with row 0 used when there is none; an
                    // empty grid has no row to click, hence the bare viewport point.
                    if (grid->gridModel()->rowCount())
                        Drive::clickRow(grid, grid->currentRow() < 0 ? 0 : grid->currentRow());
                    else
                        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
                    QCOMPARE(Drive::focused(), static_cast<QWidget *>(grid));
                    Drive::key(Qt::Key_Return);
                };
                if (step == "confirm") {
                    QVERIFY(Drive::click(button(p.confirmButton)));
                } else if (step == "research") {
                    runOwnSearch("");
                    QCOMPARE(grid->gridModel()->rowCount(), Names.size());
                    // The row is looked up by key because its position depends on the search's
                    // ordering. pressEnter() then clicks the same row again, so K3 stays current.
                    Drive::clickRow(grid, grid->gridModel()->findRow(m.key, "K3"));
                    pressEnter();
                } else if (step == "dblclick") {
                    Drive::doubleClickCell(grid, 0, 0);
                } else if (step == "cancel") {
                    QVERIFY(Drive::click(button(p.cancelButton)));
                } else if (step == "confirmEmpty") {
                    runOwnSearch("zzz");
                    QVERIFY(Drive::click(button(p.confirmButton)));
                } else if (step == "enterEmpty") {
                    runOwnSearch("zzz");
                    QCOMPARE(grid->gridModel()->rowCount(), 0);
                    pressEnter();
                    // Reached only if Enter left the dialog open; a double-click on the empty list
                    // must not accept it either.
                    if (d->isVisible())
                        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
                }
                // Must be read after the step has run: it is true only for a dialog that has
                // closed with Accepted, so cancelling leaves it false.
                accepted = !d->isVisible() && d->result() == QDialog::Accepted;
            });
            return result;
        };
        // "石油" matches one seeded row and opens the dialog with it; "zzz" matches none, so pick()
        // must return NotFound without showing anything.
        const QString typed = step == "none" ? "zzz" : "石油";
        Query q = PickLists::query(p);   // the caller's query, as pickBy sets it
        p.search(q, typed);
        const PickListDialog::Result r = PickListDialog::pick(nullptr, p, q);
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.row.str(m.key), chosenKey);
        QCOMPARE(hookRan, step != "none");
        // The message belongs to the caller's empty result only. An empty search inside the
        // dialog, as in the "confirmEmpty" step, must stay silent.
        if (step == "none")
            QCOMPARE(Msg::lastText(), QString("没有查询到您需要的记录！"));
        else
            QVERIFY(Msg::log().isEmpty());
        // Two steps are left out: for "none" the hook never ran, and "cancel" closes the dialog
        // without accepting it, so accepted stays false in both.
        if (step != "none" && step != "cancel")
            QCOMPARE(accepted, dialogClosed);
        QVERIFY(!q.isOpen());   // closed afterwards in every case
    }

    void callerMessageAndCallerStatement()
    {
        TestDb &db = m_fx.db();
        db.exec("insert into s_fzb (nr, bz) values ('现金', '结账方式')");
        m_fx.dialogs = [](QDialog *) { return int(QDialog::Accepted); };
        Query q = PickLists::query(PickLists::dcypxx());
        // Replaces the profile's own statement. The only row has bz "结账方式", so binding "油品名称"
        // finds nothing, and the text passed to pick() must appear in place of the default
        // message.
        q.setSql("select * from s_fzb where bz = :bz order by nr");
        q.bind(":bz", "油品名称");
        const auto r = PickListDialog::pick(nullptr, PickLists::dcypxx(), q, "没有查询到油品记录！");
        QCOMPARE(int(r.status), int(PickListDialog::NotFound));
        QCOMPARE(Msg::lastText(), QString("没有查询到油品记录！"));
    }

    void typingRunsTheEmployeeSearchAtOnce()
    {
        TestDb &db = m_fx.db();
        seed(db, member("TFormdcryxx"));
        m_fx.dialogs = [](QDialog *d) {
            return Drive::runModal(d, [](QDialog *d) {
                auto *edit = d->findChild<QLineEdit *>("Edit1");
                DBGrid *grid = d->findChild<DBGrid *>("DBGrid1");
                // Moves the focus from the list to the edit, so that the keystrokes land there.
                QTest::mouseClick(edit, Qt::LeftButton);
                Drive::type("氧");
                // "氧" occurs only in "工业氧气 50%", hence one row; Backspace empties the edit and all
                // five return. No button is pressed in between.
                QCOMPARE(grid->gridModel()->rowCount(), 1);
                Drive::key(Qt::Key_Backspace);
                QCOMPARE(grid->gridModel()->rowCount(), Names.size());
            });
        };
        PickListDialog::pickBy(nullptr, PickLists::dcryxx(), "");
    }

    void wheelMovesTheFocusedGridOneRow()
    {
        TestDb &db = m_fx.db();
        seed(db, member("TFormdcsp"));
        QList<int> seen;
        m_fx.dialogs = [&](QDialog *d) {
            return Drive::runModal(d, [&](QDialog *d) {
                DBGrid *grid = d->findChild<DBGrid *>("DBGrid1");
                Drive::clickRow(grid, 2);
                // If the grid never gets the focus, the early return leaves seen empty and the
                // comparison at the end fails.
                if (!QTest::qWaitFor([&] { return grid->hasFocus(); }))
                    return;
                auto wheel = [&](int delta) {
                    const QPointF pos = grid->viewport()->rect().center();
                    // The angle delta is the last QPoint; the pixel delta before it stays null.
                    // Sending straight to the viewport bypasses the real pointer position.
                    QWheelEvent e(pos, grid->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(grid->viewport(), &e);
                    seen << grid->currentRow();
                };
                // Starting from row 2, the three turns lead to rows 1, 0 and 1. A grid that scaled
                // by delta would jump two rows on 240 and three on -360.
                wheel(240);    // away from the user: one row up, whatever the delta
                wheel(120);
                wheel(-360);   // towards the user: one row down
            });
        };
        // Empty text matches all five seeded rows, which makes the dialog open and gives the wheel
        // rows to move through.
        PickListDialog::pickBy(nullptr, PickLists::dcsp(), "");
        QCOMPARE(seen, (QList<int>{1, 0, 1}));
    }
};

// Supplies main() with an application object. The class is declared in a .cpp file with Q_OBJECT,
// so its moc code has to be included below.
QTEST_MAIN(TstPickLists)
#include "tst_picklists.moc"
