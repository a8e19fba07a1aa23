#pragma once
#include <QString>

// Loads Qt's own Chinese texts (message-box buttons, file and print dialogs) from Qt's
// translations folder. Returns the file that was loaded, empty when none was found; the
// program then shows Qt's English texts.
QString LoadQtTranslations();
