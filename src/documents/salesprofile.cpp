/*
 * Describes the sales document as data: a single profile names the tables, column mappings, grid,
 * counters and print options, and callbacks add the number, the line formula and the commissions.
 * A line is edited in the scratch table, completed by salesFormula when it is posted, and mapped
 * to the server tables together with values of the header and the gas. The prefix of a mapping
 * source tells where the value comes from, such as h. for the header and l. for the line.
 */
#include "documents/documentprofile.h"
#include "documents/fieldmapping.h"
#include "common/numbering.h"

namespace {
using namespace FieldMaps;

// Sales lines: tons from the count and the cylinder size (kg), the amount from the price per ton.
void salesFormula(QVariantMap &line)
{
    // Without a cylinder size no tons can be worked out, so xsqsl and je keep what the line
    // already holds.
    if (FieldMapping::isEmptyText(line.value(QStringLiteral("xhgg"))))
        return;
    // Kilograms to tons: 10 cylinders of 50 kg are 0.5 t, and at a dj of 6000 je becomes 3000. An
    // empty count or price converts to 0.
    const double tons = line.value(QStringLiteral("xsmpsl")).toDouble() * line.value(QStringLiteral("xhgg")).toDouble() / 1000.0;
    line.insert(QStringLiteral("xsqsl"), tons);
    line.insert(QStringLiteral("je"), line.value(QStringLiteral("dj")).toDouble() * tons);
}

// Delivery commissions, only when the document names a delivery person.
void salesCommissions(ServerLine &row, const QVariantMap &header, const QVariantMap &gas)
{
    // The header's ygbh decides for the whole document. With it set, 4 full cylinders at a gas
    // rate mptcje of 1.5 give 6; without it both commissions are 0.
    const bool delivered = !FieldMapping::isEmptyText(header.value(QStringLiteral("ygbh")));
    row.set(QStringLiteral("mptcje"), delivered ? row.value(QStringLiteral("xsmpsl")).toDouble() * gas.value(QStringLiteral("mptcje")).toDouble() : 0.0);
    row.set(QStringLiteral("kptcje"), delivered ? row.value(QStringLiteral("shkpsl")).toDouble() * gas.value(QStringLiteral("kptcje")).toDouble() : 0.0);
}

TDocumentProfile makeSales()
{
    TDocumentProfile p;
    p.key = QStringLiteral("sales");
    p.formClass = QStringLiteral("TFormxzxsck");
    p.caption = QStringLiteral("气体销售管理");
    p.resetCaption = QStringLiteral("重填销售单");
    p.saveCaption = QStringLiteral("保存整张销售单");
    p.dateLabel = QStringLiteral("销售日期");
    p.numberLabel = QStringLiteral("销售单号");
    p.partnerCodeLabel = QStringLiteral("客户编号");
    p.partnerNameLabel = QStringLiteral("客户名称");
    p.totalCaption = QStringLiteral("总销售金额");
    p.numberPrefix = QStringLiteral("XS");
    // A callback rather than a value, because the profile is built once and would otherwise hold
    // one number for good.
    p.nextNumber = [] { return GetNextSalesNo(); };
    p.scratchTable = QStringLiteral("q_xsmxb");
    // The sources are empty here; ScratchTable::replaceLines fills in "r." plus the column's own
    // name. zdjh carries the print page key and has no counterpart in lineColumns.
    p.scratchColumns = {
        text("djh", {}), date("drq", {}), text("khbh", {}), text("khmc", {}), text("ygbh", {}), text("ygxm", {}),
        text("spbh", {}), text("spmc", {}), keep("xhgg", {}), text("dw", {}), keep("shkpsl", {}), keep("xsmpsl", {}),
        keep("dj", {}), keep("je", {}), keep("ljjpsl", {}), text("bzsm", {}), text("czy", {}), keep("xsqsl", {}),
        text("zdjh", {})};
    p.gridColumns = {
        {"spbh", "气体编号", false, true, false, 100},
        {"spmc", "气体名称", true, false, false, 160},
        {"xhgg", "规格(公斤)", true, false, true, 80},
        {"xsmpsl", "出库数量", false, false, true, 80},
        {"xsqsl", "出库吨数", true, false, true, 80},
        {"dj", "销售单价", false, false, true, 90},
        {"je", "销售金额", false, false, true, 100, true},
        {"bzsm", "备注", false, false, false, 160}};
    // spmc alone decides whether a line is blank: ScratchTable::dropBlank deletes such a line
    // whatever else was typed into it.
    p.blankColumn = QStringLiteral("spmc");
    p.blankValue = QStringLiteral("");
    p.totalColumn = QStringLiteral("je");
    p.beforePost = salesFormula;

    p.headerTable = QStringLiteral("q_xshzb");
    p.headerColumns = {
        text("djh", "h.djh"), date("drq", "h.drq"), text("khbh", "h.khbh"), text("khmc", "h.khmc"),
        num("zje", "h.zje"), constant("yskje", 0.0), constant("qkje", 0.0), text("ygbh", "h.ygbh"),
        text("ygxm", "h.ygxm"), text("bzsm", "h.bzsm"), text("czy", "h.czy"), text("lxr", "h.lxr")};
    p.lineTable = QStringLiteral("q_xsmxb");
    // Header values are repeated on the line. The two commission columns are mapped as 0 because
    // their amounts come from salesCommissions, not from a source column.
    p.lineColumns = {
        text("djh", "h.djh"), date("drq", "h.drq"), text("khbh", "h.khbh"), text("khmc", "h.khmc"),
        text("ygbh", "h.ygbh"), text("ygxm", "h.ygxm"), text("spbh", "l.spbh"), text("spmc", "l.spmc"),
        keep("xhgg", "l.xhgg"), constant("dw", QString()), constant("shkpsl", 0.0), num("xsmpsl", "l.xsmpsl"),
        num("dj", "l.dj"), num("je", "l.je"), constant("ljjpsl", 0.0), text("bzsm", "l.bzsm"), text("czy", "h.czy"),
        constant("mptcje", 0.0), constant("kptcje", 0.0), num("xsqsl", "l.xsqsl"), text("ssgs", "g.ssgs")};
    p.completeLine = salesCommissions;
    // Must name the gas columns that lineColumns takes with g. and that salesCommissions reads; a
    // rate absent from the gas map would count as 0.
    p.gasColumns = {QStringLiteral("ssgs"), QStringLiteral("mptcje"), QStringLiteral("kptcje")};
    p.extraTables = {{QStringLiteral("q_xszlcwb"),
                      {text("djh", "r.djh"), date("drq", "r.drq"), text("khbh", "r.khbh"), text("khmc", "r.khmc"),
                       text("spbh", "r.spbh"), text("spmc", "r.spmc"), keep("xhgg", "r.xhgg"), constant("dw", QString()),
                       num("sl", "r.xsmpsl"), num("dj", "r.dj"), num("je", "r.je"), constant("lx", QStringLiteral("销售"))}}};

    // The stock search shows czpsl minus xspsl, so cylinders counted into xspsl lower the balance
    // shown. Stock is kept per gas and size.
    CounterEffect stock;
    stock.table = QStringLiteral("q_qtpkcb");
    stock.column = QStringLiteral("xspsl");
    stock.keys = {{"spbh", "spbh", true}, {"xhgg", "xhgg", false}};
    stock.quantity = QStringLiteral("xsmpsl");
    CounterEffect held;
    held.table = QStringLiteral("q_khmxb");
    held.column = QStringLiteral("xssl");
    held.keys = {{"khbh", "khbh", true}, {"spbh", "spbh", true}};
    held.quantity = QStringLiteral("xsmpsl");
    // A customer's first sale of a gas finds no row, so one is created with its counts at 0. It
    // takes xhgg from that line, although the size is not part of the key.
    held.createMissing = true;
    held.createColumns = {
        text("khbh", "r.khbh"), text("khmc", "r.khmc"), text("spbh", "r.spbh"), text("spmc", "r.spmc"),
        keep("xhgg", "r.xhgg"), constant("dw", QString()), constant("qcqsl", 0.0), constant("ljmpsl", 0.0),
        constant("ljkpsl", 0.0), constant("ljjpsl", 0.0), constant("xssl", 0.0), constant("hssl", 0.0),
        constant("hjsl", 0.0), constant("dqsl", 0.0)};
    p.counters = {stock, held};

    // The reverse path, used by ScratchTable::loadStored: stored lines go back into the scratch
    // columns of the same name. zdjh is left out, since assignPageKeys writes it.
    p.copyBackColumns = {
        text("djh", "r.djh"), date("drq", "r.drq"), text("khbh", "r.khbh"), text("khmc", "r.khmc"), text("ygbh", "r.ygbh"),
        text("ygxm", "r.ygxm"), text("spbh", "r.spbh"), text("spmc", "r.spmc"), keep("xhgg", "r.xhgg"), text("dw", "r.dw"),
        keep("shkpsl", "r.shkpsl"), keep("xsmpsl", "r.xsmpsl"), keep("dj", "r.dj"), keep("je", "r.je"),
        keep("ljjpsl", "r.ljjpsl"), text("bzsm", "r.bzsm"), text("czy", "r.czy"), keep("xsqsl", "r.xsqsl")};
    p.partnerCodeColumn = QStringLiteral("khbh");
    p.partnerKind = StoredCodes::Kind::Customer;
    p.partnerNameColumn = QStringLiteral("khmc");
    p.reportTemplate = QStringLiteral("wbq_yhpc.rmf");
    p.printQuantity = QStringLiteral("xsmpsl");
    p.printReturnedEmpties = QStringLiteral("shkpsl");
    p.printCylinderCounts = true;
    p.printPaidOwed = true;
    p.printTons = true;
    p.printPriceRoundedInPreview = true;
    return p;
}
}

namespace DocumentProfiles {
const TDocumentProfile &sales()
{
    // Built on the first call and kept until the program ends, which ScratchTable relies on
    // because it holds only a reference to its profile.
    static const TDocumentProfile p = makeSales();
    return p;
}
}
