#include "masterdata/ui/fuelstationwindows.h"
#include "masterdata/fuelstations.h"
#include "common/ui/dialogparts.h"
#include "common/ui/typedfields.h"
#include "common/ui/windowregistry.h"
#include "data/dbhouse.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VELMORA_REGISTER_WINDOW(TFormjyzgl);

TFormjyzgl::TFormjyzgl(QWidget *parent) : ListWindow(parent)
{
    setObjectName(QStringLiteral("Formjyzgl"));
    setupList(QStringLiteral("加油站管理"), QStringLiteral("qjyzcx"), QStringLiteral("dbgrid3"),
              {{"jyzmc", "加油站名称", GridColumn::Type::Text, {}, 260},
               {"lxdh", "联系电话", GridColumn::Type::Text, {}, 180}});
    Edit1 = addFilter(QStringLiteral("加油站名称"), QStringLiteral("Edit1"));
    addStandardButton(ActQuery);
    addStandardButton(ActAdd);
    addStandardButton(ActDelete);
    addStandardButton(ActExport);
    addStandardButton(ActClose);
    showRecordCount();
}

void TFormjyzgl::buildQuery(Query &q) { FuelStations::setListQuery(q, Edit1->text()); }

void TFormjyzgl::addRecord()
{
    TFormxzjyz dialog(this, [this] { runQuery(); });
    dialog.ini();
    Modal::exec(&dialog);
}

void TFormjyzgl::deleteRecord()
{
    if (!Msg::question(this, QStringLiteral("您确定要删除此条记录吗？")))
        return;
    FuelStations::remove(grid()->currentValue(QStringLiteral("iid")).toLongLong());
    runQuery();
}

TFormxzjyz::TFormxzjyz(QWidget *owner, std::function<void()> afterSave) : QDialog(owner), m_afterSave(std::move(afterSave))
{
    SetupFixedDialog(this, QStringLiteral("Formxzjyz"), QStringLiteral("新增加油站名称"));
    auto *v = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(240);
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    form->addRow(QStringLiteral("加油站名称"), Edit1);
    form->addRow(QStringLiteral("联系电话"), Edit4);
    LimitToColumns(QStringLiteral("w_jyzmcb"), {{Edit1, "jyzmc"}, {Edit4, "lxdh"}});
    v->addLayout(form);
    QPushButton *save = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    QPushButton *back = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    QPushButton *ini = MakeButton(this, QStringLiteral("ini"), QStringLiteral("ini"));
    ini->hide();
    v->addLayout(ButtonRow({save, back}));
    ConnectSave(save, this, [this] { this->save(); });
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(ini, &QPushButton::clicked, this, &TFormxzjyz::ini);
    setFixedSize(sizeHint());
}

void TFormxzjyz::ini()
{
    Edit1->clear();
    Edit4->clear();
    MarkUntouched(this);   // the next entry starts untouched
}

void TFormxzjyz::save()
{
    guarded(this, [&] {
        const QString name = Edit1->text();
        if (name.isEmpty()) {
            Msg::information(this, QStringLiteral("加油站名称不能为空！"));
            return;
        }
        if (FuelStations::exists(name)
            && !Msg::question(this, QStringLiteral("该加油站名称已经存在，要覆盖原有记录吗？")))
            return;
        const bool changed = FuelStations::save(name, Edit4->text());
        if (m_afterSave)
            m_afterSave();
        if (changed) {
            Msg::information(this, QStringLiteral("修改成功！"));
            accept();
        } else {
            ini();
            Msg::information(this, QStringLiteral("保存成功！"));
        }
    });
}
