/*
 * Lets the user pick an operator and move functions between what can be granted and what is
 * granted. Choosing a group fills the list of its sub-functions, and choosing an operator fills
 * the granted list. The list that last took the focus, kept in m_active, decides which buttons are
 * enabled and whether a grant covers a whole group or one function. Changes go through the Grants
 * calls, which return a refusal text or an empty string, and the granted list is read again after
 * a successful change.
 */
#include "admin/ui/grantswindow.h"
#include "admin/grants.h"
#include "admin/ui/childwindow.h"
#include "common/ui/windowregistry.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

VELMORA_REGISTER_WINDOW(Tyhsqglfm);

namespace {
const QString Hint = QStringLiteral("提示");
// The row text shows the caption, while the name that Grants works with is kept under this role;
// selected() puts the two together again.
const int KeyRole = Qt::UserRole;

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Makes the first row current so that there is a selection to act on. For the group list this also
// emits currentRowChanged, which loads the sub-functions. An empty list keeps no current row, and
// selected() then returns an item with an empty name.
void fill(QListWidget *list, const QVector<Grants::Item> &items)
{
    list->clear();
    for (const Grants::Item &i : items) {
        auto *row = new QListWidgetItem(i.caption, list);
        row->setData(KeyRole, i.name);
    }
    if (list->count() > 0)
        list->setCurrentRow(0);
}

Grants::Item selected(const QListWidget *list)
{
    const QListWidgetItem *row = list->currentItem();
    if (!row)
        return {};
    return {row->data(KeyRole).toString(), row->text()};
}
}

Tyhsqglfm::Tyhsqglfm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yhsqglfm"));
    setWindowTitle(QStringLiteral("用户授权管理"));
    auto *v = new QVBoxLayout(this);

    v->addWidget(ChildWindow::title(this, QStringLiteral("用户授权管理")));

    auto *top = new QHBoxLayout;
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("ComboBox1"));
    m_combo->setMinimumWidth(120);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_name->setReadOnly(true);
    top->addWidget(new QLabel(QStringLiteral("代号"), this));
    top->addWidget(m_combo);
    top->addWidget(new QLabel(QStringLiteral("姓名"), this));
    top->addWidget(m_name);
    top->addStretch(1);
    v->addLayout(top);

    auto *g = new QGridLayout;
    auto makeList = [this, g](const QString &name, const QString &caption, const QString &labelName, int column,
                              QLabel **label) {
        *label = new QLabel(caption, this);
        (*label)->setObjectName(labelName);
        auto *list = new QListWidget(this);
        list->setObjectName(name);
        // The window watches the focus of each list made here, because entering a list is what
        // switches the buttons.
        list->installEventFilter(this);
        g->addWidget(*label, 0, column);
        g->addWidget(list, 1, column);
        return list;
    };
    m_functions = makeList(QStringLiteral("Look1"), QStringLiteral("主要功能"), QStringLiteral("Label1"), 0, &m_functionsLabel);
    m_subFunctions = makeList(QStringLiteral("look3"), QStringLiteral("相关子功能"), QStringLiteral("Label3"), 1, &m_subFunctionsLabel);

    auto *buttons = new QVBoxLayout;
    m_grantButton = button(this, QStringLiteral("SB1"), QStringLiteral("&S  授 权 "));
    m_grantAllButton = button(this, QStringLiteral("sb2"), QStringLiteral("&A 全部授权"));
    m_revokeButton = button(this, QStringLiteral("SB3"), QStringLiteral(" 撤 消   &Q"));
    m_revokeAllButton = button(this, QStringLiteral("SB4"), QStringLiteral("全部撤消 &N"));
    QPushButton *close = button(this, QStringLiteral("BitBtn1"), QStringLiteral("关闭[&C]"));
    buttons->addStretch(1);
    for (QPushButton *b : {m_grantButton, m_grantAllButton, m_revokeButton, m_revokeAllButton}) {
        // The buttons stay disabled until entered() accepts a list.
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addSpacing(20);
    buttons->addWidget(close);
    buttons->addStretch(1);
    g->addLayout(buttons, 1, 2);

    m_granted = makeList(QStringLiteral("Look2"), QStringLiteral("当前使用功能"), QStringLiteral("Label2"), 3, &m_grantedLabel);
    v->addLayout(g, 1);

    auto *note = new QLabel(QStringLiteral("注：权限设置好后，请重新登录系统！"), this);
    note->setStyleSheet(QStringLiteral("color: red"));
    v->addWidget(note);

    connect(m_combo, &QComboBox::currentTextChanged, this, &Tyhsqglfm::chooseOperator);
    // Leaving the combo box is watched as well; eventFilter() then reads the grants again.
    m_combo->installEventFilter(this);
    connect(m_functions, &QListWidget::currentRowChanged, this, [this] { guarded(this, [&] { loadFunctions(); }); });
    connect(m_functions, &QListWidget::itemDoubleClicked, this, [this] { doubleClicked(m_functions); });
    connect(m_subFunctions, &QListWidget::itemDoubleClicked, this, [this] { doubleClicked(m_subFunctions); });
    connect(m_grantButton, &QPushButton::clicked, this, &Tyhsqglfm::grantSelected);
    connect(m_grantAllButton, &QPushButton::clicked, this, &Tyhsqglfm::grantAll);
    connect(m_revokeButton, &QPushButton::clicked, this, &Tyhsqglfm::revokeSelected);
    connect(m_revokeAllButton, &QPushButton::clicked, this, &Tyhsqglfm::revokeAll);
    connect(close, &QPushButton::clicked, this, &Tyhsqglfm::closeWindow);

    guarded(this, [&] {
        // The first addItem() on an empty combo box makes that entry current. Without the blocker
        // this would run chooseOperator() for the first operator, before the index is set to -1 to
        // start with none chosen.
        const QSignalBlocker block(m_combo);
        for (const Grants::OperatorEntry &o : Grants::operators())
            m_combo->addItem(o.code, o.name);
        m_combo->setCurrentIndex(-1);
        fill(m_functions, Grants::groups());
        // When there are groups, the row change in fill() has already done this. The call matters
        // when there are none, because no row change is emitted then.
        loadFunctions();
    });
}

bool Tyhsqglfm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_functions || watched == m_subFunctions || watched == m_granted)
            entered(static_cast<QListWidget *>(watched));
    } else if (event->type() == QEvent::FocusOut && watched == m_combo && !code().isEmpty()) {
        guarded(this, [&] { loadGrants(); });
    }
    // The event is passed on, so the lists and the combo box still handle their focus changes
    // themselves.
    return QWidget::eventFilter(watched, event);
}

QString Tyhsqglfm::code() const { return m_combo->currentText(); }

// Switches the window between granting and revoking: the two left lists enable the grant buttons,
// the granted list enables the revoke buttons, and the label of the entered list turns red.
// Without a chosen operator, entering a left list changes nothing, so the buttons keep their
// previous state.
void Tyhsqglfm::entered(QListWidget *list)
{
    const bool granting = list != m_granted;
    if (granting && code().isEmpty())
        return;
    if (!granting && m_functions->count() == 0)
        return;
    // Remembered because clicking a button can take the focus away from the list, and
    // grantSelected() still has to know which one was meant.
    m_active = list;
    m_grantButton->setEnabled(granting);
    m_grantAllButton->setEnabled(granting);
    m_revokeButton->setEnabled(!granting);
    m_revokeAllButton->setEnabled(!granting);
    const QList<QPair<QListWidget *, QLabel *>> labels = {{m_functions, m_functionsLabel}, {m_subFunctions, m_subFunctionsLabel}, {m_granted, m_grantedLabel}};
    for (const auto &[l, label] : labels)
        label->setStyleSheet(l == list ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

void Tyhsqglfm::chooseOperator(const QString &c)
{
    if (c.isEmpty())
        return;
    // Matters when the method is called directly and not by the combo box. Selecting the entry
    // emits the change signal and enters this method again, but the texts are then equal, so the
    // nesting ends there.
    if (m_combo->currentText() != c)
        m_combo->setCurrentText(c);
    // The constructor stored the operator's name as the data of each entry.
    m_name->setText(m_combo->currentData().toString());
    guarded(this, [&] { loadGrants(); });
}

void Tyhsqglfm::loadFunctions()
{
    const Grants::Item group = selected(m_functions);
    if (group.name.isEmpty())
        m_subFunctions->clear();
    else
        fill(m_subFunctions, Grants::functions(group.name));
}

// Refilling makes the first row current, so a caller that wants to keep the position has to
// restore it afterwards.
void Tyhsqglfm::loadGrants() { fill(m_granted, Grants::granted(code())); }

// Returns true when there was no refusal, so callers can use it as the condition for going on. The
// caption is chosen by comparing the whole text, so the literal must match the refusal from Grants
// to the last character, including the punctuation mark.
bool Tyhsqglfm::report(const QString &refusal)
{
    if (refusal.isEmpty())
        return true;
    Msg::information(this, refusal, refusal == QStringLiteral("超级用户不能修改!") ? Hint : QString());
    return false;
}

void Tyhsqglfm::doubleClicked(QListWidget *list)
{
    // Has to come before the test below, since it sets m_active and enables the grant buttons.
    // With no operator chosen it returns early, the buttons stay disabled and the error is shown.
    entered(list);
    if (m_functions->count() == 0 || !m_grantButton->isEnabled()) {
        Msg::error(this, QStringLiteral("没有选择权限等级，操作无效!"), Hint);
        return;
    }
    grantSelected();
}

void Tyhsqglfm::grantSelected()
{
    if (code().isEmpty()) {
        report(QStringLiteral("代号不能为空！"));
        return;
    }
    const Grants::Item group = selected(m_functions);
    // m_active is null until a list has been entered, and it may be the granted list; neither case
    // names something to grant.
    if (group.name.isEmpty() || (m_active != m_functions && m_active != m_subFunctions))
        return;
    guarded(this, [&] {
        QString refusal;
        if (m_active == m_functions) {
            refusal = Grants::grantGroup(code(), group);
        } else {
            const Grants::Item function = selected(m_subFunctions);
            // This leaves only the lambda: a group without a selected sub-function grants nothing
            // and shows no message.
            if (function.name.isEmpty())
                return;
            refusal = Grants::grantFunction(code(), group, function);
        }
        if (report(refusal))
            loadGrants();
    });
}

void Tyhsqglfm::grantAll()
{
    guarded(this, [&] {
        if (report(Grants::grantAll(code())))
            loadGrants();
    });
}

void Tyhsqglfm::revokeSelected()
{
    guarded(this, [&] {
        // Taken before the reload, because loadGrants() goes back to the first row.
        const int row = m_granted->currentRow();
        if (!report(Grants::revoke(code(), selected(m_granted).name)))
            return;
        loadGrants();
        // Keeps the selection near the revoked row. If the last of 5 rows (index 4) goes, 4 remain
        // and index 3 is selected; if index 1 goes, index 1 now holds the following entry. An
        // emptied list gives -1, which means no row.
        m_granted->setCurrentRow(qMin(row, m_granted->count() - 1));
    });
}

void Tyhsqglfm::revokeAll()
{
    guarded(this, [&] {
        if (!report(Grants::revokeAll(code())))
            return;
        Msg::information(this, QStringLiteral("用户权限删除成功！"));
        loadGrants();
    });
}

void Tyhsqglfm::closeWindow() { ChildWindow::close(this); }
