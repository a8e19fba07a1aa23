/*
 * Fills in what is particular to stock-in documents on top of two shared base classes. The entry
 * form overrides the two pick steps: one copies the chosen supplier into the form, the other hands
 * the base class the columns, unit and price lookup for a gas line. The list window is described
 * by config() alone, whose factory creates that same entry form.
 */
#include "documents/ui/stockinwindows.h"
#include "documents/salesentry.h"
#include "masterdata/ui/picklistdialog.h"
#include "common/ui/windowregistry.h"
#include <QLineEdit>

TFormxzrkyhpq::TFormxzrkyhpq(QWidget *parent) : TDocumentEntryForm(DocumentProfiles::stockIn(), parent) {}

void TFormxzrkyhpq::pickPartner()
{
    // The code now in the form is passed to the picker. When nothing is picked the result tests
    // false, and the supplier fields and the focus stay as they were.
    const auto r = PickListDialog::pickBy(this, PickLists::dcgysxx(), m_partnerCode->text());
    if (r) {
        m_partnerCode->setText(r.row.str(QStringLiteral("gysbh")));
        m_partnerName->setText(r.row.str(QStringLiteral("gysmc")));
        m_contact->setText(r.row.str(QStringLiteral("lxr")));
        m_remark->setFocus();
    }
}

void TFormxzrkyhpq::pickGas(int row)
{
    pickGasName(row, {QStringLiteral("spbh"), QStringLiteral("spmc"), QStringLiteral("xhgg")}, {{"dw", QStringLiteral("吨")}},
                QStringLiteral("rkmpsl"), [this](QVariantMap &line) {
                    // The lambda reads spbh from the line, so the line must already hold the
                    // picked gas when it runs. The supplier code is read at that moment, not when
                    // the pick starts. insert() replaces a dj already in the map.
                    line.insert(QStringLiteral("dj"), SalesEntry::partnerPrice(m_partnerCode->text(), line.value(QStringLiteral("spbh")).toString(),
                                                                               QStringLiteral("供货商")));
                });
}

namespace {
using T = GridColumn::Type;
DocumentListConfig config()
{
    DocumentListConfig c;
    c.profile = &DocumentProfiles::stockIn();
    c.objectName = QStringLiteral("Formrkglyhpq");
    c.caption = QStringLiteral("气体入库管理");
    c.nameLabel = QStringLiteral("供应商名称");
    c.listTitle = QStringLiteral("气体入库单汇总列表");
    c.headerColumns = {{"djh", "入库单号", T::Text, {}, 130},
                       {"drq", "日期", T::Date, {}, 90},
                       {"gysbh", "供应商编号", T::Text, {}, 90},
                       {"gysmc", "供应商名称", T::Text, {}, 180},
                       {"zje", "总金额", T::Float, GridColumn::Money, 100},
                       {"bzsm", "备注说明", T::Text, {}, 180},
                       {"czy", "操作员", T::Text, {}, 80}};
    c.tabTitle = QStringLiteral("入库单明细");
    c.lineColumns = {{"spbh", "气体编号", T::Text, {}, 90},
                     {"spmc", "气体名称", T::Text, {}, 150},
                     {"dw", "单位", T::Text, {}, 60},
                     {"dj", "进货单价", T::Float, {}, 90},
                     {"rkmpsl", "入库数量", T::Float, {}, 90},
                     {"je", "金额", T::Float, GridColumn::Money, 100},
                     {"bzsm", "备注", T::Text, {}, 150},
                     {"djh", "入库单号", T::Text, {}, 130}};
    c.totalCaption = QStringLiteral("总金额");
    // The sales list leaves this caption at its default; only stock-in sets its own.
    c.editCaption = QStringLiteral("修改/重打印");
    c.exportHeaders = QStringLiteral("导出产品入库单汇总列表");
    c.exportLines = QStringLiteral("导出入库明细表");
    c.makeForm = [](QWidget *owner) -> TDocumentEntryForm * { return new TFormxzrkyhpq(owner); };
    return c;
}
}

TFormrkglyhpq::TFormrkglyhpq() : DocumentListWindow(config()) {}

VELMORA_REGISTER_WINDOW(TFormrkglyhpq);
