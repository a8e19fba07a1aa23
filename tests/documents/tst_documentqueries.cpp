/*
 * Drives the query windows for sales lines and stock-in lines and the profit window the way a user
 * would, and checks what they show, print and export. Before each test the fixture starts a fresh
 * database and init() adds lines with awkward amounts and texts. A test then types a period,
 * clicks BitBtn1 to run the query, and where needed BitBtn2 to export or BitBtn3 to print.
 * Exported files are read back by a Python script or by LibreOffice and compared with the grid,
 * while prints are captured as PDF and searched as text. Message boxes and file dialogs are
 * answered by scripts set beforehand.
 */
#include "typing.h"
#include "windowfixture.h"
#include "xlsread.h"
#include "printedpdf.h"
#include "filesizelimit.h"
#include "common/gridfileexport.h"
#include "common/ui/gridfooter.h"
#include "documents/linequeries.h"
#include "documents/profit.h"
#include "documents/ui/documentqueries.h"
#include "platform/desktop.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialogs.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QStandardPaths>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>
#include <sys/stat.h>

using Format = GridFileExport::Format;

// The stock-in and sales line queries (filter, footer sums, export in five formats read back
// by real readers) and the profit statistic.
class TstDocumentQueries : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
    TestDb *m_db = nullptr;   // the fixture's database
    // One folder for all tests of this class, removed with the test object. Files of earlier tests
    // are still there when later ones run, so each test uses file names of its own.
    QTemporaryDir m_out;

    // Edit2 holds the start and Edit3 the end of the period. Typing alone does not run the query;
    // the tests click BitBtn1 afterwards.
    static void setPeriod(QWidget &w, const QString &from, const QString &to)
    {
        ByHand::retype(w.findChild<QLineEdit *>("Edit2"), from);
        ByHand::retype(w.findChild<QLineEdit *>("Edit3"), to);
    }
    // The amount je is given on its own and does not follow from count times the fixed price 100.
    // The first sale has 10 * 100 against 0.1, so a footer that multiplied instead of summing je
    // would be noticed.
    void addSale(const QString &djh, const QString &date, const QString &customer, const QString &gas, double count, double je)
    {
        m_db->exec("insert into q_xsmxb (djh, drq, khbh, khmc, spbh, spmc, xhgg, xsmpsl, dj, je, ssgs, czy) "
                   "values (:a, :b, 'K1', :c, 'S0001', :d, 15, :e, 100, :f, '甲公司', '张三')",
                   {{"a", djh}, {"b", QDate::fromString(date, "yyyy-MM-dd")}, {"c", customer}, {"d", gas}, {"e", count}, {"f", je}});
    }
    // Returns the file as an array of rows. If the script fails, its error output goes to the test
    // log; output that is no JSON array gives an empty array, which then differs from the expected
    // rows.
    static QJsonArray readBack(const QString &fmt, const QString &path)
    {
        QProcess p;
        p.start("/usr/bin/python3", {QString(VELMORA_SOURCE_DIR) + "/tests/documents/read_export.py", fmt, path});
        p.waitForFinished(60000);
        if (p.exitCode() != 0)
            qWarning() << p.readAllStandardError();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }
    // The grid as the user sees it, in the same shape as readBack(): row 0 holds the titles, so
    // model row r stands at r + 1. Hidden columns are left out, and values are the displayed
    // texts, not the stored numbers.
    static QJsonArray shown(DBGrid *g)
    {
        QJsonArray rows;
        QJsonArray titles;
        const GridModel *m = g->gridModel();
        for (int c : g->visibleColumns())
            titles.append(m->columns()[c].title);
        rows.append(titles);
        for (int r = 0; r < m->rowCount(); ++r) {
            QJsonArray row;
            for (int c : g->visibleColumns())
                row.append(m->displayText(r, c));
            rows.append(row);
        }
        return rows;
    }

private slots:
    void init()
    {
        m_fx.start();
        // Fetched anew for each test, after start(), because the fixture is stopped and started
        // around each test function and data row.
        m_db = &m_fx.db();
        // amounts whose binary sums are not exact; texts a reader must keep as they are
        addSale("XS0001", "2024-03-01", "华东\"一厂\", <总部> & 分厂", "氧气", 10, 0.1);
        // A leading "=" could turn into a formula in a spreadsheet, and the tab in the gas name is
        // the column separator of the text format.
        addSale("XS0002", "2024-03-02", "=1+2 西北站", "氮气\t液", 3, 0.2);
        // Braces and the backslash are control characters in RTF and must be escaped there. The
        // amount 0.005 brings the March total to 0.305, exactly between two cents.
        addSale("XS0003", "2024-03-05", "华东二厂", "{液氧}\\C", 2.5, 0.005);
        // Lies outside March. Its 100 and 1000 would show at once in the sums if the period were
        // ignored.
        addSale("XS0004", "2024-04-01", "四月客户", "氧气", 100, 1000);
        // The second line has no document number and an earlier date. It stands for an opening
        // debt, which the stock-in query is expected to list.
        m_db->exec("insert into q_rkmxb (djh, drq, gysbh, gysmc, spbh, spmc, xhgg, dw, rkmpsl, dj, je, ssgs, czy) values "
                   "('RK1', '2024-03-03', 'G1', '北方气体', 'S0001', '氧气', '', '吨', 12.5, 800, 10000, '', '李四'), "
                   "('', '2023-03-04', 'G2', '南方气体', '供应商期初欠款', '供应商期初欠款', '', '', 1, 500.55, 500.55, '', '')");
    }
    // QtTest calls this after each test function, also when a check failed and the function
    // returned early.
    void cleanup() { m_fx.stop(); }

    void footerFollowsTheFilter()
    {
        TFormckmxcx w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("销售单查询"));
        setPeriod(w, "2024-03-01", "2024-03-31");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(w.grid()->gridModel()->rowCount(), 3);
        QCOMPARE(w.footer()->text("khmc"), QString("合计："));
        // 10 + 3 + 2.5, without the 100 of the April sale.
        QCOMPARE(w.footer()->text("xsmpsl"), QString("15.5"));
        QCOMPARE(w.footer()->text("je"), QString("0.30"));   // 0.305 exactly: half to even
        // A sum of unit prices would mean nothing, so the footer leaves this column empty.
        QCOMPARE(w.footer()->text("dj"), QString());
        ByHand::type(w.findChild<QLineEdit *>("Edit1"), "华东");
        // The typed text takes effect only with the click, and rows and footer must change
        // together. Two customer names contain it, giving 10 + 2.5 = 12.5 and 0.105, which rounds
        // half to even to 0.10.
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(w.grid()->gridModel()->rowCount(), 2);
        QCOMPARE(w.footer()->text("xsmpsl"), QString("12.5"));
        QCOMPARE(w.footer()->text("je"), QString("0.10"));
        // a period with the end date only
        ByHand::retype(w.findChild<QLineEdit *>("Edit1"), "");
        ByHand::retype(w.findChild<QLineEdit *>("Edit2"), "");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        // With no start date the end date still applies: the total stays at the March figure and
        // the April sale remains out.
        QCOMPARE(w.footer()->text("je"), QString("0.30"));
        // a date that is no date: the message, no rows
        ByHand::retype(w.findChild<QLineEdit *>("Edit2"), "2024-13-01");
        // Month 13 does not exist. The list is emptied instead of keeping the rows of the last
        // valid period, which would no longer match the typed dates.
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Error);
        QCOMPARE(w.grid()->gridModel()->rowCount(), 0);
    }

    void stockInLinesIncludeOpeningDebts()
    {
        TFormrkmxcx w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("气体入库查询"));
        // Starts in 2023 so that the line without a document number, dated 2023-03-04, falls
        // inside. The sums include it: 12.5 + 1 = 13.5 and 10000 + 500.55 = 10500.55.
        setPeriod(w, "2023-01-01", "2024-12-31");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(w.grid()->gridModel()->rowCount(), 2);
        QCOMPARE(w.footer()->text("gysmc"), QString("合计："));
        QCOMPARE(w.footer()->text("rkmpsl"), QString("13.5"));
        QCOMPARE(w.footer()->text("je"), QString("10500.55"));
        QCOMPARE(LineQueries::printTitle(LineQueries::stockIn(), "2023-01-01", "2024-12-31"),
                 QString("入库明细报表\n\n时间段：2023-01-01 到 2024-12-31"));
    }

    void printShowsThePeriod()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        TFormckmxcx w;
        w.show();
        setPeriod(w, "2024-03-01", "2024-03-31");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        const QString pdf = m_out.filePath("print.pdf");
        int shown = 0;
        // Starts with the value that is not expected, so the check for Portrait can pass only if
        // the callback ran and read the printer.
        QPageLayout::Orientation orientation = QPageLayout::Landscape;
        // Must be set before the click on BitBtn3, as the preview is handled while that click is
        // being processed. The callback notes the page orientation and counts the previews, of
        // which there must be exactly one.
        m_fx.dialogs = PrintedPdf::printingInto(pdf, [&](QPrintPreviewDialog *dlg) {
            ++shown;
            orientation = dlg->printer()->pageLayout().orientation();
        });
        QVERIFY(Drive::click(&w, "BitBtn3"));
        QCOMPARE(shown, 1);
        QCOMPARE(orientation, QPageLayout::Portrait);
        QProcess p;
        p.start(pdftotext, {"-enc", "UTF-8", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        // Compatibility normalization turns the full-width colon of the title into ":", which is
        // why the text below is searched with a plain colon. It would also replace radical
        // characters by ordinary ones, so those are tested separately in
        // printedListCarriesTheTotalsRow().
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        QVERIFY2(text.contains("销售单报表") && text.contains("时间段:2024-03-01 到 2024-03-31") && text.contains("华东二厂"),
                 qPrintable(text.left(400)));
    }

    // The printed list ends with the footer row the screen shows ("合计：" and the sums), and
    // its text reads back as the Chinese it is: no Kangxi radicals in place of 日, 气 ...
    void printedListCarriesTheTotalsRow_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("sums");
        // The sums are the footer texts for this period. The first must be the quantity, because
        // the test below uses it to choose the footer column.
        QTest::newRow("sales lines") << true << "2024-03-01" << "2024-03-31"
                                     << QStringList{"销售单报表", "客户名称", "日期", "气体编号", "销售金额", "华东二厂"}
                                     << QStringList{"15.5", "0.30"};
        QTest::newRow("stock-in lines") << false << "2023-01-01" << "2024-12-31"
                                        << QStringList{"入库明细报表", "入库日期", "供货商名称", "气体名称", "北方气体"}
                                        << QStringList{"13.5", "10500.55"};
    }
    void printedListCarriesTheTotalsRow()
    {
        QFETCH(bool, sales);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, sums);
        if (!PrintedPdf::canRead())
            QSKIP("pdftotext is not installed");
        // Both windows share this base class, so the same steps run on either. The texts and sums
        // from the data row carry the differences.
        std::unique_ptr<LineQueryWindow> w;
        if (sales)
            w = std::make_unique<TFormckmxcx>();
        else
            w = std::make_unique<TFormrkmxcx>();
        w->show();
        setPeriod(*w, from, to);
        QVERIFY(Drive::click(w.get(), "BitBtn1"));
        // A first sum of "15.5" marks the sales row, whose quantity column is xsmpsl; any other
        // value means the stock-in column rkmpsl. Checking the screen first ensures the print is
        // compared with a footer that is right.
        QCOMPARE(w->footer()->text(sums.first() == "15.5" ? "xsmpsl" : "rkmpsl"), sums.first());
        const QString pdf = m_out.filePath("totals.pdf");
        m_fx.dialogs = PrintedPdf::printingInto(pdf);
        QVERIFY(Drive::click(w.get(), "BitBtn3"));
        const QString text = PrintedPdf::text(pdf);
        for (const QString &t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + "\n" + text));
        // The range 2E80 to 2FDF covers the CJK radicals supplement and the Kangxi radicals. They
        // look like ordinary characters on paper, but a search for the real character would not
        // find them.
        for (const QChar c : text)
            QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(QString("radical U+%1\n").arg(c.unicode(), 4, 16) + text));
        // the totals row: the label and the sums on one printed line, after the last row
        const QStringList lines = text.split('\n');
        // The loop keeps the last line with the label. The final loop then makes sure that no line
        // before it contains the label, so the totals row is printed once and not on top of the
        // data.
        int at = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains("合计："))
                at = i;
        QVERIFY2(at >= 0, qPrintable(text));
        // simplified() reduces each run of blanks to one, so the line splits into its printed
        // cells. The sums are compared as whole cells: "15.5" would not be found inside "115.5".
        QStringList cells = lines[at].simplified().split(' ');
        for (const QString &sum : sums)
            QVERIFY2(cells.contains(sum), qPrintable(lines[at]));
        for (int i = 0; i < at; ++i)
            QVERIFY2(!lines[i].contains("合计"), qPrintable(text));
    }

    void extensionRule_data()
    {
        QTest::addColumn<QString>("name");
        // The format travels as a plain int, which needs no metatype declaration, and is cast back
        // in the test.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("result");
        QTest::newRow("none") << "/t/a" << int(Format::Xls) << "/t/a.xls";
        // The ending is compared without regard to case, and the name keeps its spelling.
        QTest::newRow("upper case") << "/t/a.XLS" << int(Format::Xls) << "/t/a.XLS";
        // Only the ending of the chosen format counts. Another known ending is treated as part of
        // the name, so the right one is added after it.
        QTest::newRow("csv name, Excel chosen") << "/t/a.csv" << int(Format::Xls) << "/t/a.csv.xls";
        // The name ends with the letters but lacks the point, so a check for "xls" alone would
        // wrongly leave it as it is.
        QTest::newRow("letters without the point") << "/t/axls" << int(Format::Xls) << "/t/axls.xls";
        QTest::newRow("text") << "/t/a.Txt" << int(Format::Text) << "/t/a.Txt";
        // The ending for this format is ".htm", and ".html" does not count as the same, so the
        // name gets a second ending.
        QTest::newRow("html") << "/t/a.html" << int(Format::Html) << "/t/a.html.htm";
        QTest::newRow("rtf") << "/t/报表" << int(Format::Rtf) << "/t/报表.rtf";
    }
    void extensionRule()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        QFETCH(QString, result);
        QCOMPARE(GridFileExport::withExtension(name, Format(format)), result);
    }

    void exportAllFiveFormats_data()
    {
        QTest::addColumn<QString>("filter");
        // The filter text selects the format in the simulated file dialog; ext is both the ending
        // expected on the file and the format name handed to the Python reader.
        QTest::addColumn<QString>("ext");
        QTest::newRow("xls") << "Excel 文档 (*.xls)" << "xls";
        QTest::newRow("txt") << "Text files (*.txt)" << "txt";
        QTest::newRow("csv") << "Comma separated values (*.csv)" << "csv";
        QTest::newRow("htm") << "HTML file (*.htm)" << "htm";
        QTest::newRow("rtf") << "Word 文档 (*.rtf)" << "rtf";
    }
    void exportAllFiveFormats()
    {
        QFETCH(QString, filter);
        QFETCH(QString, ext);
        if (ext == "xls")
            XLSREAD_OR_SKIP();
        TFormckmxcx w;
        w.show();
        setPeriod(w, "2024-03-01", "2024-03-31");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        // The path has no ending on purpose: the export has to add the one that belongs to the
        // chosen filter. This must be set before the click that opens the dialog.
        m_fx.exportTo(m_out.filePath("销售单"), filter);
        QVERIFY(Drive::click(&w, "BitBtn2"));
        const QString path = m_out.filePath("销售单") + "." + ext;
        QVERIFY2(QFile::exists(path), qPrintable(Msg::lastText()));
        QCOMPARE(Msg::lastText(), QString("导出成功  "));
        // After a successful export the folder is opened, once, and not the file itself.
        QCOMPARE(m_fx.opened, QStringList{m_out.path()});
        QJsonArray expected = shown(w.grid());
        QJsonArray got = readBack(ext, path);
        if (ext == "xls") {
            // numbers come back as numbers: a money column's the figure the grid shows (rounded
            // to the cent once, as there), any other the stored number
            const GridModel *m = w.grid()->gridModel();
            // Starts at 1 because row 0 holds the titles, which is also why the model is asked for
            // row r - 1 below. The index c serves as position in the row and as column number, so
            // the visible columns must be the first ones, in grid order.
            for (int r = 1; r < got.size(); ++r) {
                QJsonArray row = got[r].toArray();
                for (int c = 0; c < row.size(); ++c) {
                    const GridColumn &col = m->columns()[c];
                    if (col.type != GridColumn::Type::Float)
                        continue;
                    const double want = col.isMoney() ? expected[r].toArray()[c].toString().toDouble()
                                              : m->value(r - 1, col.field).toDouble();
                    // A number that matches is replaced by the grid's text, so the comparison of
                    // whole arrays below can ignore how the reader spells it. One that differs
                    // stays as read and makes that comparison fail with both values shown.
                    if (row[c].toString().toDouble() == want)
                        row[c] = expected[r].toArray()[c];
                }
                got[r] = row;
            }
        }
        if (ext == "txt") {
            // a tab inside a value cannot stay in a tab-separated file
            QJsonArray row = expected[2].toArray();
            row[3] = "氮气 液";
            expected[2] = row;
        }
        QCOMPARE(got, expected);
        // Quotes, a comma, angle brackets and an ampersand have a meaning in CSV or HTML. Checking
        // the literal text as well guards against the grid and the file being wrong in the same
        // way.
        QCOMPARE(got[1].toArray()[0].toString(), QString("华东\"一厂\", <总部> & 分厂"));
        QCOMPARE(got[2].toArray()[0].toString(), QString("=1+2 西北站"));
    }

    void libreOfficeOpensTheFiles()
    {
        if (XlsRead::libreOffice().isEmpty())
            QSKIP("LibreOffice is not installed");
        TFormckmxcx w;
        w.show();
        setPeriod(w, "2024-03-01", "2024-03-31");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        // The three exports share the base name "lo" and differ only by the ending the filter
        // adds, so each gets a file of its own.
        for (const QString &f : {QString("Word 文档 (*.rtf)"), QString("HTML file (*.htm)"), QString("Excel 文档 (*.xls)")}) {
            m_fx.exportTo(m_out.filePath("lo"), f);
            QVERIFY(Drive::click(&w, "BitBtn2"));
        }
        // Paired with exts by index: each entry names the LibreOffice import filter for the file
        // with the ending at the same place. Both lists must keep the same order and length.
        const QStringList infilters{"Rich Text Format (StarCalc)", "HTML (StarCalc)", "MS Excel 95"};
        const QStringList exts{"rtf", "htm", "xls"};
        // The three files read at once, each by a LibreOffice of its own (its start is the
        // slow part; one run takes one input filter).
        std::vector<std::unique_ptr<QTemporaryDir>> outs;
        // Held by pointer because QProcess can be neither copied nor moved, which a vector of
        // plain objects would need when it grows.
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < exts.size(); ++i) {
            outs.push_back(std::make_unique<QTemporaryDir>());
            runs.push_back(std::make_unique<QProcess>());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // A home folder of its own gives each LibreOffice a separate user profile. With a
            // shared profile a second start would hand its work to the running instance or stop at
            // the profile lock.
            env.insert("HOME", outs[i]->path());
            runs[i]->setProcessEnvironment(env);
            // The figures after the output filter are the character codes of comma and double
            // quote and LibreOffice's number for UTF-8. The text is decoded as UTF-8 below, so the
            // two must agree.
            runs[i]->start(XlsRead::libreOffice(), {"--headless", "--infilter=" + infilters[i], "--convert-to",
                                                    "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", outs[i]->path(),
                                                    m_out.filePath("lo." + exts[i])});
        }
        for (int i = 0; i < exts.size(); ++i) {
            // All three are already running when the first wait begins, so the total time is about
            // that of the slowest one.
            runs[i]->waitForFinished(180000);
            const QString text = QString::fromUtf8(XlsRead::readFile(outs[i]->filePath("lo.csv")));
            // (Calc reads a table cell of an RTF or HTML file that begins with "=" as a formula)
            QVERIFY2(text.contains("<总部> & 分厂") && text.contains("{液氧}\\C") && text.contains("华东二厂")
                         && (exts[i] != "xls" || text.contains("=1+2 西北站")),
                     qPrintable(exts[i] + ": " + text + runs[i]->readAllStandardError()));
        }
    }

    void overwriteRefusedAndFailedWrites()
    {
        TFormckmxcx w;
        w.show();
        setPeriod(w, "2024-03-01", "2024-03-31");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        const QString path = m_out.filePath("old.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        m_fx.exportTo(path, "Comma separated values (*.csv)");
        // Answers no to questions and yes to all other messages. The export asks before
        // overwriting, and the refusal must leave the old content in place and open no folder.
        Msg::setScript([](const Msg::Shown &s) { return s.kind != Msg::Kind::Question; });
        QVERIFY(Drive::click(&w, "BitBtn2"));
        QCOMPARE(Msg::lastText(), QString("文件名已存在，是否覆盖   "));
        QVERIFY(m_fx.opened.isEmpty());
        QCOMPARE(XlsRead::readFile(path), QByteArray("old"));
        // a folder that cannot be written: the system's reason, no file under the name
        const QString locked = m_out.filePath("locked");
        QDir().mkpath(locked);
        ::chmod(QFile::encodeName(locked).constData(), 0500);
        // Root is not bound by the permission bits, so the write would succeed there and the check
        // is skipped.
        if (::geteuid() != 0) {
            for (const QString &flt : {QString("Comma separated values (*.csv)"), QString("Excel 文档 (*.xls)")}) {
                m_fx.exportTo(locked + "/x", flt);
                QVERIFY(Drive::click(&w, "BitBtn2"));
                QCOMPARE(Msg::log().last().kind, Msg::Kind::Error);
                QCOMPARE(Msg::log().last().caption, QString("错误"));
                // The reason comes from the system and follows its language, hence the two
                // accepted wordings.
                QVERIFY2(Msg::lastText().contains("Permission denied") || Msg::lastText().contains("权限"), qPrintable(Msg::lastText()));
                // Hidden files are listed too, so a temporary file left behind would also be
                // found.
                QCOMPARE(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList());
            }
        }
        // a folder that is a file (also for root): the reason, nothing written, no folder opened
        for (const QString &flt : {QString("Text files (*.txt)"), QString("Excel 文档 (*.xls)")}) {
            // The path uses old.csv as if it were a folder. No user can create a file below a
            // regular file, so this case works for root as well.
            m_fx.exportTo(path + "/x", flt);
            QVERIFY(Drive::click(&w, "BitBtn2"));
            QCOMPARE(Msg::log().last().kind, Msg::Kind::Error);
            QCOMPARE(Msg::log().last().caption, QString("错误"));
        }
        QCOMPARE(XlsRead::readFile(path), QByteArray("old"));
        // a full disk part-way through the file (overwriting agreed), in every format: the
        // old file stays, the want of room is told, no temporary file is left
        Msg::setScript([](const Msg::Shown &) { return true; });
        // The dialog's own filter list is split at Qt's separator ";;". A sixth format would fail
        // the count below and so call for a look at this test.
        const QStringList filters = GridFileExport::dialogFilter().split(";;");
        QCOMPARE(filters.size(), 5);
        for (const QString &flt : filters) {
            // The name already has the ending of the format, so nothing is appended and the export
            // meets the existing file.
            const QString full = m_out.filePath("full." + GridFileExport::extension(GridFileExport::formatOfFilter(flt)));
            QFile old(full);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.close();
            m_fx.exportTo(full, flt);
            {
                // The inner block limits the file size only during the click. The limit object is
                // gone before the messages and the old file are checked.
                FileSizeLimit limit(200);
                QVERIFY(Drive::click(&w, "BitBtn2"));
            }
            QCOMPARE(Msg::log().last().caption, QString("错误"));
            QCOMPARE(Msg::lastText(), FileSizeLimit::message(full));
            QCOMPARE(XlsRead::readFile(full), QByteArray("old"));
        }
        // Looks for temporary and hidden names in the whole output folder, after all failed
        // exports of this test.
        QCOMPARE(QDir(m_out.path()).entryList({"*.tmp*", ".*"}, QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(m_fx.opened.isEmpty());
    }

    void emptyListAndExportFunction()
    {
        TFormckmxcx w;
        w.show();
        ByHand::retype(w.findChild<QLineEdit *>("Edit1"), "无此客户");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        // Clears what the query may have logged, so that the empty log below speaks for the export
        // click alone.
        Msg::clearLog();
        QVERIFY(Drive::click(&w, "BitBtn2"));   // the list is empty: nothing at all
        QVERIFY(Msg::log().isEmpty());
    }

    void profit()
    {
        // R3 lies one day after the period, and X2 below one day before it. R2 falls on the last
        // day and must count, so the end date is inclusive.
        m_db->exec("insert into q_rkhzb (djh, drq, zje) values ('R1', '2024-03-01', 100.1), ('R2', '2024-03-31', 0.2), "
                   "('R3', '2024-04-01', 999)");
        m_db->exec("insert into q_xshzb (djh, drq, zje) values ('X1', '2024-03-02', 300.3), ('X2', '2024-02-29', 7)");
        TFormxslltj w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("利润统计"));
        QCOMPARE(w.findChild<QLineEdit *>("Edit2")->text(), QDate::currentDate().addDays(-30).toString("yyyy-MM-dd"));
        setPeriod(w, "2024-03-01", "2024-03-31");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(w.grid()->gridModel()->rowCount(), 1);
        // Purchases are 100.1 + 0.2 = 100.3 and sales 300.3, so the profit is 300.3 - 100.3 = 200.
        QCOMPARE(w.grid()->gridModel()->value(0, "rkje").toDouble(), 100.3);
        QCOMPARE(w.grid()->gridModel()->value(0, "xsje").toDouble(), 300.3);
        QCOMPARE(w.grid()->gridModel()->value(0, "llje").toDouble(), 200.0);
        // The bar is back at 0 once the calculation is done.
        QCOMPARE(w.progressBar()->value(), 0);
        QCOMPARE(m_db->localScalar("select count(*) from x_llb").toInt(), 1);
        // a wrong date: the message, x_llb as it was
        ByHand::retype(w.findChild<QLineEdit *>("Edit3"), "2024-02-30");
        // The 30th of February is refused before anything is stored: the table still holds the 200
        // of the last valid run.
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Error);
        QCOMPARE(m_db->localScalar("select llje from x_llb").toDouble(), 200.0);
        // a period without documents
        const Profit::Figures f = Profit::run("2020-01-01", "2020-01-31");
        QCOMPARE(f.rkje, 0.0);
        QCOMPARE(f.llje, 0.0);
        QCOMPARE(m_db->localScalar("select count(*) from x_llb").toInt(), 1);
    }
};

QTEST_MAIN(TstDocumentQueries)
#include "tst_documentqueries.moc"
