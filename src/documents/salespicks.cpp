/*
 * Describes the full-cylinder stock pick dialog as a profile: a shared base completed with prompt,
 * columns and size, plus a callback that hands the typed text to the stock search in SalesEntry.
 */
#include "documents/salespicks.h"
#include "documents/salesentry.h"

namespace SalesPicks {
PickListProfile dcqtpxx()
{
    using T = GridColumn::Type;
    PickListProfile p = PickLists::base(QStringLiteral("TFormdcqtpxx"), QStringLiteral("满瓶库存查询"), QStringLiteral("qdcsp"));
    p.prompt = QStringLiteral("输入气体名称或编号");
    p.columns = {{"spbh", "气体编号", T::Text, {}, 120},
                 {"spmc", "气体名称", T::Text, {}, 260},
                 {"xhgg", "规格(公斤)", T::Float, {}, 110},
                 {"kcpsl2", "当前库存数量", T::Float, {}, 120}};
    p.search = [](Query &q, const QString &text) { SalesEntry::setFullStockOwnSearch(q, text); };
    p.focusGrid = true;
    p.size = QSize(815, 551);
    return p;
}
}
