#pragma once
#include "data/storedcodes.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QSet>
#include <QVector>
#include <functional>

class Workbook;

// The Excel imports: one algorithm, a member per kind of master data. The first sheet is
// read from its second row (the first is the title row) up to its last used row; a row
// whose key cells are not all filled is skipped; the member's write rule stores the rest.
// The whole import runs in one transaction: a failure half-way writes nothing.
namespace ExcelImport {

enum class Kind { Gas, Supplier, SupplierOwed, Employee, Price, Customer, CustomerOwed };

struct Member {
    Kind kind;
    QString className;      // window class of the member
    QString caption;        // window caption
    QString buttonCaption;  // caption of the import button
    QString linkCaption;    // caption of the sample-folder link
    QString sampleFile;     // sample workbook in "导入模板"
    QStringList columns;    // column titles of the layout, A first
    QVector<int> keys;      // columns (0 = A) that must not be empty
    QString refreshQuery;   // list query of the calling window
    QString table;          // the table the rows go into
    QStringList fields;     // its column of each layout column, A first
};

const Member &member(Kind kind);
const QVector<Member> &members();

struct Result {
    int imported = 0;
    int skipped = 0;
    QList<int> skippedRows;   // sheet row numbers (the title row is 1) of the skipped rows
};

// Runs the import; `progress(done, total)` is called as rows are written. A row of a
// named record (gas, customer, supplier, employee) without a name is skipped like one
// without its key; a code that differs from a stored one only in case or trailing blanks
// replaces that record, which keeps its code; the customer, supplier and gas codes a price or
// owed-cylinder row names are written as those records store them. A cell longer than its column holds, or a
// number of 10^10 or more, stops the import before anything is stored. The rows are written
// a batch at a time, as one row after another would be (writeRow). Throws DbError; a
// row that stops the import is named by its sheet row number (and the cell by its column)
// in the error's text.
Result run(const Workbook &book, Kind kind, const std::function<void(int, int)> &progress = {});
// The member's write rule for one row as read (both keys and names filled), in one
// transaction (or the caller's): a named record's code, and the codes the row names, are
// first resolved against the stored records as the import resolves them. What the import
// writes, one row after another.
void writeRow(Kind kind, QStringList cells);

// The customer, supplier and gas codes the rows of an import name besides their record's
// own code (a price's party and gas, an owed-cylinder row's party and gas) must be stored:
// the row validation checks each row before it is written, inside the import's
// transaction, and holds the rows found until the import ends. A price of a kind other
// than "客户" or "供货商" names no party. A code already found in this import is not
// looked up again. A row is written with the codes as their records store them.
class NamedCodes {
public:
    explicit NamedCodes(Kind kind) : m_kind(kind) {}
    // Notes the codes the row names; verify() looks them up.
    void check(const QStringList &cells, int sheetRow);
    // Looks up every code noted, a few statements for hundreds of codes. Throws DbError
    // naming the first sheet row, its column and the code that is not stored.
    void verify();
    // The same without refusing: the codes not stored stay as the row has them.
    void lookUp();
    // The row's named codes as their stored records spell them ("kh00001  " -> "KH00001").
    void spellAsStored(QStringList &cells) const;

private:
    struct Named {
        ::StoredCodes::Kind kind;
        QString code;
        int sheetRow, column;
    };
    // The columns of a row that name a record, with the kind of record each names.
    QVector<QPair<int, ::StoredCodes::Kind>> namedColumns(const QStringList &cells) const;
    // Looks up every code noted: the first (by sheet row, then column) that is not stored;
    // null when all are.
    const Named *lookUpAll();
    Kind m_kind;
    QSet<QString> m_seen[3];   // the codes noted, by kind of record
    QVector<Named> m_named;   // each code once, by the row that first names it
    QHash<QString, QString> m_stored[3];   // by kind of record: code as noted -> as stored
};

// "导入成功" with the counts and the first skipped rows.
QString successMessage(const Result &r);

// Fallbacks of the write rules: a number that does not read is 0, a date that does not
// read is today.
double number(const QString &text);
QDate date(const QString &text, const QDate &today = QDate::currentDate());

extern const QString SampleFolder;   // "导入模板"
}
