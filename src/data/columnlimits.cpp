#include "data/columnlimits.h"
#include "data/dberror.h"
#include "data/numberbounds.h"
#include <QHash>
#include <QRegularExpression>

namespace ColumnLimits {
namespace {

using Table = QHash<QString, Column>;

QHash<QString, Table> read(Schema::Kind kind)
{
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
};

QString paramName(const QString &token)
{
    static const QRegularExpression param(QStringLiteral(R"re(^:([A-Za-z_][A-Za-z0-9_]*)$)re"));
    const auto m = param.match(token.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

Plan plan(const QString &sql)
{
    static const QRegularExpression insert(
        QStringLiteral(R"re(^\s*insert\s+into\s+"?(\w+)"?\s*\(([^)]*)\)\s*values\s*(.*)$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression insertOther(QStringLiteral(R"re(^\s*insert\s+into\s+"?(\w+)"?)re"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression update(
        QStringLiteral(R"re(^\s*update\s+"?(\w+)"?\s+set\s+(.*?)(\s+where\s+.*)?$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tuple(QStringLiteral(R"re(\(((?:[^()]|\([^()]*\))*)\))re"));
    Plan p;
    if (const auto m = insert.match(sql); m.hasMatch()) {
        p.write = true;
        p.table = m.captured(1).toLower();
        QStringList columns = Schema::splitOutsideParentheses(m.captured(2));
        for (QString &c : columns)
            c = c.remove(QLatin1Char('"')).toLower();
        for (auto t = tuple.globalMatch(m.captured(3)); t.hasNext();) {
            const QStringList values = Schema::splitOutsideParentheses(t.next().captured(1));
            for (int i = 0; i < values.size() && i < columns.size(); ++i)
                if (const QString n = paramName(values[i]); !n.isEmpty())
                    p.targets.append({n, columns[i]});
        }
    } else if (const auto u = update.match(sql); u.hasMatch()) {
        p.write = true;
        p.table = u.captured(1).toLower();
        for (const QString &set : Schema::splitOutsideParentheses(u.captured(2))) {
            const int eq = set.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString n = paramName(set.mid(eq + 1));
            if (!n.isEmpty())
                p.targets.append({n, set.left(eq).trimmed().remove(QLatin1Char('"')).toLower()});
        }
    } else if (const auto o = insertOther.match(sql); o.hasMatch()) {
        p.write = true;   // insert ... select: only the numbers bound are checked
        p.table = o.captured(1).toLower();
    }
    return p;
}

const QHash<QString, QString> &labels()
{
    static const QHash<QString, QString> l{
        {"djh", "单据号"}, {"khbh", "客户编号"}, {"khmc", "客户名称"}, {"gysbh", "供货商编号"}, {"gysmc", "供货商名称"},
        {"spbh", "气体编号"}, {"spmc", "气体名称"}, {"xhgg", "型号规格"}, {"dw", "单位"}, {"lxr", "联系人"},
        {"lxdh", "联系电话"}, {"addr", "地址"}, {"bzsm", "备注说明"}, {"zy", "摘要"}, {"czy", "操作员"},
        {"ygbh", "员工编号"}, {"ygxm", "员工姓名"}, {"zw", "职务"}, {"ssgs", "所属公司"}, {"fymc", "费用名称"},
        {"jbr", "经办人"}, {"sgdh", "手工单号"}, {"skfs", "结账方式"}, {"cphm", "车牌号码"}, {"bz", "类别"},
        {"sl", "数量"}, {"dj", "单价"}, {"je", "金额"}, {"zje", "合计金额"}, {"hkje", "金额"},
        {"yskje", "已收款金额"}, {"yfkje", "已付款金额"}, {"qkje", "欠款金额"}, {"qcqkje", "期初欠款金额"},
        {"qcqsl", "期初欠瓶数量"}, {"jbgz", "基本工资"}, {"xsmpsl", "销售满瓶数量"}, {"shkpsl", "收回空瓶数量"},
        {"xsqsl", "销售吨数"}, {"rkmpsl", "入库满瓶数量"}, {"fhkpsl", "返还空瓶数量"}, {"czpsl", "充装数量"},
        {"czqsl", "充装吨数"}, {"ghsl", "归还数量"}, {"wghsl", "未归还数量"}, {"ljjpsl", "累计借瓶数量"},
    };
    return l;
}
}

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

QString label(const QString &name) { return labels().value(name.toLower(), name); }

WriteCheck::WriteCheck(const QString &sql, const QStringList &params)
{
    const Plan p = plan(sql);
    m_write = p.write;
    if (!m_write)
        return;
    const Table table = tables(Schema::Kind::Business).value(p.table);
    m_labels = params;
    // By name at once: a statement of many rows binds thousands of values.
    QHash<QString, int> bound;
    bound.reserve(params.size());
    for (int i = params.size() - 1; i >= 0; --i)
        bound.insert(params[i], i);
    for (const auto &t : p.targets) {
        const int at = bound.value(t.first, -1);
        if (at < 0)
            continue;
        m_labels[at] = t.second;
        if (const int length = table.value(t.second).length; length > 0)
            m_texts.append({at, length, t.second});
    }
}

void WriteCheck::check(const QVariantList &values) const
{
    if (!m_write)
        return;
    for (const Text &t : m_texts) {
        if (t.param >= values.size())
            continue;
        const QVariant &v = values[t.param];
        if (v.typeId() != QMetaType::QString)
            continue;
        const QString s = v.toString();
        // the count of characters only when the UTF-16 length could be too long
        if (s.size() > t.length && characters(s) > t.length)
            throw DbError(textProblem(label(t.column), t.length, characters(s)));
    }
    for (int i = 0; i < values.size() && i < m_labels.size(); ++i) {
        const int type = values[i].typeId();
        if ((type != QMetaType::Double && type != QMetaType::Float) || NumberInBounds(values[i].toDouble()))
            continue;
        throw DbError(NumberBoundProblem(label(m_labels[i]), values[i].toDouble()));
    }
}
}
