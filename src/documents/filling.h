#pragma once
#include <QDate>
#include <QString>

class Query;

// Filling records (q_czb): cylinders of one size filled with one gas from the bulk stock.
// A stored record moves two counters exactly once: its tons (czqsl) on q_qtkcb.czsl of its
// gas (the row is never created here) and its count (czpsl) on q_qtpkcb.czpsl of its gas and
// size (the row is created when missing). A re-save first takes off what the stored record
// put on; a delete takes it off.
namespace Filling {

// The tons box as it follows the size and count boxes: size * count / 1000 as plain number
// text when both texts are neither empty nor "0"; `current` when either is, or when a text
// does not read as a number.
QString tonsText(const QString &sizeText, const QString &countText, const QString &current);
// Number text as the dialog shows it (general format, 15 significant digits).
QString numberText(double v);

// What the dialog holds, as typed.
struct Texts {
    QString date, number, gasCode, gasName, size, count, tons, remark;
};

// The checks of the save and the print preview, in their order. Empty when all pass;
// otherwise the message, and whether the focus goes to the count box.
struct Check {
    QString message;
    bool focusCount = false;
    bool ok() const { return message.isEmpty(); }
};
Check validate(Texts &t);   // an empty tons box becomes "0"

// A record read from the texts: every value converted before anything is written.
struct Record {
    QString number;
    QDate date;
    QString gasCode, gasName;
    double size = 0;
    double count = 0;
    double tons = 0;        // size * count / 1000, computed from the converted values
    QString remark;
    QString operatorName;
};
// Converts the texts (after validate). On a text that does not read, `error` names the box
// and its text and false is returned.
bool read(const Texts &t, Record *r, QString *error);

enum class Mode { New, Change };
struct SaveResult {
    Mode mode = Mode::New;
    QString number;          // the number stored (another one when it was taken meanwhile)
    bool renumbered = false;
};
// Stores the record in one transaction. Change mode only when `loadedNumber` is the record's
// number and that record is still stored: its effect is taken off and it is replaced. A new
// record whose number another workstation stored meanwhile takes the next free number; the
// stored one is never touched. An empty number is refused. Throws DbError.
SaveResult save(Record r, const QString &loadedNumber);
// Deletes the record and takes its effect off, in one transaction; false when it was not
// stored (nothing changed).
bool remove(const QString &number);

// The list's query: records whose gas name contains `name`, dated within [from, to]
// (an invalid date leaves that end open), ordered by number, then gas name.
void setListQuery(Query &q, const QString &name, const QDate &from, const QDate &to);

// The print staging of one unsaved or saved record: one tb_khb page and one tb_mxb line
// with the page key "1", in one transaction on the local database.
void stagePrint(const Texts &t, const QDate &date, const QString &operatorName, const QString &companyName,
                const QString &companyPhone, const QString &companyAddress);
}
