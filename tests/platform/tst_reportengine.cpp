#include "platform/report/reportengine.h"
#include "platform/report/reportexpr.h"
#include "platform/report/reportrender.h"
#include "platform/report/reportexport.h"
#include "xlsread.h"
#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QDate>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include "filesizelimit.h"
#include <cerrno>
#include <cstring>

// The report engine on small fixtures: expressions and formats, the page list a template
// gives (pages, texts, positions), faults, and the PDF it writes.
namespace {
struct Ctx : ReportExprContext {
    QVariantMap fields;
    QVariant field(const QString &ds, const QString &f) const override
    {
        return fields.value(ds.isEmpty() ? f : ds + QLatin1Char('.') + f);
    }
    double sum(const QString &, const QString &) const override { return 42.5; }
    int count(const QString &) const override { return 7; }
    int page() const override { return 2; }
    int pages() const override { return 5; }
};

QString eval(const QString &expr, const Ctx &ctx = Ctx())
{
    return ReportFormat::display(ReportExpr::compile(expr)->eval(ctx));
}

// A document of `lines` lines on one master row; `rowsPerPage` 0 lets the height decide.
const char kNote[] =
    "{\n"
    "  \"title\": \"送货单\",\n"
    "  \"page\": {\"width\": 200, \"height\": %1, \"margins\": {\"left\": 10, \"top\": 10, \"right\": 10, \"bottom\": 10}},\n"
    "  \"master\": {\"dataset\": \"m\"},\n"
    "  \"detail\": {\"dataset\": \"d\", \"link\": \"zdjh\"},\n"
    "  \"bands\": {\n"
    "    \"pageHeader\": {\"height\": 10, \"items\": [{\"type\": \"text\", \"x\": 0, \"y\": 0, \"w\": 180, \"h\": 10, \"text\": \"[m.gsmc]送货单\"}]},\n"
    "    \"masterHeader\": {\"height\": 8, \"repeat\": false, \"items\": [{\"type\": \"text\", \"x\": 0, \"y\": 0, \"w\": 90, \"h\": 8, \"text\": \"客户：[m.khmc]\"}]},\n"
    "    \"columnHeader\": {\"height\": 7, \"items\": [{\"type\": \"text\", \"x\": 0, \"y\": 0, \"w\": 40, \"h\": 7, \"text\": \"气体名称\", \"frame\": \"all\"}]},\n"
    "    \"detail\": {\"height\": 10, \"rowsPerPage\": %2, \"items\": [\n"
    "      {\"type\": \"text\", \"x\": 0, \"y\": 0, \"w\": 40, \"h\": 10, \"text\": \"[d.spmc]\"},\n"
    "      {\"type\": \"text\", \"x\": 40, \"y\": 0, \"w\": 30, \"h\": 10, \"text\": \"[FORMAT(d.ddje, \\\"0.00\\\")]\", \"align\": \"right\"}]},\n"
    "    \"masterFooter\": {\"height\": 8, \"items\": [\n"
    "      {\"type\": \"text\", \"x\": 0, \"y\": 0, \"w\": 90, \"h\": 8, \"text\": \"合计[FORMAT(SUM(d.ddje), \\\"#,##0.00\\\")] 共[COUNT(d)]行 [CAPITALS(m.ddje)]\"}]},\n"
    "    \"pageFooter\": {\"height\": 6, \"items\": [{\"type\": \"text\", \"x\": 0, \"y\": 0, \"w\": 180, \"h\": 6, \"text\": \"第[PAGE]页 共[PAGES]页\"}]}\n"
    "  }\n"
    "}\n";

QByteArray noteTemplate(int rowsPerPage = 0, double pageHeight = 140)
{
    return QString::fromUtf8(kNote)
        .arg(pageHeight)
        .arg(rowsPerPage)
        .toUtf8();
}

ReportData noteData(const QList<QPair<QString, int>> &docs)
{
    ReportData data;
    ReportDataset m{{"ddbh", "khmc", "gsmc", "ddje", "zdjh"}, {}};
    ReportDataset d{{"zdjh", "spmc", "ddje"}, {}};
    for (const auto &doc : docs) {
        double total = 0;
        for (int i = 1; i <= doc.second; ++i) {
            d.rows.append({doc.first + "_1", QStringLiteral("液化气%1").arg(i), 100.0 * i + 0.5});
            total += 100.0 * i + 0.5;
        }
        m.rows.append({doc.first, QStringLiteral("客户") + doc.first, QStringLiteral("好运燃气"), total, doc.first + "_1"});
    }
    data.insert("m", m);
    data.insert("d", d);
    return data;
}

QStringList pageTexts(const ReportPage &p)
{
    QStringList out;
    for (const ReportElement &e : p.elements)
        if (e.type == ReportItem::Type::Text)
            out << e.text;
    return out;
}

const ReportElement *findText(const ReportPage &p, const QString &text)
{
    for (const ReportElement &e : p.elements)
        if (e.type == ReportItem::Type::Text && e.text == text)
            return &e;
    return nullptr;
}
}

class TstReportEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ReportFormat::setMoneyCapitals([](const QString &s) { return QStringLiteral("大写(%1)").arg(s); });
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("expected");
        QTest::newRow("field") << "m.khmc" << "张三";
        QTest::newRow("bare field") << "khmc" << "张三";
        QTest::newRow("null field") << "m.empty" << "";
        QTest::newRow("arith") << "(m.sl + 2) * m.dj / 4 - 1" << "59";
        QTest::newRow("unary") << "-m.sl + 1" << "-9";
        QTest::newRow("text number sums") << "m.txtnum + 1" << "13.5";
        QTest::newRow("join texts") << "m.khmc + \"先生\"" << "张三先生";
        QTest::newRow("div by zero") << "m.sl / m.empty" << "0";
        QTest::newRow("0.00") << "FORMAT(m.je, \"0.00\")" << "1234.57";
        QTest::newRow("#,##0.00") << "FORMAT(m.big, \"#,##0.00\")" << "1,234,567.89";
        QTest::newRow("0") << "FORMAT(3.5, \"0\")" << "4";
        QTest::newRow("0 half to even") << "FORMAT(2.5, \"0\")" << "2";
        QTest::newRow("0.## trims") << "FORMAT(10.0, '0.##')" << "10";
        QTest::newRow("0.## keeps") << "FORMAT(0.155, '0.##')" << "0.16";
        QTest::newRow("negative") << "FORMAT(-1234.5, \"#,##0.00\")" << "-1,234.50";
        // An exact half of the amount as typed goes to the even cent, as on the screen,
        // whichever side of it the binary value lies.
        QTest::newRow("half to even, binary below") << "FORMAT(m.je15kg, \"0.00\")" << "125.18";
        QTest::newRow("half to even, binary above") << "FORMAT(m.je100, \"#,##0.00\")" << "100.00";
        QTest::newRow("half to even, 7 cylinders") << "FORMAT(m.je7, \"0.00\")" << "735.10";
        QTest::newRow("half to even, typed text") << "FORMAT(m.txtje, \"#,##0.00\")" << "200.00";
        QTest::newRow("1.005") << "FORMAT(1.005, \"0.00\")" << "1.00";
        QTest::newRow("negative half cent") << "FORMAT(-0.005, \"0.00\")" << "0.00";
        QTest::newRow("negative half to even") << "FORMAT(-0.015, \"0.00\")" << "-0.02";
        QTest::newRow("exact difference") << "m.a + m.b - m.c" << "0";
        QTest::newRow("capitals of the shown figure") << "CAPITALS(m.je15kg)" << "大写(125.18)";
        QTest::newRow("capitals of a typed half") << "CAPITALS(m.txtje)" << "大写(200.00)";
        QTest::newRow("empty stays empty") << "FORMAT(m.empty, \"0.00\")" << "";
        QTest::newRow("date text") << "FORMAT(m.drq, \"yyyy年MM月dd日\")" << "2026年03月05日";
        QTest::newRow("date value") << "FORMAT(m.d, \"yyyy-MM-dd\")" << "2026-12-01";
        QTest::newRow("sum") << "SUM(d.ddje)" << "42.5";
        QTest::newRow("count") << "COUNT(d)" << "7";
        QTest::newRow("pages") << "PAGE + \"/\" + PAGES" << "2/5";
        QTest::newRow("capitals") << "CAPITALS(m.je)" << "大写(1234.57)";
    }
    void expressions()
    {
        QFETCH(QString, expr);
        QFETCH(QString, expected);
        Ctx ctx;
        ctx.fields = {{"m.khmc", "张三"}, {"khmc", "张三"}, {"m.sl", 10.0}, {"m.dj", 20.0}, {"m.txtnum", "12.5"},
                      {"m.je", 1234.567}, {"m.big", 1234567.891}, {"m.drq", "2026-03-05"},
                      {"m.d", QDate(2026, 12, 1)}, {"m.empty", QVariant()},
                      // 1 x 15 kg at 8345 and 6667 a ton, 7 x 15 kg at 7001, as the line formula gives them
                      {"m.je15kg", 8345 * (15 / 1000.0)}, {"m.je100", 6667 * (15 / 1000.0)},
                      {"m.je7", 7001 * (7 * 15 / 1000.0)}, {"m.txtje", "200.005"},
                      {"m.a", 0.1}, {"m.b", 0.2}, {"m.c", 0.3}};
        QCOMPARE(eval(expr, ctx), expected);
    }

    void expressionFaults_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::newRow("unclosed") << "(1 + 2";
        QTest::newRow("unknown function") << "EXEC(\"rm\")";
        QTest::newRow("trailing") << "m.a m.b";
        QTest::newRow("unterminated string") << "\"abc";
        QTest::newRow("sum without field") << "SUM(d)";
        QTest::newRow("empty") << "";
        QTest::newRow("nested too deep") << QString(200, '(') + "1" + QString(200, ')');
    }
    void expressionFaults()
    {
        QFETCH(QString, expr);
        QVERIFY_THROWS_EXCEPTION(ReportError, ReportExpr::compile(expr));
    }

    // One master with 13 lines and 6 per page: three pages, the column header on each,
    // the master header only on the first, totals of the whole master, page i of n.
    void thirteenLinesSixPerPage()
    {
        const ReportTemplate tpl = ReportTemplate::parse(noteTemplate(6), "t");
        const PreparedReport r = ReportEngine::prepare(tpl, noteData({{"XS001", 13}}));
        QCOMPARE(r.pages.size(), 3);
        const QList<int> perPage{6, 6, 1};
        int line = 1;
        for (int p = 0; p < 3; ++p) {
            const ReportPage &pg = r.pages.at(p);
            QCOMPARE(pg.size, QSizeF(200, 140));
            const QStringList texts = pageTexts(pg);
            QCOMPARE(texts.first(), QString("好运燃气送货单"));
            QCOMPARE(texts.count("气体名称"), 1);
            QCOMPARE(texts.contains("客户：客户XS001"), p == 0);
            QVERIFY(texts.contains(QStringLiteral("第%1页 共3页").arg(p + 1)));
            // Column header right under the headers; detail rows follow it 10 mm apart.
            const double headerY = p == 0 ? 28 : 20;
            QCOMPARE(findText(pg, "气体名称")->rect, QRectF(10, headerY, 40, 7));
            for (int k = 0; k < perPage.at(p); ++k, ++line) {
                const ReportElement *e = findText(pg, QStringLiteral("液化气%1").arg(line));
                QVERIFY2(e, qPrintable(QStringLiteral("line %1 on page %2").arg(line).arg(p + 1)));
                QCOMPARE(e->rect.top(), headerY + 7 + 10 * k);
            }
            // The page footer stands at the bottom margin.
            QCOMPARE(findText(pg, QStringLiteral("第%1页 共3页").arg(p + 1))->rect.top(), 140.0 - 10 - 6);
        }
        QCOMPARE(line, 14);
        const QString footer = QStringLiteral("合计9,106.50 共13行 大写(9106.50)");
        QVERIFY(!pageTexts(r.pages.at(0)).contains(footer));
        QVERIFY(pageTexts(r.pages.at(2)).contains(footer));
        QCOMPARE(findText(r.pages.at(2), "1300.50")->rect.right(), 80.0);
    }

    // Without a row limit the page height decides; the footer that no longer fits moves on.
    void overflowByHeight()
    {
        // 138 mm: room from 35 (after the headers) to 122 (above the page footer) holds
        // 8 lines of 10 mm but not the 8 mm master footer after them.
        const ReportTemplate tpl = ReportTemplate::parse(noteTemplate(0, 138), "t");
        PreparedReport r = ReportEngine::prepare(tpl, noteData({{"XS001", 8}}));
        QCOMPARE(r.pages.size(), 2);   // 8 lines fill page 1; the master footer goes to page 2
        QVERIFY(r.pages.at(1).elements.size() >= 3);
        QVERIFY(pageTexts(r.pages.at(1)).contains("气体名称"));
        QVERIFY(pageTexts(r.pages.at(1)).contains(QStringLiteral("合计3,604.00 共8行 大写(3604.00)")));
        r = ReportEngine::prepare(tpl, noteData({{"XS001", 7}}));
        QCOMPARE(r.pages.size(), 1);
        r = ReportEngine::prepare(tpl, noteData({{"XS001", 20}}));
        QCOMPARE(r.pages.size(), 3);   // 8 + 9 + 3 (continuation pages have no master header)
        QCOMPARE(pageTexts(r.pages.at(1)).filter("液化气").size(), 9);
        QVERIFY(pageTexts(r.pages.at(2)).contains("第3页 共3页"));
    }

    // SUM adds the amounts as typed: three half-cent amounts whose binary sum lies above
    // 960.285 still sum to 960.285, which rounds to the even 960.28 like the total beside it;
    // the lines show the cents the screen shows.
    void sumIsExact()
    {
        const ReportTemplate tpl = ReportTemplate::parse(noteTemplate(6), "t");
        ReportData data;
        const double a = 8345 * (15 / 1000.0), b = 6667 * (15 / 1000.0), c = 7001 * (7 * 15 / 1000.0);
        data.insert("m", ReportDataset{{"ddbh", "khmc", "gsmc", "ddje", "zdjh"}, {{"XS1", "客户", "好运燃气", 960.285, "XS1_1"}}});
        data.insert("d", ReportDataset{{"zdjh", "spmc", "ddje"}, {{"XS1_1", "甲", a}, {"XS1_1", "乙", b}, {"XS1_1", "丙", c}}});
        const PreparedReport r = ReportEngine::prepare(tpl, data);
        const QStringList texts = pageTexts(r.pages.at(0));
        QVERIFY2(texts.contains(QStringLiteral("合计960.28 共3行 大写(960.28)")), qPrintable(texts.join('|')));
        for (const char *line : {"125.18", "100.00", "735.10"})
            QVERIFY2(texts.contains(line), line);
    }

    // Every master row starts a page and sees only its own detail rows.
    void masterRowsStartPages()
    {
        const ReportTemplate tpl = ReportTemplate::parse(noteTemplate(6), "t");
        const PreparedReport r = ReportEngine::prepare(tpl, noteData({{"A", 2}, {"B", 3}, {"C", 0}}));
        QCOMPARE(r.pages.size(), 3);
        QVERIFY(pageTexts(r.pages.at(0)).contains("客户：客户A"));
        QCOMPARE(pageTexts(r.pages.at(0)).filter("液化气").size(), 2);
        QVERIFY(pageTexts(r.pages.at(0)).contains(QStringLiteral("合计301.00 共2行 大写(301.00)")));
        QVERIFY(pageTexts(r.pages.at(1)).contains(QStringLiteral("合计601.50 共3行 大写(601.50)")));
        QVERIFY(pageTexts(r.pages.at(2)).contains(QStringLiteral("合计0.00 共0行 大写(0.00)")));
        QVERIFY(pageTexts(r.pages.at(2)).contains("第3页 共3页"));
    }

    void faultsNameWhatIsWrong_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        const QByteArray good = noteTemplate();
        QTest::newRow("missing field") << QByteArray(good).replace("[m.khmc]", "[m.nosuch]") << "报表字段不存在：m.nosuch";
        QTest::newRow("missing dataset") << QByteArray(good).replace("[d.spmc]", "[x.spmc]") << "报表数据集不存在：x";
        QTest::newRow("missing link") << QByteArray(good).replace("\"link\": \"zdjh\"", "\"link\": \"djh\"") << "报表字段不存在：m.djh";
        QTest::newRow("bad json") << QByteArray(good).replace("\"bands\"", "bands") << "报表模板有错误：t.rmf";
        QTest::newRow("bad expression") << QByteArray(good).replace("[PAGE]", "[PAGE +]") << "表达式错误";
        QTest::newRow("unknown band") << QByteArray(good).replace("pageFooter", "pagefoot") << "报表带不认识：pagefoot";
        QTest::newRow("image outside folder")
            << QByteArray(good).replace("{\"type\": \"text\", \"x\": 0, \"y\": 0, \"w\": 180, \"h\": 6,",
                                        "{\"type\": \"image\", \"file\": \"../etc/x.png\", \"x\": 0, \"y\": 0, \"w\": 180, \"h\": 6,")
            << "报表文件夹中的文件名";
    }
    void faultsNameWhatIsWrong()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        try {
            ReportTemplate tpl = ReportTemplate::parse(json, "t.rmf");
            tpl.path = "t.rmf";
            ReportEngine::prepare(tpl, noteData({{"A", 1}}));
            QFAIL("no error");
        } catch (const ReportError &e) {
            QVERIFY2(e.text().contains(message), qPrintable(e.text()));
            QVERIFY2(e.text().contains("t.rmf"), qPrintable(e.text()));
        }
    }

    void missingFileIsReportedWithItsPath()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("report/wbq_yhpc.rmf");
        try {
            ReportTemplate::load(path);
            QFAIL("no error");
        } catch (const ReportError &e) {
            QVERIFY(e.text().contains("报表模板不存在"));
            QVERIFY(e.text().contains(path));
        }
    }

    void chineseFontsMapToAnInstalledFamily()
    {
        for (const QString &name : {QStringLiteral("宋体"), QStringLiteral("黑体")}) {
            const QString fam = ReportRender::fontFamily(name);
            QVERIFY2(QFontDatabase::families().contains(fam), qPrintable(fam));
            QVERIFY(QFontDatabase::writingSystems(fam).contains(QFontDatabase::SimplifiedChinese));
        }
    }

    // The PDF carries the Chinese texts as text (pdftotext reads them back) and one page per page.
    void pdfCarriesTheText()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath("note.pdf");
        const ReportTemplate tpl = ReportTemplate::parse(noteTemplate(6), "t");
        ReportRender::exportPdf(ReportEngine::prepare(tpl, noteData({{"XS20260101", 13}})), path);
        QProcess p;
        p.start(pdftotext, {"-layout", path, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString &s : {QStringLiteral("好运燃气送货单"), QStringLiteral("客户：客户XS20260101"),
                                 QStringLiteral("液化气13"), QStringLiteral("1300.50"), QStringLiteral("第3页 共3页"),
                                 QStringLiteral("合计9,106.50")})
            QVERIFY2(text.contains(s), qPrintable(s + "\n" + text));
        QCOMPARE(text.count(QLatin1Char('\f')), 3);
    }

    // The PDF text reads back as the Chinese it is, whatever family the template names: a
    // Chinese name, an installed Latin face, a face that is not installed. (A Japanese face
    // of the system's fallback writes 日 as the Kangxi radical ⽇ and may drop digits.)
    void pdfTextReadsAsChinese_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("宋体") << "宋体";
        QTest::newRow("黑体") << "黑体";
        QTest::newRow("installed Latin face") << "DejaVu Sans";
        QTest::newRow("missing sans face") << "Tahoma";
    }
    void pdfTextReadsAsChinese()
    {
        QFETCH(QString, family);
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        const QString line = QStringLiteral("日期 气体编号 客户名称 规格(公斤) 金额 S0001 1300.50");
        const QByteArray json = QStringLiteral(
            "{\"title\": \"t\", \"page\": {\"width\": 200, \"height\": 60}, \"bands\": {\"pageHeader\": {\"height\": 20, "
            "\"items\": [{\"type\": \"text\", \"x\": 0, \"y\": 0, \"w\": 180, \"h\": 10, \"text\": \"%1\", "
            "\"font\": {\"family\": \"%2\", \"size\": 12}}]}}}").arg(line, family).toUtf8();
        QTemporaryDir dir;
        const QString path = dir.filePath("fonts.pdf");
        ReportRender::exportPdf(ReportEngine::prepare(ReportTemplate::parse(json, "t"), ReportData()), path);
        QProcess p;
        p.start(pdftotext, {"-enc", "UTF-8", path, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        QCOMPARE(text, line);
    }

    // A template whose text holds a 100,000-term expression is reported as broken (it once
    // overflowed the stack); limits of length and size, not of real texts.
    void hugeExpressionIsABrokenTemplate()
    {
        const QString path = QStringLiteral(VELMORA_SOURCE_DIR "/tests/platform/fixtures/long_expression.rmf");
        QString message;
        try {
            ReportTemplate::load(path);
        } catch (const ReportError &e) {
            message = e.text();
        }
        QVERIFY2(message.contains("表达式") && message.contains("long_expression.rmf"), qPrintable(message.left(300)));
        QString chain = "1";
        for (int i = 0; i < 300; ++i)
            chain += "+1";
        QCOMPARE(eval(chain), QString("301"));
        QVERIFY_THROWS_EXCEPTION(ReportError, ReportExpr::compile(chain.repeated(10)));
    }

    // The Excel export puts each page's texts in the rows and columns they stand in (texts
    // starting at the same place share a column), one page after the other with an empty
    // row between; a plain number that reads exactly as shown is a number cell, every other
    // text ("100.50", "合计601.50 ...") the label it is. The yen sign is written as the
    // full-width one of the sheet's code page; a character the code page lacks is counted.
    void excelExportLaysTheTextsOut()
    {
        XLSREAD_OR_SKIP();
        QTemporaryDir dir;
        const QString path = dir.filePath("note.xls");
        const ReportTemplate tpl = ReportTemplate::parse(noteTemplate(2), "t");
        ReportData data = noteData({{"XS1", 3}});
        data["d"].rows[1][1] = QStringLiteral("250");   // a plain number
        data["m"].rows[0][1] = QStringLiteral("¥客户XS1");
        data["d"].rows[2][1] = QStringLiteral("液化气€3");
        int lost = -1;
        const QStringList written =
            ReportExport::write(ReportEngine::prepare(tpl, data), path, ReportExport::Format::Xls, &lost);
        QCOMPARE(written, QStringList{path});
        QCOMPARE(lost, 1);
        QString error;
        const QJsonArray sheet = XlsRead::sheet(path, &error);
        QStringList rows;
        for (const QJsonValue &row : sheet) {
            QStringList cells;
            for (const QJsonValue &cell : row.toArray()) {
                const QJsonObject c = cell.toObject();
                cells << (c["t"].toString() == "number" ? "#" + QString::number(c["v"].toDouble()) : c["v"].toString());
            }
            rows << cells.join('|');
        }
        QCOMPARE(rows, (QStringList{"好运燃气送货单|", "客户：￥客户XS1|", "气体名称|", "液化气1|100.50", "#250|200.50",
                                    "第1页 共2页|", "|", "好运燃气送货单|", "气体名称|", "液化气?3|300.50",
                                    "合计601.50 共3行 大写(601.50)|", "第2页 共2页|"}));
    }

    // Page images: a file per page, the first at the chosen name, the others beside it.
    void imageExportWritesAPagePerFile_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("reads");
        QTest::newRow("bmp") << int(ReportExport::Format::Bmp) << QByteArray("bmp");
        QTest::newRow("jpeg") << int(ReportExport::Format::Jpeg) << QByteArray("jpeg");
    }
    void imageExportWritesAPagePerFile()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, reads);
        QTemporaryDir dir;
        const QString path = dir.filePath("送货单.图片");
        const ReportTemplate tpl = ReportTemplate::parse(noteTemplate(6), "t");
        const QStringList written =
            ReportExport::write(ReportEngine::prepare(tpl, noteData({{"XS1", 13}})), path, ReportExport::Format(format));
        QCOMPARE(written, (QStringList{path, dir.filePath("送货单_2.图片"), dir.filePath("送货单_3.图片")}));
        for (const QString &f : written) {
            QImageReader r(f);
            QCOMPARE(r.format(), reads);
            QCOMPARE(r.size(), QSize(qRound(200 / 25.4 * 150), qRound(140 / 25.4 * 150)));   // 150 dpi
        }
    }

    // A PDF, page image or Excel file that does not fit on the disk: the old file stays and
    // the message says why.
    void exportOnAFullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("pdf") << int(ReportExport::Format::Pdf);
        QTest::newRow("bmp") << int(ReportExport::Format::Bmp);
        QTest::newRow("jpeg") << int(ReportExport::Format::Jpeg);
        QTest::newRow("xls") << int(ReportExport::Format::Xls);
    }
    void exportOnAFullDiskKeepsTheOldFile()
    {
        QFETCH(int, format);
        QTemporaryDir dir;
        const QString path = dir.filePath("note.out");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        const ReportTemplate tpl = ReportTemplate::parse(noteTemplate(6), "t");
        const PreparedReport r = ReportEngine::prepare(tpl, noteData({{"XS20260101", 13}}));
        QString message;
        {
            FileSizeLimit limit(600);
            try {
                ReportExport::write(r, path, ReportExport::Format(format));
            } catch (const PlatformError &e) {
                message = e.text();
            }
        }
        QCOMPARE(message, FileSizeLimit::message(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        QCOMPARE(FileSizeLimit::files(dir.path()), QStringList{"note.out"});   // nothing left behind
    }

    void unwritablePdfIsReported()
    {
        const ReportTemplate tpl = ReportTemplate::parse(noteTemplate(6), "t");
        const PreparedReport r = ReportEngine::prepare(tpl, noteData({{"A", 1}}));
        QVERIFY_THROWS_EXCEPTION(ReportError, ReportRender::exportPdf(r, "/nonexistent-folder/x.pdf"));
    }
};

QTEST_MAIN(TstReportEngine)
#include "tst_reportengine.moc"
