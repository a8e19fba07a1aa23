/*
 * Runs the receipt and payment journals through one entry dialog and one list window, both driven
 * by a MoneyUiProfile with the journal, captions, object names and switches. The list reads its
 * filter fields for the rows and the total, and opens the dialog to add records. The dialog checks
 * its fields, saves through MoneyJournal and ends in FinishMoneySave(), which remembers the
 * phrase, refreshes the list and resets the fields. Summary texts can be picked from stored
 * phrases, which can be corrected and deleted there. ini() has to run before the dialog is used,
 * since it supplies number and date.
 */
#include "finance/ui/moneywindows.h"
#include "common/ui/typedfields.h"
#include "admin/session.h"
#include "common/ui/windowregistry.h"
#include "common/numbering.h"
#include "common/ui/dialogparts.h"
#include "common/ui/gridexport.h"
#include "common/ui/keyfilters.h"
#include "common/ui/tbrdateform.h"
#include "data/dbhouse.h"
#include "data/queryrows.h"
#include "documents/printpipeline.h"
#include "finance/summaryphrases.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
using T = GridColumn::Type;
const QString kDay = QStringLiteral("yyyy-MM-dd");

QLabel *redLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: red"));
    return l;
}

}

// Built on the first call and kept until the program ends, so a reference to it stays valid. The
// values are positional: exchanging two strings still compiles but puts captions in the wrong
// place. Receipts turn on all three switches: the reprint button in the list, the numeric key
// filter on the amount, and the preview and design buttons in the dialog.
const MoneyUiProfile &receiptUi()
{
    static const MoneyUiProfile p{
        &MoneyJournal::receipts(), QStringLiteral("Formcwszgl"), QStringLiteral("财务收款管理"),
        QStringLiteral("客户名称"), QStringLiteral("新增收款"), QStringLiteral("删除收款"),
        {QStringLiteral("(如果新增收入后，没有查询到记录，这个日期段改一下)"),
         QStringLiteral("比如可以选择2020-1-1到今天的日期，然后再点“查询统计”按钮！"),
         QStringLiteral("提示：收款录入请先点击“新增收款”按钮！")},
        QStringLiteral("客户编号"), QStringLiteral("客户名称"), QStringLiteral("收款金额"), QStringLiteral("合计收款"),
        QStringLiteral("应收款明细报表"), true,
        QStringLiteral("Formxzsr"), QStringLiteral("新增收款(销售收款)"), QStringLiteral("客户名称(不能为空)"),
        QStringLiteral("客户名称"), QStringLiteral("客户编号"), true, true};
    return p;
}

// Payments share the windows of receipts but turn all three switches off, so there is no reprint,
// preview or design button and the amount field gets no key filter.
const MoneyUiProfile &paymentUi()
{
    static const MoneyUiProfile p{
        &MoneyJournal::payments(), QStringLiteral("Formcwzcgl"), QStringLiteral("付款管理 (进货付款)"),
        QStringLiteral("供货商名"), QStringLiteral("新增付款"), QStringLiteral("删除付款"),
        {QStringLiteral("(如果新增付款后，没有查询到记录，这个日期段改一下)"),
         QStringLiteral("比如可以选择2020-1-1到今天的日期，然后再点“查询统计”按钮！"),
         QStringLiteral("提示：收款录入请先点击“新增付款”按钮！")},
        QStringLiteral("供货商编号"), QStringLiteral("供货商名称"), QStringLiteral("付款金额"), QStringLiteral("合计付款"),
        QStringLiteral("应付款报表"), false,
        QStringLiteral("Formxzcwzc"), QStringLiteral("新增付款管理(付进货款)"),
        QStringLiteral("供货商名称或司机姓名(不能为空)"), QStringLiteral("供货商名称"), QStringLiteral("供货商编号"),
        false, false};
    return p;
}

// ---------------------------------------------------------------- summary phrases

PickListProfile TFormdczyxx::profile()
{
    PickListProfile p = PickLists::base(QStringLiteral("TFormdczyxx"), QStringLiteral("摘要信息查询"), QStringLiteral("qzy"));
    p.prompt = QStringLiteral("摘要名称");
    GridColumn c{QStringLiteral("zymc"), QStringLiteral("摘要名称"), T::Text, {}, 420};
    c.editable = true;
    p.columns = {c};
    // A search in the dialog goes through setPrefixQuery(), while the rows it opens with come from
    // setContainsQuery() in PickSummaryPhrase(). Both work on the dialog's one query, and
    // reloadStored() repeats whichever statement it ran last.
    p.search = [](Query &q, const QString &text) {
        SummaryPhrases::setPrefixQuery(q, text);
        q.open();
    };
    p.searchButton = QStringLiteral("spSkinButton1");
    p.confirmButton = QStringLiteral("BitBtn1");
    p.cancelButton = QStringLiteral("BitBtn2");
    p.cancelCaption = QStringLiteral("返回");
    p.rowsRequired = true;
    p.focusGrid = true;
    p.wheelStepsRows = false;
    p.size = QSize(560, 420);
    return p;
}

// Adds to the dialog that the base constructor has already built: it looks up GroupBox1 by object
// name and relies on that name and on the box having a horizontal layout.
TFormdczyxx::TFormdczyxx(Query &query, QWidget *owner) : PickListDialog(profile(), query, owner)
{
    auto *box = findChild<QGroupBox *>(QStringLiteral("GroupBox1"));
    auto *row = qobject_cast<QHBoxLayout *>(box->layout());
    auto *hint = new QLabel(QStringLiteral("(支持模糊查询)"), box);
    hint->setObjectName(QStringLiteral("Label2"));
    row->insertWidget(2, hint);
    QPushButton *del = MakeButton(box, QStringLiteral("BitBtn3"), QStringLiteral("删除"));
    row->addWidget(del);
    connect(del, &QPushButton::clicked, this, &TFormdczyxx::deleteCurrent);
    // Typing over a phrase corrects it; the change is written when the cursor leaves the row.
    grid()->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    LimitCellsToColumn(grid(), 0, QStringLiteral("x_zyb"), QStringLiteral("zymc"));
    connect(grid()->gridModel(), &GridModel::cellEdited, this, [this](int row, const QString &) { m_editedRow = row; });
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now, const QModelIndex &) {
                // After typing in row 3 and stepping to row 4, postEdited() renames the phrase of
                // row 3. If that fails, the reload waits for the event loop, because replacing the
                // rows inside this signal would change the selection while it is still being
                // moved.
                if (m_editedRow >= 0 && now.row() != m_editedRow && !postEdited())
                    // the grid shows what is stored once the cursor has moved on
                    QTimer::singleShot(0, this, [this] { reloadStored(); });
            });
}

bool TFormdczyxx::eventFilter(QObject *o, QEvent *e)
{
    // The Enter that ends the typing in a cell stores the cell; it does not choose the row.
    if ((o == grid() || o == grid()->viewport()) && e->type() == QEvent::KeyPress
        && grid()->indexWidget(grid()->currentIndex())) {
        // indexWidget() gave a widget, so an editor is open in the current cell; with none open,
        // Enter passes on to the base filter. Qt reports the main Enter key and the keypad one
        // separately, so both are caught.
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return PickListDialog::eventFilter(o, e);
}

// Writes the noted row, if there is one. Having nothing to write counts as success, so false means
// that the rename itself failed and the grid may differ from what is stored.
bool TFormdczyxx::postEdited()
{
    const int row = m_editedRow;
    // Cleared before the write, so a failed rename is not tried again at the next cursor move or
    // on closing.
    m_editedRow = -1;
    const GridModel *m = grid()->gridModel();
    if (row < 0 || row >= m->rowCount())
        return true;
    return guarded(this, [&] {
        SummaryPhrases::rename(m->value(row, QStringLiteral("iid")).toInt(), m->value(row, QStringLiteral("zymc")).toString());
    });
}

void TFormdczyxx::reloadStored()
{
    const int row = grid()->currentRow();
    guarded(this, [&] {
        Query &q = query();
        q.open();   // its last statement again
        grid()->gridModel()->load(QueryRows(q));
        // Keeps the cursor near its old place. Deleting the last of 5 rows leaves row = 4 and 4
        // rows, which gives 3; with no current row it is 0, and an empty list gives -1.
        grid()->selectRow(qMin(qMax(row, 0), grid()->gridModel()->rowCount() - 1));
    });
}

void TFormdczyxx::deleteCurrent()
{
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    // Dropped before the reload, which moves the cursor: a row still noted would then count as a
    // pending edit and be written.
    m_editedRow = -1;
    if (guarded(this, [&] { SummaryPhrases::remove(grid()->gridModel()->value(row, QStringLiteral("iid")).toInt()); }))
        reloadStored();
}

// accept() and reject() of QDialog both end here, so confirming and cancelling alike write a
// pending correction. The order matters: taking the focus commits the open editor, which sets
// m_editedRow through cellEdited, and only then can the test see it.
void TFormdczyxx::done(int r)
{
    // An open editor is committed first (it loses the focus), and a corrected phrase is not
    // lost by closing.
    grid()->setFocus();
    if (m_editedRow >= 0 && !postEdited())
        reloadStored();   // the row chosen is the phrase as stored
    PickListDialog::done(r);
}

// There are three outcomes: no match leaves the field as typed, a single match fills it without a
// dialog, and several open the list. Cancelling the list leaves the field alone.
void PickSummaryPhrase(QLineEdit *edit, QWidget *owner)
{
    guarded(owner, [&] {
        Query q(QStringLiteral("qzy"), Tdbhouse::adoacccon);
        SummaryPhrases::setContainsQuery(q, edit->text());
        q.open();
        if (q.isEmpty())
            return;
        if (q.rowCount() == 1) {
            edit->setText(q.value(0, QStringLiteral("zymc")).toString());
            return;
        }
        // q has to outlive the dialog, which searches and reloads through it; being declared
        // earlier, it is destroyed later.
        TFormdczyxx dialog(q, owner);
        if (Modal::exec(&dialog) == QDialog::Accepted) {
            const PickedRow r = dialog.currentRow();
            if (!r.isEmpty())
                edit->setText(r.str(QStringLiteral("zymc")));
        }
    });
}

// ---------------------------------------------------------------- entry dialog

MoneyEntryDialog::MoneyEntryDialog(const MoneyUiProfile &p, QWidget *parent) : QDialog(parent), m_p(p)
{
    SetupFixedDialog(this, p.dialogName, p.dialogCaption);
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    v->addLayout(g);
    auto label = [this](const QString &t) { return new QLabel(t, this); };
    auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_summary = line("Edit1");
    QPushButton *pickSummary = MakeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("选择"));
    g->addWidget(label(QStringLiteral("摘要")), 0, 0);
    g->addWidget(m_summary, 0, 1);
    g->addWidget(pickSummary, 0, 2);
    g->addWidget(label(QStringLiteral("(可以直接输入，输过一次会自动保存)")), 1, 1, 1, 2);
    m_amount = line("Edit2");
    if (p.amountKeyFilter)
        FilterNumericKey(m_amount);
    g->addWidget(label(QStringLiteral("收款金额")), 2, 0);
    g->addWidget(m_amount, 2, 1);
    m_date = line("Edit3");
    QPushButton *pickDate = MakeButton(this, QStringLiteral("BitBtn3"), QStringLiteral(">>>"));
    g->addWidget(label(QStringLiteral("登记日期")), 3, 0);
    g->addWidget(m_date, 3, 1);
    g->addWidget(pickDate, 3, 2);
    m_manualNumber = line("Edit6");
    g->addWidget(label(QStringLiteral("手工单据号")), 4, 0);
    g->addWidget(m_manualNumber, 4, 1);

    auto *box = new QGroupBox(p.partyBox, this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto *bg = new QGridLayout(box);
    m_partyName = line("Edit4");
    m_partyName->setParent(box);
    QPushButton *partyButton = MakeButton(box, QStringLiteral("BitBtn5"), QStringLiteral(">>>"));
    m_partyCode = line("Edit7");
    m_partyCode->setParent(box);
    m_partyCode->setReadOnly(true);
    bg->addWidget(new QLabel(p.partyLabel, box), 0, 0);
    bg->addWidget(m_partyName, 0, 1);
    bg->addWidget(partyButton, 0, 2);
    bg->addWidget(new QLabel(p.codeLabel, box), 1, 0);
    bg->addWidget(m_partyCode, 1, 1);
    v->addWidget(box);

    LimitToColumns(QStringLiteral("dd_hkb"), {{m_summary, "zy"}, {m_manualNumber, "sgdh"}, {m_partyName, "khmc"}, {m_partyCode, "khbh"}});

    // Hidden: the automatic number, the settlement kind, the reset button.
    m_number = line("edjh");
    m_number->hide();
    m_settlement = new QComboBox(this);
    m_settlement->setObjectName(QStringLiteral("ComboBox5"));
    m_settlement->setEditable(true);
    m_settlement->hide();
    QPushButton *iniButton = MakeButton(this, QStringLiteral("ini"), QStringLiteral("ini"));
    iniButton->hide();

    QPushButton *saveButton = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    QPushButton *closeButton = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    if (p.printButtons) {
        QPushButton *previewButton = MakeButton(this, QStringLiteral("BitBtn6"), QStringLiteral("打印预览"));
        QPushButton *designButton = MakeButton(this, QStringLiteral("BitBtn8"), QStringLiteral("报表设计"));
        v->addLayout(ButtonRow({saveButton, previewButton, designButton, closeButton}));
        connect(previewButton, &QPushButton::clicked, this, &MoneyEntryDialog::preview);
        connect(designButton, &QPushButton::clicked, this, [this] {
            guarded(this, [&] { RunReportTemplate(this, QStringLiteral("stpt.rmf"), ReportAction::Design); });
        });
    } else {
        v->addLayout(ButtonRow({saveButton, closeButton}));
    }
    connect(pickSummary, &QPushButton::clicked, this, [this] { PickSummaryPhrase(m_summary, this); });
    connect(pickDate, &QPushButton::clicked, this, [this] { PickDateInto(m_date, this); });
    connect(partyButton, &QPushButton::clicked, this, &MoneyEntryDialog::pickParty);
    ConnectSave(saveButton, this, [this] { saveEntry(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(iniButton, &QPushButton::clicked, this, &MoneyEntryDialog::ini);
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

void MoneyEntryDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    m_summary->setFocus();
}

void MoneyEntryDialog::ini()
{
    guarded(this, [&] {
        // Emptied first, so that a failing GetNextCashNo() cannot leave the number of the previous
        // record in the field for the next save.
        m_number->setText(QString());
        m_number->setText(GetNextCashNo());
    });
    for (QLineEdit *e : {m_summary, m_amount, m_partyName, m_manualNumber, m_partyCode})
        e->clear();
    m_date->setText(QDate::currentDate().toString(kDay));
    // A separate guarded step: if the kinds cannot be read, the combo has no items, but its text
    // and the untouched mark below are still set.
    guarded(this, [&] {
        m_settlement->clear();
        m_settlement->addItems(MoneyJournal::settlementKinds());
    });
    // Set after the fill, because adding items to an empty combo selects the first one and would
    // overwrite this text.
    m_settlement->setEditText(QStringLiteral("现金"));
    MarkUntouched(this);   // the next entry starts untouched
}

MoneyJournal::Entry MoneyEntryDialog::entry() const
{
    return {m_number->text(), m_manualNumber->text(), m_summary->text(), m_amount->text(), m_date->text(), m_partyName->text(), m_partyCode->text()};
}

// Common gate for saving and previewing. *e is filled even when the check fails; check() also
// fills amount and date, which are not used here, as the callers work with the texts in e.
bool MoneyEntryDialog::checked(MoneyJournal::Entry *e)
{
    *e = entry();
    double amount = 0;
    QDate date;
    const MoneyJournal::Problem pr = MoneyJournal::check(*m_p.journal, *e, &amount, &date);
    if (!pr)
        return true;
    Msg::information(this, pr.message);
    switch (pr.field) {
    case MoneyJournal::Problem::Summary: m_summary->setFocus(); break;
    case MoneyJournal::Problem::Date: m_date->setFocus(); break;
    case MoneyJournal::Problem::Amount: m_amount->setFocus(); break;
    case MoneyJournal::Problem::Code: m_partyCode->setFocus(); break;
    default: break;
    }
    return false;
}

bool MoneyEntryDialog::saveEntry()
{
    MoneyJournal::Entry e;
    if (!checked(&e))
        return false;
    if (!guarded(this, [&] { MoneyJournal::save(*m_p.journal, e); }))
        return false;
    FinishMoneySave(this, e.summary, afterSave, [this] { ini(); });
    return true;
}

// The record is already stored when this is called. The phrase is remembered before reset() runs,
// so a caller may pass a reference to text that the reset clears. reset must hold a function,
// while refresh may be empty.
void FinishMoneySave(QWidget *dialog, const QString &phrase, const std::function<void()> &refresh,
                     const std::function<void()> &reset)
{
    SummaryPhrases::remember(phrase);
    if (refresh) {
        // A refresh that throws is swallowed: let through, it would skip the reset and the
        // message, and the filled fields would invite saving the same record twice.
        try {
            refresh();
        } catch (...) {
        }
    }
    reset();
    Msg::information(dialog, QStringLiteral("数据保存成功！"));
}

void MoneyEntryDialog::preview()
{
    MoneyJournal::Entry e;
    if (!checked(&e))
        return;
    guarded(this, [&] {
        // RunReportTemplate() gets only the file name and no row, so the print table has to be
        // filled before it is called.
        MoneyJournal::fillPrintTable(MoneyJournal::previewRow(e, m_settlement->currentText()));
        RunReportTemplate(this, QStringLiteral("stpt.rmf"), ReportAction::Preview);
    });
}

// Receipts pick from one list and payments from another, with different column names for the same
// two fields. Name and code are set together from one row, so they match. If nothing is found, a
// receipt moves on to the amount, while a payment leaves the focus alone; cancelling changes
// neither field.
void MoneyEntryDialog::pickParty()
{
    guarded(this, [&] {
        const bool receipt = m_p.journal->kind == MoneyJournal::Kind::Receipt;
        const auto r = PickListDialog::pickBy(this, receipt ? PickLists::dckh() : PickLists::dcgysxx(), m_partyName->text());
        if (r) {
            m_partyName->setText(r.row.str(receipt ? QStringLiteral("khmc") : QStringLiteral("gysmc")));
            m_partyCode->setText(r.row.str(receipt ? QStringLiteral("khbh") : QStringLiteral("gysbh")));
        } else if (r.status == PickListDialog::NotFound && receipt) {
            m_amount->setFocus();
        }
    });
}

// Lays out one row: presets in columns 0 and 1, the start date with its button in 3 and 4, the end
// date with its own in 6 and 7. The hints follow from row 1 down, each across 9 columns. It
// returns with the current month filled in.
PeriodBox MakePeriodBox(QWidget *parent, const PeriodNames &n, const QStringList &hints)
{
    PeriodBox pb;
    pb.box = new QGroupBox(QStringLiteral("日期段选择"), parent);
    pb.box->setObjectName(QString::fromLatin1(n.box));
    auto *pg = new QGridLayout(pb.box);
    pb.month = new QRadioButton(QStringLiteral("按月"), pb.box);
    pb.month->setObjectName(QString::fromLatin1(n.month));
    pb.year = new QRadioButton(QStringLiteral("按年"), pb.box);
    pb.year->setObjectName(QString::fromLatin1(n.year));
    pb.month->setChecked(true);
    pb.from = new QLineEdit(pb.box);
    pb.from->setObjectName(QString::fromLatin1(n.from));
    pb.to = new QLineEdit(pb.box);
    pb.to->setObjectName(QString::fromLatin1(n.to));
    pg->addWidget(pb.month, 0, 0);
    pg->addWidget(pb.year, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("日期从"), pb.box), 0, 2);
    pg->addWidget(pb.from, 0, 3);
    pg->addWidget(new QLabel(QStringLiteral("到"), pb.box), 0, 5);
    pg->addWidget(pb.to, 0, 6);
    pg->setColumnStretch(8, 1);
    for (int i = 0; i < hints.size(); ++i)
        pg->addWidget(redLabel(hints[i], pb.box), 1 + i, 0, 1, 9);
    // Copied out of pb because the lambdas below keep the pointers after this function, and pb
    // with it, has ended.
    QLineEdit *from = pb.from, *to = pb.to;
    if (n.fromButton && n.toButton) {
        QPushButton *fb = pb.fromButton = MakeButton(pb.box, QString::fromLatin1(n.fromButton), QStringLiteral(">>>"));
        QPushButton *tb = pb.toButton = MakeButton(pb.box, QString::fromLatin1(n.toButton), QStringLiteral(">>>"));
        for (QPushButton *b : {fb, tb})
            b->setFixedWidth(40);
        pg->addWidget(fb, 0, 4);
        pg->addWidget(tb, 0, 7);
        RevealWhileFocused(from, fb);
        RevealWhileFocused(to, tb);
        QObject::connect(fb, &QPushButton::clicked, pb.box, [from, to, fb] {
            if (PickDateInto(from, fb->window()))
                to->setFocus();
            fb->hide();
        });
        QObject::connect(tb, &QPushButton::clicked, pb.box, [to, tb] {
            PickDateInto(to, tb->window());
            tb->hide();
        });
    }
    // daysInMonth() gives the true month end: in February of a leap year the fields run from the
    // 1st to the 29th.
    auto month = [from, to] {
        const QDate today = QDate::currentDate();
        from->setText(QDate(today.year(), today.month(), 1).toString(kDay));
        to->setText(QDate(today.year(), today.month(), today.daysInMonth()).toString(kDay));
    };
    // clicked also fires on a preset that is already chosen, so clicking it again restores dates
    // that were changed by hand. setChecked() above does not send it, which is why month() is
    // called directly at the end.
    QObject::connect(pb.month, &QRadioButton::clicked, pb.box, month);
    QObject::connect(pb.year, &QRadioButton::clicked, pb.box, [from, to] {
        const QDate today = QDate::currentDate();
        from->setText(QDate(today.year(), 1, 1).toString(kDay));
        to->setText(QDate(today.year(), 12, 31).toString(kDay));
    });
    month();
    return pb;
}

// ---------------------------------------------------------------- list window

MoneyListWindow::MoneyListWindow(const MoneyUiProfile &p) : m_p(p)
{
    setObjectName(p.listName);
    setupList(p.listCaption, QStringLiteral("qsrcx"), QStringLiteral("DBGridEh2"),
              {{"zddh", "自动编号", T::Text, {}, 150},
               {"khbh", p.codeTitle, T::Text, {}, 90},
               {"khmc", p.nameTitle, T::Text, {}, 180},
               {"zy", "摘要", T::Text, {}, 200},
               {"hkje", p.amountTitle, T::Float, GridColumn::Money, 100},
               {"djrq", "日期", T::Date, {}, 90},
               {"bzsm", "备注", T::Text, {}, 150}});
    m_partyName = addFilter(p.nameLabel, QStringLiteral("Edit1"));
    auto *queryButton = addStandardButton(ActQuery);
    auto *newButton = addStandardButton(ActAdd);
    auto *deleteButton = addStandardButton(ActDelete);
    QPushButton *reprintButton = nullptr;
    if (p.reprint)
        reprintButton = addButton(QStringLiteral("重打印收据"), QStringLiteral("BitBtn17"), [this] { reprint(); });
    auto *exportButton = addStandardButton(ActExport);
    addButton(QStringLiteral("打印列表"), QStringLiteral("BitBtn23"), [this] {
        if (hasRows())
            PreviewGridEh(grid(), m_p.printTitle, QStringLiteral("s"));
    });
    auto *closeButton = addStandardButton(ActClose);
    const QVector<QPair<QPushButton *, QString>> names = {{queryButton, "BitBtn1"}, {newButton, "BitBtn2"}, {deleteButton, "BitBtn4"},
                                                          {exportButton, "BitBtn5"}, {closeButton, "BitBtn6"}};
    for (const auto &n : names)
        n.first->setObjectName(n.second);
    queryButton->setText(QStringLiteral("查询统计"));
    newButton->setText(p.addCaption);
    deleteButton->setText(p.deleteCaption);
    Q_UNUSED(reprintButton);
    // value() returns an empty string for an index past the end, so a profile may give fewer than
    // three hints. The first two go under the dates.
    setHint(p.hints.value(2));

    // The period: presets and the two dates with their pickers, and the hints under them.
    const PeriodBox period = MakePeriodBox(filterBox(), {"GroupBox3", "rbsr1", "rbsr2", "Edit2", "Edit3", "BitBtn7", "BitBtn8"},
                                           {p.hints.value(0), p.hints.value(1)});
    static_cast<QVBoxLayout *>(filterBox()->layout())->addWidget(period.box);
    m_month = period.month;
    m_year = period.year;
    m_from = period.from;
    m_to = period.to;
    m_pickFrom = period.fromButton;
    m_pickTo = period.toButton;

    m_total = new StatusPanels({{p.totalLabel, 100, true}, {QStringLiteral("0"), 200, false}}, this);
    m_total->setObjectName(QStringLiteral("sb1"));

    // The page control: the list is the first tab; the other two are hidden pages.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgg1"));
    auto *listPage = new QWidget(m_pages);
    listPage->setObjectName(QStringLiteral("TabSheet1"));
    auto *tl = new QVBoxLayout(listPage);
    // The filter box and the grid leave the window's body before they go to the tab page. If the
    // grid sits inside another widget, that outer widget is the one taken out of the body.
    for (QWidget *w : QList<QWidget *>{filterBox(), grid()->parentWidget() == this ? grid() : grid()->parentWidget()})
        body()->removeWidget(w);
    tl->addWidget(filterBox());
    tl->addWidget(grid(), 1);
    tl->addWidget(m_total);
    m_pages->addTab(listPage, p.journal->bz + QStringLiteral("管理"));
    for (const auto &hidden : {qMakePair(QStringLiteral("TabSheet2"), QStringLiteral("付款管理")),
                               qMakePair(QStringLiteral("TabSheet3"), QStringLiteral("其它开支"))}) {
        auto *page = new QWidget(m_pages);
        page->setObjectName(hidden.first);
        m_pages->setTabVisible(m_pages->addTab(page, hidden.second), false);
    }
    m_pages->setCurrentIndex(0);
    // A hidden page stays out of reach: the keys that move along the tabs (Ctrl+Tab, the
    // arrows on the tab bar) also land on tabs that are not shown, so such a move goes back.
    connect(m_pages, &QTabWidget::currentChanged, this, [this, last = 0](int index) mutable {
        if (index < 0)
            return;
        // Going back sends this signal again, now with a visible index, so it ends after one
        // round: from tab 0 to hidden tab 1, back to 0. last starts at 0 to match the page set
        // above.
        if (m_pages->isTabVisible(index))
            last = index;
        else
            m_pages->setCurrentIndex(last);
    });
    body()->addWidget(m_pages, 1);
}

// Used for the rows and for the total alike, so both cover the same name and period as long as the
// fields do not change between the two calls.
MoneyJournal::Filter MoneyListWindow::filter() const
{
    return {m_partyName->text(), MoneyJournal::filterDate(m_from->text()), MoneyJournal::filterDate(m_to->text()), QString()};
}

void MoneyListWindow::buildQuery(Query &q) { MoneyJournal::setListQuery(q, *m_p.journal, filter()); }

void MoneyListWindow::afterQuery() { m_total->setPanelText(1, MoneyJournal::total(*m_p.journal, filter())); }

void MoneyListWindow::addRecord()
{
    // The destructor queries the list on every way out, also when creating or running the dialog
    // throws. Declared before d, it runs after the dialog is gone. guarded() keeps errors inside,
    // since an exception leaving a destructor ends the program.
    struct Requery {
        MoneyListWindow *w;
        ~Requery() { guarded(w, [&] { w->runQuery(); }); }
    } requery{this};
    std::unique_ptr<MoneyEntryDialog> d(newDialog());
    d->afterSave = [this] { reopen(); };
    d->ini();
    Modal::exec(d.get());
}

void MoneyListWindow::deleteRecord()
{
    if (!Msg::question(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    MoneyJournal::remove(grid()->currentValue(QStringLiteral("iid")).toInt());
    runQuery();
}

void MoneyListWindow::reprint()
{
    if (!hasRows())
        return;
    const int row = grid()->currentRow();
    QVariantMap stored;
    // Copies each field of the query, not just the visible columns. QVariantMap keys are
    // case-sensitive, so the names are lowered to one spelling.
    for (const QString &f : query().fields())
        stored.insert(f.toLower(), grid()->gridModel()->value(row, f));
    MoneyJournal::fillPrintTable(MoneyJournal::reprintRow(stored));
    RunReportTemplate(this, QStringLiteral("stpt.rmf"), ReportAction::Preview);
}

VELMORA_REGISTER_WINDOW(TFormcwszgl);
VELMORA_REGISTER_WINDOW(TFormcwzcgl);
