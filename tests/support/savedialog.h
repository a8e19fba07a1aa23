#pragma once
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

// A person in a save dialog who keeps the suggested file name and saves it into `folder`;
// the suggested name is recorded. Returns the dialog's result.
inline int saveKeepingTheName(QFileDialog *dialog, const QString &folder, QStringList *suggested)
{
    const QString name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
    if (suggested)
        *suggested << name;
    dialog->selectFile(QDir(folder).filePath(name));
    return int(QDialog::Accepted);
}
