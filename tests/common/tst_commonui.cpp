/*
 * Drives the shared input helpers with simulated keys and mouse clicks. The filter tests type into
 * a line edit and compare what got through. The date picker is tested first as a plain form, then
 * through PickDateInto, where a hook takes over the modal run, picks a date and closes the dialog
 * in one of four ways. The last test runs a real modal dialog and follows window activation and
 * keyboard focus back to the owner.
 */
#include "uidrive.h"
#include "common/ui/keyfilters.h"
#include "common/ui/tbrdateform.h"
#include "platform/ui/msg.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// Key filters of numeric fields and the date picker, driven offscreen.
class TstCommonUi : public QObject {
    Q_OBJECT

    static QCalendarWidget *calendar(QDialog *d) { return d->findChild<QCalendarWidget *>("MonthCalendar1"); }
    // The three labels joined give the date as one text, such as 2024年3月5日, with no padding zeros.
    static QString labels(QDialog *d)
    {
        return d->findChild<QLabel *>("Label1")->text() + d->findChild<QLabel *>("Label2")->text()
            + d->findChild<QLabel *>("Label3")->text();
    }

private slots:
    // Runs after each test and data row, also after a failed one. The hook set by a test refers to
    // that test's local variables and must not outlive them.
    void cleanup() { Modal::clearHook(); }

    void keyFilters_data()
    {
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("decimal keeps digits and point") << false << "12.50" << "12.50";
        // Minus, letters, comma, blank and plus each vanish without stopping the rest, which
        // leaves 1, 2, 3 and 4.
        QTest::newRow("decimal drops the rest") << false << "-1a2,3 4+e" << "1234";
        QTest::newRow("numeric keeps minus") << true << "-1.5" << "-1.5";
        QTest::newRow("numeric drops the rest") << true << "x-1,a.5 +" << "-1.5";
    }
    void keyFilters()
    {
        QFETCH(bool, numeric);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QLineEdit e;
        numeric ? FilterNumericKey(&e) : FilterDecimalKey(&e);
        QTest::keyClicks(&e, typed);
        QCOMPARE(e.text(), expected);
        // The full-width １ counts as a digit in Unicode, so a filter that asks QChar::isDigit
        // would let it in; only the plain ASCII characters may pass.
        for (const QString &wide : {QString("１"), QString("液"), QString("．")}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, wide);
            QApplication::sendEvent(&e, &press);
        }
        QCOMPARE(e.text(), expected);
        // Backspace carries a control character as its text, so a filter that drops whatever is
        // not a digit would swallow it too.
        QTest::keyClick(&e, Qt::Key_Backspace);
        QCOMPARE(e.text(), expected.chopped(1));
        QTest::keyClick(&e, Qt::Key_Left);
        QTest::keyClick(&e, Qt::Key_0);
        // After the backspace none of the four rows has a 0 left, so this one comes from the key
        // just typed: "12.50" becomes "12.5" and then "12.05".
        QVERIFY(e.text().contains('0'));
        // An input method commits its text in an event of its own, not as key presses, and would
        // get past a key filter; it has to be off.
        QVERIFY(!e.testAttribute(Qt::WA_InputMethodEnabled));
    }

    void escapeStillReachesTheDialog()
    {
        QDialog d;
        auto *e = new QLineEdit(&d);
        (new QVBoxLayout(&d))->addWidget(e);
        FilterNumericKey(e);
        d.show();
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Escape);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // This is the check that counts: Rejected is 0, which is also the result of a dialog that
        // has not been closed yet.
        QVERIFY(!d.isVisible());
    }

    void pickerOpensOnToday()
    {
        TBrDateForm f;
        const QDate today = QDate::currentDate();
        QCOMPARE(f.windowTitle(), QString("选择日期"));
        QCOMPARE(f.GetDate(), today);
        QCOMPARE(calendar(&f)->firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(labels(&f), QString("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day()));
        QStringList texts;
        for (const char *n : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6"})
            texts << f.findChild<QPushButton *>(n)->text();
        QCOMPARE(texts, (QStringList{"上年&P", "下年&N", "上月&S", "下月&X", "确定&Y", "关闭&C "}));
        // The title bar offers no close button; the form is left by its own buttons or the
        // keyboard.
        QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
    }

    void pickerMoves_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("year back") << QDate(2024, 3, 5) << "BitBtn1" << QDate(2023, 3, 5);
        // 2023 has no 29 February, so the day drops to the last one of the month. The row from 31
        // March does the same and lands on 29 February 2024.
        QTest::newRow("year back from 29 Feb") << QDate(2024, 2, 29) << "BitBtn1" << QDate(2023, 2, 28);
        QTest::newRow("year forward") << QDate(2024, 3, 5) << "BitBtn2" << QDate(2025, 3, 5);
        QTest::newRow("month back over the year") << QDate(2024, 1, 15) << "BitBtn3" << QDate(2023, 12, 15);
        QTest::newRow("month back from 31st") << QDate(2024, 3, 31) << "BitBtn3" << QDate(2024, 2, 29);
        QTest::newRow("month forward") << QDate(2024, 12, 5) << "BitBtn4" << QDate(2025, 1, 5);
    }
    void pickerMoves()
    {
        QFETCH(QDate, start);
        QFETCH(QString, button);
        QFETCH(QDate, expected);
        TBrDateForm f;
        calendar(&f)->setSelectedDate(start);
        QVERIFY(Drive::showActive(&f));
        QVERIFY(Drive::click(&f, qPrintable(button)));
        QCOMPARE(f.GetDate(), expected);
        // The page shown is separate from the selected date, so both have to follow the button.
        QCOMPARE(calendar(&f)->yearShown(), expected.year());
        QCOMPARE(calendar(&f)->monthShown(), expected.month());
        QCOMPARE(labels(&f), QString("%1年%2月%3日").arg(expected.year()).arg(expected.month()).arg(expected.day()));
    }

    void pickDateIntoField_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("确定") << "ok" << "2024-03-05";
        QTest::newRow("double-click") << "double-click" << "2024-03-05";
        QTest::newRow("关闭") << "close" << "unchanged";
        QTest::newRow("Esc") << "esc" << "unchanged";
    }
    void pickDateIntoField()
    {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        QWidget owner;
        auto *field = new QLineEdit("unchanged", &owner);
        bool sawPicker = false;
        // Called in place of the dialog's own modal run; what it returns is taken as the dialog's
        // result.
        Modal::setHook([&](QDialog *d) {
            sawPicker = qobject_cast<TBrDateForm *>(d) && d->parent() == &owner;
            QCalendarWidget *cal = calendar(d);
            // The date is changed in all four rows, also before 关闭 and Esc, so an unchanged field
            // there proves that the choice was dropped.
            cal->setSelectedDate(QDate(2024, 3, 5));
            return Drive::runModal(d, [&](QDialog *d) {
                if (how == "ok") {
                    QVERIFY(Drive::click(d, "BitBtn5"));
                } else if (how == "close") {
                    QVERIFY(Drive::click(d, "BitBtn6"));
                } else if (how == "esc") {
                    // Sent to the table inside the calendar, so Esc has to find its way from there
                    // up to the dialog.
                    QTest::keyClick(cal->findChild<QTableView *>(), Qt::Key_Escape);
                } else {
                    auto *view = cal->findChild<QTableView *>();
                    // Aims at the middle of the cell of the date just selected. An item view takes
                    // its mouse events on the viewport, so the click goes there.
                    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->currentIndex()).center());
                }
            });
        });
        const bool picked = PickDateInto(field, &owner);
        QVERIFY(sawPicker);
        QCOMPARE(picked, expected != "unchanged");
        QCOMPARE(field->text(), expected);
    }

    // A dialog run modally hands the activation back to the window it was opened from, so the
    // keyboard focus returns to that window's field (Tab would otherwise leave the grid).
    void modalHandsActivationBack()
    {
        QDialog owner;
        auto *field = new QLineEdit(&owner);
        auto *layout = new QVBoxLayout(&owner);
        layout->addWidget(field);
        owner.show();
        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        field->setFocus();
        // The starting point must hold, or the same check at the end would prove nothing.
        QCOMPARE(QApplication::focusWidget(), field);

        QDialog pick(&owner);
        // Modal::exec blocks until the dialog closes, so the steps that close it are queued
        // beforehand and run inside its event loop.
        QTimer::singleShot(0, &pick, [&pick] {
            QVERIFY(QTest::qWaitForWindowExposed(&pick));
            pick.activateWindow();
            // Wait until the dialog really has the activation; otherwise the owner might never
            // have lost it and there would be nothing to hand back.
            QTRY_COMPARE(QApplication::activeWindow(), &pick);
            pick.accept();
        });
        QCOMPARE(Modal::exec(&pick), int(QDialog::Accepted));
        // Activation changes arrive through the event loop some time after exec returns, hence the
        // retrying checks.
        QTRY_COMPARE(QApplication::activeWindow(), &owner);
        QTRY_COMPARE(QApplication::focusWidget(), field);
    }
};

QTEST_MAIN(TstCommonUi)
#include "tst_commonui.moc"
