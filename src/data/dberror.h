#pragma once
#include <QString>
#include <stdexcept>

// A database or file error, carrying the driver's or system's text. Thrown by the
// data layer, caught at the action that caused it and shown there.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }
private:
    QString m_text;
};
