/*
 * Builds the windows for entering and listing vehicle payments and other expenses, and the pick
 * dialog that finds a transport document. Pages and entry dialogs divide the work alike: a base
 * class holds the common widgets and the flow, while the derived class supplies its own fields,
 * check and storage calls. Adding a record runs from the page's addRecord() through runDialog()
 * into a modal dialog, whose saveEntry() calls store() and then has the list refreshed. A page
 * must set up its list and filters before finishPage(), and its query starts when its tab is
 * chosen. Vehicle picks depend on a session-wide flag that is set just before use.
 */
#include "finance/ui/paymentwindows.h"
#include "admin/session.h"
#include "common/numbering.h"
#include "common/ui/datebuttons.h"
#include "common/ui/dialogparts.h"
#include "common/ui/typedfields.h"
#include "common/ui/tbrdateform.h"
#include "data/dbhouse.h"
#include "finance/ui/moneywindows.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
using T = GridColumn::Type;
const QString kDay = QStringLiteral("yyyy-MM-dd");
const QString kNotFound = QStringLiteral("没有查询到您需要的记录！");

// The first column shows the row's position, counted from 1.
class SerialDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
protected:
    // The base class fills the option from the model first, so the text must be replaced
    // afterwards or the stored value would come back. Only the painted text changes: row 0 shows
    // "1" whatever its field holds, and the numbers follow the current row order.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = QString::number(index.row() + 1);
    }
};

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Sets the object names of buttons that addStandardButton() has already created.
void nameButtons(const QVector<QPair<QPushButton *, QString>> &names)
{
    for (const auto &n : names)
        n.first->setObjectName(n.second);
}
}

// ---------------------------------------------------------------- transport document pick

TFormdcysxx::TFormdcysxx(Query &query, QWidget *owner)
    : PickListDialog(TransportPicks::dcysxx([this] { return period(); }), query, owner)
{
    // The base dialog must already have built a group box with this object name and a horizontal
    // layout, because both results are used without a further test.
    auto *box = findChild<QGroupBox *>(QStringLiteral("GroupBox1"));
    auto *row = qobject_cast<QHBoxLayout *>(box->layout());
    QPushButton *vehicleButton = MakeButton(box, QStringLiteral("BitBtn9"), QStringLiteral(">>>"));
    vehicleButton->setFixedWidth(40);
    // Positions are counted from the search field, so the row may have other widgets before it.
    // With the field at index 1, the vehicle button goes in at 2, the search button moves from 2
    // to 3, and the date widgets start at 4.
    const int afterEdit = row->indexOf(searchField()) + 1;
    row->insertWidget(afterEdit, vehicleButton);
    m_from = lineEdit(box, "Edit2");
    m_to = lineEdit(box, "Edit3");
    QPushButton *pickFrom = MakeButton(box, QStringLiteral("BitBtn7"), QStringLiteral(">>>"));
    QPushButton *pickTo = MakeButton(box, QStringLiteral("BitBtn8"), QStringLiteral(">>>"));
    int at = afterEdit + 2;   // after the search button
    for (QWidget *w : QList<QWidget *>{new QLabel(QStringLiteral("登记日期从"), box), m_from, pickFrom,
                                       new QLabel(QStringLiteral("到"), box), m_to, pickTo})
        row->insertWidget(at++, w);
    ShowWhileFocused(this, {{searchField(), vehicleButton}, {m_from, pickFrom}, {m_to, pickTo}});
    connect(pickFrom, &QPushButton::clicked, this, [this] { PickDateInto(m_from, this); });
    connect(pickTo, &QPushButton::clicked, this, [this] { PickDateInto(m_to, this); });
    connect(vehicleButton, &QPushButton::clicked, this, &TFormdcysxx::pickVehicle);
    const QDate today = QDate::currentDate();
    // The default period runs from 60 days back up to today; opened on 2024-03-01 it starts at
    // 2024-01-01.
    m_from->setText(today.addDays(-60).toString(kDay));
    m_to->setText(today.toString(kDay));
    grid()->setItemDelegateForColumn(0, new SerialDelegate(grid()));
}

// The base class receives this as a function before the two date fields exist, so it must not be
// called until the constructor has created them. The texts are read at each call, so a search uses
// the dates as they stand at that moment.
QPair<QDate, QDate> TFormdcysxx::period() const
{
    return {MoneyJournal::filterDate(m_from->text()), MoneyJournal::filterDate(m_to->text())};
}

// Returning true swallows the event; whatever is not swallowed goes on to the base class, which
// has its own handling.
bool TFormdcysxx::eventFilter(QObject *o, QEvent *e)
{
    // Only the button chooses: Enter and a double-click in the grid do nothing.
    if (o == grid() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    // Mouse events of a Qt item view arrive at its viewport, not at the view itself, hence the
    // different object from the key test above.
    if (o == grid()->viewport() && e->type() == QEvent::MouseButtonDblClick)
        return true;
    return PickListDialog::eventFilter(o, e);
}

// Runs a second pick dialog on top of this one. The list is emptied afterwards whether a vehicle
// was chosen, the pick was cancelled or an error was caught, because that step stands outside the
// guarded block.
void TFormdcysxx::pickVehicle()
{
    guarded(this, [&] {
        // The flag is session-wide and is not restored afterwards; TFormxzzc::pickParty() sets it
        // to false for outside vehicles. It therefore has to be set before every pick that uses
        // the vehicle list.
        Session::OwnFleetVehicles = true;
        const PickListProfile vehicles = PickLists::dcld();
        const auto r = PickListDialog::pickBy(this, vehicles, searchField()->text(), kNotFound);
        // Without a chosen row the search text and the focus stay as they were.
        if (r) {
            searchField()->setText(r.row.str(QStringLiteral("cphm")));
            m_from->setFocus();
        }
    });
    // The list stays empty until the next "查询".
    query().close();
    grid()->gridModel()->clear();
}

// ---------------------------------------------------------------- entry dialogs

TransportEntryDialog::TransportEntryDialog(QWidget *parent, const QString &name, const QString &caption,
                                           const QString &summaryLabel, const QString &amountLabel)
    : QDialog(parent)
{
    SetupFixedDialog(this, name, caption);
    // Derived dialogs rely on these positions: the field grid is item 0 of the vertical layout,
    // the vehicle box follows it, and the button row comes last. The grid uses rows 0 to 2, so row
    // 3 is the first one free for a derived class.
    m_boxes = new QVBoxLayout(this);
    m_fields = new QGridLayout;
    m_boxes->addLayout(m_fields);
    m_summary = lineEdit(this, "Edit1");
    QPushButton *pickSummary = MakeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("选择"));
    m_fields->addWidget(new QLabel(summaryLabel, this), 0, 0);
    m_fields->addWidget(m_summary, 0, 1);
    m_fields->addWidget(pickSummary, 0, 2);
    m_amount = lineEdit(this, "Edit2");
    m_fields->addWidget(new QLabel(amountLabel, this), 1, 0);
    m_fields->addWidget(m_amount, 1, 1);
    m_date = lineEdit(this, "Edit3");
    QPushButton *pickDate = MakeButton(this, QStringLiteral("BitBtn3"), QStringLiteral(">>>"));
    m_fields->addWidget(new QLabel(QStringLiteral("登记日期"), this), 2, 0);
    m_fields->addWidget(m_date, 2, 1);
    m_fields->addWidget(pickDate, 2, 2);

    auto *vehicle = new QGroupBox(QStringLiteral("车牌号码(可不填)"), this);
    vehicle->setObjectName(QStringLiteral("GroupBox2"));
    auto *vg = new QGridLayout(vehicle);
    m_vehicle = lineEdit(vehicle, "Edit5");
    QPushButton *documentButton = MakeButton(vehicle, QStringLiteral("BitBtn11"), QStringLiteral(">>>"));
    m_transportNumber = lineEdit(vehicle, "Edit8");
    vg->addWidget(new QLabel(QStringLiteral("车牌号码"), vehicle), 0, 0);
    vg->addWidget(m_vehicle, 0, 1);
    vg->addWidget(documentButton, 0, 2);
    vg->addWidget(new QLabel(QStringLiteral("运输单号"), vehicle), 1, 0);
    vg->addWidget(m_transportNumber, 1, 1);
    m_boxes->addWidget(vehicle);

    QPushButton *saveButton = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    QPushButton *closeButton = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    m_boxes->addLayout(ButtonRow({saveButton, closeButton}));
    connect(pickSummary, &QPushButton::clicked, this, [this] { PickSummaryPhrase(m_summary, this); });
    connect(pickDate, &QPushButton::clicked, this, [this] { PickDateInto(m_date, this); });
    connect(documentButton, &QPushButton::clicked, this, &TransportEntryDialog::pickDocument);
    ConnectSave(saveButton, this, [this] { saveEntry(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The size is fixed here and not in the constructor, because derived constructors add their
// widgets after the base one has finished. The width is at least 480: a hint of 420 x 300 gives
// 480 x 300, while 520 x 300 stays as it is. The centre is that of the available screen area,
// which leaves out taskbars.
void TransportEntryDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    setFixedSize(sizeHint().expandedTo(QSize(480, 0)));
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    m_summary->setFocus();
}

// Clears just the fields both dialogs have; each ini() empties its own extra fields besides.
void TransportEntryDialog::clearCommon()
{
    for (QLineEdit *e : {m_summary, m_amount, m_vehicle, m_transportNumber})
        e->clear();
    m_date->setText(QDate::currentDate().toString(kDay));
}

// Handles the fields that belong to the base class. A problem with the settlement kind falls to
// the default, which leaves the focus where TFormxzzc::store() has already put it.
void TransportEntryDialog::focusOn(PaymentProblem::Field f)
{
    switch (f) {
    case PaymentProblem::Summary: m_summary->setFocus(); break;
    case PaymentProblem::Date: m_date->setFocus(); break;
    case PaymentProblem::Amount: m_amount->setFocus(); break;
    default: break;
    }
}

// Returns true only when the entry was stored. A failed check or a caught error returns before the
// reset, so the typed text stays for correction.
bool TransportEntryDialog::saveEntry()
{
    // Copied before anything is stored, because the reset through ini() clears the field.
    const QString phrase = m_summary->text();
    PaymentProblem problem;
    // A false result means store() was ended by an exception; `problem` is then still empty and
    // must not be taken for success.
    if (!guarded(this, [&] { problem = store(); }))
        return false;
    if (problem) {
        Msg::information(this, problem.message);
        // The focus is set after the message box has closed, so the cursor ends up in the field to
        // correct.
        focusOn(problem.field);
        return false;
    }
    FinishMoneySave(this, phrase, afterSave, [this] { ini(); });
    return true;
}

// Searches with the plate typed so far and fills both the plate and the transport number from the
// chosen row. An empty result, a cancelled dialog or a missing row leaves both fields unchanged.
void TransportEntryDialog::pickDocument()
{
    guarded(this, [&] {
        Query q(QStringLiteral("qty"), Tdbhouse::adoacccon);
        TransportPicks::setDocumentSearch(q, m_vehicle->text());
        q.open();
        if (q.isEmpty()) {
            q.close();
            Msg::information(this, kNotFound);
            return;
        }
        // The dialog works on this query by reference, so the query is declared first and outlives
        // it.
        TFormdcysxx dialog(q, this);
        if (Modal::exec(&dialog) != QDialog::Accepted)
            return;
        const PickedRow r = dialog.currentRow();
        // The list can be emptied while the dialog is open, as pickVehicle() does, so there may be
        // no current row to take.
        if (r.isEmpty())
            return;
        m_vehicle->setText(r.str(QStringLiteral("cphm")));
        m_transportNumber->setText(r.str(QStringLiteral("djh")));
    });
}

TFormxzzc::TFormxzzc(QWidget *parent)
    : TransportEntryDialog(parent, QStringLiteral("Formxzzc"), QStringLiteral("新增付款"), QStringLiteral("摘要"),
                           QStringLiteral("支出金额"))
{
    m_settlement = new QComboBox(this);
    m_settlement->setObjectName(QStringLiteral("ComboBox5"));
    m_settlement->addItems({QStringLiteral("现金"), QStringLiteral("打卡"), QStringLiteral("微信"), QStringLiteral("支付宝")});
    // Adding items to an empty combo box selects the first one. Index -1 undoes that, so
    // currentText() is empty until the user chooses a kind.
    m_settlement->setCurrentIndex(-1);
    fields()->addWidget(new QLabel(QStringLiteral("结账方式"), this), 3, 0);
    fields()->addWidget(m_settlement, 3, 1);
    // The entry number is never shown, but the hidden field is where ini() puts it and entry()
    // reads it.
    m_number = lineEdit(this, "edjh");
    m_number->hide();

    auto *party = new QGroupBox(QStringLiteral("对方名称或姓名（可不填）"), this);
    party->setObjectName(QStringLiteral("GroupBox1"));
    auto *pg = new QGridLayout(party);
    m_partyName = lineEdit(party, "Edit4");
    pg->addWidget(new QLabel(QStringLiteral("对方名称"), party), 0, 0);
    // The name field spans columns 1 to 4, above the four buttons that the loop places in the same
    // columns.
    pg->addWidget(m_partyName, 0, 1, 1, 4);
    const QVector<std::tuple<const char *, const char *, Party>> picks = {
        {"BitBtn5", "外调车队", OutsideFleet},
        {"BitBtn8", "维修厂", RepairShop},
        {"BitBtn10", "配件供应商", PartsSupplier},
        {"BitBtn9", "加油站名称", FuelStation}};
    int column = 1;
    for (const auto &[name, caption, which] : picks) {
        // The captions are narrow literals with Chinese characters and need decoding as UTF-8; the
        // object names are plain ASCII.
        QPushButton *b = MakeButton(party, QString::fromLatin1(name), QString::fromUtf8(caption));
        pg->addWidget(b, 1, column++);
        // C++17 does not let a lambda capture a structured binding directly, so `which` is copied
        // through an init-capture. The copy also stays valid after the loop.
        connect(b, &QPushButton::clicked, this, [this, which = which] { pickParty(which); });
        if (which == FuelStation)
            b->hide();
    }
    // Index 1 puts the box between the field grid at 0 and the vehicle box.
    boxes()->insertWidget(1, party);
    // The transport document number goes into qkdh and ysdjh, the counterparty into khmc and khbh.
    LimitToColumns(QStringLiteral("dd_hkb"), {{m_summary, "zy"}, {m_partyName, "khmc"}, {m_vehicle, "cphm"}, {m_transportNumber, "qkdh"}});
    LimitToColumns(QStringLiteral("dd_hkb"), {{m_partyName, "khbh"}, {m_transportNumber, "ysdjh"}});
    // The keyboard goes down the dialog as it is laid out.
    setTabOrder(m_date, m_settlement);
    // Qt's default tab order follows creation, which would put these widgets after the vehicle box
    // built by the base constructor. Each call places its second widget right after its first, so
    // the chain has to be set from the top down.
    setTabOrder(m_settlement, m_partyName);
    setTabOrder(m_partyName, m_vehicle);
}

void TFormxzzc::ini()
{
    guarded(this, [&] {
        // Emptied first, so that if fetching the next number fails, the number of the previous
        // entry does not stay behind and get used again. The other fields are cleared either way,
        // since that happens outside the guarded block.
        m_number->setText(QString());
        m_number->setText(GetNextCashNo());
    });
    clearCommon();
    m_partyName->clear();
    MarkUntouched(this);   // the next entry starts untouched
}

// The values are matched by position, so their order must follow the members of
// VehiclePayments::Entry. Amount and date are passed as typed; check() turns them into a number
// and a date.
VehiclePayments::Entry TFormxzzc::entry() const
{
    return {m_number->text(), m_summary->text(), m_amount->text(), m_date->text(), m_settlement->currentText(),
            m_partyName->text(), m_vehicle->text(), m_transportNumber->text()};
}

// Nothing is saved unless check() reports no problem. The parsed amount and date are not needed
// further, because save() takes the entry itself.
PaymentProblem TFormxzzc::store()
{
    const VehiclePayments::Entry e = entry();
    double amount = 0;
    QDate date;
    if (const PaymentProblem p = VehiclePayments::check(e, &amount, &date)) {
        // The combo box is unknown to the base class, so its focus is set here, before saveEntry()
        // shows the message.
        if (p.field == PaymentProblem::Settlement)
            m_settlement->setFocus();
        return p;
    }
    VehiclePayments::save(e);
    return {};
}

// Each case sets three things that must fit together: the search on the typed name, the profile of
// the list, and the column of the chosen row that becomes the name. For RepairShop, the picked
// row's "wxcmc" replaces the text in the name field. A new kind of party needs all three.
void TFormxzzc::pickParty(Party which)
{
    guarded(this, [&] {
        Query q(QStringLiteral("qty"), Tdbhouse::adoacccon);
        const QString text = m_partyName->text();
        PickListProfile profile;
        QString field;
        switch (which) {
        case OutsideFleet:
            // Set before the vehicle list is prepared, since an earlier pickVehicle() leaves the
            // flag true.
            Session::OwnFleetVehicles = false;
            TransportPicks::setOutsideFleetSearch(q, text);
            profile = PickLists::dcld();
            field = QStringLiteral("sscd");
            break;
        case RepairShop:
            TransportPicks::setRepairShopSearch(q, text);
            profile = TransportPicks::dcwxc();
            field = QStringLiteral("wxcmc");
            break;
        case PartsSupplier:
            TransportPicks::setPartsSupplierSearch(q, text);
            profile = PickLists::dcpjgys();
            field = QStringLiteral("gysmc");
            break;
        case FuelStation:
            TransportPicks::setFuelStationSearch(q, text);
            profile = TransportPicks::dcjyzxx();
            field = QStringLiteral("jyzmc");
            break;
        }
        // The query is handed over prepared but not opened, unlike in pickDocument(). Without a
        // chosen row the typed name stays.
        if (const auto r = PickListDialog::pick(this, profile, q, kNotFound))
            m_partyName->setText(r.row.str(field));
    });
}

TFormxzqtkz::TFormxzqtkz(QWidget *parent)
    : TransportEntryDialog(parent, QStringLiteral("Formxzqtkz"), QStringLiteral("新增其它开支"), QStringLiteral("开支项目"),
                           QStringLiteral("开支金额"))
{
    // Takes row 3, the first one the base class leaves free, and spans the field column and the
    // picker column.
    m_remark = lineEdit(this, "Edit4");
    fields()->addWidget(new QLabel(QStringLiteral("备注说明"), this), 3, 0);
    fields()->addWidget(m_remark, 3, 1, 1, 2);
    LimitToColumns(QStringLiteral("w_qtkzb"), {{m_summary, "zy"}, {m_remark, "bzsm"}, {m_vehicle, "cphm"}, {m_transportNumber, "ysdjh"}});
    // The remark is created after the vehicle fields, so without these calls Tab would reach it
    // after them.
    setTabOrder(m_date, m_remark);
    setTabOrder(m_remark, m_vehicle);
}

// An expense has no number to fetch, so unlike TFormxzzc::ini() there is no guarded step here.
void TFormxzqtkz::ini()
{
    clearCommon();
    m_remark->clear();
    MarkUntouched(this);   // the next entry starts untouched
}

// Matched by position with OtherExpenses::Entry: the remark stands before the plate, not at the
// end.
OtherExpenses::Entry TFormxzqtkz::entry() const
{
    return {m_summary->text(), m_amount->text(), m_date->text(), m_remark->text(), m_vehicle->text(), m_transportNumber->text()};
}

// The problem is returned untouched, and saveEntry() shows its message and moves the focus.
PaymentProblem TFormxzqtkz::store()
{
    const OtherExpenses::Entry e = entry();
    double amount = 0;
    QDate date;
    if (const PaymentProblem p = OtherExpenses::check(e, &amount, &date))
        return p;
    OtherExpenses::save(e);
    return {};
}

// ---------------------------------------------------------------- pages of the receipts window

namespace {
// Runs the page's query again after a dialog, however it closed.
struct Requery {
    ListWindow *w;
    // Being a destructor, this also runs when the dialog code throws. The query is guarded because
    // an exception leaving a destructor would end the program.
    ~Requery() { guarded(w, [&] { w->runQuery(); }); }
};
}

// The page starts without a parent and gets one when TFormcwszgl adds it to a tab's layout.
// `owner` is kept just to close the whole window.
TransportPage::TransportPage(ListWindow *owner) : ListWindow(nullptr), m_owner(owner) {}

// Until this has run, the date fields and the total are null, so from(), to() and showTotal() must
// not be called earlier. The derived constructors call it last, after their list and filters.
void TransportPage::finishPage(const Buttons &b, const PeriodNames &period, const QString &totalLabel, const char *totalName)
{
    // Elements of a braced list are evaluated from left to right, so the buttons are created in
    // the order written here.
    nameButtons({{addStandardButton(ActQuery), QString::fromLatin1(b.query)},
                 {addStandardButton(ActAdd), QString::fromLatin1(b.add)},
                 {addStandardButton(ActDelete), QString::fromLatin1(b.remove)},
                 {addStandardButton(ActExport), QString::fromLatin1(b.exportList)}});
    // "返回" has to close the window around the page; calling closeWindow() on the page itself would
    // address the wrong object.
    ListWindow *owner = m_owner;
    addButton(QStringLiteral("返回"), QString::fromLatin1(b.close), [owner] { owner->closeWindow(); });
    standardButton(ActQuery)->setText(QStringLiteral("查询统计"));
    standardButton(ActAdd)->setText(b.addCaption);
    standardButton(ActDelete)->setText(b.removeCaption);
    EndFilterRow(filterBox());
    const PeriodBox box = MakePeriodBox(filterBox(), period);
    // The cast is unchecked and relies on the filter box having a vertical layout.
    static_cast<QVBoxLayout *>(filterBox()->layout())->addWidget(box.box);
    m_from = box.from;
    m_to = box.to;
    // Panel 0 holds the label and panel 1 the figure; showTotal() writes to panel 1, so the order
    // matters.
    m_total = new StatusPanels({{totalLabel, 100, true}, {QStringLiteral("0"), 200, false}}, this);
    m_total->setObjectName(QString::fromLatin1(totalName));
    body()->addWidget(m_total);
}

// Calls the QWidget handler directly and so passes over any show handling in ListWindow. The
// page's query is started by the tab change connected in TFormcwszgl.
void TransportPage::showEvent(QShowEvent *e) { QWidget::showEvent(e); }

QDate TransportPage::from() const { return MoneyJournal::filterDate(m_from->text()); }
QDate TransportPage::to() const { return MoneyJournal::filterDate(m_to->text()); }
void TransportPage::showTotal(const QString &total) { m_total->setPanelText(1, total); }

// The "iid" is not among the grid columns of either page, so the list query has to deliver it for
// the current row to be found. If removeRow() throws, the query is not run again.
void TransportPage::deleteRecord()
{
    if (!Msg::question(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    removeRow(grid()->currentValue(QStringLiteral("iid")).toInt());
    runQuery();
}

// The caller owns the dialog, which must stay alive until this returns. ini() comes before exec so
// the dialog opens with empty fields. Saving three entries in one go reopens the list three times,
// and the full query follows once at the end.
void TransportPage::runDialog(TransportEntryDialog &dialog)
{
    // The list follows each save; the whole query with its total runs when the dialog closes.
    Requery requery{this};
    dialog.afterSave = [this] { reopen(); };
    dialog.ini();
    Modal::exec(&dialog);
}

VehiclePaymentPage::VehiclePaymentPage(ListWindow *owner) : TransportPage(owner)
{
    setupList(QStringLiteral("付款管理"), QStringLiteral("qzccx"), QStringLiteral("DBGridEh1"),
              {{"zddh", "自动编号", T::Text, {}, 150},
               {"qkdh", "运输单号", T::Text, {}, 120},
               {"khmc", "对方名称(姓名)", T::Text, {}, 160},
               {"zy", "摘要", T::Text, {}, 180},
               {"hkje", "付款金额", T::Float, GridColumn::Money, 100},
               {"skfs", "结算方式", T::Text, {}, 80},
               {"cphm", "车牌号码", T::Text, {}, 100},
               {"djrq", "日期", T::Date, {}, 90},
               {"bzsm", "备注", T::Text, {}, 150}});
    m_partyName = addFilter(QStringLiteral("对方名称或姓名"), QStringLiteral("Edit4"));
    m_vehicleOrNumber = addFilter(QStringLiteral("车牌号或运单号"), QStringLiteral("Edit10"));
    // Both lists are positional: object names for query, add, delete, export and close, then the
    // two captions; and for the period the box, "按月", "按年", the two date fields and their two
    // picker buttons.
    finishPage({"BitBtn11", "BitBtn12", "BitBtn14", "BitBtn15", "BitBtn16", QStringLiteral("新增付款"), QStringLiteral("删除付款")},
               {"GroupBox3", "rbzc1", "rbzc2", "Edit5", "Edit6", "BitBtn9", "BitBtn10"}, QStringLiteral("合计付款"), "sb2");
}

// Both the list and its total take their conditions from here, which keeps the figure in step with
// the rows. A new condition belongs here, not in one of the two callers.
MoneyJournal::Filter VehiclePaymentPage::filter() const { return {m_partyName->text(), from(), to(), m_vehicleOrNumber->text()}; }

void VehiclePaymentPage::buildQuery(Query &q) { VehiclePayments::setListQuery(q, filter()); }

void VehiclePaymentPage::afterQuery() { showTotal(VehiclePayments::total(filter())); }

void VehiclePaymentPage::addRecord()
{
    // Checked before the dialog is built, because runDialog() asks for the next payment number as
    // soon as it starts.
    if (!dbhouse->businessOpen())
        dbhouse->Reconnect();
    TFormxzzc dialog(this);
    runDialog(dialog);
}

void VehiclePaymentPage::removeRow(int iid) { VehiclePayments::remove(iid); }

OtherExpensePage::OtherExpensePage(ListWindow *owner) : TransportPage(owner)
{
    setupList(QStringLiteral("其它开支"), QStringLiteral("qqtkz"), QStringLiteral("DBGridEh3"),
              {{"drq", "日期", T::Date, {}, 90},
               {"zy", "开支项目", T::Text, {}, 200},
               {"je", "开支金额", T::Float, GridColumn::Money, 100},
               {"bzsm", "备注", T::Text, {}, 180},
               {"cphm", "车牌号码", T::Text, {}, 100},
               {"ysdjh", "运输单号", T::Text, {}, 120}});
    m_item = addFilter(QStringLiteral("开支项目"), QStringLiteral("Edit7"));
    m_vehicle = addFilter(QStringLiteral("车牌号码"), QStringLiteral("Edit11"));
    // No picker button names are given, so they stay null and this page's date fields come without
    // ">>>" buttons.
    finishPage({"BitBtn21", "BitBtn22", "BitBtn24", "BitBtn25", "BitBtn26", QStringLiteral("新增开支"), QStringLiteral("删除开支")},
               {"GroupBox4", "rbqt1", "rbqt2", "Edit8", "Edit9"}, QStringLiteral("合计其它开支"), "sb3");
}

// As on the payment page, the list and the total share this one filter.
OtherExpenses::Filter OtherExpensePage::filter() const { return {m_item->text(), from(), to(), m_vehicle->text()}; }

void OtherExpensePage::buildQuery(Query &q) { OtherExpenses::setListQuery(q, filter()); }

void OtherExpensePage::afterQuery() { showTotal(OtherExpenses::total(filter())); }

void OtherExpensePage::addRecord()
{
    TFormxzqtkz dialog(this);
    runDialog(dialog);
}

void OtherExpensePage::removeRow(int iid) { OtherExpenses::remove(iid); }

// ---------------------------------------------------------------- the receipts window

TFormcwszgl::TFormcwszgl() : MoneyListWindow(receiptUi())
{
    auto *payments = new VehiclePaymentPage(this);
    auto *expenses = new OtherExpensePage(this);
    // Pairs each page with the index of its tab, which the base window must already have created.
    // This local hides the method pages(), so the method is called through this->.
    const QVector<QPair<int, ListWindow *>> pages = {{1, payments}, {2, expenses}};
    for (const auto &p : pages) {
        QWidget *sheet = this->pages()->widget(p.first);
        auto *l = new QVBoxLayout(sheet);
        l->setContentsMargins(0, 0, 0, 0);
        // Adding the page to the layout makes the tab sheet its parent, which then also deletes
        // it.
        l->addWidget(p.second);
    }
    // Changing to a page runs its "查询统计".
    connect(this->pages(), &QTabWidget::currentChanged, this, [this, pages](int index) {
        // The lambda holds its own copy of the list, since the local is gone when a tab changes.
        // Index 2 queries the expenses alone, index 0 matches no entry, and a page whose tab is
        // hidden is not queried.
        for (const auto &p : pages)
            if (p.first == index && this->pages()->isTabVisible(index))
                guarded(this, [&] { p.second->runQuery(); });
    });
}
