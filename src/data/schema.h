#pragma once
#include <QString>
#include <QStringList>
#include <QMap>
#include <QPair>
#include <QVector>
#include "data/dialect.h"

// Creates the tables and delivered rows of a database from the schema files compiled
// into the program (schema/business/*.sql, schema/local/*.sql, in file-name order).
// The files are written once for both engines with these tokens:
//   @ID@        auto-numbered key column type (INTEGER PRIMARY KEY AUTOINCREMENT / SERIAL PRIMARY KEY)
//   @FLOAT@     floating number (REAL / DOUBLE PRECISION)
//   @DATE@      date without time (TEXT 'yyyy-MM-dd' / DATE)
//   @DATETIME@  date and time (TEXT / TIMESTAMP)
//   @BLOB@      binary (BLOB / BYTEA)
namespace Schema {
enum class Kind { Business, Local };

QStringList files(Kind kind);                          // resource paths, in order
QString substitute(const QString &sql, Engine engine);
QStringList statements(const QString &sql);            // split on ';' at line ends
// Runs every file of the kind on the connection, in one transaction. Throws DbError.
void install(const QString &connection, Kind kind, Engine engine);
// What bringing a database up to the schema files' indexes changed.
struct IndexChanges {
    QStringList added;    // indexes the database lacked (found by name), now created
    QStringList dropped;  // indexes of earlier versions that a schema file drops and it still held
    bool isEmpty() const { return added.isEmpty() && dropped.isEmpty(); }
};
// Creates the indexes of the kind's schema files that the connection's database lacks and
// drops those of earlier versions that the files drop ("DROP INDEX IF EXISTS"), in the files'
// order, in one transaction, its rows untouched.
IndexChanges addMissingIndexes(const QString &connection, Kind kind, Engine engine);
// Table -> column names (lower case), read back from the connection.
QMap<QString, QStringList> describe(const QString &connection, Engine engine);
// The parts of a list separated by commas outside parentheses, each trimmed.
QStringList splitOutsideParentheses(const QString &text);
// Table -> its columns (lower case) with the rest of each column's definition as written
// ("VARCHAR(20)", "@FLOAT@ DEFAULT 0"), as the schema files of the kind create them.
QMap<QString, QVector<QPair<QString, QString>>> definitions(Kind kind);
// Table -> column names (lower case) as the schema files of the kind create them.
QMap<QString, QStringList> expected(Kind kind);
// The tables and columns of the kind that the connection lacks ("table" or "table.column",
// empty when it holds them all).
QStringList missing(const QString &connection, Kind kind, Engine engine);
}
