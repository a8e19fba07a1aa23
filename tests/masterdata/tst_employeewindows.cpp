/*
 * Drives the employee list and its add and edit dialogs through simulated typing, clicks and wheel
 * turns, then compares the database, the grid, the status bar and the message log with what is
 * expected. Each test makes its own TestDb, and all but one seed it with the same three employees,
 * so codes, counts and row numbers in the checks refer to that seed. A modal dialog holds up the
 * press that opens it, so its hook, like those for file choice and program start, must be set
 * before that press. Message answers are scripted too, and hooks and script are set up or taken
 * down around each test.
 */
#include "testdb.h"
#include "uiscript.h"
#include "uidrive.h"
#include "xlsread.h"
#include "filesizelimit.h"
#include "admin/session.h"
#include "common/ui/tbrdateform.h"
#include "data/dialect.h"
#include "masterdata/ui/employeewindows.h"
#include "platform/desktop.h"
#include "platform/safefile.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

// The employee list and its dialogs driven as an operator would: fields typed, buttons
// pressed, questions answered; checked against the stored rows and what the list shows.
class TstEmployeeWindows : public QObject {
    Q_OBJECT

    static void seed(TestDb &db)
    {
        // Columns are code, name, mnemonic, phone, post and hire date. The values overlap on
        // purpose for the checks: Y0001 and Y0003 share a surname and a post, and all three phones
        // begin with 138.
        const QList<QStringList> rows = {{"Y0001", "张三", "zs", "13800000001", "送气工", "2023-01-05"},
                                         {"Y0002", "李四", "ls", "13800000002", "司机", "2023-06-30"},
                                         {"Y0003", "张丽", "zl", "13800000003", "送气工", "2024-02-29"}};
        for (const QStringList &r : rows)
            db.exec("insert into jf_ygb (ygbh, ygxm, pyzjh, lxdh, zw, rzdrq, jbgz, bzsm) "
                    "values (:b, :x, :p, :d, :z, :r, 3000, '')",
                    {{"b", r[0]}, {"x", r[1]}, {"p", r[2]}, {"d", r[3]}, {"z", r[4]},
                     {"r", Dialect::dateParam(QDate::fromString(r[5], "yyyy-MM-dd"))}});
    }
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(name); }
    static int count(TestDb &db, const QString &sql) { return db.scalar(sql).toInt(); }
    // Reads the codes from the grid's model from the top row down, so comparing the result checks
    // the order of the rows as well as which ones are shown.
    static QStringList shownCodes(TFormygcx &w)
    {
        QStringList out;
        for (int r = 0; r < w.grid()->gridModel()->rowCount(); ++r)
            out << w.grid()->gridModel()->value(r, "ygbh").toString();
        return out;
    }
    // Shows a dialog the hook received as the active window, so focus can be checked.
    static bool showActive(QDialog *d)
    {
        d->show();
        QApplication::setActiveWindow(d);
        return QTest::qWaitForWindowActive(d);
    }
    // The next modal dialog of type D runs as in the program while `body` works in it.
    template <typename D>
    static void onDialog(std::function<void(D *)> body)
    {
        // The hook takes its own copy of body, because the parameter is gone by the time a later
        // press opens the dialog. A dialog of another type fails the cast and is answered Rejected
        // without being run.
        Modal::setHook([body](QDialog *dlg) -> int {
            if (auto *d = qobject_cast<D *>(dlg))
                return Drive::runModal(d, [body](QDialog *d) { body(static_cast<D *>(d)); });
            return int(QDialog::Rejected);
        });
    }
    // A failed QVERIFY leaves this helper only: the test is marked failed, but the caller goes on
    // with its next line.
    static void fill(QWidget *field, const QString &text) { QVERIFY(Drive::fill(field, text)); }
    static void press(QWidget *w, const char *name) { QVERIFY(Drive::press(button(w, name))); }
    // Scripts the replies from here on: questions get yes or no as given, every other kind of
    // message gets true. The log is emptied as well, so later checks of its size count from this
    // call.
    static void answer(bool yes)
    {
        Msg::clearLog();
        Msg::setScript([yes](const Msg::Shown &s) { return s.kind == Msg::Kind::Question ? yes : true; });
    }

private slots:
    // Qt Test runs this before every test function and every data row, so each starts with a reset
    // session, an empty message log and questions answered yes.
    void init()
    {
        Session::reset();
        answer(true);
    }
    // Runs after each test, failed ones included. The file and desktop hooks hold references to
    // local variables of the test that set them, so they must not stay in place for the next one.
    void cleanup()
    {
        endScriptedUi();
        FileDialogs::clearHook();
        Desktop::setHook(nullptr);
    }

    // Each row gives the two search fields and the codes that must remain, in grid order. An empty
    // field sets no condition.
    void listSearchesAndCounts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << "" << "" << QStringList{"Y0001", "Y0002", "Y0003"};
        QTest::newRow("mnemonic two letters") << "zs" << "" << QStringList{"Y0001"};
        // The name field also matches the start of the name itself: this character finds Y0001 and
        // Y0003 but not Y0002.
        QTest::newRow("chinese prefix") << "张" << "" << QStringList{"Y0001", "Y0003"};
        QTest::newRow("contact exact") << "" << "13800000002" << QStringList{"Y0002"};
        // All three phones start with 138, yet nothing may be found: the phone has to match in
        // full.
        QTest::newRow("contact part") << "" << "138" << QStringList{};
    }
    void listSearchesAndCounts()
    {
        QFETCH(QString, name);
        QFETCH(QString, contact);
        QFETCH(QStringList, expected);
        TestDb db;
        seed(db);
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        // The count is there before any query is pressed, so showing the window already loads the
        // list.
        QCOMPARE(w.statusBar()->panelText(1), QString("3"));
        fill(w.m_nameOrMnemonic, name);
        fill(w.m_phone, contact);
        press(&w, "btnQuery");
        QCOMPARE(shownCodes(w), expected);
        QCOMPARE(w.statusBar()->panelText(1), QString::number(expected.size()));
        // A search that finds nothing is no error: the grid is empty, the panel shows 0 and no
        // message appears.
        QVERIFY(Msg::log().isEmpty());
    }

    void addSavesResetsAndStandsOnTheNewRow()
    {
        TestDb db;
        seed(db);
        // With this post blank, only the post shared by Y0001 and Y0003 is left. The dialog must
        // then offer one entry, which shows that duplicates are merged and empty posts left out.
        db.exec("update jf_ygb set zw = '' where ygbh = 'Y0002'");
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        // This body does not run here but inside the btnAdd press below, while the dialog is open.
        onDialog<TFormxzyg>([&](TFormxzyg *d) {
            // Y0001 to Y0003 are stored, so the dialog proposes the next number.
            QCOMPARE(d->m_code->text(), QString("Y0004"));
            QCOMPARE(d->m_post->count(), 1);   // the stored posts, once each
            QCOMPARE(d->m_post->itemText(0), QString("送气工"));
            QCOMPARE(d->m_post->currentText(), QString());
            QVERIFY(d->m_contact->isHidden());
            fill(d->m_name, "王小明");
            QCOMPARE(d->m_mnemonic->text(), QString("wxm"));
            // This has to come after the name, since filling the name writes the mnemonic. The
            // stored row is checked for "xm" later, not for the derived "wxm".
            fill(d->m_mnemonic, "xm");          // typed by hand, kept
            fill(d->m_phone, "13900000000");
            fill(d->m_hireDate, "2024-03-05");
            fill(d->m_post, "会计");
            fill(d->m_remark, "新来的");
            // In this dialog BitBtn2 saves; in the edit dialog the button of the same name
            // cancels.
            press(d, "BitBtn2");
            QCOMPARE(Msg::lastText(), QString("保存成功！"));
            QCOMPARE(d->m_code->text(), QString("Y0005"));   // ready for the next one
            QCOMPARE(d->m_name->text(), QString());
            // The post typed for Y0004 was new, so after the save it joins the list: one entry
            // becomes two.
            QCOMPARE(d->m_post->count(), 2);
        });
        press(&w, "btnAdd");
        QCOMPARE(db.scalar("select pyzjh from jf_ygb where ygbh = 'Y0004'").toString(), QString("xm"));
        QCOMPARE(db.scalar("select zw from jf_ygb where ygbh = 'Y0004'").toString(), QString("会计"));
        QCOMPARE(db.scalar("select jbgz from jf_ygb where ygbh = 'Y0004'").toDouble(), 0.0);   // empty wage is 0
        QCOMPARE(Dialect::toDate(db.scalar("select rzdrq from jf_ygb where ygbh = 'Y0004'")), QDate(2024, 3, 5));
        // The list stands on Y0004, the row just saved, and not on Y0005, which the dialog had
        // merely proposed next.
        QCOMPARE(w.grid()->currentValue("ygbh").toString(), QString("Y0004"));
        QCOMPARE(w.statusBar()->panelText(1), QString("4"));
    }

    // The focus column names the field that must hold the focus after the refusal; empty means the
    // save button keeps it. Most rows use the stored code Y0001, so a save that removed the old
    // row before checking would show up as a lost employee.
    void addRefusesEmptyFieldsAndUnreadableValues_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("wage");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no code") << "" << "王五" << "2024-01-01" << "1" << "员工编号不能为空！" << "";
        QTest::newRow("no name") << "Y0001" << "" << "2024-01-01" << "1" << "员工姓名不能为空！" << "";
        QTest::newRow("no date") << "Y0001" << "王五" << "" << "1" << "入职日期不能为空！" << "";
        // 2023 is not a leap year, so this text has the right form but names no day. It gets the
        // message for an invalid date, not the one for an empty field.
        QTest::newRow("no such day") << "Y0001" << "王五" << "2023-02-29" << "1"
                                     << "入职日期“2023-02-29”不是有效的日期，请按2024-03-05的样式输入！" << "Edit7";
        QTest::newRow("date words") << "Y0001" << "王五" << "昨天" << "1"
                                    << "入职日期“昨天”不是有效的日期，请按2024-03-05的样式输入！" << "Edit7";
        QTest::newRow("wage letters") << "Y0001" << "王五" << "2024-01-01" << "12a"
                                      << "基本工资“12a”不是有效的数字！" << "Edit8";
    }
    // Nothing is written, and the employee whose code is being saved is not removed.
    void addRefusesEmptyFieldsAndUnreadableValues()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, date);
        QFETCH(QString, wage);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestDb db;
        seed(db);
        TFormxzyg d;
        d.ini();
        QVERIFY(showActive(&d));
        fill(d.m_code, code);
        fill(d.m_name, name);
        fill(d.m_hireDate, date);
        fill(d.m_wage, wage);
        // Moves the focus off the field filled last, so that finding it on Edit7 or Edit8
        // afterwards is the work of the refused save.
        QTest::mouseClick(d.m_phone, Qt::LeftButton);
        press(&d, "BitBtn2");
        QCOMPARE(Msg::lastText(), message);
        // Exactly one message: the checks stop at the first fault.
        QCOMPARE(Msg::log().size(), 1);
        // an empty field moves no focus: it stays on the button clicked
        QCOMPARE(QApplication::focusWidget()->objectName(), focus.isEmpty() ? QString("BitBtn2") : focus);
        QCOMPARE(count(db, "select count(*) from jf_ygb"), 3);
        QCOMPARE(db.scalar("select ygxm from jf_ygb where ygbh = 'Y0001'").toString(), QString("张三"));
    }

    // Typing Y0002 over the proposed code makes the save replace that employee: still one row
    // under the code, with the new name and wage, and still three rows in all.
    void addUnderAStoredCodeReplacesThatEmployee()
    {
        TestDb db;
        seed(db);
        TFormxzyg d;
        d.ini();
        QVERIFY(Drive::showActive(&d));
        fill(d.m_code, "Y0002");
        fill(d.m_name, "赵六");
        fill(d.m_hireDate, "2024-05-01");
        fill(d.m_wage, "4100.5");
        press(&d, "BitBtn2");
        QCOMPARE(count(db, "select count(*) from jf_ygb where ygbh = 'Y0002'"), 1);
        QCOMPARE(db.scalar("select ygxm from jf_ygb where ygbh = 'Y0002'").toString(), QString("赵六"));
        QCOMPARE(db.scalar("select jbgz from jf_ygb where ygbh = 'Y0002'").toDouble(), 4100.5);
        QCOMPARE(count(db, "select count(*) from jf_ygb"), 3);
    }

    void nameFillsTheMnemonicAndTheDateButtonPicks()
    {
        TestDb db;
        TFormxzyg d;
        d.ini();
        QVERIFY(showActive(&d));
        fill(d.m_name, "液化气");
        QCOMPARE(d.m_mnemonic->text(), QString("yhq"));
        // Emptying the name empties the mnemonic too, so none is left over from an earlier name.
        fill(d.m_name, "");
        QCOMPARE(d.m_mnemonic->text(), QString());
        // ">>>" shows only while the date field has the focus
        QVERIFY(d.m_pickDateOrConfirm->isHidden());
        QTest::mouseClick(d.m_hireDate, Qt::LeftButton);
        QTRY_VERIFY(d.m_pickDateOrConfirm->isVisible());
        // Runs only the date form and presses its BitBtn5 with the calendar untouched, which must
        // put today's date in the field. Any other dialog is rejected.
        Modal::setHook([](QDialog *dlg) {
            if (!qobject_cast<TBrDateForm *>(dlg))
                return int(QDialog::Rejected);
            return Drive::runModal(dlg, [](QDialog *dlg) { QVERIFY(Drive::press(dlg->findChild<QPushButton *>("BitBtn5"))); });
        });
        press(&d, "BitBtn1");
        QCOMPARE(d.m_hireDate->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QVERIFY(d.m_pickDateOrConfirm->isHidden());
        // After a date is picked the focus goes on to the wage, which is also why the date button
        // is hidden again.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.m_wage));
        QTest::mouseClick(d.m_phone, Qt::LeftButton);
        QTRY_VERIFY(d.m_pickDateOrConfirm->isHidden());
    }

    void editChangesTheRowAndRefusesUnreadableValues()
    {
        TestDb db;
        seed(db);
        // The mnemonic is set to differ from the "zs" the seed holds for this name, so the dialog
        // shows which of the two it uses.
        db.exec("update jf_ygb set pyzjh = 'zhs', lxr = '老张' where ygbh = 'Y0001'");
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        Drive::clickRow(w.grid(), 0);
        // Starts false and is set only inside the dialog, so the check after the press also fails
        // if the dialog never opened.
        bool rejectedFirst = false;
        onDialog<TFormxgyg>([&](TFormxgyg *d) {
            QCOMPARE(d->m_code->text(), QString("Y0001"));
            QCOMPARE(d->m_mnemonic->text(), QString("zhs"));   // the stored mnemonic wins
            QCOMPARE(d->m_contact->text(), QString("老张"));
            QVERIFY(!d->m_contact->isHidden());
            QCOMPARE(d->m_hireDate->text(), QString("2023-01-05"));
            QCOMPARE(d->m_wage->text(), QString("3000"));
            QCOMPARE(d->m_post->count(), 0);                // no post list here
            QCOMPARE(d->m_post->currentText(), QString("送气工"));
            fill(d->m_wage, "3千");
            // The add dialog uses this button to pick a date; here the same member confirms the
            // edit.
            QVERIFY(Drive::press(d->m_pickDateOrConfirm));
            rejectedFirst = d->result() != QDialog::Accepted && d->isVisible();
            QCOMPARE(Msg::lastText(), QString("基本工资“3千”不是有效的数字！"));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->m_wage));
            fill(d->m_wage, "");                         // empty reads as 0
            // Month and day may be typed without leading zeros: this is stored as 2023-01-06.
            fill(d->m_hireDate, "2023-1-6");
            fill(d->m_code, "Y0100");                    // the code may change
            fill(d->m_post, "队长");
            QVERIFY(Drive::press(d->m_pickDateOrConfirm));
        });
        press(&w, "btnEdit");
        QVERIFY(rejectedFirst);
        // No row is left under the old code, so changing Y0001 to Y0100 moves the record instead
        // of adding a second one.
        QCOMPARE(count(db, "select count(*) from jf_ygb where ygbh = 'Y0001'"), 0);
        QCOMPARE(db.scalar("select zw from jf_ygb where ygbh = 'Y0100'").toString(), QString("队长"));
        QCOMPARE(db.scalar("select jbgz from jf_ygb where ygbh = 'Y0100'").toDouble(), 0.0);
        QCOMPARE(Dialect::toDate(db.scalar("select rzdrq from jf_ygb where ygbh = 'Y0100'")), QDate(2023, 1, 6));
        QCOMPARE(w.grid()->currentValue("ygbh").toString(), QString("Y0100"));

        // Cancelled: nothing changes.
        Drive::clickRow(w.grid(), 1);
        // A new hook for the second row: the name is changed, then BitBtn2, which cancels in this
        // dialog, is pressed, and the typed name must not reach the table.
        onDialog<TFormxgyg>([&](TFormxgyg *d) {
            fill(d->m_name, "改了");
            press(d, "BitBtn2");
        });
        press(&w, "btnEdit");
        QCOMPARE(count(db, "select count(*) from jf_ygb where ygxm = '改了'"), 0);
    }

    void deleteAsksFirstAndRecounts()
    {
        TestDb db;
        seed(db);
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        Drive::clickRow(w.grid(), 1);
        // Answers the question with No first: it must be asked once and all three rows must stay.
        // The same press with Yes then deletes Y0002, the row clicked above.
        answer(false);
        press(&w, "btnDelete");
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log().first().kind, Msg::Kind::Question);
        QCOMPARE(Msg::log().first().caption, QString("询问"));
        QCOMPARE(Msg::log().first().text, QString("您确定要删除选中的记录吗？"));
        QCOMPARE(count(db, "select count(*) from jf_ygb"), 3);
        answer(true);
        press(&w, "btnDelete");
        QCOMPARE(count(db, "select count(*) from jf_ygb where ygbh = 'Y0002'"), 0);
        QCOMPARE(shownCodes(w), (QStringList{"Y0001", "Y0003"}));
        QCOMPARE(w.statusBar()->panelText(1), QString("2"));
    }

    void wheelMovesTheFocusedGridOneRow()
    {
        TestDb db;
        seed(db);
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.grid()->setFocus();
        QTRY_VERIFY(w.grid()->hasFocus());
        // Starts on the middle of the three rows, so there is a row below to move to.
        w.grid()->selectRow(1);
        const QPointF pos = w.grid()->viewport()->rect().center();
        // An angle delta of -120 is one notch of an ordinary wheel turned towards the user, which
        // must move the current row from 1 to 2. The event goes to the viewport, where a Qt scroll
        // area receives its wheel events.
        QWheelEvent down(pos, w.grid()->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.grid()->viewport(), &down);
        QCOMPARE(w.grid()->currentRow(), 2);
    }

    // The same export where the disk is full: the want of room is told, the old file
    // stays, nothing is left beside it and no spreadsheet program is started.
    void exportOnAFullDisk()
    {
        TestDb db;
        seed(db);
        QTemporaryDir dir;
        const QString path = dir.filePath("员工.xls");
        // The target exists beforehand, so the export has to ask about overwriting, and the text
        // "old" shows later whether the file was touched.
        QVERIFY(SafeFile::writeAll(path, "old"));
        FileDialogs::setHook([&](const FileDialogs::Request &) { return path; });
        QString opened;
        Desktop::setHook([&](const QString &p) {
            opened = p;
            return true;
        });
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        {
            // The inner block ends the limit object's life right after the export, before the
            // files are read back.
            FileSizeLimit limit(100);
            press(&w, "btnExport");   // "该文件已经存在，要覆盖吗？" answered Yes
        }
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Error);
        QCOMPARE(Msg::lastText(), FileSizeLimit::message(path));
        QCOMPARE(XlsRead::readFile(path), QByteArray("old"));
        // The folder must hold the old file alone, so a temporary file left by the failed write
        // would be noticed.
        QCOMPARE(FileSizeLimit::files(dir.path()), QStringList{"员工.xls"});
        QVERIFY(opened.isEmpty());
    }

    void exportWritesTheShownColumns()
    {
        TestDb db;
        seed(db);
        QTemporaryDir dir;
        const QString path = dir.filePath("员工.xls");
        FileDialogs::setHook([&](const FileDialogs::Request &) { return path; });
        QString opened;
        Desktop::setHook([&](const QString &p) {
            opened = p;
            return true;
        });
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        press(&w, "btnExport");
        // Checked before the possible skip, so the handover of the file to the desktop is tested
        // even without python3-xlrd.
        QCOMPARE(opened, path);
        if (XlsRead::python().isEmpty())
            QSKIP("python3-xlrd is not installed");
        QString error;
        const QJsonArray sheet = XlsRead::sheet(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // One title row and three employees. Row 3, column 1 is therefore the name of Y0003.
        QCOMPARE(sheet.size(), 4);
        QCOMPARE(sheet[0].toArray()[0].toObject()["v"].toString(), QString("员工编号"));
        QCOMPARE(sheet[3].toArray()[1].toObject()["v"].toString(), QString("张丽"));
    }

    // Without a program for .xls files the export still wrote the whole file: the person is
    // told where it is, not that the export failed.
    void exportWithoutASpreadsheetProgramSaysWhereTheFileIs()
    {
        TestDb db;
        seed(db);
        QTemporaryDir dir;
        const QString path = dir.filePath("员工.xls");
        FileDialogs::setHook([&](const FileDialogs::Request &) { return path; });
        // Returning false stands for a desktop that has no program to open the file.
        Desktop::setHook([](const QString &) { return false; });
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        press(&w, "btnExport");
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log().first().kind, Msg::Kind::Information);
        // The path is compared with native separators, the form in which the message shows it to
        // the user.
        QVERIFY2(Msg::lastText().startsWith("数据导出完毕！") && Msg::lastText().contains(QDir::toNativeSeparators(path)),
                 qPrintable(Msg::lastText()));
        QVERIFY(!Msg::lastText().contains("无法调用Excel"));
        QVERIFY(QFileInfo(path).size() > 0);
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstEmployeeWindows)
#include "tst_employeewindows.moc"
