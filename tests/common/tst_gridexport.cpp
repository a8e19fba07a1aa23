/*
 * Tests the two spreadsheet exports and the print preview of a grid without showing a dialog. Each
 * test fills a DBGrid, usually sets the answer of the save dialog, calls the export and then looks
 * at the file and at what the hooks recorded: files asked for, messages shown and paths opened.
 * Written sheets are compared with a golden file or read back by separate readers, and previews
 * are printed to PDF and read as text. One temporary folder serves the whole run, so tests that
 * write there use file names of their own.
 */
#include "common/ui/gridexport.h"
#include "platform/desktop.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/msg.h"
#include "xlsread.h"
#include "printedpdf.h"
#include "filesizelimit.h"
#include "platform/safefile.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

static QByteArray readAll(const QString &path) { return XlsRead::readFile(path); }

// The tiny list of the golden file: text, a hidden column, float, date, whole number.
static void tinyGrid(DBGrid &g)
{
    // "bz" is the hidden column, marked by the false at the end. ExportGridToXls leaves its place
    // empty, while ExportDBGridToExcel closes the gap.
    g.setColumns({{"mc", "名称", GridColumn::Type::Text},
                  {"bz", "备注", GridColumn::Type::Text, QString(), 80, false},
                  {"dj", "单价", GridColumn::Type::Float, "0.00"},
                  {"rq", "日期", GridColumn::Type::Date},
                  {"sl", "数量", GridColumn::Type::Integer}});
    // The second row holds the awkward values: an empty text, a null number, a date given as text
    // and a true zero. The null must come out as an empty cell and the zero as 0.
    g.gridModel()->setRows({"mc", "bz", "dj", "rq", "sl"},
                           {{"液化气", "x", 12.5, QDate(2024, 3, 5), 3},
                            {"丙烷", QVariant(), QVariant(QMetaType(QMetaType::Double)), "2024-12-31", 0}});
}

// A list of `n` rows: shown text, a hidden code, amount, count, date.
static void longGrid(DBGrid &g, int n)
{
    // Each value follows from the row number, so a reader can check any row without a stored list:
    // row 299 has the amount 299 * 1.25 = 373.75 and the date 2024-10-26.
    g.setColumns({{"khmc", "客户名称", GridColumn::Type::Text},
                  {"khbh", "客户编号", GridColumn::Type::Text, QString(), 80, false},
                  {"je", "金额", GridColumn::Type::Float, "0.00"},
                  {"sl", "数量", GridColumn::Type::Integer},
                  {"rq", "日期", GridColumn::Type::Date}});
    QVector<QVariantList> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append({QString("客户%1号").arg(i), QString("K%1").arg(i), i * 1.25, i, QDate(2024, 1, 1).addDays(i % 365)});
    g.gridModel()->setRows({"khmc", "khbh", "je", "sl", "rq"}, rows);
}

class TstGridExport : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Not reset by init(), so a test that reaches the save dialog has to set it first. An empty
    // text stands for a cancelled dialog.
    QString m_answer;            // what the save dialog answers
    QList<FileDialogs::Request> m_asked;
    QStringList m_opened;        // what the desktop was asked to open
    // What the desktop hook reports back; false plays a desktop that cannot open the path.
    bool m_desktopOpens = true;
    // Exact question texts to be answered with no. Whatever is not listed gets a yes, so a test
    // names just the questions it wants refused.
    QStringList m_questionsAnsweredNo;

private slots:
    // Runs before each test and data row. The hooks are set anew and the records emptied, so the
    // counts in a test are its own.
    void init()
    {
        m_asked.clear();
        m_opened.clear();
        m_desktopOpens = true;
        m_questionsAnsweredNo.clear();
        Msg::clearLog();
        Msg::setScript([this](const Msg::Shown &s) { return !m_questionsAnsweredNo.contains(s.text); });
        FileDialogs::setHook([this](const FileDialogs::Request &r) {
            m_asked << r;
            return m_answer;
        });
        Desktop::setHook([this](const QString &p) {
            m_opened << p;
            return m_desktopOpens;
        });
    }
    // The hooks hold this object, and a modal hook may also hold a test's local variables, so they
    // are taken out before the next test starts.
    void cleanup()
    {
        Msg::clearScript();
        FileDialogs::clearHook();
        Desktop::setHook(nullptr);
        Modal::clearHook();
    }

    void goldenFile()
    {
        DBGrid g;
        tinyGrid(g);
        m_answer = m_dir.filePath("tiny");   // the default extension is added
        ExportGridToXls(&g, nullptr);
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked[0].filter, QString("Excel files (*.xls)"));
        // The dialog is given the suffix, so the bare name "tiny" answered above ends up as
        // tiny.xls.
        QCOMPARE(m_asked[0].defaultSuffix, QString("xls"));
        const QByteArray golden = readAll(qEnvironmentVariable("VELMORA_SOURCE_DIR") + "/tests/common/golden/tinygrid.xls");
        // Without this, a golden file that is not found would read as empty and could match an
        // export that failed to write.
        QVERIFY(!golden.isEmpty());
        // Compared as hex so that a difference can be read in the test's output.
        QCOMPARE(readAll(m_dir.filePath("tiny.xls")).toHex(), golden.toHex());
        QCOMPARE(Msg::lastText(), QString("数据导出完毕！"));
        // This export opens the folder the file is in; the employee export further down opens the
        // file itself.
        QCOMPARE(m_opened, QStringList{m_dir.path()});
    }

    // Where the desktop cannot open the folder, the user is told where the file went.
    void folderThatCannotBeOpenedIsNamed()
    {
        DBGrid g;
        tinyGrid(g);
        m_desktopOpens = false;
        m_answer = m_dir.filePath("nofolder");
        ExportGridToXls(&g, nullptr);
        QVERIFY(QFile::exists(m_dir.filePath("nofolder.xls")));
        QVERIFY2(Msg::lastText().contains(QDir::toNativeSeparators(m_dir.path())) && Msg::lastText().contains("文件夹"),
                 qPrintable(Msg::lastText()));
    }

    void closedOrEmptyListExportsNothing()
    {
        DBGrid g;
        tinyGrid(g);
        // Leaves a list with a field but no rows, the empty case; clear() below gives the closed
        // one. Neither may get as far as the save dialog.
        g.gridModel()->setRows({"mc"}, {});
        ExportGridToXls(&g, nullptr);
        ExportDBGridToExcel(&g, nullptr);
        g.gridModel()->clear();
        ExportGridToXls(&g, nullptr);
        QVERIFY(m_asked.isEmpty());
        QVERIFY(Msg::log().isEmpty());
    }

    void cancelledDialogWritesNothing()
    {
        DBGrid g;
        tinyGrid(g);
        m_answer.clear();
        ExportGridToXls(&g, nullptr);
        ExportDBGridToExcel(&g, nullptr);
        // Both exports did ask, so it is the empty answer that stopped them and not an earlier
        // check.
        QCOMPARE(m_asked.size(), 2);
        QVERIFY(Msg::log().isEmpty());
        QVERIFY(m_opened.isEmpty());
    }

    void writeErrorIsShownInsteadOfDone()
    {
        DBGrid g;
        tinyGrid(g);
        m_answer = m_dir.filePath("missing/folder/a.xls");
        ExportGridToXls(&g, nullptr);
        // Exactly one message: the error takes the place of the done message and does not come on
        // top of it.
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log()[0].kind, Msg::Kind::Error);
        QVERIFY(Msg::lastText().contains("a.xls"));
        QVERIFY(m_opened.isEmpty());
    }

    void existingFileIsReplacedWithoutAsking()
    {
        DBGrid g;
        tinyGrid(g);
        m_answer = m_dir.filePath("replace.xls");
        QFile f(m_answer);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        ExportGridToXls(&g, nullptr);
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::lastText(), QString("数据导出完毕！"));
        // The size of the whole sheet of the tiny list; nothing of the old content is left, and
        // the single message above shows that no question was asked.
        QCOMPARE(readAll(m_answer).size(), 602);
    }

    // More rows than a screen holds, every cell read back by a real reader.
    void everyRowReadBack()
    {
        XLSREAD_OR_SKIP();
        const int n = 300;
        DBGrid g;
        longGrid(g, n);
        // Sorted by amount, largest first, so the file must follow the order on the screen and not
        // the order in which the rows were set.
        g.gridModel()->sort(2, Qt::DescendingOrder);   // exported as shown
        m_answer = m_dir.filePath("long.xls");
        ExportGridToXls(&g, nullptr);
        QCOMPARE(Msg::lastText(), QString("数据导出完毕！"));
        QString err;
        const QJsonArray rows = XlsRead::sheet(m_answer, &err);
        QVERIFY2(rows.size() == n + 1, qPrintable(err));
        // The empty second title is the hidden customer code: its column keeps its place in the
        // sheet but has neither title nor values.
        const QStringList titles = {"客户名称", "", "金额", "数量", "日期"};
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(rows[0].toArray()[c].toObject()["v"].toString(), titles[c]);
        // A second opinion where LibreOffice is installed; without it the cell by cell check below
        // still runs.
        if (!XlsRead::libreOffice().isEmpty()) {
            const QStringList lines = XlsRead::csvLines(m_answer, &err);
            QVERIFY2(lines.size() == n + 1, qPrintable(err));
            QCOMPARE(lines[0], QString("客户名称,,金额,数量,日期"));
            QCOMPARE(lines[1], QString("客户299号,,373.75,299,2024-10-26"));
        }
        for (int r = 1; r <= n; ++r) {
            const QJsonArray row = rows[r].toArray();
            // Sheet row 0 holds the titles, so row 1 is customer 299 and row 300 is customer 0.
            const int i = n - r;   // descending by amount
            QCOMPARE(row[0].toObject()["v"].toString(), QString("客户%1号").arg(i));
            QCOMPARE(row[1].toObject()["t"].toString(), QString("empty"));
            // Amounts are stored as numbers, not as formatted text, so a spreadsheet can go on
            // calculating with them.
            QCOMPARE(row[2].toObject()["t"].toString(), QString("number"));
            QCOMPARE(row[2].toObject()["v"].toDouble(), i * 1.25);
            QCOMPARE(row[3].toObject()["v"].toDouble(), double(i));
            QCOMPARE(row[4].toObject()["v"].toString(), QDate(2024, 1, 1).addDays(i % 365).toString("yyyy-MM-dd"));
        }
    }

    void moreRowsThanASheetHoldsAreRefused()
    {
        DBGrid g;
        // With the title row this makes 65537 rows, one more than fits. The export refuses before
        // asking for a file name.
        longGrid(g, 65536);   // one title row and 65535 rows fill a sheet
        m_answer = m_dir.filePath("huge.xls");
        ExportGridToXls(&g, nullptr);
        QVERIFY(m_asked.isEmpty());
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log()[0].kind, Msg::Kind::Warning);
        QVERIFY(!QFile::exists(m_answer));
    }

    // The employee list's export: shown columns packed, values as the grid shows them.
    void employeeExportAsText()
    {
        XLSREAD_OR_SKIP();
        DBGrid g;
        tinyGrid(g);
        m_answer = m_dir.filePath("emp");   // ".xls" is appended
        ExportDBGridToExcel(&g, nullptr);
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked[0].filter, QString("Excel文件(*.xls)"));
        QVERIFY(Msg::log().isEmpty());
        const QString path = m_dir.filePath("emp.xls");
        QCOMPARE(m_opened, QStringList{path});
        QString err;
        const QJsonArray rows = XlsRead::sheet(path, &err);
        QVERIFY2(rows.size() == 3, qPrintable(err));
        // The hidden column is gone and the others move up. Values are text in the grid's format:
        // 12.5 under "0.00" reads "12.50", the null number is empty and the zero is "0".
        const QList<QStringList> expected = {{"名称", "单价", "日期", "数量"},
                                             {"液化气", "12.50", "2024-03-05", "3"},
                                             {"丙烷", "", "2024-12-31", "0"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                const QJsonObject cell = rows[r].toArray()[c].toObject();
                QCOMPARE(cell["v"].toString(), expected[r][c]);
                QCOMPARE(cell["t"].toString(), QString(expected[r][c].isEmpty() ? "empty" : "text"));
            }
    }

    void employeeExportAsksBeforeOverwriting()
    {
        DBGrid g;
        tinyGrid(g);
        m_answer = m_dir.filePath("exists");
        // The file is made under the final name while the dialog answers without the suffix, so
        // the check for an existing file must come after the suffix is added.
        QFile f(m_answer + ".xls");   // the name the file gets
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        m_questionsAnsweredNo << "该文件已经存在，要覆盖吗？";
        ExportDBGridToExcel(&g, nullptr);
        QCOMPARE(Msg::lastText(), QString("该文件已经存在，要覆盖吗？"));
        QCOMPARE(Msg::log()[0].kind, Msg::Kind::Question);
        QCOMPARE(Msg::log()[0].caption, QString("询问"));
        QCOMPARE(readAll(m_answer + ".xls"), QByteArray("old"));
        QVERIFY(m_opened.isEmpty());
        // With the list empty the script says yes to the same question, and the second export goes
        // through.
        m_questionsAnsweredNo.clear();
        ExportDBGridToExcel(&g, nullptr);
        QVERIFY(readAll(m_answer + ".xls").startsWith(QByteArray::fromHex("09000400")));
    }

    void employeeExportWithoutSpreadsheetProgram()
    {
        DBGrid g;
        tinyGrid(g);
        m_answer = m_dir.filePath("nooffice.xls");
        // Opening the finished file fails, but the export itself has worked, so a notice is
        // expected and not an error.
        m_desktopOpens = false;
        ExportDBGridToExcel(&g, nullptr);
        // The file is complete: said so, with where it is; no Excel-missing error.
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Information);
        QVERIFY2(Msg::lastText().startsWith("数据导出完毕！") && Msg::lastText().contains(QDir::toNativeSeparators(m_answer)),
                 qPrintable(Msg::lastText()));
        QVERIFY(readAll(m_answer).startsWith(QByteArray::fromHex("09000400")));
    }

    void employeeExportBounds_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("sheetRows");   // 0: no file
        // a sheet holds 65536 rows: the titles and 65535 records
        QTest::newRow("65535 fit under the titles") << 65535 << true << false << 65536;
        // One record too many. Going on fills the sheet and leaves out the last record; with 70000
        // records 4465 are left out.
        QTest::newRow("65536 asked, continued") << 65536 << true << true << 65536;
        QTest::newRow("65536 asked, abandoned") << 65536 << false << true << 0;
        QTest::newRow("70000 asked, continued") << 70000 << true << true << 65536;
    }
    void employeeExportBounds()
    {
        QFETCH(int, records);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(int, sheetRows);
        const QString question = "需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？";
        if (!answer)
            m_questionsAnsweredNo << question;
        DBGrid g;
        longGrid(g, records);
        // The name carries both the count and the answer, because the two rows with 65536 records
        // would otherwise share a file, and the abandoned one must find none.
        m_answer = m_dir.filePath(QString("bounds%1%2.xls").arg(records).arg(answer));
        ExportDBGridToExcel(&g, nullptr);
        QCOMPARE(Msg::log().size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(Msg::lastText(), question);
        // Giving up at the question must leave no file behind, not even an empty one.
        QCOMPARE(QFile::exists(m_answer), sheetRows > 0);
        if (!sheetRows)
            return;
        // titles and four shown columns a row; the last row is the last sheet row
        const auto recs = XlsRead::records(XlsRead::readFile(m_answer));
        // Four cells a row make 262144 records in a full sheet, and the other 25 do not depend on
        // the number of rows, so a lost or doubled cell changes the total.
        QCOMPARE(recs.size(), 1 + 1 + 1 + 21 + 4 * sheetRows + 1);
        // Rows are counted from 0, so the last one in a full sheet is 65535.
        QCOMPARE(XlsRead::lastCellRow(recs), sheetRows - 1);
        QCOMPARE(recs.last().id, quint16(0x000A));
        // xlrd stops at row 16383, as the first Excel versions did: LibreOffice reads all
        if (XlsRead::libreOffice().isEmpty() || records != 70000)
            return;
        QString err;
        const QStringList lines = XlsRead::csvLines(m_answer, &err);
        QVERIFY2(lines.size() == sheetRows, qPrintable(err));
        QCOMPARE(lines.first(), QString("客户名称,金额,数量,日期"));
        // Record i stands in sheet row i + 1 under the titles, so the last of 65536 rows holds
        // customer 65534.
        QVERIFY(lines.last().startsWith(QString("客户%1号,").arg(sheetRows - 2)));
    }

    void previewShowsTheGridUnderItsTitle_data()
    {
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<int>("expected");
        QTest::newRow("s portrait") << "s" << int(QPageLayout::Portrait);
        QTest::newRow("landscape") << "h" << int(QPageLayout::Landscape);
    }
    void previewShowsTheGridUnderItsTitle()
    {
        QFETCH(QString, orientation);
        QFETCH(int, expected);
        DBGrid g;
        longGrid(g, 120);   // more than one page
        const QString pdf = m_dir.filePath("preview-" + orientation + ".pdf");
        int shown = 0;
        // No valid orientation, so the comparison fails if the preview was never reached.
        int pageOrientation = -1;
        // The hook prints the preview into the PDF instead of showing it, and hands over the
        // dialog so that the page layout can be read from its printer.
        Modal::setHook(PrintedPdf::printingInto(pdf, [&](QPrintPreviewDialog *dlg) {
            ++shown;
            pageOrientation = int(dlg->printer()->pageLayout().orientation());
        }));
        PreviewGridEh(&g, "液化气销售明细表", orientation);
        QCOMPARE(shown, 1);
        QCOMPARE(pageOrientation, expected);
        // Looked for only after the orientation has been checked, so that part is tested on
        // machines without the tool as well.
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess p;
        p.start(pdftotext, {"-enc", "UTF-8", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        // CJK fonts share glyphs with the Kangxi radicals, which a text extractor may report
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        QVERIFY2(text.count("液化气销售明细表") >= 2, qPrintable(text.left(400)));   // on every page
        QVERIFY(text.contains("客户名称"));
        QVERIFY(!text.contains("客户编号"));   // hidden column
        QVERIFY(text.contains("客户0号"));
        QVERIFY(text.contains("客户119号"));
        // The amount of the last row, 119 * 1.25.
        QVERIFY(text.contains("148.75"));
    }

    // The footer row ("合计：" and the sums under their columns) is printed once, after the
    // last row; when the last page is full it goes on a page of its own. A hidden column's
    // footer text is not printed.
    void footerRowFollowsTheLastRow()
    {
        if (!PrintedPdf::canRead())
            QSKIP("pdftotext is not installed");
        const auto printedPages = [this](DBGrid &g) {
            const QString pdf = m_dir.filePath("footer.pdf");
            // Removed before each print, so a print that fails cannot pass with the pages of the
            // one before.
            QFile::remove(pdf);
            Modal::setHook(PrintedPdf::printingInto(pdf));
            PreviewGridEh(&g, "客户金额表", "s");
            Modal::clearHook();
            // pdftotext ends each page with a form feed, so splitting leaves an empty piece after
            // the last page, which is dropped below.
            QStringList pages = PrintedPdf::text(pdf).split('\f');
            if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
                pages.removeLast();
            return pages;
        };
        // One text for each grid column, the hidden one included. The texts are matched by
        // position, so the second must be passed over without shifting those behind it.
        const QStringList footer{"合计：", "隐藏", "248.75", "19900", ""};
        DBGrid g;
        longGrid(g, 200);
        g.setFooterTexts(footer);
        QStringList pages = printedPages(g);
        QVERIFY(pages.size() >= 2);
        // Measured from the print itself, because the number of rows on a page depends on the
        // fonts and paper of the machine.
        const int perPage = int(pages.first().count(QRegularExpression("客户\\d+号")));
        QVERIFY(perPage > 10);
        QCOMPARE(QStringList(pages).join("").count("合计："), 1);
        QString last = pages.last();
        QVERIFY2(last.contains("合计：") && last.indexOf("合计：") > last.indexOf("客户199号"), qPrintable(last));
        // Cuts out the footer's line alone and folds the gaps between its columns into single
        // blanks.
        const QString totalsLine = last.mid(last.indexOf("合计：")).section('\n', 0, 0).simplified();
        QCOMPARE(totalsLine, QString("合计： 248.75 19900"));
        QVERIFY(!QStringList(pages).join("").contains("隐藏"));

        // the rows fill the last page exactly: the totals on a page of their own, under the titles
        longGrid(g, 2 * perPage);
        // The footer texts are not set again: they have to outlast the new columns and rows given
        // to the grid.
        pages = printedPages(g);
        // Two pages filled to the last row and a third for the totals alone.
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[1].contains(QString("客户%1号").arg(2 * perPage - 1)));
        QVERIFY(!pages[1].contains("合计："));
        QVERIFY(!pages[2].contains(QRegularExpression("客户\\d+号")));
        // The column titles are repeated there, so the totals can still be read by column.
        QVERIFY(pages[2].contains("合计：") && pages[2].contains("金额"));

        // no footer texts: no totals row
        g.setFooterTexts({});
        QVERIFY(!printedPages(g).join("").contains("合计"));
    }

    // Printed from the preview to a file where the disk is full: the want of room is told,
    // the file it would replace stays and nothing is left beside it.
    void previewPrintedToAFullDisk()
    {
        DBGrid g;
        longGrid(g, 120);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("grid.pdf");
        // The old file whose content must still be there at the end.
        QVERIFY(SafeFile::writeAll(pdf, "old"));
        Modal::setHook([&](QDialog *d) {
            auto *dlg = qobject_cast<QPrintPreviewDialog *>(d);
            if (!dlg)
                return 0;
            dlg->printer()->setOutputFormat(QPrinter::PdfFormat);
            dlg->printer()->setOutputFileName(pdf);
            // Far less than the preview needs. The limit lasts until the hook returns, so it
            // covers the print and not the checks after it.
            FileSizeLimit limit(2000);
            // Prints as the preview's own print button would, into the file set above, without
            // asking for a printer.
            dlg->findChild<QPrintPreviewWidget *>()->print();
            return 0;
        });
        PreviewGridEh(&g, "液化气销售明细表", "s");
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log().first().kind, Msg::Kind::Error);
        QCOMPARE(Msg::lastText(), FileSizeLimit::message(pdf));
        QCOMPARE(readAll(pdf), QByteArray("old"));
        // Lists the folder, so a partly written file left beside the old one would be found.
        QCOMPARE(FileSizeLimit::files(dir.path()), QStringList{"grid.pdf"});
    }

    void previewOfAnEmptyListShowsNothing()
    {
        DBGrid g;
        tinyGrid(g);
        g.gridModel()->setRows({"mc"}, {});
        int shown = 0;
        // Counts a dialog and closes it at once with 0, so a wrongly opened preview fails the test
        // instead of blocking it.
        Modal::setHook([&](QDialog *) { return ++shown, 0; });
        PreviewGridEh(&g, "标题", "s");
        QCOMPARE(shown, 0);
    }
};

QTEST_MAIN(TstGridExport)
#include "tst_gridexport.moc"
