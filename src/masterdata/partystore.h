#pragma once
#include <functional>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class Query;

// Customers and suppliers: their master rows, their opening cylinders per gas and the
// one opening-debt line each keeps among the documents' lines (customers in q_xszlcwb,
// suppliers in q_rkmxb). Every action that writes runs in one transaction on the
// business connection; database errors throw DbError and leave nothing changed.
namespace PartyStore {

enum class Party { Customer, Supplier };

// Gas code and name of the opening-debt lines.
extern const QString CustomerOpeningGas;   // "客户期初欠款"
extern const QString SupplierOpeningGas;   // "供应商期初欠款"

struct Header {
    QString code, name, contact, phone, address, remark;
    double openingDebt = 0;
};

// One opening owed-cylinder row: the gas as picked and the count owed.
struct OwedRow {
    QString gasCode, gasName, model, unit;
    double count = 0;
};

// Table and column names of one kind of party.
struct Tables {
    QString header;      // q_khhzb / q_gyshzb
    QString owed;        // q_khmxb / q_gysmxb
    QString code;        // khbh / gysbh
    QString name;        // khmc / gysmc
    QString opening;     // q_xszlcwb / q_rkmxb
    QString openingGas;  // CustomerOpeningGas / SupplierOpeningGas
};
const Tables &tables(Party p);

// The day an opening-debt line carries: 365 days before the day of the save.
QDate openingDebtDate(const QDate &saveDay);

// A cylinder size for a numeric xhgg column: the number, or NULL when the text is empty
// or not a number.
QVariant cylinderSizeParam(const QString &text);

// The stored name of the party with this code; a null string when there is none.
QString storedName(Party p, const QString &code);
bool exists(Party p, const QString &code);

// Replaces the party's master row and its opening-debt line (dated from `saveDay`) and,
// with `owed`, writes its row for that gas: the party's existing row of the gas gets the
// new values (its document counters stay), otherwise a new row is inserted; the gas must be
// stored. The stored party is locked before it is replaced, and a save that another
// workstation's got in the way of runs again, so two saves of one code end as one after the
// other would. `proposed`: the code the dialog handed out for a new party (see
// Numbering::freeMasterCode); taken meanwhile, the party is saved under the next free code.
// Saves of handed-out codes wait for the other saves of the party's table in progress.
struct Saved {
    bool existed = false;   // a party was stored under the code: the save replaced it
    QString code;           // the code the party is stored under
};
Saved save(Party p, const Header &h, const OwedRow *owed = nullptr, const QDate &saveDay = QDate::currentDate(),
           const QString &proposed = QString());

// Saves the parties as save() one after another would (a later row of a code replaces an
// earlier one), with a few statements for each batch of rows: an import of many thousands.
// On a failure, `failedRow` (when given) is set to the index of the row that failed;
// `progress(done)` is told how many rows are written so far.
void saveMany(Party p, const QVector<Header> &rows, const QDate &saveDay = QDate::currentDate(),
              int *failedRow = nullptr, const std::function<void(int)> &progress = {});

// The row editor's change of one owed row (by iid). Refused with a message (returned)
// when the party already has another row for the new gas. When the gas changes and the
// row carries document counters, the counters stay on the old gas (its opening count
// becomes 0) and the opening count moves to a new row of the new gas.
QString updateOwedRow(Party p, int iid, const QString &partyCode, const QString &partyName,
                      const OwedRow &row);
// Removes one opening owed row; a customer row that carries document counters keeps
// them and only loses its opening count.
void deleteOwedRow(Party p, int iid);
// "全部删除": every opening owed row of every party, the same way.
void deleteAllOwedRows(Party p);

// What still names a customer (document and money tables); empty when nothing does.
QStringList customerReferences(const QString &code);
// Deletes the party with its owed rows, opening-debt line and its prices of its kind
// (q_khspjgb, "客户" or "供货商"), in one transaction. A customer that documents
// or money rows still name is refused: the message is returned and nothing changes.
QString deleteParty(Party p, const QString &code);

// The list windows' queries.
void openList(Query &q, Party p, const QString &nameText, const QString &phoneText);
// The party's owed rows ordered by iid; `openingOnly` keeps the rows with an opening count.
void openOwedRows(Query &q, Party p, const QString &code, bool openingOnly);
// The gas pick: gases whose name or model text contains the text.
void openGasPick(Query &q, const QString &text);
}
