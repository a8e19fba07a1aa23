/*
 * Checks the gas names in table s_spmcb from the save helpers up to the windows. MasterSave is
 * called directly for number reading and for the replace by key, while the add dialog and the list
 * window are driven by typing and clicking, with the stored rows and logged messages compared
 * afterwards. Most tests start from the three gases of seed, which has to run before a dialog or
 * list reads the table. A dialog opened from the list is worked by the function given to onDialog,
 * and an export goes to the path given to exportTo; both are set before the button is pressed.
 */
#include "uidrive.h"
#include "windowfixture.h"
#include "admin/session.h"
#include "app/ui/formmain.h"
#include "common/ui/windowregistry.h"
#include "masterdata/gasnames.h"
#include "masterdata/mastersave.h"
#include "masterdata/ui/gaslistwindow.h"
#include "masterdata/ui/gasdialogs.h"
#include "platform/desktop.h"
#include "platform/safefile.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialogs.h"
#include "xlsread.h"
#include "filesizelimit.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// Gas names: the add dialog's checks and codes, the edit and delete of the list, and the
// master-save steps they use.
namespace {
// findChild gives null when no line edit has this name. The company field cbssgs is a combo box
// and so has to be fetched by its own type.
QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
// Typed into a field and a click on a visible button, as a person does.
#define FILL(field, text) QVERIFY(Drive::fill((field), (text)))
// In a lambda passed to onDialog a failed check ends that lambda alone; the test is marked as
// failed but runs on after the dialog.
#define PRESS(w, name) QVERIFY(Drive::click((w), (name)))

// Runs the query on the connection Tdbhouse::adoacccon and gives the first column of each row as
// text, in the order of the query. Callers that expect several rows therefore need an "order by"
// to compare reliably.
QStringList column(TestDb &db, const QString &sql)
{
    Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r)
        out << q.value(r, 0).toString();
    q.close();
    return out;
}

// The tests rely on details of these rows: the codes end at S0003, so the add dialog proposes
// S0004; two of the names contain "气" and one contains "氧"; S0001 alone has a model and a count,
// which an edit must keep, and a unit other than "吨", which an edit must change.
void seed(TestDb &db)
{
    db.exec("insert into s_spmcb (spbh, spmc, dw, ssgs, xhgg, qcmpsl) values ('S0001', '丙烷', '瓶', '一公司', '50KG', 3)");
    db.exec("insert into s_spmcb (spbh, spmc, dw, ssgs) values ('S0002', '氧气', '吨', '二公司')");
    db.exec("insert into s_spmcb (spbh, spmc, dw, ssgs) values ('S0003', '氮气', '吨', '一公司')");
}
}

class TstGasNames : public QObject {
    Q_OBJECT
    WindowFixture m_fx;

    // The next modal dialog runs as in the program while `person` works in it.
    void onDialog(const std::function<void(QDialog *)> &person)
    {
        // The function is copied into the hook, which stays set until the next call replaces it.
        // What the function captures by reference must still be alive when the button is pressed.
        m_fx.dialogs = [person](QDialog *d) { return Drive::runModal(d, person); };
    }

private slots:
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }

    void typedNumbers()
    {
        // Empty text counts as 0 and spaces around a number are ignored, but a lone "." throws and
        // is not taken as 0.
        QCOMPARE(MasterSave::typedNumber(""), 0.0);
        QCOMPARE(MasterSave::typedNumber(" 2.5 "), 2.5);
        QVERIFY_THROWS_EXCEPTION(DbError, MasterSave::typedNumber("."));
    }

    // A replace whose insert fails leaves the stored rows as they were.
    void replaceIsOneTransaction()
    {
        TestDb &db = m_fx.db();
        seed(db);
        // The unknown column makes the insert fail. S0001 must still be there, so the removal of
        // the old row may not outlast a failed insert.
        QVERIFY_THROWS_EXCEPTION(DbError, MasterSave::replaceByKey("s_spmcb", "spbh", "S0001",
                                                                    {{"spbh", "S0001"}, {"nosuchcolumn", 1}}));
        QCOMPARE(db.scalar("select count(*) from s_spmcb where spbh = 'S0001'").toInt(), 1);
        // The key is given as "s0001" while the row holds "S0001". If the match minded case, the
        // old row would stay and the query below would return two names.
        MasterSave::replaceByKey("s_spmcb", "spbh", "s0001", {{"spbh", "S0001"}, {"spmc", "丙烷二"}});
        QCOMPARE(column(db, "select spmc from s_spmcb where spbh = 'S0001'"), QStringList{"丙烷二"});
    }

    // Two gases saved in a row get S0001 and S0002; the dialog stays open and empty.
    void addDialogSavesOneAfterAnother()
    {
        TestDb &db = m_fx.db();
        int refills = 0;
        Tformxzspxx d(nullptr, [&] { ++refills; });
        d.ini();
        QVERIFY(Drive::showActive(&d));
        // With no gas stored, the proposed code starts at S0001.
        QCOMPARE(edit(&d, "Edit1")->text(), QString("S0001"));
        FILL(edit(&d, "Edit2"), "丙烷");
        FILL(Drive::child<QComboBox>(&d, "cbssgs"), "一公司");
        FILL(edit(&d, "Edit4"), "备注");
        PRESS(&d, "BitBtn1");
        // A successful add shows no message; the cleared fields and the next code are the sign
        // that it worked.
        QVERIFY(Msg::log().isEmpty());
        QCOMPARE(edit(&d, "Edit1")->text(), QString("S0002"));
        QCOMPARE(edit(&d, "Edit2")->text(), QString());
        QCOMPARE(Drive::child<QComboBox>(&d, "cbssgs")->currentText(), QString());
        QCOMPARE(Drive::child<QComboBox>(&d, "cbssgs")->count(), 1);   // the companies stored so far
        FILL(edit(&d, "Edit2"), "丙烷");        // the same name again under a new code
        PRESS(&d, "BitBtn1");
        // One callback per save, so two after two saves.
        QCOMPARE(refills, 2);
        // In SQL a null operand makes the whole || result null, so the second line also shows that
        // company and remark left empty are stored as empty text. The unit "吨" was not typed; the
        // save supplies it.
        QCOMPARE(column(db, "select spbh || '|' || spmc || '|' || dw || '|' || ssgs || '|' || bzsm from s_spmcb order by spbh"),
                 (QStringList{"S0001|丙烷|吨|一公司|备注", "S0002|丙烷|吨||"}));
        // The number fields were left empty, which typedNumber reads as 0.
        QCOMPARE(db.scalar("select qcmpsl + qckpsl + mptcje + kptcje + sx + xx from s_spmcb where spbh = 'S0001'").toDouble(), 0.0);
    }

    void addDialogRefuses_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Each row has a single fault, so the message can come from one check alone. The last two
        // rows differ in case only: "s0002" clashes with the stored S0002.
        QTest::newRow("empty code") << "" << "丙烷" << "商品编号不能为空！";
        QTest::newRow("empty name") << "S0009" << "" << "商品名称不能为空！";
        QTest::newRow("existing code") << "S0002" << "新气" << "存在相同记录！";
        QTest::newRow("existing code other case") << "s0002" << "新气" << "存在相同记录！";
    }
    void addDialogRefuses()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        TestDb &db = m_fx.db();
        seed(db);
        Tformxzspxx d(nullptr);
        d.ini();
        QVERIFY(Drive::showActive(&d));
        // S0001 to S0003 are stored, so the next free code is offered; the test then types over
        // it.
        QCOMPARE(edit(&d, "Edit1")->text(), QString("S0004"));
        FILL(edit(&d, "Edit1"), code);
        FILL(edit(&d, "Edit2"), name);
        PRESS(&d, "BitBtn1");
        QCOMPARE(Msg::lastText(), message);
        // The three seeded gases are still the only rows, so the refused save stored nothing.
        QCOMPARE(db.scalar("select count(*) from s_spmcb").toInt(), 3);
        QCOMPARE(edit(&d, "Edit2")->text(), name);   // nothing reset
    }

    // After an add the list shows every gas by name though its filter stays; "查询" filters again.
    void listAfterAdd()
    {
        TestDb &db = m_fx.db();
        seed(db);
        TFormspxxcx w;
        QVERIFY(Drive::showActive(&w));
        // Panel 1 of the status bar holds the number of rows found, here the three seeded gases.
        QCOMPARE(w.statusBar()->panelText(1), QString("3"));
        FILL(Drive::child<QLineEdit>(&w, "Edit1"), "氧");
        PRESS(&w, "btnQuery");
        QCOMPARE(w.grid()->gridModel()->rowCount(), 1);
        // Typing the name is enough, since the dialog already proposes a code; with an empty code
        // the save would be refused.
        onDialog([&](QDialog *d) {
            FILL(edit(d, "Edit2"), "乙炔");
            PRESS(d, "BitBtn1");
        });
        PRESS(&w, "btnAdd");
        QStringList names;
        for (int r = 0; r < w.grid()->gridModel()->rowCount(); ++r)
            names << w.grid()->gridModel()->value(r, "spmc").toString();
        // The expected order is read from the database instead of written out, because how Chinese
        // names sort depends on its collation.
        QCOMPARE(names, column(db, "select spmc from s_spmcb order by spmc"));
        QCOMPARE(names.size(), 4);
        QCOMPARE(Drive::child<QLineEdit>(&w, "Edit1")->text(), QString("氧"));
        // The refill after the add leaves the count alone: the panel still shows 1 from the
        // filtered search while the grid holds four rows.
        QCOMPARE(w.statusBar()->panelText(1), QString("1"));
        PRESS(&w, "btnQuery");
        // The new gas "乙炔" does not contain "氧", so the filter leaves one row again.
        QCOMPARE(w.grid()->gridModel()->rowCount(), 1);
    }

    // The edit keeps the code, writes the unit "吨" and takes an empty name as it is;
    // the list comes back on the row last clicked.
    void editFromTheList()
    {
        TestDb &db = m_fx.db();
        seed(db);
        TFormspxxcx w;
        QVERIFY(Drive::showActive(&w));
        // Going to row 1 first makes the click on row 0 a real change of row;
        // Session::SelectedKey, from which the test reads the selection, must follow the last
        // click.
        Drive::clickRow(w.grid(), 1);
        Drive::clickRow(w.grid(), 0);
        QCOMPARE(Session::SelectedKey, QString("S0001"));
        onDialog([&](QDialog *d) {
            // The code identifies the row being edited, so it is shown but cannot be typed over.
            QVERIFY(edit(d, "Edit1")->isReadOnly());
            QCOMPARE(edit(d, "Edit1")->text(), QString("S0001"));
            QCOMPARE(edit(d, "Edit2")->text(), QString("丙烷"));
            QCOMPARE(edit(d, "Edit3")->text(), QString("50KG"));
            QCOMPARE(edit(d, "Edit5")->text(), QString("3"));
            QCOMPARE(d->findChild<QComboBox *>("cbssgs")->currentText(), QString("一公司"));
            // The add dialog refuses an empty name, the edit dialog stores it.
            FILL(edit(d, "Edit2"), "");
            FILL(edit(d, "Edit4"), "改过");
            PRESS(d, "BitBtn1");
        });
        PRESS(&w, "btnEdit");
        QVERIFY(Msg::log().isEmpty());
        // The row with the lowest iid must still be S0001. A row inserted anew would come after
        // S0002 and S0003, and this query would then return another gas.
        QCOMPARE(column(db, "select spbh || '|' || spmc || '|' || dw || '|' || bzsm || '|' || xhgg from s_spmcb where iid = "
                            "(select min(iid) from s_spmcb)"),
                 QStringList{"S0001||吨|改过|50KG"});
        // The count of 3 was loaded into the dialog and not touched, so it has to come back
        // unchanged from the save.
        QCOMPARE(db.scalar("select qcmpsl from s_spmcb where spbh = 'S0001'").toDouble(), 3.0);
        QCOMPARE(w.grid()->currentValue("spbh").toString(), QString("S0001"));

        // "返回" in the edit dialog stores nothing
        onDialog([&](QDialog *d) {
            FILL(edit(d, "Edit2"), "不存");
            PRESS(d, "BitBtn2");
        });
        PRESS(&w, "btnEdit");
        QCOMPARE(db.scalar("select count(*) from s_spmcb where spmc = '不存'").toInt(), 0);
    }

    void deleteAsksFirst()
    {
        TestDb &db = m_fx.db();
        seed(db);
        TFormspxxcx w;
        QVERIFY(Drive::showActive(&w));
        // Row 1 is S0002, the code missing from the list at the end.
        Drive::clickRow(w.grid(), 1);
        Msg::setScript([](const Msg::Shown &) { return false; });
        PRESS(&w, "btnDelete");
        QCOMPARE(Msg::lastText(), QString("您确定要删除选择的这条记录吗？"));
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Question);
        QCOMPARE(Msg::log().last().caption, QString("询问"));
        QCOMPARE(db.scalar("select count(*) from s_spmcb").toInt(), 3);
        Msg::setScript([](const Msg::Shown &) { return true; });
        // Pressed again without a new click on the row, so a refused delete must keep the
        // selection.
        PRESS(&w, "btnDelete");
        QCOMPARE(column(db, "select spbh from s_spmcb order by spbh"), (QStringList{"S0001", "S0003"}));
        QCOMPARE(w.grid()->gridModel()->rowCount(), 2);
    }

    void editAndDeleteOnAnEmptyListDoNothing()
    {
        TFormspxxcx w;
        QVERIFY(Drive::showActive(&w));
        bool opened = false;
        // Records that a dialog was opened and returns 0, the value of QDialog::Rejected, so the
        // test cannot hang in a modal dialog.
        m_fx.dialogs = [&](QDialog *) {
            opened = true;
            return 0;
        };
        for (const char *name : {"btnEdit", "btnDelete", "btnExport"}) {
            auto *b = w.findChild<QPushButton *>(name);
            // A button may be hidden or disabled while the list is empty, which is just as good as
            // doing nothing; it is clicked only if a person could click it.
            if (b->isVisible() && b->isEnabled())
                QVERIFY(Drive::click(b));
        }
        QVERIFY(!opened);
        QVERIFY(Msg::log().isEmpty());
    }

    // "导出Excel" writes the list as shown into the chosen .xls file.
    void exportWritesTheList()
    {
        XLSREAD_OR_SKIP();
        TestDb &db = m_fx.db();
        seed(db);
        QTemporaryDir dir;
        const QString path = dir.filePath("gas.xls");
        m_fx.exportTo(path);
        TFormspxxcx w;
        QVERIFY(Drive::showActive(&w));
        FILL(Drive::child<QLineEdit>(&w, "Edit1"), "气");
        PRESS(&w, "btnQuery");
        PRESS(&w, "btnExport");
        QCOMPARE(Msg::lastText(), QString("数据导出完毕！"));
        QString err;
        const QJsonArray rows = XlsRead::sheet(path, &err);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // The filter "气" matches "氧气" and "氮气" but not "丙烷", so there is one title row plus two
        // gases.
        QCOMPARE(rows.size(), 3);   // titles and the two gases the filter shows
        QCOMPARE(rows[0].toArray()[1].toObject()["v"].toString(), QString("气体名称"));
        // Column 0 holds the code and column 1 the name; the first data row is S0002, the second
        // is S0003 with the name "氮气".
        QCOMPARE(rows[1].toArray()[0].toObject()["v"].toString(), QString("S0002"));
        QCOMPARE(rows[2].toArray()[1].toObject()["v"].toString(), QString("氮气"));
    }

    // An export that does not fit on the disk: the want of room is told instead of "done",
    // the file it would replace stays, nothing is left beside it, no folder is opened.
    void exportOnAFullDisk()
    {
        TestDb &db = m_fx.db();
        seed(db);
        QTemporaryDir dir;
        const QString path = dir.filePath("gas.xls");
        // The old content is what the check below looks for: a failed export must not have touched
        // the file it was to replace.
        QVERIFY(SafeFile::writeAll(path, "old"));
        m_fx.exportTo(path);
        TFormspxxcx w;
        QVERIFY(Drive::showActive(&w));
        PRESS(&w, "btnQuery");
        {
            // The braces end the life of the limit right after the export, so the checks that
            // follow run without it.
            FileSizeLimit limit(100);
            PRESS(&w, "btnExport");
        }
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Error);
        QCOMPARE(Msg::lastText(), FileSizeLimit::message(path));
        QCOMPARE(XlsRead::readFile(path), QByteArray("old"));
        QCOMPARE(FileSizeLimit::files(dir.path()), QStringList{"gas.xls"});
        QVERIFY(m_fx.opened.isEmpty());
    }

    void openedFromTheMenu()
    {
        TFormmain m;
        // Enabled first, so that the menu path can be clicked whatever state the entry starts in.
        m.menuItem("N18")->setEnabled(true);
        QVERIFY(Drive::menu(&m, {"基础数据管理", "气体名称管理"}));
        QVERIFY(qobject_cast<TFormspxxcx *>(m.currentChild()));
        QCOMPARE(WindowRegistry::instance("TFormspxxcx"), m.currentChild());
        PRESS(m.currentChild(), "btnClose");
        // Processes events and retries until the value fits or time runs out, as the window may
        // leave the registry after the click has returned.
        QTRY_COMPARE(WindowRegistry::instance("TFormspxxcx"), nullptr);
    }
};

QTEST_MAIN(TstGasNames)
#include "tst_gasnames.moc"
