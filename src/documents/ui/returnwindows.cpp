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
QString today(int days = 0) { return QDate::currentDate().addDays(days).toString(QStringLiteral("yyyy-MM-dd")); }

struct LineColumn { const char *field, *title; bool number; };
const LineColumn kLineColumns[] = {{"sfxz", "选择", false}, {"spbh", "商品编号", false}, {"spmc", "商品名称", false},
                                   {"xhgg", "规格型号", false}, {"dw", "单位", false}, {"sl", "销售数量", true},
                                   {"dj", "单价", true}, {"je", "销售金额", true}, {"djh", "租赁单号", false}};

// Space on the "选择" column toggles the tick of the current line.
class TickKeys : public QObject {
public:
    TickKeys(QTableWidget *grid, std::function<void(int)> toggle) : QObject(grid), m_grid(grid), m_toggle(std::move(toggle)) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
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
        b->setAutoDefault(false);
        return b;
    };
    Edit4 = edit("Edit4", QString());
    Edit2 = edit("Edit2", today(-60));
    Edit3 = edit("Edit3", today());
    BitBtn2 = button("BitBtn2", QStringLiteral(">>>"));
    BitBtn3 = button("BitBtn3", QStringLiteral(">>>"));
    for (QPushButton *b : {BitBtn2, BitBtn3})
        b->setFixedWidth(40);
    RevealWhileFocused(Edit2, BitBtn2);
    RevealWhileFocused(Edit3, BitBtn3);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (PickDateInto(Edit2, this))
            Edit3->setFocus();
    });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, this); });
    QPushButton *BitBtn1 = button("BitBtn1", QStringLiteral("查询"));
    QPushButton *BitBtn4 = button("BitBtn4", QStringLiteral("选择"));
    QPushButton *BitBtn5 = button("BitBtn5", QStringLiteral("取消"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [&] { search(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);

    auto *filter = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *fl = new QHBoxLayout(filter);
    fl->addWidget(new QLabel(QStringLiteral("客户名称"), filter));
    fl->addWidget(Edit4);
    fl->addWidget(new QLabel(QStringLiteral("租赁日期从"), filter));
    fl->addWidget(Edit2);
    fl->addWidget(BitBtn2);
    fl->addWidget(new QLabel(QStringLiteral("到"), filter));
    fl->addWidget(Edit3);
    fl->addWidget(BitBtn3);
    for (QPushButton *b : {BitBtn1, BitBtn4, BitBtn5})
        fl->addWidget(b);

    auto *headers = new QGroupBox(QStringLiteral("租赁汇总列表"), this);
    auto *hl = new QVBoxLayout(headers);
    dbgrid3 = new DBGrid(headers);
    dbgrid3->setObjectName(QStringLiteral("dbgrid3"));
    dbgrid3->setColumns({{"djh", "租赁单号", T::Text, {}, 130},
                         {"drq", "租赁日期", T::Date, {}, 90},
                         {"khbh", "客户编号", T::Text, {}, 90},
                         {"khmc", "客户名称", T::Text, {}, 180},
                         {"bzsm", "备注说明", T::Text, {}, 200}});
    hl->addWidget(dbgrid3);
    connect(dbgrid3, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { guarded(this, [&] { showLines(i.row()); }); });

    auto *lines = new QGroupBox(QStringLiteral("租赁明细列表"), this);
    auto *ll = new QVBoxLayout(lines);
    cb1 = new QCheckBox(QStringLiteral("全选"), lines);
    cb1->setObjectName(QStringLiteral("cb1"));
    connect(cb1, &QCheckBox::clicked, this, [this](bool on) {
        for (int r = 0; r < m_lines.size(); ++r)
            setTick(r, on);
    });
    DBGrid2 = new QTableWidget(lines);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setColumnCount(int(std::size(kLineColumns)));
    QStringList titles;
    for (const LineColumn &c : kLineColumns)
        titles << QString::fromUtf8(c.title);
    DBGrid2->setHorizontalHeaderLabels(titles);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(DBGrid2, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0)
            setTick(row, !m_ticks.value(row));
    });
    DBGrid2->installEventFilter(new TickKeys(DBGrid2, [this](int row) { setTick(row, !m_ticks.value(row)); }));
    ll->addWidget(cb1);
    ll->addWidget(DBGrid2);

    auto *root = new QVBoxLayout(this);
    root->addWidget(filter);
    root->addWidget(headers, 1);
    root->addWidget(lines, 1);
}

void TFormdczlxx::search()
{
    Query &q = dbhouse->q(QStringLiteral("qdczlhz"));
    q.close();
    EntrySearch::setRentalSearch(q, Edit4->text(), DocumentList::filterDate(Edit2->text()), DocumentList::filterDate(Edit3->text()));
    q.open();
    dbgrid3->gridModel()->load(QueryRows(q));
    q.close();
    dbgrid3->selectRow(0);
    showLines(0);
}

QVariantMap TFormdczlxx::currentHeader() const
{
    const int row = dbgrid3->currentRow();
    const GridModel *m = dbgrid3->gridModel();
    if (row < 0 || row >= m->rowCount())
        return {};
    QVariantMap h;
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
    m_lines.clear();
    m_ticks.clear();
    DBGrid2->setRowCount(0);
    const GridModel *m = dbgrid3->gridModel();
    if (headerRow >= 0 && headerRow < m->rowCount()) {
        Query &q = dbhouse->q(QStringLiteral("qdczlmx"));
        q.close();
        EntrySearch::setRentalLines(q, m->value(headerRow, QStringLiteral("djh")).toString());
        q.open();
        for (int r = 0; r < q.rowCount(); ++r) {
            QVariantMap l;
            for (const QString &f : q.fields())
                l.insert(f.toLower(), q.value(r, f));
            m_lines << l;
        }
        q.close();
    }
    DBGrid2->setRowCount(m_lines.size());
    for (int r = 0; r < m_lines.size(); ++r) {
        for (int c = 1; c < int(std::size(kLineColumns)); ++c) {
            const QVariant v = m_lines[r].value(QLatin1String(kLineColumns[c].field));
            auto *item = new QTableWidgetItem(kLineColumns[c].number ? ScratchModel::displayNumber(v) : v.toString());
            if (kLineColumns[c].number)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid2->setItem(r, c, item);
        }
        DBGrid2->setItem(r, 0, new QTableWidgetItem);
        m_ticks << false;
        setTick(r, true);
    }
    if (!m_lines.isEmpty())
        DBGrid2->setCurrentCell(0, 1);
    cb1->setChecked(true);
}

void TFormdczlxx::setTick(int row, bool on)
{
    if (row < 0 || row >= m_ticks.size())
        return;
    m_ticks[row] = on;
    if (QTableWidgetItem *i = DBGrid2->item(row, 0)) {
        i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
}

// ---------------------------------------------------------------------------------------

TFormxzgh::TFormxzgh(QWidget *parent) : TDocumentEntryForm(DocumentProfiles::rentalReturn(), parent) {}

void TFormxzgh::pickPartner()
{
    TFormdczlxx dialog(this);
    dialog.search();
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return;
    const QVariantMap h = dialog.currentHeader();
    QDate date;
    try {
        date = FieldMapping::parseDate(Edit1->text());
    } catch (const DbError &) {
        // the lines take no date; the save checks the date again
    }
    const QString rental = h.value(QStringLiteral("djh")).toString();
    QVector<QVariantMap> lines;
    for (const QVariantMap &r : dialog.tickedLines()) {
        QVariantMap l;
        for (const char *f : {"spbh", "spmc", "xhgg", "dw"})
            l.insert(QLatin1String(f), FieldMapping::text(r.value(QLatin1String(f))));
        l.insert(QStringLiteral("sl"), r.value(QStringLiteral("sl")).toDouble());
        l.insert(QStringLiteral("djh"), Edit2->text());
        l.insert(QStringLiteral("zldjh"), rental);
        l.insert(QStringLiteral("drq"), date);
        lines << l;
    }
    m_scratch.replaceLines(lines);
    const QString number = Edit2->text();
    ini2();
    Edit21->setText(h.value(QStringLiteral("khbh")).toString());
    Edit17->setText(rental);
    Edit3->setText(h.value(QStringLiteral("khmc")).toString());
    Edit4->setText(h.value(QStringLiteral("lxr")).toString());
    m_scratch.appendBlank(number);
    refresh();
}

void TFormxzgh::pickGas(int row)
{
    pickGasName(row, {QStringLiteral("spbh"), QStringLiteral("spmc"), QStringLiteral("xhgg"), QStringLiteral("dw")}, {},
                QStringLiteral("sl"));
}

// ---------------------------------------------------------------------------------------

namespace {
DocumentListConfig returnList()
{
    DocumentListConfig c;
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
    Edit1 = addFilter(QStringLiteral("客户名称"), QStringLiteral("Edit1"));
    Edit2 = addFilter(QStringLiteral("日期从"), QStringLiteral("Edit2"), 100);
    QPushButton *BitBtn2 = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn2"), [this] {
        if (PickDateInto(Edit2, this))
            Edit3->setFocus();
    });
    Edit3 = addFilter(QStringLiteral("到"), QStringLiteral("Edit3"), 100);
    QPushButton *BitBtn3 = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn3"), [this] { PickDateInto(Edit3, this); });
    for (QPushButton *b : {BitBtn2, BitBtn3})
        b->setFixedWidth(40);
    RevealWhileFocused(Edit2, BitBtn2);
    RevealWhileFocused(Edit3, BitBtn3);
    Edit2->setText(today(-15));
    Edit3->setText(today());
    addStandardButton(ActQuery);
    addStandardButton(ActExport);
    addStandardButton(ActClose);
}

void TFormwhcx::buildQuery(Query &q)
{
    EntrySearch::setNotReturnedSearch(q, Edit1->text(), DocumentList::filterDate(Edit2->text()), DocumentList::filterDate(Edit3->text()));
}

VELMORA_REGISTER_WINDOW(TFormghgl);
VELMORA_REGISTER_WINDOW(TFormwhcx);
