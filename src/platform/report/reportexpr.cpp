/*
 * Turns the text of a report expression into a tree and computes its value for the current row. A
 * recursive-descent parser builds the tree once; evaluation then walks it, asking the context for
 * fields, totals and page numbers, so one compiled expression serves many rows. The same tree can
 * list its field references without any data. The formatting functions below supply the
 * evaluator's rules for reading, rounding and showing values, and the capitals function must be
 * installed before an amount is written in capitals.
 */
#include "platform/report/reportexpr.h"
#include "platform/report/reportmodel.h"
#include "platform/decimal.h"
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

// Which members count depends on kind: literal for Literal, dataset and field for Field, Sum and
// Count, args for the rest. Operands stand in reading order, so 1 + 2 * 3 is Add(1, Mul(2, 3));
// evalNode indexes args without checking their number.
struct ReportExpr::Node {
    enum class Kind { Literal, Field, Neg, Add, Sub, Mul, Div, Sum, Count, Format, Capitals, Page, Pages };
    Kind kind = Kind::Literal;
    QVariant literal;
    QString dataset, field;
    std::vector<std::shared_ptr<Node>> args;
};

namespace {
using Node = ReportExpr::Node;
using NodePtr = std::shared_ptr<Node>;

// Precedence comes from the call order: additive calls multiplicative, which calls unary, which
// calls primary, and a bracket in primary starts again at additive. Each method leaves i just
// behind what it consumed.
class Parser {
public:
    explicit Parser(const QString &t) : s(t) {}

    // Limits that keep a damaged or hostile template from exhausting the stack (a long
    // chain of terms makes a deep tree) or the memory: far beyond any real printout text.
    static constexpr int MaxLength = 4000;
    static constexpr int MaxNodes = 1000;

    // The whole text must be used up: "1 2" parses the 1, stops at the 2 and fails at character 3.
    // An empty text fails in primary as incomplete.
    NodePtr parseAll()
    {
        if (s.size() > MaxLength)
            throw ReportError(QStringLiteral("表达式错误（表达式太长，%1个字符，最多%2个）").arg(s.size()).arg(MaxLength));
        NodePtr n = additive();
        skip();
        if (i < s.size())
            fail(QStringLiteral("多余的字符"));
        return n;
    }

private:
    // A reference, so the text must outlive the parser; compile() keeps both within one call.
    const QString &s;
    int i = 0;
    // Current nesting of unary(), which every bracket, function argument and repeated sign passes
    // through.
    int depth = 0;
    // Counts nodes over the whole text. A chain such as 1+1+1 is built in a loop, so depth does
    // not grow with it, yet each operator puts the tree one level deeper for the recursive walks
    // later.
    int nodes = 0;
    // Holds one nesting level for the life of a unary() call and gives it back on every way out.
    // Sixty-three brackets around a number reach level 64 and pass; one more fails.
    struct Nest {
        Parser &p;
        explicit Nest(Parser &parser) : p(parser)
        {
            if (++p.depth > 64)
                p.fail(QStringLiteral("嵌套太深"));
        }
        ~Nest() { --p.depth; }
    };

    // The position is where the parser stands, counted from 1, which may be behind the fault: an
    // unclosed string is reported one past the end of the text.
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("表达式错误（%1，第%2个字符）：%3").arg(what).arg(i + 1).arg(s));
    }
    void skip()
    {
        while (i < s.size() && s.at(i).isSpace())
            ++i;
    }
    // Blanks are skipped even when the character does not match, but the character itself is
    // consumed only on a match, so callers can try one operator after another.
    bool take(QChar c)
    {
        skip();
        if (i < s.size() && s.at(i) == c) {
            ++i;
            return true;
        }
        return false;
    }
    NodePtr make(Node::Kind k, std::vector<NodePtr> args = {})
    {
        if (++nodes > MaxNodes)
            fail(QStringLiteral("表达式太复杂"));
        auto n = std::make_shared<Node>();
        n->kind = k;
        n->args = std::move(args);
        return n;
    }
    // The loop makes operators of equal rank group from the left: 10 - 3 - 2 is Sub(Sub(10, 3),
    // 2), which is 5. Recursing on the right side would give 9.
    NodePtr additive()
    {
        NodePtr l = multiplicative();
        for (;;) {
            if (take(QLatin1Char('+')))
                l = make(Node::Kind::Add, {l, multiplicative()});
            else if (take(QLatin1Char('-')))
                l = make(Node::Kind::Sub, {l, multiplicative()});
            else
                return l;
        }
    }
    NodePtr multiplicative()
    {
        NodePtr l = unary();
        for (;;) {
            if (take(QLatin1Char('*')))
                l = make(Node::Kind::Mul, {l, unary()});
            else if (take(QLatin1Char('/')))
                l = make(Node::Kind::Div, {l, unary()});
            else
                return l;
        }
    }
    // A sign binds tighter than * and /, so -2 * 3 is Neg(2) times 3. A leading plus adds no node
    // and leaves a text a text, whereas minus turns its operand into a number.
    NodePtr unary()
    {
        Nest nest(*this);
        if (take(QLatin1Char('-')))
            return make(Node::Kind::Neg, {unary()});
        if (take(QLatin1Char('+')))
            return unary();
        return primary();
    }
    // isLetter covers letters of every script, so Chinese field names need no quoting.
    static bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
    QString ident()
    {
        skip();
        const int start = i;
        if (i < s.size() && identStart(s.at(i))) {
            ++i;
            while (i < s.size() && identChar(s.at(i)))
                ++i;
        }
        if (start == i)
            fail(QStringLiteral("缺少名称"));
        return s.mid(start, i - start);
    }
    NodePtr primary()
    {
        skip();
        if (i >= s.size())
            fail(QStringLiteral("表达式不完整"));
        const QChar c = s.at(i);
        if (c == QLatin1Char('(')) {
            ++i;
            NodePtr n = additive();
            if (!take(QLatin1Char(')')))
                fail(QStringLiteral("缺少右括号"));
            return n;
        }
        // There is no escape character: a string ends at the next quote of its own kind, and may
        // contain the other kind.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int start = ++i;
            while (i < s.size() && s.at(i) != c)
                ++i;
            if (i >= s.size())
                fail(QStringLiteral("字符串没有结束"));
            auto n = make(Node::Kind::Literal);
            n->literal = s.mid(start, i - start);
            ++i;
            return n;
        }
        // Takes the whole run of digits and dots, so "1.2.3" is rejected as one bad number instead
        // of being split. Exponents are not read: "1e5" stops after the 1 and fails as surplus
        // text.
        if (c.isDigit() || c == QLatin1Char('.')) {
            const int start = i;
            while (i < s.size() && (s.at(i).isDigit() || s.at(i) == QLatin1Char('.')))
                ++i;
            bool ok = false;
            const double v = s.mid(start, i - start).toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("数字不对"));
            auto n = make(Node::Kind::Literal);
            n->literal = v;
            return n;
        }
        const QString name = ident();
        const QString upper = name.toUpper();
        skip();
        // Function names are special only before a bracket; SUM without one is an ordinary field
        // name. Matching ignores case, while dataset and field names keep theirs.
        if (i < s.size() && s.at(i) == QLatin1Char('(')) {
            ++i;
            if (upper == QLatin1String("SUM")) {
                NodePtr f = fieldRef(true);
                close();
                // The Field node is relabelled in place, so it keeps its dataset and field and
                // counts once towards MaxNodes.
                f->kind = Node::Kind::Sum;
                return f;
            }
            if (upper == QLatin1String("COUNT")) {
                NodePtr f = fieldRef(false);
                close();
                f->kind = Node::Kind::Count;
                return f;
            }
            if (upper == QLatin1String("FORMAT")) {
                NodePtr v = additive();
                if (!take(QLatin1Char(',')))
                    fail(QStringLiteral("FORMAT 需要两个参数"));
                // The pattern is an expression too; evalNode turns its value into text before use.
                NodePtr p = additive();
                close();
                return make(Node::Kind::Format, {v, p});
            }
            if (upper == QLatin1String("CAPITALS")) {
                NodePtr v = additive();
                close();
                return make(Node::Kind::Capitals, {v});
            }
            fail(QStringLiteral("未知的函数 %1").arg(name));
        }
        // Tested before the dot is looked for, so PAGE and PAGES in any case are taken as page
        // numbers and cannot serve as a bare field or dataset name.
        if (upper == QLatin1String("PAGE"))
            return make(Node::Kind::Page);
        if (upper == QLatin1String("PAGES"))
            return make(Node::Kind::Pages);
        auto n = make(Node::Kind::Field);
        if (take(QLatin1Char('.'))) {
            n->dataset = name;
            n->field = ident();
        } else {
            n->field = name;
        }
        return n;
    }
    void close()
    {
        if (!take(QLatin1Char(')')))
            fail(QStringLiteral("缺少右括号"));
    }
    // SUM(ds.field) needs the field; COUNT(ds) takes a dataset or ds.field.
    NodePtr fieldRef(bool needField)
    {
        auto n = make(Node::Kind::Field);
        n->dataset = ident();
        if (take(QLatin1Char('.')))
            n->field = ident();
        else if (needField)
            fail(QStringLiteral("SUM 需要 数据集.字段"));
        return n;
    }
};

// Null and blank text count as numbers, as toNumber reads them as 0. Thus null + null is 0, but
// null + "abc" is joined to "abc".
bool isNumeric(const QVariant &v)
{
    bool ok = false;
    ReportFormat::toNumber(v, &ok);
    return ok;
}

QVariant evalNode(const Node &n, const ReportExprContext &ctx)
{
    using K = Node::Kind;
    switch (n.kind) {
    case K::Literal:
        return n.literal;
    case K::Field:
        return ctx.field(n.dataset, n.field);
    case K::Neg:
        return -ReportFormat::toNumber(evalNode(*n.args[0], ctx));
    case K::Add: {
        // Sums and differences are exact on the numbers as typed: 0.1 + 0.2 is 0.3.
        const QVariant a = evalNode(*n.args[0], ctx), b = evalNode(*n.args[1], ctx);
        // The test looks at content, not type: the texts "12" and "3" add up to 15 and are not
        // joined to "123".
        if (isNumeric(a) && isNumeric(b))
            return (ReportFormat::toDecimal(a) + ReportFormat::toDecimal(b)).toDouble();
        return ReportFormat::display(a) + ReportFormat::display(b);
    }
    // Unlike +, minus has no text form, so both sides go through toDecimal whatever they hold.
    case K::Sub:
        return (ReportFormat::toDecimal(evalNode(*n.args[0], ctx)) - ReportFormat::toDecimal(evalNode(*n.args[1], ctx)))
            .toDouble();
    // Products stay in binary doubles: 0.1 * 3 is 0.30000000000000004, which display() shows as
    // 0.3.
    case K::Mul:
        return ReportFormat::toNumber(evalNode(*n.args[0], ctx)) * ReportFormat::toNumber(evalNode(*n.args[1], ctx));
    case K::Div: {
        // Blank or unreadable text also reads as 0 here and so takes the zero branch, before the
        // dividend is evaluated.
        const double d = ReportFormat::toNumber(evalNode(*n.args[1], ctx));
        if (d == 0)
            return 0.0;   // an empty divisor shows 0, not infinity
        return ReportFormat::toNumber(evalNode(*n.args[0], ctx)) / d;
    }
    case K::Sum:
        return ctx.sum(n.dataset, n.field);
    case K::Count:
        return ctx.count(n.dataset);
    case K::Format:
        return ReportFormat::format(evalNode(*n.args[0], ctx), ReportFormat::display(evalNode(*n.args[1], ctx)));
    case K::Capitals:
        return ReportFormat::moneyCapitals(evalNode(*n.args[0], ctx));
    case K::Page:
        return ctx.page();
    case K::Pages:
        return ctx.pages();
    }
    return {};
}

// References come out in reading order with repeats kept: SUM(a.b) + a.b lists "a.b" twice.
void collectRefs(const Node &n, QStringList &out)
{
    // COUNT(ds) gives "ds." (a dataset without a field).
    if (n.kind == Node::Kind::Field || n.kind == Node::Kind::Sum || n.kind == Node::Kind::Count)
        out << (n.dataset.isEmpty() ? n.field : n.dataset + QLatin1Char('.') + n.field);
    for (const auto &a : n.args)
        collectRefs(*a, out);
}

// Expects bare digits without sign or point. A comma goes where the digits left are a multiple of
// three: in "1234567" before the 2 and the 5. The k > 0 test keeps "123" from starting with one.
QString groupThousands(const QString &digits)
{
    QString out;
    const int n = digits.size();
    for (int k = 0; k < n; ++k) {
        if (k > 0 && (n - k) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(k);
    }
    return out;
}

QDate asDate(const QVariant &v, bool *ok)
{
    *ok = true;
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    // Only the first ten characters are read, so a text in the form yyyy-MM-dd hh:mm:ss gives its
    // date and the time is dropped.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid())
        *ok = false;
    return d;
}

// One function for the whole program, empty until setMoneyCapitals() is called.
std::function<QString(const QString &)> g_capitals;
}

std::shared_ptr<ReportExpr> ReportExpr::compile(const QString &text)
{
    auto e = std::make_shared<ReportExpr>();
    Parser p(text);
    e->root = p.parseAll();
    return e;
}

// Needs the root that compile() sets. The tree is only read, so the same expression can be
// evaluated again for the next row.
QVariant ReportExpr::eval(const ReportExprContext &ctx) const { return evalNode(*root, ctx); }

QStringList ReportExpr::fieldRefs() const
{
    QStringList out;
    collectRefs(*root, out);
    return out;
}

namespace ReportFormat {

// Null and blank text give 0 with ok true; unreadable text such as "1,200" gives 0 with ok false.
// Callers that must tell a real zero from a failure have to pass ok.
double toNumber(const QVariant &v, bool *ok)
{
    if (ok)
        *ok = true;
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return v.toDouble();
    default:
        break;
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return 0;
    bool good = false;
    const double d = t.toDouble(&good);
    if (ok)
        *ok = good;
    return good ? d : 0;
}

// toNumber decides whether the value is a number at all; the exact digits are then taken from the
// text itself, and the double is used only when the value is no string or Decimal cannot parse it.
Decimal toDecimal(const QVariant &v, bool *ok)
{
    bool good = false;
    const double d = toNumber(v, &good);
    if (ok)
        *ok = good;
    if (!good || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString) {
        // A number in a text counts as written ("100.005" stays 100.005).
        Decimal exact;
        if (Decimal::parse(v.toString().trimmed(), &exact))
            return exact;
    }
    return Decimal::fromDouble(d);
}

QString display(const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Fifteen digits hide the binary tail of a double. Replacing d when it equals 0 also turns
        // negative zero, which would show as "-0", into "0".
        return QString::number(d == 0 ? 0.0 : d, 'g', 15);
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return v.toString();
    }
}

QString format(const QVariant &v, const QString &pattern)
{
    // An empty value stays empty instead of becoming "0.00". Arithmetic loses that difference: a
    // null field + 0 is a number and does format as "0.00".
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return QString();
    // One y, M or d anywhere makes it a date pattern. A value that is no date, or no number for
    // the other patterns, is shown as display() gives it.
    const bool datePattern = pattern.contains(QLatin1Char('y')) || pattern.contains(QLatin1Char('M'))
        || pattern.contains(QLatin1Char('d'));
    if (datePattern) {
        bool ok = false;
        const QDate d = asDate(v, &ok);
        return ok ? d.toString(pattern) : display(v);
    }
    bool ok = false;
    const double num = toNumber(v, &ok);
    if (!ok)
        return display(v);
    // Number pattern: [#,##]0[.00##]
    const int dot = pattern.indexOf(QLatin1Char('.'));
    // Each 0 after the point is a decimal that stays, each # one that may go: "0.0#" gives at
    // least 1 and at most 2.
    const QString frac = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int minDec = int(frac.count(QLatin1Char('0')));
    const int maxDec = std::min(18, minDec + int(frac.count(QLatin1Char('#'))));
    const bool grouping = pattern.left(dot < 0 ? pattern.size() : dot).contains(QLatin1Char(','));
    // The program's one rounding, as on the screen: the number as typed (the shortest text of
    // a stored double), an exact half going to the even neighbour at the shown decimals.
    QString text;
    bool negative = false;
    if (std::fabs(num) < 1e17) {
        const Decimal r = toDecimal(v).rounded(maxDec);
        // The sign is read after rounding, so -0.004 at two decimals prints "0.00" without a
        // minus. It is taken off the text because grouping counts characters: "-123" would become
        // "-,123".
        negative = r.sign() < 0;
        text = (negative ? -r : r).toString(maxDec);
    } else {   // beyond the exact decimal's reach; no amount comes near
        negative = num < 0;
        text = QString::number(std::fabs(num), 'f', maxDec);
    }
    // With "0.##", "12.50" becomes "12.5" and "12.00" becomes "12." and then "12". A point is
    // present here because maxDec is above 0, so the zeros of a whole number such as 100 are not
    // stripped.
    if (maxDec > minDec) {
        while (text.endsWith(QLatin1Char('0')) && text.size() - text.indexOf(QLatin1Char('.')) - 1 > minDec)
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // Only the part before the point is grouped: "1234567.5" becomes "1,234,567" with ".5" put
    // back.
    if (grouping) {
        const int p = text.indexOf(QLatin1Char('.'));
        text = groupThousands(p < 0 ? text : text.left(p)) + (p < 0 ? QString() : text.mid(p));
    }
    return negative ? QLatin1Char('-') + text : text;
}

void setMoneyCapitals(std::function<QString(const QString &)> f) { g_capitals = std::move(f); }

QString moneyCapitals(const QVariant &amount)
{
    // Comes before the check for the installed function, so blank amounts print as blank even when
    // none is set.
    if (amount.isNull() || display(amount).trimmed().isEmpty())
        return QString();
    if (!g_capitals)
        throw ReportError(QStringLiteral("没有设置大写金额函数"));
    bool ok = false;
    // Only the ok flag matters here. A readable 100.005 reaches the function as "100.00"; a text
    // that is no number is passed on as it stands.
    toNumber(amount, &ok);
    // Written from the figure shown beside it: rounded to the cent as FORMAT rounds.
    return g_capitals(ok ? format(amount, QStringLiteral("0.00")) : display(amount));
}
}
