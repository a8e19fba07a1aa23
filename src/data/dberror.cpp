#include "data/dberror.h"
#include <QSqlError>

DbError::Kind DbError::classify(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    // PostgreSQL SQLSTATEs
    if (code == QLatin1String("23505"))
        return Kind::Duplicate;
    if (code == QLatin1String("40P01") || code == QLatin1String("40001") || code == QLatin1String("55P03"))
        return Kind::Conflict;
    if (code == QLatin1String("53100"))
        return Kind::DiskFull;
    // SQLite result codes (primary or extended): BUSY 5, LOCKED 6, FULL 13,
    // CONSTRAINT_UNIQUE 2067, CONSTRAINT_PRIMARYKEY 1555
    bool ok = false;
    const int n = code.toInt(&ok);
    if (ok && code.size() < 5) {
        if ((n & 0xff) == 5 || (n & 0xff) == 6)
            return Kind::Conflict;
        if ((n & 0xff) == 13)
            return Kind::DiskFull;
        if (n == 2067 || n == 1555)
            return Kind::Duplicate;
    }
    const QString text = error.databaseText();
    if (text.contains(QLatin1String("database is locked")) || text.contains(QLatin1String("database table is locked")))
        return Kind::Conflict;
    if (text.contains(QLatin1String("UNIQUE constraint failed")))
        return Kind::Duplicate;
    if (text.contains(QLatin1String("database or disk is full")) || text.contains(QLatin1String("No space left on device")))
        return Kind::DiskFull;
    return Kind::Other;
}

DbError DbError::conflict(const QString &reason)
{
    return DbError(QStringLiteral("其他工作站正在修改同一数据，本次操作没有保存任何数据，请稍后再做一次。（%1）").arg(reason),
                   Kind::Conflict);
}

DbError DbError::settled() const
{
    return m_kind == Kind::Duplicate ? conflict(text()) : *this;
}

DbError DbError::fromSql(const QSqlError &error)
{
    const Kind kind = classify(error);
    const QString text = error.text().trimmed();
    if (kind == Kind::Conflict)
        return conflict(text);
    if (kind == Kind::DiskFull)
        return DbError(QStringLiteral("磁盘空间不足，本次操作没有保存任何数据。（%1）").arg(text), kind);
    return DbError(text, kind);
}
