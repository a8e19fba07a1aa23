/*
 * Records gas fillings through an entry dialog and a list that opens it for adding and changing.
 * The dialog is prepared by ini for a new record or by loadStored for an existing one, and
 * m_loadedNumber tells save which of the two it is. Its texts go through check, then through
 * Filling::read into a record for saving, or into staged print data for a preview. After a save
 * the callback makes the list reload while the dialog is still open, and the list queries once
 * more when the dialog has gone.
 */
#include "documents/ui/fillingwindows.h"
#include "admin/otherparameters.h"
#include "common/ui/typedfields.h"
#include "admin/session.h"
#include "data/settings.h"
#include "common/ui/windowregistry.h"
#include "common/numbering.h"
#include "common/typedvalues.h"
#include "common/ui/datebuttons.h"
#include "common/ui/dialogparts.h"
#include "common/ui/keyfilters.h"
#include "common/ui/tbrdateform.h"
#include "data/dbhouse.h"
#include "documents/documentlist.h"
#include "documents/entrysearch.h"
#include "documents/printpipeline.h"
#include "masterdata/picklists.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit *newEdit(QWidget *parent, const QString &name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

const QString kDate = QStringLiteral("yyyy-MM-dd");
const QString kTemplate = QStringLiteral("wbq_cz.rmf");
}

TFormxzqcz::TFormxzqcz(QWidget *parent) : QDialog(parent)
{
    SetupFixedDialog(this, QStringLiteral("Formxzqcz"), QStringLiteral("气体充装登记"));
    setFixedSize(678, 420);
    m_date = newEdit(this, QStringLiteral("Edit1"));
    m_number = newEdit(this, QStringLiteral("Edit2"), true);
    m_gasCode = newEdit(this, QStringLiteral("Edit3"));
    m_gasCode->setStyleSheet(QStringLiteral("background-color: aqua"));
    m_gasName = newEdit(this, QStringLiteral("Edit4"), true);
    m_count = newEdit(this, QStringLiteral("Edit5"));
    m_tons = newEdit(this, QStringLiteral("Edit6"), true);
    m_remark = newEdit(this, QStringLiteral("Edit7"));
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("cbgg"));
    m_size->setEditable(true);
    m_size->setInsertPolicy(QComboBox::NoInsert);
    m_size->setMaxVisibleItems(22);
    LimitToColumns(QStringLiteral("q_czb"), {{m_gasCode, "spbh"}, {m_gasName, "spmc"}, {m_remark, "bzsm"}});
    FilterNumericKey(m_count);
    m_count->installEventFilter(this);   // Enter is dropped too

    m_pickDate = MakeButton(this, QStringLiteral("BitBtn12"), QStringLiteral(">>>"));
    m_pickGas = MakeButton(this, QStringLiteral("BitBtn5"), QStringLiteral(">>>"));
    for (QPushButton *b : {m_pickDate, m_pickGas})
        b->setFixedWidth(40);
    m_previewButton = MakeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("打印预览"));
    m_saveButton = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    m_closeButton = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    m_designButton = MakeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("报表设计"));
    m_ini = MakeButton(this, QStringLiteral("ini"), QStringLiteral("ini"));
    // Hidden but still connected below: a click raised by code runs ini().
    m_ini->hide();

    auto *g = new QGridLayout;
    auto add = [&](int row, const QString &label, QWidget *w, QWidget *extra = nullptr) {
        auto *l = new QLabel(label, this);
        l->setBuddy(w);
        g->addWidget(l, row, 0);
        g->addWidget(w, row, 1);
        if (extra)
            g->addWidget(extra, row, 2);
    };
    add(0, QStringLiteral("日期"), m_date, m_pickDate);
    add(1, QStringLiteral("充装单号"), m_number);
    add(2, QStringLiteral("气体编号"), m_gasCode, m_pickGas);
    add(3, QStringLiteral("气体名称"), m_gasName);
    add(4, QStringLiteral("规格"), m_size, new QLabel(QStringLiteral("公斤"), this));
    add(5, QStringLiteral("充装数量"), m_count);
    add(6, QStringLiteral("充装吨数"), m_tons);
    add(7, QStringLiteral("备注说明"), m_remark);
    g->setColumnStretch(1, 1);
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addStretch(1);
    // The size box is made after the fields below it: Tab goes through them as they stand.
    TabChain({m_date, m_pickDate, m_number, m_gasCode, m_pickGas, m_gasName, m_size, m_count, m_tons, m_remark, m_previewButton});
    auto *row = ButtonRow({m_previewButton, m_saveButton, m_closeButton, m_designButton});
    v->addLayout(row);

    connect(m_ini, &QPushButton::clicked, this, [this] { guarded(this, [&] { ini(); }); });
    connect(m_pickDate, &QPushButton::clicked, this, [this] {
        if (PickDateInto(m_date, this))
            m_gasCode->setFocus();
    });
    connect(m_pickGas, &QPushButton::clicked, this, [this] { guarded(this, [&] { pickGas(); }); });
    // An editable box can emit both signals for one edit, so updateTons has to bear running twice
    // in a row.
    connect(m_size, &QComboBox::currentTextChanged, this, [this] { updateTons(); });
    connect(m_size, &QComboBox::editTextChanged, this, [this] { updateTons(); });
    // textChanged also fires for setText, so ini and loadStored trigger the calculation too, not
    // just typing.
    connect(m_count, &QLineEdit::textChanged, this, [this] { updateTons(); });
    ConnectSave(m_saveButton, this, [this] { guarded(this, [&] { save(); }); });
    connect(m_previewButton, &QPushButton::clicked, this, [this] { guarded(this, [&] { preview(); }); });
    connect(m_designButton, &QPushButton::clicked, this, [this] { guarded(this, [&] { design(); }); });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormxzqcz::eventFilter(QObject *o, QEvent *e)
{
    // An Enter that a line edit passes on can click a QDialog's default button; returning true
    // stops it here, for the main and the keypad key.
    if (o == m_count && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(o, e);
}

// Resets the dialog for a new record. An empty m_loadedNumber marks it as new for save; the stored
// number is put there by loadStored.
void TFormxzqcz::ini()
{
    m_loadedNumber.clear();
    m_date->setText(QDate::currentDate().toString(kDate));
    m_number->setText(GetNextFillingNo());
    for (QLineEdit *e : {m_gasCode, m_gasName, m_count, m_tons, m_remark})
        e->clear();
    m_size->clear();
    for (double size : OtherParameters::sizes())
        m_size->addItem(Filling::numberText(size));
    // Adding the first item to an empty box selects it, so the selection and the text are cleared
    // to start without a size.
    m_size->setCurrentIndex(-1);
    m_size->setEditText(QString());
    // Cleared a second time because the changes to the size box have called updateTons.
    m_tons->clear();
    MarkUntouched(this);   // the next entry starts untouched
}

// ini comes first: it fills the size list and clears what the previous record left, and would wipe
// the values if it ran later.
void TFormxzqcz::loadStored(const QVariantMap &r)
{
    ini();
    m_date->setText(Dialect::toDate(r.value(QStringLiteral("drq"))).toString(kDate));
    m_number->setText(r.value(QStringLiteral("djh")).toString());
    m_gasCode->setText(r.value(QStringLiteral("spbh")).toString());
    m_gasName->setText(r.value(QStringLiteral("spmc")).toString());
    // Set as text rather than by choosing an item, so a size missing from the list still shows.
    m_size->setEditText(Filling::numberText(r.value(QStringLiteral("xhgg")).toDouble()));
    m_count->setText(Filling::numberText(r.value(QStringLiteral("czpsl")).toDouble()));
    // Set after size and count, whose change signals run updateTons; this way the stored tons
    // stand, not a recalculated figure.
    m_tons->setText(Filling::numberText(r.value(QStringLiteral("czqsl")).toDouble()));
    m_remark->setText(r.value(QStringLiteral("bzsm")).toString());
    m_loadedNumber = m_number->text();
}

// The order has to follow the members of Filling::Texts; all the values are strings, so a swap
// would compile unnoticed.
Filling::Texts TFormxzqcz::texts() const
{
    return {m_date->text(), m_number->text(), m_gasCode->text(), m_gasName->text(),
            m_size->currentText(), m_count->text(), m_tons->text(), m_remark->text()};
}

bool TFormxzqcz::check(Filling::Texts &t)
{
    const Filling::Check c = Filling::validate(t);
    // Goes back to the field before the result is looked at, so the field and the caller's texts
    // agree also after a failed check.
    m_tons->setText(t.tons);
    if (c.ok())
        return true;
    Msg::information(this, c.message);
    if (c.focusCount)
        m_count->setFocus();
    return false;
}

void TFormxzqcz::pickGas()
{
    // The caller's search takes the code as well as the name and size (the dialog's own
    // "查询" searches name and size only).
    const PickListProfile profile = PickLists::dcsp();
    Query q = PickLists::query(profile);
    EntrySearch::setGasNameSearch(q, QVariant(m_gasCode->text()));
    // Code and name change together and only on a pick. The focus then goes on to the size,
    // returns to the code if nothing was found, and otherwise stays.
    const PickListDialog::Result r = PickListDialog::pick(this, profile, q);
    if (r) {
        m_gasCode->setText(r.row.str(QStringLiteral("spbh")));
        m_gasName->setText(r.row.str(QStringLiteral("spmc")));
        m_size->setFocus();
    } else if (r.status == PickListDialog::NotFound) {
        m_gasCode->setFocus();
    }
}

void TFormxzqcz::updateTons() { m_tons->setText(Filling::tonsText(m_size->currentText(), m_count->text(), m_tons->text())); }

void TFormxzqcz::save()
{
    Filling::Texts t = texts();
    if (!check(t))
        return;
    Filling::Record r;
    QString error;
    if (!Filling::read(t, &r, &error)) {
        Msg::information(this, error);
        return;
    }
    r.operatorName = Session::CurrentOperatorName;
    // m_loadedNumber is empty for a new record and the stored number for a change; the mode that
    // comes back decides how the dialog goes on.
    const Filling::SaveResult res = Filling::save(r, m_loadedNumber);
    if (m_onSaved)
        m_onSaved(res.number);
    // A change ends the dialog; after a new record ini() prepares the next one, so several can be
    // entered in one go.
    if (res.mode == Filling::Mode::Change) {
        Msg::information(this, QStringLiteral("修改成功！"));
        accept();
        return;
    }
    ini();
}

// Works from the fields as they stand and does not save them, so a record can be previewed before
// it is stored.
void TFormxzqcz::preview()
{
    Filling::Texts t = texts();
    if (!check(t))
        return;
    QDate date;
    if (!ReadTypedDate(t.date.trimmed(), &date)) {
        Msg::information(this, QStringLiteral("日期“%1”不是有效的日期，请按2024-03-05的样式输入！").arg(t.date));
        return;
    }
    // Staged before the template runs, so that the report has this record to print. Without a
    // Global the three texts taken from it are empty.
    Filling::stagePrint(t, date, Session::CurrentOperatorName, Global ? Global->s_gsmc : QString(),
                        Global ? Global->s_gsdh : QString(), Global ? Global->s_gsdz : QString());
    RunReportTemplate(this, kTemplate, ReportAction::Preview);
}

void TFormxzqcz::design() { RunReportTemplate(this, kTemplate, ReportAction::Design); }

// ---------------------------------------------------------------------------------------

TFormrkglyhp::TFormrkglyhp()
{
    using T = GridColumn::Type;
    setObjectName(QStringLiteral("Formrkglyhp"));
    // editRecord reads eight of these fields back by name, so renaming or removing one affects it
    // too; czy is only shown.
    setupList(QStringLiteral("气体充装管理"), QStringLiteral("qrkhzcx"), QStringLiteral("dbgrid3"),
              {{"djh", "充装编号", T::Text, {}, 130},
               {"drq", "充装日期", T::Date, {}, 90},
               {"spbh", "气体编号", T::Text, {}, 80},
               {"spmc", "气体名称", T::Text, {}, 150},
               {"xhgg", "规格(公斤)", T::Float, {}, 80},
               {"czpsl", "充装数量", T::Float, {}, 80},
               {"czqsl", "充装吨数", T::Float, {}, 80},
               {"bzsm", "备注说明", T::Text, {}, 180},
               {"czy", "操作员", T::Text, {}, 80}});
    m_gasName = addFilter(QStringLiteral("气体名称"), QStringLiteral("Edit1"));
    m_from = addFilter(QStringLiteral("日期从"), QStringLiteral("Edit2"), 100);
    QPushButton *pickFrom = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn2"), [] {});
    m_to = addFilter(QStringLiteral("到"), QStringLiteral("Edit3"), 100);
    QPushButton *pickTo = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn3"), [] {});
    ShowDateButtonsOnFocus(this, {{m_from, pickFrom}, {m_to, pickTo}});
    m_from->setText(QDate::currentDate().addDays(-15).toString(kDate));
    m_to->setText(QDate::currentDate().toString(kDate));
    addStandardButton(ActQuery)->setObjectName(QStringLiteral("spSkinButton5"));
    addStandardButton(ActAdd)->setObjectName(QStringLiteral("spSkinButton2"));
    addStandardButton(ActEdit)->setObjectName(QStringLiteral("spSkinButton6"));
    addStandardButton(ActExport)->setObjectName(QStringLiteral("spSkinButton3"));
    addStandardButton(ActDelete)->setObjectName(QStringLiteral("spSkinButton1"));
    addStandardButton(ActClose)->setObjectName(QStringLiteral("spSkinButton4"));
    setHint(QStringLiteral("提示：请先点击“新增”按钮"));
    setSelectionFields(QStringLiteral("djh"));
}

void TFormrkglyhp::buildQuery(Query &q)
{
    Filling::setListQuery(q, m_gasName->text(), DocumentList::filterDate(m_from->text()), DocumentList::filterDate(m_to->text()));
}

void TFormrkglyhp::afterSave()
{
    // The list's own statement once more, the cursor on the last row.
    guarded(this, [&] {
        reopen();
        // With 12 rows this is row 11, the last one.
        grid()->selectRow(grid()->gridModel()->rowCount() - 1);
    });
}

void TFormrkglyhp::addRecord()
{
    // Declared before the dialog and so destroyed after it: the list is queried again once the
    // dialog is gone, also after a cancel or an exception.
    struct Requery {
        TFormrkglyhp *w;
        ~Requery() { guarded(w, [&] { w->runQuery(); }); }
    } requery{this};
    TFormxzqcz form(this);
    form.setOnSaved([this](const QString &) { afterSave(); });
    form.ini();
    Modal::exec(&form);
}

void TFormrkglyhp::editRecord()
{
    const int row = grid()->currentRow();
    // Copied out before the dialog opens, since afterSave reloads the grid model and moves the
    // cursor while it is still open.
    QVariantMap record;
    for (const QString &f : {"djh", "drq", "spbh", "spmc", "xhgg", "czpsl", "czqsl", "bzsm"})
        record.insert(f, grid()->gridModel()->value(row, f));
    // afterSave leaves the cursor on the last row; after the new query this puts it back on the
    // selected record.
    struct Requery {
        TFormrkglyhp *w;
        ~Requery()
        {
            guarded(w, [&] {
                w->runQuery();
                w->relocateToSelectedKey();
            });
        }
    } requery{this};
    TFormxzqcz form(this);
    form.setOnSaved([this](const QString &) { afterSave(); });
    form.loadStored(record);
    Modal::exec(&form);
}

void TFormrkglyhp::deleteRecord()
{
    if (!Msg::question(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    Filling::remove(grid()->currentValue(QStringLiteral("djh")).toString());
    runQuery();
}

// The dialog is not registered; the list creates it for each add or change.
VELMORA_REGISTER_WINDOW(TFormrkglyhp);
