/*
 * Keeps the lines of the document being edited in a local table and presents them as an editable
 * grid. ScratchTable builds its SQL from the profile's column lists, while ScratchModel holds the
 * rows in memory and sends an edit through ScratchTable::post before changing its own copy, so a
 * refused edit leaves the grid as it was. Both know a line by its iid, whose ascending order is
 * the entry order. After the table is refilled or trimmed directly, the model shows the new
 * content only once reload has run.
 */
#include "documents/scratchtable.h"
#include "common/typedvalues.h"
#include "data/columnlimits.h"
#include "platform/decimal.h"
#include "platform/moneytext.h"
#include "documents/fieldmapping.h"
#include "data/preparedstatements.h"
#include "platform/rowsort.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include <QCollator>
#include <QLocale>
#include <algorithm>

ScratchTable::ScratchTable(const TDocumentProfile &profile) : m_p(profile) {}

QString ScratchTable::columnList() const
{
    QStringList c;
    for (const FieldMap &f : m_p.scratchColumns)
        c << f.column;
    return c.join(QStringLiteral(", "));
}

void ScratchTable::clear()
{
    PreparedStatements st(Tdbhouse::bdado);
    st.exec(QStringLiteral("delete from %1").arg(m_p.scratchTable));
}

// Emptying and refilling belong to one transaction, so the old lines are not given up without the
// new ones.
void ScratchTable::reset(const QString &number)
{
    Transaction t(Tdbhouse::bdado);
    PreparedStatements st(Tdbhouse::bdado);
    st.exec(QStringLiteral("delete from %1").arg(m_p.scratchTable));
    insertBlank(st, number, BlankLines);
    t.commit();
}

void ScratchTable::appendBlank(const QString &number, int count)
{
    Transaction t(Tdbhouse::bdado);
    PreparedStatements st(Tdbhouse::bdado);
    insertBlank(st, number, count);
    t.commit();
}

// Opens no transaction of its own; reset and appendBlank wrap it in theirs.
void ScratchTable::insertBlank(PreparedStatements &st, const QString &number, int count)
{
    QVariantMap blank;
    for (const FieldMap &f : m_p.scratchColumns)
        blank.insert(f.column, f.type == FieldMap::Type::Text ? QVariant(FieldMapping::text(QVariant())) : QVariant());
    // Set after the loop, which would otherwise overwrite the number with the blank text value.
    blank.insert(QStringLiteral("djh"), number);
    const QString sql = FieldMapping::insertSql(m_p.scratchTable, m_p.scratchColumns);
    for (int i = 0; i < count; ++i)
        st.exec(sql, blank);
}

void ScratchTable::loadStored(const QVector<QVariantMap> &storedLines, const QVariantMap &current)
{
    load(m_p.copyBackColumns, storedLines, current);
}

void ScratchTable::replaceLines(const QVector<QVariantMap> &lines)
{
    QVector<FieldMap> maps = m_p.scratchColumns;
    // Each column reads the row value of its own name, such as spbh from "r.spbh". The change is
    // made on a copy because the profile is shared.
    for (FieldMap &f : maps)
        f.from = QStringLiteral("r.") + f.column;
    load(maps, lines, {});
}

// The rows are first laid out in the column order the maps ask for, and the sources are resolved
// against that layout once for all lines. `current` serves the header sources; replaceLines can
// pass an empty map because its sources all start with "r.".
void ScratchTable::load(const QVector<FieldMap> &maps, const QVector<QVariantMap> &rows, const QVariantMap &current)
{
    Transaction t(Tdbhouse::bdado);
    PreparedStatements st(Tdbhouse::bdado);
    st.exec(QStringLiteral("delete from %1").arg(m_p.scratchTable));
    const QString sql = FieldMapping::insertSql(m_p.scratchTable, maps);
    const ServerLines lines = ServerLines::fromRows(FieldMapping::rowColumns(maps), rows);
    const MappedColumns columns(maps, lines.columns);
    for (const QVariantList &r : lines.rows) {
        MappingSources src;
        src.row = &r;
        src.header = &current;
        st.exec(sql, columns.row(src));
    }
    t.commit();
}

void ScratchTable::dropBlank()
{
    Transaction t(Tdbhouse::bdado);
    PreparedStatements st(Tdbhouse::bdado);
    st.exec(QStringLiteral("delete from %1 where %2 = :blank").arg(m_p.scratchTable, m_p.blankColumn), {{"blank", m_p.blankValue}});
    // A separate delete, since comparing null with = is never true. Lines added by appendEmpty
    // start out with null here.
    st.exec(QStringLiteral("delete from %1 where %2 is null").arg(m_p.scratchTable, m_p.blankColumn));
    t.commit();
}

QVector<QVariantMap> ScratchTable::lines() const
{
    PreparedStatements st(Tdbhouse::bdado);
    // iid is not among the profile's columns, but post needs it to find the line again.
    return st.select(QStringLiteral("select iid, %1 from %2 order by iid").arg(columnList(), m_p.scratchTable)).toMaps();
}

int ScratchTable::count() const
{
    PreparedStatements st(Tdbhouse::bdado);
    return st.scalar(QStringLiteral("select count(*) from %1").arg(m_p.scratchTable)).toInt();
}

QVariant ScratchTable::total() const
{
    if (m_p.totalColumn.isEmpty())
        return QVariant();
    // Added exactly, each amount as the decimal it was typed: the total of 125.175 and
    // 735.105 is 860.28, not the sum of their binary neighbours.
    PreparedStatements st(Tdbhouse::bdado);
    Decimal sum;
    bool any = false;
    for (const Rows::Row &r : st.select(QStringLiteral("select %1 from %2 where %1 is not null").arg(m_p.totalColumn, m_p.scratchTable))) {
        sum += Decimal::fromVariant(r.value(m_p.totalColumn));
        any = true;
    }
    return any ? QVariant(sum.toDouble()) : QVariant();
}

QString ScratchTable::totalText(const QVariant &total)
{
    return total.isNull() ? QStringLiteral("0") : MoneyText(total.toDouble());
}

int ScratchTable::textLimit(const QString &field) const
{
    // The scratch column's length, and that of the server column the line is written into.
    int limit = ColumnLimits::textLength(m_p.scratchTable, field, Schema::Kind::Local);
    // The tighter limit wins, and 0 or less means no limit: scratch 60 with server 40 gives 40,
    // and so does scratch 0 with server 40. Only server columns filled straight from this field
    // count.
    for (const FieldMap &f : m_p.lineColumns) {
        if (f.from != QLatin1String("l.") + field)
            continue;
        const int server = ColumnLimits::textLength(m_p.lineTable, f.column);
        if (server > 0 && (limit <= 0 || server < limit))
            limit = server;
    }
    return limit;
}

// The formula runs first so that its results are checked and stored too. It changes the caller's
// line in place, which is how ScratchModel gets the computed columns.
void ScratchTable::post(QVariantMap &line)
{
    if (m_p.beforePost)
        m_p.beforePost(line);
    // Typed and computed numbers alike stay within the bound of every stored amount.
    FieldMapping::checkLineNumbers(m_p, line);
    QStringList sets;
    QVariantMap values;
    // Every scratch column is written, so a column missing from `line` is stored as null; pass the
    // complete line, not just the changed fields.
    for (const FieldMap &f : m_p.scratchColumns) {
        sets << QStringLiteral("%1 = :%1").arg(f.column);
        QVariant v = line.value(f.column);
        if (f.type == FieldMap::Type::Date)
            v = Dialect::dateParam(Dialect::toDate(v));
        values.insert(f.column, v);
    }
    values.insert(QStringLiteral("iid"), line.value(QStringLiteral("iid")));
    PreparedStatements st(Tdbhouse::bdado);
    st.exec(QStringLiteral("update %1 set %2 where iid = :iid").arg(m_p.scratchTable, sets.join(QStringLiteral(", "))), values);
}

// Naming djh only gives the insert a column to mention. The new iid is read back as the highest
// one, which presumes that no other writer adds a line in between.
int ScratchTable::appendEmpty()
{
    PreparedStatements st(Tdbhouse::bdado);
    st.exec(QStringLiteral("insert into %1 (djh) values (null)").arg(m_p.scratchTable));
    return st.scalar(QStringLiteral("select max(iid) from %1").arg(m_p.scratchTable)).toInt();
}

// With 3 lines a page and number XS1, seven lines get XS1_1 three times, XS1_2 three times and
// XS1_3 once.
void ScratchTable::assignPageKeys(const QString &number, int perPage)
{
    Transaction t(Tdbhouse::bdado);
    PreparedStatements st(Tdbhouse::bdado);
    st.exec(QStringLiteral("update %1 set zdjh = ''").arg(m_p.scratchTable));
    const auto rows = st.select(QStringLiteral("select iid from %1 order by iid").arg(m_p.scratchTable));
    int page = 1, count = 0;
    const QString sql = QStringLiteral("update %1 set zdjh = :zdjh where iid = :iid").arg(m_p.scratchTable);
    for (const Rows::Row &r : rows) {
        st.exec(sql, {{"zdjh", number + QLatin1Char('_') + QString::number(page)},
                      {"iid", r.value(QStringLiteral("iid"))}});
        if (++count >= perPage) {
            ++page;
            count = 0;
        }
    }
    t.commit();
}

// ---------------------------------------------------------------------------------------

ScratchModel::ScratchModel(ScratchTable &table, QObject *parent) : QAbstractTableModel(parent), m_table(table) {}

// Reading by iid also undoes a sort, and the reset makes attached views drop their selection and
// indexes.
void ScratchModel::reload()
{
    beginResetModel();
    m_rows = m_table.lines();
    m_open = true;
    endResetModel();
}

// Empties only the rows in memory; the table keeps its lines.
void ScratchModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    endResetModel();
}

int ScratchModel::columnOf(const QString &field) const
{
    const auto &cols = m_table.profile().gridColumns;
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].field == field)
            return i;
    return -1;
}

// The model is flat: Qt also asks for the children of a cell, and there are none.
int ScratchModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }
int ScratchModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_table.profile().gridColumns.size(); }

QString ScratchModel::numberProblem(const QString &title, const QString &text)
{
    return TypedNumberOutOfBounds(text) ? TypedNumberProblem(title, text)
                                        : QStringLiteral("%1“%2”不是有效的数值！").arg(title, text);
}

QString ScratchModel::displayNumber(const QVariant &v)
{
    // Null and empty text show as an empty cell rather than as 0.
    if (v.isNull() || v.toString().isEmpty())
        return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Fifteen significant digits hide the binary tail: 0.1 + 0.2 shows as 0.3. Text that is no
    // number is shown unchanged.
    return ok ? QString::number(d, 'g', 15) : v.toString();
}

QVariant ScratchModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const GridColumnDef &c = m_table.profile().gridColumns.at(index.column());
    const QVariant v = m_rows[index.row()].value(c.field);
    // Only the display goes through MoneyText; the editor gets up to 15 digits, so opening a money
    // cell does not cut it to the cent.
    if (role == Qt::DisplayRole && c.money)
        return MoneyText(v);
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return c.number ? displayNumber(v) : v.toString();
    if (role == Qt::TextAlignmentRole && c.number)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::UserRole)
        return v;
    return QVariant();
}

bool ScratchModel::setLineValues(int row, const QVariantMap &values)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    // Edits go into a copy, which replaces the row only after post has succeeded and then includes
    // what the formula computed.
    QVariantMap line = m_rows[row];
    for (auto it = values.begin(); it != values.end(); ++it)
        line.insert(it.key(), it.value());
    try {
        m_table.post(line);
    } catch (const DbError &e) {
        emit refused(e.text());
        return false;   // a line that cannot be posted stays as it was
    }
    m_rows[row] = line;
    // The whole row is announced because the formula may change other cells: on a sales line a new
    // xsmpsl also changes xsqsl and je.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit posted();
    return true;
}

bool ScratchModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const GridColumnDef &c = m_table.profile().gridColumns.at(index.column());
    QVariant v = value;
    if (c.number) {
        const QString s = value.toString().trimmed();
        if (s.isEmpty()) {
            // Clearing a number cell stores null, not 0, and total() leaves nulls out.
            v = QVariant();
        } else {
            double d = 0;
            if (!ReadTypedNumber(s, &d)) {
                emit refused(numberProblem(c.title, s));
                return false;
            }
            v = d;
        }
    }
    return setLineValues(index.row(), {{c.field, v}});
}

Qt::ItemFlags ScratchModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_table.profile().gridColumns.at(index.column()).readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ScratchModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    if (o == Qt::Vertical)
        return section + 1;
    return m_table.profile().gridColumns.value(section).title;
}

// Reorders only the rows in memory. The iids stay as they are, so lines() and the print pages keep
// the entry order.
void ScratchModel::sort(int column, Qt::SortOrder order)
{
    const GridColumnDef c = m_table.profile().gridColumns.value(column);
    // value() yields a default definition for a column out of range, such as the -1 Qt uses for no
    // sorting; the rows then stay put.
    if (c.field.isEmpty())
        return;
    QCollator coll(QLocale(QLocale::Chinese, QLocale::China));
    // Digits inside text compare as numbers, so A2 comes before A10.
    coll.setNumericMode(true);
    emit layoutAboutToBeChanged();
    const QVector<int> moved = RowSort::reorder(m_rows, [&](const QVariantMap &a, const QVariantMap &b) {
        const QVariant x = a.value(c.field), y = b.value(c.field);
        int r;
        if (c.number)
            r = x.toDouble() < y.toDouble() ? -1 : (x.toDouble() > y.toDouble() ? 1 : 0);
        else
            r = coll.compare(x.toString(), y.toString());
        // Equal lines give false in both directions, as a sort comparison must; negating the
        // ascending test would break that. Empty numbers compare as 0.
        return order == Qt::AscendingOrder ? r < 0 : r > 0;
    });
    // Taken after layoutAboutToBeChanged, when views have registered the indexes they want kept.
    // Remapping them lets the selection and current cell follow their lines.
    const QModelIndexList from = persistentIndexList();
    changePersistentIndexList(from, RowSort::movedIndexes(this, from, moved));
    emit layoutChanged();
}

int ScratchModel::appendEmptyLine()
{
    // The table comes first because the line needs its iid for later posts. The other columns are
    // null in memory, like the inserted row.
    const int iid = m_table.appendEmpty();
    QVariantMap line;
    for (const FieldMap &f : m_table.profile().scratchColumns)
        line.insert(f.column, QVariant());
    line.insert(QStringLiteral("iid"), iid);
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
    m_rows << line;
    endInsertRows();
    return m_rows.size() - 1;
}
