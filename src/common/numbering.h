#pragma once
#include <QDate>
#include <QString>

// Next free document numbers and master codes. Each generator reads the highest stored
// value of its shape on a query of its own and adds one; nothing is reserved or
// written. A generator that has run out of sequence numbers throws DbError with a
// message for the operator, as does a database error.
//
// Document number: prefix + yymmdd of today + CurrentOperatorId + 4-digit sequence
// (5 digits for "CW"). Master code: letter + 4 digits.
QString GetNextSalesNo();       // XS  q_xshzb.djh
QString GetNextStockInNo();     // RK  q_rkhzb.djh
QString GetNextRecoveryNo();    // ZL  q_zlhzb.djh
QString GetNextFillingNo();     // CZ  q_czb.djh
QString GetNextReturnNo();      // GH  q_ghhzb.djh
QString GetNextExpenseNo();     // ZC  s_rczcb.djh
QString GetNextCashNo();        // CW  dd_hkb.zddh (5-digit sequence)
QString GetNextGasCode();       // S   s_spmcb.spbh
QString GetNextCustomerCode();  // K   q_khhzb.khbh
QString GetNextSupplierCode();  // G   q_gyshzb.gysbh
QString GetNextEmployeeCode();  // Y   jf_ygb.ygbh

namespace Numbering {
enum class Document { Sales, StockIn, Recovery, Filling, Return, Expense, Cash };
enum class Master { Gas, Customer, Supplier, Employee };

// The stem of a document number: prefix + yymmdd + operator id.
QString stem(Document kind, const QDate &day, const QString &operatorId);
// The generators with the day and the operator id given (the public functions pass
// today and the logged-in operator's id).
QString nextDocumentNo(Document kind, const QDate &day, const QString &operatorId);
QString nextMasterCode(Master kind);
// The code a new record is saved under: `code`, unless `code` is the one the dialog proposed
// when it was reset (`proposed`, compared as codes are) and a record is stored under it by
// now (another workstation took it meanwhile): then the next free code. Runs inside the
// save's transaction; an empty `proposed` keeps `code`.
QString freeMasterCode(Master kind, const QString &code, const QString &proposed);
// Whether `code` is the code the dialog handed out (`proposed`, compared as codes are): a new
// record's own code, which another workstation may take meanwhile. An empty `proposed`: no.
bool isHandedOut(const QString &code, const QString &proposed);
// What the dialog tells when its record went under another code than the one it showed.
QString codeTakenMessage(const QString &shown, const QString &stored);
}
