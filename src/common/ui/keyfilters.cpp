/*
 * Puts an event filter on a line edit that swallows key presses carrying characters outside an
 * allowed set. The filter is a child of the edit and is freed with it.
 */
#include "common/ui/keyfilters.h"
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class KeyFilter : public QObject {
public:
    KeyFilter(QObject *parent, QString allowed) : QObject(parent), m_allowed(std::move(allowed)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            // Arrow keys carry no text and backspace a control character, so both get through; a
            // single printable character outside the set drops the whole key press.
            for (QChar c : text)
                if (c.isPrint() && !m_allowed.contains(c))
                    return true;   // dropped
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_allowed;
};

void install(QLineEdit *edit, const QString &allowed)
{
    if (!edit)
        return;
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->installEventFilter(new KeyFilter(edit, allowed));
}

} // namespace

void FilterDecimalKey(QLineEdit *edit) { install(edit, QStringLiteral(".0123456789")); }
void FilterNumericKey(QLineEdit *edit) { install(edit, QStringLiteral("-.0123456789")); }
