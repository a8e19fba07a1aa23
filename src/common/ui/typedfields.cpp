#include "common/ui/typedfields.h"
#include "common/typedvalues.h"
#include "platform/ui/msg.h"
#include <QLineEdit>

bool ReadNumberEdit(QWidget *parent, QLineEdit *edit, const QString &label, double *value)
{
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
