#include "uidrive.h"
#include "windowfixture.h"
#include "xlsread.h"
#include "admin/ui/menurights.h"
#include "data/menutable.h"
#include "app/ui/formmain.h"
#include "common/ui/windowregistry.h"
#include "common/ui/tbrdateform.h"
#include "finance/ui/fuelcardwindows.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/desktop.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialogs.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTest>

// The fuel-card windows driven as an operator does: typing into the fields, clicking the
// buttons and the grid rows; and the hidden navigation button that leads to them.
class TstFuelCardWindows : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
    TestDb *m_db = nullptr;                   // the fixture's database
    std::function<void(QDialog *)> m_dialog;  // the top-up dialog
    QString m_pickValue;                      // card pick: the row whose first column holds it
    QStringList m_pickShown;                  // card pick: the first column of its rows

    // The person works in each modal dialog while it runs.
    int hook(QDialog *d) { return Drive::runModal(d, [this](QDialog *d) { work(d); }); }
    void work(QDialog *d)
    {
        if (qobject_cast<TBrDateForm *>(d)) {   // the calendar starts on today: confirmed
            QVERIFY(Drive::click(d, "BitBtn5"));
            return;
        }
        if (auto *p = qobject_cast<PickListDialog *>(d)) {
            DBGrid *g = p->grid();
            m_pickShown.clear();
            for (int r = 0; r < g->gridModel()->rowCount(); ++r)
                m_pickShown << g->gridModel()->displayText(r, 0);
            const int r = m_pickShown.indexOf(m_pickValue);
            if (r >= 0) {
                Drive::clickCell(g, r, 0);
                QTest::keyClick(g, Qt::Key_Return);
            }
            return;
        }
        if (m_dialog)
            m_dialog(d);
    }
    static QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
    static void typeInto(QLineEdit *e, const QString &text)
    {
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 3, e->height() / 2));
        if (QApplication::focusWidget() != e)
            e->setFocus();
        for (int i = e->text().size(); i > 0; --i)
            QTest::keyClick(e, Qt::Key_Backspace);
        Drive::type(text);
    }
    static void type(QWidget *w, const char *name, const QString &text)
    {
        QLineEdit *e = edit(w, name);
        QVERIFY2(e, name);
        typeInto(e, text);
    }
    static void typeCombo(QWidget *w, const char *name, const QString &text)
    {
        auto *c = w->findChild<QComboBox *>(name);
        QVERIFY2(c, name);
        typeInto(c->lineEdit(), text);
    }
    static QStringList column(DBGrid *g, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < g->gridModel()->rowCount(); ++r)
            out << g->gridModel()->value(r, field).toString();
        return out;
    }
    double balance(const QString &card) { return m_db->scalar("select ye from w_kxxb where kh = :kh", {{"kh", card}}).toDouble(); }
    int topUps() { return m_db->scalar("select count(*) from w_kczb").toInt(); }

private slots:
    void init()
    {
        m_fx.start();
        m_db = &m_fx.db();
        m_db->exec("insert into w_kxxb (kh, klb, ye) values ('C001', '加油卡', 100), ('C002', '副卡', 12.5), ('D100', '加油卡', 0)");
        m_db->exec("insert into w_jyzmcb (jyzmc, pyzjh) values ('中石化一站', 'zshyz'), ('壳牌', 'kp')");
        m_dialog = nullptr;
        m_pickValue.clear();
        m_fx.dialogs = [this](QDialog *d) { return hook(d); };
        TFormmain::setLoginProcedure([](TFormmain *) { return true; });   // logged in already
    }
    void cleanup() { m_fx.stop(); }

    // Top-ups entered in the dialog (refused ones first), listed, exported and deleted.
    void topUpFlow()
    {
        TFormkjygl list;
        QVERIFY(Drive::showActive(&list));
        const QDate today = QDate::currentDate();
        QCOMPARE(list.windowTitle(), QString("卡充值管理"));
        QCOMPARE(edit(&list, "Edit2")->text(), today.addDays(-30).toString("yyyy-MM-dd"));
        QCOMPARE(edit(&list, "Edit3")->text(), today.toString("yyyy-MM-dd"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 0);

        m_dialog = [&](QDialog *d) {
            [&] {
                QCOMPARE(d->windowTitle(), QString("充值管理"));
                QCOMPARE(edit(d, "eqye")->text(), QString("0"));
                QCOMPARE(edit(d, "Edit4")->text(), today.toString("yyyy-MM-dd"));
                QCOMPARE(d->findChild<QComboBox *>("cbjyzmc")->count(), 2);
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("卡号，不能为空！"));
                QCOMPARE(QApplication::focusWidget(), edit(d, "Edit1"));
                // no card matches: said so, nothing picked
                type(d, "Edit1", "Z9");
                m_pickShown = {"not shown"};
                QVERIFY(Drive::click(d, "BitBtn3"));
                QCOMPARE(Msg::lastText(), QString("没有查询到您需要的记录！"));
                QCOMPARE(m_pickShown, QStringList({"not shown"}));
                QCOMPARE(edit(d, "eqye")->text(), QString("0"));
                // the pick matches anywhere in the number
                type(d, "Edit1", "00");
                m_pickValue = "C002";
                QVERIFY(Drive::click(d, "BitBtn3"));
                QCOMPARE(m_pickShown, QStringList({"C001", "C002", "D100"}));
                QCOMPARE(edit(d, "Edit1")->text(), QString("C002"));
                QCOMPARE(d->findChild<QComboBox *>("ComboBox1")->currentText(), QString("副卡"));
                QCOMPARE(edit(d, "eqye")->text(), QString("12.5"));
                typeCombo(d, "cbjyzmc", "壳牌");
                type(d, "Edit3", "月初充值");
                type(d, "Edit2", "5O");
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("充值金额“5O”不是有效的数字！"));
                QCOMPARE(QApplication::focusWidget(), edit(d, "Edit2"));
                QCOMPARE(topUps(), 0);
                type(d, "Edit2", "50.05");
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("充值成功！"));
                QCOMPARE(balance("C002"), 62.55);
                // the dialog stays open, reset, the list behind on its new last row
                QCOMPARE(edit(d, "Edit1")->text(), QString());
                QCOMPARE(edit(d, "eqye")->text(), QString("0"));
                QCOMPARE(edit(d, "Edit2")->text(), QString());
                QCOMPARE(list.grid()->gridModel()->rowCount(), 1);
                // a card number typed without the pick that no card has
                type(d, "Edit1", "X999");
                type(d, "Edit2", "10");
                QVERIFY(Drive::click(d, "BitBtn1"));
                QVERIFY2(Msg::lastText().contains("卡号“X999”不存在"), qPrintable(Msg::lastText()));
                QCOMPARE(topUps(), 1);
                QCOMPARE(edit(d, "Edit1")->text(), QString("X999"));   // fields kept
                // typed without the pick, a card that exists; an empty amount stores 0
                type(d, "Edit1", "C001");
                type(d, "Edit2", "");
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("充值成功！"));
                type(d, "Edit1", "d100");
                type(d, "Edit2", "7");
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("充值成功！"));
                QVERIFY(Drive::click(d, "BitBtn2"));
            }();
        };
        QVERIFY(Drive::click(&list, "BitBtn2"));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(column(list.grid(), "kh"), QStringList({"C002", "C001", "d100"}));
        QCOMPARE(list.grid()->currentRow(), 2);
        QCOMPARE(column(list.grid(), "jyzmc"), QStringList({"壳牌", "", ""}));
        QCOMPARE(balance("C001"), 100.0);
        QCOMPARE(balance("D100"), 7.0);

        // the card filter matches the beginning of the number
        type(&list, "Edit1", "c");
        QVERIFY(Drive::click(&list, "BitBtn1"));
        QCOMPARE(column(list.grid(), "kh"), QStringList({"C002", "C001"}));

        // exported with the list's columns
        XlsRead::python().isEmpty() ? void() : [&] {
            const QString path = m_db->dir() + "/充值.xls";
            m_fx.exportTo(path);
            QVERIFY(Drive::click(&list, "BitBtn4"));
            QString err;
            const QJsonArray sheet = XlsRead::sheet(path, &err);
            QVERIFY2(sheet.size() == 3, qPrintable(err));
            QCOMPARE(sheet.at(0).toArray().at(1).toObject().value("v").toString(), QString("卡号"));
            QCOMPARE(sheet.at(1).toArray().at(1).toObject().value("v").toString(), QString("C002"));
            QCOMPARE(sheet.at(1).toArray().at(3).toObject().value("v").toDouble(), 50.05);
        }();

        // the first row deleted: its amount comes off the card again; "No" keeps it
        Drive::clickCell(list.grid(), 0, 1);
        Msg::setScript([](const Msg::Shown &) { return false; });
        QVERIFY(Drive::click(&list, "BitBtn6"));
        QCOMPARE(Msg::lastText(), QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(topUps(), 3);
        Msg::setScript([](const Msg::Shown &) { return true; });
        QVERIFY(Drive::click(&list, "BitBtn6"));
        QCOMPARE(column(list.grid(), "kh"), QStringList({"C001"}));
        QCOMPARE(balance("C002"), 12.5);
        QCOMPARE(topUps(), 2);

        // deleted meanwhile on another workstation: said so, no second balance move
        Drive::clickCell(list.grid(), 0, 1);
        m_db->exec("update w_kczb set czje = 9 where kh = 'C001'");
        m_db->exec("delete from w_kczb where kh = 'C001'");
        QVERIFY(Drive::click(&list, "BitBtn6"));
        QVERIFY2(Msg::lastText().contains("已经被删除"), qPrintable(Msg::lastText()));
        QCOMPARE(balance("C001"), 100.0);
        QCOMPARE(list.grid()->gridModel()->rowCount(), 0);
    }

    // Every text field of the top-up dialog stops at the length of its column, the two
    // drop-downs that take typed text too: keys typed past it add nothing, and the top-up is
    // stored as the fields show it.
    void fieldsStopAtTheirColumns()
    {
        const QString card(50, QLatin1Char('C'));
        m_db->exec("insert into w_kxxb (kh, klb, ye) values (:kh, '加油卡', 0)", {{"kh", card}});
        TFormkjygl list;
        QVERIFY(Drive::showActive(&list));
        struct Field {
            const char *name, *column;
            int length;
        };
        const Field fields[] = {{"Edit1", "kh", 50}, {"ComboBox1", "klb", 50}, {"cbjyzmc", "jyzmc", 100}, {"Edit3", "bzsm", 200}};
        QStringList kept;
        m_dialog = [&](QDialog *d) {
            [&] {
                for (const Field &f : fields) {
                    auto *field = d->findChild<QWidget *>(f.name);
                    auto *combo = qobject_cast<QComboBox *>(field);
                    QLineEdit *line = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(field);
                    QVERIFY2(line, f.name);
                    // the card number in capitals as the card has it; the others a Chinese start
                    const QString typed = line == edit(d, "Edit1") ? QString(f.length + 5, QLatin1Char('C'))
                                                                   : QStringLiteral("油") + QString(f.length + 5, QLatin1Char('x'));
                    QVERIFY(Drive::fill(field, typed));
                    QCOMPARE(line->text(), typed.left(f.length));
                    kept << typed.left(f.length);
                }
                QVERIFY(Drive::fill(edit(d, "Edit2"), "5"));
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("充值成功！"));
                QVERIFY(Drive::click(d, "BitBtn2"));
            }();
        };
        QVERIFY(Drive::click(&list, "BitBtn2"));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(topUps(), 1);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(m_db->scalar(QStringLiteral("select %1 from w_kczb").arg(fields[i].column)).toString(), kept.value(i));
        QCOMPARE(balance(card), 5.0);
    }

    // The ">>>" beside each period field shows while the field has the focus and picks a date;
    // after the start date the focus goes on to the end date. The dialog's opens it too.
    void dateButtonsPickDates()
    {
        TFormkjygl list;
        QVERIFY(Drive::showActive(&list));
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        auto *b7 = list.findChild<QPushButton *>("BitBtn7");
        auto *b8 = list.findChild<QPushButton *>("BitBtn8");
        QVERIFY(!b7->isVisible() && !b8->isVisible());
        QLineEdit *from = edit(&list, "Edit2");
        QTest::mouseClick(from, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), from);
        QVERIFY(b7->isVisible() && !b8->isVisible());
        QVERIFY(Drive::click(&list, "BitBtn7"));
        QCOMPARE(from->text(), today);
        QCOMPARE(QApplication::focusWidget(), edit(&list, "Edit3"));
        QVERIFY(!b7->isVisible() && b8->isVisible());

        QString picked;
        m_dialog = [&](QDialog *d) {
            type(d, "Edit4", "2020-01-01");
            QVERIFY(Drive::click(d, "BitBtn4"));
            picked = edit(d, "Edit4")->text();
        };
        QVERIFY(Drive::click(&list, "BitBtn2"));
        QCOMPARE(picked, today);
    }

    // As delivered the function is out of reach, even for an operator granted everything:
    // no visible button or menu item leads to it.
    void deliveredProgramDoesNotShowIt()
    {
        TFormmain m;
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QStringList all;
        for (const MenuItemDef &i : MenuTable::grantable())
            all << i.name;
        for (const MenuTopDef &t : MenuTable::tops())
            all << t.name;
        ApplyMenuRights(&m, all);
        QVERIFY(m.menuItem("m_ykczgl")->isEnabled());
        QVERIFY(m.menuItem("m_ykczgl")->associatedObjects().isEmpty());   // in no menu
        for (QMenu *menu : m.findChildren<QMenu *>())
            for (QAction *a : menu->actions())
                QVERIFY(a->text() != QString("油卡充值管理"));
        QVERIFY(!m.navButton("spSkinButton11")->isVisible());
        for (const MenuItemDef &i : MenuTable::items())
            if (i.opens == "TFormkjygl")
                QVERIFY(i.hidden);
        for (QPushButton *b : m.findChildren<QPushButton *>())
            if (b->text() == QString("油卡充值管理"))
                QVERIFY(!b->isVisible());
        QCOMPARE(m.mdiArea()->subWindowList().size(), 0);
    }

    // Shown, the button checks the operator's own right to the function.
    void theButtonChecksItsOwnRight()
    {
        TFormmain m;
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QPushButton *button = m.navButton("spSkinButton11");
        button->show();
        QVERIFY(button->isVisible());
        ApplyMenuRights(&m, QStringList{"N14", "N24"});
        QVERIFY(Drive::click(button));
        QCOMPARE(Msg::lastText(), QString("您没有此操作权限"));
        QCOMPARE(m.mdiArea()->subWindowList().size(), 0);
        ApplyMenuRights(&m, QStringList{"N14", "m_ykczgl"});
        QVERIFY(Drive::click(button));
        QVERIFY(qobject_cast<TFormkjygl *>(m.currentChild()));
        QCOMPARE(WindowRegistry::instance("TFormkjygl"), m.currentChild());
        QCOMPARE(m.currentChild()->windowTitle(), QString("卡充值管理"));
    }
};

QTEST_MAIN(TstFuelCardWindows)
#include "tst_fuelcardwindows.moc"
