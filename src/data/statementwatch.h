#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// Every statement a PreparedStatement runs from now on is handed to the watch first: its text
// and the values of its parameters in the order they first appear (tests read the plans of
// the statements an action runs). An empty watch: none.
namespace StatementWatch {
using Watch = std::function<void(const QString &sql, const QStringList &params, const QVariantList &values)>;
void set(Watch watch);
const Watch &current();
}
