/*
 * Wires date buttons to their fields, chaining focus from each field to the next, and left-aligns
 * a filter row.
 */
#include "common/ui/datebuttons.h"
#include "common/ui/dialogparts.h"
#include "common/ui/tbrdateform.h"
#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

void ShowDateButtonsOnFocus(QWidget *owner, const QVector<DateButton> &pairs)
{
    for (int i = 0; i < pairs.size(); ++i) {
        QLineEdit *edit = pairs[i].edit;
        // The last pair has no successor, so focus is not moved on after its pick.
        QLineEdit *next = i + 1 < pairs.size() ? pairs[i + 1].edit : nullptr;
        QPushButton *b = pairs[i].button;
        b->setFixedWidth(40);
        RevealWhileFocused(edit, b);
        QObject::connect(b, &QPushButton::clicked, owner, [owner, edit, next] {
            if (PickDateInto(edit, owner) && next)
                next->setFocus();
        });
    }
}

void EndFilterRow(QWidget *filterBox)
{
    auto *v = filterBox ? qobject_cast<QBoxLayout *>(filterBox->layout()) : nullptr;
    // The row must be the first item of the box's layout; a null at any step leaves the box
    // unchanged.
    auto *row = v && v->count() > 0 ? qobject_cast<QBoxLayout *>(v->itemAt(0)->layout()) : nullptr;
    if (row)
        row->addStretch(1);
}
