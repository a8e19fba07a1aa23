/*
 * Turns a template name and the rows of the local print tables into a prepared report, or passes
 * the template's path on to the window layer. prepareFile loads the template, reads all datasets
 * afresh, lets ReportEngine join the two and adds the document number to the title.
 * RunReportTemplate prepares nothing itself: it calls the function stored by setUiRunner, which
 * must have been installed before. The tables must be filled before preparing, since the data is
 * read at that moment.
 */
#include "documents/printpipeline.h"
#include "admin/session.h"
#include "data/settings.h"
#include "common/helpers.h"
#include "data/dbhouse.h"
#include "platform/report/reportexpr.h"
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace PrintPipeline {
namespace {
// Set during static initialisation of the window layer: a function-local object is
// constructed before its first use whatever the order of the files.
UiRunner &runner()
{
    static UiRunner r;
    return r;
}

void installFunctions()
{
    // The initialiser of a static runs once, so repeated calls of loadPrintData install the
    // function a single time. The comma expression only supplies a value for it.
    static const bool done = (ReportFormat::setMoneyCapitals([](const QString &s) { return MoneyToChineseCapitals(s); }), true);
    Q_UNUSED(done);
}

ReportDataset read(const QString &queryName, const QString &sql)
{
    // Without the database object this gives a clear DbError before a query is made on the local
    // connection.
    if (!dbhouse)
        throw DbError(QStringLiteral("本地数据库没有打开"));
    Query q(queryName, Tdbhouse::bdado);
    q.setSql(sql);
    q.open();
    return ReportDataset{q.fields(), q.rows()};
}
}

QString reportDir() { return QDir(Tdbhouse::programDir()).filePath(QStringLiteral("report")); }

QString templatePath(const QString &templateName)
{
    QString name = templateName.trimmed();
    // The leading dot covers ".." as well as a bare ".rmf". Both kinds of slash are refused on
    // every platform, so that a name is judged the same everywhere.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
        throw ReportError(QStringLiteral("报表模板名称不对：%1").arg(templateName));
    // "wbq_yhpzl" becomes "wbq_yhpzl.rmf", while a name that has an extension already is kept as
    // it is.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".rmf");
    return QDir(reportDir()).filePath(name);
}

bool pageKeyLess(const QString &a, const QString &b)
{
    // The key is split at its last underscore, so underscores within the document number do no
    // harm.
    const int ia = a.lastIndexOf(QLatin1Char('_')), ib = b.lastIndexOf(QLatin1Char('_'));
    bool oka = false, okb = false;
    const qlonglong na = ia >= 0 ? a.mid(ia + 1).toLongLong(&oka) : 0;
    const qlonglong nb = ib >= 0 ? b.mid(ib + 1).toLongLong(&okb) : 0;
    // Only when both keys end in a number are they compared by parts. Otherwise, as with the plain
    // key "1", the whole texts decide.
    if (oka && okb) {
        const int c = a.left(ia).compare(b.left(ib));
        if (c != 0)
            return c < 0;
        // Within one document "XS12_2" comes before "XS12_10" because 2 < 10; as text the order
        // would be the reverse.
        return na < nb;
    }
    return a < b;
}

ReportData loadPrintData()
{
    installFunctions();
    ReportData data;
    ReportDataset pages = read(QStringLiteral("qkh"), QStringLiteral("select * from tb_khb"));
    const int key = pages.fieldIndex(QStringLiteral("zdjh"));
    // Without a zdjh column the rows stay as read. The stable sort also keeps the read order of
    // pages with equal keys.
    if (key >= 0)
        std::stable_sort(pages.rows.begin(), pages.rows.end(), [key](const QVariantList &x, const QVariantList &y) {
            return pageKeyLess(x.value(key).toString(), y.value(key).toString());
        });
    data.insert(QStringLiteral("qkhdb_s"), pages);
    data.insert(QStringLiteral("qdddb_s"), read(QStringLiteral("qdd"), QStringLiteral("select * from tb_mxb order by iid")));
    data.insert(QStringLiteral("qkdst2_s"), read(QStringLiteral("qkdst2"), QStringLiteral("select * from dd_hkbdy")));
    ReportDataset sys;
    sys.fields = QStringList{QStringLiteral("gsmc"), QStringLiteral("gsdh"), QStringLiteral("gsdz"), QStringLiteral("czy"),
                             QStringLiteral("today")};
    // The values follow the order of sys.fields, so both lists must be changed together. Without
    // Global the company texts are empty.
    sys.rows.append(QVariantList{Global ? Global->s_gsmc : QString(), Global ? Global->s_gsdh : QString(),
                                 Global ? Global->s_gsdz : QString(), Session::CurrentOperatorName, QDate::currentDate()});
    data.insert(QStringLiteral("sys"), sys);
    return data;
}

QString documentNumber(const ReportData &data, const QString &masterDataset)
{
    static const QHash<QString, QString> numberField = {{QStringLiteral("qkhdb_s"), QStringLiteral("ddbh")},
                                                        {QStringLiteral("qkdst2_s"), QStringLiteral("zddh")}};
    const QString field = numberField.value(masterDataset);
    if (field.isEmpty())
        return QString();
    const ReportDataset master = data.value(masterDataset);
    const int col = master.fieldIndex(field);
    // For the page dataset this is the first page after sorting, not the first row read.
    return col < 0 || master.rows.isEmpty() ? QString() : master.rows.first().value(col).toString().trimmed();
}

PreparedReport prepareFile(const QString &path)
{
    // Loaded first, so a template that cannot be read is reported before the database is asked.
    const ReportTemplate tpl = ReportTemplate::load(path);
    const ReportData data = loadPrintData();
    PreparedReport report = ReportEngine::prepare(tpl, data, QFileInfo(path).absolutePath());
    const QString number = documentNumber(data, tpl.masterDataset);
    // A title "A" with number "XS12" becomes "A_XS12"; without a number no underscore is left
    // hanging.
    if (!number.isEmpty())
        report.title += QLatin1Char('_') + number;
    return report;
}

PreparedReport prepareTemplate(const QString &templateName) { return prepareFile(templatePath(templateName)); }

void setUiRunner(UiRunner r) { runner() = std::move(r); }
}

void RunReportTemplate(QWidget *component, const QString &templateName, ReportAction action,
                       const ReportExport::Formats &exports)
{
    // Resolved before the runner is checked, so a refused name is reported as such in either case.
    const QString path = PrintPipeline::templatePath(templateName);
    const PrintPipeline::UiRunner &run = PrintPipeline::runner();
    if (!run)
        throw ReportError(QStringLiteral("报表窗口没有安装"));
    run(component, path, action, exports);
}
