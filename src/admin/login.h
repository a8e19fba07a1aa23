#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class WorkstationSettings;

// The check behind the login dialog: connects to the business database named in the
// dialog, identifies the operator by code and numeric password against userk, counts the
// failures and, on success, sets the logged-in operator's values.
//
// All or nothing: the grants are read, an older plain password is replaced by its stored
// form and the login is logged in yhczrz before any global changes, so an attempt that fails
// with a database error (DbError, thrown to the caller) changes no operator value.
class LoginCheck {
public:
    static constexpr int MaxFailures = 3;

    // Opens the business connection `adoacccon` for a server name; false when it cannot.
    using Connector = std::function<bool(const QString &serverName)>;

    enum class Outcome { NotConnected, EmptyFields, NotNumeric, UnknownCode, WrongPassword, LoggedIn };
    enum class Focus { None, Code, Password };

    struct Result {
        Outcome outcome = Outcome::NotConnected;
        QString message;         // to show (empty on success)
        QString caption;         // caption of that message box; empty: the program's title
        Focus focus = Focus::None;
        bool counted = false;    // the attempt counted as a failure
        bool endProgram = false; // the dialog closes without success: the program ends
        QStringList grants;      // on success: the granted menu items and groups
        QString settingsError;   // the settings file could not be written
    };

    // `settings`: the settings object whose server_name, ss_czy, strall are written and
    // whose server_user/server_password build the connection. An empty connector opens
    // the business database of the data module `dbhouse` (Tdbhouse::openBusiness).
    explicit LoginCheck(WorkstationSettings &settings, Connector connector = {});

    Result attempt(const QString &serverName, const QString &code, const QString &password);
    int failures() const { return m_failures; }
    void setConnector(Connector c) { m_connector = std::move(c); }

    static bool isWholeNumber(const QString &text);
    // "SQL数据库连接不对！" with the driver's reason appended, the password never shown.
    static QString notConnectedText(const QString &reason, const QString &password);

private:
    bool connect(const QString &serverName);
    Result check(const QString &code, const QString &password);
    QString rememberCode(const QString &code);   // returns the error of the settings file
    Result finishCounted(Outcome o, const QString &message);

    WorkstationSettings &m_settings;
    Connector m_connector;
    int m_failures = 0;
    QString m_connectError;   // why the last connection failed (the driver's text)
};
