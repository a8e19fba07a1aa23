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
    Edit1 = newEdit(this, QStringLiteral("Edit1"));
    Edit2 = newEdit(this, QStringLiteral("Edit2"), true);
    Edit3 = newEdit(this, QStringLiteral("Edit3"));
    Edit3->setStyleSheet(QStringLiteral("background-color: aqua"));
    Edit4 = newEdit(this, QStringLiteral("Edit4"), true);
    Edit5 = newEdit(this, QStringLiteral("Edit5"));
    Edit6 = newEdit(this, QStringLiteral("Edit6"), true);
    Edit7 = newEdit(this, QStringLiteral("Edit7"));
    cbgg = new QComboBox(this);
    cbgg->setObjectName(QStringLiteral("cbgg"));
    cbgg->setEditable(true);
    cbgg->setInsertPolicy(QComboBox::NoInsert);
    cbgg->setMaxVisibleItems(22);
    LimitToColumns(QStringLiteral("q_czb"), {{Edit3, "spbh"}, {Edit4, "spmc"}, {Edit7, "bzsm"}});
    FilterNumericKey(Edit5);
    Edit5->installEventFilter(this);   // Enter is dropped too

    BitBtn12 = MakeButton(this, QStringLiteral("BitBtn12"), QStringLiteral(">>>"));
    BitBtn5 = MakeButton(this, QStringLiteral("BitBtn5"), QStringLiteral(">>>"));
    for (QPushButton *b : {BitBtn12, BitBtn5})
        b->setFixedWidth(40);
    BitBtn3 = MakeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("打印预览"));
    BitBtn1 = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    BitBtn2 = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    BitBtn4 = MakeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("报表设计"));
    m_ini = MakeButton(this, QStringLiteral("ini"), QStringLiteral("ini"));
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
    add(0, QStringLiteral("日期"), Edit1, BitBtn12);
    add(1, QStringLiteral("充装单号"), Edit2);
    add(2, QStringLiteral("气体编号"), Edit3, BitBtn5);
    add(3, QStringLiteral("气体名称"), Edit4);
    add(4, QStringLiteral("规格"), cbgg, new QLabel(QStringLiteral("公斤"), this));
    add(5, QStringLiteral("充装数量"), Edit5);
    add(6, QStringLiteral("充装吨数"), Edit6);
    add(7, QStringLiteral("备注说明"), Edit7);
    g->setColumnStretch(1, 1);
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addStretch(1);
    // The size box is made after the fields below it: Tab goes through them as they stand.
    TabChain({Edit1, BitBtn12, Edit2, Edit3, BitBtn5, Edit4, cbgg, Edit5, Edit6, Edit7, BitBtn3});
    auto *row = ButtonRow({BitBtn3, BitBtn1, BitBtn2, BitBtn4});
    v->addLayout(row);

    connect(m_ini, &QPushButton::clicked, this, [this] { guarded(this, [&] { ini(); }); });
    connect(BitBtn12, &QPushButton::clicked, this, [this] {
        if (PickDateInto(Edit1, this))
            Edit3->setFocus();
    });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { guarded(this, [&] { pickGas(); }); });
    connect(cbgg, &QComboBox::currentTextChanged, this, [this] { updateTons(); });
    connect(cbgg, &QComboBox::editTextChanged, this, [this] { updateTons(); });
    connect(Edit5, &QLineEdit::textChanged, this, [this] { updateTons(); });
    ConnectSave(BitBtn1, this, [this] { guarded(this, [&] { save(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded(this, [&] { preview(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { guarded(this, [&] { design(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormxzqcz::eventFilter(QObject *o, QEvent *e)
{
    if (o == Edit5 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(o, e);
}

void TFormxzqcz::ini()
{
    m_loadedNumber.clear();
    Edit1->setText(QDate::currentDate().toString(kDate));
    Edit2->setText(GetNextFillingNo());
    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit6, Edit7})
        e->clear();
    cbgg->clear();
    for (double size : OtherParameters::sizes())
        cbgg->addItem(Filling::numberText(size));
    cbgg->setCurrentIndex(-1);
    cbgg->setEditText(QString());
    Edit6->clear();
    MarkUntouched(this);   // the next entry starts untouched
}

void TFormxzqcz::loadStored(const QVariantMap &r)
{
    ini();
    Edit1->setText(Dialect::toDate(r.value(QStringLiteral("drq"))).toString(kDate));
    Edit2->setText(r.value(QStringLiteral("djh")).toString());
    Edit3->setText(r.value(QStringLiteral("spbh")).toString());
    Edit4->setText(r.value(QStringLiteral("spmc")).toString());
    cbgg->setEditText(Filling::numberText(r.value(QStringLiteral("xhgg")).toDouble()));
    Edit5->setText(Filling::numberText(r.value(QStringLiteral("czpsl")).toDouble()));
    Edit6->setText(Filling::numberText(r.value(QStringLiteral("czqsl")).toDouble()));
    Edit7->setText(r.value(QStringLiteral("bzsm")).toString());
    m_loadedNumber = Edit2->text();
}

Filling::Texts TFormxzqcz::texts() const
{
    return {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(),
            cbgg->currentText(), Edit5->text(), Edit6->text(), Edit7->text()};
}

bool TFormxzqcz::check(Filling::Texts &t)
{
    const Filling::Check c = Filling::validate(t);
    Edit6->setText(t.tons);
    if (c.ok())
        return true;
    Msg::information(this, c.message);
    if (c.focusCount)
        Edit5->setFocus();
    return false;
}

void TFormxzqcz::pickGas()
{
    // The caller's search takes the code as well as the name and size (the dialog's own
    // "查询" searches name and size only).
    const PickListProfile profile = PickLists::dcsp();
    EntrySearch::setGasNameSearch(dbhouse->q(profile.queryName), QVariant(Edit3->text()));
    const PickListDialog::Result r = PickListDialog::pick(this, profile);
    if (r) {
        Edit3->setText(r.row.str(QStringLiteral("spbh")));
        Edit4->setText(r.row.str(QStringLiteral("spmc")));
        cbgg->setFocus();
    } else if (r.status == PickListDialog::NotFound) {
        Edit3->setFocus();
    }
}

void TFormxzqcz::updateTons() { Edit6->setText(Filling::tonsText(cbgg->currentText(), Edit5->text(), Edit6->text())); }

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
    const Filling::SaveResult res = Filling::save(r, m_loadedNumber);
    if (m_onSaved)
        m_onSaved(res.number);
    if (res.mode == Filling::Mode::Change) {
        Msg::information(this, QStringLiteral("修改成功！"));
        accept();
        return;
    }
    ini();
}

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
    Edit1 = addFilter(QStringLiteral("气体名称"), QStringLiteral("Edit1"));
    Edit2 = addFilter(QStringLiteral("日期从"), QStringLiteral("Edit2"), 100);
    QPushButton *b2 = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn2"), [] {});
    Edit3 = addFilter(QStringLiteral("到"), QStringLiteral("Edit3"), 100);
    QPushButton *b3 = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn3"), [] {});
    ShowDateButtonsOnFocus(this, {{Edit2, b2}, {Edit3, b3}});
    Edit2->setText(QDate::currentDate().addDays(-15).toString(kDate));
    Edit3->setText(QDate::currentDate().toString(kDate));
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
    Filling::setListQuery(q, Edit1->text(), DocumentList::filterDate(Edit2->text()), DocumentList::filterDate(Edit3->text()));
}

void TFormrkglyhp::afterSave()
{
    // The list's own statement once more, the cursor on the last row.
    guarded(this, [&] {
        reopen();
        grid()->selectRow(grid()->gridModel()->rowCount() - 1);
    });
}

void TFormrkglyhp::addRecord()
{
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
    QVariantMap record;
    for (const QString &f : {"djh", "drq", "spbh", "spmc", "xhgg", "czpsl", "czqsl", "bzsm"})
        record.insert(f, grid()->gridModel()->value(row, f));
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

VELMORA_REGISTER_WINDOW(TFormrkglyhp);
