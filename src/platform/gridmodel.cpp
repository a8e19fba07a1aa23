/*
 * Serves a table view from a window of rows, m_rows, while the rest of a long list stays with its
 * source, m_rest. m_base is the number of list rows in front of the window; pages are added at
 * either end, or the window is replaced when the view jumps to the start or end. Without a source
 * the held rows are the whole list. m_columnField links each shown column to its field and is
 * rebuilt whenever the fields or columns change. A sort runs in memory or, for longer lists with a
 * seekable source, in the database.
 */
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

// Works before or after the rows are loaded, because setRows builds the same column-to-field map
// again; a column whose field is absent gets -1 and shows empty.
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
    // setRows drops the previous source, so the new one can be attached only after it.
    setRows(rows.fields(), rows.fetchedRows());
    if (rows.isPartial() || rows.canSeek())
        m_rest = rows.rest();
}

bool GridModel::isComplete() const { return !m_rest || (m_base == 0 && !m_rest->isPartial()); }

// The source goes when it has nothing left to read and cannot read the list again otherwise.
void GridModel::dropSpentSource()
{
    // A seekable source stays even when all is read, because sortKeeping can ask it for another
    // order.
    if (m_rest && !m_rest->canSeek() && !m_rest->isPartial())
        m_rest.reset();
}

void GridModel::replaceRows(const QVector<QVariantList> &rows, int base)
{
    beginResetModel();
    m_rows = rows;
    m_base = std::max(0, base);
    endResetModel();
}

void GridModel::append(const QVector<QVariantList> &rows)
{
    // Qt's beginInsertRows needs a last row not smaller than the first, which an empty page would
    // break.
    if (rows.isEmpty())
        return;
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size() + rows.size() - 1);
    m_rows += rows;
    endInsertRows();
}

void GridModel::fetchAll()
{
    if (isComplete())
        return;
    // With rows missing in front, reading onward would not fill the gap, so the list is read again
    // from its first row. A PlatformError passes to the caller; completeQuietly is the variant
    // that reports it instead.
    if (m_base > 0) {
        replaceRows(m_rest->seekFirst(-1), 0);
    } else {
        const QVector<QVariantList> rest = m_rest->nextRows(-1);
        append(rest);
    }
    dropSpentSource();
}


bool GridModel::completeQuietly() const
{
    // Const lookups such as findRow may need rows not read yet; loading them changes the window,
    // not the list it stands for.
    auto *self = const_cast<GridModel *>(this);
    try {
        self->fetchAll();
        return true;
    } catch (const PlatformError &e) {
        self->fail(e.text());
    }
    return false;
}

void GridModel::fail(const QString &reason)
{
    // Without the source, isComplete() is true and the rows already held stay usable as the list,
    // with no further reads tried.
    m_rest.reset();
    m_base = 0;
    emit fetchFailed(reason);
}

bool GridModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && m_rest && m_rest->isPartial(); }

void GridModel::readPage()
{
    const QVector<QVariantList> page = m_rest->nextRows(m_rest->pageRows());
    // The source is settled before the insert signals go out, so a view that reacts to them by
    // asking for more gets the final answer.
    dropSpentSource();
    append(page);
}

bool GridModel::canFetchBefore() const { return m_rest && m_base > 0; }

int GridModel::fetchBefore()
{
    if (!canFetchBefore())
        return 0;
    try {
        const QVector<QVariantList> page = m_rest->previousRows(m_rest->pageRows());
        const int n = page.size();
        if (n > 0) {
            beginInsertRows(QModelIndex(), 0, n - 1);
            m_rows = page + m_rows;
            // Row numbers stay put: with a base of 200 the first held row is number 201; after 100
            // rows go in front it has index 100 and base 100, again 201.
            m_base -= n;
            endInsertRows();
        }
        // The base stems from a count that may differ from the rows really read; when the source
        // has nothing before, the window starts the list.
        if (!m_rest->hasBefore() || m_base < 0)
            m_base = 0;
        // The number of rows put in front, which is how far the index of each row held before has
        // moved.
        return n;
    } catch (const PlatformError &e) {
        fail(e.text());
    }
    return 0;
}

bool GridModel::seekEnd()
{
    if (!m_rest || !m_rest->isPartial())
        return true;
    try {
        // A source that cannot jump reaches its end only by reading everything in between.
        if (!m_rest->canSeek()) {
            fetchAll();
            return true;
        }
        const QVector<QVariantList> last = m_rest->seekLast(m_rest->pageRows());
        // The count is asked for only when rows lie before this page. With 1000 rows and a last
        // page of 100, the base becomes 900 and the first row shown is number 901.
        const int total = m_rest->hasBefore() ? m_rest->countAll() : last.size();
        replaceRows(last, total - last.size());
        return true;
    } catch (const PlatformError &e) {
        fail(e.text());
    }
    return false;
}

bool GridModel::seekStart()
{
    if (!canFetchBefore())
        return true;
    try {
        replaceRows(m_rest->seekFirst(m_rest->pageRows()), 0);
        return true;
    } catch (const PlatformError &e) {
        fail(e.text());
    }
    return false;
}

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_rest)
        return;
    // Views call this from their own event handling, where an exception must not pass, so a
    // failure leaves as the fetchFailed signal.
    try {
        readPage();
    } catch (const PlatformError &e) {
        fail(e.text());
    }
}

// Searches the held rows and those after them, not the ones before m_base. The condition in exists
// must cover every row that match accepts, or the search ends too early. Read errors pass to the
// caller.
int GridModel::findForward(const std::function<bool(int)> &match, const QString &exists, const QVariantMap &values)
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (match(r))
            return r;
    // One count spares reading page after page for a row that is not there.
    if (!canFetchMore(QModelIndex()) || m_rest->countWhere(exists, values) == 0)
        return -1;
    while (canFetchMore(QModelIndex())) {
        // Only the page just appended needs testing; the pages read stay in the model, so the
        // returned index is valid there.
        const int from = m_rows.size();
        readPage();
        for (int r = from; r < m_rows.size(); ++r)
            if (match(r))
                return r;
    }
    return -1;
}

int GridModel::totalRows() const { return isComplete() ? m_rows.size() : m_rest->countAll(); }

void GridModel::scan(const QStringList &fields, const std::function<void(const QVariantList &)> &row) const
{
    // The source runs through the list itself, so the window shown does not grow.
    if (!isComplete()) {
        m_rest->scan(fields, row);
        return;
    }
    QVector<int> at;
    for (const QString &f : fields)
        at << fieldIndex(f);
    // One list is reused for every row, so a callback that keeps values must copy them.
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
    m_base = 0;
    m_fields = fields;
    m_rows = rows;
    m_active = true;
    // Without configured columns each field is shown under its own name. These columns then remain
    // for later loads until setColumns replaces them.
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
    m_base = 0;
    // Fields and columns are kept, so the headers remain over the empty list.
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
        // A value that is no readable date is shown as it is stored, not hidden.
        return d.isValid() ? d.toString(c.format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : c.format) : v.toString();
    }
    case GridColumn::Type::Float: {
        const double x = v.toDouble();
        if (c.isMoney())
            return MoneyText(x, c.format != GridColumn::Money);
        if (c.format.startsWith(QLatin1String("0."))) {
            // The one rounding of every shown figure: the value as typed, halves to even.
            const int decimals = int(c.format.size()) - 2;
            // Larger values bypass Decimal, whose 128-bit range ends near 1.7 * 10^20.
            if (std::fabs(x) < 1e17)
                return Decimal::fromDouble(x).toString(decimals);
            return QString::number(x, 'f', decimals);
        }
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3.
        return QString::number(x, 'g', 15);
    }
    case GridColumn::Type::Integer:
        // Halves go away from zero here, so 2.5 shows as 3, unlike the half-to-even rounding of
        // the "0." formats.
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
    // UserRole gives the unformatted value of any column, while EditRole gives it for editable
    // columns alone.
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
        return m_base + section + 1;
    return section < m_columns.size() ? m_columns[section].title : QVariant();
}

void GridModel::sort(int column, Qt::SortOrder order) { sortKeeping(column, order, -1); }

// Returns the index at which the given row stands after the sort, or -1 when it was not found, no
// row was asked for in a memory sort, or the sort could not run.
int GridModel::sortKeeping(int column, Qt::SortOrder order, int row)
{
    const int f = m_columnField.value(column, -1);
    if (f < 0)
        return -1;
    // A list held whole within a page is sorted here, by the Chinese collation; a longer one by the database.
    if (m_rest && m_rest->canSeek() && !(isComplete() && m_rows.size() <= m_rest->pageRows())) {
        // The database orders the list and reads the page the row stands on in that order.
        try {
            const auto type = m_columns[column].type;
            std::shared_ptr<RowSource> sorted =
                m_rest->ordered(m_fields[f], order == Qt::DescendingOrder, type == GridColumn::Type::Text);
            const int key = fieldIndex(QStringLiteral("iid"));
            // An index means nothing in the new order, so the row is followed by its iid; without
            // one the value stays null and the answer starts from the first row read.
            const QVariant at = key >= 0 && row >= 0 && row < m_rows.size() ? m_rows[row][key] : QVariant();
            QVector<QVariantList> rows = sorted->seekAt(QStringLiteral("iid"), at, sorted->pageRows());
            int before = sorted->hasBefore() ? sorted->countBefore() : 0;
            int found = at.isNull() || rows.isEmpty() ? 0 : -1;
            if (found < 0) {
                const int atKey = sorted->fields().indexOf(QStringLiteral("iid"));
                // The row may no longer be in the list, so the first row read must carry the same
                // iid before it counts as found.
                found = atKey >= 0 && rows.first().value(atKey) == at ? 0 : -1;
            }
            // A page before it too, so that the row shows with rows above it.
            if (before > 0) {
                // With 250 rows before the found one and pages of 100, the 100 above it are added:
                // before drops to 150, found rises to 100, and the row number is 150 + 100 + 1 =
                // 251.
                const QVector<QVariantList> above = sorted->previousRows(sorted->pageRows());
                rows = above + rows;
                before -= above.size();
                if (found >= 0)
                    found += above.size();
            }
            // All reading is done by now, so an error above leaves the held rows and their order
            // untouched.
            beginResetModel();
            m_rest = std::move(sorted);
            m_fields = m_rest->fields();
            m_rows = rows;
            m_base = std::max(0, before);
            m_columnField.clear();
            for (const auto &c : m_columns)
                m_columnField << fieldIndex(c.field);
            endResetModel();
            return found;
        } catch (const PlatformError &e) {
            fail(e.text());
            return -1;
        }
    }
    // Sorting part of a list would leave later pages out of order, so the rest is read first; if
    // that fails nothing is sorted.
    if (!completeQuietly())
        return -1;
    const auto type = m_columns[column].type;
    QCollator coll(QLocale(QLocale::Chinese, QLocale::China));
    // Digits inside text compare as numbers, so "A2" comes before "A10".
    coll.setNumericMode(true);
    emit layoutAboutToBeChanged();
    const QVector<int> moved = RowSort::reorder(m_rows, [&](const QVariantList &a, const QVariantList &b) {
        const QVariant &x = a[f];
        const QVariant &y = b[f];
        int c;
        // Nulls equal one another and come before every value, so they lead an ascending list and
        // end a descending one.
        if (x.isNull() || y.isNull())
            c = x.isNull() == y.isNull() ? 0 : (x.isNull() ? -1 : 1);
        else if (type == GridColumn::Type::Float || type == GridColumn::Type::Integer)
            c = x.toDouble() < y.toDouble() ? -1 : (x.toDouble() > y.toDouble() ? 1 : 0);
        else
            c = coll.compare(x.toString(), y.toString());
        // Equal rows must give false in both directions, as a sort predicate requires; negating
        // the ascending result would break that.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    // Moved between the two layout signals, as Qt requires, so that selection and current cell
    // follow their rows; moved gives the new index for each old one.
    const QModelIndexList from = persistentIndexList();
    changePersistentIndexList(from, RowSort::movedIndexes(this, from, moved));
    emit layoutChanged();
    return row >= 0 && row < moved.size() ? moved[row] : -1;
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
    // The whole list is loaded first, so -1 means no match or a failed read, the latter also
    // signalled by fetchFailed.
    if (f < 0 || !completeQuietly())
        return -1;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r][f].toString().trimmed() == value.toString().trimmed())
            return r;
    return -1;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A column without a field behind it has nowhere to store an edit, so it stays read-only even
    // when marked editable.
    if (index.isValid() && m_columns[index.column()].editable && m_columnField.value(index.column(), -1) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_columns[index.column()].editable)
        return false;
    const int f = m_columnField.value(index.column(), -1);
    // Closing an editor without a change is no edit: nothing is stored and no signal goes out.
    if (f < 0 || m_rows[index.row()][f] == value)
        return false;
    m_rows[index.row()][f] = value;
    emit dataChanged(index, index);
    // Sent after the value is stored, so a handler reads the new one from the row; the name is
    // spelled as the source gives it, which may differ in case from the column's.
    emit cellEdited(index.row(), m_fields[f]);
    return true;
}
