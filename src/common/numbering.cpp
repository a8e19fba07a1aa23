#include "common/numbering.h"
#include "common/sessionvalues.h"
#include "data/dbhouse.h"
#include "data/dberror.h"
#include "data/dialect.h"

namespace {

struct Shape {
    const char *prefix;    // document prefix or code letter
    const char *table;
    const char *column;
    int digits;            // length of the sequence
    const char *what;      // for the message when the sequence has run out
};

Shape shapeOf(Numbering::Document kind)
{
    using D = Numbering::Document;
    switch (kind) {
    case D::Sales: return {"XS", "q_xshzb", "djh", 4, "销售单"};
    case D::StockIn: return {"RK", "q_rkhzb", "djh", 4, "入库单"};
    case D::Recovery: return {"ZL", "q_zlhzb", "djh", 4, "回收单"};
    case D::Filling: return {"CZ", "q_czb", "djh", 4, "充装单"};
    case D::Return: return {"GH", "q_ghhzb", "djh", 4, "归还单"};
    case D::Expense: return {"ZC", "s_rczcb", "djh", 4, "支出单"};
    case D::Cash: return {"CW", "dd_hkb", "zddh", 5, "财务单"};
    }
    throw DbError(QStringLiteral("未知的单据类别"));
}

Shape shapeOf(Numbering::Master kind)
{
    using M = Numbering::Master;
    switch (kind) {
    case M::Gas: return {"S", "s_spmcb", "spbh", 4, "气体编号"};
    case M::Customer: return {"K", "q_khhzb", "khbh", 4, "客户编号"};
    case M::Supplier: return {"G", "q_gyshzb", "gysbh", 4, "供应商编号"};
    case M::Employee: return {"Y", "jf_ygb", "ygbh", 4, "员工编号"};
    }
    throw DbError(QStringLiteral("未知的编号类别"));
}

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Every spelling of `text` in upper and lower case ("Xs07" -> XS07, Xs07, xS07, xs07).
QStringList caseVariants(const QString &text)
{
    QStringList out{QString()};
    for (QChar c : text) {
        const QChar lo = c.toLower(), up = c.toUpper();
        QStringList next;
        for (const QString &v : out) {
            next << v + lo;
            if (up != lo)
                next << v + up;
        }
        out = next;
    }
    return out;
}

// The sequence of a stored value when it is stem + exactly `digits` digits (trailing
// blanks ignored, the stem compared without regard to case), else -1.
qint64 sequenceOf(const QString &stored, const QString &stem, int digits)
{
    QStringView t(stored);
    while (!t.isEmpty() && t.back() == QLatin1Char(' '))
        t.chop(1);
    if (t.size() != stem.size() + digits || t.left(stem.size()).compare(stem, Qt::CaseInsensitive) != 0)
        return -1;
    const QStringView seq = t.mid(stem.size());
    return allDigits(seq) ? seq.toLongLong() : -1;
}

// The highest sequence of exactly `s.digits` digits stored after `stem` (see
// sequenceOf), 0 when there is none. The values of the stem's shape lie from
// stem + "00..0" up to stem + "99..9" with trailing blanks, so each probe is a range on
// the index of the column, read from its top: a value in it that is not of the shape
// (another character in the sequence) is stepped over by the next probe. The cost is
// a few index probes however many values the table holds. `column` is the expression
// the index holds and `stems` the spellings to probe.
qint64 highestInRange(const Shape &s, const QString &column, const QString &stem, const QStringList &stems)
{
    Query q(QStringLiteral("qlsh"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select %1 as expr1000 from %2 where %1 >= :lo and %1 < :hi "
                            "order by %1 desc limit 1")
                 .arg(column, QString::fromLatin1(s.table)));
    qint64 best = 0;
    for (const QString &spelling : stems) {
        const QString lo = spelling + QString(s.digits, QLatin1Char('0'));
        // Just above every value of the shape, trailing blanks included.
        QString hi = spelling + QString(s.digits, QLatin1Char('9')) + QString(64, QLatin1Char(' '));
        for (;;) {
            q.bind(QStringLiteral(":lo"), lo);
            q.bind(QStringLiteral(":hi"), hi);
            q.open();
            if (q.isEmpty())
                break;
            const QString v = q.value(0, 0).toString();
            const qint64 seq = sequenceOf(v, stem, s.digits);
            if (seq >= 0) {
                best = qMax(best, seq);
                break;
            }
            hi = v;   // not of the shape: look below it
        }
    }
    q.close();
    return best;
}

qint64 highestSequence(const Shape &s, const QString &stem)
{
    const QString col = QString::fromLatin1(s.column);
    return highestInRange(s, col, stem, caseVariants(stem));
}

// Master codes are compared as their index holds them: lower case, no trailing blanks.
qint64 highestCode(const Shape &s, const QString &letter)
{
    const QString col = QString::fromLatin1(s.column);
    return highestInRange(s, QStringLiteral("lower(rtrim(%1))").arg(col), letter, {letter.toLower()});
}

QString next(const Shape &s, const QString &stem, qint64 last, const QString &limitText)
{
    qint64 limit = 1;
    for (int i = 0; i < s.digits; ++i)
        limit *= 10;
    if (last + 1 >= limit)
        throw DbError(limitText);
    return stem + QStringLiteral("%1").arg(last + 1, s.digits, 10, QLatin1Char('0'));
}

} // namespace

namespace Numbering {

QString stem(Document kind, const QDate &day, const QString &operatorId)
{
    return QString::fromLatin1(shapeOf(kind).prefix) + day.toString(QStringLiteral("yyMMdd")) + operatorId;
}

QString nextDocumentNo(Document kind, const QDate &day, const QString &operatorId)
{
    const Shape s = shapeOf(kind);
    const QString max = QString(s.digits, QLatin1Char('9'));
    const QString st = stem(kind, day, operatorId);
    return next(s, st, highestSequence(s, st),
                QStringLiteral("今天本操作员的%1号已用到%2，不能再生成新的单号。")
                    .arg(QString::fromUtf8(s.what), max));
}

QString nextMasterCode(Master kind)
{
    const Shape s = shapeOf(kind);
    const QString letter = QString::fromLatin1(s.prefix);
    return next(s, letter, highestCode(s, letter),
                QStringLiteral("%1已用到%2%3，不能再生成新的编号。")
                    .arg(QString::fromUtf8(s.what), letter, QString(s.digits, QLatin1Char('9'))));
}

bool isHandedOut(const QString &code, const QString &proposed)
{
    return !proposed.isEmpty() && Dialect::asciiCiKey(code) == Dialect::asciiCiKey(proposed);
}

QString freeMasterCode(Master kind, const QString &code, const QString &proposed)
{
    if (!isHandedOut(code, proposed))
        return code;
    const Shape s = shapeOf(kind);
    Query q(QStringLiteral("qlsh"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select count(*) from %1 where %2")
                 .arg(QString::fromLatin1(s.table), Dialect::ciEquals(QString::fromLatin1(s.column), QStringLiteral(":code"))));
    q.bind(QStringLiteral(":code"), code);
    q.open();
    const bool taken = q.value(0, 0).toInt() > 0;
    q.close();
    return taken ? nextMasterCode(kind) : code;
}

QString codeTakenMessage(const QString &shown, const QString &stored)
{
    return QStringLiteral("编号%1已被其他工作站使用，本次已保存为%2。").arg(shown, stored);
}

} // namespace Numbering

static QString nextDoc(Numbering::Document kind)
{
    return Numbering::nextDocumentNo(kind, QDate::currentDate(), Session::CurrentOperatorId);
}

QString GetNextSalesNo() { return nextDoc(Numbering::Document::Sales); }
QString GetNextStockInNo() { return nextDoc(Numbering::Document::StockIn); }
QString GetNextRecoveryNo() { return nextDoc(Numbering::Document::Recovery); }
QString GetNextFillingNo() { return nextDoc(Numbering::Document::Filling); }
QString GetNextReturnNo() { return nextDoc(Numbering::Document::Return); }
QString GetNextExpenseNo() { return nextDoc(Numbering::Document::Expense); }
QString GetNextCashNo() { return nextDoc(Numbering::Document::Cash); }
QString GetNextGasCode() { return Numbering::nextMasterCode(Numbering::Master::Gas); }
QString GetNextCustomerCode() { return Numbering::nextMasterCode(Numbering::Master::Customer); }
QString GetNextSupplierCode() { return Numbering::nextMasterCode(Numbering::Master::Supplier); }
QString GetNextEmployeeCode() { return Numbering::nextMasterCode(Numbering::Master::Employee); }
