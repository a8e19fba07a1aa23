#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

// Business windows register a factory under their class name; the main window opens them
// by the class a menu item names. A window file adds itself with
//   VELMORA_REGISTER_WINDOW(TFormspxxcx)
namespace WindowRegistry {
using Factory = std::function<QWidget *()>;
bool add(const QString &className, Factory f);
Factory find(const QString &className);
QStringList names();   // every registered class, sorted
// The open instance of a class (the window's form variable), or nullptr.
QWidget *instance(const QString &className);
void setInstance(const QString &className, QWidget *w);
}

#define VELMORA_REGISTER_WINDOW(Class) \
    static const bool velmora_registered_##Class = WindowRegistry::add(QStringLiteral(#Class), [] { return static_cast<QWidget *>(new Class); })
