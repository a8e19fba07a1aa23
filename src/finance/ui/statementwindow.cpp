#include "finance/ui/statementwindow.h"
#include "admin/session.h"
#include "common/ui/dialogparts.h"
#include "common/ui/typedfields.h"
#include "admin/ui/childwindow.h"
#include "data/settings.h"
#include "common/ui/windowregistry.h"
#include "common/ui/gridexport.h"
#include "common/ui/tbrdateform.h"
#include "data/dbhouse.h"
#include "data/queryrows.h"
#include "documents/printpipeline.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

VELMORA_REGISTER_WINDOW(TFormcwskgl);
VELMORA_REGISTER_WINDOW(TFormcwzcdzgl);

namespace {
using T = GridColumn::Type;
using Filter = StatementStore::Filter;

template <typename W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// The captions that differ between customers and suppliers.
struct Texts {
    QString oneTab, allTab, party, pickHint, product, sales, paid, allGroup, summarySales, summaryPaid, hint;
};

Texts textsFor(const StatementProfile &p)
{
    if (p.side == StatementProfile::Side::Receivable)
        return {QStringLiteral("单个客户应收款对账管理"), QStringLiteral("批量财务应收款账期对账管理"), QStringLiteral("客户"),
                QStringLiteral("(请先选择好客户)"), QStringLiteral("产品名称"), QStringLiteral("销售金额"),
                QStringLiteral("收款金额"), QStringLiteral("查询应收款账期条件"), QStringLiteral("本账期销售金额"),
                QStringLiteral("本账期收款"),
                QStringLiteral("提示：最后一行总的\"余额(欠款)\"=上期余额(欠款)“加”最后一行总的销售金额“减”最后一行总的收款金额")};
    return {QStringLiteral("单个供货商应付款对账管理"), QStringLiteral("批量财务应付款账期对账管理"), QStringLiteral("供货商"),
            QStringLiteral("(请先选择好供货商)"), QStringLiteral("商品名称"), QStringLiteral("购货金额"),
            QStringLiteral("已付款金额"), QStringLiteral("查询应付款账期条件"), QStringLiteral("本账期采购金额"),
            QStringLiteral("本账期付款"),
            QStringLiteral("提示：最后一行总的\"余额(欠款)\"=上期余额(欠款)“加”最后一行总的购货金额“减”最后一行总的已付款金额")};
}

// Subtotal lines in fuchsia, total lines in red, by the line's date text.
class LineColours : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QColor colourOf(const QString &strdrq)
    {
        if (strdrq == QStringLiteral("小计"))
            return QColor(255, 0, 255);
        if (strdrq == QStringLiteral("总计"))
            return QColor(255, 0, 0);
        return QColor(0, 0, 0);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(o, index);
        const auto *m = qobject_cast<const GridModel *>(index.model());
        if (!m)
            return;
        const QColor c = colourOf(m->value(index.row(), QStringLiteral("strdrq")).toString());
        o->palette.setColor(QPalette::Text, c);
        o->palette.setColor(QPalette::HighlightedText, c == QColor(0, 0, 0) ? o->palette.color(QPalette::HighlightedText) : c);
    }
};

QLabel *redLabel(const QString &text, QWidget *parent, const QString &name = QString())
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("color: red"));
    return l;
}

void load(DBGrid *grid, const QString &queryName, const QString &sql, const QVariantMap &binds = {})
{
    Query &q = dbhouse->q(queryName);
    q.setSql(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    grid->gridModel()->load(QueryRows(q));
    grid->selectRow(0);
}

void clearGrid(DBGrid *grid, const QString &queryName)
{
    if (dbhouse)
        dbhouse->q(queryName).close();
    grid->gridModel()->clear();
}

bool hasRows(DBGrid *grid) { return grid->gridModel()->isActive() && grid->gridModel()->rowCount() > 0; }

// A ">>>" button shows while its field or the button itself has the focus.
void showWithField(QLineEdit *field, QPushButton *button)
{
    button->setFixedWidth(40);
    RevealWhileFocused(field, button);
}
// The ">>>" date buttons of a period: the start's moves the focus on to the end date; each
// hides itself after its choice.
void periodPickers(QWidget *owner, QLineEdit *from, QPushButton *fromButton, QLineEdit *to, QPushButton *toButton)
{
    QObject::connect(fromButton, &QPushButton::clicked, owner, [=] {
        if (PickDateInto(from, owner))
            to->setFocus();
        fromButton->hide();
    });
    QObject::connect(toButton, &QPushButton::clicked, owner, [=] {
        PickDateInto(to, owner);
        toButton->hide();
    });
}

// A button that exports the grid to Excel when it has rows.
void exportsGrid(QWidget *owner, QPushButton *button, DBGrid *grid)
{
    QObject::connect(button, &QPushButton::clicked, owner, [=] {
        guarded(owner, [&] {
            if (hasRows(grid))
                ExportGridToXls(grid, owner);
        });
    });
}
}

StatementWindow::StatementWindow(const StatementProfile &profile) : m_profile(profile)
{
    const Texts t = textsFor(profile);
    auto *layout = new QVBoxLayout(this);
    pgc = named(new QTabWidget(this), QStringLiteral("pgc"));
    layout->addWidget(pgc);
    buildOneTab(t.party);
    if (profile.side == StatementProfile::Side::Receivable)
        buildHistoryTab();
    buildAllTab(t.party);
    connect(pgc, &QTabWidget::currentChanged, this, [this](int index) {
        if (pgc->widget(index)->objectName() == QLatin1String("TabSheet1"))
            clearGrid(DBGridEh2, QStringLiteral("qcwhzbd"));
    });

    // Opening: fresh defaults and an empty statement.
    const QDate today = QDate::currentDate();
    for (QLineEdit *e : {Edit2, Edit6, Edit8})
        if (e)
            e->setText(today.addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
    for (QLineEdit *e : {Edit3, Edit7, Edit9})
        if (e)
            e->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
    guarded(this, [&] {
        StatementStore::clearWorkTables();
        load(DBGridEh2, QStringLiteral("qcwhzbd"), StatementStore::entryOrderLinesSql());
        showSummary(Filter::All, true);
    });
    pgc->setCurrentIndex(0);
}

StatementWindow::~StatementWindow()
{
    if (dbhouse)
        for (const char *q : {"qcwhzbd", "qplhz", "qplmx", "qckhzcx", "qckmxcx"})
            dbhouse->q(QLatin1String(q)).close();
}

void StatementWindow::buildOneTab(const QString &partyWord)
{
    const Texts t = textsFor(m_profile);
    auto *page = named(new QWidget(pgc), QStringLiteral("TabSheet1"));
    auto *v = new QVBoxLayout(page);
    auto *box = new QGroupBox(QStringLiteral("查询账期条件"), page);
    auto *g = new QGridLayout(box);
    Edit1 = named(new QLineEdit(box), QStringLiteral("Edit1"));
    BitBtn9 = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn9"));
    Edit4 = named(new QLineEdit(box), QStringLiteral("Edit4"));
    Edit2 = named(new QLineEdit(box), QStringLiteral("Edit2"));
    BitBtn7 = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn7"));
    Edit3 = named(new QLineEdit(box), QStringLiteral("Edit3"));
    BitBtn8 = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn8"));
    g->addWidget(new QLabel(partyWord + QStringLiteral("编号"), box), 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(BitBtn9, 0, 2);
    g->addWidget(new QLabel(partyWord + QStringLiteral("名称"), box), 0, 3);
    g->addWidget(Edit4, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("账期开始日期"), box), 0, 5);
    g->addWidget(Edit2, 0, 6);
    g->addWidget(BitBtn7, 0, 7);
    g->addWidget(new QLabel(QStringLiteral("截止日期"), box), 0, 8);
    g->addWidget(Edit3, 0, 9);
    g->addWidget(BitBtn8, 0, 10);
    g->addWidget(redLabel(t.pickHint, box), 1, 1);
    auto *buttons = new QHBoxLayout;
    BitBtn1 = named(new QPushButton(QStringLiteral("查询统计"), box), QStringLiteral("BitBtn1"));
    BitBtn5 = named(new QPushButton(QStringLiteral("导出Excel"), box), QStringLiteral("BitBtn5"));
    BitBtn17 = named(new QPushButton(QStringLiteral("打印"), box), QStringLiteral("BitBtn17"));
    BitBtn2 = named(new QPushButton(QStringLiteral("报表设计"), box), QStringLiteral("BitBtn2"));
    BitBtn4 = named(new QPushButton(QStringLiteral("删除当前对账数据"), box), QStringLiteral("BitBtn4"));
    BitBtn6 = named(new QPushButton(QStringLiteral("返回"), box), QStringLiteral("BitBtn6"));
    for (QPushButton *b : {BitBtn1, BitBtn5, BitBtn17, BitBtn2, BitBtn4, BitBtn6})
        buttons->addWidget(b);
    if (m_profile.side == StatementProfile::Side::Receivable) {
        // Hidden as delivered; what it does is complete.
        BitBtn3 = named(new QPushButton(QStringLiteral("保存对账数据"), box), QStringLiteral("BitBtn3"));
        BitBtn3->hide();
        buttons->addWidget(BitBtn3);
        connect(BitBtn3, &QPushButton::clicked, this, [this] { saveStatement(); });
    }
    pgg1 = named(new QProgressBar(box), QStringLiteral("pgg1"));
    pgg1->setRange(0, 100);
    pgg1->setValue(0);
    buttons->addWidget(pgg1, 1);
    g->addLayout(buttons, 2, 0, 1, 11);
    g->addWidget(redLabel(t.hint, box, QStringLiteral("Label9")), 3, 0, 1, 11);
    v->addWidget(box);
    showWithField(Edit1, BitBtn9);
    showWithField(Edit2, BitBtn7);
    showWithField(Edit3, BitBtn8);

    DBGridEh2 = named(new DBGrid(page), QStringLiteral("DBGridEh2"));
    DBGridEh2->setColumns({{"strdrq", "日期", T::Text, {}, 150},
                           {"djh", "单据号", T::Text, {}, 130},
                           {"khbh", partyWord + "编号", T::Text, {}, 80},
                           {"khmc", partyWord + "名称", T::Text, {}, 150},
                           {"spmc", t.product, T::Text, {}, 110},
                           {"xhgg", "规格型号", T::Text, {}, 70},
                           {"dw", "单位", T::Text, {}, 50},
                           {"sl", "数量", T::Float, {}, 60},
                           {"dj", "单价", T::Float, {}, 70},
                           {"je", t.sales, T::Float, "0.00", 90},
                           {"yfkje", t.paid, T::Float, "0.00", 90},
                           {"qkje", "欠款", T::Float, "0.00", 90},
                           {"ye", "余款", T::Float, "0.00", 90},
                           {"bzsm", "备注说明", T::Text, {}, 260}});
    DBGridEh2->setItemDelegate(new LineColours(DBGridEh2));
    v->addWidget(DBGridEh2, 1);
    pgc->addTab(page, t.oneTab);

    connect(BitBtn9, &QPushButton::clicked, this, [this] { pickParty(); });
    periodPickers(this, Edit2, BitBtn7, Edit3, BitBtn8);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runOne(); });
    exportsGrid(this, BitBtn5, DBGridEh2);
    connect(BitBtn17, &QPushButton::clicked, this, [this] { printOne(); });
    connect(BitBtn2, &QPushButton::clicked, this,
            [this] { guarded(this, [&] { RunReportTemplate(this, m_profile.reportTemplate, ReportAction::Design); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { deleteStatement(false); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { ChildWindow::close(this); });
}

void StatementWindow::buildAllTab(const QString &partyWord)
{
    const Texts t = textsFor(m_profile);
    const bool payables = m_profile.side == StatementProfile::Side::Payable;
    auto *page = named(new QWidget(pgc), QStringLiteral("TabSheet3"));
    auto *v = new QVBoxLayout(page);
    auto *box = new QGroupBox(t.allGroup, page);
    auto *g = new QGridLayout(box);
    Edit8 = named(new QLineEdit(box), QStringLiteral("Edit8"));
    BitBtn23 = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn23"));
    Edit9 = named(new QLineEdit(box), QStringLiteral("Edit9"));
    BitBtn24 = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn24"));
    rbb1 = named(new QRadioButton(QStringLiteral("所有"), box), QStringLiteral("rbb1"));
    rbb2 = named(new QRadioButton(QStringLiteral("欠款记录"), box), QStringLiteral("rbb2"));
    rbb3 = named(new QRadioButton(QStringLiteral("结清款记录"), box), QStringLiteral("rbb3"));
    rbb1->setChecked(true);
    g->addWidget(new QLabel(QStringLiteral("账期开始日期"), box), 0, 0);
    g->addWidget(Edit8, 0, 1);
    g->addWidget(BitBtn23, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("截止日期"), box), 0, 3);
    g->addWidget(Edit9, 0, 4);
    g->addWidget(BitBtn24, 0, 5);
    g->addWidget(rbb1, 0, 6);
    g->addWidget(rbb2, 0, 7);
    g->addWidget(rbb3, 0, 8);
    auto *buttons = new QHBoxLayout;
    BitBtn18 = named(new QPushButton(QStringLiteral("查询统计"), box), QStringLiteral("BitBtn18"));
    BitBtn22 = named(new QPushButton(QStringLiteral("打印"), box), QStringLiteral("BitBtn22"));
    BitBtn19 = named(new QPushButton(QStringLiteral("导出对账汇总表"), box), QStringLiteral("BitBtn19"));
    BitBtn25 = named(new QPushButton(QStringLiteral("导出对账明细表"), box), QStringLiteral("BitBtn25"));
    BitBtn26 = named(new QPushButton(QStringLiteral("报表设计"), box), QStringLiteral("BitBtn26"));
    BitBtn29 = named(new QPushButton(QStringLiteral("删除当前对账数据"), box), QStringLiteral("BitBtn29"));
    BitBtn20 = named(new QPushButton(QStringLiteral("返回"), box), QStringLiteral("BitBtn20"));
    for (QPushButton *b : {BitBtn18, BitBtn22, BitBtn19, BitBtn25, BitBtn26, BitBtn29, BitBtn20})
        buttons->addWidget(b);
    pgg2 = named(new QProgressBar(box), QStringLiteral("pgg2"));
    pgg2->setRange(0, 100);
    pgg2->setValue(0);
    buttons->addWidget(pgg2, 1);
    g->addLayout(buttons, 1, 0, 1, 9);
    g->addWidget(redLabel(t.hint, box, QStringLiteral("Label12")), 2, 0, 1, 9);
    v->addWidget(box);
    showWithField(Edit8, BitBtn23);
    showWithField(Edit9, BitBtn24);

    auto *sumBox = new QGroupBox(QStringLiteral("对账汇总记录(用鼠标点击一行记录，下面有对账明细显示)"), page);
    auto *sl = new QVBoxLayout(sumBox);
    DBGridEh4 = named(new DBGrid(sumBox), QStringLiteral("DBGridEh4"));
    QVector<GridColumn> sumCols = {{"khbh", partyWord + "编号", T::Text, {}, 80},
                                   {"khmc", partyWord + "名称", T::Text, {}, 150},
                                   {"ksrq", "开始日期", T::Date, {}, 90},
                                   {"jsrq", "截止日期", T::Date, {}, 90},
                                   {"sqje", "上期欠款", T::Float, "0.00", 90}};
    if (!payables)
        sumCols << GridColumn{"sqye", "上期余款", T::Float, "0.00", 90};
    sumCols << GridColumn{"bqxsje", t.summarySales, T::Float, "0.00", 110}
            << GridColumn{"bqfkje", t.summaryPaid, T::Float, "0.00", 90}
            << GridColumn{"bqjyje", "本账期欠款", T::Float, "0.00", 90}
            << GridColumn{"ye", "本账期余款", T::Float, "0.00", 90}
            << GridColumn{"dzrq", "对账日期", T::Date, {}, 90}
            << GridColumn{"zdr", "对账人", T::Text, {}, 80};
    if (payables)
        sumCols << GridColumn{"sqye", "上期余款", T::Float, {}, 90};
    DBGridEh4->setColumns(sumCols);
    sl->addWidget(DBGridEh4);
    v->addWidget(sumBox, 1);

    auto *lineBox = new QGroupBox(QStringLiteral("对账明细记录"), page);
    auto *ll = new QVBoxLayout(lineBox);
    DBGridEh5 = named(new DBGrid(lineBox), QStringLiteral("DBGridEh5"));
    QVector<GridColumn> lineCols = {{"strdrq", "日期", T::Text, {}, 150},
                                    {"djh", "单据号", T::Text, {}, 130},
                                    {"khbhxs", partyWord + "编号", T::Text, {}, 80},
                                    {"khmc", partyWord + "名称", T::Text, {}, 150},
                                    {"spmc", t.product, T::Text, {}, 110}};
    if (payables)
        lineCols << GridColumn{"xhgg", "规格型号", T::Text, {}, 70};
    lineCols << GridColumn{"dw", "单位", T::Text, {}, 50} << GridColumn{"sl", "数量", T::Float, {}, 60}
             << GridColumn{"dj", "单价", T::Float, {}, 70} << GridColumn{"je", t.sales, T::Float, "0.00", 90}
             << GridColumn{"yfkje", t.paid, T::Float, "0.00", 90} << GridColumn{"qkje", "欠款", T::Float, "0.00", 90}
             << GridColumn{"ye", "余款", T::Float, "0.00", 90} << GridColumn{"bzsm", "备注说明", T::Text, {}, 260};
    DBGridEh5->setColumns(lineCols);
    DBGridEh5->setItemDelegate(new LineColours(DBGridEh5));
    ll->addWidget(DBGridEh5);
    v->addWidget(lineBox, 1);
    pgc->addTab(page, t.allTab);

    periodPickers(this, Edit8, BitBtn23, Edit9, BitBtn24);
    for (QRadioButton *r : {rbb1, rbb2, rbb3})
        connect(r, &QRadioButton::clicked, this, [this] { applyFilter(); });
    connect(DBGridEh4, &QTableView::clicked, this, [this](const QModelIndex &i) { selectSummaryRow(i.row()); });
    connect(BitBtn18, &QPushButton::clicked, this, [this] { runAll(); });
    connect(BitBtn22, &QPushButton::clicked, this, [this] { printSelected(); });
    exportsGrid(this, BitBtn19, DBGridEh4);
    exportsGrid(this, BitBtn25, DBGridEh5);
    connect(BitBtn26, &QPushButton::clicked, this,
            [this] { guarded(this, [&] { RunReportTemplate(this, m_profile.reportTemplate, ReportAction::Design); }); });
    connect(BitBtn29, &QPushButton::clicked, this, [this] { deleteStatement(true); });
    connect(BitBtn20, &QPushButton::clicked, this, [this] { ChildWindow::close(this); });
}

void StatementWindow::setBusy(bool busy)
{
    m_running = busy;
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setEnabled(!busy);
    for (QRadioButton *r : {rbb1, rbb2, rbb3})
        r->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void StatementWindow::progress(QProgressBar *bar, int done, int total)
{
    if (bar->maximum() != total)
        bar->setRange(0, total);
    bar->setValue(done);
    // Repaint only: the buttons are disabled and input waits until the run is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void StatementWindow::runOne()
{
    if (m_running)
        return;
    StatementStore::Request r;
    const QString message = StatementStore::check(m_profile, true, Edit1->text(), Edit2->text(), Edit3->text(), &r);
    if (!message.isEmpty()) {
        Msg::information(this, message);
        if (message == m_profile.emptyCodeMessage)
            Edit1->setFocus();
        else if (message == StatementStore::kStartAfterEnd)
            Edit2->setFocus();
        return;
    }
    r.party.name = Edit4->text();
    setBusy(true);
    guarded(this, [&] {
        if (!dbhouse->businessOpen())
            dbhouse->Reconnect();
        StatementStore::runParty(m_profile, r, {QDate::currentDate(), Session::CurrentOperatorName},
                                 [this](int done, int total) { progress(pgg1, done, total); });
        showOneGrid();
    });
    pgg1->setRange(0, 100);
    pgg1->setValue(0);
    setBusy(false);
}

void StatementWindow::showOneGrid()
{
    load(DBGridEh2, QStringLiteral("qcwhzbd"), StatementStore::linesSql());
}

void StatementWindow::runAll()
{
    if (m_running)
        return;
    StatementStore::Request r;
    const QString message = StatementStore::check(m_profile, false, QString(), Edit8->text(), Edit9->text(), &r);
    if (!message.isEmpty()) {
        Msg::information(this, message);
        if (message == StatementStore::kStartAfterEnd)
            Edit8->setFocus();
        return;
    }
    setBusy(true);
    guarded(this, [&] {
        StatementStore::runAll(m_profile, r.start, r.end, {QDate::currentDate(), Session::CurrentOperatorName},
                               [this](int done, int total) { progress(pgg2, done, total); });
        applyFilter();
    });
    pgg2->setRange(0, 100);
    pgg2->setValue(0);
    setBusy(false);
}

void StatementWindow::showSummary(Filter f, bool)
{
    load(DBGridEh4, QStringLiteral("qplhz"), StatementStore::summarySql(f));
    showPartyLines(hasRows(DBGridEh4) ? DBGridEh4->gridModel()->value(0, QStringLiteral("khbh")).toString() : QString());
}

void StatementWindow::showPartyLines(const QString &code)
{
    load(DBGridEh5, QStringLiteral("qplmx"), StatementStore::partyLinesSql(), {{QStringLiteral("khbh"), code}});
}

void StatementWindow::applyFilter()
{
    const Filter f = rbb2->isChecked() ? Filter::Owing : rbb3->isChecked() ? Filter::Settled : Filter::All;
    guarded(this, [&] { showSummary(f, true); });
}

void StatementWindow::selectSummaryRow(int row)
{
    if (!hasRows(DBGridEh4) || row < 0)
        return;
    guarded(this, [&] { showPartyLines(DBGridEh4->gridModel()->value(row, QStringLiteral("khbh")).toString()); });
}

StatementStore::PrintValues StatementWindow::printValues() const
{
    StatementStore::PrintValues v;
    v.today = QDate::currentDate();
    v.operatorName = Session::CurrentOperatorName;
    if (Global) {
        v.companyName = Global->s_gsmc;
        v.companyPhone = Global->s_gsdh;
        v.companyAddress = Global->s_gsdz;
    }
    return v;
}

void StatementWindow::printOne()
{
    if (!hasRows(DBGridEh2))
        return;
    if (Edit1->text().trimmed().isEmpty()) {
        Msg::information(this, m_profile.emptyCodeMessage);
        Edit1->setFocus();
        return;
    }
    guarded(this, [&] {
        if (StatementStore::fillPrint(printValues()))
            RunReportTemplate(this, m_profile.reportTemplate, ReportAction::Preview);
    });
}

void StatementWindow::printSelected()
{
    if (!hasRows(DBGridEh4))
        return;
    const int row = std::max(0, DBGridEh4->currentRow());
    const QString code = DBGridEh4->gridModel()->value(row, QStringLiteral("khbh")).toString();
    guarded(this, [&] {
        if (StatementStore::fillPrint(printValues(), code.isNull() ? QStringLiteral("") : code))
            RunReportTemplate(this, m_profile.reportTemplate, ReportAction::Preview);
    });
}

void StatementWindow::deleteStatement(bool allTab)
{
    if (!hasRows(allTab ? DBGridEh4 : DBGridEh2))
        return;
    if (!Msg::question(this, QStringLiteral("您确定要删除当前对账数据吗？")))
        return;
    if (guarded(this, [&] {
            StatementStore::clearWorkTables();
            if (allTab)
                showSummary(Filter::All, true);
            else
                load(DBGridEh2, QStringLiteral("qcwhzbd"), StatementStore::entryOrderLinesSql());
        }))
        Msg::information(this, QStringLiteral("数据删除成功！"));
}

void StatementWindow::pickParty()
{
    const bool receivables = m_profile.side == StatementProfile::Side::Receivable;
    guarded(this, [&] {
        const PickListProfile pick = receivables ? PickLists::dckh() : PickLists::dcgysxx();
        StatementStore::setPartySearch(dbhouse->q(pick.queryName), m_profile.side, Edit1->text());
        const PickListDialog::Result r = PickListDialog::pick(this, pick);
        if (r) {
            Edit1->setText(r.row.str(m_profile.partyCode));
            Edit4->setText(r.row.str(m_profile.partyName));
        } else if (r.status == PickListDialog::NotFound && receivables) {
            Edit2->setFocus();
        }
    });
    BitBtn9->hide();
}

void StatementWindow::closeEvent(QCloseEvent *e)
{
    if (m_running) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// ---- Saved statements -------------------------------------------------------------------

namespace {
QString amountText(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15); }
}

TFormxgcwdz::TFormxgcwdz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxgcwdz"));
    setWindowTitle(QStringLiteral("修改记录"));
    setModal(true);
    auto *g = new QGridLayout;
    int row = 0;
    auto field = [&](const QString &name, const QString &label) {
        auto *e = named(new QLineEdit(this), name);
        auto *l = new QLabel(label, this);
        l->setBuddy(e);
        g->addWidget(l, row, 0);
        g->addWidget(e, row, 1);
        ++row;
        return e;
    };
    Edit1 = field(QStringLiteral("Edit1"), QStringLiteral("销售金额"));
    Edit2 = field(QStringLiteral("Edit2"), QStringLiteral("已收款金额"));
    Edit3 = field(QStringLiteral("Edit3"), QStringLiteral("余额（欠款）"));
    Edit4 = field(QStringLiteral("Edit4"), QStringLiteral("备注说明"));
    LimitToColumn(Edit4, QStringLiteral("x_cwmxb"), QStringLiteral("bzsm"));
    QPushButton *ok = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    QPushButton *cancel = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(ButtonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    KeepTypedInputOnEsc(this);
    Edit1->setFocus();
}

void TFormxgcwdz::fill(const QVariant &je, const QVariant &yfkje, const QVariant &qkje, const QString &bzsm)
{
    Edit1->setText(amountText(je));
    Edit2->setText(amountText(yfkje));
    Edit3->setText(amountText(qkje));
    Edit4->setText(bzsm);
}

void TFormxgcwdz::confirm()
{
    int bad = 0;
    const QString message = SavedStatements::checkLine(Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), &m_values, &bad);
    if (!message.isEmpty()) {
        Msg::information(this, message);
        QLineEdit *field = bad == 0 ? Edit1 : bad == 1 ? Edit2 : Edit3;
        field->setFocus();
        field->selectAll();
        return;
    }
    done(QDialog::Accepted);
}

void StatementWindow::buildHistoryTab()
{
    auto *page = named(new QWidget(pgc), QStringLiteral("TabSheet2"));
    auto *v = new QVBoxLayout(page);
    auto *box = new QGroupBox(QStringLiteral("查询账期条件"), page);
    auto *g = new QGridLayout(box);
    Edit5 = named(new QLineEdit(box), QStringLiteral("Edit5"));
    BitBtn16 = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn16"));
    Edit6 = named(new QLineEdit(box), QStringLiteral("Edit6"));
    BitBtn14 = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn14"));
    Edit7 = named(new QLineEdit(box), QStringLiteral("Edit7"));
    BitBtn15 = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn15"));
    g->addWidget(new QLabel(QStringLiteral("客户名称"), box), 0, 0);
    g->addWidget(Edit5, 0, 1);
    g->addWidget(BitBtn16, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("账期开始日期"), box), 0, 3);
    g->addWidget(Edit6, 0, 4);
    g->addWidget(BitBtn14, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("截止日期"), box), 0, 6);
    g->addWidget(Edit7, 0, 7);
    g->addWidget(BitBtn15, 0, 8);
    auto *buttons = new QHBoxLayout;
    BitBtn10 = named(new QPushButton(QStringLiteral("查询历史记录"), box), QStringLiteral("BitBtn10"));
    BitBtn11 = named(new QPushButton(QStringLiteral("导出明细到Excel"), box), QStringLiteral("BitBtn11"));
    BitBtn13 = named(new QPushButton(QStringLiteral("打印"), box), QStringLiteral("BitBtn13"));
    BitBtn21 = named(new QPushButton(QStringLiteral("删除对账数据"), box), QStringLiteral("BitBtn21"));
    BitBtn12 = named(new QPushButton(QStringLiteral("返回"), box), QStringLiteral("BitBtn12"));
    for (QPushButton *b : {BitBtn10, BitBtn11, BitBtn13, BitBtn21, BitBtn12})
        buttons->addWidget(b);
    buttons->addStretch(1);
    g->addLayout(buttons, 1, 0, 1, 9);
    v->addWidget(box);
    showWithField(Edit5, BitBtn16);
    showWithField(Edit6, BitBtn14);
    showWithField(Edit7, BitBtn15);

    auto *sumBox = new QGroupBox(QStringLiteral("历史对账汇总记录"), page);
    auto *sl = new QVBoxLayout(sumBox);
    DBGridEh1 = named(new DBGrid(sumBox), QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({{"khmc", "客户名称", T::Text, {}, 150},
                           {"lxr", "联系人", T::Text, {}, 80},
                           {"lxdh", "联系电话", T::Text, {}, 100},
                           {"ksrq", "账期开始日期", T::Date, {}, 100},
                           {"jsrq", "截止日期", T::Date, {}, 100},
                           {"sqje", "上期余额(欠款)", T::Float, "0.00", 110},
                           {"bqxsje", "本账期运费金额", T::Float, "0.00", 110},
                           {"bqjyje", "本账期余额(欠款)", T::Float, "0.00", 120},
                           {"dzrq", "对账日期", T::Date, {}, 100},
                           {"zdr", "对账人", T::Text, {}, 80}});
    sl->addWidget(DBGridEh1);
    v->addWidget(sumBox, 1);

    auto *lineBox = new QGroupBox(QStringLiteral("历史对账明细记录"), page);
    auto *ll = new QVBoxLayout(lineBox);
    DBGridEh3 = named(new DBGrid(lineBox), QStringLiteral("DBGridEh3"));
    DBGridEh3->setColumns({{"strdrq", "日期", T::Text, {}, 150},
                           {"djh", "派车单号", T::Text, {}, 130},
                           {"spmc", "发车地点", T::Text, {}, 120},
                           {"xhgg", "到达地点", T::Text, {}, 120},
                           {"je", "结算金额", T::Float, "0.00", 100},
                           {"yfkje", "收款金额", T::Float, "0.00", 100},
                           {"qkje", "余额(欠款)", T::Float, "0.00", 100},
                           {"bzsm", "备注说明", T::Text, {}, 260}});
    DBGridEh3->setItemDelegate(new LineColours(DBGridEh3));
    ll->addWidget(DBGridEh3);
    v->addWidget(lineBox, 1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *n1 = PopupMenu1->addAction(QStringLiteral("修改一行记录"), this, [this] { editSavedLine(); });
    n1->setObjectName(QStringLiteral("N1"));
    DBGridEh3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(DBGridEh3->viewport()->mapToGlobal(pos)); });

    pgc->addTab(page, QStringLiteral("历史对账查询"));
    // Hidden as delivered: not shown, and not enabled either, so that no arrow key on the tab
    // bar moves onto it.
    pgc->setTabVisible(pgc->indexOf(page), false);
    pgc->setTabEnabled(pgc->indexOf(page), false);

    connect(BitBtn16, &QPushButton::clicked, this, [this] { pickSavedCustomer(); });
    periodPickers(this, Edit6, BitBtn14, Edit7, BitBtn15);
    connect(BitBtn10, &QPushButton::clicked, this, [this] { querySaved(); });
    exportsGrid(this, BitBtn11, DBGridEh3);
    connect(BitBtn13, &QPushButton::clicked, this, [this] { printSaved(); });
    connect(BitBtn21, &QPushButton::clicked, this, [this] { deleteSaved(); });
    connect(BitBtn12, &QPushButton::clicked, this, [this] { ChildWindow::close(this); });
    connect(DBGridEh1, &QTableView::clicked, this, [this](const QModelIndex &i) { selectSavedRow(i.row()); });
    connect(DBGridEh3, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (hasRows(DBGridEh3) && i.isValid())
            Session::SelectedIid = DBGridEh3->gridModel()->value(i.row(), QStringLiteral("iid")).toInt();
    });
}

void StatementWindow::saveStatement()
{
    if (m_running || !BitBtn3 || !hasRows(DBGridEh2))
        return;
    if (!Msg::question(this, QStringLiteral("您确定要保存当前的对账数据吗？")))
        return;
    if (Edit1->text().trimmed().isEmpty()) {
        Msg::information(this, QStringLiteral("客户名称不能为空！"));
        return;
    }
    setBusy(true);
    const bool saved = guarded(this, [&] {
        SavedStatements::saveCurrent([this](int done, int total) { progress(pgg1, done, total); });
    });
    pgg1->setRange(0, 100);
    pgg1->setValue(0);
    setBusy(false);
    if (saved)
        Msg::information(this, QStringLiteral("数据保存成功，可以到历史对账查询里查询！"));
}

void StatementWindow::showSavedSummaries()
{
    load(DBGridEh1, QStringLiteral("qckhzcx"), SavedStatements::summariesSql(), SavedStatements::summaryBinds(m_savedSearch));
    showSavedLines(0);
}

void StatementWindow::showSavedLines(int summaryRow)
{
    const qint64 hzid = hasRows(DBGridEh1) ? DBGridEh1->gridModel()->value(summaryRow, QStringLiteral("iid")).toLongLong() : 0;
    showLinesOf(hzid);
}

void StatementWindow::showLinesOf(qint64 hzid)
{
    m_linesOf = hzid;
    load(DBGridEh3, QStringLiteral("qckmxcx"), SavedStatements::linesSql(), {{QStringLiteral("hzid"), hzid}});
}

void StatementWindow::querySaved()
{
    SavedStatements::Search s;
    const QString message = SavedStatements::checkSearch(Edit5->text(), Edit6->text(), Edit7->text(), &s);
    if (!message.isEmpty()) {
        Msg::information(this, message);
        return;
    }
    m_savedSearch = s;
    guarded(this, [&] { showSavedSummaries(); });
}

void StatementWindow::selectSavedRow(int row)
{
    if (!hasRows(DBGridEh1) || row < 0)
        return;
    guarded(this, [&] { showSavedLines(row); });
}

void StatementWindow::editSavedLine()
{
    if (!hasRows(DBGridEh3))
        return;
    const int row = std::max(0, DBGridEh3->currentRow());
    const GridModel *m = DBGridEh3->gridModel();
    const qint64 iid = m->value(row, QStringLiteral("iid")).toLongLong();
    TFormxgcwdz d(this);
    d.fill(m->value(row, QStringLiteral("je")), m->value(row, QStringLiteral("yfkje")), m->value(row, QStringLiteral("qkje")),
           m->value(row, QStringLiteral("bzsm")).toString());
    if (Modal::exec(&d) != QDialog::Accepted)
        return;
    guarded(this, [&] {
        const bool updated = SavedStatements::updateLine(iid, d.values());
        showLinesOf(m_linesOf);   // the statement whose line it was
        if (!updated)
            Msg::information(this, QStringLiteral("这条对账记录已不存在（可能已被删除），没有修改！"));
        else {
            Session::SelectedIid = int(iid);
            DBGridEh3->locate(QStringLiteral("iid"), iid);
        }
    });
}

void StatementWindow::deleteSaved()
{
    if (!hasRows(DBGridEh1))
        return;
    const int row = std::max(0, DBGridEh1->currentRow());
    const qint64 hzid = DBGridEh1->gridModel()->value(row, QStringLiteral("iid")).toLongLong();
    if (!Msg::question(this, QStringLiteral("您确定要删除选择的对账数据吗？")))
        return;
    if (guarded(this, [&] {
            SavedStatements::remove(hzid);
            showSavedSummaries();
        }))
        Msg::information(this, QStringLiteral("数据删除成功！"));
}

void StatementWindow::printSaved()
{
    if (!hasRows(DBGridEh1))
        return;
    const int row = std::max(0, DBGridEh1->currentRow());
    const qint64 hzid = DBGridEh1->gridModel()->value(row, QStringLiteral("iid")).toLongLong();
    guarded(this, [&] {
        const bool filled = SavedStatements::fillPrint(hzid, printValues());
        showSavedLines(row);   // with the page key just set
        if (filled)
            RunReportTemplate(this, m_profile.reportTemplate, ReportAction::Preview);
        else
            Msg::information(this, QStringLiteral("这份对账数据已不存在（可能已被删除）！"));
    });
}

void StatementWindow::pickSavedCustomer()
{
    guarded(this, [&] {
        const PickListProfile pick = PickLists::dckh();
        SavedStatements::setCustomerSearch(dbhouse->q(pick.queryName), Edit5->text());
        if (const auto r = PickListDialog::pick(this, pick))
            Edit5->setText(r.row.str(QStringLiteral("khmc")));
    });
    BitBtn16->hide();
}

TFormcwskgl::TFormcwskgl() : StatementWindow(StatementProfile::receivables())
{
    setObjectName(QStringLiteral("Formcwskgl"));
    setWindowTitle(QStringLiteral("财务应收账期对账管理 "));
}

TFormcwzcdzgl::TFormcwzcdzgl() : StatementWindow(StatementProfile::payables())
{
    setObjectName(QStringLiteral("Formcwzcdzgl"));
    setWindowTitle(QStringLiteral("财务应付款对账管理 "));
}
