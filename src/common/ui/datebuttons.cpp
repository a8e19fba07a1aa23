#include "common/ui/datebuttons.h"
#include "common/ui/tbrdateform.h"
#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

void ShowDateButtonsOnFocus(QWidget *owner, const QVector<DateButton> &pairs)
{
    for (int i = 0; i < pairs.size(); ++i) {
        QLineEdit *edit = pairs[i].edit;
        QLineEdit *next = i + 1 < pairs.size() ? pairs[i + 1].edit : nullptr;
        QPushButton *b = pairs[i].button;
        b->setFixedWidth(40);
        b->hide();
        QObject::connect(b, &QPushButton::clicked, owner, [owner, edit, next] {
            if (PickDateInto(edit, owner) && next)
                next->setFocus();
        });
    }
    QObject::connect(qApp, &QApplication::focusChanged, owner, [owner, pairs](QWidget *, QWidget *now) {
        if (!now || !owner->isAncestorOf(now))
            return;
        for (const DateButton &p : pairs)
            p.button->setVisible(now == p.edit || now == p.button);
    });
}

void EndFilterRow(QWidget *filterBox)
{
    auto *v = filterBox ? qobject_cast<QBoxLayout *>(filterBox->layout()) : nullptr;
    auto *row = v && v->count() > 0 ? qobject_cast<QBoxLayout *>(v->itemAt(0)->layout()) : nullptr;
    if (row)
        row->addStretch(1);
}
