#pragma once
#include <QString>

class QWidget;

// Opens a folder or a file with the desktop's program for it; where the desktop has no
// such program (or the path is missing), tells the user where the folder or file is.
// Returns whether it opened.
bool OpenWithDesktopOrTell(QWidget *parent, const QString &path);
