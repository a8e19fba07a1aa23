#pragma once
#include <QString>
#include <stdexcept>

class QSqlError;

// A database or file error, carrying the driver's or system's text. Thrown by the
// data layer, caught at the action that caused it and shown there.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        Duplicate,   // a unique key already holds the value
        Conflict,    // deadlock, lock timeout or busy database: nothing was stored, repeat
    };
    explicit DbError(const QString &text, Kind kind = Kind::Other)
        : std::runtime_error(text.toStdString()), m_text(text), m_kind(kind) {}
    QString text() const { return m_text; }
    Kind kind() const { return m_kind; }

    // The driver's error, classified; a conflict carries a message that says nothing was
    // stored and the action can be repeated, followed by the driver's text.
    static DbError fromSql(const QSqlError &error);
    static Kind classify(const QSqlError &error);

private:
    QString m_text;
    Kind m_kind;
};
