/*
 * Supplies the entry form and the list window for recovery documents, both thin layers over shared
 * base classes. The form passes its two picks to base helpers, while config() describes the list's
 * columns and titles and, through makeForm, ties the list to that form.
 */
#include "documents/ui/recoverywindows.h"
#include "common/ui/windowregistry.h"

TFormxzzl::TFormxzzl(QWidget *parent) : TDocumentEntryForm(DocumentProfiles::recovery(), parent) {}

void TFormxzzl::pickPartner() { pickCustomer(); }

void TFormxzzl::pickGas(int row)
{
    // The unit is passed as the fixed value "瓶" and not among the fields to copy, unlike the
    // return form, which copies dw from the gas.
    pickGasName(row, {QStringLiteral("spbh"), QStringLiteral("spmc")}, {{"dw", QStringLiteral("瓶")}}, QStringLiteral("sl"));
}

namespace {
using T = GridColumn::Type;
DocumentListConfig config()
{
    DocumentListConfig c;
    // The config holds only a pointer, so the profile has to outlive it.
    c.profile = &DocumentProfiles::recovery();
    c.objectName = QStringLiteral("Formxszlgl");
    c.caption = QStringLiteral("空瓶回收管理");
    c.nameLabel = QStringLiteral("客户名称");
    c.listTitle = QStringLiteral("回收汇总列表");
    c.headerColumns = {{"djh", "回收单号", T::Text, {}, 130},
                       {"drq", "回收日期", T::Date, {}, 90},
                       {"khbh", "客户编号", T::Text, {}, 90},
                       {"khmc", "客户名称", T::Text, {}, 180},
                       {"bzsm", "备注说明", T::Text, {}, 180},
                       {"czy", "操作员", T::Text, {}, 80}};
    c.tabTitle = QStringLiteral("回收明细");
    c.lineColumns = {{"spbh", "气体编号", T::Text, {}, 90},
                     {"spmc", "气体名称", T::Text, {}, 150},
                     {"dw", "单位", T::Text, {}, 60},
                     {"sl", "回收数量", T::Float, {}, 90},
                     {"djh", "回收单号", T::Text, {}, 130}};
    c.exportHeaders = QStringLiteral("导出汽体并回收汇总列表");
    c.exportLines = QStringLiteral("导出气体美工回收明细表");
    c.makeForm = [](QWidget *owner) -> TDocumentEntryForm * { return new TFormxzzl(owner); };
    return c;
}
}

TFormxszlgl::TFormxszlgl() : DocumentListWindow(config()) {}

VELMORA_REGISTER_WINDOW(TFormxszlgl);
