/*
 * Keeps two tables by class name, the factories that make windows and the windows now open; a name
 * without an entry gives an empty Factory or nullptr.
 */
#include "common/ui/windowregistry.h"
#include <QHash>
#include <QPointer>

namespace WindowRegistry {
namespace {
// Built on first use, because add() runs while other files' statics are initialised, in no fixed
// order between files.
QHash<QString, Factory> &factories()
{
    static QHash<QString, Factory> f;
    return f;
}
// QPointer turns null when its widget is destroyed, so instance() never returns a dangling window.
QHash<QString, QPointer<QWidget>> &instances()
{
    static QHash<QString, QPointer<QWidget>> i;
    return i;
}
}

bool add(const QString &className, Factory f)
{
    factories().insert(className, std::move(f));
    return true;
}

Factory find(const QString &className) { return factories().value(className); }

QStringList names()
{
    QStringList n = factories().keys();
    n.sort();
    return n;
}

QWidget *instance(const QString &className) { return instances().value(className).data(); }

void setInstance(const QString &className, QWidget *w)
{
    if (w)
        instances().insert(className, w);
    else
        instances().remove(className);
}
}
