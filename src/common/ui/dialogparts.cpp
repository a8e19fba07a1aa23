#include "common/ui/dialogparts.h"
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void SetupFixedDialog(QDialog *dialog, const QString &name, const QString &caption)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    for (QPushButton *b : buttons)
        h->addWidget(b);
    TabChain(QList<QWidget *>(buttons.begin(), buttons.end()));
    return h;
}

void TabChain(const QList<QWidget *> &widgets)
{
    for (int i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

void RevealWhileFocused(QWidget *field, QWidget *button)
{
    button->setVisible(false);
    QObject::connect(qApp, &QApplication::focusChanged, button,
                     [f = QPointer<QWidget>(field), b = QPointer<QWidget>(button)](QWidget *, QWidget *now) {
                         if (!now || !f || !b || now->window() != b->window())
                             return;
                         b->setVisible(now == f || now == b);
                     });
}

void ShowWhileFocused(QWidget *, const QVector<QPair<QLineEdit *, QPushButton *>> &pairs)
{
    for (const auto &p : pairs)
        RevealWhileFocused(p.first, p.second);
}

QLineEdit *MakeEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QComboBox *MakeFreeCombo(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

void FillFreeCombo(QComboBox *combo, const QStringList &items)
{
    combo->clear();
    combo->addItems(items);
    combo->setEditText(QString());
}

void AddFieldRow(QGridLayout *grid, int row, const QString &label, QWidget *field, QWidget *button)
{
    grid->addWidget(new QLabel(label, grid->parentWidget()), row, 0);
    grid->addWidget(field, row, 1);
    if (button)
        grid->addWidget(button, row, 2);
}

void CentreOnScreen(QWidget *window)
{
    if (QScreen *s = window->screen())
        window->move(s->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
}
