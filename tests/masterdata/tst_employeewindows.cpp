#include "uidrive.h"
#include "windowfixture.h"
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
    WindowFixture m_fx;

    static void seed(TestDb &db)
    {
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
    void onDialog(std::function<void(D *)> body)
    {
        m_fx.dialogs = [body](QDialog *dlg) -> int {
            if (auto *d = qobject_cast<D *>(dlg))
                return Drive::runModal(d, [body](QDialog *d) { body(static_cast<D *>(d)); });
            return int(QDialog::Rejected);
        };
    }
    static void fill(QWidget *field, const QString &text) { QVERIFY(Drive::fill(field, text)); }
    static void answer(bool yes)
    {
        Msg::clearLog();
        Msg::setScript([yes](const Msg::Shown &s) { return s.kind == Msg::Kind::Question ? yes : true; });
    }

private slots:
    void init()
    {
        m_fx.start();
        answer(true);
    }
    void cleanup() { m_fx.stop(); }

    void listSearchesAndCounts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << "" << "" << QStringList{"Y0001", "Y0002", "Y0003"};
        QTest::newRow("mnemonic two letters") << "zs" << "" << QStringList{"Y0001"};
        QTest::newRow("chinese prefix") << "张" << "" << QStringList{"Y0001", "Y0003"};
        QTest::newRow("contact exact") << "" << "13800000002" << QStringList{"Y0002"};
        QTest::newRow("contact part") << "" << "138" << QStringList{};
    }
    void listSearchesAndCounts()
    {
        QFETCH(QString, name);
        QFETCH(QString, contact);
        QFETCH(QStringList, expected);
        TestDb &db = m_fx.db();
        seed(db);
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        QCOMPARE(w.statusBar()->panelText(1), QString("3"));
        fill(Drive::child<QLineEdit>(&w, "Edit1"), name);
        fill(Drive::child<QLineEdit>(&w, "Edit2"), contact);
        QVERIFY(Drive::click(&w, "btnQuery"));
        QCOMPARE(shownCodes(w), expected);
        QCOMPARE(w.statusBar()->panelText(1), QString::number(expected.size()));
        QVERIFY(Msg::log().isEmpty());
    }

    void addSavesResetsAndStandsOnTheNewRow()
    {
        TestDb &db = m_fx.db();
        seed(db);
        db.exec("update jf_ygb set zw = '' where ygbh = 'Y0002'");
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        onDialog<TFormxzyg>([&](TFormxzyg *d) {
            QCOMPARE(Drive::child<QLineEdit>(d, "Edit5")->text(), QString("Y0004"));
            QCOMPARE(Drive::child<QComboBox>(d, "cbzw")->count(), 1);   // the stored posts, once each
            QCOMPARE(Drive::child<QComboBox>(d, "cbzw")->itemText(0), QString("送气工"));
            QCOMPARE(Drive::child<QComboBox>(d, "cbzw")->currentText(), QString());
            QVERIFY(Drive::child<QLineEdit>(d, "Edit6")->isHidden());
            fill(Drive::child<QLineEdit>(d, "Edit1"), "王小明");
            QCOMPARE(Drive::child<QLineEdit>(d, "Edit2")->text(), QString("wxm"));
            fill(Drive::child<QLineEdit>(d, "Edit2"), "xm");          // typed by hand, kept
            fill(Drive::child<QLineEdit>(d, "Edit3"), "13900000000");
            fill(Drive::child<QLineEdit>(d, "Edit7"), "2024-03-05");
            fill(Drive::child<QComboBox>(d, "cbzw"), "会计");
            fill(Drive::child<QLineEdit>(d, "Edit4"), "新来的");
            QVERIFY(Drive::click(d, "BitBtn2"));
            QCOMPARE(Msg::lastText(), QString("保存成功！"));
            QCOMPARE(Drive::child<QLineEdit>(d, "Edit5")->text(), QString("Y0005"));   // ready for the next one
            QCOMPARE(Drive::child<QLineEdit>(d, "Edit1")->text(), QString());
            QCOMPARE(Drive::child<QComboBox>(d, "cbzw")->count(), 2);
        });
        QVERIFY(Drive::click(&w, "btnAdd"));
        QCOMPARE(db.scalar("select pyzjh from jf_ygb where ygbh = 'Y0004'").toString(), QString("xm"));
        QCOMPARE(db.scalar("select zw from jf_ygb where ygbh = 'Y0004'").toString(), QString("会计"));
        QCOMPARE(db.scalar("select jbgz from jf_ygb where ygbh = 'Y0004'").toDouble(), 0.0);   // empty wage is 0
        QCOMPARE(Dialect::toDate(db.scalar("select rzdrq from jf_ygb where ygbh = 'Y0004'")), QDate(2024, 3, 5));
        QCOMPARE(w.grid()->currentValue("ygbh").toString(), QString("Y0004"));
        QCOMPARE(w.statusBar()->panelText(1), QString("4"));
    }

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
        TestDb &db = m_fx.db();
        seed(db);
        TFormxzyg d;
        d.ini();
        QVERIFY(showActive(&d));
        fill(Drive::child<QLineEdit>(&d, "Edit5"), code);
        fill(Drive::child<QLineEdit>(&d, "Edit1"), name);
        fill(Drive::child<QLineEdit>(&d, "Edit7"), date);
        fill(Drive::child<QLineEdit>(&d, "Edit8"), wage);
        QTest::mouseClick(Drive::child<QLineEdit>(&d, "Edit3"), Qt::LeftButton);
        QVERIFY(Drive::click(&d, "BitBtn2"));
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(Msg::log().size(), 1);
        // an empty field moves no focus: it stays on the button clicked
        QCOMPARE(QApplication::focusWidget()->objectName(), focus.isEmpty() ? QString("BitBtn2") : focus);
        QCOMPARE(count(db, "select count(*) from jf_ygb"), 3);
        QCOMPARE(db.scalar("select ygxm from jf_ygb where ygbh = 'Y0001'").toString(), QString("张三"));
    }

    void addUnderAStoredCodeReplacesThatEmployee()
    {
        TestDb &db = m_fx.db();
        seed(db);
        TFormxzyg d;
        d.ini();
        QVERIFY(Drive::showActive(&d));
        fill(Drive::child<QLineEdit>(&d, "Edit5"), "Y0002");
        fill(Drive::child<QLineEdit>(&d, "Edit1"), "赵六");
        fill(Drive::child<QLineEdit>(&d, "Edit7"), "2024-05-01");
        fill(Drive::child<QLineEdit>(&d, "Edit8"), "4100.5");
        QVERIFY(Drive::click(&d, "BitBtn2"));
        QCOMPARE(count(db, "select count(*) from jf_ygb where ygbh = 'Y0002'"), 1);
        QCOMPARE(db.scalar("select ygxm from jf_ygb where ygbh = 'Y0002'").toString(), QString("赵六"));
        QCOMPARE(db.scalar("select jbgz from jf_ygb where ygbh = 'Y0002'").toDouble(), 4100.5);
        QCOMPARE(count(db, "select count(*) from jf_ygb"), 3);
    }

    void nameFillsTheMnemonicAndTheDateButtonPicks()
    {
        TFormxzyg d;
        d.ini();
        QVERIFY(showActive(&d));
        fill(Drive::child<QLineEdit>(&d, "Edit1"), "液化气");
        QCOMPARE(Drive::child<QLineEdit>(&d, "Edit2")->text(), QString("yhq"));
        fill(Drive::child<QLineEdit>(&d, "Edit1"), "");
        QCOMPARE(Drive::child<QLineEdit>(&d, "Edit2")->text(), QString());
        // ">>>" shows only while the date field has the focus
        QVERIFY(Drive::child<QPushButton>(&d, "BitBtn1")->isHidden());
        QTest::mouseClick(Drive::child<QLineEdit>(&d, "Edit7"), Qt::LeftButton);
        QTRY_VERIFY(Drive::child<QPushButton>(&d, "BitBtn1")->isVisible());
        onDialog<TBrDateForm>([](TBrDateForm *dlg) { QVERIFY(Drive::click(dlg, "BitBtn5")); });
        QVERIFY(Drive::click(&d, "BitBtn1"));
        QCOMPARE(Drive::child<QLineEdit>(&d, "Edit7")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QVERIFY(Drive::child<QPushButton>(&d, "BitBtn1")->isHidden());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Drive::child<QLineEdit>(&d, "Edit8")));
        QTest::mouseClick(Drive::child<QLineEdit>(&d, "Edit3"), Qt::LeftButton);
        QTRY_VERIFY(Drive::child<QPushButton>(&d, "BitBtn1")->isHidden());
    }

    void editChangesTheRowAndRefusesUnreadableValues()
    {
        TestDb &db = m_fx.db();
        seed(db);
        db.exec("update jf_ygb set pyzjh = 'zhs', lxr = '老张' where ygbh = 'Y0001'");
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        Drive::clickRow(w.grid(), 0);
        bool rejectedFirst = false;
        onDialog<TFormxgyg>([&](TFormxgyg *d) {
            QCOMPARE(Drive::child<QLineEdit>(d, "Edit5")->text(), QString("Y0001"));
            QCOMPARE(Drive::child<QLineEdit>(d, "Edit2")->text(), QString("zhs"));   // the stored mnemonic wins
            QCOMPARE(Drive::child<QLineEdit>(d, "Edit6")->text(), QString("老张"));
            QVERIFY(!Drive::child<QLineEdit>(d, "Edit6")->isHidden());
            QCOMPARE(Drive::child<QLineEdit>(d, "Edit7")->text(), QString("2023-01-05"));
            QCOMPARE(Drive::child<QLineEdit>(d, "Edit8")->text(), QString("3000"));
            QCOMPARE(Drive::child<QComboBox>(d, "cbzw")->count(), 0);                // no post list here
            QCOMPARE(Drive::child<QComboBox>(d, "cbzw")->currentText(), QString("送气工"));
            fill(Drive::child<QLineEdit>(d, "Edit8"), "3千");
            QVERIFY(Drive::click(d, "BitBtn1"));
            rejectedFirst = d->result() != QDialog::Accepted && d->isVisible();
            QCOMPARE(Msg::lastText(), QString("基本工资“3千”不是有效的数字！"));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Drive::child<QLineEdit>(d, "Edit8")));
            fill(Drive::child<QLineEdit>(d, "Edit8"), "");                         // empty reads as 0
            fill(Drive::child<QLineEdit>(d, "Edit7"), "2023-1-6");
            fill(Drive::child<QLineEdit>(d, "Edit5"), "Y0100");                    // the code may change
            fill(Drive::child<QComboBox>(d, "cbzw"), "队长");
            QVERIFY(Drive::click(d, "BitBtn1"));
        });
        QVERIFY(Drive::click(&w, "btnEdit"));
        QVERIFY(rejectedFirst);
        QCOMPARE(count(db, "select count(*) from jf_ygb where ygbh = 'Y0001'"), 0);
        QCOMPARE(db.scalar("select zw from jf_ygb where ygbh = 'Y0100'").toString(), QString("队长"));
        QCOMPARE(db.scalar("select jbgz from jf_ygb where ygbh = 'Y0100'").toDouble(), 0.0);
        QCOMPARE(Dialect::toDate(db.scalar("select rzdrq from jf_ygb where ygbh = 'Y0100'")), QDate(2023, 1, 6));
        QCOMPARE(w.grid()->currentValue("ygbh").toString(), QString("Y0100"));

        // Cancelled: nothing changes.
        Drive::clickRow(w.grid(), 1);
        onDialog<TFormxgyg>([&](TFormxgyg *d) {
            fill(Drive::child<QLineEdit>(d, "Edit1"), "改了");
            QVERIFY(Drive::click(d, "BitBtn2"));
        });
        QVERIFY(Drive::click(&w, "btnEdit"));
        QCOMPARE(count(db, "select count(*) from jf_ygb where ygxm = '改了'"), 0);
    }

    void deleteAsksFirstAndRecounts()
    {
        TestDb &db = m_fx.db();
        seed(db);
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        Drive::clickRow(w.grid(), 1);
        answer(false);
        QVERIFY(Drive::click(&w, "btnDelete"));
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log().first().kind, Msg::Kind::Question);
        QCOMPARE(Msg::log().first().caption, QString("询问"));
        QCOMPARE(Msg::log().first().text, QString("您确定要删除选中的记录吗？"));
        QCOMPARE(count(db, "select count(*) from jf_ygb"), 3);
        answer(true);
        QVERIFY(Drive::click(&w, "btnDelete"));
        QCOMPARE(count(db, "select count(*) from jf_ygb where ygbh = 'Y0002'"), 0);
        QCOMPARE(shownCodes(w), (QStringList{"Y0001", "Y0003"}));
        QCOMPARE(w.statusBar()->panelText(1), QString("2"));
    }

    void wheelMovesTheFocusedGridOneRow()
    {
        TestDb &db = m_fx.db();
        seed(db);
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.grid()->setFocus();
        QTRY_VERIFY(w.grid()->hasFocus());
        w.grid()->selectRow(1);
        const QPointF pos = w.grid()->viewport()->rect().center();
        QWheelEvent down(pos, w.grid()->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.grid()->viewport(), &down);
        QCOMPARE(w.grid()->currentRow(), 2);
    }

    // The same export where the disk is full: the want of room is told, the old file
    // stays, nothing is left beside it and no spreadsheet program is started.
    void exportOnAFullDisk()
    {
        TestDb &db = m_fx.db();
        seed(db);
        QTemporaryDir dir;
        const QString path = dir.filePath("员工.xls");
        QVERIFY(SafeFile::writeAll(path, "old"));
        m_fx.exportTo(path);
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        {
            FileSizeLimit limit(100);
            QVERIFY(Drive::click(&w, "btnExport"));   // "该文件已经存在，要覆盖吗？" answered Yes
        }
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Error);
        QCOMPARE(Msg::lastText(), FileSizeLimit::message(path));
        QCOMPARE(XlsRead::readFile(path), QByteArray("old"));
        QCOMPARE(FileSizeLimit::files(dir.path()), QStringList{"员工.xls"});
        QVERIFY(m_fx.opened.isEmpty());
    }

    void exportWritesTheShownColumns()
    {
        TestDb &db = m_fx.db();
        seed(db);
        QTemporaryDir dir;
        const QString path = dir.filePath("员工.xls");
        m_fx.exportTo(path);
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        QVERIFY(Drive::click(&w, "btnExport"));
        QCOMPARE(m_fx.opened, QStringList{path});
        if (XlsRead::python().isEmpty())
            QSKIP("python3-xlrd is not installed");
        QString error;
        const QJsonArray sheet = XlsRead::sheet(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(sheet.size(), 4);
        QCOMPARE(sheet[0].toArray()[0].toObject()["v"].toString(), QString("员工编号"));
        QCOMPARE(sheet[3].toArray()[1].toObject()["v"].toString(), QString("张丽"));
    }

    // Without a program for .xls files the export still wrote the whole file: the person is
    // told where it is, not that the export failed.
    void exportWithoutASpreadsheetProgramSaysWhereTheFileIs()
    {
        TestDb &db = m_fx.db();
        seed(db);
        QTemporaryDir dir;
        const QString path = dir.filePath("员工.xls");
        m_fx.exportTo(path);
        m_fx.desktopOpens = false;
        TFormygcx w;
        QVERIFY(Drive::showActive(&w));
        QVERIFY(Drive::click(&w, "btnExport"));
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log().first().kind, Msg::Kind::Information);
        QVERIFY2(Msg::lastText().startsWith("数据导出完毕！") && Msg::lastText().contains(QDir::toNativeSeparators(path)),
                 qPrintable(Msg::lastText()));
        QVERIFY(!Msg::lastText().contains("无法调用Excel"));
        QVERIFY(QFileInfo(path).size() > 0);
    }
};

QTEST_MAIN(TstEmployeeWindows)
#include "tst_employeewindows.moc"
