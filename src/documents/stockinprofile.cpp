/*
 * Describes the gas stock-in document as data for the shared entry form, store and counter code.
 * makeStockIn fills the captions, the scratch and grid columns, the mappings into the header and
 * line tables, the counter the lines move and the print options; stockIn hands out the one
 * finished copy. Two parts run as code later: nextNumber when the form starts an empty document,
 * and stockInFormula, hooked in as beforePost. The column names are the link between the parts, so
 * a name changed in one mapping has to change in the others that read it.
 */
#include "documents/documentprofile.h"
#include "documents/fieldmapping.h"
#include "common/numbering.h"

namespace {
using namespace FieldMaps;

// Stock-in lines: the amount is the tons received times the price per ton (blank as 0).
void stockInFormula(QVariantMap &line)
{
    // Replaces an amount already in the line: 2.5 tons at 400 give 1000.
    line.insert(QStringLiteral("je"), line.value(QStringLiteral("rkmpsl")).toDouble() * line.value(QStringLiteral("dj")).toDouble());
}

TDocumentProfile makeStockIn()
{
    TDocumentProfile p;
    p.key = QStringLiteral("stockin");
    p.formClass = QStringLiteral("TFormxzrkyhpq");
    p.caption = QStringLiteral("气体入库管理");
    p.resetCaption = QStringLiteral("重填入库单");
    p.saveCaption = QStringLiteral("保存整张入库单");
    p.dateLabel = QStringLiteral("日期");
    p.numberLabel = QStringLiteral("入库单号");
    p.partnerCodeLabel = QStringLiteral("供货商编号");
    p.partnerNameLabel = QStringLiteral("供货商名");
    p.totalCaption = QStringLiteral("总入库金额");
    p.numberPrefix = QStringLiteral("RK");
    // A function and not a value, because the profile is built once while each new document needs
    // a number of its own.
    p.nextNumber = [] { return GetNextStockInNo(); };
    p.scratchTable = QStringLiteral("q_rkmxb");
    p.scratchColumns = {
        text("djh", {}), date("drq", {}), text("gysbh", {}), text("gysmc", {}), text("spbh", {}), text("spmc", {}),
        text("xhgg", {}), text("dw", {}), keep("dj", {}), keep("rkmpsl", {}), keep("fhkpsl", {}), keep("je", {}),
        keep("ljjpsl", {}), text("bzsm", {}), text("czy", {}), text("zdjh", {})};
    p.gridColumns = {
        {"spbh", "气体编号", false, true, false, 100},
        {"spmc", "气体名称", true, false, false, 180},
        {"dw", "单位", true, false, false, 60},
        {"dj", "进货单价", false, false, true, 100},
        {"rkmpsl", "入库数量", false, false, true, 100},
        {"je", "金额", false, false, true, 110, true},
        {"bzsm", "备注", false, false, false, 180}};
    p.blankColumn = QStringLiteral("spmc");
    p.blankValue = QStringLiteral("");
    p.totalColumn = QStringLiteral("je");
    p.beforePost = stockInFormula;

    p.headerTable = QStringLiteral("q_rkhzb");
    // The h. names are the keys TDocumentEntryForm::headerValues fills. yfkje and qkje are stored
    // as 0 whatever the document holds.
    p.headerColumns = {
        text("djh", "h.djh"), date("drq", "h.drq"), text("gysbh", "h.gysbh"), text("gysmc", "h.gysmc"),
        num("zje", "h.zje"), constant("yfkje", 0.0), constant("qkje", 0.0), text("bzsm", "h.bzsm"),
        text("czy", "h.czy"), text("lxr", "h.lxr")};
    p.lineTable = QStringLiteral("q_rkmxb");
    // Each line repeats the header's number, date and supplier. The one g. source, ssgs, is listed
    // in gasColumns below.
    p.lineColumns = {
        text("djh", "h.djh"), date("drq", "h.drq"), text("gysbh", "h.gysbh"), text("gysmc", "h.gysmc"),
        text("spbh", "l.spbh"), text("spmc", "l.spmc"), constant("xhgg", QString()), text("dw", "l.dw"),
        num("rkmpsl", "l.rkmpsl"), constant("fhkpsl", 0.0), num("je", "l.je"), constant("ljjpsl", 0.0),
        text("bzsm", "l.bzsm"), text("czy", "h.czy"), num("dj", "l.dj"), text("ssgs", "g.ssgs")};
    p.gasColumns = {QStringLiteral("ssgs")};

    // Moves rksl by the tons received. With a sign of 1, re-saving a document changed from 3 to 5
    // tons takes 3 off the stored row, and the upsert then adds 5.
    CounterEffect bulk;
    bulk.table = QStringLiteral("q_qtkcb");
    bulk.column = QStringLiteral("rksl");
    bulk.keys = {{"spbh", "spbh", true}};
    bulk.quantity = QStringLiteral("rkmpsl");
    bulk.createMissing = true;
    // Used only when the gas has no counter row yet; the name and unit come from the first new
    // line naming it. The 0 for rksl is a placeholder that moveRows replaces by the quantity put
    // on.
    bulk.createColumns = {text("spbh", "r.spbh"), text("spmc", "r.spmc"), text("dw", "r.dw"), constant("rksl", 0.0),
                          constant("czsl", 0.0), constant("kcsl", 0.0), constant("ssgs", QString())};
    p.counters = {bulk};

    // czy is read from h., which the form's loadStored fills with the current operator, so
    // reopened lines do not keep the stored name.
    p.copyBackColumns = {
        text("djh", "r.djh"), date("drq", "r.drq"), text("gysbh", "r.gysbh"), text("gysmc", "r.gysmc"),
        text("spbh", "r.spbh"), text("spmc", "r.spmc"), text("xhgg", "r.xhgg"), text("dw", "r.dw"),
        keep("rkmpsl", "r.rkmpsl"), keep("fhkpsl", "r.fhkpsl"), keep("je", "r.je"), keep("ljjpsl", "r.ljjpsl"),
        text("bzsm", "r.bzsm"), keep("dj", "r.dj"), text("czy", "h.czy")};
    p.partnerCodeColumn = QStringLiteral("gysbh");
    p.partnerKind = StoredCodes::Kind::Supplier;
    p.partnerNameColumn = QStringLiteral("gysmc");
    p.reportTemplate = QStringLiteral("wbq_yhpr.rmf");
    p.previewExports = {ReportExport::Format::Pdf, ReportExport::Format::Bmp, ReportExport::Format::Jpeg,
                        ReportExport::Format::Xls};
    p.printQuantity = QStringLiteral("rkmpsl");
    p.printReturnedEmpties = QStringLiteral("fhkpsl");
    p.printCylinderCounts = true;
    p.printPaidOwed = true;
    p.printTotalAsQuantity = false;
    p.printPartnerOnLines = true;
    return p;
}
}

namespace DocumentProfiles {
// Built on the first call; the reference stays valid until the program ends, so callers may hold
// on to it.
const TDocumentProfile &stockIn()
{
    static const TDocumentProfile p = makeStockIn();
    return p;
}
}
