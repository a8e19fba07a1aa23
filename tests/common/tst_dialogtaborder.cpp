#include "uidrive.h"
#include "windowfixture.h"
#include "admin/session.h"
#include "documents/ui/fillingwindows.h"
#include "documents/ui/stockquerywindows.h"
#include "finance/ui/expensewindows.h"
#include "finance/ui/moneywindows.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

// Tab walks the entry dialogs of documents and finance through every field and button in
// the order they stand on the screen: row by row from the top, left to right in a row.
namespace {
using Factory = std::function<QDialog *()>;

// The widgets Tab can reach, as they stand: top to bottom by rows, left to right in a row.
QList<QWidget *> readingOrder(QDialog *d)
{
    QList<QWidget *> all;
    for (QWidget *w : d->findChildren<QWidget *>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(d) && w->isEnabled() && !w->focusProxy())
            all << w;
    const auto rect = [d](QWidget *w) { return QRect(w->mapTo(d, QPoint(0, 0)), w->size()); };
    std::sort(all.begin(), all.end(), [&](QWidget *a, QWidget *b) { return rect(a).center().y() < rect(b).center().y(); });
    QList<QWidget *> ordered;
    for (int i = 0; i < all.size();) {
        const QRect first = rect(all[i]);
        int j = i;
        while (j < all.size() && rect(all[j]).center().y() <= first.bottom())
            ++j;
        QList<QWidget *> row = all.mid(i, j - i);
        std::sort(row.begin(), row.end(), [&](QWidget *a, QWidget *b) { return rect(a).x() < rect(b).x(); });
        ordered << row;
        i = j;
    }
    return ordered;
}

QString names(const QList<QWidget *> &ws)
{
    QStringList n;
    for (QWidget *w : ws)
        n << w->objectName();
    return n.join(QLatin1Char(' '));
}

// The widget with the focus, an editable drop-down for its own line edit.
QWidget *focused()
{
    QWidget *w = QApplication::focusWidget();
    if (w && qobject_cast<QComboBox *>(w->parentWidget()))
        return w->parentWidget();
    return w;
}
}

class TstDialogTabOrder : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
private slots:
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }

    void tabFollowsTheFields_data()
    {
        QTest::addColumn<Factory>("make");
        const QVariantMap stock{{"spbh", "G01"}, {"spmc", "氧气"}, {"xhgg", 15.0}, {"khbh", "K0001"}, {"khmc", "甲"}};
        QTest::newRow("filling") << Factory([] { return new TFormxzqcz; });
        QTest::newRow("receipt") << Factory([] { return new TFormxzsr; });
        QTest::newRow("payment") << Factory([] { return new TFormxzcwzc; });
        QTest::newRow("expense") << Factory([] { return new TFormxzrczc; });
        QTest::newRow("bulk gas correction") << Factory([stock] { return new TFormxgkpxx(stock, nullptr); });
        QTest::newRow("full cylinder correction") << Factory([stock] { return new TFormxgmpxx(stock, nullptr); });
        QTest::newRow("customer cylinder correction") << Factory([stock] { return new TFormxgkhpxx(stock, nullptr); });
    }
    void tabFollowsTheFields()
    {
        QFETCH(Factory, make);
        std::unique_ptr<QDialog> d(make());
        QVERIFY(Drive::showActive(d.get()));
        const QList<QWidget *> expected = readingOrder(d.get());
        QVERIFY(expected.size() > 3);
        expected.first()->setFocus();
        QTRY_COMPARE(focused(), expected.first());
        QList<QWidget *> walked;   // the widgets Tab reached, as far as they stood at the start
        for (int i = 0; i < 3 * expected.size(); ++i) {
            if (expected.contains(focused()) && !walked.contains(focused()))
                walked << focused();
            Drive::key(Qt::Key_Tab);
            if (focused() == expected.first())
                break;
        }
        QCOMPARE(focused(), expected.first());
        QCOMPARE(names(walked), names(expected));
    }
};

QTEST_MAIN(TstDialogTabOrder)
#include "tst_dialogtaborder.moc"
