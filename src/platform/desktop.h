#pragma once
#include <QString>
#include <functional>

// Opens a folder or a file with the desktop's program for it.
namespace Desktop {
bool open(const QString &path);
// Tests replace the desktop: the hook receives the path and answers whether it opened.
void setHook(std::function<bool(const QString &)> hook);
}
