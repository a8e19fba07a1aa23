/*
 * Builds and drives the statement windows for customers' debts and suppliers' bills, with one base
 * class that takes its wording, party columns, messages and report template from a profile. A run
 * checks the typed period, lets StatementStore fill work tables, then reads those tables back into
 * grids; printing and deleting go through the store too. The batch tab shows a summary grid whose
 * clicked row decides which lines appear below it. For receivables a further tab searches, edits,
 * prints and deletes statements saved through SavedStatements on another connection. Long work is
 * bracketed by setBusy, and m_running blocks re-entry and closing meanwhile.
 */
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

// Returns the widget it was given, so that creation, naming and assignment fit in one expression.
// The names are more than labels: the tab handler in the constructor compares one, and load()
// names its query after the grid, so a grid needs its name before it is first loaded.
template <typename W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// The captions that differ between customers and suppliers.
struct Texts {
    // Filled by position in textsFor. As the members are all QString, a swapped or inserted one
    // still compiles and shows captions in the wrong places, so both return lists must be changed
    // together with this order.
    QString oneTab, allTab, party, pickHint, product, sales, paid, allGroup, summarySales, summaryPaid, hint;
};

Texts textsFor(const StatementProfile &p)
{
    // Receivable has its own set; any other side falls through to the supplier wording below.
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
    // Compares the whole text, so a line is coloured only when its date column holds exactly one
    // of the two marker words. A real date, or an empty text, gives black, which initStyleOption
    // then treats as meaning an ordinary line.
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
        // The base class fills the option from the index first; our palette changes have to follow
        // it, or a colour supplied by the model could replace them.
        QStyledItemDelegate::initStyleOption(o, index);
        // Without a GridModel directly behind the index, for instance with a proxy model in
        // between, the cast gives null and the line keeps its default colours.
        const auto *m = qobject_cast<const GridModel *>(index.model());
        if (!m)
            return;
        // Reads the marker from the row, not from the column being painted, so that the whole line
        // takes one colour.
        const QColor c = colourOf(m->value(index.row(), QStringLiteral("strdrq")).toString());
        o->palette.setColor(QPalette::Text, c);
        // A subtotal or total keeps its colour while selected. An ordinary line keeps the
        // palette's own highlighted text colour, because black could be hard to read on the
        // selection background.
        o->palette.setColor(QPalette::HighlightedText, c == QColor(0, 0, 0) ? o->palette.color(QPalette::HighlightedText) : c);
    }
};

QLabel *redLabel(const QString &text, QWidget *parent, const QString &name = QString())
{
    auto *l = new QLabel(text, parent);
    // Labels without a name keep Qt's empty object name; the two hint lines under the buttons pass
    // one.
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("color: red"));
    return l;
}

// Reads `sql` on `connection` and shows its rows in the grid, the first row current.
void load(DBGrid *grid, const QString &connection, const QString &sql, const QVariantMap &binds = {})
{
    // The query belongs to the connection passed in: the work tables are read through bdado, saved
    // statements through adoacccon.
    Query q(grid->objectName(), connection);
    q.setSql(sql);
    // Binding follows setSql, as the placeholders come from that text, and precedes open, which
    // runs it. With the default empty map the loop does nothing.
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    // The new rows replace what the grid showed, also when the query finds none. An error thrown
    // by open leaves the old rows, since this line is then not reached.
    grid->gridModel()->load(QueryRows(q));
    grid->selectRow(0);
}

// Empties the view alone; the tables behind it are not touched.
void clearGrid(DBGrid *grid) { grid->gridModel()->clear(); }

// The common gate before printing, exporting, editing or deleting. The model must be active as
// well as hold at least one row, so a grid that has not been loaded counts as empty.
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
    // The pointers are captured by value because the parameters are gone by the time of a click.
    // Passing owner as context makes Qt drop the connection when the window is destroyed.
    QObject::connect(fromButton, &QPushButton::clicked, owner, [=] {
        // The focus moves on only if a date was chosen; after a cancelled choice it is left alone,
        // while the button is hidden in both cases.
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
    // The rows are tested at the click, not when connecting, so one connection serves the grid
    // through its later loads. With an empty grid the click does nothing.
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
    m_pages = named(new QTabWidget(this), QStringLiteral("pgc"));
    layout->addWidget(m_pages);
    buildOneTab(t.party);
    // The saved-statements tab exists for receivables alone, which is why later code tests some of
    // its widgets for null. It is added between the other two, so the batch tab has index 2 for
    // receivables and 1 for payables.
    if (profile.side == StatementProfile::Side::Receivable)
        buildHistoryTab();
    buildAllTab(t.party);
    // Connected after the pages are in place, because QTabWidget makes the first added page
    // current and would otherwise call this while the window is still being built.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Coming back to the single-party tab empties its grid, so an old statement is not shown
        // beside fields that may have changed. The page is recognised by its object name, which
        // does not depend on tab positions.
        if (m_pages->widget(index)->objectName() == QLatin1String("TabSheet1"))
            clearGrid(m_oneGrid);
    });

    // Opening: fresh defaults and an empty statement.
    const QDate today = QDate::currentDate();
    // The period starts 30 days before today, so on 31 March it starts on 1 March. The null test
    // skips the saved-statement field when that tab was not built.
    for (QLineEdit *e : {m_from, m_savedFrom, m_allFrom})
        if (e)
            e->setText(today.addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
    for (QLineEdit *e : {m_to, m_savedTo, m_allTo})
        if (e)
            e->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
    // Opening a window clears the work tables before reading them, so results of an earlier run do
    // not reappear. The loads share the guard with the clearing: if clearing fails, nothing is
    // read.
    guarded(this, [&] {
        StatementStore::clearWorkTables();
        load(m_oneGrid, Tdbhouse::bdado, StatementStore::entryOrderLinesSql());
        // Filter::All agrees with the radio button that buildAllTab checked.
        showSummary(Filter::All, true);
    });
    // The first page is already current since it was added, so this does not normally emit
    // currentChanged and the grid just loaded stays as it is.
    m_pages->setCurrentIndex(0);
}

StatementWindow::~StatementWindow() = default;

// Builds the page for one party: fields, buttons and progress bar above, statement lines below.
// The layout is the same for both sides; the captions come from textsFor, and receivables get one
// more button.
void StatementWindow::buildOneTab(const QString &partyWord)
{
    const Texts t = textsFor(m_profile);
    auto *page = named(new QWidget(m_pages), QStringLiteral("TabSheet1"));
    auto *v = new QVBoxLayout(page);
    auto *box = new QGroupBox(QStringLiteral("查询账期条件"), page);
    auto *g = new QGridLayout(box);
    m_partyCode = named(new QLineEdit(box), QStringLiteral("Edit1"));
    m_pickParty = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn9"));
    m_partyName = named(new QLineEdit(box), QStringLiteral("Edit4"));
    m_from = named(new QLineEdit(box), QStringLiteral("Edit2"));
    m_pickFrom = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn7"));
    m_to = named(new QLineEdit(box), QStringLiteral("Edit3"));
    m_pickTo = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn8"));
    g->addWidget(new QLabel(partyWord + QStringLiteral("编号"), box), 0, 0);
    g->addWidget(m_partyCode, 0, 1);
    g->addWidget(m_pickParty, 0, 2);
    g->addWidget(new QLabel(partyWord + QStringLiteral("名称"), box), 0, 3);
    g->addWidget(m_partyName, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("账期开始日期"), box), 0, 5);
    g->addWidget(m_from, 0, 6);
    g->addWidget(m_pickFrom, 0, 7);
    g->addWidget(new QLabel(QStringLiteral("截止日期"), box), 0, 8);
    g->addWidget(m_to, 0, 9);
    g->addWidget(m_pickTo, 0, 10);
    g->addWidget(redLabel(t.pickHint, box), 1, 1);
    auto *buttons = new QHBoxLayout;
    m_runOneButton = named(new QPushButton(QStringLiteral("查询统计"), box), QStringLiteral("BitBtn1"));
    m_exportOneButton = named(new QPushButton(QStringLiteral("导出Excel"), box), QStringLiteral("BitBtn5"));
    m_printOneButton = named(new QPushButton(QStringLiteral("打印"), box), QStringLiteral("BitBtn17"));
    m_designOneButton = named(new QPushButton(QStringLiteral("报表设计"), box), QStringLiteral("BitBtn2"));
    m_deleteOneButton = named(new QPushButton(QStringLiteral("删除当前对账数据"), box), QStringLiteral("BitBtn4"));
    m_closeOneButton = named(new QPushButton(QStringLiteral("返回"), box), QStringLiteral("BitBtn6"));
    for (QPushButton *b : {m_runOneButton, m_exportOneButton, m_printOneButton, m_designOneButton, m_deleteOneButton, m_closeOneButton})
        buttons->addWidget(b);
    // The save button is created for receivables alone. saveStatement tests the pointer, so it
    // also returns early where no button exists.
    if (m_profile.side == StatementProfile::Side::Receivable) {
        // Hidden as delivered; what it does is complete.
        m_saveStatementButton = named(new QPushButton(QStringLiteral("保存对账数据"), box), QStringLiteral("BitBtn3"));
        m_saveStatementButton->hide();
        buttons->addWidget(m_saveStatementButton);
        connect(m_saveStatementButton, &QPushButton::clicked, this, [this] { saveStatement(); });
    }
    m_oneProgress = named(new QProgressBar(box), QStringLiteral("pgg1"));
    // 0 to 100 is the idle range. progress() changes it to the number of steps of a run, and the
    // run puts it back at its end.
    m_oneProgress->setRange(0, 100);
    m_oneProgress->setValue(0);
    buttons->addWidget(m_oneProgress, 1);
    // The fields above take columns 0 to 10, so the button row spans 11 columns. A field added at
    // the end of that row needs a wider span here and for the hint below.
    g->addLayout(buttons, 2, 0, 1, 11);
    g->addWidget(redLabel(t.hint, box, QStringLiteral("Label9")), 3, 0, 1, 11);
    v->addWidget(box);
    showWithField(m_partyCode, m_pickParty);
    showWithField(m_from, m_pickFrom);
    showWithField(m_to, m_pickTo);

    m_oneGrid = named(new DBGrid(page), QStringLiteral("DBGridEh2"));
    // The first text of an entry is the field name in the query's result, the second its caption.
    // The field strdrq must stay in the result, because LineColours recognises subtotals and
    // totals by it. Amounts carry the format 0.00, while quantity and unit price have none.
    m_oneGrid->setColumns({{"strdrq", "日期", T::Text, {}, 150},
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
    // A Qt view does not own its delegate, so the grid is made its parent and deletes it.
    m_oneGrid->setItemDelegate(new LineColours(m_oneGrid));
    v->addWidget(m_oneGrid, 1);
    m_pages->addTab(page, t.oneTab);

    connect(m_pickParty, &QPushButton::clicked, this, [this] { pickParty(); });
    periodPickers(this, m_from, m_pickFrom, m_to, m_pickTo);
    connect(m_runOneButton, &QPushButton::clicked, this, [this] { runOne(); });
    exportsGrid(this, m_exportOneButton, m_oneGrid);
    connect(m_printOneButton, &QPushButton::clicked, this, [this] { printOne(); });
    connect(m_designOneButton, &QPushButton::clicked, this,
            [this] { guarded(this, [&] { RunReportTemplate(this, m_profile.reportTemplate, ReportAction::Design); }); });
    // The flag tells deleteStatement which tab asked: false for this one, true for the batch tab.
    connect(m_deleteOneButton, &QPushButton::clicked, this, [this] { deleteStatement(false); });
    connect(m_closeOneButton, &QPushButton::clicked, this, [this] { ChildWindow::close(this); });
}

// Builds the page for a run over many parties: a summary grid with one party's lines below it.
// Both sides share the field names, but some columns differ in place or presence.
void StatementWindow::buildAllTab(const QString &partyWord)
{
    const Texts t = textsFor(m_profile);
    const bool payables = m_profile.side == StatementProfile::Side::Payable;
    auto *page = named(new QWidget(m_pages), QStringLiteral("TabSheet3"));
    auto *v = new QVBoxLayout(page);
    auto *box = new QGroupBox(t.allGroup, page);
    auto *g = new QGridLayout(box);
    m_allFrom = named(new QLineEdit(box), QStringLiteral("Edit8"));
    m_pickAllFrom = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn23"));
    m_allTo = named(new QLineEdit(box), QStringLiteral("Edit9"));
    m_pickAllTo = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn24"));
    m_showAll = named(new QRadioButton(QStringLiteral("所有"), box), QStringLiteral("rbb1"));
    m_showOwing = named(new QRadioButton(QStringLiteral("欠款记录"), box), QStringLiteral("rbb2"));
    m_showSettled = named(new QRadioButton(QStringLiteral("结清款记录"), box), QStringLiteral("rbb3"));
    // Checked before the connections are made. These react to clicked, which setChecked does not
    // emit, so no query runs while the page is being built.
    m_showAll->setChecked(true);
    g->addWidget(new QLabel(QStringLiteral("账期开始日期"), box), 0, 0);
    g->addWidget(m_allFrom, 0, 1);
    g->addWidget(m_pickAllFrom, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("截止日期"), box), 0, 3);
    g->addWidget(m_allTo, 0, 4);
    g->addWidget(m_pickAllTo, 0, 5);
    g->addWidget(m_showAll, 0, 6);
    g->addWidget(m_showOwing, 0, 7);
    g->addWidget(m_showSettled, 0, 8);
    auto *buttons = new QHBoxLayout;
    m_runAllButton = named(new QPushButton(QStringLiteral("查询统计"), box), QStringLiteral("BitBtn18"));
    m_printAllButton = named(new QPushButton(QStringLiteral("打印"), box), QStringLiteral("BitBtn22"));
    m_exportSummaryButton = named(new QPushButton(QStringLiteral("导出对账汇总表"), box), QStringLiteral("BitBtn19"));
    m_exportLinesButton = named(new QPushButton(QStringLiteral("导出对账明细表"), box), QStringLiteral("BitBtn25"));
    m_designAllButton = named(new QPushButton(QStringLiteral("报表设计"), box), QStringLiteral("BitBtn26"));
    m_deleteAllButton = named(new QPushButton(QStringLiteral("删除当前对账数据"), box), QStringLiteral("BitBtn29"));
    m_closeAllButton = named(new QPushButton(QStringLiteral("返回"), box), QStringLiteral("BitBtn20"));
    for (QPushButton *b : {m_runAllButton, m_printAllButton, m_exportSummaryButton, m_exportLinesButton, m_designAllButton, m_deleteAllButton, m_closeAllButton})
        buttons->addWidget(b);
    m_allProgress = named(new QProgressBar(box), QStringLiteral("pgg2"));
    m_allProgress->setRange(0, 100);
    m_allProgress->setValue(0);
    buttons->addWidget(m_allProgress, 1);
    // Nine columns, 0 to 8, are taken by the date fields and the three filter buttons above.
    g->addLayout(buttons, 1, 0, 1, 9);
    g->addWidget(redLabel(t.hint, box, QStringLiteral("Label12")), 2, 0, 1, 9);
    v->addWidget(box);
    showWithField(m_allFrom, m_pickAllFrom);
    showWithField(m_allTo, m_pickAllTo);

    auto *sumBox = new QGroupBox(QStringLiteral("对账汇总记录(用鼠标点击一行记录，下面有对账明细显示)"), page);
    auto *sl = new QVBoxLayout(sumBox);
    m_summaryGrid = named(new DBGrid(sumBox), QStringLiteral("DBGridEh4"));
    // khbh is the key that ties the two grids together: selectSummaryRow and showSummary read it
    // here and showPartyLines binds it. Removing it from the query would leave the lower grid
    // without a party.
    QVector<GridColumn> sumCols = {{"khbh", partyWord + "编号", T::Text, {}, 80},
                                   {"khmc", partyWord + "名称", T::Text, {}, 150},
                                   {"ksrq", "开始日期", T::Date, {}, 90},
                                   {"jsrq", "截止日期", T::Date, {}, 90},
                                   {"sqje", "上期欠款", T::Float, "0.00", 90}};
    // For receivables the earlier surplus stands directly after the earlier debt. For payables the
    // same field is appended as the last column further down, so exactly one of the two branches
    // adds it.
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
    m_summaryGrid->setColumns(sumCols);
    sl->addWidget(m_summaryGrid);
    v->addWidget(sumBox, 1);

    auto *lineBox = new QGroupBox(QStringLiteral("对账明细记录"), page);
    auto *ll = new QVBoxLayout(lineBox);
    m_linesGrid = named(new DBGrid(lineBox), QStringLiteral("DBGridEh5"));
    // The party's code is shown from khbhxs here, while the single-party grid shows khbh. The
    // lookup by party still binds khbh, so the two names are not interchangeable.
    QVector<GridColumn> lineCols = {{"strdrq", "日期", T::Text, {}, 150},
                                    {"djh", "单据号", T::Text, {}, 130},
                                    {"khbhxs", partyWord + "编号", T::Text, {}, 80},
                                    {"khmc", partyWord + "名称", T::Text, {}, 150},
                                    {"spmc", t.product, T::Text, {}, 110}};
    // The specification column appears for payables only on this page; the single-party page has
    // it for both sides.
    if (payables)
        lineCols << GridColumn{"xhgg", "规格型号", T::Text, {}, 70};
    lineCols << GridColumn{"dw", "单位", T::Text, {}, 50} << GridColumn{"sl", "数量", T::Float, {}, 60}
             << GridColumn{"dj", "单价", T::Float, {}, 70} << GridColumn{"je", t.sales, T::Float, "0.00", 90}
             << GridColumn{"yfkje", t.paid, T::Float, "0.00", 90} << GridColumn{"qkje", "欠款", T::Float, "0.00", 90}
             << GridColumn{"ye", "余款", T::Float, "0.00", 90} << GridColumn{"bzsm", "备注说明", T::Text, {}, 260};
    m_linesGrid->setColumns(lineCols);
    m_linesGrid->setItemDelegate(new LineColours(m_linesGrid));
    ll->addWidget(m_linesGrid);
    v->addWidget(lineBox, 1);
    m_pages->addTab(page, t.allTab);

    periodPickers(this, m_allFrom, m_pickAllFrom, m_allTo, m_pickAllTo);
    // clicked follows a user's click, also on the button already chosen, so clicking it again
    // reads the summary afresh.
    for (QRadioButton *r : {m_showAll, m_showOwing, m_showSettled})
        connect(r, &QRadioButton::clicked, this, [this] { applyFilter(); });
    // Reacts to a mouse click on a row. Moving through the summary with the arrow keys does not
    // emit clicked and leaves the lines below unchanged.
    connect(m_summaryGrid, &QTableView::clicked, this, [this](const QModelIndex &i) { selectSummaryRow(i.row()); });
    connect(m_runAllButton, &QPushButton::clicked, this, [this] { runAll(); });
    connect(m_printAllButton, &QPushButton::clicked, this, [this] { printSelected(); });
    exportsGrid(this, m_exportSummaryButton, m_summaryGrid);
    exportsGrid(this, m_exportLinesButton, m_linesGrid);
    connect(m_designAllButton, &QPushButton::clicked, this,
            [this] { guarded(this, [&] { RunReportTemplate(this, m_profile.reportTemplate, ReportAction::Design); }); });
    connect(m_deleteAllButton, &QPushButton::clicked, this, [this] { deleteStatement(true); });
    connect(m_closeAllButton, &QPushButton::clicked, this, [this] { ChildWindow::close(this); });
}

// Calls must come in pairs: Qt keeps override cursors on a stack, so each setBusy(true) needs one
// setBusy(false), or the wait cursor stays on.
void StatementWindow::setBusy(bool busy)
{
    // Set before anything else, since runOne, runAll, saveStatement and closeEvent test this flag.
    m_running = busy;
    // Finds the push buttons of all tabs, hidden ones included. At the end they are enabled
    // whatever their state was before, so a button that should stay disabled for another reason
    // would have to be disabled again.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setEnabled(!busy);
    // A QRadioButton is not a QPushButton, so the search above misses the filter buttons. Left
    // enabled, they could start a query on the tables a run is still filling.
    for (QRadioButton *r : {m_showAll, m_showOwing, m_showSettled})
        r->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Called back by the store during a run, in the same thread, which is why the window has to
// process events itself to be repainted.
void StatementWindow::progress(QProgressBar *bar, int done, int total)
{
    // The range is adapted when the total first arrives or changes. With 40 steps the bar runs
    // from 0 to 40, and 10 steps done show as 25 percent. A total of 0 gives Qt's moving bar
    // without a percentage.
    if (bar->maximum() != total)
        bar->setRange(0, total);
    bar->setValue(done);
    // Repaint only: the buttons are disabled and input waits until the run is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void StatementWindow::runOne()
{
    // A second start would work on the same tables as the running one and would upset the pairing
    // of setBusy.
    if (m_running)
        return;
    StatementStore::Request r;
    // check returns an empty text when the input is usable and hands the parsed values back in r.
    // The flag true marks the single-party run; runAll passes false and an empty code.
    const QString message = StatementStore::check(m_profile, true, m_partyCode->text(), m_from->text(), m_to->text(), &r);
    if (!message.isEmpty()) {
        Msg::information(this, message);
        // The faulty field is recognised by comparing the message itself, so these texts must
        // remain the same objects or wording that check returns. For any other message the focus
        // stays where it is.
        if (message == m_profile.emptyCodeMessage)
            m_partyCode->setFocus();
        else if (message == StatementStore::kStartAfterEnd)
            m_from->setFocus();
        return;
    }
    // The name is taken as it stands in the field, untrimmed, after check has filled in the rest
    // of the request.
    r.party.name = m_partyName->text();
    setBusy(true);
    guarded(this, [&] {
        // The connection is tested inside the guard, so a failed reconnect is handled like a
        // failed run and the window still leaves its busy state.
        if (!dbhouse->businessOpen())
            dbhouse->Reconnect();
        StatementStore::runParty(m_profile, r, {QDate::currentDate(), Session::CurrentOperatorName},
                                 [this](int done, int total) { progress(m_oneProgress, done, total); });
        // Reached only if the run did not throw; after a failure the grid keeps what it showed.
        showOneGrid();
    });
    // Placed outside the guarded block so that the bar, the buttons and the cursor are restored
    // after a failed run as well.
    m_oneProgress->setRange(0, 100);
    m_oneProgress->setValue(0);
    setBusy(false);
}

void StatementWindow::showOneGrid()
{
    // The result of a run is read with linesSql, whereas the constructor and deleteStatement read
    // the emptied tables with entryOrderLinesSql.
    load(m_oneGrid, Tdbhouse::bdado, StatementStore::linesSql());
}

// Works like runOne but without a party: only the two dates of the request are passed on. The
// start date is the one field that gets the focus after a refused input.
void StatementWindow::runAll()
{
    if (m_running)
        return;
    StatementStore::Request r;
    const QString message = StatementStore::check(m_profile, false, QString(), m_allFrom->text(), m_allTo->text(), &r);
    if (!message.isEmpty()) {
        Msg::information(this, message);
        if (message == StatementStore::kStartAfterEnd)
            m_allFrom->setFocus();
        return;
    }
    setBusy(true);
    guarded(this, [&] {
        StatementStore::runAll(m_profile, r.start, r.end, {QDate::currentDate(), Session::CurrentOperatorName},
                               [this](int done, int total) { progress(m_allProgress, done, total); });
        // Goes through applyFilter instead of loading the summary directly, so the new result
        // obeys the filter that is currently chosen.
        applyFilter();
    });
    m_allProgress->setRange(0, 100);
    m_allProgress->setValue(0);
    setBusy(false);
}

void StatementWindow::showSummary(Filter f, bool)
{
    load(m_summaryGrid, Tdbhouse::bdado, StatementStore::summarySql(f));
    // load has made the first summary row current, so the lines of that party are shown with it.
    // Without a summary row an empty code is passed, and the query still runs so that lines of the
    // previous party do not remain on screen.
    showPartyLines(hasRows(m_summaryGrid) ? m_summaryGrid->gridModel()->value(0, QStringLiteral("khbh")).toString() : QString());
}

void StatementWindow::showPartyLines(const QString &code)
{
    // The code is bound as a value, so quotes in it cannot disturb the statement.
    load(m_linesGrid, Tdbhouse::bdado, StatementStore::partyLinesSql(), {{QStringLiteral("khbh"), code}});
}

void StatementWindow::applyFilter()
{
    // Owing is tested first, then settled; with neither chosen the filter is All.
    const Filter f = m_showOwing->isChecked() ? Filter::Owing : m_showSettled->isChecked() ? Filter::Settled : Filter::All;
    guarded(this, [&] { showSummary(f, true); });
}

void StatementWindow::selectSummaryRow(int row)
{
    // The row comes from a click's index, and an invalid index reports -1.
    if (!hasRows(m_summaryGrid) || row < 0)
        return;
    guarded(this, [&] { showPartyLines(m_summaryGrid->gridModel()->value(row, QStringLiteral("khbh")).toString()); });
}

// Collected anew for each print, so the date and operator are those of the moment of printing.
// Without Global the three company fields keep the values PrintValues starts with.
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
    if (!hasRows(m_oneGrid))
        return;
    // The code may have been cleared after the run, so rows in the grid do not prove that it is
    // still there.
    if (m_partyCode->text().trimmed().isEmpty()) {
        Msg::information(this, m_profile.emptyCodeMessage);
        m_partyCode->setFocus();
        return;
    }
    guarded(this, [&] {
        // The report opens only when fillPrint returns true; otherwise nothing is shown. The print
        // data has to be filled first, before the template runs.
        if (StatementStore::fillPrint(printValues()))
            RunReportTemplate(this, m_profile.reportTemplate, ReportAction::Preview);
    });
}

void StatementWindow::printSelected()
{
    if (!hasRows(m_summaryGrid))
        return;
    // currentRow may be -1 when no row is current; max turns that into 0, the first row. The code
    // is read before the guarded block, which then works with a copy.
    const int row = std::max(0, m_summaryGrid->currentRow());
    const QString code = m_summaryGrid->gridModel()->value(row, QStringLiteral("khbh")).toString();
    guarded(this, [&] {
        // The store is given a code here, and never a null one, in contrast to printOne, which
        // passes no code at all.
        if (StatementStore::fillPrint(printValues(), code.isNull() ? QStringLiteral("") : code))
            RunReportTemplate(this, m_profile.reportTemplate, ReportAction::Preview);
    });
}

// Both tabs clear the same work tables; the flag decides which grid must have rows and which one
// is read again afterwards.
void StatementWindow::deleteStatement(bool allTab)
{
    if (!hasRows(allTab ? m_summaryGrid : m_oneGrid))
        return;
    if (!Msg::question(this, QStringLiteral("您确定要删除当前对账数据吗？")))
        return;
    // The success message depends on the result of guarded, so it is withheld when clearing or
    // reloading failed.
    if (guarded(this, [&] {
            StatementStore::clearWorkTables();
            if (allTab)
                showSummary(Filter::All, true);
            else
                load(m_oneGrid, Tdbhouse::bdado, StatementStore::entryOrderLinesSql());
        }))
        Msg::information(this, QStringLiteral("数据删除成功！"));
}

// Lets the user choose a party from the list for this side and copies its code and name into the
// fields. A cancelled choice leaves both as typed.
void StatementWindow::pickParty()
{
    const bool receivables = m_profile.side == StatementProfile::Side::Receivable;
    guarded(this, [&] {
        const PickListProfile pick = receivables ? PickLists::dckh() : PickLists::dcgysxx();
        Query q = PickLists::query(pick);
        // The typed code narrows the query, so this has to come before the dialog is given it.
        StatementStore::setPartySearch(q, m_profile.side, m_partyCode->text());
        const PickListDialog::Result r = PickListDialog::pick(this, pick, q);
        if (r) {
            // The profile names the two columns, since the customer and supplier lists do not
            // share one fixed pair here.
            m_partyCode->setText(r.row.str(m_profile.partyCode));
            m_partyName->setText(r.row.str(m_profile.partyName));
        } else if (r.status == PickListDialog::NotFound && receivables) {
            m_from->setFocus();
        }
    });
    // Outside the guard, so the button also disappears after a failed query.
    m_pickParty->hide();
}

void StatementWindow::closeEvent(QCloseEvent *e)
{
    // progress() processes events during a run, so a close request can arrive in the middle of it.
    // Ignoring it keeps the window, its bar and its grids alive for the code still using them.
    if (m_running) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// ---- Saved statements -------------------------------------------------------------------

namespace {
// A null amount becomes an empty field and not 0, so that missing and zero stay distinct. Fifteen
// significant digits hide binary rounding: 0.1 + 0.2 is shown as 0.3, and 1234.5 stays 1234.5.
QString amountText(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15); }
}

// A small modal dialog for one line of a saved statement. The caller fills it, runs it, and reads
// values() after acceptance; the dialog itself writes nothing to the database.
TFormxgcwdz::TFormxgcwdz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxgcwdz"));
    setWindowTitle(QStringLiteral("修改记录"));
    setModal(true);
    auto *g = new QGridLayout;
    int row = 0;
    // Adds one labelled field per call and returns it. row is captured by reference, so the order
    // of the calls below is the order on screen.
    auto field = [&](const QString &name, const QString &label) {
        auto *e = named(new QLineEdit(this), name);
        auto *l = new QLabel(label, this);
        l->setBuddy(e);
        g->addWidget(l, row, 0);
        g->addWidget(e, row, 1);
        ++row;
        return e;
    };
    m_amount = field(QStringLiteral("Edit1"), QStringLiteral("销售金额"));
    m_paid = field(QStringLiteral("Edit2"), QStringLiteral("已收款金额"));
    m_owed = field(QStringLiteral("Edit3"), QStringLiteral("余额（欠款）"));
    m_remark = field(QStringLiteral("Edit4"), QStringLiteral("备注说明"));
    // Limits the remark by the column of the table it is stored in, so the limit need not be
    // repeated here as a number.
    LimitToColumn(m_remark, QStringLiteral("x_cwmxb"), QStringLiteral("bzsm"));
    QPushButton *ok = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    QPushButton *cancel = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(ButtonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    KeepTypedInputOnEsc(this);
    m_amount->setFocus();
}

// To be called before the dialog is run. The amounts arrive as variants so that a null from the
// database can still be told from a zero.
void TFormxgcwdz::fill(const QVariant &je, const QVariant &yfkje, const QVariant &qkje, const QString &bzsm)
{
    m_amount->setText(amountText(je));
    m_paid->setText(amountText(yfkje));
    m_owed->setText(amountText(qkje));
    m_remark->setText(bzsm);
}

void TFormxgcwdz::confirm()
{
    int bad = 0;
    // checkLine parses the texts into m_values and reports through bad which field was refused.
    // The caller reads m_values only after the dialog was accepted, so values from a refused
    // attempt are not used.
    const QString message = SavedStatements::checkLine(m_amount->text(), m_paid->text(), m_owed->text(), m_remark->text(), &m_values, &bad);
    if (!message.isEmpty()) {
        Msg::information(this, message);
        // 0 means the amount, 1 the paid amount, and any other number the balance. With bad at 1,
        // the paid field gets the focus with its text selected, ready to be overtyped.
        QLineEdit *field = bad == 0 ? m_amount : bad == 1 ? m_paid : m_owed;
        field->setFocus();
        field->selectAll();
        return;
    }
    // Reached with valid input only; a refused input returns above and keeps the dialog open.
    done(QDialog::Accepted);
}

// Builds the tab for statements saved earlier, with the same arrangement as the batch tab: search
// fields, summaries, then the lines of one summary. Its widgets are created even though the tab is
// not shown.
void StatementWindow::buildHistoryTab()
{
    auto *page = named(new QWidget(m_pages), QStringLiteral("TabSheet2"));
    auto *v = new QVBoxLayout(page);
    auto *box = new QGroupBox(QStringLiteral("查询账期条件"), page);
    auto *g = new QGridLayout(box);
    m_savedCustomer = named(new QLineEdit(box), QStringLiteral("Edit5"));
    m_pickSavedCustomer = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn16"));
    m_savedFrom = named(new QLineEdit(box), QStringLiteral("Edit6"));
    m_pickSavedFrom = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn14"));
    m_savedTo = named(new QLineEdit(box), QStringLiteral("Edit7"));
    m_pickSavedTo = named(new QPushButton(QStringLiteral(">>>"), box), QStringLiteral("BitBtn15"));
    g->addWidget(new QLabel(QStringLiteral("客户名称"), box), 0, 0);
    g->addWidget(m_savedCustomer, 0, 1);
    g->addWidget(m_pickSavedCustomer, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("账期开始日期"), box), 0, 3);
    g->addWidget(m_savedFrom, 0, 4);
    g->addWidget(m_pickSavedFrom, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("截止日期"), box), 0, 6);
    g->addWidget(m_savedTo, 0, 7);
    g->addWidget(m_pickSavedTo, 0, 8);
    auto *buttons = new QHBoxLayout;
    m_querySavedButton = named(new QPushButton(QStringLiteral("查询历史记录"), box), QStringLiteral("BitBtn10"));
    m_exportSavedButton = named(new QPushButton(QStringLiteral("导出明细到Excel"), box), QStringLiteral("BitBtn11"));
    m_printSavedButton = named(new QPushButton(QStringLiteral("打印"), box), QStringLiteral("BitBtn13"));
    m_deleteSavedButton = named(new QPushButton(QStringLiteral("删除对账数据"), box), QStringLiteral("BitBtn21"));
    m_closeSavedButton = named(new QPushButton(QStringLiteral("返回"), box), QStringLiteral("BitBtn12"));
    for (QPushButton *b : {m_querySavedButton, m_exportSavedButton, m_printSavedButton, m_deleteSavedButton, m_closeSavedButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    g->addLayout(buttons, 1, 0, 1, 9);
    v->addWidget(box);
    showWithField(m_savedCustomer, m_pickSavedCustomer);
    showWithField(m_savedFrom, m_pickSavedFrom);
    showWithField(m_savedTo, m_pickSavedTo);

    auto *sumBox = new QGroupBox(QStringLiteral("历史对账汇总记录"), page);
    auto *sl = new QVBoxLayout(sumBox);
    m_savedSummaryGrid = named(new DBGrid(sumBox), QStringLiteral("DBGridEh1"));
    m_savedSummaryGrid->setColumns({{"khmc", "客户名称", T::Text, {}, 150},
                           {"lxr", "联系人", T::Text, {}, 80},
                           {"lxdh", "联系电话", T::Text, {}, 100},
                           {"ksrq", "账期开始日期", T::Date, {}, 100},
                           {"jsrq", "截止日期", T::Date, {}, 100},
                           {"sqje", "上期余额(欠款)", T::Float, "0.00", 110},
                           {"bqxsje", "本账期运费金额", T::Float, "0.00", 110},
                           {"bqjyje", "本账期余额(欠款)", T::Float, "0.00", 120},
                           {"dzrq", "对账日期", T::Date, {}, 100},
                           {"zdr", "对账人", T::Text, {}, 80}});
    sl->addWidget(m_savedSummaryGrid);
    v->addWidget(sumBox, 1);

    auto *lineBox = new QGroupBox(QStringLiteral("历史对账明细记录"), page);
    auto *ll = new QVBoxLayout(lineBox);
    m_savedLinesGrid = named(new DBGrid(lineBox), QStringLiteral("DBGridEh3"));
    m_savedLinesGrid->setColumns({{"strdrq", "日期", T::Text, {}, 150},
                           {"djh", "派车单号", T::Text, {}, 130},
                           {"spmc", "发车地点", T::Text, {}, 120},
                           {"xhgg", "到达地点", T::Text, {}, 120},
                           {"je", "结算金额", T::Float, "0.00", 100},
                           {"yfkje", "收款金额", T::Float, "0.00", 100},
                           {"qkje", "余额(欠款)", T::Float, "0.00", 100},
                           {"bzsm", "备注说明", T::Text, {}, 260}});
    m_savedLinesGrid->setItemDelegate(new LineColours(m_savedLinesGrid));
    ll->addWidget(m_savedLinesGrid);
    v->addWidget(lineBox, 1);
    // The menu belongs to the window, which deletes it. Its single entry edits the current line of
    // the lower grid.
    m_savedLinesMenu = new QMenu(this);
    m_savedLinesMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *editItem = m_savedLinesMenu->addAction(QStringLiteral("修改一行记录"), this, [this] { editSavedLine(); });
    editItem->setObjectName(QStringLiteral("N1"));
    // Without this policy Qt does not emit the signal connected below.
    m_savedLinesGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as this grid the position is relative to the viewport, so it is the
    // viewport that maps it to the screen; mapping from the grid would shift the menu by the
    // headers.
    connect(m_savedLinesGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_savedLinesMenu->popup(m_savedLinesGrid->viewport()->mapToGlobal(pos)); });

    m_pages->addTab(page, QStringLiteral("历史对账查询"));
    // Hidden as delivered: not shown, and not enabled either, so that no arrow key on the tab
    // bar moves onto it.
    m_pages->setTabVisible(m_pages->indexOf(page), false);
    m_pages->setTabEnabled(m_pages->indexOf(page), false);

    connect(m_pickSavedCustomer, &QPushButton::clicked, this, [this] { pickSavedCustomer(); });
    periodPickers(this, m_savedFrom, m_pickSavedFrom, m_savedTo, m_pickSavedTo);
    connect(m_querySavedButton, &QPushButton::clicked, this, [this] { querySaved(); });
    exportsGrid(this, m_exportSavedButton, m_savedLinesGrid);
    connect(m_printSavedButton, &QPushButton::clicked, this, [this] { printSaved(); });
    connect(m_deleteSavedButton, &QPushButton::clicked, this, [this] { deleteSaved(); });
    connect(m_closeSavedButton, &QPushButton::clicked, this, [this] { ChildWindow::close(this); });
    connect(m_savedSummaryGrid, &QTableView::clicked, this, [this](const QModelIndex &i) { selectSavedRow(i.row()); });
    // Remembers the clicked line's iid in the session. editSavedLine sets the same value after a
    // successful change.
    connect(m_savedLinesGrid, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (hasRows(m_savedLinesGrid) && i.isValid())
            Session::SelectedIid = m_savedLinesGrid->gridModel()->value(i.row(), QStringLiteral("iid")).toInt();
    });
}

void StatementWindow::saveStatement()
{
    // Saving takes the statement now on display, so it is refused during a run and with an empty
    // grid.
    if (m_running || !m_saveStatementButton || !hasRows(m_oneGrid))
        return;
    if (!Msg::question(this, QStringLiteral("您确定要保存当前的对账数据吗？")))
        return;
    // The code is tested for presence only. It is not handed to saveCurrent, which receives
    // nothing but the progress callback.
    if (m_partyCode->text().trimmed().isEmpty()) {
        Msg::information(this, QStringLiteral("客户名称不能为空！"));
        return;
    }
    setBusy(true);
    const bool saved = guarded(this, [&] {
        SavedStatements::saveCurrent([this](int done, int total) { progress(m_oneProgress, done, total); });
    });
    m_oneProgress->setRange(0, 100);
    m_oneProgress->setValue(0);
    setBusy(false);
    // Shown after setBusy(false), so the message does not appear under the wait cursor, and only
    // if the saving went through.
    if (saved)
        Msg::information(this, QStringLiteral("数据保存成功，可以到历史对账查询里查询！"));
}

void StatementWindow::showSavedSummaries()
{
    // Uses the search stored by querySaved, not the fields as they are now. A reload after a
    // deletion therefore repeats the last accepted query even if the user has typed something else
    // since.
    load(m_savedSummaryGrid, Tdbhouse::adoacccon, SavedStatements::summariesSql(), SavedStatements::summaryBinds(m_savedSearch));
    showSavedLines(0);
}

void StatementWindow::showSavedLines(int summaryRow)
{
    // With no summary row the key becomes 0. The query still runs with it, so lines of a statement
    // that has just vanished from the list are replaced.
    const qint64 hzid = hasRows(m_savedSummaryGrid) ? m_savedSummaryGrid->gridModel()->value(summaryRow, QStringLiteral("iid")).toLongLong() : 0;
    showLinesOf(hzid);
}

void StatementWindow::showLinesOf(qint64 hzid)
{
    // Kept so that editSavedLine can reload the same statement, whichever summary row is current
    // by then.
    m_linesOf = hzid;
    load(m_savedLinesGrid, Tdbhouse::adoacccon, SavedStatements::linesSql(), {{QStringLiteral("hzid"), hzid}});
}

void StatementWindow::querySaved()
{
    // Checked into a local first: a refused input leaves m_savedSearch, and with it the list on
    // screen, as they were.
    SavedStatements::Search s;
    const QString message = SavedStatements::checkSearch(m_savedCustomer->text(), m_savedFrom->text(), m_savedTo->text(), &s);
    if (!message.isEmpty()) {
        Msg::information(this, message);
        return;
    }
    m_savedSearch = s;
    guarded(this, [&] { showSavedSummaries(); });
}

void StatementWindow::selectSavedRow(int row)
{
    if (!hasRows(m_savedSummaryGrid) || row < 0)
        return;
    guarded(this, [&] { showSavedLines(row); });
}

void StatementWindow::editSavedLine()
{
    if (!hasRows(m_savedLinesGrid))
        return;
    // Falls back to the first line when none is current.
    const int row = std::max(0, m_savedLinesGrid->currentRow());
    const GridModel *m = m_savedLinesGrid->gridModel();
    // The key is read before the dialog opens, so the update is aimed at this line by its iid and
    // not by its position in the grid.
    const qint64 iid = m->value(row, QStringLiteral("iid")).toLongLong();
    TFormxgcwdz d(this);
    d.fill(m->value(row, QStringLiteral("je")), m->value(row, QStringLiteral("yfkje")), m->value(row, QStringLiteral("qkje")),
           m->value(row, QStringLiteral("bzsm")).toString());
    // Cancelling ends here, before anything is written or reloaded.
    if (Modal::exec(&d) != QDialog::Accepted)
        return;
    guarded(this, [&] {
        const bool updated = SavedStatements::updateLine(iid, d.values());
        // Reloaded in both outcomes: after a change to show the new values, and after a failed
        // match to drop the line that no longer exists.
        showLinesOf(m_linesOf);   // the statement whose line it was
        if (!updated)
            Msg::information(this, QStringLiteral("这条对账记录已不存在（可能已被删除），没有修改！"));
        else {
            Session::SelectedIid = int(iid);
            // load makes the first line current, so the edited one has to be found again by its
            // key.
            m_savedLinesGrid->locate(QStringLiteral("iid"), iid);
        }
    });
}

void StatementWindow::deleteSaved()
{
    if (!hasRows(m_savedSummaryGrid))
        return;
    const int row = std::max(0, m_savedSummaryGrid->currentRow());
    // Read before the question is asked, so the statement deleted is the one that was current at
    // the click.
    const qint64 hzid = m_savedSummaryGrid->gridModel()->value(row, QStringLiteral("iid")).toLongLong();
    if (!Msg::question(this, QStringLiteral("您确定要删除选择的对账数据吗？")))
        return;
    // The list is read again in the same guard as the removal, so the success message waits for
    // both.
    if (guarded(this, [&] {
            SavedStatements::remove(hzid);
            showSavedSummaries();
        }))
        Msg::information(this, QStringLiteral("数据删除成功！"));
}

void StatementWindow::printSaved()
{
    if (!hasRows(m_savedSummaryGrid))
        return;
    const int row = std::max(0, m_savedSummaryGrid->currentRow());
    const qint64 hzid = m_savedSummaryGrid->gridModel()->value(row, QStringLiteral("iid")).toLongLong();
    guarded(this, [&] {
        // Returns false when the statement is no longer there; the report is then skipped and the
        // user is told so.
        const bool filled = SavedStatements::fillPrint(hzid, printValues());
        // The summary grid was not reloaded in between, so row still points at the statement whose
        // key was passed to fillPrint.
        showSavedLines(row);   // with the page key just set
        if (filled)
            RunReportTemplate(this, m_profile.reportTemplate, ReportAction::Preview);
        else
            Msg::information(this, QStringLiteral("这份对账数据已不存在（可能已被删除）！"));
    });
}

// The counterpart of pickParty for the search field. This tab exists for receivables only, so the
// customer list is fixed here, and just the name is taken over.
void StatementWindow::pickSavedCustomer()
{
    guarded(this, [&] {
        const PickListProfile pick = PickLists::dckh();
        Query q = PickLists::query(pick);
        // Narrows the list by the typed text before the dialog is given the query.
        SavedStatements::setCustomerSearch(q, m_savedCustomer->text());
        if (const auto r = PickListDialog::pick(this, pick, q))
            m_savedCustomer->setText(r.row.str(QStringLiteral("khmc")));
    });
    m_pickSavedCustomer->hide();
}

// The profile passed to the base constructor decides everything about the side; by the time the
// body runs, the tabs are built and the first loads have been attempted. Only the window's own
// name and title are left to set.
TFormcwskgl::TFormcwskgl() : StatementWindow(StatementProfile::receivables())
{
    setObjectName(QStringLiteral("Formcwskgl"));
    setWindowTitle(QStringLiteral("财务应收账期对账管理 "));
}

// The supplier counterpart: with this profile the base class builds two tabs, with neither a save
// button nor saved statements.
TFormcwzcdzgl::TFormcwzcdzgl() : StatementWindow(StatementProfile::payables())
{
    setObjectName(QStringLiteral("Formcwzcdzgl"));
    setWindowTitle(QStringLiteral("财务应付款对账管理 "));
}
