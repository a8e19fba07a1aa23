/*
 * Supplies the settings of the list of stored sales documents; the constructor adds nothing to
 * them. config() fills one DocumentListConfig with captions, grid columns and a factory for the
 * entry form, and DocumentListWindow works from that. The last line enters the class in the window
 * registry.
 */
#include "documents/ui/saleslistwindow.h"
#include "documents/ui/salesentryform.h"
#include "common/ui/windowregistry.h"

namespace {
using T = GridColumn::Type;
DocumentListConfig config()
{
    DocumentListConfig c;
    // Only the address is kept, so the profile must live as long as the config is used.
    c.profile = &DocumentProfiles::sales();
    c.objectName = QStringLiteral("Formxsckgl");
    c.caption = QStringLiteral("气体销售出库管理");
    c.nameLabel = QStringLiteral("客户名称");
    c.listTitle = QStringLiteral("气体销售单汇总列表");
    c.headerColumns = {{"djh", "销售单号", T::Text, {}, 130},
                       {"drq", "日期", T::Date, {}, 90},
                       {"khbh", "客户编号", T::Text, {}, 80},
                       {"khmc", "客户名称", T::Text, {}, 180},
                       {"zje", "总金额", T::Float, GridColumn::Money, 100},
                       {"bzsm", "备注说明", T::Text, {}, 180},
                       {"czy", "操作员", T::Text, {}, 80}};
    c.tabTitle = QStringLiteral("销售库单明细");
    c.lineColumns = {{"spbh", "气体编号", T::Text, {}, 90},
                     {"spmc", "气体名称", T::Text, {}, 150},
                     {"xhgg", "规格(公斤)", T::Float, {}, 80},
                     {"xsmpsl", "出库数量", T::Float, {}, 80},
                     {"xsqsl", "出库吨数", T::Float, {}, 80},
                     {"dj", "单价", T::Float, {}, 90},
                     {"je", "销售金额", T::Float, GridColumn::Money, 100},
                     {"bzsm", "备注", T::Text, {}, 150},
                     {"djh", "销售单号", T::Text, {}, 130}};
    c.totalCaption = QStringLiteral("总金额");
    c.exportHeaders = QStringLiteral("导出产品销售单汇总列表");
    c.exportLines = QStringLiteral("导出销售明细表");
    // The lambda captures nothing, so it stays usable after config() has returned. Each call
    // creates a new form and passes the owner to its constructor.
    c.makeForm = [](QWidget *owner) -> TDocumentEntryForm * { return new TFormxzxsck(owner); };
    return c;
}
}

TFormxsckgl::TFormxsckgl() : DocumentListWindow(config()) {}

VELMORA_REGISTER_WINDOW(TFormxsckgl);
