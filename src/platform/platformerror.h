#pragma once
#include <QString>
#include <stdexcept>

// A failure of one of the program's parts (a file that cannot be written, a template that
// cannot be read, a database statement ...), carrying the text the operator is shown: the
// system's or the part's own reason. Thrown where it happens, caught at the action that
// caused it and shown there. The data layer's database error is one of these.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};
