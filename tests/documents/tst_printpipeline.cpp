/*
 * Fills the print staging tables of a test database with fixed rows, runs report templates on them
 * and checks the resulting pages, dialogs, messages and files. A test makes its TestDb first,
 * since the helpers write rows through it and copy templates below its folder. It then either
 * calls PrintPipeline directly, or sets a Modal hook and calls RunReportTemplate inside guarded.
 * The hook stands in for the person: it receives each dialog, drives it and returns its result.
 * Because hooks run in the middle of the call, they store what they see in locals that are checked
 * afterwards. Global, the hook and the last Msg text are shared by the whole process.
 */
#include "uidrive.h"
#include "uiscript.h"
#include "testdb.h"
#include "filesizelimit.h"
#include "xlsread.h"
#include "admin/session.h"
#include "app/global.h"
#include "documents/printpipeline.h"
#include "platform/report/reportexpr.h"
#include "platform/report/reportrender.h"
#include "platform/report/ui/reportdesigner.h"
#include "platform/report/ui/reportpreview.h"
#include "platform/safefile.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Templates run against the print staging tables of the local file: the shipped templates
// on document, receipt and statement fixtures, the preview with its PDF, print, the designer.
namespace {
const QStringList kTemplates = {"wbq_yhpc.rmf", "wbq_yhpr.rmf", "wbq_yhpzl.rmf", "wbq_yhpgh.rmf",
                                "wbq_cz.rmf",   "stpt.rmf",     "wbqck2w_dz.rmf", "wbqck2w_dzc.rmf"};

// Puts the templates from the source tree into the report folder below programDir, where the
// pipeline looks them up. A failed QVERIFY in here marks the running test as failed but returns
// from this helper only.
void copyReports(const QString &programDir)
{
    QDir().mkpath(programDir + "/report");
    const QDir src(QStringLiteral(VELMORA_SOURCE_DIR) + "/delivered/report");
    for (const QString &f : src.entryList({"*.rmf"}, QDir::Files)) {
        // QFile::copy refuses to overwrite, so an older copy has to go first.
        QFile::remove(programDir + "/report/" + f);
        QVERIFY(QFile::copy(src.filePath(f), programDir + "/report/" + f));
    }
}

// A document of `lines` lines, `perPage` to a page, filled as the entry forms fill it.
void fillDocument(TestDb &db, const QString &number, int lines, int perPage)
{
    // Both tables are emptied first, so a test sees only the rows of its latest fill.
    db.localExec("delete from tb_khb");
    db.localExec("delete from tb_mxb");
    // The total runs over all pages, not per page, which is why the header rows can only be
    // written after the line loop. With 13 lines it is 13 * 1200 + 91 = 15691.
    double total = 0;
    QStringList keys;
    for (int i = 1; i <= lines; ++i) {
        const QString key = number + "_" + QString::number((i - 1) / perPage + 1);
        if (!keys.contains(key))
            keys << key;
        // Each line has its own amount, 1201 for the first and 1213 for the thirteenth, so a lost
        // or repeated line changes the total.
        const double je = 1200.0 + i;
        total += je;
        db.localExec("insert into tb_mxb (ddbh, spbh, spmc, xhgg, dw, ddsl, dj, ddje, czy, drq, bzsm, yjsl, wjsl, jhdj, "
                     "zdjh, ixh, qx, ljjpsl, fhkpsl, xsqsl) values (:ddbh, :spbh, :spmc, '15', '瓶', :ddsl, 8000, :ddje, "
                     "'王会计', :drq, :bzsm, 0, 0, 0, :zdjh, :ixh, '0', 0, 0, '0.15')",
                     {{"ddbh", number}, {"spbh", QString("QT%1").arg(i, 3, 10, QChar('0'))},
                      {"spmc", QStringLiteral("液化石油气%1").arg(i)}, {"ddsl", QString::number(10)},
                      {"ddje", QString::number(je, 'f', 2)}, {"drq", "2026-12-17"}, {"bzsm", QStringLiteral("备注%1").arg(i)},
                      {"zdjh", key}, {"ixh", i}});
    }
    std::sort(keys.begin(), keys.end());   // the fills take the keys in text order
    for (const QString &key : keys)
        db.localExec("insert into tb_khb (ddbh, khmc, lxr, ywy, ddsl, ddje, drq, czy, bzsm, zdjh, gsmc, gsdh, gsdz, yfkje, qkje) "
                     "values (:ddbh, '城东饭店', '李经理', '', :ddsl, :ddje, '2026-12-17', '王会计', '送到后门', :zdjh, "
                     "'好运液化气有限公司', '0571-88886666', '杭州市西湖路1号', 0, :ddje)",
                     {{"ddbh", number}, {"ddsl", QString::number(total)}, {"ddje", QString::number(total, 'f', 2)}, {"zdjh", key}});
}

// Leaves exactly one receipt row. The amount in words is stored ready-made in jedx beside the
// number in hkje, so the two must be changed together.
void fillReceipt(TestDb &db)
{
    db.localExec("delete from dd_hkbdy");
    db.localExec("insert into dd_hkbdy (zddh, sgdh, qkdh, zy, hkje, djrq, czy, lxdh, khmc, bz, bzsm, khbh, skfs, jedx) values "
                 "('CW2612170010001', 'S-9', '', '预收气款', 1580.5, '2026-12-17', '王会计', '', '城东饭店', '应收款', '', '', "
                 "'现金', '壹仟伍佰捌拾元伍角')");
}

// A statement of `lines` lines on one page key, as the statement print fills it.
void fillStatement(TestDb &db, int lines)
{
    db.localExec("delete from tb_khb");
    db.localExec("delete from tb_mxb");
    for (int i = 1; i <= lines; ++i) {
        // The last of the lines is the total row: its date column holds the word for total, and it
        // has no document number or goods name. Only this row carries paid, owed and balance
        // values; the others store NULL there. For 60 lines that means 59 goods rows and an owed
        // amount of 800 * 60 - 100 = 47900.
        const bool last = i == lines;
        db.localExec("insert into tb_mxb (strdrq, ddbh, khbh, khmc, spmc, xhgg, dw, ddsl, dj, ddje, drq, bzsm, zdjh, ixh, "
                     "yfkje, qkje, ye) values (:strdrq, :ddbh, 'K001', '城东饭店', :spmc, '15', '瓶', :sl, 80, :je, "
                     "'2026-12-17', :bzsm, 'XS001_1', :ixh, :yf, :qk, :ye)",
                     {{"strdrq", last ? QStringLiteral("总计") : QDate(2026, 1, 1).addDays(i).toString("yyyy-MM-dd")},
                      {"ddbh", last ? QString() : QString("XS%1").arg(i)}, {"spmc", last ? QString() : QStringLiteral("液化气")},
                      {"sl", 10.0}, {"je", 800.0}, {"bzsm", QStringLiteral("销售")}, {"ixh", i},
                      {"yf", last ? QVariant(100.0) : QVariant()}, {"qk", last ? QVariant(800.0 * lines - 100) : QVariant()},
                      {"ye", last ? QVariant(0.0) : QVariant()}});
    }
    db.localExec("insert into tb_khb (ddbh, khbh, khmc, lxr, lxdh, ddsl, ddje, drq, czy, bzsm, zdjh, gsmc, gsdh, gsdz, zzl, zfs, zxs) "
                 "values ('', 'K001', '城东饭店', '李经理', '13800000000', '0', 0, '2026-12-17', '王会计', "
                 "'账期：2026-01-01 到 2026-12-17', 'XS001_1', '好运液化气有限公司', '0571-88886666', '杭州市西湖路1号', 0, 0, 0)");
}

// Returns the text of a PDF by running pdftotext with "-" as its output file, which sends the text
// to standard output. It waits up to 30 seconds. The tests that call it skip themselves first when
// the tool is not installed.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", path, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
}

class TstPrintPipeline : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around every test function, and for a data-driven test around
    // every data row, so each row starts with a fresh scripted UI.
    void init() { startScriptedUi(); }
    void cleanup() { endScriptedUi(); }

    // Each row names a template, the number of pages it must give and texts that must occur
    // somewhere in them. The texts depend on the numbers in the fill helpers, so a change there
    // has to be carried over here.
    void everyShippedTemplatePrepares_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("texts");
        const QStringList company{"好运液化气有限公司", "地址：杭州市西湖路1号", "电话：0571-88886666"};
        // Thirteen lines at six to a page give three pages. The last line supplies 1213.00, and
        // the sum 15691 must appear with separators, in words and, as nothing is paid, as the
        // amount owed.
        QTest::newRow("sales") << "wbq_yhpc.rmf" << 3
                               << (company + QStringList{"液化气销售送货单", "客户：城东饭店", "单号：XS2612170010001",
                                                         "日期：2026-12-17", "液化石油气13", "1213.00", "第3页 共3页",
                                                         "合计：¥15,691.00", "合计金额（大写）：壹万伍仟陆佰玖拾壹元整", "制单：王会计", "欠款：15691.00"});
        QTest::newRow("stock-in") << "wbq_yhpr.rmf" << 3
                                  << (company + QStringList{"气体入库单", "供应商：城东饭店", "第2页 共3页", "进货单价", "8000.00"});
        QTest::newRow("recovery") << "wbq_yhpzl.rmf" << 3
                                  << (company + QStringList{"空瓶回收单", "客户：城东饭店", "第1页 共3页", "数量"});
        // The page sums show that totals restart on each page: six lines of 10 make 60 on a full
        // page, and the single line on page three leaves 10.
        QTest::newRow("rental return") << "wbq_yhpgh.rmf" << 3
                                       << (company + QStringList{"钢瓶归还单", "规格型号", "本页合计", "60", "10"});
        QTest::newRow("filling") << "wbq_cz.rmf" << 1 << (company + QStringList{"气体充装单", "第1页 共1页"});
        QTest::newRow("receipt") << "stpt.rmf" << 1
                                 << QStringList{"收  款  收  据", "No. CW2612170010001", "城东饭店", "预收气款",
                                                "壹仟伍佰捌拾元伍角", "¥1,580.50", "现金", "收款人：王会计",
                                                "日期：2026年12月17日", "好运液化气有限公司"};
        // All 60 statement lines share one page key, so these three pages come from the template
        // running over the paper, not from the keys as in the documents above.
        QTest::newRow("receivables") << "wbqck2w_dz.rmf" << 3
                                     << (QStringList{"好运液化气有限公司", "客户应收款对账单", "客户编号：K001",
                                                     "账期：2026-01-01 到 2026-12-17", "总计", "47900.00", "100.00",
                                                     "0.00", "第3页 共3页", "对账人：王会计"});
        QTest::newRow("payables") << "wbqck2w_dzc.rmf" << 3
                                  << QStringList{"供应商应付款对账单", "供货商名称：城东饭店", "进货金额", "付款金额", "总计"};
    }
    void everyShippedTemplatePrepares()
    {
        QFETCH(QString, name);
        QFETCH(int, pages);
        QFETCH(QStringList, texts);
        TestDb db;
        copyReports(db.dir());
        // The settings carry the same company name, address and telephone as the staging rows, so
        // the expected company lines hold whichever of the two a template reads.
        TGlobal settings(db.dir() + "/velmora.ini");
        settings.s_gsmc = QStringLiteral("好运液化气有限公司");
        settings.s_gsdz = QStringLiteral("杭州市西湖路1号");
        settings.s_gsdh = QStringLiteral("0571-88886666");
        Global = &settings;
        if (name == "wbq_cz.rmf") {
            fillDocument(db, "CZ2612170010001", 1, 6);
            // Header and line are both moved to the plain key '1'. They must change together, or
            // the line would no longer belong to its header.
            db.localExec("update tb_khb set zdjh = '1', lxr = '液化石油气'");
            db.localExec("update tb_mxb set zdjh = '1'");
        } else if (name.startsWith("wbqck2w")) {
            fillStatement(db, 60);
        } else {
            fillDocument(db, "XS2612170010001", 13, 6);
        }
        // The receipt has its own table, so it can be filled for every row without disturbing the
        // other fixtures.
        fillReceipt(db);
        const PreparedReport r = PrintPipeline::prepareTemplate(name);
        // settings lives on this function's stack, and a failing check returns at once. Global is
        // therefore cleared before the first check, so that it does not point to a dead object in
        // the next row.
        Global = nullptr;
        QCOMPARE(r.pages.size(), pages);
        const QString all = r.allText();
        for (const QString &t : texts)
            QVERIFY2(all.split('\n').contains(t) || all.contains(t), qPrintable(name + ": " + t + "\n" + all));
        // Nothing may reach past the right edge of its page, neither a box nor the end of a line.
        // The 0.01 allows for floating-point rounding.
        for (const ReportPage &p : r.pages)
            for (const ReportElement &e : p.elements)
                QVERIFY2(e.rect.right() <= p.size.width() + 0.01 && e.line.x2() <= p.size.width() + 0.01, qPrintable(name));
    }

    // Page 2 comes before page 10 although the keys sort the other way as text.
    void pageKeysInPageOrder()
    {
        TestDb db;
        // One line to a page gives keys _1 to _12. The helper inserts the header rows in text
        // order, that is _1, _10, _11, _12, _2 and so on, so loading has to sort by the number for
        // the checks below to hold.
        fillDocument(db, "XS2612170010001", 12, 1);
        const ReportData data = PrintPipeline::loadPrintData();
        const ReportDataset &pages = data.value("qkhdb_s");
        QCOMPARE(pages.rows.size(), 12);
        const int key = pages.fieldIndex("zdjh");
        for (int i = 0; i < 12; ++i)
            QCOMPARE(pages.rows.at(i).at(key).toString(), QString("XS2612170010001_%1").arg(i + 1));
        const ReportDataset &lines = data.value("qdddb_s");
        QCOMPARE(lines.rows.size(), 12);
        QCOMPARE(lines.rows.last().at(lines.fieldIndex("ixh")).toInt(), 12);
        QVERIFY(data.contains("qkdst2_s"));
        QVERIFY(data.value("sys").fieldIndex("gsmc") >= 0);
    }

    void templateNames()
    {
        TestDb db;
        // A bare name gets the .rmf ending, and a name that already has it is left alone. Names
        // that lead out of the report folder, by going up or by an absolute path, throw a
        // ReportError.
        QCOMPARE(PrintPipeline::templatePath("stpt"), QDir(db.dir()).filePath("report/stpt.rmf"));
        QCOMPARE(PrintPipeline::templatePath("wbq_cz.rmf"), QDir(db.dir()).filePath("report/wbq_cz.rmf"));
        QVERIFY_THROWS_EXCEPTION(ReportError, PrintPipeline::templatePath("../velmora.ini"));
        QVERIFY_THROWS_EXCEPTION(ReportError, PrintPipeline::templatePath("/etc/passwd"));
    }

    // A missing or broken template is reported with its path and nothing opens.
    void missingOrBrokenTemplateIsReported()
    {
        TestDb db;
        fillDocument(db, "XS1", 2, 6);
        bool opened = false;
        // Any dialog that reaches the hook sets the flag, so the check at the end proves that both
        // failures were found before a window was shown.
        Modal::setHook([&](QDialog *) {
            opened = true;
            return 0;
        });
        QVERIFY(!guarded(nullptr, [] { RunReportTemplate(nullptr, "wbq_yhpc.rmf", ReportAction::Preview); }));
        QVERIFY(Msg::lastText().contains("报表模板不存在"));
        QVERIFY(Msg::lastText().contains(QDir::toNativeSeparators(QDir(db.dir()).filePath("report/wbq_yhpc.rmf"))));
        // This test does not call copyReports, so it makes the folder itself. The text written
        // below breaks off in the middle of the detail band and cannot be parsed.
        QDir().mkpath(db.dir() + "/report");
        QFile f(db.dir() + "/report/wbq_yhpc.rmf");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"title\": \"x\", \"bands\": {\"detail\": ");
        // Closing flushes the text to disk before the template is read.
        f.close();
        QVERIFY(!guarded(nullptr, [] { RunReportTemplate(nullptr, "wbq_yhpc.rmf", ReportAction::Print); }));
        QVERIFY(Msg::lastText().contains("报表模板有错误"));
        QVERIFY(Msg::lastText().contains("wbq_yhpc.rmf"));
        QVERIFY(!opened);
    }

    // The preview of a delivery note shows its pages; its PDF export carries the same text.
    void previewAndPdfOfDeliveryNote()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        TestDb db;
        copyReports(db.dir());
        fillDocument(db, "XS2612170010001", 13, 6);
        const QString pdf = db.dir() + "/送货单.pdf";
        QStringList shown;
        int previews = 0, pageCount = 0, lastPage = -1;
        QString name;
        double zoom = 0;
        // The save dialog opened by the PDF button comes through this same hook while the preview
        // is still open. It is answered first and returns before the counter, so previews counts
        // preview windows only.
        Modal::setHook([&](QDialog *d) {
            if (auto *fd = qobject_cast<QFileDialog *>(d)) {
                fd->selectFile(pdf);
                return int(QDialog::Accepted);
            }
            auto *pv = qobject_cast<ReportPreview *>(d);
            if (!pv)
                return int(QDialog::Rejected);
            ++previews;
            name = pv->objectName();
            pageCount = pv->pageCount();
            // The person pages on, to the end, once more (nothing further), zooms in and saves
            // the PDF.
            return Drive::runModal(pv, [&](QDialog *) {
                QVERIFY(Drive::click(pv, "btnNext"));
                QVERIFY(Drive::click(pv, "btnLast"));
                (void)Drive::click(pv, "btnNext");   // on the last page: goes nowhere (or is disabled)
                // Pages count from zero, so the last of three pages is 2, and it must still be 2
                // after the extra click on next.
                lastPage = pv->currentPage();
                QVERIFY(Drive::click(pv, "btnZoomIn"));
                zoom = pv->zoom();
                // Collects the visible texts of the report being shown, to be looked for in the
                // PDF later. Blank elements are left out because they would match anything.
                for (const ReportPage &p : pv->report().pages)
                    for (const ReportElement &e : p.elements)
                        if (e.type == ReportItem::Type::Text && !e.text.trimmed().isEmpty())
                            shown << e.text;
                QVERIFY(Drive::click(pv, "btnPdf"));
                pv->accept();
            });
        });
        QVERIFY(guarded(nullptr, [] { RunReportTemplate(nullptr, "wbq_yhpc", ReportAction::Preview); }));
        QCOMPARE(previews, 1);
        QCOMPARE(name, QString("ReportPreview"));
        QCOMPARE(pageCount, 3);
        QCOMPARE(lastPage, 2);
        QVERIFY(zoom > 1.0);
        QVERIFY(shown.contains("液化气销售送货单"));
        QVERIFY2(QFile::exists(pdf), qPrintable(Msg::lastText()));
        QVERIFY(Msg::lastText().contains("已导出到"));
        const QString text = pdfText(pdf);
        // pdftotext ends every page with a form feed, so their number is the number of pages.
        QCOMPARE(text.count('\f'), 3);
        QString flat = text;
        // The layout mode pads and splits text with spaces of its own. White space is removed from
        // both sides, so only the characters and their order within a text are compared.
        flat.remove(QRegularExpression("\\s"));
        for (QString s : shown) {
            s.remove(QRegularExpression("\\s"));
            QVERIFY2(flat.contains(s), qPrintable(s + "\n" + text));
        }
    }

    // Print: the system's print dialog, then the printer (here a PDF printer).
    void printThroughTheDialog()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        TestDb db;
        copyReports(db.dir());
        fillReceipt(db);
        const QString out = db.dir() + "/printed.pdf";
        int dialogs = 0;
        QString docName;   // printing to a file names the file after it
        Modal::setHook([&](QDialog *d) {
            auto *pd = qobject_cast<QPrintDialog *>(d);
            if (!pd)
                return int(QDialog::Rejected);
            ++dialogs;
            // The name is read before the output is redirected, so it is the one the print code
            // gave the job.
            docName = pd->printer()->docName();
            // The printer belongs to the dialog and is set up here as a person would do it.
            // Accepting then lets the print run go to the PDF file.
            pd->printer()->setOutputFormat(QPrinter::PdfFormat);
            pd->printer()->setOutputFileName(out);
            return int(QDialog::Accepted);
        });
        QVERIFY(guarded(nullptr, [] { RunReportTemplate(nullptr, "stpt.rmf", ReportAction::Print); }));
        QCOMPARE(dialogs, 1);
        QVERIFY(!docName.isEmpty());
        const QString text = pdfText(out);
        QVERIFY2(text.contains("壹仟伍佰捌拾元伍角"), qPrintable(text));
        QVERIFY(text.contains("城东饭店"));
        // Cancelled: nothing printed.
        QFile::remove(out);
        Modal::setHook([](QDialog *) { return int(QDialog::Rejected); });
        QVERIFY(guarded(nullptr, [] { RunReportTemplate(nullptr, "stpt.rmf", ReportAction::Print); }));
        QVERIFY(!QFile::exists(out));
    }

    // Printing to a file where the disk is full: the want of room is told, the file it
    // would replace stays and nothing is left beside it.
    void printToAFileOnAFullDisk()
    {
        TestDb db;
        copyReports(db.dir());
        fillReceipt(db);
        // A folder apart from the database's, so the listing at the end can demand that
        // printed.pdf is the only file in it, with no partial file left over.
        QTemporaryDir dir;
        const QString out = dir.filePath("printed.pdf");
        QVERIFY(SafeFile::writeAll(out, "old"));
        Modal::setHook([&](QDialog *d) {
            auto *pd = qobject_cast<QPrintDialog *>(d);
            if (!pd)
                return int(QDialog::Rejected);
            pd->printer()->setOutputFormat(QPrinter::PdfFormat);
            pd->printer()->setOutputFileName(out);
            return int(QDialog::Accepted);
        });
        {
            // The limit lasts only for this block. The print must fail inside it, while the checks
            // and later tests run without it.
            FileSizeLimit limit(2000);
            QVERIFY(!guarded(nullptr, [] { RunReportTemplate(nullptr, "stpt.rmf", ReportAction::Print); }));
        }
        QCOMPARE(Msg::lastText(), FileSizeLimit::message(out));
        QCOMPARE(XlsRead::readFile(out), QByteArray("old"));
        QCOMPARE(FileSizeLimit::files(dir.path()), QStringList{"printed.pdf"});
    }

    // The designer previews the staging tables live and saves into the report folder.
    void designerEditsPreviewsAndSaves()
    {
        TestDb db;
        copyReports(db.dir());
        fillDocument(db, "XS2612170010001", 13, 6);
        const QString path = db.dir() + "/report/wbq_yhpc.rmf";
        int pages = 0;
        bool refreshed = false, refusedFault = true, saved = false;
        QString preview, faultStatus, faultMessage;
        // The steps build on each other: a good edit is refreshed, then a faulty one is tried,
        // then the good text is put back and saved. The result 0 closes the designer as rejected,
        // which does not undo a save already made.
        Modal::setHook([&](QDialog *d) {
            auto *ds = qobject_cast<ReportDesigner *>(d);
            if (!ds)
                return 0;
            pages = ds->previewPages();
            QString text = ds->templateText();
            text.replace("液化气销售送货单", "液化气送货单（客户联）");
            ds->setTemplateText(text);
            refreshed = ds->refresh();
            preview = ds->prepared().allText();
            // A faulty text is shown in the status line and not saved.
            ds->setTemplateText(text + "}");
            refusedFault = !ds->refresh();
            faultStatus = ds->statusText();
            // save is tried only if refresh has already refused the text. Its message is kept in
            // the next line because the successful save further down replaces the last message.
            refusedFault = refusedFault && !ds->save();
            faultMessage = Msg::lastText();
            ds->setTemplateText(text);
            saved = ds->save();
            return 0;
        });
        QVERIFY(guarded(nullptr, [] { RunReportTemplate(nullptr, "wbq_yhpc.rmf", ReportAction::Design); }));
        QCOMPARE(pages, 3);
        QVERIFY(refreshed);
        QVERIFY(preview.contains("液化气送货单（客户联）"));
        QVERIFY(refusedFault);
        QVERIFY(faultStatus.contains("报表模板有错误"));
        QVERIFY(faultMessage.contains("模板有错误，没有保存"));
        QVERIFY(saved);
        // The file is read back from disk, so the check does not rest on what the designer reports
        // about itself.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll()).contains("液化气送货单（客户联）"));
        QVERIFY(Msg::lastText().contains("模板已保存"));
    }

    // Without a writable report folder the save is refused with the path; a missing
    // template opens as a new one.
    void designerRefusesUnwritableFolder()
    {
        TestDb db;
        // Only the data is filled. Without copyReports there is no template to find, and unlike
        // preview and print, design still opens its window and shows the problem in the status
        // line.
        fillReceipt(db);
        QString status;
        // Starts as true so that the test fails if the designer never opens and save is never
        // called.
        bool saved = true;
        Modal::setHook([&](QDialog *d) {
            if (auto *ds = qobject_cast<ReportDesigner *>(d)) {
                status = ds->statusText();
                saved = ds->save();
            }
            return 0;
        });
        QVERIFY(guarded(nullptr, [] { RunReportTemplate(nullptr, "stpt.rmf", ReportAction::Design); }));
        QVERIFY(status.contains("报表模板不存在"));
        QVERIFY(!saved);
        QVERIFY(Msg::lastText().contains("报表文件夹不能写入"));
        QVERIFY(Msg::lastText().contains("stpt.rmf"));
        QVERIFY(!QFile::exists(db.dir() + "/report/stpt.rmf"));
    }
};

// Supplies main() with the application object that the dialogs need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstPrintPipeline)
#include "tst_printpipeline.moc"
