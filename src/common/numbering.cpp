#include "common/numbering.h"
#include "admin/session.h"
#include "data/dbhouse.h"
#include "data/dberror.h"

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

// The highest all-digit sequence stored after `stem` in values of exactly stem + digits
// characters (trailing blanks ignored, stem compared without regard to case), 0 when
// there is none. Values of another length or with other characters in the sequence
// are not numbers of this kind and do not count.
qint64 highestSequence(const Shape &s, const QString &stem)
{
    const QString col = QString::fromLatin1(s.column);
    Query &q = dbhouse->q(QStringLiteral("qlsh"));
    q.setSql(QStringLiteral("select %1 as expr1000 from %2 where lower(substr(%1, 1, %3)) = lower(:stem) "
                            "and length(rtrim(%1)) = %4")
                 .arg(col, QString::fromLatin1(s.table))
                 .arg(stem.size())
                 .arg(stem.size() + s.digits));
    q.bind(QStringLiteral(":stem"), stem);
    q.open();
    qint64 best = 0;
    for (int r = 0; r < q.rowCount(); ++r) {
        const QString v = q.value(r, 0).toString();
        const QStringView seq = QStringView(v).mid(stem.size(), s.digits);
        if (seq.size() == s.digits && allDigits(seq))
            best = qMax(best, seq.toLongLong());
    }
    q.close();
    return best;
}

QString next(const Shape &s, const QString &stem, const QString &limitText)
{
    const qint64 last = highestSequence(s, stem);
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
    return next(s, stem(kind, day, operatorId),
                QStringLiteral("今天本操作员的%1号已用到%2，不能再生成新的单号。")
                    .arg(QString::fromUtf8(s.what), max));
}

QString nextMasterCode(Master kind)
{
    const Shape s = shapeOf(kind);
    const QString letter = QString::fromLatin1(s.prefix);
    return next(s, letter,
                QStringLiteral("%1已用到%2%3，不能再生成新的编号。")
                    .arg(QString::fromUtf8(s.what), letter, QString(s.digits, QLatin1Char('9'))));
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
