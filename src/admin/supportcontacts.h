#pragma once
#include <QString>

// The support contacts shown in "在线技术支持". An installation puts its own here.
namespace SupportContacts {
inline QString email() { return QStringLiteral("support@example.com"); }
inline QString telephone() { return QStringLiteral("000-00000000"); }
}
