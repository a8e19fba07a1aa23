#include "data/dberror.h"
#include <QSqlDriver>
#include <QVariant>
#include <QSqlError>
#include <cerrno>
#include <sqlite3.h>

namespace {
// The embedded database's I/O error of a write that found no room: the system's own error
// of the connection's last failed call says so (no space, or past the file-size limit).
bool sqliteOutOfRoom(const QSqlDriver *driver)
{
    if (!driver)
        return false;
    const QVariant h = driver->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *db = *static_cast<sqlite3 *const *>(h.data());
    if (!db)
        return false;
    const int e = sqlite3_system_errno(db);
    return e == ENOSPC || e == EFBIG || e == EDQUOT;
}
}

DbError::Kind DbError::classify(const QSqlError &error, const QSqlDriver *driver)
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
    // SQLITE_IOERR; a failed commit carries the text only
    if (((ok && code.size() < 5 && (n & 0xff) == 10) || text.startsWith(QLatin1String("disk I/O error")))
        && sqliteOutOfRoom(driver))
        return Kind::DiskFull;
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

DbError DbError::fromSql(const QSqlError &error, const QSqlDriver *driver, bool reading)
{
    const Kind kind = classify(error, driver);
    const QString text = error.text().trimmed();
    if (kind == Kind::Conflict)
        return conflict(text);
    // A read that found no room wrote nothing of the operator's: its sort's temporary file.
    if (kind == Kind::DiskFull && reading)
        return DbError(QStringLiteral("磁盘空间或临时空间不足，无法读取数据。（%1）").arg(text), kind);
    if (kind == Kind::DiskFull)
        return DbError(QStringLiteral("磁盘空间不足，本次操作没有保存任何数据。（%1）").arg(text), kind);
    return DbError(text, kind);
}
