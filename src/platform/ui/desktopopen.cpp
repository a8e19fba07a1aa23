/*
 * Hands a path to the desktop and, when that fails, shows its full native path in a message,
 * worded differently for a missing path, a folder and a file.
 */
#include "platform/ui/desktopopen.h"
#include "platform/desktop.h"
#include "platform/ui/msg.h"
#include <QDir>
#include <QFileInfo>

bool OpenWithDesktopOrTell(QWidget *parent, const QString &path)
{
    if (Desktop::open(path))
        return true;
    const QFileInfo fi(path);
    const QString shown = QDir::toNativeSeparators(fi.absoluteFilePath());
    if (!fi.exists())
        Msg::information(parent, QStringLiteral("找不到：%1").arg(shown));
    else
        Msg::information(parent, QStringLiteral("本机没有可以打开这个%1的程序，请自己打开它。\n%1在：%2")
                                     .arg(fi.isDir() ? QStringLiteral("文件夹") : QStringLiteral("文件"), shown));
    return false;
}
