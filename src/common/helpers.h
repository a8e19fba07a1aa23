#pragma once
#include <QString>

// Initial letters of the pinyin of a name (mnemonic code).
QString GetPinyinInitials(const QString &text);
