/*
 * Turns typed text into values for a save, and caps input at the length its column declares. The
 * readers hand the text to the shared parsers and report a refusal themselves, so a caller only
 * has to stop on false. Grid cells have no lasting editor to cap, so they get a delegate that caps
 * each line edit as it is created.
 */
#include "common/ui/typedfields.h"
#include "common/typedvalues.h"
#include "data/columnlimits.h"
#include "platform/ui/msg.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {
class LimitedCells : public QStyledItemDelegate {
public:
    LimitedCells(int limit, QObject *parent) : QStyledItemDelegate(parent), m_limit(limit) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only line edits have a text length; an editor of another kind, such as the spin box Qt
        // opens for an integer cell, fails the cast and stays as it is.
        if (auto *e = qobject_cast<QLineEdit *>(editor))
            e->setMaxLength(m_limit);
        return editor;
    }

private:
    int m_limit;
};
}

bool ReadNumberEdit(QWidget *parent, QLineEdit *edit, const QString &label, double *value)
{
    // A field of blanks counts as empty too, and the "0" stays visible in it.
    if (edit->text().trimmed().isEmpty())
        edit->setText(QStringLiteral("0"));
    if (ReadTypedNumber(edit->text(), value))
        return true;
    Msg::information(parent, TypedNumberProblem(label, edit->text()));
    edit->setFocus();
    return false;
}

bool ReadDateEdit(QWidget *parent, QLineEdit *edit, const QString &label, QDate *value)
{
    if (ReadTypedDate(edit->text(), value))
        return true;
    Msg::information(parent, QStringLiteral("%1“%2”不是有效的日期，请按2024-03-05的样式输入！").arg(label, edit->text()));
    edit->setFocus();
    return false;
}

void LimitToColumn(QLineEdit *edit, const QString &table, const QString &column)
{
    // A field stored in two columns keeps to the shorter.
    if (const int n = ColumnLimits::textLength(table, column); n > 0)
        edit->setMaxLength(qMin(edit->maxLength(), n));
}

void LimitToColumns(const QString &table, std::initializer_list<std::pair<QWidget *, const char *>> fields)
{
    for (const auto &f : fields) {
        QLineEdit *edit = qobject_cast<QLineEdit *>(f.first);
        // lineEdit() is null for a drop-down that is not editable, so such a field is passed over
        // below.
        if (auto *combo = qobject_cast<QComboBox *>(f.first))
            edit = combo->lineEdit();
        if (edit)
            LimitToColumn(edit, table, QString::fromLatin1(f.second));
    }
}

void LimitCellsToColumn(QAbstractItemView *view, int section, const QString &table, const QString &column)
{
    // The view does not take ownership of a delegate set this way; making it the parent deletes
    // the delegate with the view.
    if (const int n = ColumnLimits::textLength(table, column); n > 0)
        view->setItemDelegateForColumn(section, new LimitedCells(n, view));
}
