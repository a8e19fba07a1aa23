/*
 * Lists the gas names and opens the dialogs that add, change, delete or import them. Deleting and
 * importing run the filtered query again, an add switches to the full list by name, and an edit
 * reopens the current query and returns to the edited row. For an edit this window does the whole
 * transfer: it copies the grid row into the dialog's panel, and after confirmation passes the
 * panel's fields to the update.
 */
#include "masterdata/ui/gaslistwindow.h"
#include "masterdata/ui/excelimportform.h"
#include "masterdata/ui/gasdialogs.h"
#include "masterdata/gasnames.h"
#include "common/ui/windowregistry.h"
#include "data/dbhouse.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <memory>

VELMORA_REGISTER_WINDOW(TFormspxxcx);

TFormspxxcx::TFormspxxcx(QWidget *parent) : ListWindow(parent)
{
    setObjectName(QStringLiteral("Formspxxcx"));
    setupList(QStringLiteral("气体信息管理"), QStringLiteral("qspxxcx"), QStringLiteral("dbgrid1"),
              {{"spbh", "气体编号", GridColumn::Type::Text, {}, 120},
               {"spmc", "气体名称", GridColumn::Type::Text, {}, 220},
               {"ssgs", "所属公司", GridColumn::Type::Text, {}, 220},
               {"bzsm", "备注", GridColumn::Type::Text, {}, 300}});
    m_gasName = addFilter(QStringLiteral("气体名称"), QStringLiteral("Edit1"));
    addStandardButton(ActQuery);
    addStandardButton(ActAdd);
    addStandardButton(ActEdit);
    addStandardButton(ActDelete);
    addStandardButton(ActExport);
    addButton(QStringLiteral("导入气体名称"), QStringLiteral("btnImport"), [this] { importGasNames(); });
    addStandardButton(ActClose);
    setHint(QStringLiteral("提示：添加记录，请点击“新增”按钮！"));
    showRecordCount();
    setSelectionFields(QStringLiteral("spbh"));
}

void TFormspxxcx::buildQuery(Query &q) { GasNames::setListQuery(q, m_gasName->text()); }

void TFormspxxcx::showAllByName()
{
    // Only a database error is swallowed here; any other exception travels on. loadGrid() runs in
    // both cases, so the grid follows the state of the query.
    try {
        GasNames::setAllByNameQuery(query());
        query().open();
    } catch (const DbError &) {
        // the list stays as the query left it
    }
    loadGrid();
}

void TFormspxxcx::addRecord()
{
    // Refreshes with the full list and not with runQuery(), so a new gas shows up even when its
    // name does not match the filter text.
    Tformxzspxx dialog(this, [this] { showAllByName(); });
    dialog.ini();
    Modal::exec(&dialog);
}

void TFormspxxcx::editRecord()
{
    const QString code = grid()->currentValue(QStringLiteral("spbh")).toString();
    TFormxgspxxz dialog(this);
    GasFieldsPanel *p = dialog.panel();
    p->clear();   // a stored gas needs no new code
    // Fifteen significant digits keep the stored value: with the default of six, 1234567.5 would
    // turn into 1.23457e+06 and be saved that way. A null value becomes "0".
    auto number = [&](const char *field) { return QString::number(grid()->currentValue(QString::fromLatin1(field)).toDouble(), 'g', 15); };
    p->edit(1)->setText(code);
    p->edit(2)->setText(grid()->currentValue(QStringLiteral("spmc")).toString());
    // The hidden fields have to be filled like the visible ones, because fields() returns them all
    // and the update below receives them.
    p->edit(3)->setText(grid()->currentValue(QStringLiteral("xhgg")).toString());
    p->m_unit->setEditText(grid()->currentValue(QStringLiteral("dw")).toString());
    p->edit(5)->setText(number("qcmpsl"));
    p->edit(6)->setText(number("qckpsl"));
    p->edit(7)->setText(number("mptcje"));
    p->edit(8)->setText(number("kptcje"));
    p->edit(9)->setText(number("sx"));
    p->edit(10)->setText(number("xx"));
    p->edit(4)->setText(grid()->currentValue(QStringLiteral("bzsm")).toString());
    p->m_company->setEditText(grid()->currentValue(QStringLiteral("ssgs")).toString());
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return;
    // Uses the code read before the dialog opened; the dialog cannot change it, so it still names
    // the same gas when the row is looked up again.
    GasNames::update(code, p->fields());
    reopen();
    relocateToSelectedKey();
}

void TFormspxxcx::deleteRecord()
{
    if (!Msg::question(this, QStringLiteral("您确定要删除选择的这条记录吗？")))
        return;
    // iid is not a displayed column, so the list query must supply it.
    GasNames::remove(grid()->currentValue(QStringLiteral("iid")).toLongLong());
    runQuery();
}

void TFormspxxcx::importGasNames()
{
    // The list shows the imported gases at once, as the other lists do after their import.
    if (RunExcelImport(ExcelImport::Kind::Gas, this))
        guarded(this, [this] { runQuery(); });
}
