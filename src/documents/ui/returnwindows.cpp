/*
 * Handles the return of rented goods: a dialog that picks a rental and its lines, the entry form
 * that takes them over, the list of stored returns and a query of what is still out. In the
 * dialog, search loads the headers and showLines reads one document into m_lines, with m_ticks
 * beside it under the same indexes. After the dialog is accepted, pickPartner turns the ticked
 * lines into scratch lines that carry both the return's number and the rental's.
 */
#include "documents/ui/returnwindows.h"
#include "platform/ui/esccancels.h"
#include "documents/documentlist.h"
#include "documents/entrysearch.h"
#include "documents/fieldmapping.h"
#include "common/ui/windowregistry.h"
#include "common/ui/dialogparts.h"
#include "common/ui/tbrdateform.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include "data/queryrows.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
using T = GridColumn::Type;
// A negative count goes back in time: today(-60) is the day 60 days ago.
QString today(int days = 0) { return QDate::currentDate().addDays(days).toString(QStringLiteral("yyyy-MM-dd")); }

struct LineColumn { const char *field, *title; bool number; };
// The position in this table is the grid column. Column 0 must stay the tick column, because
// showLines fills data from column 1 on and the click handler tests for column 0. The field names
// are in lower case to match the keys showLines builds; `number` selects number formatting and
// right alignment.
const LineColumn kLineColumns[] = {{"sfxz", "选择", false}, {"spbh", "商品编号", false}, {"spmc", "商品名称", false},
                                   {"xhgg", "规格型号", false}, {"dw", "单位", false}, {"sl", "销售数量", true},
                                   {"dj", "单价", true}, {"je", "销售金额", true}, {"djh", "租赁单号", false}};

// Space on the "选择" column toggles the tick of the current line.
class TickKeys : public QObject {
public:
    // The grid becomes the parent of the filter and so deletes it; nobody else has to keep the
    // pointer.
    TickKeys(QTableWidget *grid, std::function<void(int)> toggle) : QObject(grid), m_grid(grid), m_toggle(std::move(toggle)) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Returning true keeps the key from the grid's own handling. Without a current row the key
        // passes through untouched.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Space && m_grid->currentRow() >= 0) {
            m_toggle(m_grid->currentRow());
            return true;
        }
        return false;
    }
private:
    QTableWidget *m_grid;
    std::function<void(int)> m_toggle;
};
}

TFormdczlxx::TFormdczlxx(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formdczlxx"));
    setWindowTitle(QStringLiteral("租赁记录查询"));
    LetEscCancel(this);   // Esc cancels the pick
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(900, 600);
    auto edit = [this](const char *name, const QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a filter
        // field would then click one of them.
        b->setAutoDefault(false);
        return b;
    };
    m_customerName = edit("Edit4", QString());
    // The rental search looks back 60 days by default, further than the 15 days of TFormwhcx.
    m_from = edit("Edit2", today(-60));
    m_to = edit("Edit3", today());
    m_pickFrom = button("BitBtn2", QStringLiteral(">>>"));
    m_pickTo = button("BitBtn3", QStringLiteral(">>>"));
    for (QPushButton *b : {m_pickFrom, m_pickTo})
        b->setFixedWidth(40);
    RevealWhileFocused(m_from, m_pickFrom);
    RevealWhileFocused(m_to, m_pickTo);
    connect(m_pickFrom, &QPushButton::clicked, this, [this] {
        if (PickDateInto(m_from, this))
            m_to->setFocus();
    });
    connect(m_pickTo, &QPushButton::clicked, this, [this] { PickDateInto(m_to, this); });
    QPushButton *searchButton = button("BitBtn1", QStringLiteral("查询"));
    QPushButton *chooseButton = button("BitBtn4", QStringLiteral("选择"));
    QPushButton *cancelButton = button("BitBtn5", QStringLiteral("取消"));
    connect(searchButton, &QPushButton::clicked, this, [this] { guarded(this, [&] { search(); }); });
    // Choosing only closes the dialog with Accepted. The caller reads currentHeader and
    // tickedLines afterwards, so the dialog object must still exist then.
    connect(chooseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *filter = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *fl = new QHBoxLayout(filter);
    fl->addWidget(new QLabel(QStringLiteral("客户名称"), filter));
    fl->addWidget(m_customerName);
    fl->addWidget(new QLabel(QStringLiteral("租赁日期从"), filter));
    fl->addWidget(m_from);
    fl->addWidget(m_pickFrom);
    fl->addWidget(new QLabel(QStringLiteral("到"), filter));
    fl->addWidget(m_to);
    fl->addWidget(m_pickTo);
    for (QPushButton *b : {searchButton, chooseButton, cancelButton})
        fl->addWidget(b);

    auto *headers = new QGroupBox(QStringLiteral("租赁汇总列表"), this);
    auto *hl = new QVBoxLayout(headers);
    m_headerGrid = new DBGrid(headers);
    m_headerGrid->setObjectName(QStringLiteral("dbgrid3"));
    m_headerGrid->setColumns({{"djh", "租赁单号", T::Text, {}, 130},
                         {"drq", "租赁日期", T::Date, {}, 90},
                         {"khbh", "客户编号", T::Text, {}, 90},
                         {"khmc", "客户名称", T::Text, {}, 180},
                         {"bzsm", "备注说明", T::Text, {}, 200}});
    hl->addWidget(m_headerGrid);
    connect(m_headerGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { guarded(this, [&] { showLines(i.row()); }); });

    auto *lines = new QGroupBox(QStringLiteral("租赁明细列表"), this);
    auto *ll = new QVBoxLayout(lines);
    m_tickAll = new QCheckBox(QStringLiteral("全选"), lines);
    m_tickAll->setObjectName(QStringLiteral("cb1"));
    // `clicked` fires for the user's click but not for setChecked, so showLines can set the box
    // without running this loop.
    connect(m_tickAll, &QCheckBox::clicked, this, [this](bool on) {
        for (int r = 0; r < m_lines.size(); ++r)
            setTick(r, on);
    });
    m_lineGrid = new QTableWidget(lines);
    m_lineGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_lineGrid->setColumnCount(int(std::size(kLineColumns)));
    QStringList titles;
    for (const LineColumn &c : kLineColumns)
        titles << QString::fromUtf8(c.title);
    m_lineGrid->setHorizontalHeaderLabels(titles);
    // The cells are read-only; ticks change through setTick alone.
    m_lineGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lineGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lineGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_lineGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0)
            setTick(row, !m_ticks.value(row));
    });
    m_lineGrid->installEventFilter(new TickKeys(m_lineGrid, [this](int row) { setTick(row, !m_ticks.value(row)); }));
    ll->addWidget(m_tickAll);
    ll->addWidget(m_lineGrid);

    auto *root = new QVBoxLayout(this);
    root->addWidget(filter);
    root->addWidget(headers, 1);
    root->addWidget(lines, 1);
}

void TFormdczlxx::search()
{
    Query q(QStringLiteral("qdczlhz"), Tdbhouse::adoacccon);
    EntrySearch::setRentalSearch(q, m_customerName->text(), DocumentList::filterDate(m_from->text()), DocumentList::filterDate(m_to->text()));
    q.open();
    // The model has to take its rows before the query is closed.
    m_headerGrid->gridModel()->load(QueryRows(q));
    q.close();
    m_headerGrid->selectRow(0);
    // With no hits, row 0 is out of range for showLines, which then just empties the line grid.
    showLines(0);
}

QVariantMap TFormdczlxx::currentHeader() const
{
    const int row = m_headerGrid->currentRow();
    const GridModel *m = m_headerGrid->gridModel();
    // Without a current row the result is an empty map, and every value read from it is an empty
    // string.
    if (row < 0 || row >= m->rowCount())
        return {};
    QVariantMap h;
    // lxr has no column in the grid but is asked of the model too, because pickPartner puts it
    // into the contact field.
    for (const char *f : {"djh", "drq", "khbh", "khmc", "lxr", "bzsm"})
        h.insert(QLatin1String(f), m->value(row, QLatin1String(f)));
    return h;
}

QVector<QVariantMap> TFormdczlxx::tickedLines() const
{
    QVector<QVariantMap> out;
    for (int r = 0; r < m_lines.size(); ++r)
        if (m_ticks.value(r))
            out << m_lines[r];
    return out;
}

void TFormdczlxx::showLines(int headerRow)
{
    // Lines and ticks are cleared together so that their indexes cannot drift apart; setting the
    // row count to 0 drops the old cells.
    m_lines.clear();
    m_ticks.clear();
    m_lineGrid->setRowCount(0);
    const GridModel *m = m_headerGrid->gridModel();
    if (headerRow >= 0 && headerRow < m->rowCount()) {
        Query q(QStringLiteral("qdczlmx"), Tdbhouse::adoacccon);
        EntrySearch::setRentalLines(q, m->value(headerRow, QStringLiteral("djh")).toString());
        q.open();
        for (int r = 0; r < q.rowCount(); ++r) {
            // Keys are turned to lower case, so lookups such as "spbh" work whatever case the
            // database reports for its field names.
            QVariantMap l;
            for (const QString &f : q.fields())
                l.insert(f.toLower(), q.value(r, f));
            m_lines << l;
        }
        q.close();
    }
    m_lineGrid->setRowCount(m_lines.size());
    for (int r = 0; r < m_lines.size(); ++r) {
        for (int c = 1; c < int(std::size(kLineColumns)); ++c) {
            const QVariant v = m_lines[r].value(QLatin1String(kLineColumns[c].field));
            auto *item = new QTableWidgetItem(kLineColumns[c].number ? ScratchModel::displayNumber(v) : v.toString());
            if (kLineColumns[c].number)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_lineGrid->setItem(r, c, item);
        }
        // The cell and the entry in m_ticks must both exist before setTick runs: it ignores a row
        // beyond m_ticks and cannot show a tick without a cell. At row 2, for example, m_ticks has
        // just grown to three entries.
        m_lineGrid->setItem(r, 0, new QTableWidgetItem);
        m_ticks << false;
        setTick(r, true);
    }
    // Puts the cursor on the first line so that Space has a row to act on at once.
    if (!m_lines.isEmpty())
        m_lineGrid->setCurrentCell(0, 1);
    // Matches the state just set, in which every line is ticked.
    m_tickAll->setChecked(true);
}

// The single way a tick changes, whether by click, Space, "全选" or a fresh load. m_ticks is what
// tickedLines reads; the check state of the cell only displays it.
void TFormdczlxx::setTick(int row, bool on)
{
    if (row < 0 || row >= m_ticks.size())
        return;
    m_ticks[row] = on;
    if (QTableWidgetItem *i = m_lineGrid->item(row, 0)) {
        i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        // Leaving out ItemIsUserCheckable stops Qt from flipping the box itself. Otherwise a click
        // on the box would change the display apart from the toggle made by the cellClicked
        // handler.
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
}

// ---------------------------------------------------------------------------------------

TFormxzgh::TFormxzgh(QWidget *parent) : TDocumentEntryForm(DocumentProfiles::rentalReturn(), parent) {}

void TFormxzgh::pickPartner()
{
    // Searches before the dialog opens, so the user sees the rentals of the default period
    // straight away. Up to replaceLines only local values change, so cancelling leaves the entry
    // form as it was.
    TFormdczlxx dialog(this);
    dialog.search();
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return;
    const QVariantMap h = dialog.currentHeader();
    QDate date;
    try {
        date = FieldMapping::parseDate(m_date->text());
    } catch (const DbError &) {
        // the lines take no date; the save checks the date again
    }
    const QString rental = h.value(QStringLiteral("djh")).toString();
    QVector<QVariantMap> lines;
    for (const QVariantMap &r : dialog.tickedLines()) {
        QVariantMap l;
        for (const char *f : {"spbh", "spmc", "xhgg", "dw"})
            l.insert(QLatin1String(f), FieldMapping::text(r.value(QLatin1String(f))));
        // A null or non-numeric quantity becomes 0. Price and amount of the rental line are not
        // taken over.
        l.insert(QStringLiteral("sl"), r.value(QStringLiteral("sl")).toDouble());
        // In the source line djh is the rental's number; here it becomes the return's own, and the
        // rental's moves to zldjh. Returning rental Z1 under number R2 gives djh R2 and zldjh Z1.
        l.insert(QStringLiteral("djh"), m_number->text());
        l.insert(QStringLiteral("zldjh"), rental);
        l.insert(QStringLiteral("drq"), date);
        lines << l;
    }
    m_scratch.replaceLines(lines);
    // The number is read before ini2, so the blank line below gets the same one as the copied
    // lines whatever ini2 does to the field. The partner and reference fields are filled after
    // ini2 for the same reason: their values must stand.
    const QString number = m_number->text();
    ini2();
    m_partnerCode->setText(h.value(QStringLiteral("khbh")).toString());
    m_reference->setText(rental);
    m_partnerName->setText(h.value(QStringLiteral("khmc")).toString());
    m_contact->setText(h.value(QStringLiteral("lxr")).toString());
    // Adds an empty line after the copied ones for further entry; refresh comes last so that it
    // sees the complete set.
    m_scratch.appendBlank(number);
    refresh();
}

void TFormxzgh::pickGas(int row)
{
    // All four fields, the unit included, come from the picked gas, so the list of fixed values is
    // empty.
    pickGasName(row, {QStringLiteral("spbh"), QStringLiteral("spmc"), QStringLiteral("xhgg"), QStringLiteral("dw")}, {},
                QStringLiteral("sl"));
}

// ---------------------------------------------------------------------------------------

namespace {
DocumentListConfig returnList()
{
    DocumentListConfig c;
    // Must be the profile that TFormxzgh passes to its base class, since makeForm below creates
    // that form for this list.
    c.profile = &DocumentProfiles::rentalReturn();
    c.objectName = QStringLiteral("Formghgl");
    c.caption = QStringLiteral("商品归还管理");
    c.nameLabel = QStringLiteral("客户名称");
    c.listTitle = QStringLiteral("归还汇总列表");
    c.headerColumns = {{"djh", "归还单号", T::Text, {}, 130},
                       {"drq", "归还日期", T::Date, {}, 90},
                       {"khbh", "客户编号", T::Text, {}, 90},
                       {"khmc", "客户名称", T::Text, {}, 180},
                       {"bzsm", "备注说明", T::Text, {}, 180},
                       {"czy", "操作员", T::Text, {}, 80}};
    c.tabTitle = QStringLiteral("归还明细");
    c.lineColumns = {{"spbh", "商品编号", T::Text, {}, 90},
                     {"spmc", "商品名称", T::Text, {}, 150},
                     {"xhgg", "规格型号", T::Text, {}, 90},
                     {"dw", "单位", T::Text, {}, 60},
                     {"sl", "归还数量", T::Float, {}, 90},
                     {"djh", "归还单号", T::Text, {}, 130}};
    c.exportHeaders = QStringLiteral("导出商品租赁单汇总列表");
    c.exportLines = QStringLiteral("导出租赁单明细表");
    c.makeForm = [](QWidget *owner) -> TDocumentEntryForm * { return new TFormxzgh(owner); };
    return c;
}
}

TFormghgl::TFormghgl() : DocumentListWindow(returnList()) {}

// A query window without editing: it offers only the query, export and close buttons, and
// buildQuery supplies its rows from the three filter fields.
TFormwhcx::TFormwhcx()
{
    setObjectName(QStringLiteral("Formwhcx"));
    setupList(QStringLiteral("未还气体瓶明细查询"), QStringLiteral("qrkmxcx"), QStringLiteral("DBGrid2"),
              {{"djh", "租赁单号", T::Text, {}, 130},
               {"khbh", "客户编号", T::Text, {}, 90},
               {"khmc", "客户名称", T::Text, {}, 180},
               {"spbh", "商品编号", T::Text, {}, 90},
               {"spmc", "商品名称", T::Text, {}, 150},
               {"xhgg", "规格型号", T::Text, {}, 90},
               {"dw", "单位", T::Text, {}, 60},
               {"sl", "数量", T::Float, {}, 80},
               {"ghsl", "归还数量", T::Float, {}, 80},
               {"wghsl", "未还数量", T::Float, {}, 80}});
    m_customerName = addFilter(QStringLiteral("客户名称"), QStringLiteral("Edit1"));
    m_from = addFilter(QStringLiteral("日期从"), QStringLiteral("Edit2"), 100);
    // m_to is created after this handler; that works because the member is read at the click, not
    // here.
    QPushButton *pickFrom = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn2"), [this] {
        if (PickDateInto(m_from, this))
            m_to->setFocus();
    });
    m_to = addFilter(QStringLiteral("到"), QStringLiteral("Edit3"), 100);
    QPushButton *pickTo = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn3"), [this] { PickDateInto(m_to, this); });
    for (QPushButton *b : {pickFrom, pickTo})
        b->setFixedWidth(40);
    RevealWhileFocused(m_from, pickFrom);
    RevealWhileFocused(m_to, pickTo);
    m_from->setText(today(-15));
    m_to->setText(today());
    addStandardButton(ActQuery);
    addStandardButton(ActExport);
    addStandardButton(ActClose);
}

void TFormwhcx::buildQuery(Query &q)
{
    // The name is passed as typed, while both dates go through filterDate first, as in the rental
    // search.
    EntrySearch::setNotReturnedSearch(q, m_customerName->text(), DocumentList::filterDate(m_from->text()), DocumentList::filterDate(m_to->text()));
}

// Only the two list windows are registered. TFormdczlxx and TFormxzgh are created directly, by
// pickPartner and by makeForm.
VELMORA_REGISTER_WINDOW(TFormghgl);
VELMORA_REGISTER_WINDOW(TFormwhcx);
