#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

class Query;

// The cylinder sizes (`q_ggb`) and warehouses (`jf_ckb`) that the other-parameters window keeps,
// and the list of sizes that the filling dialog offers.
namespace OtherParameters {
void openSizes(Query &q);        // every size row, smallest size first
void openWarehouses(Query &q);   // every warehouse row, by name
void addSize(double kilograms);
void removeSize(const QVariant &iid);
void addWarehouse(const QString &name);
void removeWarehouse(const QVariant &iid);
QVector<double> sizes();         // the stored sizes, smallest first
}
