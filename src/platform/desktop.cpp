/*
 * Hands a path to the installed hook if there is one, otherwise to the desktop as a local file
 * URL.
 */
#include "platform/desktop.h"
#include <QDesktopServices>
#include <QUrl>

namespace Desktop {
namespace {
std::function<bool(const QString &)> g_hook;
}
bool open(const QString &path)
{
    if (g_hook)
        return g_hook(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
void setHook(std::function<bool(const QString &)> hook) { g_hook = std::move(hook); }
}
