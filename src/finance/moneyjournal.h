#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include "data/storedcodes.h"

class Query;

// The money journal dd_hkb: receipts from customers (bz "应收款") and payments to suppliers
// (bz "应付款"). Rows are only inserted and deleted (by iid). One profile per kind carries
// what differs between the receipt and the supplier payment windows.
namespace MoneyJournal {

enum class Kind { Receipt, Payment };

struct Profile {
    Kind kind;
    QString bz;              // "应收款" / "应付款"
    QString codeMissing;     // message when the party code is empty
};
const Profile &receipts();
const Profile &payments();

// The list and total filter: part of the party name (case-insensitive), an inclusive period
// (an invalid date leaves that end open), and, when not empty, part of the vehicle plate or
// of the transport document number.
struct Filter {
    QString name;
    QDate from, to;
    QString vehicle;
};
// A filter date as typed: empty gives no limit; a text that is no date throws DbError.
QDate filterDate(const QString &text);
void setListQuery(Query &q, const Profile &p, const Filter &f);
// The total of hkje over the same rows, exact to the cent, in its shortest form ("0" when none).
QString total(const Profile &p, const Filter &f);

// One receipt or payment as the entry dialog holds it.
struct Entry {
    QString number;       // edjh, the automatic number taken at the dialog's reset
    QString manualNo;     // sgdh
    QString summary;      // zy
    QString amountText;   // hkje as typed
    QString dateText;     // djrq as typed
    QString partyName;    // khmc
    QString partyCode;    // khbh
};

// What a check found wrong: the message for the operator and the field to put the focus on.
struct Problem {
    enum Field { None, Summary, Date, Amount, Code };
    QString message;
    Field field = None;
    explicit operator bool() const { return !message.isEmpty(); }
};
// The save's checks in their order (summary, date, amount, party code), then the amount and
// the date as numbers and dates. On success `amount` and `date` hold the converted values.
Problem check(const Profile &p, const Entry &e, double *amount, QDate *date);

// Inserts the row (checks first; a failed check throws DbError with its message). A number
// that another workstation stored meanwhile is replaced by the next free one; the number the
// row was stored under is returned. Database errors throw DbError; nothing is stored then.
QString save(const Profile &p, const Entry &e);
// One journal row as it is inserted (text columns never stored as NULL).
struct Row {
    QString zddh, sgdh, qkdh, zy, czy, lxdh, khmc, bz, bzsm, khbh, skfs, cphm, ysdjh;
    double hkje = 0;
    QDate djrq;
};
// Inserts the row in its own transaction under `row.zddh` (a new cash number when empty),
// or under the next free number when another workstation stored that one meanwhile; returns
// the number stored under. With `party`, the row's khbh must name a stored customer or
// supplier (looked up in the same transaction). Database errors throw DbError; nothing is
// stored then.
QString insertNumbered(Row row, std::optional<StoredCodes::Kind> party = std::nullopt);
// Deletes the journal row of that iid.
void remove(int iid);

// The receipt print table dd_hkbdy (local database), emptied and refilled with one row.
struct PrintRow {
    QString zddh, sgdh, zy, khmc, skfs, jedx;
    double hkje = 0;
    QDate djrq;
};
// "打印预览" of the entry dialog: checks as for the save; the amount in capitals as typed.
PrintRow previewRow(const Entry &e, const QString &settlementKind);
// "重打印收据" of a stored row (field -> value, as the list holds it).
PrintRow reprintRow(const QVariantMap &stored);
void fillPrintTable(const PrintRow &row);

// The settlement kinds the entry dialogs offer (`s_fzb` rows of kind "结账方式"), by name.
QStringList settlementKinds();

} // namespace MoneyJournal
