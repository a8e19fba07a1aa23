#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// Emptying the business database for a fresh start: master data, documents, the money
// journal and the saved statements go; operators, rights, settings lists, employees,
// prices, filling records and stock counters stay.
namespace SystemInit {
struct Stage {
    QStringList tables;   // emptied in this order
    int progress;         // shown once the stage is done
};

// Every table the initialisation empties, in order, with the progress after each stage.
const QVector<Stage> &stages();
// Tables of the business database that the initialisation leaves as they are.
const QStringList &keptTables();
// Tables created by the business schema delivered with this build.
QStringList schemaTables();
// The stages restricted to the tables the delivered schema holds.
QVector<Stage> deliveredStages();

// Empties the tables of deliveredStages() on the business connection in one transaction;
// `progress` is told the value after each stage (100 once committed). On a failure
// nothing is changed and the DbError is passed on.
void clearBusinessData(const std::function<void(int)> &progress = {});
}
