#pragma once
#include <QVector>

class QLineEdit;
class QPushButton;
class QWidget;

// The ">>>" date buttons beside the period fields of the list and query windows: each
// button opens the date picker for its field and shows only while its field (or the button
// itself) has the focus. After a date is picked into the first field the focus goes on to
// the second.
struct DateButton {
    QLineEdit *edit;
    QPushButton *button;
};
void ShowDateButtonsOnFocus(QWidget *owner, const QVector<DateButton> &pairs);

// Ends a list window's row of filters and buttons: what follows stays to the left.
void EndFilterRow(QWidget *filterBox);
