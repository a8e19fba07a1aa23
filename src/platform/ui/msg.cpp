#include "platform/ui/msg.h"
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>

namespace {
// Gives the window that was active before a modal box or dialog its activation back once the
// box closes. A window manager does this by itself; without one (or with one that does not)
// the window under it would keep the keyboard while no widget of it has the focus, so Tab
// would jump to its first field and a closing cell editor would not hand the focus back.
class ReactivateAfter {
public:
    ReactivateAfter() : m_window(QApplication::activeWindow()) {}
    ~ReactivateAfter()
    {
        if (m_window && m_window->isVisible() && QApplication::activeWindow() != m_window)
            m_window->activateWindow();
    }

private:
    QPointer<QWidget> m_window;
};
}

namespace Msg {
namespace {
Script g_script;
QList<Shown> g_log;
QString g_defaultCaption;

QString defaultCaption(const QString &caption)
{
    if (!caption.isEmpty())
        return caption;
    return g_defaultCaption.isEmpty() ? QApplication::applicationDisplayName() : g_defaultCaption;
}

bool show(QWidget *parent, Kind kind, const QString &text, const QString &caption)
{
    const Shown s{kind, defaultCaption(caption), text};
    if (g_script) {
        g_log.append(s);
        return g_script(s);
    }
    ReactivateAfter reactivate;
    switch (kind) {
    case Kind::Information:
        QMessageBox::information(parent, s.caption, text);
        return true;
    case Kind::Warning:
        QMessageBox::warning(parent, s.caption, text);
        return true;
    case Kind::Error:
        QMessageBox::critical(parent, s.caption, text);
        return true;
    case Kind::Question:
        return QMessageBox::question(parent, s.caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    }
    return false;
}
}

void information(QWidget *parent, const QString &text, const QString &caption) { show(parent, Kind::Information, text, caption); }
void warning(QWidget *parent, const QString &text, const QString &caption) { show(parent, Kind::Warning, text, caption); }
void error(QWidget *parent, const QString &text, const QString &caption) { show(parent, Kind::Error, text, caption); }
bool question(QWidget *parent, const QString &text, const QString &caption) { return show(parent, Kind::Question, text, caption); }

void setDefaultCaption(const QString &caption) { g_defaultCaption = caption; }
void setScript(Script s) { g_script = std::move(s); }
void clearScript() { g_script = nullptr; }
const QList<Shown> &log() { return g_log; }
void clearLog() { g_log.clear(); }
QString lastText() { return g_log.isEmpty() ? QString() : g_log.last().text; }
}

namespace Modal {
namespace {
Hook g_hook;
}
int exec(QDialog *dialog)
{
    if (g_hook)
        return g_hook(dialog);
    ReactivateAfter reactivate;
    return dialog->exec();
}
void setHook(Hook h) { g_hook = std::move(h); }
void clearHook() { g_hook = nullptr; }
}
