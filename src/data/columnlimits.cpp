/*
 * Loads the declared columns of both databases and checks the values of write statements against
 * them before they run. WriteCheck does the costly part once in its constructor: plan() parses the
 * SQL into pairs of parameter and column, and these are resolved to value positions, limits and
 * labels. check() then only walks the values, so it can run for every execution, provided they
 * come in the order of the names given to the constructor. Statements that plan() does not
 * recognise as an insert or update pass unchecked.
 */
#include "data/columnlimits.h"
#include "data/dberror.h"
#include "data/numberbounds.h"
#include <QHash>
#include <QRegularExpression>

namespace ColumnLimits {
namespace {

using Table = QHash<QString, Column>;

// Table and column names are stored as the definitions spell them, while the lookups use lower
// case, so the definitions must give lower-case names to be found.
QHash<QString, Table> read(Schema::Kind kind)
{
    // Anchored at the start of the type: "VARCHAR(50) NOT NULL" gives 50, while a type without a
    // length in parentheses leaves the length at 0, meaning no limit.
    static const QRegularExpression text(QStringLiteral(R"re(^(?:var)?char\s*\(\s*(\d+)\s*\))re"), QRegularExpression::CaseInsensitiveOption);
    QHash<QString, Table> out;
    const auto defs = Schema::definitions(kind);
    for (auto it = defs.begin(); it != defs.end(); ++it) {
        Table &t = out[it.key()];
        for (const auto &c : it.value()) {
            Column col;
            col.known = true;
            const auto m = text.match(c.second);
            if (m.hasMatch())
                col.length = m.captured(1).toInt();
            col.number = c.second.startsWith(QLatin1String("@FLOAT@"));
            t.insert(c.first, col);
        }
    }
    return out;
}

// Both kinds are read on the first call for either one. The tables live until the program ends, so
// the returned reference stays valid.
const QHash<QString, Table> &tables(Schema::Kind kind)
{
    static const QHash<QString, Table> business = read(Schema::Kind::Business);
    static const QHash<QString, Table> local = read(Schema::Kind::Local);
    return kind == Schema::Kind::Business ? business : local;
}

// A write statement as far as the check needs it: its table and which column each bound
// parameter goes into.
struct Plan {
    bool write = false;
    QString table;
    QVector<QPair<QString, QString>> targets;   // (param, column)
    // Parameters inside an expression whose value goes into a column ("ye = ye + :czje"):
    // (param, column), for the message on a number.
    QVector<QPair<QString, QString>> within;
};

// Gives the name only when the whole value is a single parameter; ":ye + :czje" gives an empty
// string, which sends target() on to paramsIn().
QString paramName(const QString &token)
{
    static const QRegularExpression param(QStringLiteral(R"re(^:([A-Za-z_][A-Za-z0-9_]*)$)re"));
    const auto m = param.match(token.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

// The parameters named in an expression (not a PostgreSQL cast "::type").
QStringList paramsIn(const QString &expression)
{
    static const QRegularExpression param(QStringLiteral(R"re((?<!:):([A-Za-z_][A-Za-z0-9_]*))re"));
    QStringList out;
    for (auto m = param.globalMatch(expression); m.hasNext();)
        out << m.next().captured(1);
    return out;
}

// A value going into `column`: a parameter of its own, or parameters inside an expression.
void target(Plan &p, const QString &value, const QString &column)
{
    // Only a value that is a parameter and nothing else can be held to the column's length,
    // because an expression may make its text longer or shorter. Parameters in expressions are
    // kept just for naming the field.
    if (const QString n = paramName(value); !n.isEmpty()) {
        p.targets.append({n, column});
        return;
    }
    for (const QString &n : paramsIn(value))
        p.within.append({n, column});
}

Plan plan(const QString &sql)
{
    // Needs both a column list and VALUES. An insert without either falls through to
    // `insertOther`, which yields the table but no targets. The dot must match line breaks, as a
    // statement may span several lines.
    static const QRegularExpression insert(
        QStringLiteral(R"re(^\s*insert\s+into\s+"?(\w+)"?\s*\(([^)]*)\)\s*values\s*(.*)$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression insertOther(QStringLiteral(R"re(^\s*insert\s+into\s+"?(\w+)"?)re"), QRegularExpression::CaseInsensitiveOption);
    // The lazy group ends the SET list at the first WHERE, so parameters of the condition are not
    // taken for column values.
    static const QRegularExpression update(
        QStringLiteral(R"re(^\s*update\s+"?(\w+)"?\s+set\s+(.*?)(\s+where\s+.*)?$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // One row of values, with one level of inner parentheses allowed, so "(:a, coalesce(:b, 0))"
    // is taken as a single row and not cut at the inner bracket.
    static const QRegularExpression tuple(QStringLiteral(R"re(\(((?:[^()]|\([^()]*\))*)\))re"));
    Plan p;
    if (const auto m = insert.match(sql); m.hasMatch()) {
        p.write = true;
        p.table = m.captured(1).toLower();
        // Quotes and case are removed so that the names match the keys of the schema tables.
        QStringList columns = Schema::splitOutsideParentheses(m.captured(2));
        for (QString &c : columns)
            c = c.remove(QLatin1Char('"')).toLower();
        // Each row starts again at the first column: columns (khbh, khmc) with rows (:a0, :b0),
        // (:a1, :b1) put a0 and a1 into khbh, b0 and b1 into khmc. Values beyond the column list
        // are ignored.
        for (auto t = tuple.globalMatch(m.captured(3)); t.hasNext();) {
            const QStringList values = Schema::splitOutsideParentheses(t.next().captured(1));
            for (int i = 0; i < values.size() && i < columns.size(); ++i)
                target(p, values[i], columns[i]);
        }
    } else if (const auto u = update.match(sql); u.hasMatch()) {
        p.write = true;
        p.table = u.captured(1).toLower();
        for (const QString &set : Schema::splitOutsideParentheses(u.captured(2))) {
            // The first "=" ends the column name; later ones belong to the expression. "ye = ye +
            // :czje" gives column ye and the parameter czje within its expression.
            const int eq = set.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            target(p, set.mid(eq + 1), set.left(eq).trimmed().remove(QLatin1Char('"')).toLower());
        }
    } else if (const auto o = insertOther.match(sql); o.hasMatch()) {
        p.write = true;   // insert ... select: only the numbers bound are checked
        p.table = o.captured(1).toLower();
    }
    return p;
}

// The field each column of the schema files holds, in the words the windows use. Every
// column of both databases has one, so that no message names a field by its column code.
const QHash<QString, QString> &labels()
{
    // Keys must be lower case, because label() and hasLabel() lower the name before looking it up.
    // Several codes share one label, so a label does not lead back to a column.
    static const QHash<QString, QString> l{
        // codes and names of the records
        {"khbh", "客户编号"}, {"khmc", "客户名称"}, {"khbhxs", "客户编号"}, {"khdz", "客户地址"},
        {"khpyzjh", "客户拼音助记码"}, {"gysbh", "供货商编号"}, {"gysmc", "供货商名称"}, {"spbh", "气体编号"},
        {"spmc", "气体名称"}, {"sppyzjh", "气体拼音助记码"}, {"xhgg", "型号规格"}, {"dw", "单位"},
        {"ygbh", "员工编号"}, {"ygxm", "员工姓名"}, {"pyzjh", "拼音助记码"}, {"zw", "职务"}, {"rzdrq", "入职日期"},
        {"jbgz", "基本工资"}, {"lxr", "联系人"}, {"lxdh", "联系电话"}, {"addr", "地址"}, {"czhm", "传真号码"},
        {"ssgs", "所属公司"}, {"gsmc", "公司名称"}, {"gsdh", "公司电话"}, {"gsdz", "公司地址"}, {"ckmc", "仓库名称"},
        {"jyzmc", "加油站名称"}, {"wxcmc", "维修厂名称"}, {"cphm", "车牌号码"}, {"sscd", "所属车队"}, {"pz", "皮重"},
        {"kh", "卡号"}, {"klb", "卡类别"}, {"ye", "余额"}, {"czje", "充值金额"}, {"lx", "类型"}, {"bz", "类别"},
        {"nr", "内容"}, {"xmmc", "项目名称"}, {"fymc", "费用名称"}, {"jbr", "经办人"}, {"zymc", "摘要名称"},
        // documents
        {"djh", "单据号"}, {"zldjh", "租赁单号"}, {"zddh", "自动编号"}, {"sgdh", "手工单号"}, {"qkdh", "运输单号"},
        {"ysdjh", "运输单号"}, {"ddbh", "订单编号"}, {"htbh", "合同编号"}, {"drq", "日期"}, {"djrq", "登记日期"},
        {"strdrq", "日期"}, {"pxdrq", "排序日期"}, {"ksrq", "开始日期"}, {"jsrq", "结束日期"}, {"dzrq", "对账日期"},
        {"rq1", "开始日期"}, {"rq2", "截止日期"}, {"scrq", "生产日期"}, {"yxrq", "有效日期"}, {"yjrq", "交货日期"},
        {"yfdrq", "发货日期"}, {"yddrq", "到货日期"}, {"nf", "年份"}, {"yf", "月份"}, {"zy", "摘要"},
        {"bzsm", "备注说明"}, {"qtsm", "其他说明"}, {"czy", "操作员"}, {"zdr", "制单人"}, {"ywy", "业务员"},
        {"skfs", "结账方式"}, {"zhdd", "装货地点"}, {"xhdd", "卸货地点"}, {"ddzt", "订单状态"}, {"ph", "批号"},
        {"pzwh", "批准文号"}, {"qx", "期限"}, {"qxdw", "期限单位"}, {"ixh", "序号"}, {"zdjh", "分页号"},
        {"hzid", "对账单编号"}, {"sfxz", "是否选中"}, {"iid", "记录编号"},
        // quantities
        {"sl", "数量"}, {"thsl", "退货数量"}, {"zlsl", "租赁数量"}, {"ghsl", "归还数量"}, {"wghsl", "未归还数量"},
        {"xsmpsl", "销售满瓶数量"}, {"shkpsl", "收回空瓶数量"}, {"xsqsl", "销售吨数"}, {"rkmpsl", "入库满瓶数量"},
        {"fhkpsl", "返还空瓶数量"}, {"czpsl", "充装数量"}, {"czqsl", "充装吨数"}, {"rksl", "入库数量"},
        {"czsl", "充装数量"}, {"kcsl", "库存数量"}, {"xspsl", "销售数量"}, {"kcpsl", "库存数量"},
        {"qcqsl", "期初欠瓶数量"}, {"qcmpsl", "期初满瓶数量"}, {"qckpsl", "期初空瓶数量"}, {"ljmpsl", "累计满瓶数量"},
        {"ljkpsl", "累计空瓶数量"}, {"ljjpsl", "累计借瓶数量"}, {"xssl", "销售数量"}, {"hssl", "回收数量"},
        {"hjsl", "合计数量"}, {"dqsl", "当前数量"}, {"sx", "上限"}, {"xx", "下限"}, {"ddsl", "订单数量"},
        {"yjsl", "已交数量"}, {"wjsl", "未交数量"}, {"zzl", "总重量"}, {"zfs", "总方数"}, {"zxs", "总箱数"},
        // money
        {"dj", "单价"}, {"jhdj", "进货单价"}, {"je", "金额"}, {"zje", "合计金额"}, {"hkje", "金额"},
        {"yskje", "已收款金额"}, {"yfkje", "已付款金额"}, {"wskje", "未收款金额"}, {"qkje", "欠款金额"},
        {"qcqkje", "期初欠款金额"}, {"thje", "退货金额"}, {"srje", "运输金额"}, {"ddje", "订单金额"},
        {"jedx", "金额大写"}, {"mptcje", "满瓶提成金额"}, {"kptcje", "空瓶提成金额"}, {"tcje", "提成金额"},
        {"sqje", "上期金额"}, {"sqye", "上期余额"}, {"bqxsje", "本期销售金额"}, {"bqfkje", "本期付款金额"},
        {"bqjyje", "本期结余金额"}, {"rkje", "入库金额"}, {"xsje", "销售金额"}, {"xsthje", "销售退货金额"},
        {"zlje", "租赁金额"}, {"llje", "利润金额"}, {"wlf", "物流费"},
        // operators and their rights
        {"dm", "用户代码"}, {"loginuser", "用户姓名"}, {"pd", "密码"}, {"grant1", "权限"}, {"userid", "用户编号"},
        {"yfjejx", "数据范围"}, {"yhmc", "用户代码"}, {"sbsj", "上班时间"}, {"xbsj", "下班时间"},
        {"ownerename", "功能组代码"}, {"ownercname", "功能组名称"}, {"funcename", "功能代码"}, {"funccname", "功能名称"},
        {"kind", "数据库类别"}, {"version", "数据库版本"},
    };
    return l;
}
}

// An unknown table or column gives a default Column: not known, length 0, no number. Callers
// therefore treat it as having no limit.
Column column(Schema::Kind kind, const QString &table, const QString &name)
{
    const auto &all = tables(kind);
    const auto t = all.constFind(table.toLower());
    if (t == all.constEnd())
        return {};
    return t->value(name.toLower());
}

int textLength(const QString &table, const QString &name, Schema::Kind kind) { return column(kind, table, name).length; }

int characters(const QString &text)
{
    // A surrogate pair counts once: two letters with one such pair between them have size 4 and
    // count 3. A surrogate without its partner counts as one character.
    int n = 0;
    for (int i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

QString textProblem(const QString &label, int limit, int have)
{
    return QStringLiteral("%1不能超过%2个字符（现有%3个字符）！").arg(label).arg(limit).arg(have);
}

QString label(const QString &name)
{
    // A name that is no column (a parameter bound into an expression) is not shown as it is.
    return labels().value(name.toLower(), QStringLiteral("输入的内容"));
}

bool hasLabel(const QString &name) { return labels().contains(name.toLower()); }

WriteCheck::WriteCheck(const QString &sql, const QStringList &params)
{
    const Plan p = plan(sql);
    m_write = p.write;
    if (!m_write)
        return;
    // Limits come from the business schema only. A table it does not have gives an empty set, so
    // no text is limited, but the numbers are still checked.
    const Table table = tables(Schema::Kind::Business).value(p.table);
    // Each parameter starts out labelled with its own name, and the loops below replace that by a
    // column where one is known. Parameters of a WHERE clause keep their names.
    m_labels = params;
    // By name at once: a statement of many rows binds thousands of values.
    QHash<QString, int> bound;
    bound.reserve(params.size());
    // Going backwards lets the earliest position win, since insert() replaces an entry: for a, b,
    // a the name a ends at 0.
    for (int i = params.size() - 1; i >= 0; --i)
        bound.insert(params[i], i);
    // A parameter bound to two limited columns gets an entry in `m_texts` for each, so both limits
    // apply, while its label is that of the last column.
    for (const auto &t : p.targets) {
        const int at = bound.value(t.first, -1);
        if (at < 0)
            continue;
        m_labels[at] = t.second;
        if (const int length = table.value(t.second).length; length > 0)
            m_texts.append({at, length, t.second});
    }
    // A parameter inside an expression is named as itself when it is named like a field
    // ("ye = ye + :czje": the amount topped up), else as the column its value goes into.
    for (const auto &w : p.within) {
        // The label is changed only while it is still the bare parameter name, so a column set
        // above, or by an earlier expression, stays. In "ye = ye + :v1" the name v1 has no label
        // and becomes ye.
        const int at = bound.value(w.first, -1);
        if (at >= 0 && m_labels[at] == w.first && !hasLabel(w.first))
            m_labels[at] = w.second;
    }
}

// Throws at the first problem, texts before numbers, so a message names one field even when
// several are wrong.
void WriteCheck::check(const QVariantList &values) const
{
    if (!m_write)
        return;
    for (const Text &t : m_texts) {
        if (t.param >= values.size())
            continue;
        const QVariant &v = values[t.param];
        // Only values bound as strings are measured; a number or date going into a text column is
        // passed over. A null string converts to an empty one and passes.
        if (v.typeId() != QMetaType::QString)
            continue;
        const QString s = v.toString();
        // the count of characters only when the UTF-16 length could be too long
        if (s.size() > t.length && characters(s) > t.length)
            throw DbError(textProblem(label(t.column), t.length, characters(s)));
    }
    // Covers every parameter, also those in conditions and in insert ... select. Only floating
    // values are tested, so integers and numbers bound as text pass.
    for (int i = 0; i < values.size() && i < m_labels.size(); ++i) {
        const int type = values[i].typeId();
        if ((type != QMetaType::Double && type != QMetaType::Float) || NumberInBounds(values[i].toDouble()))
            continue;
        throw DbError(NumberBoundProblem(label(m_labels[i]), values[i].toDouble()));
    }
}
}
