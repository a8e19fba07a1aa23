// Until the login dialog exists: connect to the business database named in the settings
// and work as the administrator with every item enabled.
#include "app/ui/formmain.h"
#include "app/menutable.h"
#include "app/global.h"
#include "data/dbhouse.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QAction>
#include <QDate>

static const bool velmora_login_standin = [] {
    TFormmain::setLoginProcedure([](TFormmain *w) {
        QString err;
        if (!dbhouse->openBusiness(Global->server_name, Global->server_user, Global->server_password, &err)) {
            Msg::error(w, QStringLiteral("SQL数据库连接不对！"));
            return false;
        }
        for (const MenuItemDef &i : MenuTable::grantable())
            if (QAction *a = w->menuItem(i.name))
                a->setEnabled(true);
        w->statusPanels()->setPanelText(1, QStringLiteral("admin"));
        w->statusPanels()->setPanelText(3, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        return true;
    });
    return true;
}();
