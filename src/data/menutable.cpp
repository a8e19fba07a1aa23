/*
 * Holds the menu, its sub-items and the navigation buttons as constant tables tied together by
 * name: an item names its top-level entry, and a button may name the item it acts like. Lookups
 * walk the tables in order and compare names exactly, case included. Each table is built on its
 * first use and then kept, so pointers handed out by the lookups stay valid while the program
 * runs.
 */
#include "data/menutable.h"

namespace MenuTable {

const QVector<MenuTopDef> &tops()
{
    // The flags after the caption are hidden, then business. A hidden entry such as m_rccl is
    // still a business one, so its items remain grantable.
    static const QVector<MenuTopDef> t = {
        {QStringLiteral("m_jcsjgl"), QStringLiteral("基础数据管理")},
        {QStringLiteral("N49"), QStringLiteral("气体进货充装销售管理")},
        {QStringLiteral("m_rccl"), QStringLiteral("租赁管理"), true},
        {QStringLiteral("N13"), QStringLiteral("库存管理")},
        {QStringLiteral("N14"), QStringLiteral("财务管理")},
        {QStringLiteral("N50"), QStringLiteral("查询管理")},
        {QStringLiteral("m_czygl"), QStringLiteral("操作员管理")},
        {QStringLiteral("m_xtwh"), QStringLiteral("系统维护")},
        {QStringLiteral("About"), QStringLiteral("在线帮助"), false, false},
    };
    return t;
}

const QVector<MenuItemDef> &items()
{
    // Names identify items, window classes do not: N23 and N51 both open TFormxszlgl. The first
    // field must match a name in tops(), or grantable() drops the item.
    static const QVector<MenuItemDef> t = {
        {"m_jcsjgl", "N18", "气体名称管理", "TFormspxxcx"},
        {"m_jcsjgl", "s_khzlgl", "客户资料管理", "TFormkhxxgl"},
        {"m_jcsjgl", "N37", "供货商管理", "TFormgysxxgl"},
        {"m_jcsjgl", "N5", "员工管理", "TFormygcx"},
        {"m_jcsjgl", "N7", "客户/供货商价格管理", "TFormkhspjgcx"},
        {"m_jcsjgl", "s_qtsz", "其它设置/气体瓶规格设置", "TFormqtcs"},
        {"N49", "N8", "气体入库管理", "TFormrkglyhpq"},
        {"N49", "N3", "气体充装登记管理", "TFormrkglyhp"},
        {"N49", "N11", "气体销售登记管理", "TFormxsckgl"},
        {"N49", "", "-", ""},
        {"N49", "N23", "空瓶回收", "TFormxszlgl"},
        {"m_rccl", "N51", "气体瓶租赁管理", "TFormxszlgl"},
        {"m_rccl", "N52", "气体瓶租赁归还管理", "TFormghgl"},
        {"m_rccl", "N53", "气体瓶未还查询", "TFormwhcx"},
        {"N13", "N15", "气体库存查询", "TFormkpkccx"},
        {"N13", "N17", "气体瓶库存查询", "TFormmpkccx"},
        {"N13", "", "-", "", true},
        {"N13", "N6", "客户瓶结存查询", "TFormkhqtj"},
        {"N14", "N24", "财务收款管理", "TFormcwszgl"},
        {"N14", "N25", "财务应收款对账管理", "TFormcwskgl"},
        {"N14", "", "-", ""},
        {"N14", "N56", "财务付款管理", "TFormcwzcgl"},
        {"N14", "N57", "财务应付款对账管理", "TFormcwzcdzgl"},
        {"N14", "", "-", "", true},
        {"N14", "N28", "日常其它收支管理", "TFormrczcgl"},
        // Fuel cards: a right of its own, never shown in the menu; only the hidden
        // navigation button spSkinButton11 acts like it.
        {"N14", "m_ykczgl", "油卡充值管理", "TFormkjygl", true},
        {"N50", "N60", "气体入库查询", "TFormrkmxcx"},
        {"N50", "N16", "气体销售查询", "TFormckmxcx"},
        {"N50", "", "-", ""},
        {"N50", "N27", "利润查询", "TFormxslltj"},
        {"m_czygl", "s_xzczy", "编辑操作员", "Tuserfm"},
        {"m_czygl", "s_czysqgl", "操作员授权管理", "Tyhsqglfm"},
        {"m_xtwh", "s_csh", "系统初始化", "TFormxtcsh"},
        {"About", "N9", "软件操作帮助", ""},
        {"About", "N4", "在线帮助", "TFormzxbz"},
        {"About", "", "-", ""},
        {"About", "n22", "退出", ""},
    };
    return t;
}

const QVector<NavButtonDef> &navButtons()
{
    // The third field is a name from items(), the fourth a window class used when there is no such
    // item: spSkinButton9 has only the class, spSkinButton11 only the item.
    static const QVector<NavButtonDef> t = {
        {"spSkinButton13", "气体名称管理", "N18", ""},
        {"spSkinButton1", "供应商资料管理", "N37", ""},
        {"spSkinButton16", "客户资料管理", "s_khzlgl", ""},
        {"spSkinButton3", "气体入库管理", "N8", ""},
        {"spSkinButton14", "气体充装管理", "N3", ""},
        {"spSkinButton7", "气体销售登记", "N11", ""},
        {"spSkinButton6", "空瓶回收管理", "N23", ""},
        {"spSkinButton15", "气体库存查询", "N15", ""},
        {"spSkinButton2", "气体瓶库存查询", "N17", ""},
        {"spSkinButton12", "客户瓶结存查询", "N6", ""},
        {"spSkinButton5", "财务收款管理", "N24", ""},
        {"spSkinButton10", "财务应收款对账", "N25", ""},
        {"spSkinButton9", "加油站名称设置", "", "TFormjyzgl", true},
        {"spSkinButton11", "油卡充值管理", "m_ykczgl", "", true},
        {"spSkinButton4", "外调车队设置", "", "", true},
        {"spSkinButton8", "驾驶员信息设置", "", "", true},
    };
    return t;
}

const MenuItemDef *item(const QString &name)
{
    for (const auto &i : items())
        if (!i.name.isEmpty() && i.name == name)
            return &i;
    return nullptr;
}

const MenuTopDef *top(const QString &name)
{
    for (const auto &t : tops())
        if (t.name == name)
            return &t;
    return nullptr;
}

QVector<MenuItemDef> grantable()
{
    QVector<MenuItemDef> out;
    for (const auto &i : items()) {
        const MenuTopDef *t = top(i.top);
        // Hidden items are kept, so m_ykczgl can be granted though the menu does not show it.
        // Items under About drop out because its business flag is false. The result holds copies
        // in menu order.
        if (!i.name.isEmpty() && t && t->business)
            out << i;
    }
    return out;
}

}
