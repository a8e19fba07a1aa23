#include "common/ui/dialogparts.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include "platform/ui/esccancels.h"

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
    // Esc keeps what was typed, as in every dialog (EveryDialogGuard below).
}

namespace {
// Watches a dialog's Esc: refused while the dialog holds typed input.
class TypedInputGuard : public QObject {
public:
    TypedInputGuard(QDialog *dialog, std::function<QString()> more)
        : QObject(dialog), m_dialog(dialog), m_more(std::move(more))
    {
        setObjectName(QStringLiteral("typedInputGuard"));
        dialog->installEventFilter(this);
    }

    void markUntouched()
    {
        m_untouched = fields();
        m_untouchedMore = m_more ? m_more() : QString();
    }

    bool holdsTypedInput() const
    {
        const QHash<QObject *, QString> now = fields();
        for (auto it = now.begin(); it != now.end(); ++it)
            if (it.value() != m_untouched.value(it.key(), QString()))
                return true;
        return m_more && m_more() != m_untouchedMore;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched != m_dialog)
            return false;
        if (e->type() == QEvent::Show) {
            markUntouched();
        } else if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier && holdsTypedInput()) {
                k->accept();
                return true;
            }
        }
        return false;
    }

private:
    // What each field a person can type into holds now (fields not shown, read-only or
    // disabled, and the editors a grid opens in its cells, are no typed input of the dialog).
    QHash<QObject *, QString> fields() const
    {
        QHash<QObject *, QString> out;
        for (QWidget *w : m_dialog->findChildren<QWidget *>()) {
            if (!w->isEnabled() || !w->isVisibleTo(m_dialog) || inCell(w))
                continue;
            if (auto *e = qobject_cast<QLineEdit *>(w)) {
                if (!e->isReadOnly() && !qobject_cast<QComboBox *>(e->parentWidget()))
                    out.insert(w, e->text());
            } else if (auto *c = qobject_cast<QComboBox *>(w)) {
                out.insert(w, c->isEditable() ? c->currentText() : QString::number(c->currentIndex()));
            } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
                if (!t->isReadOnly())
                    out.insert(w, t->toPlainText());
            } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
                if (!p->isReadOnly())
                    out.insert(w, p->toPlainText());
            } else if (auto *sb = qobject_cast<QAbstractSpinBox *>(w)) {
                if (!sb->isReadOnly())
                    out.insert(w, sb->text());
            } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                if (b->isCheckable())
                    out.insert(w, b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            }
        }
        return out;
    }
    bool inCell(const QWidget *w) const
    {
        for (const QWidget *p = w->parentWidget(); p && p != m_dialog; p = p->parentWidget())
            if (qobject_cast<const QAbstractItemView *>(p))
                return true;
        return false;
    }

    QDialog *m_dialog;
    std::function<QString()> m_more;
    QHash<QObject *, QString> m_untouched;
    QString m_untouchedMore;
};

TypedInputGuard *guardOf(QDialog *dialog)
{
    return dialog->findChild<TypedInputGuard *>(QStringLiteral("typedInputGuard"), Qt::FindDirectChildrenOnly);
}

// KeepTypedInputOnEsc for every dialog of the program, whatever its border: a dialog shown
// without a guard of its own gets the plain one from one application-wide filter, so that no
// dialog is left out; a dialog calls KeepTypedInputOnEsc itself only to count more than its
// fields.
// Qt's own dialogs (message boxes, file and print dialogs) and the dialogs whose Esc cancels
// (LetEscCancel) keep Esc as it is.
class EveryDialogGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *d = qobject_cast<QDialog *>(watched);
        if (!d || !d->isWindow() || guardOf(d) || EscCancels(d) || qtOwn(d))
            return false;
        (new TypedInputGuard(d, {}))->markUntouched();
        return false;
    }

private:
    static bool qtOwn(const QDialog *d)
    {
        const char *cls = d->metaObject()->className();
        return cls[0] == 'Q' && qstrcmp(cls, "QDialog") != 0;
    }
};

void guardEveryDialog()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        qApp->installEventFilter(new EveryDialogGuard(qApp));
}
Q_COREAPP_STARTUP_FUNCTION(guardEveryDialog)

// One save per click of a button (ConnectSave).
class SaveClickGuard : public QObject {
public:
    explicit SaveClickGuard(QAbstractButton *button) : QObject(button) { button->installEventFilter(this); }

    void run(const std::function<void()> &save)
    {
        if (m_saving)
            return;   // a click that reached the button while its save shows a message
        m_saving = true;
        QElapsedTimer took;
        took.start();
        struct Done {
            SaveClickGuard *g;
            QElapsedTimer &took;
            ~Done()
            {
                g->m_saving = false;
                // A press the window system stamped before the save returned was made while
                // it ran: its events only arrive now.
                if (g->m_clickStamp)
                    g->m_busyUntil = g->m_clickStamp + quint64(took.elapsed());
                g->m_clickStamp = 0;
            }
        } done{this, took};
        save();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonDblClick:
            return true;   // the second press of a double-click saves nothing more
        case QEvent::MouseButtonPress: {
            const quint64 at = static_cast<QInputEvent *>(e)->timestamp();
            return m_saving || (m_busyUntil && at && at <= m_busyUntil);
        }
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
            m_clickStamp = static_cast<QInputEvent *>(e)->timestamp();   // a click that may save
            return false;
        case QEvent::KeyPress:
            return m_saving;
        default:
            return false;
        }
    }

private:
    bool m_saving = false;
    quint64 m_clickStamp = 0;   // when the release that clicked came (window system time)
    quint64 m_busyUntil = 0;    // presses stamped until then came while the save ran
};
}

void KeepTypedInputOnEsc(QDialog *dialog, std::function<QString()> more)
{
    if (TypedInputGuard *old = guardOf(dialog))
        delete old;
    new TypedInputGuard(dialog, std::move(more));
}

void MarkUntouched(QDialog *dialog)
{
    if (TypedInputGuard *g = guardOf(dialog))
        g->markUntouched();
}

void ConnectSave(QAbstractButton *button, QObject *context, std::function<void()> save)
{
    auto *guard = new SaveClickGuard(button);
    QObject::connect(button, &QAbstractButton::clicked, context, [guard, save = std::move(save)] { guard->run(save); });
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

void AddSaveBackButtons(QDialog *dialog, QBoxLayout *layout, std::function<void()> save, std::function<void()> ini)
{
    QPushButton *saveButton = MakeButton(dialog, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    QPushButton *back = MakeButton(dialog, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    QPushButton *iniButton = MakeButton(dialog, QStringLiteral("ini"), QStringLiteral("ini"));
    iniButton->hide();
    layout->addLayout(ButtonRow({saveButton, back}));
    ConnectSave(saveButton, dialog, std::move(save));
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(iniButton, &QPushButton::clicked, dialog, std::move(ini));
}

void TabChain(const QList<QWidget *> &widgets)
{
    for (int i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

void RevealWhileFocused(QWidget *field, QWidget *button)
{
    // The button's place stays taken while it is hidden: nothing beside it moves when it
    // shows, so a click aimed at a neighbour lands where the pointer is.
    QSizePolicy keep = button->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    button->setSizePolicy(keep);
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

void FitOnScreen(QWidget *window)
{
    QScreen *s = window->screen();
    if (!s)
        return;
    const QRect free = s->availableGeometry();
    // The frame around the window, once the window system has given it one.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const QSize size = window->size().boundedTo(free.size() - frame).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    const QSize outer = size + frame;
    const int x = qBound(free.left(), window->frameGeometry().left(), qMax(free.left(), free.right() + 1 - outer.width()));
    const int y = qBound(free.top(), window->frameGeometry().top(), qMax(free.top(), free.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != window->frameGeometry().topLeft())
        window->move(x, y);
}

namespace {
class DialogsOnScreen : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Show && watched->isWidgetType()) {
            auto *d = qobject_cast<QDialog *>(watched);
            if (d && d->isWindow() && !d->isMaximized() && !d->isFullScreen())
                FitOnScreen(d);
        }
        return false;
    }
};
}

void FitDialogsOnScreen()
{
    static DialogsOnScreen *filter = nullptr;
    if (!filter && qApp) {
        filter = new DialogsOnScreen(qApp);
        qApp->installEventFilter(filter);
    }
}
