#include "common/helpers.h"

// Placeholder until the pinyin tables are in: keeps letters and digits only.
QString GetPinyinInitials(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c.unicode() < 128 && c.isLetterOrNumber())
            out += c;
    return out;
}
