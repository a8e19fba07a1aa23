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
//   - the print dialog: counted, `printDialogPerson` (when set) acts while it is asked for,
//     then it is cancelled.
// The desktop opens nothing: what it was asked to open is recorded in `opened`. The file
// dialogs of exports and imports answer what `chooseFile` / `exportTo` say.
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
    std::function<void()> printDialogPerson;
    QList<FileDialogs::Request> asked;            // the file dialogs asked for (chooseFile)
    QStringList opened;                           // what the desktop was asked to open
    bool desktopOpens = true;                     // its answer: whether a program opened it

    // `adminPassword` empty: the database has no administrator row (TestDb).
    void start(const QStringList &reports = {}, const QString &adminPassword = QStringLiteral("1234"))
    {
        startScriptedUi();
        m_db = std::make_unique<TestDb>(adminPassword);
        addReports(reports);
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
        printDialogPerson = nullptr;
        asked.clear();
        opened.clear();
        desktopOpens = true;
        Desktop::setHook([this](const QString &p) {
            opened << p;
            return desktopOpens;
        });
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
    TGlobal &settings() { return *m_global; }   // the program's settings (Global)

    // The named delivered report templates in the program's report folder.
    void addReports(const QStringList &reports)
    {
        if (!reports.isEmpty())
            QDir().mkpath(m_db->dir() + "/report");
        for (const QString &t : reports)
            QFile::copy(QString(VELMORA_SOURCE_DIR) + "/delivered/report/" + t, m_db->dir() + "/report/" + t);
    }

    // Every modal dialog through the hook above again (after a test put its own in place).
    void routeDialogs()
    {
        Modal::setHook([this](QDialog *d) { return route(d); });
    }

    // Every file dialog (open or save) answers `path` (empty: cancelled), and the format
    // `filter` where it offers several; each is recorded in `asked`.
    void chooseFile(const QString &path, const QString &filter = {})
    {
        FileDialogs::setHook([this, path, filter](const FileDialogs::Request &r) {
            asked << r;
            if (r.selectedFilter && !filter.isEmpty())
                *r.selectedFilter = filter;
            return path;
        });
    }

    // An export: its file dialog answers `path` (and the format `filter` where it offers
    // several); the desktop opens what was written (see `opened`).
    void exportTo(const QString &path, const QString &filter = {}) { chooseFile(path, filter); }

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
            if (printDialogPerson)
                printDialogPerson();
            return QDialog::Rejected;
        }
        return dialogs ? dialogs(d) : int(QDialog::Rejected);
    }

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<TGlobal> m_global;
};
