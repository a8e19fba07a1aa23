/*
 * Keeps the operator rows in userk and, with them, the grants in yhqxb that refer to an operator
 * by code. The changing functions that can be refused return a Refusal, where an empty one means
 * the change went through, while database errors are thrown. save() runs checkSave() first, then
 * repeats the checks that depend on the stored row inside its transaction. Codes are looked up
 * without regard to letter case, and the spelling found in the row then serves for exact updates
 * and deletes. When a code changes or an operator is removed, the grants must follow in the same
 * transaction.
 */
#include "admin/operators.h"
#include "data/passwordhash.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include <QRegularExpression>

namespace Operators {

namespace {
Refusal refuse(const QString &message, Field field = Field::None) { return Refusal{message, field}; }

// The stored code of the operator with this code (any letter case); empty when none.
QString storedCode(const QString &code)
{
    Query q(QStringLiteral("cx"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select dm from userk where ") + Dialect::ciEquals(QStringLiteral("dm"), QStringLiteral(":dm")));
    q.bind(QStringLiteral(":dm"), code);
    q.open();
    return q.isEmpty() ? QString() : q.str(QStringLiteral("dm"));
}

// Blanks at the ends and letter case do not count: " Admin " and "ADMIN" are the same code.
bool sameCode(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

void deleteGrants(const QString &code)
{
    Query q(QStringLiteral("qup"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("delete from yhqxb where ") + Dialect::ciEquals(QStringLiteral("loginuser"), QStringLiteral(":u")));
    q.bind(QStringLiteral(":u"), code);
    q.exec();
}
}

bool isAdministrator(const QString &code) { return sameCode(code, QStringLiteral("admin")); }

// One to seven digits without a sign: "0" and "0000001" pass, while "", "-1" and "12345678" do
// not.
bool validPassword(const QString &password)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,7}$"));
    return digits.match(password).hasMatch();
}

QString passwordRule() { return QStringLiteral("密码为数字,且最长不超过7位！"); }

int count()
{
    Query q(QStringLiteral("cx"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select count(*) as n from userk"));
    q.open();
    return q.value(QStringLiteral("n")).toInt();
}

// The query belongs to the caller and is left open, so that he can move through the rows.
void openList(Query &q)
{
    q.setSql(QStringLiteral("select * from userk order by dm"));
    q.open();
}

// Checks the fields in a fixed order and reports the first fault with the field to return to.
// `stored` is the code the operator had when he was loaded, and is empty for a new one.
Refusal checkSave(const QString &stored, const Operator &op)
{
    if (op.code.trimmed().isEmpty())
        return refuse(QStringLiteral("请输入用户代号!"), Field::Code);
    if (op.name.trimmed().isEmpty())
        return refuse(QStringLiteral("请输入用户姓名!"), Field::Name);
    if (op.id.isEmpty())
        return refuse(QStringLiteral("请输入用户ID号!"), Field::Id);
    // The id is not trimmed, so a blank in it counts towards the two characters.
    if (op.id.size() != 2)
        return refuse(QStringLiteral("输入用户ID号长度应为2位!"), Field::Id);
    // Two operators with one id would share document numbers.
    Query q(QStringLiteral("cx"), Tdbhouse::adoacccon);
    QString sql = QStringLiteral("select dm from userk where ") + Dialect::ciEquals(QStringLiteral("userid"), QStringLiteral(":userid"));
    // An existing operator's own row is left out, or he could not be saved with his id unchanged.
    // With id "07" held by B, saving B passes and saving A with "07" is refused. The placeholder
    // and its bind below depend on the same condition and must stay together.
    if (!stored.isEmpty())
        sql += QStringLiteral(" and not (") + Dialect::ciEquals(QStringLiteral("dm"), QStringLiteral(":dm")) + QLatin1Char(')');
    q.setSql(sql);
    q.bind(QStringLiteral(":userid"), op.id);
    if (!stored.isEmpty())
        q.bind(QStringLiteral(":dm"), stored);
    q.open();
    if (!q.isEmpty())
        return refuse(QStringLiteral("用户ID不能重复！"), Field::Id);
    // The administrator's row is never written here: his password changes only through
    // changePassword, which asks for the old one.
    if (!stored.isEmpty() && isAdministrator(stored))
        return refuse(QStringLiteral("超级用户不能修改！"), Field::Code);
    return {};
}

Refusal save(const QString &stored, const Operator &op, const QString &password)
{
    if (Refusal r = checkSave(stored, op))
        return r;
    // A valid password is required for every save, also when only the name or warehouse of an
    // existing operator changes, since the update always writes pd.
    if (!validPassword(password))
        return refuse(passwordRule(), Field::Password);
    // The lookups belong to the same transaction as the writes. The refusals below return before
    // anything has been written.
    Transaction t(Tdbhouse::adoacccon);
    QString existing;
    if (!stored.isEmpty()) {
        // The row may have been deleted or its code respelled since `stored` was loaded, so it is
        // looked up again.
        existing = storedCode(stored);
        if (existing.isEmpty())
            return refuse(QStringLiteral("该用户已不存在，请重新输入!"));
        if (isAdministrator(existing))
            return refuse(QStringLiteral("超级用户不能修改！"), Field::Code);
    }
    // True for a new operator and for a real change of code. Going from "a01" to "A01" is no
    // change: the duplicate check would otherwise find the operator's own row and refuse him. The
    // new spelling is still written to dm.
    const bool codeChanged = existing.isEmpty() || !sameCode(existing, op.code);
    if (codeChanged && !storedCode(op.code).isEmpty())
        return refuse(QStringLiteral("用户重复，请重新输入!"), Field::Code);

    Query q(QStringLiteral("qup"), Tdbhouse::adoacccon);
    if (existing.isEmpty()) {
        q.setSql(QStringLiteral("insert into userk (dm, loginuser, pd, userid, yfjejx, ckmc) "
                                "values (:dm, :loginuser, :pd, :userid, :yfjejx, :ckmc)"));
    } else {
        q.setSql(QStringLiteral("update userk set dm=:dm, loginuser=:loginuser, pd=:pd, userid=:userid, "
                                "yfjejx=:yfjejx, ckmc=:ckmc where dm=:old"));
        q.bind(QStringLiteral(":old"), existing);
    }
    q.bind(QStringLiteral(":dm"), op.code);
    q.bind(QStringLiteral(":loginuser"), op.name);
    q.bind(QStringLiteral(":pd"), PasswordHash::hash(password));
    q.bind(QStringLiteral(":userid"), op.id);
    // Written as 1.0 by insert and update alike, so saving an operator replaces whatever value the
    // row held.
    q.bind(QStringLiteral(":yfjejx"), 1.0);
    q.bind(QStringLiteral(":ckmc"), op.warehouse);
    q.exec();
    if (codeChanged) {
        // Leftover grants of the code must not pass to an operator nobody granted them.
        deleteGrants(op.code);
        // The grants move to the new code only after the leftovers under that code are deleted. In
        // the opposite order the delete would also remove the rows just moved. A new operator has
        // nothing to move.
        if (!existing.isEmpty()) {
            q.setSql(QStringLiteral("update yhqxb set loginuser=:new where ")
                     + Dialect::ciEquals(QStringLiteral("loginuser"), QStringLiteral(":old")));
            q.bind(QStringLiteral(":new"), op.code);
            q.bind(QStringLiteral(":old"), existing);
            q.exec();
        }
    }
    t.commit();
    return {};
}

// Refuses to remove the last operator or the administrator. A code that is not in userk deletes
// nothing and still returns an empty Refusal, as the operator is gone either way.
Refusal remove(const QString &code)
{
    if (count() <= 1)
        return refuse(QStringLiteral("系统至少要有一条用户登录记录!"));
    if (isAdministrator(code))
        return refuse(QStringLiteral("超级用户，不能删除!"));
    Transaction t(Tdbhouse::adoacccon);
    const QString existing = storedCode(code);
    if (!existing.isEmpty()) {
        Query q(QStringLiteral("qup"), Tdbhouse::adoacccon);
        q.setSql(QStringLiteral("delete from userk where dm=:dm"));
        q.bind(QStringLiteral(":dm"), existing);
        q.exec();
        // The grants go with the row, or they would remain under a code that no operator has.
        deleteGrants(existing);
    }
    t.commit();
    return {};
}

// Open to every operator, the administrator included, because the old password is asked for. The
// new password is checked against the rule before the database is read.
Refusal changePassword(const QString &code, const QString &oldPassword, const QString &newPassword)
{
    if (!validPassword(newPassword))
        return refuse(passwordRule(), Field::Password);
    Query q(QStringLiteral("cx"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select dm, pd from userk where ") + Dialect::ciEquals(QStringLiteral("dm"), QStringLiteral(":dm")));
    q.bind(QStringLiteral(":dm"), code);
    q.open();
    bool plain = false;
    // An unknown code and a wrong old password get the same message. `plain` is not looked at
    // afterwards, since the update stores a hash whichever form the old password had.
    if (q.isEmpty() || !PasswordHash::verify(oldPassword, q.str(QStringLiteral("pd")), &plain))
        return refuse(QStringLiteral("原密码输入不对！"));
    const QString existing = q.str(QStringLiteral("dm"));
    Query u(QStringLiteral("qup"), Tdbhouse::adoacccon);
    u.setSql(QStringLiteral("update userk set pd=:aaspd where dm=:qdsm"));
    u.bind(QStringLiteral(":aaspd"), PasswordHash::hash(newPassword));
    u.bind(QStringLiteral(":qdsm"), existing);
    u.exec();
    return {};
}

// Changes only the display name, so the code, and with it the grants, stay as they are. If no row
// has this code, nothing changes and nothing is reported.
void rename(const QString &code, const QString &name)
{
    Query q(QStringLiteral("qup"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("update userk set loginuser= :loginuser where ")
             + Dialect::ciEquals(QStringLiteral("dm"), QStringLiteral(":dm")));
    q.bind(QStringLiteral(":loginuser"), name);
    q.bind(QStringLiteral(":dm"), code);
    q.exec();
}
}
