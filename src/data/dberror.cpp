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
    // SQLite result codes (primary or extended): BUSY 5, LOCKED 6, CONSTRAINT_UNIQUE 2067,
    // CONSTRAINT_PRIMARYKEY 1555
    bool ok = false;
    const int n = code.toInt(&ok);
    if (ok && code.size() < 5) {
        if ((n & 0xff) == 5 || (n & 0xff) == 6)
            return Kind::Conflict;
        if (n == 2067 || n == 1555)
            return Kind::Duplicate;
    }
    const QString text = error.databaseText();
    if (text.contains(QLatin1String("database is locked")) || text.contains(QLatin1String("database table is locked")))
        return Kind::Conflict;
    if (text.contains(QLatin1String("UNIQUE constraint failed")))
        return Kind::Duplicate;
    return Kind::Other;
}

DbError DbError::fromSql(const QSqlError &error)
{
    const Kind kind = classify(error);
    QString text = error.text().trimmed();
    if (kind == Kind::Conflict)
        text = QStringLiteral("其他工作站正在修改同一数据，本次操作没有保存任何数据，请稍后再做一次。（%1）").arg(text);
    return DbError(text, kind);
}
