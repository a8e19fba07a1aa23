#pragma once
#include <QString>

// The program's title: the main window's caption, the caption of a message box without one
// of its own, and the heading of the support window.
inline QString ProgramTitle() { return QStringLiteral("Velmora液化气体充装销售财务软件"); }
