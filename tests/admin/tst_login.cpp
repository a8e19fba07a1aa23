#include "uiscript.h"
#include "uidrive.h"
#include "windowfixture.h"
#include "filesizelimit.h"
#include "admin/login.h"
#include "data/passwordhash.h"
#include "admin/session.h"
#include "admin/ui/loginfm.h"
#include "admin/ui/menurights.h"
#include "app/global.h"
#include "data/menutable.h"
#include "app/ui/formmain.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
const QString kEmpty = "请输和用户名和密码";
const QString kNotNumeric = "密码必须为数字值！";
const QString kUnknown = "用户或密码输入不对！";
const QString kWrong = "口令错误!,请核对后重新输入！";
const QString kNoServer = "SQL数据库连接不对！";
const QStringList kAlways{"N4", "N9", "n22"};

// A business database with the administrator (password 1234, every grant) and two more
// operators: "A" (111, grants for the master-data group, N18 and N5) and "B" (222, no grant).
// The settings object of the run is a fresh file in the test's folder; nobody is logged in.
struct Fixture {
    WindowFixture fx;
    TestDb &db;
    TGlobal &settings;
    std::unique_ptr<TFormmain> window;
    TFormmain &main;

    static WindowFixture &started(WindowFixture &fx)
    {
        fx.start();
        return fx;
    }
    Fixture()
        : db(started(fx).db()), settings(fx.settings()), window(std::make_unique<TFormmain>()), main(*window)
    {
        settings.server_name = "(local)";
        Session::reset();
        static const QString hashA = PasswordHash::hash("111");
        static const QString hashB = PasswordHash::hash("222");
        addOperator("A", "张三", hashA, "02");
        addOperator("B", "李四", hashB, "03");
        grant("A", {"m_jcsjgl", "N18", "N5"});
    }
    ~Fixture()
    {
        window.reset();
        fx.stop();
        Session::reset();
    }
    void addOperator(const QString &dm, const QString &name, const QString &pd, const QString &id)
    {
        db.exec("insert into userk (dm, loginuser, pd, userid, yfjejx) values (:dm, :n, :pd, :id, 1)",
                {{"dm", dm}, {"n", name}, {"pd", pd}, {"id", id}});
    }
    void grant(const QString &dm, const QStringList &names)
    {
        for (const QString &n : names)
            db.exec("insert into yhqxb (loginuser, funcename, funccname) values (:u, :f, :c)",
                    {{"u", dm}, {"f", n}, {"c", n}});
    }
    // On PostgreSQL the dialog's server name cannot name the throwaway database; the
    // connector reopens it. On SQLite "(local)" opens the test's file the ordinary way.
    void prepare(Tloginfm &dlg)
    {
        if (!TestDb::onPostgres())
            return;
        TestDb *d = &db;
        dlg.setConnector([d](const QString &) {
            const TestDb::PgParams p = TestDb::pgParams();
            return d->house().openBusinessPg(p.host, p.port, d->pgDatabase(), p.user, QString());
        });
    }
    QString pd(const QString &dm) { return db.scalar("select pd from userk where dm = :dm", {{"dm", dm}}).toString(); }
};

// Code and password typed into their fields, then a click on "确定".
void attempt(Tloginfm &dlg, const QString &code, const QString &password)
{
    if (!dlg.isActiveWindow())
        QVERIFY(Drive::showActive(&dlg));
    QVERIFY(Drive::fill(dlg.findChild<QLineEdit *>("Edit1"), code));
    QVERIFY(Drive::fill(dlg.findChild<QLineEdit *>("Edit2"), password));
    QVERIFY(Drive::click(&dlg, "BitBtn1"));
}

QStringList enabledItems(TFormmain &w)
{
    QStringList out;
    for (const MenuItemDef &i : MenuTable::items())
        if (!i.name.isEmpty() && w.menuItem(i.name)->isEnabled())
            out << i.name;
    out.sort();
    return out;
}

QStringList allItems()
{
    QStringList out;
    for (const MenuItemDef &i : MenuTable::items())
        if (!i.name.isEmpty())
            out << i.name;
    out.sort();
    return out;
}

QStringList shownTexts()
{
    QStringList out;
    for (const Msg::Shown &s : Msg::log())
        out << s.text;
    return out;
}
}

class TstLogin : public QObject {
    Q_OBJECT
private slots:
    void init() { startScriptedUi(); }
    void cleanup() { endScriptedUi(); }

    // Sequences of attempts ("code/password"), each with the messages shown, the failure
    // counter, how the dialog ends, the operator values and the enabled menu items.
    void attemptSequences_data()
    {
        QTest::addColumn<QStringList>("attempts");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("ending");      // open, accepted, rejected
        QTest::addColumn<QStringList>("who");      // operator code, id, name
        QTest::addColumn<QStringList>("enabled");  // "ALL": every item

        const QStringList initial{"admin", "001", ""};
        QTest::newRow("wrong, wrong, right")
            << QStringList{"A/999", "A/998", "A/111"} << QStringList{kWrong, kWrong} << 2 << "accepted"
            << QStringList{"A", "02", "张三"} << (kAlways + QStringList{"N18", "N5"});
        QTest::newRow("three unknown codes end it")
            << QStringList{"X/1", "Y/1", "Z/1"} << QStringList{kUnknown, kUnknown, kUnknown} << 3 << "rejected"
            << initial << kAlways;
        QTest::newRow("unknown, wrong, wrong end it")
            << QStringList{"X/1", "A/5", "B/6"} << QStringList{kUnknown, kWrong, kWrong} << 3 << "rejected"
            << initial << kAlways;
        QTest::newRow("three empty passwords are not counted")
            << QStringList{"A/", "A/", "A/"} << QStringList{kEmpty, kEmpty, kEmpty} << 0 << "open"
            << initial << kAlways;
        QTest::newRow("empty code is not counted")
            << QStringList{"/111", "A/111"} << QStringList{kEmpty} << 0 << "accepted"
            << QStringList{"A", "02", "张三"} << (kAlways + QStringList{"N18", "N5"});
        QTest::newRow("letters refused before the lookup")
            << QStringList{"A/12a", "X/1x"} << QStringList{kNotNumeric, kNotNumeric} << 0 << "open"
            << initial << kAlways;
        QTest::newRow("wrong for A, then B without grants")
            << QStringList{"A/999", "B/222"} << QStringList{kWrong} << 1 << "accepted"
            << QStringList{"B", "03", "李四"} << kAlways;
        QTest::newRow("operator without grants")
            << QStringList{"B/222"} << QStringList{} << 0 << "accepted"
            << QStringList{"B", "03", "李四"} << kAlways;
        QTest::newRow("code in other case with trailing blanks")
            << QStringList{"ADMIN  /1234"} << QStringList{} << 0 << "accepted"
            << QStringList{"admin", "01", "管理员"} << QStringList{"ALL"};
    }
    void attemptSequences()
    {
        QFETCH(QStringList, attempts);
        QFETCH(QStringList, messages);
        QFETCH(int, failures);
        QFETCH(QString, ending);
        QFETCH(QStringList, who);
        QFETCH(QStringList, enabled);
        if (enabled == QStringList{"ALL"})
            enabled = allItems();
        enabled.sort();

        Fixture f;
        Tloginfm dlg(&f.main);
        f.prepare(dlg);
        dlg.show();
        for (const QString &a : attempts) {
            QVERIFY2(dlg.isVisible(), "the dialog closed before the last attempt");
            const int slash = a.indexOf('/');
            attempt(dlg, a.left(slash), a.mid(slash + 1));
        }
        QCOMPARE(shownTexts(), messages);
        for (const Msg::Shown &s : Msg::log())
            if (s.text == kNotNumeric)
                QCOMPARE(s.caption, QString("提示"));
        QCOMPARE(dlg.failures(), failures);
        if (ending == "open") {
            QVERIFY(dlg.isVisible());
        } else {
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), ending == "accepted" ? int(QDialog::Accepted) : int(QDialog::Rejected));
        }
        QCOMPARE(dlg.loginOk(), ending == "accepted");
        QCOMPARE(Session::LoginOk, ending == "accepted");
        QCOMPARE((QStringList{Session::CurrentOperatorCode, Session::CurrentOperatorId, Session::CurrentOperatorName}),
                 who);
        QCOMPARE(enabledItems(f.main), enabled);
        if (ending == "accepted") {
            QCOMPARE(f.main.statusPanels()->panelText(1), who.at(0));
            QCOMPARE(f.main.statusPanels()->panelText(3), QDate::currentDate().toString("yyyy-MM-dd"));
            QCOMPARE(f.settings.strall, QString("1"));
        } else {
            QCOMPARE(f.main.statusPanels()->panelText(1), QString());
        }
    }

    // An older plain password logs in once as it is; from then on pd holds the hashed form,
    // the same password still logs in and a wrong one is refused.
    void plainPasswordIsReplacedByItsHash()
    {
        Fixture f;
        f.addOperator("C", "王五", "777", "04");
        {
            Tloginfm dlg(&f.main);
            f.prepare(dlg);
            dlg.show();
            attempt(dlg, "C", "778");
            QCOMPARE(shownTexts(), QStringList{kWrong});
            QCOMPARE(f.pd("C"), QString("777"));
            attempt(dlg, "c", "777");
            QVERIFY(dlg.loginOk());
        }
        const QString stored = f.pd("C");
        QVERIFY(PasswordHash::isHashed(stored));
        QVERIFY(PasswordHash::verify("777", stored));
        // a successful login is logged
        QCOMPARE(f.db.scalar("select count(*) from yhczrz where yhmc = 'C'").toInt(), 1);
        const QString sbsj = f.db.scalar("select sbsj from yhczrz where yhmc = 'C'").toString();
        QVERIFY2(QRegularExpression("^登录时间：\\d\\d:\\d\\d:\\d\\d$").match(sbsj).hasMatch(), qPrintable(sbsj));
        QCOMPARE(f.db.scalar("select xbsj from yhczrz where yhmc = 'C'").toString(), sbsj);
        QCOMPARE(Dialect::toDate(f.db.scalar("select drq from yhczrz where yhmc = 'C'")), QDate::currentDate());

        Msg::clearLog();
        Session::reset();
        Tloginfm again(&f.main);
        f.prepare(again);
        again.show();
        attempt(again, "C", "77");
        attempt(again, "C", "777");
        QCOMPARE(shownTexts(), QStringList{kWrong});
        QVERIFY(again.loginOk());
        QCOMPARE(f.pd("C"), stored);   // already hashed: left as it is
    }

    // A database error after the password matched (the grants or the login log cannot be
    // read or written) leaves the operator values, the menu and the stored password as they
    // were, shows the driver's text and keeps the dialog open for another try.
    void databaseErrorChangesNothing_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::newRow("grants unreadable") << "yhqxb";
        QTest::newRow("login log unwritable") << "yhczrz";
    }
    void databaseErrorChangesNothing()
    {
        QFETCH(QString, dropped);
        Fixture f;
        f.addOperator("C", "王五", "777", "04");
        Tloginfm dlg(&f.main);
        // The table goes away after the connection was opened (the start-up check refuses a
        // database that lacks it); DDL cannot be prepared on PostgreSQL: run it directly.
        TestDb *d = &f.db;
        dlg.setConnector([d, dropped](const QString &server) {
            const TestDb::PgParams p = TestDb::pgParams();
            const bool ok = TestDb::onPostgres() ? d->house().openBusinessPg(p.host, p.port, d->pgDatabase(), p.user, QString())
                                                 : d->house().openBusiness(server, "sa", QString());
            return ok && QSqlQuery(QSqlDatabase::database(Tdbhouse::adoacccon)).exec("drop table " + dropped);
        });
        dlg.show();
        attempt(dlg, "C", "777");
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log().first().kind, Msg::Kind::Error);
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.loginOk());
        QCOMPARE(dlg.failures(), 0);
        QCOMPARE(Session::CurrentOperatorCode, QString("admin"));
        QCOMPARE(Session::CurrentOperatorName, QString());
        QVERIFY(!Session::LoginOk);
        QCOMPARE(enabledItems(f.main), kAlways);
        QCOMPARE(f.pd("C"), QString("777"));
        QCOMPARE(f.settings.ss_czy, QString("C"));   // the attempt reached the lookup
    }

    // A server that cannot be reached, or a name that is no host, ends the login at once;
    // the message gives the reason (never the password).
    void unreachableServerEndsTheProgram_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing listens") << "127.0.0.1" << "10049";
        QTest::newRow("not a host name") << "host;port=1" << "服务器名称不正确: host;port=1";
    }
    void unreachableServerEndsTheProgram()
    {
        QFETCH(QString, server);
        QFETCH(QString, reason);
        Fixture f;
        f.settings.server_name = server;
        f.settings.server_password = "q7Secret";
        f.settings.ss_czy = "before";
        Tloginfm dlg(&f.main);
        dlg.show();
        QCOMPARE(dlg.findChild<QLineEdit *>("Edit3")->text(), server);
        attempt(dlg, "admin", "1234");
        QCOMPARE(shownTexts().size(), 1);
        const QString shown = shownTexts().first();
        QVERIFY2(shown.startsWith(kNoServer + "（") && shown.endsWith("）") && shown.contains(reason), qPrintable(shown));
        QVERIFY(!shown.contains("q7Secret"));
        QVERIFY(!dlg.isVisible());
        QVERIFY(!dlg.loginOk());
        QCOMPARE(f.settings.ss_czy, QString("before"));
        QVERIFY(!Session::LoginOk);
    }

    // The driver's reason is appended on one line, a password in it never.
    void reasonOfARefusedConnection_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no reason") << "" << "pw" << kNoServer;
        QTest::newRow("refused") << "FATAL:  password authentication failed for user \"sa\"\n\tQPSQL" << "pw9"
                                 << kNoServer + "（FATAL: password authentication failed for user \"sa\" QPSQL）";
        QTest::newRow("password in it") << "bad option password=pw9x" << "pw9x" << kNoServer + "（bad option password=***）";
    }
    void reasonOfARefusedConnection()
    {
        QFETCH(QString, reason);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        QCOMPARE(LoginCheck::notConnectedText(reason, password), shown);
    }

    // The code of a failed attempt is written to the settings file and proposed next time;
    // the dialog shows no password.
    void codeOfFailedAttemptIsProposedNextTime()
    {
        Fixture f;
        {
            Tloginfm dlg(&f.main);
            f.prepare(dlg);
            dlg.show();
            QCOMPARE(dlg.findChild<QLineEdit *>("Edit1")->text(), QString("admin"));
            QCOMPARE(dlg.findChild<QLineEdit *>("Edit2")->text(), QString());
            QCOMPARE(dlg.findChild<QLineEdit *>("Edit2")->echoMode(), QLineEdit::Password);
            attempt(dlg, "nobody", "5");
            QCOMPARE(shownTexts(), QStringList{kUnknown});
        }
        TGlobal reread(f.settings.IniPath);
        QCOMPARE(reread.ss_czy, QString("nobody"));
        QCOMPARE(reread.server_name, QString("(local)"));
        Global = &reread;
        Tloginfm next(&f.main);
        Global = &f.settings;
        QCOMPARE(next.findChild<QLineEdit *>("Edit1")->text(), QString("nobody"));
        QFile ini(f.settings.IniPath);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY(!text.contains("pd="));
        QVERIFY(!text.contains("$argon2"));
    }

    // A settings file that cannot be written for want of room: told once, in Chinese, after
    // the answer to the attempt; nothing is left beside it.
    void settingsOnAFullDiskAreTold()
    {
        Fixture f;
        Tloginfm dlg(&f.main);
        f.prepare(dlg);
        dlg.show();
        {
            FileSizeLimit limit(100);
            attempt(dlg, "nobody", "5");
        }
        QCOMPARE(shownTexts(), (QStringList{kUnknown, FileSizeLimit::message(f.settings.IniPath)}));
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Error);
        QCOMPARE(FileSizeLimit::files(f.db.dir()).filter("velmora"), QStringList());
    }

    // A code pasted with line breaks cannot add sections or keys to the settings file: it is
    // refused like an unknown code and not remembered.
    void pastedCodeCannotRewriteTheSettingsFile()
    {
        Fixture f;
        {
            Tloginfm dlg(&f.main);
            f.prepare(dlg);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            auto *code = dlg.findChild<QLineEdit *>("Edit1");
            code->setFocus();
            QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
            QApplication::clipboard()->setText("nobody\n[judge]\nserver_name=evil.example.com\r\nstrall=1");
            QTest::keyClick(code, Qt::Key_V, Qt::ControlModifier);
            QVERIFY(code->text().startsWith("nobody"));
            QTest::keyClicks(dlg.findChild<QLineEdit *>("Edit2"), "5");
            QVERIFY(Drive::click(&dlg, "BitBtn1"));
            QCOMPARE(shownTexts(), QStringList{kUnknown});
        }
        f.settings.SaveSettings();
        QFile ini(f.settings.IniPath);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY2(!text.contains("evil"), text.constData());
        QCOMPARE(text.count("["), 1);
        TGlobal reread(f.settings.IniPath);
        QCOMPARE(reread.server_name, QString("(local)"));
        QCOMPARE(reread.ss_czy, QString("admin"));
    }

    // Enter in the code field moves on, Enter in the password field logs in; half a second
    // after opening the focus is on the code field; Esc and "退出" end the dialog.
    void keysAndLeaving()
    {
        Fixture f;
        {
            Tloginfm dlg(&f.main);
            f.prepare(dlg);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            auto *e1 = dlg.findChild<QLineEdit *>("Edit1");
            auto *e2 = dlg.findChild<QLineEdit *>("Edit2");
            auto *e3 = dlg.findChild<QLineEdit *>("Edit3");
            e3->setFocus();
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), e1, 2000);
            e1->clear();
            QTest::keyClick(e1, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), e1);   // no code: stays
            QTest::keyClicks(e1, "A");
            QTest::keyClick(e1, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), e2);
            QTest::keyClick(e2, Qt::Key_Return);          // no password: nothing
            QVERIFY(Msg::log().isEmpty());
            QTest::keyClicks(e2, "111");
            QTest::keyClick(e2, Qt::Key_Return);
            QVERIFY(dlg.loginOk());
            QCOMPARE(Session::CurrentOperatorCode, QString("A"));
        }
        {
            Tloginfm dlg(&f.main);
            dlg.show();
            QTest::keyClick(&dlg, Qt::Key_Escape);
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        }
        {
            Tloginfm dlg(&f.main);
            dlg.show();
            QVERIFY(Drive::click(&dlg, "BitBtn2"));
            QVERIFY(!dlg.isVisible());
            QVERIFY(!dlg.loginOk());
        }
        QVERIFY(Msg::log().isEmpty());
    }

    // The main window's timer runs this dialog: success enables the granted items and fills
    // the status bar; leaving it closes the main window.
    void mainWindowRunsTheDialog()
    {
        Fixture f;
        f.main.show();
        QString typedCode = "admin";
        f.fx.dialogs = [&](QDialog *d) {
            auto *dlg = qobject_cast<Tloginfm *>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            f.prepare(*dlg);
            return Drive::runModal(dlg, [&](QDialog *) {
                if (typedCode.isEmpty())
                    QVERIFY(Drive::click(dlg, "BitBtn2"));
                else
                    attempt(*dlg, typedCode, "1234");
            });
        };
        QVERIFY(f.main.runLogin());
        QCOMPARE(enabledItems(f.main), allItems());
        QVERIFY(f.main.menuItem("s_czysqgl")->isEnabled());
        QCOMPARE(f.main.statusPanels()->panelText(1), QString("admin"));
        QCOMPARE(f.main.statusPanels()->panelText(3), QDate::currentDate().toString("yyyy-MM-dd"));

        typedCode.clear();
        QVERIFY(!f.main.runLogin());
        QVERIFY(!f.main.isVisible());
    }

    // Applying by operator code reads the grants as stored, codes and names in any case.
    void applyMenuRightsByCode()
    {
        Fixture f;
        f.grant("B", {"n37", "About", "nosuchitem"});
        const auto all = allItems();
        for (const QString &n : all)
            f.main.menuItem(n)->setEnabled(true);
        ApplyMenuRights(&f.main, QString("b "));
        QCOMPARE(enabledItems(f.main), (QStringList{"N37", "N4", "N9", "n22"}));
        ApplyMenuRights(&f.main, "nobody");
        QCOMPARE(enabledItems(f.main), kAlways);
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
