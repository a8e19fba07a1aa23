#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QPair>

// The save steps shared by the master-data dialogs (gas names, fuel stations, employees,
// customers ...). Table and column names are the caller's constants; every value is bound.
namespace MasterSave {
using Row = QVector<QPair<QString, QVariant>>;   // column -> value, in insert order

// A number typed into a master field: empty (or blanks) becomes 0; a text that is not a number
// throws DbError naming it, so a save converts its fields before anything stored is touched.
double typedNumber(const QString &text);

// Rows of `table` whose `keyColumn` equals `key` (ignoring case and trailing blanks).
int countByKey(const QString &table, const QString &keyColumn, const QString &key);
bool existsByKey(const QString &table, const QString &keyColumn, const QString &key);

void insertRow(const QString &table, const Row &row);
// Replaces every row with this key by the new row: delete, then insert, in one transaction.
void replaceByKey(const QString &table, const QString &keyColumn, const QString &key, const Row &row);
// Sets the columns of the rows with this key / this iid.
void updateByKey(const QString &table, const QString &keyColumn, const QString &key, const Row &values);
void deleteByIid(const QString &table, qint64 iid);

// Distinct non-empty values of a column, in order (the combo lists of the dialogs).
QStringList distinctValues(const QString &table, const QString &column);
}
