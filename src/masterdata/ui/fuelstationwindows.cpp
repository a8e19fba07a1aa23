/*
 * Shows the fuel stations as a list and adds, overwrites or deletes them. The list window hands
 * its name filter to the query through buildQuery, and both deleting and saving end in runQuery,
 * so the grid is fetched again after a change. The entry dialog knows nothing of the list: it
 * receives that refresh as a callback and calls it after each save while it is still open. ini()
 * has to run before the dialog is shown and again after each new station, so that every entry
 * starts from empty, untouched fields.
 */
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
    m_name = addFilter(QStringLiteral("加油站名称"), QStringLiteral("Edit1"));
    addStandardButton(ActQuery);
    addStandardButton(ActAdd);
    addStandardButton(ActDelete);
    addStandardButton(ActExport);
    addStandardButton(ActClose);
    showRecordCount();
}

void TFormjyzgl::buildQuery(Query &q) { FuelStations::setListQuery(q, m_name->text()); }

void TFormjyzgl::addRecord()
{
    // The dialog lives on the stack for the modal run, so the window captured by the callback
    // outlives it.
    TFormxzjyz dialog(this, [this] { runQuery(); });
    dialog.ini();
    Modal::exec(&dialog);
}

void TFormjyzgl::deleteRecord()
{
    if (!Msg::question(this, QStringLiteral("您确定要删除此条记录吗？")))
        return;
    // The row is identified by iid, which is not one of the two displayed columns; the list query
    // has to deliver it as well.
    FuelStations::remove(grid()->currentValue(QStringLiteral("iid")).toLongLong());
    runQuery();
}

TFormxzjyz::TFormxzjyz(QWidget *owner, std::function<void()> afterSave) : QDialog(owner), m_afterSave(std::move(afterSave))
{
    SetupFixedDialog(this, QStringLiteral("Formxzjyz"), QStringLiteral("新增加油站名称"));
    auto *v = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_name->setMinimumWidth(240);
    m_phone = new QLineEdit(this);
    m_phone->setObjectName(QStringLiteral("Edit4"));
    form->addRow(QStringLiteral("加油站名称"), m_name);
    form->addRow(QStringLiteral("联系电话"), m_phone);
    LimitToColumns(QStringLiteral("w_jyzmcb"), {{m_name, "jyzmc"}, {m_phone, "lxdh"}});
    v->addLayout(form);
    AddSaveBackButtons(this, v, [this] { save(); }, [this] { ini(); });
    // The size is frozen only after all rows and buttons are in the layout, since sizeHint()
    // counts what is there at that moment.
    setFixedSize(sizeHint());
}

void TFormxzjyz::ini()
{
    m_name->clear();
    m_phone->clear();
    MarkUntouched(this);   // the next entry starts untouched
}

// The name decides between adding and overwriting: an existing one needs a confirmed question, and
// declining it leaves the input as typed.
void TFormxzjyz::save()
{
    guarded(this, [&] {
        const QString name = m_name->text();
        if (name.isEmpty()) {
            Msg::information(this, QStringLiteral("加油站名称不能为空！"));
            return;
        }
        if (FuelStations::exists(name)
            && !Msg::question(this, QStringLiteral("该加油站名称已经存在，要覆盖原有记录吗？")))
            return;
        const bool changed = FuelStations::save(name, m_phone->text());
        // Runs before the message box, so the list behind already shows the result while the
        // message is up. An empty callback is allowed.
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
