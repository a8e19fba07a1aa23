#include "uidrive.h"
#include "windowfixture.h"
#include "app/global.h"
#include "common/ui/windowregistry.h"
#include "documents/ui/saleslistwindow.h"
#include "documents/ui/salesentryform.h"
#include "finance/ui/expensewindows.h"
#include "masterdata/ui/employeewindows.h"
#include "masterdata/ui/partydialog.h"
#include "platform/ui/dbgrid.h"
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// The ">>>" buttons that show while their field has the focus: a press on a control beside
// them lands, because nothing moves when one shows or hides.
namespace {
// Where every visible control of a window stands, in the window's coordinates.
QMap<QWidget *, QRect> places(QWidget *window, const QWidget *except)
{
    QMap<QWidget *, QRect> out;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w != except && w->isVisible() && !except->isAncestorOf(w))
            out.insert(w, QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    return out;
}

QString moved(const QMap<QWidget *, QRect> &before, const QMap<QWidget *, QRect> &after)
{
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.value(it.key()) != it.value())
            return QString("%1 %2 moved from %3,%4 %5x%6").arg(it.key()->metaObject()->className(), it.key()->objectName())
                .arg(it.value().x()).arg(it.value().y()).arg(it.value().width()).arg(it.value().height());
    return QString();
}
}

class TstRevealedButtons : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
    TestDb *m_db = nullptr;   // the fixture's database

private slots:
    void init()
    {
        m_fx.start();
        m_db = &m_fx.db();
    }
    void cleanup() { m_fx.stop(); }

    // A date typed into the period's last field, then a press and release at the centre of
    // the query button where it stands while that field has the focus: the button is clicked
    // once, and no control of the window moved on the way.
    void queryButtonTakesTheFirstClick_data()
    {
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QString>("dateField");
        QTest::addColumn<QString>("dateButton");
        QTest::addColumn<QString>("queryButton");
        QTest::newRow("sales list") << "TFormxsckgl" << "Edit3" << "BitBtn3" << "btnQuery";
        QTest::newRow("stock-in list") << "TFormrkglyhpq" << "Edit3" << "BitBtn3" << "btnQuery";
        QTest::newRow("recovery list") << "TFormxszlgl" << "Edit3" << "BitBtn3" << "btnQuery";
        QTest::newRow("filling list") << "TFormrkglyhp" << "Edit3" << "BitBtn3" << "spSkinButton5";
        QTest::newRow("stock-in lines") << "TFormrkmxcx" << "Edit3" << "BitBtn6" << "BitBtn1";
        QTest::newRow("sales lines") << "TFormckmxcx" << "Edit3" << "BitBtn6" << "BitBtn1";
        QTest::newRow("profit") << "TFormxslltj" << "Edit3" << "BitBtn6" << "BitBtn1";
        QTest::newRow("expenses") << "TFormrczcgl" << "Edit3" << "BitBtn8" << "BitBtn1";
        QTest::newRow("receipts") << "TFormcwszgl" << "Edit3" << "BitBtn8" << "BitBtn1";
        QTest::newRow("supplier payments") << "TFormcwzcgl" << "Edit3" << "BitBtn8" << "BitBtn1";
        QTest::newRow("receivables statement") << "TFormcwskgl" << "Edit3" << "BitBtn8" << "BitBtn1";
    }
    void queryButtonTakesTheFirstClick()
    {
        QFETCH(QString, windowClass);
        QFETCH(QString, dateField);
        QFETCH(QString, dateButton);
        QFETCH(QString, queryButton);
        const auto make = WindowRegistry::find(windowClass);
        QVERIFY(make);
        std::unique_ptr<QWidget> w(make());
        w->resize(1280, 700);
        QVERIFY(Drive::showActive(w.get()));
        auto *field = w->findChild<QLineEdit *>(dateField);
        auto *revealed = w->findChild<QPushButton *>(dateButton);
        auto *query = w->findChild<QPushButton *>(queryButton);
        QVERIFY(field && revealed && query);
        QVERIFY(!revealed->isVisible());
        const auto before = places(w.get(), revealed);

        QVERIFY(Drive::fill(field, QDate::currentDate().toString("yyyy-MM-dd")));
        QVERIFY(revealed->isVisible());
        QCOMPARE(moved(before, places(w.get(), revealed)), QString());
        QSignalSpy clicks(query, &QPushButton::clicked);
        QVERIFY(Drive::click(query));
        QCOMPARE(clicks.count(), 1);
        QVERIFY(!revealed->isVisible());
        QCOMPARE(moved(before, places(w.get(), revealed)), QString());
    }

    // The sales list filters by the date typed at the first click on "查询".
    void salesListFiltersAtTheFirstClick()
    {
        m_db->exec("insert into q_xshzb (djh, drq, khbh, khmc, zje) values ('XS1', :d, 'K1', '华东厂', 10)",
                   {{"d", QDate::currentDate().addDays(-3)}});
        TFormxsckgl list;
        QVERIFY(Drive::showActive(&list));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 1);
        QVERIFY(Drive::fill(list.findChild<QLineEdit *>("Edit3"), QDate::currentDate().addDays(-4).toString("yyyy-MM-dd")));
        QVERIFY(Drive::click(&list, "btnQuery"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 0);
    }

    // The dialogs' ">>>" beside a header field: focusing the field moves nothing, so a click
    // aimed at a neighbour lands.
    void dialogFieldsRevealInPlace_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::newRow("sales entry customer") << "sales" << "Edit21" << "BitBtn10";
        QTest::newRow("employee date") << "employee" << "Edit7" << "BitBtn1";
        QTest::newRow("customer gas code") << "customer" << "Edit8" << "BitBtn5";
        QTest::newRow("expense date") << "expense" << "Edit1" << "BitBtn3";
    }
    void dialogFieldsRevealInPlace()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, field);
        QFETCH(QString, button);
        std::unique_ptr<QDialog> d;
        if (dialog == "sales")
            d = std::make_unique<TFormxzxsck>();
        else if (dialog == "employee")
            d = std::make_unique<TFormxzyg>();
        else if (dialog == "customer")
            d = std::make_unique<TFormxzkhxx>();
        else
            d = std::make_unique<TFormxzrczc>();
        QVERIFY(Drive::showActive(d.get()));
        auto *f = d->findChild<QLineEdit *>(field);
        auto *b = d->findChild<QPushButton *>(button);
        QVERIFY(f && b);
        // The focus starts elsewhere (a person's click into another field).
        for (QLineEdit *other : d->findChildren<QLineEdit *>())
            if (other != f && other->isVisible() && !other->isReadOnly()) {
                Drive::clickWhereItStands(other);
                break;
            }
        QVERIFY2(!b->isVisible(), qPrintable(button));
        const auto before = places(d.get(), b);
        Drive::clickWhereItStands(f);
        QCOMPARE(QApplication::focusWidget(), f);
        QVERIFY(b->isVisible());
        QCOMPARE(moved(before, places(d.get(), b)), QString());
    }
};

QTEST_MAIN(TstRevealedButtons)
#include "tst_revealedbuttons.moc"
