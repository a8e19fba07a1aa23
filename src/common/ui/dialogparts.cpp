#include "common/ui/dialogparts.h"
#include <QApplication>
#include <QLineEdit>
#include <QDialog>
#include <QHBoxLayout>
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
    return h;
}

void ShowWhileFocused(QWidget *owner, const QVector<QPair<QLineEdit *, QPushButton *>> &pairs)
{
    for (const auto &p : pairs)
        p.second->hide();
    QObject::connect(qApp, &QApplication::focusChanged, owner, [owner, pairs](QWidget *, QWidget *now) {
        if (!now || !owner->isAncestorOf(now))
            return;
        for (const auto &p : pairs)
            p.second->setVisible(now == p.first || now == p.second);
    });
}
