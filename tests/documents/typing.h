#pragma once
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// What a person does in the window tests of the query and filling windows.
namespace ByHand {
// Typing: ASCII through key presses, other characters (Chinese) committed by the input
// method one at a time, into the widget, which takes the focus first.
inline void type(QWidget *w, const QString &text)
{
    w->setFocus();
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, c.toLatin1());
        } else {
            QInputMethodEvent e;
            e.setCommitString(QString(c));
            QApplication::sendEvent(w, &e);
        }
    }
}

// Selects the whole text, erases it and types the new one.
inline void retype(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    type(e, text);
}

// A mouse click on the named button.
inline void click(QWidget *w, const char *name)
{
    auto *b = w->findChild<QPushButton *>(name);
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

inline void clickRow(QTableView *g, int row)
{
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 0)).center());
}
}
