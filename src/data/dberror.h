#pragma once
#include "platform/platformerror.h"
#include <QString>

class QSqlError;
class QSqlDriver;

// A database or file error, carrying the driver's or system's text. Thrown by the
// data layer, caught at the action that caused it and shown there.
class DbError : public PlatformError {
public:
    enum class Kind {
        Other,
        Duplicate,   // a unique key already holds the value
        Conflict,    // deadlock, lock timeout or busy database: nothing was stored, repeat
        DiskFull,    // the database's disk (or its size limit) is full: nothing was stored
    };
    explicit DbError(const QString &text, Kind kind = Kind::Other)
        : PlatformError(text), m_kind(kind) {}
    Kind kind() const { return m_kind; }

    // The driver's error, classified; a conflict carries a message that says nothing was
    // stored and the action can be repeated, a full disk one that says so, each followed
    // by the driver's text.
    // `driver`: the connection that failed; with it an embedded database's I/O error that
    // came of a full disk or a file-size limit is told as the full disk (a read: its disk or
    // temporary space). `reading`: the statement was a select.
    static DbError fromSql(const QSqlError &error, const QSqlDriver *driver = nullptr, bool reading = false);
    static Kind classify(const QSqlError &error, const QSqlDriver *driver = nullptr);

    // The conflict with another workstation, with `reason` (the driver's text) appended.
    static DbError conflict(const QString &reason);
    // A key taken by another workstation, reported as that conflict; other kinds unchanged.
    DbError settled() const;

private:
    Kind m_kind;
};
