#include "platform/gridmodel.h"
#include "platform/decimal.h"
#include "platform/moneytext.h"
#include "platform/platformerror.h"
#include "platform/storeddate.h"
#include "platform/rowsort.h"
#include <QCollator>
#include <algorithm>
#include <cmath>

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridModel::setColumns(const QVector<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_columnField.clear();
    for (const auto &c : m_columns)
        m_columnField << fieldIndex(c.field);
    endResetModel();
}

int GridModel::fieldIndex(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void GridModel::load(const RowSource &rows)
{
    setRows(rows.fields(), rows.fetchedRows());
    if (rows.isPartial())
        m_rest = rows.rest();
}

void GridModel::append(const QVector<QVariantList> &rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size() + rows.size() - 1);
    m_rows += rows;
    endInsertRows();
}

void GridModel::fetchAll()
{
    if (!m_rest)
        return;
    const QVector<QVariantList> rest = m_rest->nextRows(-1);
    m_rest.reset();
    append(rest);
}

bool GridModel::fetchAllOrReport() { return completeQuietly(); }

bool GridModel::completeQuietly() const
{
    auto *self = const_cast<GridModel *>(this);
    try {
        self->fetchAll();
        return true;
    } catch (const PlatformError &e) {
        self->m_rest.reset();
        emit self->fetchFailed(e.text());
    }
    return false;
}

bool GridModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && m_rest; }

void GridModel::readPage()
{
    const QVector<QVariantList> page = m_rest->nextRows(m_rest->pageRows());
    if (!m_rest->isPartial())
        m_rest.reset();
    append(page);
}

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_rest)
        return;
    try {
        readPage();
    } catch (const PlatformError &e) {
        m_rest.reset();
        emit fetchFailed(e.text());
    }
}

int GridModel::findForward(const std::function<bool(int)> &match, const QString &exists, const QVariantMap &values)
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (match(r))
            return r;
    if (!m_rest || m_rest->countWhere(exists, values) == 0)
        return -1;
    while (m_rest) {
        const int from = m_rows.size();
        readPage();
        for (int r = from; r < m_rows.size(); ++r)
            if (match(r))
                return r;
    }
    return -1;
}

int GridModel::totalRows() const { return m_rest ? m_rest->countAll() : m_rows.size(); }

void GridModel::scan(const QStringList &fields, const std::function<void(const QVariantList &)> &row) const
{
    if (m_rest) {
        m_rest->scan(fields, row);
        return;
    }
    QVector<int> at;
    for (const QString &f : fields)
        at << fieldIndex(f);
    QVariantList values;
    for (const auto &r : m_rows) {
        values.clear();
        for (int i : at)
            values << (i < 0 ? QVariant() : r[i]);
        row(values);
    }
}

void GridModel::setRows(const QStringList &fields, const QVector<QVariantList> &rows)
{
    beginResetModel();
    m_rest.reset();
    m_fields = fields;
    m_rows = rows;
    m_active = true;
    if (m_columns.isEmpty())
        for (const auto &f : fields)
            m_columns.append(GridColumn{f, f});
    m_columnField.clear();
    for (const auto &c : m_columns)
        m_columnField << fieldIndex(c.field);
    endResetModel();
}

void GridModel::clear()
{
    beginResetModel();
    m_rest.reset();
    m_rows.clear();
    m_active = false;
    endResetModel();
}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }
int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns.size(); }

QString GridModel::formatValue(const QVariant &v, const GridColumn &c)
{
    if (v.isNull())
        return QString();
    switch (c.type) {
    case GridColumn::Type::Date: {
        const QDate d = StoredDate(v);
        return d.isValid() ? d.toString(c.format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : c.format) : v.toString();
    }
    case GridColumn::Type::Float: {
        const double x = v.toDouble();
        if (c.format == GridColumn::Money || c.format == QLatin1String("0.00"))
            return MoneyText(x, c.format != GridColumn::Money);
        if (c.format.startsWith(QLatin1String("0."))) {
            // The one rounding of every shown figure: the value as typed, halves to even.
            const int decimals = int(c.format.size()) - 2;
            if (std::fabs(x) < 1e17)
                return Decimal::fromDouble(x).toString(decimals);
            return QString::number(x, 'f', decimals);
        }
        return QString::number(x, 'g', 15);
    }
    case GridColumn::Type::Integer:
        return QString::number(static_cast<qlonglong>(std::llround(v.toDouble())));
    default:
        return v.toString();
    }
}

QString GridModel::displayText(int row, int column) const
{
    const int f = m_columnField.value(column, -1);
    if (f < 0 || row < 0 || row >= m_rows.size())
        return QString();
    return formatValue(m_rows[row][f], m_columns[column]);
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return displayText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const auto t = m_columns[index.column()].type;
        if (t == GridColumn::Type::Float || t == GridColumn::Type::Integer)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role == Qt::UserRole || (role == Qt::EditRole && m_columns[index.column()].editable)) {
        const int f = m_columnField.value(index.column(), -1);
        return f < 0 ? QVariant() : m_rows[index.row()][f];
    }
    return QVariant();
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    if (o == Qt::Vertical)
        return section + 1;
    return section < m_columns.size() ? m_columns[section].title : QVariant();
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    const int f = m_columnField.value(column, -1);
    if (f < 0 || !completeQuietly())
        return;
    const auto type = m_columns[column].type;
    QCollator coll(QLocale(QLocale::Chinese, QLocale::China));
    coll.setNumericMode(true);
    emit layoutAboutToBeChanged();
    const QVector<int> moved = RowSort::reorder(m_rows, [&](const QVariantList &a, const QVariantList &b) {
        const QVariant &x = a[f];
        const QVariant &y = b[f];
        int c;
        if (x.isNull() || y.isNull())
            c = x.isNull() == y.isNull() ? 0 : (x.isNull() ? -1 : 1);
        else if (type == GridColumn::Type::Float || type == GridColumn::Type::Integer)
            c = x.toDouble() < y.toDouble() ? -1 : (x.toDouble() > y.toDouble() ? 1 : 0);
        else
            c = coll.compare(x.toString(), y.toString());
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    const QModelIndexList from = persistentIndexList();
    changePersistentIndexList(from, RowSort::movedIndexes(this, from, moved));
    emit layoutChanged();
}

QVariant GridModel::value(int row, const QString &field) const
{
    const int f = fieldIndex(field);
    if (f < 0 || row < 0 || row >= m_rows.size())
        return QVariant();
    return m_rows[row][f];
}

int GridModel::findRow(const QString &field, const QVariant &value) const
{
    const int f = fieldIndex(field);
    if (f < 0 || !completeQuietly())
        return -1;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r][f].toString().trimmed() == value.toString().trimmed())
            return r;
    return -1;
}

double GridModel::sum(const QString &field) const
{
    const int f = fieldIndex(field);
    double s = 0;
    if (f >= 0 && completeQuietly())
        for (const auto &r : m_rows)
            s += r[f].toDouble();
    return s;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_columns[index.column()].editable && m_columnField.value(index.column(), -1) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_columns[index.column()].editable)
        return false;
    const int f = m_columnField.value(index.column(), -1);
    if (f < 0 || m_rows[index.row()][f] == value)
        return false;
    m_rows[index.row()][f] = value;
    emit dataChanged(index, index);
    emit cellEdited(index.row(), m_fields[f]);
    return true;
}
