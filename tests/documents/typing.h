#pragma once
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include "uidrive.h"

// What a person does in the window tests of the query and filling windows.
namespace ByHand {
// Typing into the given widget (its window need not be the active one): ASCII through key
// presses, other characters (Chinese) committed by the input method one at a time.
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

inline void clickRow(QTableView *g, int row) { Drive::clickCell(g, row, 0); }
}
