#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <QPoint>
#include <QSize>
#include <functional>
#include "data/rows.h"
#include "platform/gridmodel.h"

class Query;

// What makes one pick-list dialog (TFormdckh, TFormdcsp, ...) different from the others.
// The dialog itself is PickListDialog (masterdata/ui/picklistdialog.h); the profile carries
// its caption, prompt, columns, its own search statement, button names and the small
// differences of each member. The search is a function so it can be tested without a window
// and so that it reads process-wide values (OwnFleetVehicles, ...) when it runs.
//
// A member of another subsystem adds its profile as a function next to its caller, e.g.
//   PickListProfile dcqtpxx() {
//       PickListProfile p = PickLists::base("TFormdcqtpxx", "...caption...", "qdcsp");
//       p.prompt = "..."; p.columns = {...};
//       p.search = [](Query &q, const QString &text) { ... bound LIKE ... };
//       return p;
//   }
struct PickListProfile {
    QString className;       // "TFormdckh"; the dialog's objectName is this without the "T"
    QString caption;         // window title
    QString queryName;       // the name of the caller's query (qdckh, qdcsp, qty ...)
    QString prompt;          // label before Edit1; empty: no label
    QVector<GridColumn> columns;
    // The dialog's own search ("查询"): sets the statement and its bound values on the query.
    // Empty: the member has no search field and no search button.
    std::function<void(Query &, const QString &text)> search;
    bool searchOnShow = false;     // the member fills the query itself when shown (text "")
    bool searchAsYouType = false;  // every change of Edit1 runs the search
    bool rowsRequired = false;     // Enter / double-click confirm only when the list has rows
    bool focusGrid = false;        // the grid takes the focus when shown
    bool wheelStepsRows = true;    // each wheel message over the focused grid moves one row
    bool sizeable = false;
    bool frameless = false;        // no caption, not draggable
    bool centred = true;
    QPoint position;               // where a member that is not centred opens
    QSize size = QSize(620, 430);
    QString searchButton = QStringLiteral("BitBtn1");
    QString confirmButton = QStringLiteral("BitBtn2");
    QString cancelButton = QStringLiteral("BitBtn3");
    QString searchCaption = QStringLiteral("查询");
    QString confirmCaption = QStringLiteral("选择");
    QString cancelCaption = QStringLiteral("取消");
    QString groupCaption = QStringLiteral("查询条件");
};

// The row a pick returned, read by field name (case-insensitive); empty when none was chosen.
using PickedRow = Rows::Row;

namespace PickLists {
// A profile with the common layout (search BitBtn1, confirm BitBtn2 "选择", cancel BitBtn3).
PickListProfile base(const QString &className, const QString &caption, const QString &queryName);

// Sets `sql` on the query and binds every listed parameter to "%" + text + "%" (escaped,
// matched case-insensitively through Dialect::ciLike in the statement).
void setContainsSearch(Query &q, const QString &sql, const QStringList &params, const QString &text);

// The members of the master-data subsystem.
PickListProfile dckh();       // customers        (qdckh)
PickListProfile dcryxx();     // employees        (qty)
PickListProfile dcld();       // vehicles         (qty; own fleet or outside fleet by OwnFleetVehicles)
PickListProfile dcypxx();     // oil products     (qty; no search, fills itself)
PickListProfile dcpjgys();    // parts suppliers or drivers (qty)
PickListProfile dcsp();       // gas names        (qdcsp)
PickListProfile dcgysxx();    // suppliers        (qty)
// By class name ("TFormdcsp"); throws std::invalid_argument for an unknown member.
PickListProfile byClass(const QString &className);

// A query for the member on the business connection, not yet set: the caller fills it (or
// lets runSearch do so) and hands it to the dialog.
Query query(const PickListProfile &p);
// Runs the member's own search over `text` on `q` and opens it.
void runSearch(const PickListProfile &p, Query &q, const QString &text);
}
