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

TFormdczyxx::TFormdczyxx(QWidget *owner) : PickListDialog(profile(), owner)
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
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return PickListDialog::eventFilter(o, e);
}

bool TFormdczyxx::postEdited()
{
    const int row = m_editedRow;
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
        Query &q = dbhouse->q(QStringLiteral("qzy"));
        q.open();   // its last statement again
        grid()->gridModel()->load(QueryRows(q));
        grid()->selectRow(qMin(qMax(row, 0), grid()->gridModel()->rowCount() - 1));
    });
}

void TFormdczyxx::deleteCurrent()
{
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    m_editedRow = -1;
    if (guarded(this, [&] { SummaryPhrases::remove(grid()->gridModel()->value(row, QStringLiteral("iid")).toInt()); }))
        reloadStored();
}

void TFormdczyxx::done(int r)
{
    // An open editor is committed first (it loses the focus), and a corrected phrase is not
    // lost by closing.
    grid()->setFocus();
    if (m_editedRow >= 0 && !postEdited())
        reloadStored();   // the row chosen is the phrase as stored
    PickListDialog::done(r);
}

void PickSummaryPhrase(QLineEdit *edit, QWidget *owner)
{
    guarded(owner, [&] {
        Query &q = dbhouse->q(QStringLiteral("qzy"));
        SummaryPhrases::setContainsQuery(q, edit->text());
        q.open();
        struct CloseQuery {
            Query &q;
            ~CloseQuery() { q.close(); }
        } closeAfterwards{q};
        if (q.isEmpty())
            return;
        if (q.rowCount() == 1) {
            edit->setText(q.value(0, QStringLiteral("zymc")).toString());
            return;
        }
        TFormdczyxx dialog(owner);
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
    Edit1 = line("Edit1");
    QPushButton *BitBtn4 = MakeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("选择"));
    g->addWidget(label(QStringLiteral("摘要")), 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(BitBtn4, 0, 2);
    g->addWidget(label(QStringLiteral("(可以直接输入，输过一次会自动保存)")), 1, 1, 1, 2);
    Edit2 = line("Edit2");
    if (p.amountKeyFilter)
        FilterNumericKey(Edit2);
    g->addWidget(label(QStringLiteral("收款金额")), 2, 0);
    g->addWidget(Edit2, 2, 1);
    Edit3 = line("Edit3");
    QPushButton *BitBtn3 = MakeButton(this, QStringLiteral("BitBtn3"), QStringLiteral(">>>"));
    g->addWidget(label(QStringLiteral("登记日期")), 3, 0);
    g->addWidget(Edit3, 3, 1);
    g->addWidget(BitBtn3, 3, 2);
    Edit6 = line("Edit6");
    g->addWidget(label(QStringLiteral("手工单据号")), 4, 0);
    g->addWidget(Edit6, 4, 1);

    auto *box = new QGroupBox(p.partyBox, this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto *bg = new QGridLayout(box);
    Edit4 = line("Edit4");
    Edit4->setParent(box);
    QPushButton *BitBtn5 = MakeButton(box, QStringLiteral("BitBtn5"), QStringLiteral(">>>"));
    Edit7 = line("Edit7");
    Edit7->setParent(box);
    Edit7->setReadOnly(true);
    bg->addWidget(new QLabel(p.partyLabel, box), 0, 0);
    bg->addWidget(Edit4, 0, 1);
    bg->addWidget(BitBtn5, 0, 2);
    bg->addWidget(new QLabel(p.codeLabel, box), 1, 0);
    bg->addWidget(Edit7, 1, 1);
    v->addWidget(box);

    LimitToColumns(QStringLiteral("dd_hkb"), {{Edit1, "zy"}, {Edit6, "sgdh"}, {Edit4, "khmc"}, {Edit7, "khbh"}});

    // Hidden: the automatic number, the settlement kind, the reset button.
    edjh = line("edjh");
    edjh->hide();
    ComboBox5 = new QComboBox(this);
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    ComboBox5->setEditable(true);
    ComboBox5->hide();
    QPushButton *iniButton = MakeButton(this, QStringLiteral("ini"), QStringLiteral("ini"));
    iniButton->hide();

    QPushButton *BitBtn1 = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    QPushButton *BitBtn2 = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    if (p.printButtons) {
        QPushButton *BitBtn6 = MakeButton(this, QStringLiteral("BitBtn6"), QStringLiteral("打印预览"));
        QPushButton *BitBtn8 = MakeButton(this, QStringLiteral("BitBtn8"), QStringLiteral("报表设计"));
        v->addLayout(ButtonRow({BitBtn1, BitBtn6, BitBtn8, BitBtn2}));
        connect(BitBtn6, &QPushButton::clicked, this, &MoneyEntryDialog::preview);
        connect(BitBtn8, &QPushButton::clicked, this, [this] {
            guarded(this, [&] { RunReportTemplate(this, QStringLiteral("stpt.rmf"), ReportAction::Design); });
        });
    } else {
        v->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    }
    connect(BitBtn4, &QPushButton::clicked, this, [this] { PickSummaryPhrase(Edit1, this); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, this); });
    connect(BitBtn5, &QPushButton::clicked, this, &MoneyEntryDialog::pickParty);
    ConnectSave(BitBtn1, this, [this] { saveEntry(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(iniButton, &QPushButton::clicked, this, &MoneyEntryDialog::ini);
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

void MoneyEntryDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    Edit1->setFocus();
}

void MoneyEntryDialog::ini()
{
    guarded(this, [&] {
        edjh->setText(QString());
        edjh->setText(GetNextCashNo());
    });
    for (QLineEdit *e : {Edit1, Edit2, Edit4, Edit6, Edit7})
        e->clear();
    Edit3->setText(QDate::currentDate().toString(kDay));
    guarded(this, [&] {
        ComboBox5->clear();
        ComboBox5->addItems(MoneyJournal::settlementKinds());
    });
    ComboBox5->setEditText(QStringLiteral("现金"));
    MarkUntouched(this);   // the next entry starts untouched
}

MoneyJournal::Entry MoneyEntryDialog::entry() const
{
    return {edjh->text(), Edit6->text(), Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit7->text()};
}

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
    case MoneyJournal::Problem::Summary: Edit1->setFocus(); break;
    case MoneyJournal::Problem::Date: Edit3->setFocus(); break;
    case MoneyJournal::Problem::Amount: Edit2->setFocus(); break;
    case MoneyJournal::Problem::Code: Edit7->setFocus(); break;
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

void FinishMoneySave(QWidget *dialog, const QString &phrase, const std::function<void()> &refresh,
                     const std::function<void()> &reset)
{
    SummaryPhrases::remember(phrase);
    if (refresh) {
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
        MoneyJournal::fillPrintTable(MoneyJournal::previewRow(e, ComboBox5->currentText()));
        dbhouse->q(QStringLiteral("qkdst2")).close();
        RunReportTemplate(this, QStringLiteral("stpt.rmf"), ReportAction::Preview);
    });
}

void MoneyEntryDialog::pickParty()
{
    guarded(this, [&] {
        const bool receipt = m_p.journal->kind == MoneyJournal::Kind::Receipt;
        const auto r = PickListDialog::pickBy(this, receipt ? PickLists::dckh() : PickLists::dcgysxx(), Edit4->text());
        if (r) {
            Edit4->setText(r.row.str(receipt ? QStringLiteral("khmc") : QStringLiteral("gysmc")));
            Edit7->setText(r.row.str(receipt ? QStringLiteral("khbh") : QStringLiteral("gysbh")));
        } else if (r.status == PickListDialog::NotFound && receipt) {
            Edit2->setFocus();
        }
    });
}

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
    auto month = [from, to] {
        const QDate today = QDate::currentDate();
        from->setText(QDate(today.year(), today.month(), 1).toString(kDay));
        to->setText(QDate(today.year(), today.month(), today.daysInMonth()).toString(kDay));
    };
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
    Edit1 = addFilter(p.nameLabel, QStringLiteral("Edit1"));
    auto *BitBtn1 = addStandardButton(ActQuery);
    auto *BitBtn2 = addStandardButton(ActAdd);
    auto *BitBtn4 = addStandardButton(ActDelete);
    QPushButton *BitBtn17 = nullptr;
    if (p.reprint)
        BitBtn17 = addButton(QStringLiteral("重打印收据"), QStringLiteral("BitBtn17"), [this] { reprint(); });
    auto *BitBtn5 = addStandardButton(ActExport);
    addButton(QStringLiteral("打印列表"), QStringLiteral("BitBtn23"), [this] {
        if (hasRows())
            PreviewGridEh(grid(), m_p.printTitle, QStringLiteral("s"));
    });
    auto *BitBtn6 = addStandardButton(ActClose);
    const QVector<QPair<QPushButton *, QString>> names = {{BitBtn1, "BitBtn1"}, {BitBtn2, "BitBtn2"}, {BitBtn4, "BitBtn4"},
                                                          {BitBtn5, "BitBtn5"}, {BitBtn6, "BitBtn6"}};
    for (const auto &n : names)
        n.first->setObjectName(n.second);
    BitBtn1->setText(QStringLiteral("查询统计"));
    BitBtn2->setText(p.addCaption);
    BitBtn4->setText(p.deleteCaption);
    Q_UNUSED(BitBtn17);
    setHint(p.hints.value(2));

    // The period: presets and the two dates with their pickers, and the hints under them.
    const PeriodBox period = MakePeriodBox(filterBox(), {"GroupBox3", "rbsr1", "rbsr2", "Edit2", "Edit3", "BitBtn7", "BitBtn8"},
                                           {p.hints.value(0), p.hints.value(1)});
    static_cast<QVBoxLayout *>(filterBox()->layout())->addWidget(period.box);
    rbsr1 = period.month;
    rbsr2 = period.year;
    Edit2 = period.from;
    Edit3 = period.to;
    BitBtn7 = period.fromButton;
    BitBtn8 = period.toButton;

    sb1 = new StatusPanels({{p.totalLabel, 100, true}, {QStringLiteral("0"), 200, false}}, this);
    sb1->setObjectName(QStringLiteral("sb1"));

    // The page control: the list is the first tab; the other two are hidden pages.
    pgg1 = new QTabWidget(this);
    pgg1->setObjectName(QStringLiteral("pgg1"));
    auto *TabSheet1 = new QWidget(pgg1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *tl = new QVBoxLayout(TabSheet1);
    for (QWidget *w : QList<QWidget *>{filterBox(), grid()->parentWidget() == this ? grid() : grid()->parentWidget()})
        body()->removeWidget(w);
    tl->addWidget(filterBox());
    tl->addWidget(grid(), 1);
    tl->addWidget(sb1);
    pgg1->addTab(TabSheet1, p.journal->bz + QStringLiteral("管理"));
    for (const auto &hidden : {qMakePair(QStringLiteral("TabSheet2"), QStringLiteral("付款管理")),
                               qMakePair(QStringLiteral("TabSheet3"), QStringLiteral("其它开支"))}) {
        auto *page = new QWidget(pgg1);
        page->setObjectName(hidden.first);
        pgg1->setTabVisible(pgg1->addTab(page, hidden.second), false);
    }
    pgg1->setCurrentIndex(0);
    // A hidden page stays out of reach: the keys that move along the tabs (Ctrl+Tab, the
    // arrows on the tab bar) also land on tabs that are not shown, so such a move goes back.
    connect(pgg1, &QTabWidget::currentChanged, this, [this, last = 0](int index) mutable {
        if (index < 0)
            return;
        if (pgg1->isTabVisible(index))
            last = index;
        else
            pgg1->setCurrentIndex(last);
    });
    body()->addWidget(pgg1, 1);
}

MoneyJournal::Filter MoneyListWindow::filter() const
{
    return {Edit1->text(), MoneyJournal::filterDate(Edit2->text()), MoneyJournal::filterDate(Edit3->text()), QString()};
}

void MoneyListWindow::buildQuery(Query &q) { MoneyJournal::setListQuery(q, *m_p.journal, filter()); }

void MoneyListWindow::afterQuery() { sb1->setPanelText(1, MoneyJournal::total(*m_p.journal, filter())); }

void MoneyListWindow::addRecord()
{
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
    for (const QString &f : query().fields())
        stored.insert(f.toLower(), grid()->gridModel()->value(row, f));
    MoneyJournal::fillPrintTable(MoneyJournal::reprintRow(stored));
    dbhouse->q(QStringLiteral("qkdst2")).close();
    RunReportTemplate(this, QStringLiteral("stpt.rmf"), ReportAction::Preview);
}

VELMORA_REGISTER_WINDOW(TFormcwszgl);
VELMORA_REGISTER_WINDOW(TFormcwzcgl);
