#pragma once
#include "savedialog.h"
#include "testdb.h"
#include "uidrive.h"
#include "uiscript.h"
#include "admin/session.h"
#include "app/global.h"
#include "documents/printpipeline.h"
#include "platform/desktop.h"
#include "platform/report/ui/reportpreview.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/msg.h"
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStringList>
#include <functional>
#include <memory>

// What a window test starts from, held by the test and started in its init(), stopped in its
// cleanup(): a fresh business database (TestDb), every message box answered Yes and recorded,
// the program's settings (Global) with the company name, operator "操作员甲" (001) at work,
// the named report templates in the program's report folder, and every modal dialog run
// through one hook. The hook answers the dialogs every window shares as a person does and
// hands the others to the test's `dialogs`:
//   - a save dialog: the person keeps the suggested name and saves into `saveDir`;
//   - the print preview: `previewPerson` works in it, or (unset) it is closed and its text
//     is what `previewTemplate` prepares;
//   - the print dialog: counted and cancelled.
// Afterwards real boxes, dialogs, file dialogs and desktop again.
class WindowFixture {
public:
    std::function<int(QDialog *)> dialogs;        // the test's own dialogs; unset: rejected
    QStringList seen;                             // class names of the modal dialogs shown
    QString saveDir;                              // the folder the save dialogs save into
    QStringList suggested;                        // the file names the save dialogs suggested
    std::function<void(ReportPreview *)> previewPerson;
    QString previewTemplate;                      // the template whose text a closed preview shows
    QString previewText;
    int printDialogs = 0;

    void start(const QStringList &reports = {})
    {
        startScriptedUi();
        m_db = std::make_unique<TestDb>();
        if (!reports.isEmpty())
            QDir().mkpath(m_db->dir() + "/report");
        for (const QString &t : reports)
            QFile::copy(QString(VELMORA_SOURCE_DIR) + "/delivered/report/" + t, m_db->dir() + "/report/" + t);
        m_global = std::make_unique<TGlobal>(m_db->dir() + "/velmora.ini");
        Global = m_global.get();
        Global->s_gsmc = QStringLiteral("长风气体公司");
        Session::CurrentOperatorName = QStringLiteral("操作员甲");
        Session::CurrentOperatorId = QStringLiteral("001");
        dialogs = nullptr;
        seen.clear();
        saveDir = m_db->dir();
        suggested.clear();
        previewPerson = nullptr;
        previewTemplate = reports.value(0);
        previewText.clear();
        printDialogs = 0;
        routeDialogs();
    }

    void stop()
    {
        endScriptedUi();
        FileDialogs::clearHook();
        Desktop::setHook(nullptr);
        Global = nullptr;
        m_global.reset();
        m_db.reset();
    }

    TestDb &db() { return *m_db; }

    // Every modal dialog through the hook above again (after a test put its own in place).
    void routeDialogs()
    {
        Modal::setHook([this](QDialog *d) { return route(d); });
    }

    // An export: its file dialog answers `path`, and the desktop opens what was written.
    static void exportTo(const QString &path)
    {
        FileDialogs::setHook([path](const FileDialogs::Request &) { return path; });
        Desktop::setHook([](const QString &) { return true; });
    }

private:
    int route(QDialog *d)
    {
        seen << d->metaObject()->className();
        if (auto *fd = qobject_cast<QFileDialog *>(d))
            return saveKeepingTheName(fd, saveDir, &suggested);
        if (auto *pv = qobject_cast<ReportPreview *>(d)) {
            if (previewPerson)
                return Drive::runModal(pv, [this](QDialog *p) { previewPerson(static_cast<ReportPreview *>(p)); });
            previewText = PrintPipeline::prepareTemplate(previewTemplate).allText();
            return QDialog::Accepted;
        }
        if (d->objectName() == QLatin1String("PrintDialog")) {
            ++printDialogs;
            return QDialog::Rejected;
        }
        return dialogs ? dialogs(d) : int(QDialog::Rejected);
    }

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<TGlobal> m_global;
};
