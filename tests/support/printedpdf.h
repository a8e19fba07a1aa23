#pragma once
#include "platform/ui/msg.h"
#include <QDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <functional>

// Printouts read back as a person reads them: the grid print preview printed to a PDF file,
// the PDF's text as pdftotext extracts it.
namespace PrintedPdf {
// A person at every grid print preview that opens: it prints its pages into `pdf`, as its
// print button does with a PDF printer chosen; `seen` looks at each preview first (its printer
// as set up). For a window test's dialogs (WindowFixture::dialogs) or the dialog hook.
inline std::function<int(QDialog *)> printingInto(const QString &pdf, std::function<void(QPrintPreviewDialog *)> seen = {})
{
    return [pdf, seen](QDialog *d) {
        if (auto *dlg = qobject_cast<QPrintPreviewDialog *>(d)) {
            if (seen)
                seen(dlg);
            dlg->printer()->setOutputFormat(QPrinter::PdfFormat);
            dlg->printer()->setOutputFileName(pdf);
            dlg->findChild<QPrintPreviewWidget *>()->print();
        }
        return 0;
    };
}

inline bool canRead() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// The text of the file in UTF-8, laid out as printed (a printed line stays one line);
// pages end with a form feed.
inline QString text(const QString &pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
}
