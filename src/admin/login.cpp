/*
 * Takes a login attempt through fixed stages: connect, check the typed fields, look up the
 * operator, verify the password, then write the login record and set the session. Each stage can
 * end the attempt with a Result that tells the dialog what to show and where to put the focus.
 * Only an unknown code or a wrong password raises the failure count, which lives as long as the
 * LoginCheck object. The session values are set last, after the transaction has been committed.
 */
#include "admin/login.h"
#include "platform/inifile.h"
#include "admin/grants.h"
#include "data/passwordhash.h"
#include "admin/session.h"
#include "data/settings.h"
#include "data/dbhouse.h"
#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace {
const QString kNotConnected = QStringLiteral("SQL数据库连接不对！");
const QString kEmpty = QStringLiteral("请输和用户名和密码");
const QString kNotNumeric = QStringLiteral("密码必须为数字值！");
const QString kUnknown = QStringLiteral("用户或密码输入不对！");
const QString kWrong = QStringLiteral("口令错误!,请核对后重新输入！");
}

LoginCheck::LoginCheck(WorkstationSettings &settings, Connector connector)
    : m_settings(settings), m_connector(std::move(connector))
{
}

// A connector, when set, replaces the data module and gives no reason text, so m_connectError
// stays empty and the user sees the general message. It is cleared first so that a reason from an
// earlier attempt is not shown again.
bool LoginCheck::connect(const QString &serverName)
{
    m_connectError.clear();
    if (m_connector)
        return m_connector(serverName);
    return dbhouse && dbhouse->openBusiness(serverName, m_settings.server_user, m_settings.server_password, &m_connectError);
}

QString LoginCheck::notConnectedText(const QString &reason, const QString &password)
{
    // For example, a reason of two lines, "no route" and "to host", is shown as "SQL数据库连接不对！（no
    // route to host）".
    QString why = reason.simplified();   // the driver's lines as one
    // An empty search text would match at every position and scatter asterisks through the
    // message.
    if (!password.isEmpty())
        why.replace(password, QStringLiteral("***"));
    return why.isEmpty() ? kNotConnected : QStringLiteral("%1（%2）").arg(kNotConnected, why);
}

bool LoginCheck::isWholeNumber(const QString &text)
{
    // Accepts "12", "+12" and "-5", refuses "", "1.5" and " 12". The text is never converted to a
    // number, so its length cannot overflow anything.
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    return re.match(text).hasMatch();
}

LoginCheck::Result LoginCheck::finishCounted(Outcome o, const QString &message)
{
    Result r;
    r.outcome = o;
    r.message = message;
    r.counted = true;
    // The count goes up before the comparison, so with MaxFailures at 3 the third failure itself
    // sets endProgram. Nothing here sets the count back.
    ++m_failures;
    r.endProgram = m_failures >= MaxFailures;
    r.focus = Focus::Code;
    return r;
}

LoginCheck::Result LoginCheck::attempt(const QString &serverName, const QString &code, const QString &password)
{
    Result r;
    if (!connect(serverName.trimmed())) {
        r.outcome = Outcome::NotConnected;
        // a damaged embedded file is named as such, not taken for a wrong connection; else
        // the driver's reason tells a refused login from a server that is not there
        r.message = dbhouse && !dbhouse->businessDamage().isEmpty()
                        ? dbhouse->businessDamage()
                        : notConnectedText(m_connectError, m_settings.server_password);
        qWarning("%s", qUtf8Printable(r.message));
        r.endProgram = true;
        return r;
    }
    // The name is kept only once the connection has worked. It is set in memory here; the settings
    // are saved later by rememberCode(), so an attempt that ends at the field checks below does
    // not save it.
    m_settings.server_name = serverName.trimmed();

    // The password is not trimmed: one made of blanks passes this test and is refused as not
    // numeric below.
    if (password.isEmpty() || code.trimmed().isEmpty()) {
        r.outcome = Outcome::EmptyFields;
        r.message = kEmpty;
        r.focus = Focus::Code;
        return r;
    }
    if (!isWholeNumber(password)) {
        r.outcome = Outcome::NotNumeric;
        r.message = kNotNumeric;
        r.caption = QStringLiteral("提示");
        r.focus = Focus::Password;
        return r;
    }

    // A code holding a line break or another control character (pasted text) is no
    // operator's code: refused like an unknown one, neither looked up nor remembered.
    if (IniFile::oneLine(code) != code)
        return finishCounted(Outcome::UnknownCode, kUnknown);

    // The code of every attempt that reaches the lookup is remembered in the settings file,
    // also when the attempt ends with a database error.
    try {
        r = check(code, password);
    } catch (...) {
        // The error text of the settings file is dropped here, because the exception on its way to
        // the caller leaves no Result to carry it.
        rememberCode(code);
        throw;
    }
    r.settingsError = rememberCode(code);
    return r;
}

QString LoginCheck::rememberCode(const QString &code)
{
    m_settings.ss_czy = code;
    QString err;
    m_settings.SaveSettings(&err);
    return err;
}

LoginCheck::Result LoginCheck::check(const QString &code, const QString &password)
{
    Result r;
    Query u(QStringLiteral("userk"), Tdbhouse::adoacccon);
    u.setSql(QStringLiteral("select * from userk where ") + Dialect::ciEquals(QStringLiteral("dm"), QStringLiteral(":tj1")));
    u.bind(QStringLiteral(":tj1"), code);
    u.open();
    if (u.isEmpty()) {
        u.close();
        return finishCounted(Outcome::UnknownCode, kUnknown);
    }
    // The row's values are taken before the query is closed. From here on `dm`, the code as
    // stored, is used instead of the typed one, which may differ in letter case.
    const QString dm = u.str(QStringLiteral("dm"));
    const QString userid = u.str(QStringLiteral("userid"));
    const QString name = u.str(QStringLiteral("loginuser"));
    const double scope = u.num(QStringLiteral("yfjejx"));
    const QString stored = u.str(QStringLiteral("pd"));
    u.close();

    bool plain = false;
    if (!PasswordHash::verify(password, stored, &plain))
        return finishCounted(Outcome::WrongPassword, kWrong);

    // Everything that touches the database comes before any global changes.
    const QStringList grants = ReadGrants(dm);
    {
        Transaction t(Tdbhouse::adoacccon);
        if (plain) {
            Query up(QStringLiteral("qup"), Tdbhouse::adoacccon);
            // The old value in the condition limits the update to a row that still holds the
            // password just verified. If it was changed in the meantime, no row matches and the
            // newer password stays.
            up.setSql(QStringLiteral("update userk set pd=:pd where dm=:dm and pd=:old"));
            up.bind(QStringLiteral(":pd"), PasswordHash::hash(password));
            up.bind(QStringLiteral(":dm"), dm);
            up.bind(QStringLiteral(":old"), stored);
            up.exec();
        }
        // Both time columns start with the same text, for example "登录时间：08:05:09".
        const QString at = QStringLiteral("登录时间：") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        Query ins(QStringLiteral("qins"), Tdbhouse::adoacccon);
        ins.setSql(QStringLiteral("insert into yhczrz (yhmc, sbsj, xbsj, drq) values (:yhmc, :sbsj, :xbsj, :drq)"));
        ins.bind(QStringLiteral(":yhmc"), dm);
        ins.bind(QStringLiteral(":sbsj"), at);
        ins.bind(QStringLiteral(":xbsj"), at);
        ins.bind(QStringLiteral(":drq"), Dialect::dateParam(QDate::currentDate()));
        ins.exec();
        t.commit();
    }

    Session::CurrentOperatorCode = dm;
    Session::CurrentOperatorId = userid;
    Session::CurrentOperatorName = name;
    Session::LoginOk = true;
    // The number is stored as text in its shortest form: 1.0 becomes "1".
    m_settings.strall = QString::number(scope);

    r.outcome = Outcome::LoggedIn;
    r.grants = grants;
    return r;
}
