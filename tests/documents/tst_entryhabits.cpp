#include "salesfixture.h"
#include "uidrive.h"
#include "windowfixture.h"
#include "admin/session.h"
#include "admin/ui/otherparameterswindow.h"
#include "common/ui/dialogparts.h"
#include "app/global.h"
#include "documents/ui/fillingwindows.h"
#include "documents/ui/salesentryform.h"
#include "documents/ui/recoverywindows.h"
#include "documents/ui/returnwindows.h"
#include "documents/ui/stockinwindows.h"
#include "finance/ui/expensewindows.h"
#include "finance/ui/moneywindows.h"
#include "masterdata/ui/employeewindows.h"
#include "masterdata/ui/fuelstationwindows.h"
#include "masterdata/ui/gasdialogs.h"
#include "masterdata/ui/partydialog.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/ui/dbgrid.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// People's habits in the entry forms and dialogs: Esc pressed once more than needed, a
// double-click on a save button, a second click while a save still runs. What was typed
// stays, and one click saves once.
class TstEntryHabits : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
    TestDb *m_db = nullptr;   // the fixture's database

    static QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(name); }

    static std::unique_ptr<TDocumentEntryForm> entryForm(const QString &kind)
    {
        std::unique_ptr<TDocumentEntryForm> f;
        if (kind == "sales")
            f = std::make_unique<TFormxzxsck>();
        else if (kind == "stock-in")
            f = std::make_unique<TFormxzrkyhpq>();
        else if (kind == "return")
            f = std::make_unique<TFormxzgh>();
        else
            f = std::make_unique<TFormxzzl>();
        f->ini();
        return f;
    }

    static std::unique_ptr<QDialog> dialog(const QString &kind)
    {
        if (kind == "filling") {
            auto d = std::make_unique<TFormxzqcz>();
            d->ini();
            return d;
        }
        if (kind == "receipt") {
            auto d = std::make_unique<TFormxzsr>();
            d->ini();
            return d;
        }
        if (kind == "expense") {
            auto d = std::make_unique<TFormxzrczc>();
            d->ini();
            return d;
        }
        if (kind == "gas") {
            auto d = std::make_unique<Tformxzspxx>(nullptr);
            d->ini();
            return d;
        }
        if (kind == "station") {
            auto d = std::make_unique<TFormxzjyz>(nullptr);
            d->ini();
            return d;
        }
        if (kind == "employee") {
            auto d = std::make_unique<TFormxzyg>();
            d->ini();
            return d;
        }
        auto d = std::make_unique<TFormxzkhxx>();
        d->ini();
        return d;
    }

    // A sales line typed as a person does: the gas code, its pick, two cylinders.
    static void typeSalesLine(TDocumentEntryForm *f)
    {
        Drive::clickCell(f->grid(), 0, f->model()->columnOf("spbh"));
        Drive::type("g01");
        Drive::key(Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(f->model()->line(0).value("spbh").toString(), QString("G01"));
        Drive::type("2");
        Drive::key(Qt::Key_Tab);
        QCOMPARE(f->model()->line(0).value("xsmpsl").toDouble(), 2.0);
    }

    // A cell editor holds the focus.
    static bool cellOpen(TDocumentEntryForm *f)
    {
        QWidget *w = QApplication::focusWidget();
        return w && w != f->grid() && f->grid()->isAncestorOf(w);
    }

    // The person types `text` into a cell: a click on it, the keys, Tab to store it.
    static void typeCell(TDocumentEntryForm *f, int row, const QString &field, const QString &text)
    {
        Drive::clickCell(f->grid(), row, f->model()->columnOf(field));
        Drive::type(text);
        Drive::key(Qt::Key_Tab);
    }

private slots:
    void init()
    {
        m_fx.start();
        m_db = &m_fx.db();
        withPrices(*m_db);
        m_fx.dialogs = [](QDialog *d) {
            if (auto *p = qobject_cast<PickListDialog *>(d))
                return Drive::runModal(p, [](QDialog *dlg) {   // the first row, double-clicked
                    Drive::doubleClickCell(static_cast<PickListDialog *>(dlg)->grid(), 0, 0);
                });
            return int(QDialog::Rejected);
        };
    }
    void cleanup() { m_fx.stop(); }

    // On a screen smaller than an entry form's designed size (the test screen is 800 x 600)
    // the form fits on it as it is shown: every button lies on the screen, and "返回" closes
    // the form where it stands.
    void entryFormsFitASmallScreen_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *k : {"sales", "stock-in", "recovery", "return"})
            QTest::newRow(k) << QString(k);
    }
    void entryFormsFitASmallScreen()
    {
        QFETCH(QString, kind);
        FitDialogsOnScreen();
        const std::unique_ptr<TDocumentEntryForm> f = entryForm(kind);
        QVERIFY(Drive::showActive(f.get()));
        const QRect free = f->screen()->availableGeometry();
        QVERIFY2(free.width() < 1122, "the test screen must be smaller than the designed form");
        QVERIFY(free.contains(f->frameGeometry()));
        for (QPushButton *b : f->findChildren<QPushButton *>()) {
            if (!b->isVisible())
                continue;
            const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
            QVERIFY2(free.contains(at), qPrintable(b->objectName() + " " + b->text()));
            QVERIFY2(f->rect().contains(QRect(b->mapTo(f.get(), QPoint(0, 0)), b->size())), qPrintable(b->text()));
        }
        QVERIFY(Drive::click(f.get(), "BitBtn9"));
        QTRY_VERIFY(!f->isVisible());
    }

    // A typed line: Esc cancels the cell being typed, a second Esc leaves the form open with
    // its line; "返回" closes it. A typed header field alone keeps it open too; a form nobody
    // typed into closes on Esc.
    void escapeKeepsATypedDocument_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("count");
        QTest::newRow("sales") << "sales" << "xsmpsl";
        QTest::newRow("stock-in") << "stock-in" << "rkmpsl";
        QTest::newRow("recovery") << "recovery" << "sl";
    }
    void escapeKeepsATypedDocument()
    {
        QFETCH(QString, kind);
        QFETCH(QString, count);
        auto f = entryForm(kind);
        bool stayed = false;
        int result = Drive::runModal(f.get(), [&](QDialog *) {
            typeCell(f.get(), 0, count, "3");
            QCOMPARE(f->model()->line(0).value(count).toDouble(), 3.0);
            Drive::clickCell(f->grid(), 1, f->model()->columnOf(count));
            Drive::type("5");
            QVERIFY(cellOpen(f.get()));
            Drive::key(Qt::Key_Escape);   // the cell edit is cancelled
            QVERIFY(!cellOpen(f.get()));
            QVERIFY(f->model()->line(1).value(count).isNull());
            Drive::key(Qt::Key_Escape);   // by habit
            stayed = f->isVisible();
            if (!stayed)
                return;
            QCOMPARE(f->model()->line(0).value(count).toDouble(), 3.0);
            QVERIFY(Drive::click(f.get(), "BitBtn9"));
        });
        QVERIFY(stayed);
        QCOMPARE(result, int(QDialog::Rejected));

        f = entryForm(kind);
        result = Drive::runModal(f.get(), [&](QDialog *) {
            QVERIFY(Drive::fill(edit(f.get(), "Edit20"), "下午送"));
            Drive::key(Qt::Key_Escape);
            stayed = f->isVisible();
            if (stayed)
                QVERIFY(Drive::click(f.get(), "BitBtn9"));
        });
        QVERIFY(stayed);

        f = entryForm(kind);
        result = Drive::runModal(f.get(), [&](QDialog *) {
            Drive::clickCell(f->grid(), 0, f->model()->columnOf(count));
            Drive::key(Qt::Key_Escape);
            stayed = f->isVisible();
        });
        QVERIFY(!stayed);
        QCOMPARE(result, int(QDialog::Rejected));
    }

    // The dialogs of a record: what was typed keeps them open on Esc, twice; untouched they
    // close on it.
    void escapeKeepsATypedDialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::newRow("filling") << "filling" << "Edit7";
        QTest::newRow("receipt") << "receipt" << "Edit1";
        QTest::newRow("expense") << "expense" << "Edit3";
        QTest::newRow("employee") << "employee" << "Edit1";
        QTest::newRow("customer") << "customer" << "Edit2";
    }
    void escapeKeepsATypedDialog()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        auto d = dialog(kind);
        bool stayed = false;
        Drive::runModal(d.get(), [&](QDialog *) {
            QVERIFY(Drive::fill(edit(d.get(), qPrintable(field)), "张三"));
            Drive::key(Qt::Key_Escape);
            if (d->isVisible())
                Drive::key(Qt::Key_Escape);
            stayed = d->isVisible();
        });
        QVERIFY(stayed);
        QCOMPARE(edit(d.get(), qPrintable(field))->text(), QString("张三"));

        d = dialog(kind);
        Drive::runModal(d.get(), [&](QDialog *) {
            QVERIFY(Drive::fill(edit(d.get(), qPrintable(field)), "张三"));
            QVERIFY(Drive::fill(edit(d.get(), qPrintable(field)), ""));   // typed and taken back
            Drive::key(Qt::Key_Escape);
            stayed = d->isVisible();
        });
        QVERIFY(!stayed);
    }

    // After a save the dialog starts the next entry untouched: Esc closes it again.
    void escapeClosesTheNextEntryAfterASave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("typed");   // field=text, typed in this order
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("table");
        QTest::newRow("expense") << "expense" << QStringList{"cbfymc=运费", "Edit4=12.5"} << "BitBtn1" << "s_rczcb";
        QTest::newRow("gas name") << "gas" << QStringList{"Edit2=丙烷"} << "BitBtn1" << "s_spmcb";
        QTest::newRow("employee") << "employee" << QStringList{"Edit1=张三", "Edit7=2026-01-05"} << "BitBtn2" << "jf_ygb";
        QTest::newRow("fuel station") << "station" << QStringList{"Edit1=城东站"} << "BitBtn1" << "w_jyzmcb";
    }
    void escapeClosesTheNextEntryAfterASave()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, typed);
        QFETCH(QString, save);
        QFETCH(QString, table);
        const int before = m_db->scalar("select count(*) from " + table).toInt();
        auto d = dialog(kind);
        bool stayed = true;
        Drive::runModal(d.get(), [&](QDialog *) {
            for (const QString &t : typed) {
                QWidget *field = d->findChild<QWidget *>(t.section('=', 0, 0));
                QVERIFY2(field, qPrintable(t));
                QVERIFY(Drive::fill(field, t.section('=', 1)));
            }
            QVERIFY(Drive::click(d.get(), qPrintable(save)));
            Drive::key(Qt::Key_Escape);
            stayed = d->isVisible();
        });
        QVERIFY(!stayed);
        QCOMPARE(m_db->scalar("select count(*) from " + table).toInt(), before + 1);
    }

    // A double-click on "保存整张销售单" stores the document once; no second, empty document.
    void doubleClickOnSaveStoresOneDocument()
    {
        auto f = entryForm("sales");
        Drive::runModal(f.get(), [&](QDialog *) {
            QVERIFY(Drive::fill(edit(f.get(), "Edit21"), "华东"));
            Drive::key(Qt::Key_Return);   // the customer pick
            QCOMPARE(edit(f.get(), "Edit21")->text(), QString("K0001"));
            typeSalesLine(f.get());
            Drive::doubleClickWhereItStands(button(f.get(), "BitBtn6"));
            QVERIFY(f->isVisible());
        });
        QCOMPARE(m_db->scalar("select count(*) from q_xshzb").toInt(), 1);
        QCOMPARE(m_db->scalar("select khbh from q_xshzb").toString(), QString("K0001"));
    }

    // Two clicks on "保存整张入库单" 0.6 s apart, printing on save off: the first stores the
    // document and starts the next one; the second finds no supplier and no line, stores
    // nothing and says so.
    void secondClickAfterASaveStoresNothing()
    {
        Global->str_savedy = "否";
        m_db->exec("insert into q_gyshzb (gysbh, gysmc, lxr) values ('P0001', '东方供气', '王五')");
        auto f = entryForm("stock-in");
        const QString first = edit(f.get(), "Edit2")->text();
        QStringList shown;
        bool stayed = false;
        Drive::runModal(f.get(), [&](QDialog *) {
            QVERIFY(Drive::fill(edit(f.get(), "Edit21"), "东方"));
            Drive::key(Qt::Key_Return);   // the supplier pick
            QCOMPARE(edit(f.get(), "Edit21")->text(), QString("P0001"));
            Drive::clickCell(f->grid(), 0, f->model()->columnOf("spbh"));
            Drive::type("g01");
            Drive::key(Qt::Key_Return, Qt::ControlModifier);   // the gas pick
            QTRY_COMPARE(f->model()->line(0).value("spmc").toString(), QString("氧气"));
            Drive::type("3");
            Drive::key(Qt::Key_Tab);
            QCOMPARE(f->model()->line(0).value("rkmpsl").toDouble(), 3.0);
            Msg::clearLog();
            QPushButton *save = button(f.get(), "BitBtn6");
            QVERIFY(Drive::click(save));
            QTest::qWait(600);
            QVERIFY(Drive::click(save));
            for (const Msg::Shown &m : Msg::log())
                shown << m.text;
            stayed = f->isVisible();
            QCOMPARE(f->model()->rowCount(), 50);   // the next document goes on
        });
        QVERIFY(stayed);
        QCOMPARE(m_db->scalar("select count(*) from q_rkhzb").toInt(), 1);
        QCOMPARE(m_db->scalar("select djh || '|' || gysbh || '|' || gysmc from q_rkhzb").toString(), first + "|P0001|东方供气");
        QCOMPARE(m_db->scalar("select count(*) from q_rkmxb").toInt(), 1);
        QCOMPARE(shown, QStringList{"请先输入供货商编号和明细！本次没有保存任何数据。"});
    }

    // A save of a form nobody entered anything into stores nothing, in every entry form, and
    // says what is missing; the form stays open on its blank lines.
    void saveOfAnEmptyFormStoresNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("sales") << "sales" << "q_xshzb" << "请先输入客户编号和明细！本次没有保存任何数据。";
        QTest::newRow("stock-in") << "stock-in" << "q_rkhzb" << "请先输入供货商编号和明细！本次没有保存任何数据。";
        QTest::newRow("recovery") << "recovery" << "q_zlhzb" << "请先输入客户编号和明细！本次没有保存任何数据。";
        QTest::newRow("return") << "return" << "q_ghhzb" << "请先输入租赁单号和明细！本次没有保存任何数据。";
    }
    void saveOfAnEmptyFormStoresNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(QString, message);
        auto f = entryForm(kind);
        bool stayed = false;
        Drive::runModal(f.get(), [&](QDialog *) {
            Msg::clearLog();
            QVERIFY(Drive::click(f.get(), "BitBtn6"));
            QCOMPARE(Msg::lastText(), message);
            QCOMPARE(f->model()->rowCount(), 50);
            stayed = f->isVisible();
        });
        QVERIFY(stayed);
        QCOMPARE(m_db->scalar("select count(*) from " + table).toInt(), 0);
    }

    // A click the person made while the save still ran (printing on save: the print dialog is
    // being asked for) arrives after the save: it saves nothing more.
    void clickWhileSavingSavesNothing()
    {
        Global->str_savedy = "是";
        m_fx.addReports({"wbq_yhpc.rmf"});
        QVERIFY(QFile::exists(m_db->dir() + "/report/wbq_yhpc.rmf"));
        auto f = entryForm("sales");
        QPushButton *save = button(f.get(), "BitBtn6");
        m_fx.printDialogPerson = [&] {
            // The second click is made now; the window system hands it over once the save is done.
            const QPointF at = save->mapToGlobal(QPointF(save->rect().center()));
            const int stamp = QTest::lastMouseTimestamp + 2;
            QWindow *window = save->window()->windowHandle();
            QTimer::singleShot(0, save, [=] {
                qt_handleMouseEvent(window, window->mapFromGlobal(at), at, Qt::LeftButton, Qt::LeftButton,
                                    QEvent::MouseButtonPress, {}, stamp);
                qt_handleMouseEvent(window, window->mapFromGlobal(at), at, Qt::NoButton, Qt::LeftButton,
                                    QEvent::MouseButtonRelease, {}, stamp + 80);
            });
            m_fx.printDialogPerson = {};
        };
        Drive::runModal(f.get(), [&](QDialog *) {
            QVERIFY(Drive::fill(edit(f.get(), "Edit21"), "华东"));
            Drive::key(Qt::Key_Return);
            typeSalesLine(f.get());
            QVERIFY(Drive::click(save));
            QTest::qWait(50);
        });
        QVERIFY(!m_fx.printDialogPerson);   // the printout was asked for during the save
        QCOMPARE(m_db->scalar("select count(*) from q_xshzb").toInt(), 1);
    }

    // Double-clicks on the save buttons of dialogs that stay open for the next entry: one
    // record, and no message about the emptied fields.
    void doubleClickOnADialogSaveStoresOnce()
    {
        auto d = dialog("expense");
        Drive::runModal(d.get(), [&](QDialog *) {
            QVERIFY(Drive::fill(d->findChild<QComboBox *>("cbfymc"), "运费"));
            QVERIFY(Drive::fill(edit(d.get(), "Edit4"), "12.5"));
            Msg::clearLog();
            Drive::doubleClickWhereItStands(button(d.get(), "BitBtn1"));
        });
        QCOMPARE(m_db->scalar("select count(*) from s_rczcb").toInt(), 1);
        QStringList shown;
        for (const Msg::Shown &s : Msg::log())
            shown << s.text;
        QCOMPARE(shown, QStringList{"新增成功！"});
    }

    // The cylinder sizes of "其它参数": a double-click on "保存" stores the typed size only (a
    // second click would store the emptied field as 1 kg).
    void doubleClickOnASizeStoresIt()
    {
        TFormqtcs w;
        QVERIFY(Drive::showActive(&w));
        const int before = m_db->scalar("select count(*) from q_ggb").toInt();
        QVERIFY(Drive::fill(w.findChild<QLineEdit *>("Edit8"), "50"));
        Drive::doubleClickWhereItStands(w.findChild<QPushButton *>("BitBtn7"));
        QCOMPARE(m_db->scalar("select count(*) from q_ggb").toInt(), before + 1);
    }
    // A gas code typed into a line and stored with Enter or Tab, without ">>>", stands for the
    // pick of that gas: the line takes its name (and size and price) at once when one gas
    // has the code, and the pick list opens when several have it (two cylinder sizes).
    void typedGasCodeIsPicked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pickLists");
        QTest::newRow("stock-in, Enter") << "stock-in" << "g01" << int(Qt::Key_Return) << "氧气" << 0;
        QTest::newRow("sales, one size, Tab") << "sales" << "G02 " << int(Qt::Key_Tab) << "氮气" << 0;
        QTest::newRow("sales, two sizes") << "sales" << "g01" << int(Qt::Key_Return) << "氧气" << 1;
    }
    void typedGasCodeIsPicked()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, name);
        QFETCH(int, pickLists);
        int shown = 0;
        Modal::setHook([&](QDialog *d) {
            if (auto *p = qobject_cast<PickListDialog *>(d)) {
                ++shown;
                return Drive::runModal(p, [](QDialog *dlg) {
                    Drive::doubleClickCell(static_cast<PickListDialog *>(dlg)->grid(), 0, 0);
                });
            }
            return int(QDialog::Rejected);
        });
        auto f = entryForm(kind);
        Drive::runModal(f.get(), [&](QDialog *) {
            Drive::clickCell(f->grid(), 0, f->model()->columnOf("spbh"));
            Drive::type(typed);
            Drive::key(Qt::Key(key));
            QTRY_COMPARE(f->model()->line(0).value("spmc").toString(), name);
            QCOMPARE(f->model()->line(0).value("spbh").toString(), typed.trimmed().toUpper());
            if (kind == "sales")
                QVERIFY(!f->model()->line(0).value("xhgg").isNull());
        });
        QCOMPARE(shown, pickLists);
    }

    // A code typed and left in its cell as the person clicks save: the line is stored with its
    // gas. A code no gas has is not dropped in silence: the save says which line, stores nothing.
    void saveRightAfterATypedCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("message");
        QTest::newRow("known code") << "g01" << 1 << "";
        QTest::newRow("unknown code") << "z9" << 0 << "第1行的气体编号“z9”没有对应的记录，请按“>>>”重新选择或清空该编号！";
    }
    void saveRightAfterATypedCode()
    {
        QFETCH(QString, typed);
        QFETCH(int, lines);
        QFETCH(QString, message);
        Global->str_savedy = "否";
        m_db->exec("insert into q_gyshzb (gysbh, gysmc, lxr) values ('P0001', '东方供气', '王五')");
        auto f = entryForm("stock-in");
        Drive::runModal(f.get(), [&](QDialog *) {
            QVERIFY(Drive::fill(edit(f.get(), "Edit21"), "P0001"));
            Drive::clickCell(f->grid(), 0, f->model()->columnOf("rkmpsl"));
            Drive::type("3");
            Drive::clickCell(f->grid(), 0, f->model()->columnOf("spbh"));
            Drive::type(typed);   // the focus stays in the cell
            Msg::clearLog();
            Drive::clickWhereItStands(button(f.get(), "BitBtn6"));
            QStringList said;
            for (const Msg::Shown &m : Msg::log())
                said << m.text;
            QCOMPARE(said.contains(message), !message.isEmpty());
        });
        QCOMPARE(m_db->scalar("select count(*) from q_rkmxb").toInt(), lines);
        if (lines) {
            QCOMPARE(m_db->scalar("select spbh || '|' || spmc from q_rkmxb").toString(), QString("G01|氧气"));
            QCOMPARE(m_db->scalar("select rkmpsl from q_rkmxb").toDouble(), 3.0);
        }
    }
};

QTEST_MAIN(TstEntryHabits)
#include "tst_entryhabits.moc"
