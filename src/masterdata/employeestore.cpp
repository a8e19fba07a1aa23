/*
 * Builds the employee list query and carries out the single-row writes on jf_ygb, all over the
 * shared connection Tdbhouse::adoacccon. The list query is only prepared here and the caller opens
 * it, while the other functions run their own statements. Adding works by code inside a
 * transaction, whereas update and remove address a row by its iid.
 */
#include "masterdata/employeestore.h"
#include "data/dbhouse.h"
#include "common/numbering.h"
#include "data/collision.h"
#include "common/typedvalues.h"
#include "data/dialect.h"

namespace EmployeeStore {

void setListQuery(Query &q, const QString &nameOrMnemonic, const QString &contact)
{
    // Both comparisons use the one placeholder :t1, so a single bound prefix searches name and
    // mnemonic. The parentheses keep the contact condition added below applying to both.
    QString sql = QStringLiteral("select * from jf_ygb where (") + Dialect::ciLike(QStringLiteral("ygxm"), QStringLiteral(":t1"))
        + QStringLiteral(" or ") + Dialect::ciLike(QStringLiteral("pyzjh"), QStringLiteral(":t1")) + QStringLiteral(")");
    // The same test guards the bind of :t2 further down; the two must change together, or the text
    // and its parameters no longer match.
    if (!contact.isEmpty())
        sql += QStringLiteral(" and lxdh = :t2");
    sql += QStringLiteral(" order by iid");
    q.setSql(sql);
    q.bind(QStringLiteral(":t1"), Dialect::likePrefix(nameOrMnemonic));
    if (!contact.isEmpty())
        q.bind(QStringLiteral(":t2"), contact);
}

// Serves both add and update, so a new column needs its placeholder in both statements as well as
// here.
static void bindFields(Query &q, const Employee &e)
{
    q.bind(QStringLiteral(":ygbh"), e.ygbh);
    q.bind(QStringLiteral(":ygxm"), e.ygxm);
    q.bind(QStringLiteral(":pyzjh"), e.pyzjh);
    q.bind(QStringLiteral(":lxr"), e.lxr);
    q.bind(QStringLiteral(":lxdh"), e.lxdh);
    q.bind(QStringLiteral(":rzdrq"), Dialect::dateParam(e.rzdrq));
    q.bind(QStringLiteral(":zw"), e.zw);
    q.bind(QStringLiteral(":jbgz"), e.jbgz);
    q.bind(QStringLiteral(":bzsm"), e.bzsm);
}

QString add(const Employee &e, const QString &proposed)
{
    return RetryCollisions([&] {
        Transaction t(Tdbhouse::adoacccon);
        // No unique index holds the codes (the edit dialog stores a changed code unchecked):
        // saves of a code take turns on the table.
        t.lockTable(QStringLiteral("jf_ygb"));
        Employee stored = e;
        // Settled under the table lock, so no other add can store the code between this choice and
        // the insert.
        stored.ygbh = Numbering::freeMasterCode(Numbering::Master::Employee, e.ygbh, proposed);
        Query up(QStringLiteral("qup"), Tdbhouse::adoacccon);
        // The match ignores case: saving "a01" also removes a stored "A01". The replacement is a
        // new row, so an iid read earlier no longer finds the employee.
        up.setSql(QStringLiteral("delete from jf_ygb where ") + Dialect::ciEquals(QStringLiteral("ygbh"), QStringLiteral(":ygbh")));
        up.bind(QStringLiteral(":ygbh"), stored.ygbh);
        up.exec();
        Query ins(QStringLiteral("qins"), Tdbhouse::adoacccon);
        ins.setSql(QStringLiteral("insert into jf_ygb (ygbh, ygxm, pyzjh, lxr, lxdh, rzdrq, zw, jbgz, bzsm) "
                                  "values (:ygbh, :ygxm, :pyzjh, :lxr, :lxdh, :rzdrq, :zw, :jbgz, :bzsm)"));
        bindFields(ins, stored);
        ins.exec();
        t.commit();
        return stored.ygbh;
    });
}

void update(int iid, const Employee &e)
{
    Query up(QStringLiteral("qup"), Tdbhouse::adoacccon);
    up.setSql(QStringLiteral("update jf_ygb set ygxm = :ygxm, pyzjh = :pyzjh, lxr = :lxr, lxdh = :lxdh, rzdrq = :rzdrq, "
                             "zw = :zw, jbgz = :jbgz, bzsm = :bzsm, ygbh = :ygbh where iid = :iid"));
    bindFields(up, e);
    up.bind(QStringLiteral(":iid"), iid);
    up.exec();
}

void remove(int iid)
{
    Query up(QStringLiteral("qup"), Tdbhouse::adoacccon);
    up.setSql(QStringLiteral("delete from jf_ygb where iid = :iid"));
    up.bind(QStringLiteral(":iid"), iid);
    up.exec();
}

QStringList posts()
{
    Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
    // Without the filter, employees with no post would put a blank entry in the list.
    q.setSql(QStringLiteral("select distinct zw from jf_ygb where zw is not null and zw <> '' order by zw"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(QStringLiteral("zw"));
    q.close();
    return out;
}

bool readWage(const QString &text, double *value) { return ReadTypedNumber(text, value); }

bool readDate(const QString &text, QDate *value) { return ReadTypedDate(text, value); }

}
