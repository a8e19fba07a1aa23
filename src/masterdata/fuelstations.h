#pragma once
#include <QString>

class Query;

// Fuel stations (w_jyzmcb): one row per name, with the pinyin initials of the name.
namespace FuelStations {
// The list: stations whose name or initials contain the text, by name.
void setListQuery(Query &q, const QString &contains);
bool exists(const QString &name);
// Stores the station; the rows already stored under the name are replaced in the same
// transaction. Returns whether the name was stored before (a change).
bool save(const QString &name, const QString &phone);
void remove(qint64 iid);
}
