/*
 * Runs the entry window that the document kinds share: header edits, a grid over the scratch
 * table, and the buttons to save, preview and print. ini starts an empty document and loadStored
 * opens a stored one. Typed cells go from EntryDelegate through ScratchModel into m_scratch, and
 * the model's posted signal updates the total. Save and preview both pass through prepare, which
 * settles the open cell, checks the entry and drops blank lines. Picks and messages raised by a
 * cell editor wait for a zero timer, so that no dialog opens while the editor is closing.
 */
#include "documents/ui/documententryform.h"
#include "common/ui/dialogparts.h"
#include "common/ui/typedfields.h"
#include "documents/documentprint.h"
#include "documents/fieldmapping.h"
#include "common/typedvalues.h"
#include "data/dberror.h"
#include "data/columnlimits.h"
#include "admin/session.h"
#include "data/settings.h"
#include "platform/decimal.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QAction>
#include <QApplication>
#include "data/dialect.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include "common/ui/tbrdateform.h"
#include "documents/printpipeline.h"

namespace {
// Key_Return is the main key, Key_Enter the one on the number pad.
bool isEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
bool isPickKey(const QKeyEvent *k) { return isEnter(k) && (k->modifiers() & Qt::ControlModifier); }

int pickButtonWidth(const QFontMetrics &fm) { return fm.horizontalAdvance(QStringLiteral(">>>")) + 12; }
// Shared by the editor's real button, the painted one and the hit tests, so that all of them cover
// the same pixels. QRect::right() is left + width - 1, hence the + 1: in a cell from 0 to 99 a
// button 40 wide starts at 60 and ends at 99. In a narrow cell the button takes at most half,
// leaving room for the code.
QRect pickButtonRect(const QRect &cell, const QFontMetrics &fm)
{
    const int w = qMin(pickButtonWidth(fm), cell.width() / 2);
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

// The editor of the pick column: the cell text with a ">>>" button at its right end.
class PickEdit : public QLineEdit {
public:
    explicit PickEdit(QWidget *parent) : QLineEdit(parent), m_button(new QToolButton(this))
    {
        m_button->setObjectName(QStringLiteral("pickButton"));
        m_button->setText(QStringLiteral(">>>"));
        m_button->setToolTip(QStringLiteral("Ctrl+Enter"));
        // With a focus of its own the button would take it from the edit on a click, and the view
        // would close the editor before the click arrived.
        m_button->setFocusPolicy(Qt::NoFocus);
        m_button->setCursor(Qt::ArrowCursor);
        // Keeps typed text from running under the button.
        setTextMargins(0, 0, pickButtonWidth(fontMetrics()), 0);
    }
    QToolButton *button() const { return m_button; }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QLineEdit::resizeEvent(e);
        m_button->setGeometry(pickButtonRect(rect(), fontMetrics()));
    }

private:
    QToolButton *m_button;
};

// What a number cell accepts while it is typed; a text that is still no number when the
// cell is stored is refused with a message and the cell keeps its value.
const QRegularExpression &numberInput()
{
    // The validator matches the whole text: "12", "12.", ".5" and "-3e2" are accepted, "1,5"
    // cannot be typed, and "1e" can be typed but is not yet acceptable.
    static const QRegularExpression re(QStringLiteral(R"([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)"));
    return re;
}

// A number cell holds a number or nothing.
bool acceptableNumber(const QLineEdit *e) { return e->text().trimmed().isEmpty() || e->hasAcceptableInput(); }

// Shown once the editor has closed, outside the focus change that stored it.
void refuseCell(QWidget *parent, const QString &message)
{
    // `parent` is also the timer's context: if it is destroyed first, the message is dropped.
    QTimer::singleShot(0, parent, [parent, message] { Msg::warning(parent, message); });
}

// The cells of the entry grid: number cells take only number input; the pick column's
// current cell and its editor carry the ">>>" button; Enter stores the cell and moves on.
class EntryDelegate : public QStyledItemDelegate {
public:
    EntryDelegate(EntryGrid *grid, const ScratchTable &table)
        : QStyledItemDelegate(grid), m_grid(grid), m_table(table), m_p(table.profile()) {}

    // Three kinds of editor: the pick column gets a PickEdit, number columns a validator, other
    // text columns a length limit.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &index) const override
    {
        if (index.column() == m_grid->pickColumn()) {
            auto *e = new PickEdit(parent);
            e->setFrame(false);
            limitText(e, index);
            // The row may move while the editor is open. The persistent index follows it, and a
            // click after the row has been removed does nothing.
            const QPersistentModelIndex at(index);
            QObject::connect(e->button(), &QToolButton::clicked, m_grid, [g = m_grid, at] {
                if (at.isValid())
                    g->requestPick(at.row());
            });
            return e;
        }
        QWidget *w = QStyledItemDelegate::createEditor(parent, o, index);
        if (auto *e = qobject_cast<QLineEdit *>(w); e && isNumber(index))
            e->setValidator(new QRegularExpressionValidator(numberInput(), e));
        else if (e)
            limitText(e, index);
        return w;
    }

    // The last check before a value reaches the model. A text that cannot be read as a number
    // leaves the cell as it was, and the message follows once the editor is gone.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *e = qobject_cast<QLineEdit *>(editor); e && isNumber(index)) {
            const QString s = e->text().trimmed();
            double d = 0;
            if (!ReadTypedNumber(s, &d)) {
                refuseCell(m_grid, ScratchModel::numberProblem(title(index), s));
                return;
            }
        }
        const bool pickCell = index.column() == m_grid->pickColumn();
        // Compared with what the model holds after storing, not with the editor's text: if the
        // model refuses the new code, nothing differs and no lookup starts. Blanks around an
        // otherwise equal code do not count as a change either.
        const QString before = pickCell ? index.data(Qt::EditRole).toString().trimmed() : QString();
        QStyledItemDelegate::setModelData(editor, model, index);
        if (pickCell) {
            const QString typed = index.data(Qt::EditRole).toString().trimmed();
            if (!typed.isEmpty() && typed != before)
                m_grid->noteTypedCode(index.row());
        }
    }

    // The button is drawn and not a widget, and only on the current cell; editorEvent gives the
    // drawing its clicks.
    void paint(QPainter *painter, const QStyleOptionViewItem &o, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, o, index);
        if (!showsButton(index))
            return;
        QStyleOptionButton b;
        b.rect = pickButtonRect(o.rect, o.fontMetrics);
        b.text = QStringLiteral(">>>");
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        b.fontMetrics = o.fontMetrics;
        QStyle *st = o.widget ? o.widget->style() : QApplication::style();
        st->drawControl(QStyle::CE_PushButton, &b, painter, o.widget);
    }

    // Makes the painted button act like a real one: the pick starts when the mouse is released on
    // the button of the cell where it was pressed. Returning true tells the view that the event is
    // used up, so it does not open an editor.
    bool editorEvent(QEvent *ev, QAbstractItemModel *model, const QStyleOptionViewItem &o, const QModelIndex &index) override
    {
        const auto t = ev->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick) {
            auto *me = static_cast<QMouseEvent *>(ev);
            const bool onButton = showsButton(index) && me->button() == Qt::LeftButton
                && pickButtonRect(o.rect, o.fontMetrics).contains(me->position().toPoint());
            if (t == QEvent::MouseButtonPress && onButton) {
                m_armed = index;
                return true;
            }
            if (t == QEvent::MouseButtonRelease && onButton && m_armed == index) {
                m_armed = QPersistentModelIndex();
                m_grid->requestPick(index.row());
                return true;
            }
            // A release anywhere else disarms, so a press dragged off the button does not count
            // later.
            if (t == QEvent::MouseButtonRelease)
                m_armed = QPersistentModelIndex();
            // Reached by a double-click on the button, which would otherwise open the cell,
            // DoubleClicked being one of the grid's edit triggers.
            if (onButton)
                return true;
        }
        return QStyledItemDelegate::editorEvent(ev, model, o, index);
    }

protected:
    // Sees the editor's keys before the editor does. Ctrl+Enter is taken as a pick only in a
    // PickEdit; in other cells it is not treated as moving on.
    bool eventFilter(QObject *object, QEvent *ev) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && ev->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(ev);
            if (auto *pick = dynamic_cast<PickEdit *>(editor); pick && isPickKey(k)) {
                pick->button()->click();
                return true;
            }
            const bool back = k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ShiftModifier));
            if ((isEnter(k) && !(k->modifiers() & Qt::ControlModifier)) || k->key() == Qt::Key_Tab || back) {
                // Enter stores the cell and moves on like Tab, Shift+Tab goes back; a number
                // still incomplete stays, an emptied number cell moves on (it holds nothing).
                if (auto *e = qobject_cast<QLineEdit *>(editor); e && e->validator() && !acceptableNumber(e))
                    return true;
                // The commit comes first, as closing gives up the editor together with its text.
                emit commitData(editor);
                emit closeEditor(editor, back ? QAbstractItemDelegate::EditPreviousItem : QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
        if (editor && ev->type() == QEvent::FocusOut) {
            // Leaving a number cell that holds no number: the cell keeps its value (the editor
            // closes without storing) and the operator is told why.
            auto *e = qobject_cast<QLineEdit *>(editor);
            // Climbs from the widget that now has the focus. Ending at null means the focus is
            // outside the editor; ending at the editor means it only moved within it, and no
            // message is due.
            QWidget *now = QApplication::focusWidget();
            while (now && now != editor)
                now = now->parentWidget();
            // The editor does not know its index, so the column title is found from the cell lying
            // under its centre.
            if (e && e->validator() && !now && !acceptableNumber(e))
                refuseCell(m_grid, ScratchModel::numberProblem(title(m_grid->indexAt(editor->geometry().center())), e->text().trimmed()));
        }
        return QStyledItemDelegate::eventFilter(object, ev);
    }

private:
    // value() returns a default column for an index out of range, so such a cell counts as text.
    bool isNumber(const QModelIndex &index) const { return m_p.gridColumns.value(index.column()).number; }
    // A text cell takes no more characters than its column holds.
    void limitText(QLineEdit *e, const QModelIndex &index) const
    {
        // A limit of 0 or less leaves the edit's own maximum in place.
        if (const int n = m_table.textLimit(m_p.gridColumns.value(index.column()).field); n > 0)
            e->setMaxLength(n);
    }
    QString title(const QModelIndex &index) const { return m_p.gridColumns.value(index.column()).title; }
    bool showsButton(const QModelIndex &index) const
    {
        return index.column() == m_grid->pickColumn() && index == m_grid->currentIndex();
    }

    EntryGrid *m_grid;
    const ScratchTable &m_table;
    const TDocumentProfile &m_p;
    // The cell whose button is held down; invalid between clicks.
    QPersistentModelIndex m_armed;
};
}

EntryGrid::EntryGrid(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("DBGrid1"));
    // A click on the current cell opens it in mouseReleaseEvent, without the view's wait for a
    // possible double-click: during that wait the view drops typed keys.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(true);
    verticalHeader()->setDefaultSectionSize(22);
}

void EntryGrid::setPickColumn(int column) { m_pickColumn = column; }

// Stores and closes the open cell, and does nothing when no cell is open. It is called before
// anything that reads or reorders the lines (prepare, sorting, a pick), since text still in an
// editor is not in the scratch table. NoHint leaves the current cell where it is.
void EntryGrid::commitEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Remembers the row of a newly typed code and announces it from the event loop. If takeTypedCode
// or requestPick has cleared m_typedRow by then, the row no longer matches and the code is not
// looked up a second time.
void EntryGrid::noteTypedCode(int row)
{
    m_typedRow = row;
    // Once the editor is gone and unless a pick of the line came first.
    QTimer::singleShot(0, this, [this, row] {
        if (m_typedRow == row)
            emit codeTyped(row);
    });
}

// Hands the pending row over once: a second call gets -1, which stands for no typed code.
int EntryGrid::takeTypedCode()
{
    const int row = m_typedRow;
    m_typedRow = -1;
    return row;
}

void EntryGrid::requestPick(int row)
{
    // Read before commitEditor, which ends the editing state.
    const bool fromEditor = state() == QAbstractItemView::EditingState;
    commitEditor();
    // Has to follow commitEditor: storing the cell can call noteTypedCode and set the row again.
    m_typedRow = -1;   // the pick settles what was typed
    if (!fromEditor) {
        emit pickRequested(row);
        return;
    }
    // The editor that asked is on its way out: the pick dialog opens once it is gone.
    QTimer::singleShot(0, this, [this, row] { emit pickRequested(row); });
}

// Notes whether the press hit the cell that was already current. This is tested before the base
// class runs, because the base class makes the pressed cell current and every first click would
// then pass for a second one.
void EntryGrid::mousePressEvent(QMouseEvent *e)
{
    const QModelIndex at = indexAt(e->position().toPoint());
    m_pressedCurrent = e->button() == Qt::LeftButton && state() != EditingState && at.isValid() && at == currentIndex()
            ? QPersistentModelIndex(at) : QPersistentModelIndex();
    QTableView::mousePressEvent(e);
}

// Opens the cell when press and release both fall on the cell that was already current: one click
// selects, the next one edits. The index is persistent and cleared on every release, so a removed
// row or an old press opens nothing.
void EntryGrid::mouseReleaseEvent(QMouseEvent *e)
{
    const QPersistentModelIndex pressed = m_pressedCurrent;
    m_pressedCurrent = QPersistentModelIndex();
    QTableView::mouseReleaseEvent(e);
    const QPoint pos = e->position().toPoint();
    if (e->button() != Qt::LeftButton || !pressed.isValid() || state() == EditingState || indexAt(pos) != pressed
        || currentIndex() != pressed || !(pressed.flags() & Qt::ItemIsEditable))
        return;
    if (pressed.column() == m_pickColumn && pickButtonRect(visualRect(pressed), fontMetrics()).contains(pos))
        return;   // the ">>>" of the cell was pressed
    edit(pressed);
}

// Makes Tab and Shift+Tab visit editable cells only, running on into the next or previous line.
// Arrow keys and the other moves keep the behaviour of QTableView.
QModelIndex EntryGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if ((action != MoveNext && action != MovePrevious) || !model() || !current.isValid())
        return QTableView::moveCursor(action, modifiers);
    const QHeaderView *h = horizontalHeader();
    const int columns = model()->columnCount();
    const int step = action == MoveNext ? 1 : -1;
    int row = current.row();
    // Steps go by the place on screen, which differs from the model's column number once a header
    // section has been moved.
    int visual = h->visualIndex(current.column());
    // At most one full line further on: a line without an editable cell ends the search.
    for (int n = 0; n <= columns; ++n) {
        visual += step;
        if (visual >= columns || visual < 0) {
            // With 7 columns, a step on from visual place 6 gives 7 and wraps to place 0 of the
            // next row; a step back from 0 gives -1 and wraps to place 6 of the row before.
            row += step;
            visual = step > 0 ? 0 : columns - 1;
            if (row < 0 || row >= model()->rowCount())
                return current;   // no cell further on: Tab leaves the grid
        }
        const int column = h->logicalIndex(visual);
        const QModelIndex i = model()->index(row, column);
        if (!isColumnHidden(column) && !isRowHidden(row) && (i.flags() & Qt::ItemIsEditable))
            return i;
    }
    return QTableView::moveCursor(action, modifiers);
}

// Handles keys while no cell is open; those typed in an editor pass through
// EntryDelegate::eventFilter. The pick key is tested before plain Enter because Ctrl+Enter
// satisfies both tests.
void EntryGrid::keyPressEvent(QKeyEvent *e)
{
    auto *m = qobject_cast<ScratchModel *>(model());
    if (state() != EditingState && isPickKey(e) && currentIndex().isValid() && currentIndex().column() == m_pickColumn) {
        requestPick(currentIndex().row());
        return;
    }
    // Down on the last line adds a line and stays in the same column. In an empty grid both sides
    // of the comparison are -1, so Down adds the first line.
    if (m && e->key() == Qt::Key_Down && currentIndex().row() == m->rowCount() - 1 && state() != EditingState) {
        const int col = currentIndex().column();
        const int row = m->appendEmptyLine();
        setCurrentIndex(m->index(row, col));
        return;
    }
    if (isEnter(e) && state() != EditingState) {
        // Enter moves on like Tab.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // The base class answers a Tab press through moveCursor, so Enter skips the same read-only
        // cells.
        QTableView::keyPressEvent(&tab);
        return;
    }
    QTableView::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------

TDocumentEntryForm::TDocumentEntryForm(const TDocumentProfile &profile, QWidget *parent)
    : QDialog(parent), m_p(profile), m_scratch(profile), m_store(profile)
{
    // The object name is the class name without its leading letter: "TFormxzrkyhpq" gives
    // "Formxzrkyhpq".
    setObjectName(profile.formClass.mid(1));
    setWindowTitle(profile.caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(1122, 585);

    auto edit = [this](const QString &name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(readOnly);
        return e;
    };
    auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // In a QDialog an auto-default button can be clicked by Enter pressed in a line edit.
        // Enter in the date, for example, must not trigger one of these.
        b->setAutoDefault(false);
        return b;
    };
    m_date = edit(QStringLiteral("Edit1"), false);
    m_number = edit(QStringLiteral("Edit2"), true);
    m_partnerCode = edit(QStringLiteral("Edit21"), false);
    m_partnerName = edit(QStringLiteral("Edit3"), true);
    m_contact = edit(QStringLiteral("Edit4"), true);
    m_remark = edit(QStringLiteral("Edit20"), false);
    m_partnerCode->setStyleSheet(QStringLiteral("background: aqua"));
    m_pickDate = button(QStringLiteral("BitBtn12"), QStringLiteral(">>>"));
    m_pickPartner = button(QStringLiteral("BitBtn10"), QStringLiteral(">>>"));
    m_pickDate->setFixedWidth(40);
    m_pickPartner->setFixedWidth(40);

    auto *head = new QGridLayout;
    head->addWidget(new QLabel(profile.dateLabel, this), 0, 0);
    auto *dateBox = new QHBoxLayout;
    dateBox->addWidget(m_date);
    dateBox->addWidget(m_pickDate);
    head->addLayout(dateBox, 0, 1);
    head->addWidget(new QLabel(profile.numberLabel, this), 0, 2);
    head->addWidget(m_number, 0, 3);
    head->addWidget(new QLabel(profile.partnerCodeLabel, this), 0, 4);
    // m_pickEdit is the edit served by the partner's ">>>" button and by Enter: the partner code,
    // or the reference number if the profile has a reference column.
    m_pickEdit = m_partnerCode;
    if (!profile.referenceColumn.isEmpty()) {
        // The partner comes from the referred document: its number is what is picked.
        m_reference = edit(QStringLiteral("Edit17"), false);
        m_reference->setStyleSheet(QStringLiteral("background: aqua"));
        m_partnerCode->setReadOnly(true);
        m_partnerCode->setStyleSheet(QString());
        m_pickEdit = m_reference;
        head->addWidget(new QLabel(profile.referenceLabel, this), 2, 0);
    }
    auto *codeBox = new QHBoxLayout;
    codeBox->addWidget(m_pickEdit);
    codeBox->addWidget(m_pickPartner);
    // Without a reference the edit and its button stand in row 0, column 5. With one they move to
    // row 2, column 1, and the partner code, now read-only, fills the free place.
    head->addLayout(codeBox, m_reference ? 2 : 0, m_reference ? 1 : 5);
    if (m_reference)
        head->addWidget(m_partnerCode, 0, 5);
    head->addWidget(new QLabel(profile.partnerNameLabel, this), 1, 0);
    head->addWidget(m_partnerName, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("联系人"), this), 1, 2);
    head->addWidget(m_contact, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("备注说明"), this), 1, 4);
    head->addWidget(m_remark, 1, 5);

    m_grid = new EntryGrid(this);
    m_model = new ScratchModel(m_scratch, this);
    m_grid->setModel(m_model);
    for (int i = 0; i < profile.gridColumns.size(); ++i) {
        m_grid->setColumnWidth(i, profile.gridColumns[i].width);
        if (profile.gridColumns[i].pickButton)
            m_grid->setPickColumn(i);
    }
    m_grid->setItemDelegate(new EntryDelegate(m_grid, m_scratch));
    connect(m_model, &ScratchModel::refused, this, [this](const QString &why) { refuseCell(this, why); });
    SortOnTitleClick(m_grid, [this](int section, Qt::SortOrder o) {
        // An open cell is stored before the lines change places, so its text goes to the line it
        // was typed in.
        m_grid->commitEditor();
        m_model->sort(section, o);
    });
    connect(m_grid, &EntryGrid::pickRequested, this, [this](int row) { guarded(this, [&] { pickGas(row); }); });
    connect(m_grid, &EntryGrid::codeTyped, this, [this] { guarded(this, [&] { settleTypedCode(); }); });
    // Posted lines change the total, so it is shown anew after each one.
    connect(m_model, &ScratchModel::posted, this, &TDocumentEntryForm::showTotal);

    m_resetButton = button(QStringLiteral("BitBtn4"), profile.resetCaption);
    m_previewButton = button(QStringLiteral("BitBtn5"), QStringLiteral("打印预览"));
    m_saveButton = button(QStringLiteral("BitBtn6"), profile.saveCaption);
    m_designButton = button(QStringLiteral("BitBtn8"), QStringLiteral("报表设计"));
    m_closeButton = button(QStringLiteral("BitBtn9"), QStringLiteral("返回"));
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {m_resetButton, m_previewButton, m_saveButton, m_designButton, m_closeButton}) {
        b->setMinimumHeight(36);
        side->addWidget(b);
    }
    side->addStretch();

    // Hidden hooks that the list and the form click in code.
    struct Hook { const char *name; void (TDocumentEntryForm::*slot)(); };
    for (const Hook &h : {Hook{"ini", &TDocumentEntryForm::ini}, Hook{"ini2", &TDocumentEntryForm::ini2},
                          Hook{"btnfh", &TDocumentEntryForm::btnfh}, Hook{"prt", &TDocumentEntryForm::prt}}) {
        QPushButton *b = button(QString::fromLatin1(h.name), QString::fromLatin1(h.name));
        b->setVisible(false);
        // A copy for the lambda: `h` is gone when the loop ends, long before the button is
        // clicked.
        auto slot = h.slot;
        connect(b, &QPushButton::clicked, this, [this, slot] { guarded(this, [&] { (this->*slot)(); }); });
    }

    // The edits are limited by the same header columns that headerValues fills from them.
    LimitToColumn(m_partnerCode, profile.headerTable, profile.partnerCodeColumn);
    LimitToColumn(m_partnerName, profile.headerTable, profile.partnerNameColumn);
    LimitToColumn(m_contact, profile.headerTable, QStringLiteral("lxr"));
    LimitToColumn(m_remark, profile.headerTable, QStringLiteral("bzsm"));
    if (m_reference)
        LimitToColumn(m_reference, profile.headerTable, profile.referenceColumn);

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_grid, 1);
    middle->addLayout(side);
    auto *root = new QVBoxLayout(this);
    root->addLayout(head);
    root->addLayout(middle, 1);
    // Without a total caption there is no status bar, and showTotal and totalText test for that.
    if (!profile.totalCaption.isEmpty()) {
        m_statusBar = new StatusPanels({{profile.totalCaption, 120, false}, {QStringLiteral("0"), 200, false}}, this);
        m_statusBar->setObjectName(QStringLiteral("sb1"));
        root->addWidget(m_statusBar);
    }

    connect(m_pickDate, &QPushButton::clicked, this, [this] {
        if (PickDateInto(m_date, this))
            m_partnerCode->setFocus();
    });
    connect(m_pickPartner, &QPushButton::clicked, this, [this] { guarded(this, [&] { pickPartner(); }); });
    connect(m_pickEdit, &QLineEdit::returnPressed, m_pickPartner, &QPushButton::click);
    connect(m_partnerName, &QLineEdit::returnPressed, m_contact, [this] { m_contact->setFocus(); });
    RevealWhileFocused(m_pickEdit, m_pickPartner);
    connect(m_resetButton, &QPushButton::clicked, this, [this] { guarded(this, [&] { reset(); }); });
    connect(m_previewButton, &QPushButton::clicked, this, [this] { guarded(this, [&] { preview(); }); });
    ConnectSave(m_saveButton, this, [this] { guarded(this, [&] { save(); }); });
    connect(m_designButton, &QPushButton::clicked, this, [this] { guarded(this, [&] { design(); }); });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // A typed line or header value keeps the form open on Esc: it closes through "返回".
    KeepTypedInputOnEsc(this, [this] { return linesText(); });
}

// All shown cells as one text, with a tab after each cell and a newline after each line. It lets
// the Esc check notice changed lines; columns the grid does not show are left out. A closed model
// gives an empty text.
QString TDocumentEntryForm::linesText() const
{
    QString out;
    if (!m_model->isOpen())
        return out;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        for (const auto &c : m_p.gridColumns)
            out += m_model->line(r).value(c.field).toString() + QLatin1Char('\t');
        out += QLatin1Char('\n');
    }
    return out;
}

TDocumentEntryForm::~TDocumentEntryForm()
{
    // A cell still open is stored now, while the scratch table is alive: hiding the dialog
    // later in its base destructor would otherwise store it into a table already gone and
    // call this half-destroyed form with the new total.
    m_grid->commitEditor();
    // Comes after the commit, so the total is still updated for that last cell. From here on no
    // signal of the model or the grid reaches the form while its members are destroyed.
    m_model->disconnect(this);
    m_grid->disconnect(this);
}

// accept and reject both end here, so the model is closed on either way out, before the dialog
// hides.
void TDocumentEntryForm::done(int r)
{
    m_model->close();
    QDialog::done(r);
}

// Documents without a total column have a total of 0, and headerValues stores that as zje.
double TDocumentEntryForm::total() const { return m_p.totalColumn.isEmpty() ? 0.0 : m_scratch.total().toDouble(); }
// Panel 0 holds the caption, panel 1 the figure.
QString TDocumentEntryForm::totalText() const { return m_statusBar ? m_statusBar->panelText(1) : QStringLiteral("0"); }

void TDocumentEntryForm::showTotal()
{
    if (m_statusBar)
        m_statusBar->setPanelText(1, ScratchTable::totalText(m_scratch.total()));
}

// Needed after m_scratch has been changed directly: the model does not pass such changes on, so
// the grid would go on showing the old lines.
void TDocumentEntryForm::refresh()
{
    m_model->reload();
    showTotal();
}

// Starts the next empty document. The number is set before the scratch table is reset, because
// reset takes it from the edit.
void TDocumentEntryForm::ini()
{
    m_date->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    m_number->setText(m_p.nextNumber ? m_p.nextNumber() : QString());
    for (QLineEdit *e : {m_partnerCode, m_partnerName, m_contact, m_remark})
        e->clear();
    if (m_reference)
        m_reference->clear();
    clearHidden();
    // Tells the next save that this is a new document and not a change of the one opened before.
    m_loaded.clear();
    m_scratch.reset(m_number->text());
    refresh();
    // Stays last, so that the values filled in above do not count as typed.
    MarkUntouched(this);
}

// Clears the date, the remark, the reference and the hidden values but keeps the number, the
// partner and the lines. loadStored relies on this, having put the lines in before the call.
void TDocumentEntryForm::ini2()
{
    m_date->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    m_remark->clear();
    if (m_reference)
        m_reference->clear();
    clearHidden();
    refresh();
}

void TDocumentEntryForm::reset() { ini(); }

// Opens a stored document for change. Header and lines are both read from the store before any
// edit is touched, so a failed read leaves the header on screen as it was.
void TDocumentEntryForm::loadStored(const QString &number)
{
    const QVariantMap h = m_store.storedHeader(number);
    m_scratch.loadStored(m_store.storedLines(number), {{"czy", Session::CurrentOperatorName}});
    // Must precede the setText calls below, as it resets the date, the remark and the reference.
    ini2();
    m_number->setText(number);
    m_date->setText(Dialect::toDate(h.value(QStringLiteral("drq"))).toString(QStringLiteral("yyyy-MM-dd")));
    m_remark->setText(h.value(QStringLiteral("bzsm")).toString());
    m_partnerCode->setText(h.value(m_p.partnerCodeColumn).toString());
    m_partnerName->setText(h.value(m_p.partnerNameColumn).toString());
    m_contact->setText(h.value(QStringLiteral("lxr")).toString());
    if (m_reference)
        m_reference->setText(h.value(m_p.referenceColumn).toString());
    // These three have no edit on the form. Code and name go back into headerValues on saving; the
    // paid amount is used by prt to work out what is owed.
    m_deliveryCode = h.value(QStringLiteral("ygbh")).toString();
    m_deliveryName = h.value(QStringLiteral("ygxm")).toString();
    m_paid = h.value(QStringLiteral("yskje")).toDouble();
    m_scratch.appendBlank(number);
    // Makes the next save a change of this document; the lines were loaded by then, so a failed
    // load does not set it.
    m_loaded = number;
    refresh();
    MarkUntouched(this);
}

// Brings the entry into a state that can be saved or printed and returns the parsed date through
// `date`. When it returns false the caller stops.
bool TDocumentEntryForm::prepare(QDate *date)
{
    m_grid->commitEditor();
    if (!m_model->isOpen() || m_model->rowCount() == 0)
        return false;
    // Storing the open cell may just have noted a typed code. It is settled now, as its timer
    // would fire only after the save.
    settleTypedCode();
    if (!codesHaveNames())
        return false;
    if (m_date->text().trimmed().isEmpty()) {
        Msg::information(this, QStringLiteral("日期不能为空！"));
        return false;
    }
    try {
        *date = FieldMapping::parseDate(m_date->text());
    } catch (const DbError &e) {
        Msg::warning(this, QStringLiteral("%1：%2").arg(m_p.dateLabel, e.text()));
        return false;
    }
    // Only after every check has passed, so a refused attempt keeps its blank lines for typing on.
    // The model is not reloaded here; save and preview do so later, unless the form closes.
    m_scratch.dropBlank();
    showTotal();
    return true;
}

// The keys are the names the profile's h. sources read: for stock-in partnerCodeColumn is gysbh,
// which both its tables take from "h.gysbh". The operator is the current one, also when an older
// document is changed.
QVariantMap TDocumentEntryForm::headerValues(const QDate &date) const
{
    QVariantMap h{{"djh", m_number->text().trimmed()},
            {"drq", date},
            {m_p.partnerCodeColumn, m_partnerCode->text()},
            {m_p.partnerNameColumn, m_partnerName->text()},
            {"lxr", m_contact->text()},
            {"bzsm", m_remark->text()},
            {"czy", Session::CurrentOperatorName},
            {"zje", total()},
            {"ygbh", m_deliveryCode},
            {"ygxm", m_deliveryName}};
    if (m_reference)
        h.insert(m_p.referenceColumn, m_reference->text().trimmed());
    return h;
}

// Checks the entry, stores it, prints it if the setting asks for that, and then closes the form or
// starts the next document.
void TDocumentEntryForm::save()
{
    QDate date;
    if (!prepare(&date))
        return;
    DocumentData doc;
    doc.header = headerValues(date);
    for (const QVariantMap &l : m_scratch.lines())
        doc.lines << l;
    // Either a partner code or a reference number is enough. With one of them a document without
    // lines still goes to the store; only when partner and lines are both missing does it stop
    // here.
    const bool partner = !m_partnerCode->text().trimmed().isEmpty() || (m_reference && !m_reference->text().trimmed().isEmpty());
    if (!partner && doc.lines.isEmpty()) {
        // Nothing entered (a click right after a save lands on the next, empty document):
        // no document without partner and lines is stored.
        m_scratch.appendBlank(m_number->text());
        refresh();
        Msg::information(this, QStringLiteral("请先输入%1和明细！本次没有保存任何数据。")
                                   .arg(m_p.referenceLabel.isEmpty() ? m_p.partnerCodeLabel : m_p.referenceLabel));
        return;
    }
    DocumentStore::Result r;
    try {
        r = m_store.save(doc, m_loaded);
    } catch (...) {
        // Nothing was stored: the lines stay for another try, with blank lines to go on.
        m_scratch.appendBlank(m_number->text());
        refresh();
        // Passed on to the guarded call that started the save; printing and ini are skipped.
        throw;
    }
    // The message needs the old number, which is still in the edit. The edit is then changed
    // before printing, because prt prints what it holds.
    if (r.renumbered) {
        Msg::information(this, QStringLiteral("单据号%1已被其他单据使用，本单已保存为%2。").arg(m_number->text(), r.number),
                         QStringLiteral("提示"));
        m_number->setText(r.number);
    }
    if (Global && Global->str_savedy == QStringLiteral("是")) {
        // Hands prt the date already parsed for the save. Printing has a guarded call of its own,
        // as the document is stored by now.
        m_printDate = date;
        guarded(this, [&] { prt(); });
        m_printDate = QDate();
    }
    // A changed document closes the form with accept; after a new one the form stays open for the
    // next.
    if (r.mode == DocumentStore::Mode::Change) {
        Msg::information(this, QStringLiteral("修改成功！"));
        accept();
    } else {
        ini();
    }
}

// Spreads the lines over the pages to print by giving each its page key. The number of lines per
// page comes from Global, or from the text "6" when Global is null.
void TDocumentEntryForm::btnfh()
{
    if (!m_model->isOpen() || m_model->rowCount() == 0)
        return;
    m_scratch.assignPageKeys(m_number->text(), DocumentPrint::linesPerPage(Global ? Global->ss_dyhs : QStringLiteral("6")));
    refresh();
}

// Prints or previews the lines in the scratch table. It is called by save and preview, and
// directly through the hidden button "prt", in which case no date has been parsed beforehand.
void TDocumentEntryForm::prt()
{
    btnfh();
    if (m_scratch.count() == 0)
        return;   // a document without lines prints nothing
    DocumentPrint::PageValues pv;
    pv.number = m_number->text();
    pv.partnerName = m_partnerName->text();
    pv.contact = m_contact->text();
    pv.deliverer = m_deliveryName;
    pv.remark = m_remark->text();
    pv.operatorName = Session::CurrentOperatorName;
    // m_printDate is valid only during save or preview. Otherwise the edit is parsed here, and a
    // text that is no date throws.
    pv.date = m_printDate.isValid() ? m_printDate : FieldMapping::parseDate(m_date->text());
    pv.total = m_scratch.total();
    pv.paid = m_paid;
    // Subtracted as Decimal, because in doubles 0.3 less 0.1 comes out as 0.19999999999999998.
    pv.owed = (Decimal::fromVariant(pv.total) - Decimal::fromDouble(m_paid)).toDouble();
    if (Global) {
        pv.companyName = Global->s_gsmc;
        pv.companyPhone = Global->s_gsdh;
        pv.companyAddress = Global->s_gsdz;
    }
    DocumentPrint::fill(m_scratch, pv, m_previewing);
    RunReportTemplate(this, m_p.reportTemplate, m_previewing ? ReportAction::Preview : ReportAction::Print,
                      m_p.previewExports);
}

// Takes the same checks as save but stores nothing in the document tables. m_previewing makes prt
// open the preview instead of printing.
void TDocumentEntryForm::preview()
{
    QDate date;
    if (!prepare(&date))
        return;
    m_printDate = date;
    m_previewing = true;
    struct Done {
        TDocumentEntryForm *f;
        // A destructor, so that it also runs when prt throws. If m_previewing stayed set, the
        // print after the next save would open as a preview. The lines are restored inside guarded
        // because an exception leaving a destructor ends the program.
        ~Done()
        {
            f->m_previewing = false;
            f->m_printDate = QDate();
            // Entry goes on: blank lines again after the preview.
            guarded(f, [&] {
                f->m_scratch.appendBlank(f->m_number->text());
                f->refresh();
            });
        }
    } done{this};
    prt();
}

// Opens the template without filling in any values, so it needs no valid entry.
void TDocumentEntryForm::design() { RunReportTemplate(this, m_p.reportTemplate, ReportAction::Design); }
