/*
 * Pairs an SQL test with its value bound as :qfind, a name both conditions share, so one query
 * cannot carry different values for them.
 */
#include "common/listseek.h"
#include "data/dialect.h"

namespace ListSeek {

Condition keyPrefix(const QString &field, const QString &key)
{
    return {Dialect::ciLike(field, QStringLiteral(":qfind")), {{QStringLiteral(":qfind"), Dialect::likePrefix(key)}}};
}

Condition iidEquals(const QString &field, qlonglong iid)
{
    return {field + QStringLiteral(" = :qfind"), {{QStringLiteral(":qfind"), iid}}};
}
}
