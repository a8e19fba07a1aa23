/*
 * Describes two document kinds, bottle recovery and return, as profiles: labels, tables, column
 * maps, counter effects and hooks that run around a save or delete. The two are linked by zldjh,
 * which holds the djh of the recovery document that a return refers to. The returned and
 * outstanding counts on recovery lines are not kept up by adding and subtracting; the hooks have
 * RentalReturns count them anew from the stored return lines. Each profile is built once and
 * shared as a constant.
 */
#include "documents/documentprofile.h"
#include "documents/fieldmapping.h"
#include "documents/rentalreturns.h"
#include "common/numbering.h"
#include <algorithm>

namespace {
using namespace FieldMaps;

// A header without the key gives an empty text here and in rental(). hasReturns, lockRentals and
// recompute all do nothing for an empty number, so the hooks need no check of their own.
QString number(const QVariantMap &header) { return header.value(QStringLiteral("djh")).toString(); }
QString rental(const QVariantMap &header) { return header.value(QStringLiteral("zldjh")).toString(); }

// Recovery lines: the amount is the count times the price (no price is entered, so 0).
void recoveryFormula(QVariantMap &line)
{
    // A missing count or price reads as 0, so je is always set to a number.
    line.insert(QStringLiteral("je"), line.value(QStringLiteral("sl")).toDouble() * line.value(QStringLiteral("dj")).toDouble());
}

TDocumentProfile makeRecovery()
{
    TDocumentProfile p;
    p.key = QStringLiteral("recovery");
    p.formClass = QStringLiteral("TFormxzzl");
    p.caption = QStringLiteral("空瓶回收管理");
    p.resetCaption = QStringLiteral("重填回收单");
    p.saveCaption = QStringLiteral("保存整张回收单");
    p.dateLabel = QStringLiteral("回收日期");
    p.numberLabel = QStringLiteral("回收单号");
    p.partnerCodeLabel = QStringLiteral("客户编号");
    p.partnerNameLabel = QStringLiteral("客户名称");
    p.numberPrefix = QStringLiteral("ZL");
    // A function rather than a value: the profile is built only once, and a number drawn while
    // building it would be the same for every document.
    p.nextNumber = [] { return GetNextRecoveryNo(); };
    p.scratchTable = QStringLiteral("q_zlmxb");
    p.scratchColumns = {
        text("djh", {}), date("drq", {}), text("khbh", {}), text("khmc", {}), text("czy", {}), text("spbh", {}),
        text("spmc", {}), text("xhgg", {}), text("dw", {}), keep("sl", {}), keep("dj", {}), keep("je", {}),
        keep("ghsl", {}), keep("wghsl", {}), text("zdjh", {})};
    p.gridColumns = {
        {"spbh", "气体编号", false, true, false, 110},
        {"spmc", "气体名称", true, false, false, 200},
        {"dw", "单位", true, false, false, 70},
        {"sl", "数量", false, false, true, 100}};
    p.blankColumn = QStringLiteral("sl");
    p.blankValue = 0.0;
    // The grid has no price column, so this total is 0 unless a line already carries a price.
    p.totalColumn = QStringLiteral("je");
    p.beforePost = recoveryFormula;

    p.headerTable = QStringLiteral("q_zlhzb");
    p.headerColumns = {
        text("djh", "h.djh"), date("drq", "h.drq"), text("khbh", "h.khbh"), text("khmc", "h.khmc"),
        num("zje", "h.zje"), text("czy", "h.czy"), text("bzsm", "h.bzsm"), text("lxr", "h.lxr")};
    p.lineTable = QStringLiteral("q_zlmxb");
    // Date, partner and operator are taken from the header for every line, so the lines cannot
    // differ from it. ghsl and wghsl are written as 0 on each save, also on a re-save; afterSave
    // puts the true counts back. A line of 10 with 4 returned is first stored with 0 and 0, then
    // set to 4 and 6.
    p.lineColumns = {
        text("djh", "h.djh"), date("drq", "h.drq"), text("khbh", "h.khbh"), text("khmc", "h.khmc"),
        text("czy", "h.czy"), text("spbh", "l.spbh"), text("spmc", "l.spmc"), constant("xhgg", QString()),
        text("dw", "l.dw"), num("sl", "l.sl"), num("dj", "l.dj"), num("je", "l.je"), constant("ghsl", 0.0),
        constant("wghsl", 0.0)};

    CounterEffect recovered;
    recovered.table = QStringLiteral("q_khmxb");
    recovered.column = QStringLiteral("hssl");
    // Customer and gas together pick the counter row, so the same gas is counted apart for each
    // customer.
    recovered.keys = {{"khbh", "khbh", true}, {"spbh", "spbh", true}};
    recovered.quantity = QStringLiteral("sl");
    p.counters = {recovered};
    // The document is also a rental document: returns against it keep their counts true
    // when it is saved again.
    p.afterSave = [](PreparedStatements &st, const QVariantMap &header, const QVariantMap &) {
        // The check matters: for a document without returns, recompute would set wghsl to the full
        // count, 10 for a line of 10, in place of the 0 stored by lineColumns.
        if (RentalReturns::hasReturns(st, number(header)))
            RentalReturns::recompute(st, number(header));
    };

    // Here ghsl and wghsl are read from the stored row, not set to 0 as in lineColumns, so that
    // the recomputed counts come back.
    p.copyBackColumns = {
        text("djh", "r.djh"), date("drq", "r.drq"), text("khbh", "r.khbh"), text("khmc", "r.khmc"),
        text("czy", "r.czy"), text("spbh", "r.spbh"), text("spmc", "r.spmc"), text("xhgg", "r.xhgg"),
        text("dw", "r.dw"), num("sl", "r.sl"), num("dj", "r.dj"), num("je", "r.je"), num("ghsl", "r.ghsl"),
        num("wghsl", "r.wghsl")};
    p.partnerCodeColumn = QStringLiteral("khbh");
    p.partnerKind = StoredCodes::Kind::Customer;
    p.partnerNameColumn = QStringLiteral("khmc");
    p.reportTemplate = QStringLiteral("wbq_yhpzl.rmf");
    p.printQuantity = QStringLiteral("sl");
    return p;
}

TDocumentProfile makeReturn()
{
    // Unlike a recovery, this document has no price or amount: no total column and no formula are
    // set, and sl is the only number on a line.
    TDocumentProfile p;
    p.key = QStringLiteral("return");
    p.formClass = QStringLiteral("TFormxzgh");
    p.caption = QStringLiteral("归还管理");
    p.resetCaption = QStringLiteral("重填租赁单");
    p.saveCaption = QStringLiteral("保存整张租赁单");
    p.dateLabel = QStringLiteral("归还日期");
    p.numberLabel = QStringLiteral("归还单号");
    p.partnerCodeLabel = QStringLiteral("客户编号");
    p.partnerNameLabel = QStringLiteral("客户名称");
    p.numberPrefix = QStringLiteral("GH");
    p.nextNumber = [] { return GetNextReturnNo(); };
    p.scratchTable = QStringLiteral("q_ghmxb");
    p.scratchColumns = {
        text("djh", {}), text("zldjh", {}), date("drq", {}), text("khbh", {}), text("khmc", {}), text("czy", {}),
        text("spbh", {}), text("spmc", {}), text("xhgg", {}), text("dw", {}), keep("sl", {}), text("zdjh", {})};
    p.gridColumns = {
        {"spbh", "商品编号", false, true, false, 110},
        {"spmc", "商品名称", true, false, false, 200},
        {"xhgg", "规格型号", true, false, false, 100},
        {"dw", "单位", true, false, false, 70},
        {"sl", "数量", false, false, true, 100}};
    p.blankColumn = QStringLiteral("sl");
    p.blankValue = 0.0;

    p.headerTable = QStringLiteral("q_ghhzb");
    p.headerColumns = {
        text("djh", "h.djh"), text("zldjh", "h.zldjh"), date("drq", "h.drq"), text("khbh", "h.khbh"),
        text("khmc", "h.khmc"), text("czy", "h.czy"), text("bzsm", "h.bzsm"), text("lxr", "h.lxr")};
    p.lineTable = QStringLiteral("q_ghmxb");
    // zldjh is repeated on every line because RentalReturns searches q_ghmxb by it without looking
    // at the return header. Without it, hasReturns and recompute would find no returns.
    p.lineColumns = {
        text("djh", "h.djh"), text("zldjh", "h.zldjh"), date("drq", "h.drq"), text("khbh", "h.khbh"),
        text("khmc", "h.khmc"), text("czy", "h.czy"), text("spbh", "l.spbh"), text("spmc", "l.spmc"),
        text("xhgg", "l.xhgg"), text("dw", "l.dw"), num("sl", "l.sl")};

    // One return line touches three counters. A return of 3 takes 3 off zlsl of the gas and 3 off
    // ljmpsl of the customer and gas, while ghsl of the gas is entered with the default sign. The
    // first two rows are found by gas alone, the last by customer and gas.
    CounterEffect rented;
    rented.table = QStringLiteral("q_mpkcb");
    rented.column = QStringLiteral("zlsl");
    rented.keys = {{"spbh", "spbh", true}};
    rented.quantity = QStringLiteral("sl");
    rented.sign = -1;
    CounterEffect returned;
    returned.table = QStringLiteral("q_kpkcb");
    returned.column = QStringLiteral("ghsl");
    returned.keys = {{"spbh", "spbh", true}};
    returned.quantity = QStringLiteral("sl");
    CounterEffect held;
    held.table = QStringLiteral("q_khmxb");
    held.column = QStringLiteral("ljmpsl");
    held.keys = {{"khbh", "khbh", true}, {"spbh", "spbh", true}};
    held.quantity = QStringLiteral("sl");
    held.sign = -1;
    p.counters = {rented, returned, held};
    // The rental documents whose counts the return changes: locked before the counters, as
    // a re-save of the rental document locks its header before them.
    p.lockReferenced = [](PreparedStatements &st, const QVariantMap &header, const QVariantMap &replaced) {
        // Both the new and the former reference are passed. lockRentals drops empty numbers, so a
        // new return locks just one, and it sorts the rest: two workstations moving returns from
        // ZL1 to ZL2 and from ZL2 to ZL1 both lock ZL1 first and cannot block each other.
        RentalReturns::lockRentals(st, {rental(header), rental(replaced)});
    };
    // The rental document's counts, and those of the one the return referred to before.
    p.afterSave = [](PreparedStatements &st, const QVariantMap &header, const QVariantMap &replaced) {
        QStringList numbers{rental(header)};
        // When a return moves from ZL1 to ZL2, both need a recount: ZL1 loses the quantity and ZL2
        // gains it. The numbers are compared trimmed, so that a stray space does not cause a
        // second recount of the same document.
        if (!replaced.isEmpty() && rental(replaced).trimmed() != rental(header).trimmed())
            numbers << rental(replaced);
        std::sort(numbers.begin(), numbers.end());   // rental headers locked in a fixed order
        for (const QString &n : numbers)
            RentalReturns::recompute(st, n);
    };
    // Must run after the return's lines are gone, since recompute adds up what q_ghmxb still
    // holds. With returns of 4 and 2 against a line of 10, deleting the second leaves 4 returned
    // and 6 outstanding.
    p.afterDelete = [](PreparedStatements &st, const QVariantMap &stored) { RentalReturns::recompute(st, rental(stored)); };

    p.copyBackColumns = {
        text("djh", "r.djh"), text("zldjh", "r.zldjh"), date("drq", "r.drq"), text("khbh", "r.khbh"),
        text("khmc", "r.khmc"), text("czy", "r.czy"), text("spbh", "r.spbh"), text("spmc", "r.spmc"),
        text("xhgg", "r.xhgg"), text("dw", "r.dw"), num("sl", "r.sl")};
    p.partnerCodeColumn = QStringLiteral("khbh");
    p.partnerKind = StoredCodes::Kind::Customer;
    p.partnerNameColumn = QStringLiteral("khmc");
    // The same field that rental() reads for the hooks above; the two must name the same column.
    p.referenceColumn = QStringLiteral("zldjh");
    p.referenceLabel = QStringLiteral("租赁单号");
    p.reportTemplate = QStringLiteral("wbq_yhpgh.rmf");
    p.printQuantity = QStringLiteral("sl");
    p.printTotalAsQuantity = false;
    return p;
}
}

namespace DocumentProfiles {
const TDocumentProfile &recovery()
{
    // The hooks capture nothing from makeRecovery, so they stay valid for as long as this profile
    // lives.
    static const TDocumentProfile p = makeRecovery();
    return p;
}

const TDocumentProfile &rentalReturn()
{
    static const TDocumentProfile p = makeReturn();
    return p;
}
}
