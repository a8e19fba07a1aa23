#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QDialog;

// The one seam through which every message box and modal dialog is shown.
// Tests install a script that answers instead of a person and records what was shown.
namespace Msg {
enum class Kind { Information, Warning, Error, Question };

struct Shown {
    Kind kind;
    QString caption;
    QString text;
};

// Returns true for Yes/OK.
using Script = std::function<bool(const Shown &)>;

void information(QWidget *parent, const QString &text, const QString &caption = QString());
void warning(QWidget *parent, const QString &text, const QString &caption = QString());
void error(QWidget *parent, const QString &text, const QString &caption = QString());
// Question box: question icon, Yes/No, caption "询问". True for Yes.
bool question(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("询问"));

// The caption of a box shown without one (the program's title).
void setDefaultCaption(const QString &caption);

void setScript(Script s);      // empty: real message boxes
void clearScript();
const QList<Shown> &log();    // everything shown while scripted
void clearLog();
QString lastText();
}

// Modal dialogs go through here too: a test hook gets the dialog and returns its result.
namespace Modal {
using Hook = std::function<int(QDialog *)>;
int exec(QDialog *dialog);
void setHook(Hook h);
void clearHook();
}
