/*
 * Collects the data of one gas in a field panel that the add dialog and the edit dialog share. The
 * add dialog resets the panel to a freshly proposed code, checks the input, stores it and starts
 * over, so several gases can be entered in a row. The edit dialog stores nothing: its caller fills
 * the panel, waits for the result and reads fields() back. The proposed code is remembered beside
 * the field, because the check and the insert need to know which code was handed out and not
 * merely what the field holds now.
 */
#include "masterdata/ui/gasdialogs.h"
#include "common/ui/typedfields.h"
#include "common/numbering.h"
#include "common/ui/dialogparts.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

GasFieldsPanel::GasFieldsPanel(const QString &nameCaption, QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    // Eleven slots let the index match the number in the object name, Edit1 to Edit10; slot 0
    // stays null.
    m_edits.resize(11);
    const QStringList captions = {QString(), "气体编号", nameCaption, "型号规格", "备注说明", "期初满瓶数量",
                                  "期初空瓶数量", "员工满瓶提成金额", "员工空瓶提成金额", "库存上限数量",
                                  "库存下限数量"};
    for (int i = 1; i <= 10; ++i) {
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QStringLiteral("Edit%1").arg(i));
        m_edits[i]->setMinimumWidth(220);
    }
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("cbdw"));
    m_unit->setEditable(true);
    m_company = new QComboBox(this);
    m_company->setObjectName(QStringLiteral("cbssgs"));
    m_company->setEditable(true);
    form->addRow(captions[1], m_edits[1]);
    form->addRow(captions[2], m_edits[2]);
    form->addRow(QStringLiteral("所属公司"), m_company);
    form->addRow(captions[4], m_edits[4]);
    // hidden fields: what they hold is still carried into the saves
    for (int i : {3, 5, 6, 7, 8, 9, 10})
        m_edits[i]->hide();

    LimitToColumns(QStringLiteral("s_spmcb"), {{m_edits[1], "spbh"}, {m_edits[2], "spmc"}, {m_edits[3], "xhgg"},
                                               {m_edits[4], "bzsm"}, {m_company, "ssgs"}, {m_unit, "dw"}});
    m_unit->hide();
}

// value() returns null for a number outside the vector, and slot 0 is null as well, so callers
// must keep to 1..10.
QLineEdit *GasFieldsPanel::edit(int n) const { return m_edits.value(n); }

void GasFieldsPanel::reset()
{
    clear();
    m_edits[1]->setText(GetNextGasCode());
}

void GasFieldsPanel::clear()
{
    m_edits[1]->clear();
    m_edits[2]->clear();
    m_edits[3]->clear();
    m_unit->clear();
    m_unit->addItems(GasNames::units());
    // Adding items to an empty combo box selects the first one, so the text is blanked afterwards;
    // otherwise a new gas would start with a unit nobody chose. The company list below needs the
    // same.
    m_unit->setEditText(QString());
    m_company->clear();
    m_company->addItems(GasNames::companies());
    m_company->setEditText(QString());
    for (int i = 4; i <= 10; ++i)
        m_edits[i]->clear();
}

// Numbers are passed on as the text typed, without any parsing here. The hidden fields are
// included, so whoever fills the panel must fill those too or they come back empty.
GasNameFields GasFieldsPanel::fields() const
{
    GasNameFields f;
    f.spbh = m_edits[1]->text();
    f.spmc = m_edits[2]->text();
    f.xhgg = m_edits[3]->text();
    f.bzsm = m_edits[4]->text();
    f.ssgs = m_company->currentText();
    f.qcmpsl = m_edits[5]->text();
    f.qckpsl = m_edits[6]->text();
    f.mptcje = m_edits[7]->text();
    f.kptcje = m_edits[8]->text();
    f.sx = m_edits[9]->text();
    f.xx = m_edits[10]->text();
    return f;
}

Tformxzspxx::Tformxzspxx(QWidget *owner, std::function<void()> afterSave)
    : QDialog(owner), m_afterSave(std::move(afterSave))
{
    SetupFixedDialog(this, QStringLiteral("formxzspxx"), QStringLiteral("新增气体"));
    auto *v = new QVBoxLayout(this);
    m_panel = new GasFieldsPanel(QStringLiteral("气体名称"), this);
    v->addWidget(m_panel);
    AddSaveBackButtons(this, v, [this] { save(); }, [this] { ini(); });
    setFixedSize(sizeHint());
}

void Tformxzspxx::ini()
{
    guarded(this, [&] {
        // Emptied first: if fetching the next code throws, no proposal of the previous gas is left
        // behind for the next save.
        m_proposed.clear();
        m_panel->reset();
        m_proposed = m_panel->edit(1)->text();
    });
    MarkUntouched(this);   // the next entry starts untouched
}

void Tformxzspxx::save()
{
    guarded(this, [&] {
        const GasNameFields f = m_panel->fields();
        // An empty text means the input is acceptable; otherwise it is the message to show, and
        // the fields stay as typed.
        const QString problem = GasNames::checkNew(f, m_proposed);
        if (!problem.isEmpty()) {
            Msg::information(this, problem);
            return;
        }
        const QString code = GasNames::insert(f, m_proposed);
        // insert() returns the code the gas was really stored under. If that is not the one in the
        // field, the user is told both.
        if (code != f.spbh)
            Msg::information(this, Numbering::codeTakenMessage(f.spbh, code), QStringLiteral("提示"));
        if (m_afterSave)
            m_afterSave();
        // Comes last because it wipes the fields and fetches the code for the next gas.
        ini();
    });
}

TFormxgspxxz::TFormxgspxxz(QWidget *owner) : QDialog(owner)
{
    SetupFixedDialog(this, QStringLiteral("Formxgspxxz"), QStringLiteral("修改气体信息"));
    auto *v = new QVBoxLayout(this);
    m_panel = new GasFieldsPanel(QStringLiteral("产品名称"), this);
    // The code is the key the caller updates by, so it can be seen but not changed.
    m_panel->edit(1)->setReadOnly(true);
    v->addWidget(m_panel);
    QPushButton *ok = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    QPushButton *back = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    v->addLayout(ButtonRow({ok, back}));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
}
