#include "uidrive.h"
#include "windowfixture.h"
#include "typing.h"
#include "printedpdf.h"
#include "common/ui/gridfooter.h"
#include "common/ui/listwindow.h"
#include "documents/ui/documentqueries.h"
#include "documents/ui/saleslistwindow.h"
#include "documents/ui/salesentryform.h"
#include "data/statementwatch.h"
#include "data/query.h"
#include "masterdata/ui/gaslistwindow.h"
#include "platform/desktop.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/statuspanels.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Lists longer than their first page: the first rows show at once, the rest arrives when
// the user scrolls to it, and the count, the footer sums, a title sort, the export and the
// printout cover every row.
class TstListPaging : public QObject {
    Q_OBJECT
    static constexpr int Page = 40;
    static constexpr int Rows = 130;
    WindowFixture m_fx;
    TestDb *m_db = nullptr;   // the fixture's database
    QTemporaryDir m_out;

    static QString number(int i) { return QStringLiteral("XS%1").arg(i, 4, 10, QLatin1Char('0')); }
    static bool rowVisible(DBGrid *g, int row)
    {
        return g->viewport()->rect().intersects(g->visualRect(g->gridModel()->index(row, 0)));
    }
    static QString cell(DBGrid *g, int row, const QString &field)
    {
        const GridModel *m = g->gridModel();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->columns()[c].field == field)
                return m->displayText(row, c);
        return QString();
    }
    static int column(DBGrid *g, const QString &field)
    {
        for (int c = 0; c < g->gridModel()->columnCount(); ++c)
            if (g->gridModel()->columns()[c].field == field)
                return c;
        return -1;
    }
    // Sales documents and their lines of today: amounts 0.1 (whose binary sum is not exact)
    // and one large amount on the last document, far past the first page.
    void seedSales()
    {
        const QDate today = QDate::currentDate();
        for (int i = 1; i <= Rows; ++i) {
            const double je = i == Rows ? 999 : 0.1;
            m_db->exec("insert into q_xshzb (djh, drq, khbh, khmc, zje, yskje, qkje, czy) "
                       "values (:a, :b, 'K1', '客户', :c, 0, 0, '张三')",
                       {{"a", number(i)}, {"b", today}, {"c", je}});
            m_db->exec("insert into q_xsmxb (djh, drq, khbh, khmc, spbh, spmc, xhgg, xsmpsl, dj, je, ssgs, czy) "
                       "values (:a, :b, 'K1', '客户', 'S0001', '氧气', 15, 1, 100, :c, '甲公司', '张三')",
                       {{"a", number(i)}, {"b", today}, {"c", je}});
        }
    }
    static QJsonArray readBack(const QString &fmt, const QString &path)
    {
        QProcess p;
        p.start("/usr/bin/python3", {QString(VELMORA_SOURCE_DIR) + "/tests/documents/read_export.py", fmt, path});
        p.waitForFinished(60000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }

private slots:
    void init()
    {
        ListWindow::setFirstRows(Page);
        m_fx.start();
        m_db = &m_fx.db();
        seedSales();
    }
    void cleanup()
    {
        ListWindow::setFirstRows(200);
        m_fx.stop();
    }

    void firstPageShowsAndScrollingFetchesTheRest()
    {
        TFormxsckgl w;
        w.resize(900, 600);
        QVERIFY(Drive::showActive(&w));
        ByHand::retype(w.findChild<QLineEdit *>("Edit2"), "");
        ByHand::retype(w.findChild<QLineEdit *>("Edit3"), "");
        QVERIFY(Drive::click(&w, "btnQuery"));
        DBGrid *g = w.grid();
        QCOMPARE(g->gridModel()->rowCount(), Page);
        QVERIFY(g->gridModel()->canFetchMore(QModelIndex()));
        QVERIFY(rowVisible(g, 0));
        QCOMPARE(cell(g, 0, "djh"), number(1));
        // the period's total counts every document, not the first page only
        QCOMPARE(w.findChild<StatusPanels *>("sb1")->panelText(1), QString("1011.9"));
        // the user goes to the end of the list: its last page is read from that end alone
        Drive::clickCell(g, 0, 0);
        const qint64 read = Query::rowsRead();
        Drive::key(Qt::Key_End, Qt::ControlModifier);
        QVERIFY(Query::rowsRead() - read <= Page + 1);
        QCOMPARE(g->gridModel()->rowCount(), Page);
        QVERIFY(!g->gridModel()->canFetchMore(QModelIndex()));
        QCOMPARE(g->currentRow(), Page - 1);
        QCOMPARE(cell(g, g->currentRow(), "djh"), number(Rows));
        QCOMPARE(g->model()->headerData(Page - 1, Qt::Vertical).toInt(), Rows);   // its row number in the list
        QVERIFY(rowVisible(g, Page - 1));
        // up from there, the page before comes in as the view reaches its top
        for (int i = 0; i < 3 * Page && g->gridModel()->rowCount() == Page; ++i)
            Drive::key(Qt::Key_Up);
        QCOMPARE(g->gridModel()->rowCount(), 2 * Page);
        QCOMPARE(numbers(g), numbers(Rows - 2 * Page + 1, Rows));
        QCOMPARE(g->model()->headerData(0, Qt::Vertical).toInt(), Rows - 2 * Page + 1);
        // Home: the first rows again
        Drive::key(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(cell(g, g->currentRow(), "djh"), number(1));
        QCOMPARE(g->model()->headerData(0, Qt::Vertical).toInt(), 1);
        QCOMPARE(g->gridModel()->rowCount(), Page);
    }

    // The window shown, the dates cleared and "查询" clicked, as a person lists every document.
    static bool listAll(TFormxsckgl &w)
    {
        w.resize(900, 600);
        if (!Drive::showActive(&w))
            return false;
        ByHand::retype(w.findChild<QLineEdit *>("Edit2"), "");
        ByHand::retype(w.findChild<QLineEdit *>("Edit3"), "");
        return Drive::click(&w, "btnQuery") && w.grid()->gridModel()->rowCount() == Page;
    }
    // The wheel turned over the list until it holds `rows` rows or can read no more.
    static void wheelUntil(DBGrid *g, int rows)
    {
        for (int i = 0; i < 500 && g->gridModel()->rowCount() < rows && g->gridModel()->canFetchMore(QModelIndex()); ++i)
            Drive::wheel(g, 1);
    }
    static QStringList numbers(DBGrid *g)
    {
        QStringList n;
        for (int r = 0; r < g->gridModel()->rowCount(); ++r)
            n << cell(g, r, "djh");
        return n;
    }
    static QStringList numbers(int from, int to)
    {
        QStringList n;
        for (int i = from; i <= to; ++i)
            n << number(i);
        return n;
    }

    // Scrolling past the rows read reads the next page of as many, in order, and no more: the
    // wheel over the list, then PageDown from a clicked row; the wheel on reads the rest page
    // by page.
    void scrollingReadsOnePageAtATime()
    {
        TFormxsckgl w;
        QVERIFY(listAll(w));
        DBGrid *g = w.grid();
        const qint64 read = Query::rowsRead();
        for (int i = 0; i < 100 && g->gridModel()->rowCount() == Page; ++i)
            Drive::wheel(g, 1);
        QCOMPARE(g->gridModel()->rowCount(), 2 * Page);
        QCOMPARE(Query::rowsRead() - read, qint64(Page));   // the database delivered that page alone
        QVERIFY(rowVisible(g, Page));

        const int shown = g->rowAt(g->viewport()->height() / 2);
        QVERIFY(shown > 0);
        Drive::clickCell(g, shown, 0);
        for (int i = 0; i < 100 && g->gridModel()->rowCount() == 2 * Page; ++i)
            Drive::key(Qt::Key_PageDown);
        QCOMPARE(g->gridModel()->rowCount(), 3 * Page);
        QVERIFY(Query::rowsRead() - read <= 2 * Page + 1);   // and the line of the clicked document
        QCOMPARE(numbers(g), numbers(1, 3 * Page));

        wheelUntil(g, Rows + 1);
        QCOMPARE(numbers(g), numbers(1, Rows));
        for (int i = 0; i < 100 && !rowVisible(g, Rows - 1); ++i)
            Drive::wheel(g, 3);
        QVERIFY(rowVisible(g, Rows - 1));
        QCOMPARE(g->model()->headerData(Rows - 1, Qt::Vertical).toInt(), Rows);   // its row number
    }

    // Another workstation stores a document that sorts before the rows shown, one after all
    // of them, and deletes one not shown yet: scrolling on shows every other document once,
    // in order, the one stored after them at the end; "查询" shows the list as it is now.
    void documentsStoredMeanwhileKeepTheirPlace()
    {
        TFormxsckgl w;
        QVERIFY(listAll(w));
        DBGrid *g = w.grid();
        const QDate today = QDate::currentDate();
        for (const char *n : {"XS0000", "XS9999"})
            m_db->exec("insert into q_xshzb (djh, drq, khbh, khmc, zje, czy) values (:a, :b, 'K1', '客户', 1, '李四')",
                       {{"a", n}, {"b", today}});
        m_db->exec("delete from q_xshzb where djh = :a", {{"a", number(Page + 10)}});
        wheelUntil(g, Rows + 1);
        QStringList expected = numbers(1, Rows);
        expected.removeOne(number(Page + 10));
        expected << "XS9999";
        QCOMPARE(numbers(g), expected);

        QVERIFY(Drive::click(&w, "btnQuery"));
        QCOMPARE(cell(g, 0, "djh"), QString("XS0000"));
        QCOMPARE(g->gridModel()->rowCount(), Page);
    }

    // "修改" on a row of a later page and "返回" in the entry form: the list is read again up
    // to that row, not further, and the cursor is on it; when another workstation deleted it
    // meanwhile, the cursor is on the first row and nothing more is read.
    void changeReturnsToTheRowClickedOnALaterPage_data()
    {
        QTest::addColumn<bool>("deletedMeanwhile");
        QTest::newRow("still stored") << false;
        QTest::newRow("deleted meanwhile") << true;
    }
    void changeReturnsToTheRowClickedOnALaterPage()
    {
        QFETCH(bool, deletedMeanwhile);
        TFormxsckgl w;
        QVERIFY(listAll(w));
        DBGrid *g = w.grid();
        wheelUntil(g, 3 * Page);
        QCOMPARE(g->gridModel()->rowCount(), 3 * Page);
        const int row = g->rowAt(g->viewport()->height() / 2);
        QVERIFY(row >= Page && row < 2 * Page);   // on the second page
        Drive::clickCell(g, row, 0);
        const QString clicked = number(row + 1);
        QCOMPARE(cell(g, row, "djh"), clicked);
        bool opened = false;
        m_fx.dialogs = [&](QDialog *d) {
            auto *f = qobject_cast<TFormxzxsck *>(d);
            if (!f)
                return int(QDialog::Rejected);
            return Drive::runModal(f, [&](QDialog *) {
                opened = f->findChild<QLineEdit *>("Edit2")->text() == clicked;
                if (deletedMeanwhile)
                    m_db->exec("delete from q_xshzb where djh = :a", {{"a", clicked}});
                QVERIFY(Drive::click(f, "BitBtn9"));
            });
        };
        QVERIFY(Drive::click(&w, "btnEdit"));
        m_fx.dialogs = nullptr;
        QVERIFY(opened);
        if (deletedMeanwhile) {
            QCOMPARE(g->currentRow(), 0);
            QCOMPARE(g->gridModel()->rowCount(), Page);
            return;
        }
        QCOMPARE(g->currentRow(), row);
        QCOMPARE(cell(g, row, "djh"), clicked);
        QCOMPARE(g->gridModel()->rowCount(), 2 * Page);
        QVERIFY(rowVisible(g, row));
        QCOMPARE(cell(w.lineGrid(), 0, "djh"), clicked);   // and its lines below
    }

    void aFailedReadOfTheRestIsShownAndTheFirstRowsStay()
    {
        TFormxsckgl w;
        w.resize(900, 600);
        QVERIFY(Drive::showActive(&w));
        ByHand::retype(w.findChild<QLineEdit *>("Edit2"), "");
        QVERIFY(Drive::click(&w, "btnQuery"));
        DBGrid *g = w.grid();
        QCOMPARE(g->gridModel()->rowCount(), Page);
        m_db->exec("drop table q_xshzb");   // the connection or the table is gone meanwhile
        Msg::clearLog();
        Drive::clickCell(g, 0, 0);
        Drive::key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Error);
        QCOMPARE(g->gridModel()->rowCount(), Page);
        QCOMPARE(cell(g, 0, "djh"), number(1));
        Drive::clickTitle(g, column(g, "djh"));   // nothing more to read: no second message
        QCOMPARE(Msg::log().size(), 1);
    }

    void titleClickSortsEveryRow_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("firstNumber");
        QTest::newRow("number, descending") << "djh" << 2 << number(Rows);
        QTest::newRow("amount, descending") << "zje" << 2 << number(Rows);
        QTest::newRow("number, ascending") << "djh" << 1 << number(1);
    }
    void titleClickSortsEveryRow()
    {
        QFETCH(QString, field);
        QFETCH(int, clicks);
        QFETCH(QString, firstNumber);
        TFormxsckgl w;
        w.resize(900, 600);
        QVERIFY(Drive::showActive(&w));
        ByHand::retype(w.findChild<QLineEdit *>("Edit2"), "");
        QVERIFY(Drive::click(&w, "btnQuery"));
        QCOMPARE(w.grid()->gridModel()->rowCount(), Page);
        DBGrid *g = w.grid();
        Drive::clickCell(g, 5, 0);
        const qint64 read = Query::rowsRead();
        for (int i = 0; i < clicks; ++i)
            Drive::clickTitle(g, column(g, field));
        // the database sorts; the grid holds the pages around the row the cursor was on
        QVERIFY(Query::rowsRead() - read <= clicks * (2 * Page + 2));
        QVERIFY(g->gridModel()->rowCount() <= 2 * Page);
        QCOMPARE(cell(g, g->currentRow(), "djh"), number(6));
        QVERIFY(rowVisible(g, g->currentRow()));
        Drive::key(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(g->model()->headerData(0, Qt::Vertical).toInt(), 1);
        QCOMPARE(cell(g, 0, "djh"), firstNumber);
        QCOMPARE(cell(g, g->currentRow(), "djh"), firstNumber);
    }

    // The sales line query over lines of more than one page: a click on a column's title
    // orders the list in the database (text without regard to case, ties by document number)
    // and reads pages in that order; End reads the last page from the other end; the footer
    // keeps the sums of the whole list.
    void lineQueryTitleSortAndEndReadPagesInTheDatabase()
    {
        int n = 0;
        for (const char *name : {"ALPHA", "alpha", "Beta"})
            m_db->exec("insert into q_xsmxb (djh, drq, khmc, spbh, xsmpsl, je) values (:a, :b, :c, 'S0001', 0, 0)",
                       {{"a", QStringLiteral("XT%1").arg(++n)}, {"b", QDate::currentDate()}, {"c", QString::fromUtf8(name)}});
        const int total = Rows + 3;
        TFormckmxcx w;
        w.resize(1400, 600);
        QVERIFY(Drive::showActive(&w));
        DBGrid *g = w.grid();
        QCOMPARE(g->gridModel()->rowCount(), Page);
        QCOMPARE(w.footer()->text("je"), QString("1011.90"));
        // the cursor on the seventh line, then "客户名称" clicked once: ascending
        Drive::clickCell(g, 6, 0);
        qint64 read = Query::rowsRead();
        Drive::clickTitle(g, column(g, "khmc"));
        QVERIFY2(Query::rowsRead() - read <= 2 * Page + 2, qPrintable(QString::number(Query::rowsRead() - read)));
        QVERIFY(g->gridModel()->rowCount() <= 2 * Page);
        QCOMPARE(cell(g, g->currentRow(), "djh"), number(7));   // the cursor stays on its line
        QCOMPARE(w.footer()->text("je"), QString("1011.90"));
        QCOMPARE(w.footer()->text("xsmpsl"), QString::number(Rows));
        Drive::key(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(numbers(g).mid(0, 4), (QStringList{"XT1", "XT2", "XT3", number(1)}));
        // the wheel reads the next page in the same order
        const int held = g->gridModel()->rowCount();
        read = Query::rowsRead();
        wheelUntil(g, held + 1);
        QCOMPARE(g->gridModel()->rowCount(), held + Page);
        QVERIFY(Query::rowsRead() - read <= Page);
        QCOMPARE(numbers(g), QStringList({"XT1", "XT2", "XT3"}) + numbers(1, held + Page - 3));

        // "销售金额" twice: descending, the largest amount first
        Drive::clickTitle(g, column(g, "je"));
        Drive::clickTitle(g, column(g, "je"));
        Drive::key(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(cell(g, 0, "djh"), number(Rows));
        QCOMPARE(cell(g, 1, "djh"), number(1));
        // End: the last line of that order from the other end, not every page
        read = Query::rowsRead();
        Drive::key(Qt::Key_End, Qt::ControlModifier);
        QVERIFY(Query::rowsRead() - read <= Page);
        QVERIFY(g->gridModel()->rowCount() <= Page);
        QCOMPARE(cell(g, g->currentRow(), "djh"), QString("XT3"));
        QCOMPARE(g->model()->headerData(g->currentRow(), Qt::Vertical).toInt(), total);
        QVERIFY(rowVisible(g, g->currentRow()));
        QCOMPARE(w.footer()->text("je"), QString("1011.90"));
    }

    // The footer of a line query longer than its first page holds the exact sums of every
    // line, added up by the database in one pass over them when no value has more than four
    // decimals; only when a line holds one of more are the summed columns read line by line.
    void lineQueryFooterIsAddedUpExactlyByTheDatabase_data()
    {
        QTest::addColumn<QVariantList>("je");       // amounts of more lines
        QTest::addColumn<QVariantList>("xsmpsl");   // and their quantities
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("lineByLine");
        const QVariant none = QVariant(QMetaType(QMetaType::Double));
        QTest::newRow("cents") << QVariantList{} << QVariantList{} << "1011.90" << "130" << false;
        QTest::newRow("negative cents, none")
            << QVariantList{-12.34, none, 0.07} << QVariantList{2.5, none, -0.5} << "999.63" << "132" << false;
        QTest::newRow("four decimals")
            << QVariantList{4500.375, -0.0001} << QVariantList{1.5, 2.25} << "5512.27" << "133.75" << false;
        QTest::newRow("a half cent, to the even cent")
            << QVariantList{0.005, 0.0} << QVariantList{0.0001, 0.0002} << "1011.90" << "130.0003" << false;
        const double a = 0.1, b = 0.2;
        QTest::newRow("more decimals") << QVariantList{a + b} << QVariantList{1.0 / 3} << "1012.20" << "130.333333333333" << true;
        QTest::newRow("five decimals") << QVariantList{0.00001} << QVariantList{0.5} << "1011.90" << "130.5" << true;
    }
    void lineQueryFooterIsAddedUpExactlyByTheDatabase()
    {
        QFETCH(QVariantList, je);
        QFETCH(QVariantList, xsmpsl);
        QFETCH(QString, amount);
        QFETCH(QString, quantity);
        QFETCH(bool, lineByLine);
        for (int i = 0; i < je.size(); ++i)
            m_db->exec("insert into q_xsmxb (djh, drq, khmc, spbh, xsmpsl, je) values (:a, :b, '客户', 'S0001', :c, :d)",
                       {{"a", QStringLiteral("XY%1").arg(i)}, {"b", QDate::currentDate()}, {"c", xsmpsl[i]}, {"d", je[i]}});
        TFormckmxcx w;
        w.resize(1400, 600);
        QVERIFY(Drive::showActive(&w));
        ByHand::retype(w.findChild<QLineEdit *>("Edit2"), "");
        ByHand::retype(w.findChild<QLineEdit *>("Edit3"), "");
        QStringList whole;   // selects of every line: no limit, no sum
        StatementWatch::set([&](const QString &sql, const QStringList &, const QVariantList &) {
            const QString s = sql.simplified().toLower();
            if (s.startsWith("select") && !s.contains(" limit ") && !s.contains("sum(") && !s.contains("count(")
                && !s.contains("where 1 = 0"))
                whole << sql;
        });
        QVERIFY(Drive::click(&w, "BitBtn1"));
        StatementWatch::set({});
        QCOMPARE(w.grid()->gridModel()->rowCount(), Page);
        QCOMPARE(w.footer()->text("je"), amount);
        QCOMPARE(w.footer()->text("xsmpsl"), quantity);
        QVERIFY2(whole.isEmpty() != lineByLine, qPrintable(whole.join("\n")));
    }

    // An export to Excel of more lines than a sheet holds is refused at once, naming the count
    // and the limit, before any line is read; nothing is written.
    void lineExportBeyondTheSheetIsRefusedAtOnce()
    {
        // 65,537 lines in all, stored by one statement
        m_db->exec("insert into q_xsmxb (djh, drq, khmc, spbh, xsmpsl, je) "
                   "with recursive n(i) as (select 1 union all select i + 1 from n where i < :count) "
                   "select 'XZ', (select drq from q_xsmxb where djh = 'XS0001'), '客户', 'S0001', 1, 0.1 from n",
                   {{"count", 65537 - Rows}});
        TFormckmxcx w;
        w.resize(900, 600);
        QVERIFY(Drive::showActive(&w));
        QCOMPARE(w.grid()->gridModel()->rowCount(), Page);
        const QString many = m_out.filePath("many.xls");
        m_fx.exportTo(many, QStringLiteral("Excel 文档 (*.xls)"));
        Msg::clearLog();
        const qint64 read = Query::rowsRead();
        QVERIFY(Drive::click(&w, "BitBtn2"));
        QVERIFY(Query::rowsRead() - read < 10);
        QCOMPARE(Msg::log().size(), 1);
        QVERIFY2(Msg::log().last().text.contains("65537") && Msg::log().last().text.contains("65536"),
                 qPrintable(Msg::log().last().text));
        QVERIFY(!QFile::exists(many));
        QCOMPARE(w.grid()->gridModel()->rowCount(), Page);
    }

    void lineQueryFooterExportAndPrintCoverEveryRow()
    {
        TFormckmxcx w;
        w.resize(900, 600);
        QVERIFY(Drive::showActive(&w));
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(w.grid()->gridModel()->rowCount(), Page);
        QVERIFY(rowVisible(w.grid(), 0));
        // 129 x 0.1 + 999, added exactly; the count of cylinders over every line
        QCOMPARE(w.footer()->text("je"), QString("1011.90"));
        QCOMPARE(w.footer()->text("xsmpsl"), QString::number(Rows));

        m_fx.exportTo(m_out.filePath("lines.xls"), QStringLiteral("MS Excel 95"));
        QVERIFY(Drive::click(&w, "BitBtn2"));
        const QJsonArray rows = readBack("xls", m_out.filePath("lines.xls"));
        QCOMPARE(rows.size(), Rows + 1);   // titles and every line
        QVERIFY(rows.last().toArray().contains(number(Rows)));

        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(w.grid()->gridModel()->rowCount(), Page);
        const QString pdf = m_out.filePath("lines.pdf");
        m_fx.dialogs = PrintedPdf::printingInto(pdf);
        QVERIFY(Drive::click(&w, "BitBtn3"));
        m_fx.dialogs = nullptr;
        QProcess p;
        p.start(pdftotext, {pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(text.contains(number(1)));
        QVERIFY(text.contains(number(Rows)));
    }

    void recordCountCountsEveryRow()
    {
        for (int i = 1; i <= Rows; ++i)
            m_db->exec("insert into s_spmcb (spbh, spmc) values (:a, :b)",
                       {{"a", QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'))}, {"b", QStringLiteral("气体%1").arg(i)}});
        TFormspxxcx w;
        w.resize(900, 600);
        QVERIFY(Drive::showActive(&w));
        QCOMPARE(w.grid()->gridModel()->rowCount(), Page);
        QCOMPARE(w.statusBar()->panelText(1), QString::number(Rows));
        // the name filter narrows the count as well
        ByHand::type(w.findChild<QLineEdit *>("Edit1"), "气体12");
        QVERIFY(Drive::click(&w, "btnQuery"));
        QCOMPARE(w.statusBar()->panelText(1), QString("11"));   // 气体12, 气体120..气体129
        QCOMPARE(w.grid()->gridModel()->rowCount(), 11);
        QVERIFY(!w.grid()->gridModel()->canFetchMore(QModelIndex()));
    }
};

QTEST_MAIN(TstListPaging)
#include "tst_listpaging.moc"
