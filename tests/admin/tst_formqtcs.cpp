/*
 * Drives the window TFormqtcs through its controls and checks the outcome in the messages shown,
 * the Global object, the settings file and the database. Each test gets a freshly started fixture
 * and a new window from init(), and cleanup() takes both down in reverse order. Message boxes are
 * answered by a script that says yes unless the question is listed in m_answeredNo. The helpers
 * find controls by object name and work on visible and hidden ones alike.
 */
#include "uidrive.h"
#include "windowfixture.h"
#include "filesizelimit.h"
#include "admin/ui/otherparameterswindow.h"
#include "app/global.h"
#include "app/ui/formmain.h"
#include "common/ui/windowregistry.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msg.h"
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

class TstFormqtcs : public QObject {
    Q_OBJECT
private:
    WindowFixture m_fx;
    TestDb *m_db = nullptr;   // the fixture's database
    std::unique_ptr<TFormqtcs> m_form;
    // Texts of questions to be answered with no. The script looks at the list each time a message
    // comes up, so a test can change its answer halfway.
    QStringList m_answeredNo;

    QString iniPath() const { return m_db->dir() + "/velmora.ini"; }
    // The raw bytes of the settings file, so that tests can look for whole lines including the
    // line end. A file that cannot be opened reads as empty.
    QByteArray ini() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    template <typename T = QWidget>
    T *w(const QString &name) const
    {
        T *c = m_form->findChild<T *>(name);
        // A wrong name ends the whole run at once. QVERIFY cannot be used here, as it returns
        // without a value, and a null pointer would crash in the caller.
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    // A click on a visible button or box and text typed into a visible field as a person
    // does; the groups of the window hidden by design are reached from code only (no person
    // can reach them).
    void clickOrRunHidden(const QString &button)
    {
        // A failed QVERIFY leaves only this helper. The failure is recorded, but the test that
        // called it goes on with its next line.
        auto *b = w<QAbstractButton>(button);
        if (b->isVisible())
            QVERIFY(Drive::click(b));
        else
            b->click();
    }
    void type(const QString &edit, const QString &text)
    {
        auto *e = w<QLineEdit>(edit);
        if (e->isVisible())
            QVERIFY(Drive::fill(e, text));
        else
            e->setText(text);
    }
    // Reads the table with a query of its own, so the tests see what was stored and not what the
    // grid shows. The values come in ascending order, whatever the order of entry.
    QList<double> sizes()
    {
        QList<double> out;
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql("select xhgg from q_ggb order by xhgg, iid");
        q.open();
        for (const auto &r : q.rows())
            out << r[0].toDouble();
        return out;
    }

private slots:
    void init()
    {
        // The fixture has to run before the window is made, and its database pointer is taken only
        // after the start. The script is in place before the window can show a message.
        m_fx.start();
        m_db = &m_fx.db();
        m_answeredNo.clear();
        Msg::setScript([this](const Msg::Shown &s) { return !m_answeredNo.contains(s.text); });
        m_form = std::make_unique<TFormqtcs>();
        QVERIFY(Drive::showActive(m_form.get()));
    }
    void cleanup()
    {
        // The window goes first, while the fixture it was opened under is still running.
        m_form.reset();
        m_fx.stop();
    }

    void menuOpensTheWindow()
    {
        // Closes the window made by init(), so that the instance found in the registry below can
        // only be the one opened from the menu.
        m_form.reset();
        TFormmain main;
        main.menuItem("s_qtsz")->setEnabled(true);
        QVERIFY(Drive::menu(&main, {"基础数据管理", "其它设置/气体瓶规格设置"}));
        auto *child = qobject_cast<TFormqtcs *>(main.currentChild());
        QVERIFY(child);
        QCOMPARE(child->windowTitle(), QString("其它参数"));
        QCOMPARE(WindowRegistry::instance("TFormqtcs"), child);
        QVERIFY(Drive::click(child, "BitBtn6"));   // 返回
        QCOMPARE(main.mdiArea()->subWindowList().size(), 0);
        QCOMPARE(WindowRegistry::instance("TFormqtcs"), nullptr);
    }

    void shownGroupsAndHiddenOnes()
    {
        // isVisible() is true only when the parents are shown too, so this relies on init() having
        // shown the window.
        for (const QString &g : {"GroupBox5", "GroupBox6"})
            QVERIFY(w(g)->isVisible());
        for (const QString &g : {"GroupBox1", "GroupBox2", "GroupBox3", "GroupBox4", "GroupBox7"})
            QVERIFY(!w(g)->isVisible());
        auto *grid = w<DBGrid>("DBGrid2");
        QCOMPARE(grid->gridModel()->headerData(0, Qt::Horizontal).toString(), QString("规格(公斤)"));
    }

    void headerIsSaved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("phone");
        QTest::newRow("filled") << "华东液化气有限公司" << "上海市浦东新区1号" << "021-12345678";
        QTest::newRow("all empty") << "" << "" << "";
    }
    void headerIsSaved()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, phone);
        // An old name that differs from each data row, so the comparison below fails if the click
        // stores nothing, even in the row with empty fields.
        Global->s_gsmc = "旧名称";
        type("Edit5", name);
        type("Edit6", address);
        type("Edit7", phone);
        clickOrRunHidden("BitBtn5");
        QCOMPARE(Msg::lastText(), QString("保存成功！"));
        QCOMPARE(Global->s_gsmc, name);
        QCOMPARE(Global->s_gsdz, address);
        QCOMPARE(Global->s_gsdh, phone);
        // A second object read from the same file shows that the values were written to disk and
        // not only set in Global.
        TGlobal reread(iniPath());
        QCOMPARE(reread.s_gsmc, name);
        QCOMPARE(reread.s_gsdz, address);
        QCOMPARE(reread.s_gsdh, phone);
    }

    void settingsFileErrorIsShown()
    {
        // The folder does not exist, so the file cannot be created. Exactly one message may
        // follow, an error and not the success text.
        Global->IniPath = m_db->dir() + "/no/such/folder/velmora.ini";
        type("Edit5", "某公司");
        clickOrRunHidden("BitBtn5");
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log()[0].kind, Msg::Kind::Error);
        QVERIFY(Msg::lastText() != "保存成功！");
    }

    // A settings file that does not fit on the disk: the want of room is told, the file
    // stays as it was and nothing is left beside it.
    void settingsOnAFullDisk()
    {
        // The first save makes sure that there is a complete file to compare with; an empty one
        // would make the later comparison worthless.
        clickOrRunHidden("BitBtn5");
        const QByteArray before = ini();
        QVERIFY(!before.isEmpty());
        // 400 characters of three bytes each in UTF-8 need about 1200 bytes, far more than the 10
        // bytes of growth that the limit below allows.
        type("Edit5", QString(400, QChar(0x6c14)));
        {
            // The limit lives only within this block, so it is gone before the checks read the
            // file and list the folder.
            FileSizeLimit limit(before.size() + 10);
            clickOrRunHidden("BitBtn5");
        }
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Error);
        QCOMPARE(Msg::lastText(), FileSizeLimit::message(iniPath()));
        QCOMPARE(ini(), before);
        QCOMPARE(FileSizeLimit::files(m_db->dir()).filter("velmora"), QStringList{"velmora.ini"});
    }

    void printAfterSaveClickedTwice()
    {
        // The box has no save button: each click must change Global and the file at once, and
        // without a message. Clicking twice shows that both directions are written.
        auto *rbdy = w<QCheckBox>("rbdy");
        QVERIFY(rbdy->isChecked());   // "是" by default
        clickOrRunHidden("rbdy");
        QCOMPARE(Global->str_savedy, QString("否"));
        QVERIFY(ini().contains("str_savedy=否\n"));
        clickOrRunHidden("rbdy");
        QCOMPARE(Global->str_savedy, QString("是"));
        QVERIFY(ini().contains("str_savedy=是\n"));
        QVERIFY(Msg::log().isEmpty());
    }

    void sizeAndPointsFieldsTakeOnlyNumbers()
    {
        auto *size = w<QLineEdit>("Edit8");
        size->setFocus();
        // Keys are sent one by one, so each is accepted or dropped on its own. "a", "b" and the
        // space are dropped, which leaves "-15.0".
        QTest::keyClicks(size, "-1a5.b0 ");
        QCOMPARE(size->text(), QString("-15.0"));
        auto *points = w<QLineEdit>("Edit1");
        points->clear();
        // The points field also drops the minus sign: of "-2.x5" only "2.5" stays. It is cleared
        // first because keys add to the text already there.
        QTest::keyClicks(points, "-2.x5");
        QCOMPARE(points->text(), QString("2.5"));
    }

    void sizesAreSaved()
    {
        type("Edit8", "");
        clickOrRunHidden("BitBtn7");
        type("Edit8", "15.5");
        clickOrRunHidden("BitBtn7");
        type("Edit8", "15.5");
        clickOrRunHidden("BitBtn7");
        type("Edit8", "-5");
        clickOrRunHidden("BitBtn7");
        QVERIFY(Msg::log().isEmpty());
        // Four saves give four rows: the empty field is stored as 1, the repeated 15.5 is kept
        // twice, and a negative size is accepted.
        QCOMPARE(sizes(), (QList<double>{-5, 1, 15.5, 15.5}));
        QCOMPARE(w<QLineEdit>("Edit8")->text(), QString());
        auto *grid = w<DBGrid>("DBGrid2");
        QCOMPARE(grid->gridModel()->rowCount(), 4);
        QCOMPARE(grid->gridModel()->displayText(0, 0), QString("-5"));
        QCOMPARE(grid->gridModel()->displayText(3, 0), QString("15.5"));
    }

    void sizeThatIsNotANumberIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        // These texts consist of characters that the field lets through when typed, yet none is a
        // number, so the refusal has to come when saving. The message must quote the text, and
        // nothing may reach the table.
        QTest::newRow("minus") << "-";
        QTest::newRow("point") << ".";
        QTest::newRow("two points") << "1.2.3";
    }
    void sizeThatIsNotANumberIsRefused()
    {
        QFETCH(QString, text);
        type("Edit8", text);
        clickOrRunHidden("BitBtn7");
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log()[0].kind, Msg::Kind::Error);
        QVERIFY(Msg::lastText().contains(text));
        QVERIFY(sizes().isEmpty());
    }

    void deleteSize()
    {
        // nothing to delete: nothing asked
        clickOrRunHidden("BitBtn8");
        QVERIFY(Msg::log().isEmpty());
        for (const QString &s : {"5", "15", "50"}) {
            type("Edit8", s);
            clickOrRunHidden("BitBtn7");
        }
        auto *grid = w<DBGrid>("DBGrid2");
        grid->selectRow(1);
        // With the answer no, the question must appear and all three sizes must remain.
        m_answeredNo << "您确定要删除你选择的这条记录吗？";
        clickOrRunHidden("BitBtn8");
        QCOMPARE(Msg::lastText(), QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(Msg::log().last().caption, QString("询问"));
        QCOMPARE(sizes(), (QList<double>{5, 15, 50}));
        m_answeredNo.clear();
        grid->selectRow(1);
        // The text in the field must not decide what is deleted. Row 1 of the grid holds 15, so 15
        // goes although the field says 8, and the field is emptied afterwards.
        type("Edit8", "8");
        clickOrRunHidden("BitBtn8");
        QCOMPARE(sizes(), (QList<double>{5, 50}));
        QCOMPARE(grid->gridModel()->rowCount(), 2);
        QCOMPARE(w<QLineEdit>("Edit8")->text(), QString());
    }

    void pointsAreChecked_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("message");
        // The first two rows each hold two faults, which fixes the order of the checks: the fields
        // are tested from first to third, and only the first fault is told.
        QTest::newRow("first empty") << QStringList{"", "0", "2"} << "不能为空！";
        QTest::newRow("second zero") << QStringList{"1", "0", ""} << "不能为0！";
        QTest::newRow("third empty") << QStringList{"1", "2", ""} << "不能为空！";
        QTest::newRow("saved") << QStringList{"1.5", "2", "3"} << "设置成功";
    }
    void pointsAreChecked()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        type("Edit1", values[0]);
        type("Edit2", values[1]);
        type("Edit3", values[2]);
        clickOrRunHidden("BitBtn1");
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::lastText(), message);
        const bool saved = message == "设置成功";
        // When a check fails, nothing may be stored, not even the fields before the faulty one, so
        // Global keeps its default "1". The file is held to the same rule: it contains the new
        // line exactly when the save succeeded.
        QCOMPARE(Global->strjfz, saved ? values[0] : QString("1"));
        QCOMPARE(Global->strjfz3, saved ? values[2] : QString("1"));
        QCOMPARE(ini().contains("strjfz=1.5\n"), saved);
    }

    void smsAndDomainSettings()
    {
        auto *cbb2 = w<QCheckBox>("cbb2");
        QVERIFY(!cbb2->isChecked());
        clickOrRunHidden("cbb2");
        QCOMPARE(Global->strfdxr, QString("Y"));
        QVERIFY(ini().contains("strfdxr=Y\n"));
        type("Edit43", "");
        clickOrRunHidden("BitBtn41");
        QCOMPARE(Msg::lastText(), QString("串口不能为空！"));
        // The refused empty port leaves the earlier value "1" in place.
        QCOMPARE(Global->icom, QString("1"));
        type("Edit43", "3");
        clickOrRunHidden("BitBtn41");
        QCOMPARE(Msg::lastText(), QString("设置成功！"));
        QCOMPARE(Global->icom, QString("3"));
        type("Edit51", "欢迎光临");
        clickOrRunHidden("BitBtn44");
        QCOMPARE(Msg::lastText(), QString("设置成功！"));
        QCOMPARE(Global->strdxgg, QString("欢迎光临"));
        type("Edit36", "velmora.example.org");
        clickOrRunHidden("BitBtn37");
        QCOMPARE(Msg::lastText(), QString("保存成功！"));
        QVERIFY(ini().contains("strfsk=velmora.example.org\n"));
    }

    void warehouses()
    {
        clickOrRunHidden("BitBtn4");   // empty list: nothing asked
        QVERIFY(Msg::log().isEmpty());
        type("Edit4", "");
        clickOrRunHidden("BitBtn3");
        QCOMPARE(Msg::lastText(), QString("仓库名称不能为空！"));
        for (const QString &name : {"二号库", "一号库"}) {
            type("Edit4", name);
            clickOrRunHidden("BitBtn3");
        }
        QCOMPARE(m_db->scalar("select count(*) from jf_ckb").toInt(), 2);
        QCOMPARE(w<QLineEdit>("Edit4")->text(), QString());
        auto *grid = w<DBGrid>("DBGrid1");
        QCOMPARE(grid->gridModel()->rowCount(), 2);
        grid->selectRow(0);
        // The name is read from the grid, so the test does not depend on how the two names are
        // sorted. The script answers yes, and the last check shows that the selected row went and
        // not the other one.
        const QString first = grid->currentValue("ckmc").toString();
        clickOrRunHidden("BitBtn4");
        QCOMPARE(Msg::lastText(), QString("您确定要删除选择的这条记录吗？"));
        QCOMPARE(m_db->scalar("select count(*) from jf_ckb").toInt(), 1);
        QCOMPARE(m_db->scalar("select count(*) from jf_ckb where ckmc = :n", {{"n", first}}).toInt(), 0);
    }

    void fieldsComeFromTheSettings()
    {
        // The values are set before the new window is made, since the test expects it to take them
        // over while it is being built or shown. Each differs from what the other tests find by
        // default, so a field left at its default is noticed.
        m_form.reset();
        Global->s_gsmc = "华东液化气";
        Global->str_savedy = "否";
        Global->strfdxr = "Y";
        Global->strjfz2 = "7";
        m_form = std::make_unique<TFormqtcs>();
        m_form->show();
        QCOMPARE(w<QLineEdit>("Edit5")->text(), QString("华东液化气"));
        QVERIFY(!w<QCheckBox>("rbdy")->isChecked());
        QVERIFY(w<QCheckBox>("cbb2")->isChecked());
        QCOMPARE(w<QLineEdit>("Edit2")->text(), QString("7"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// after it.
QTEST_MAIN(TstFormqtcs)
#include "tst_formqtcs.moc"
