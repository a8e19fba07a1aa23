#include "salesfixture.h"
#include "windowfixture.h"
#include "printedpdf.h"
#include "admin/session.h"
#include "app/global.h"
#include "documents/documentprint.h"
#include "documents/printpipeline.h"
#include "documents/ui/saleslistwindow.h"
#include "documents/ui/salesentryform.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/report/ui/reportpreview.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/statuspanels.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>

using namespace SalesFixture;

// The sales list and the sales entry form driven as an operator does: pick, enter, preview,
// save, change, delete; and the print staging of a saved document.
class TstSalesFlow : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
    TestDb *m_db = nullptr;   // the fixture's database
    // Answers of the pick dialogs: the row whose field holds the value.
    QString m_pickField;
    QVariant m_pickValue;
    std::function<void(TFormxzxsck *)> m_entry;

    int hook(QDialog *d)
    {
        if (auto *p = qobject_cast<PickListDialog *>(d)) {
            // The person double-clicks the row whose field holds the value.
            return Drive::runModal(p, [this](QDialog *dlg) {
                DBGrid *g = static_cast<PickListDialog *>(dlg)->grid();
                const GridModel *m = g->gridModel();
                for (int r = 0; r < m->rowCount(); ++r)
                    if (m_pickField.isEmpty() || m->value(r, m_pickField) == m_pickValue) {
                        Drive::doubleClickCell(g, r, 0);
                        return;
                    }
            });
        }
        if (auto *f = qobject_cast<TFormxzxsck *>(d))
            return Drive::runModal(f, [this, f](QDialog *) { m_entry(f); });
        return QDialog::Rejected;
    }

    // The gas of line `row` picked as a person picks it: a click into its gas code cell,
    // "g01" typed, Ctrl+Enter, and in the pick list the line of 15 kg cylinders double-clicked;
    // the line then names oxygen.
    void pickOxygen15(TFormxzxsck *f, int row)
    {
        Drive::clickCell(f->grid(), row, f->model()->columnOf("spbh"));
        Drive::type("g01");
        m_pickField = "xhgg";
        m_pickValue = 15.0;
        Drive::key(Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(f->model()->line(row).value("spmc").toString(), QString("氧气"));
    }

    // What the first row of a grid shows in the column of `field`.
    static QString shownText(DBGrid *g, const QString &field)
    {
        for (int c = 0; c < g->gridModel()->columnCount(); ++c)
            if (g->gridModel()->columns().at(c).field == field)
                return g->model()->index(0, c).data().toString();
        return QString();
    }
    static QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
    // A click on the visible button.
    static void type(TFormxzxsck *f, int row, const QString &field, const QString &text)
    {
        ScratchModel *m = f->model();
        QVERIFY(m->setData(m->index(row, m->columnOf(field)), text));
    }

    // Document XS1 of `lines` lines of 15 kg oxygen, 1, 2, 3 … cylinders, split into pages of
    // ss_dyhs lines; the page values of its printout.
    static DocumentPrint::PageValues stage(ScratchTable &t, int lines, double price)
    {
        t.reset("XS1");
        t.dropBlank();
        t.appendBlank("XS1", lines);
        ScratchModel m(t);
        m.reload();
        for (int i = 0; i < lines; ++i)
            m.setLineValues(i, {{"spbh", "G01"}, {"spmc", "氧气"}, {"xhgg", 15.0}, {"xsmpsl", 1.0 + i}, {"dj", price}});
        t.assignPageKeys("XS1", DocumentPrint::linesPerPage(Global->ss_dyhs));
        DocumentPrint::PageValues pv;
        pv.number = "XS1";
        pv.partnerName = "华东厂";
        pv.date = QDate(2026, 12, 17);
        pv.total = t.total();
        pv.owed = pv.total.toDouble();
        return pv;
    }

private slots:
    void init()
    {
        m_fx.start({"wbq_yhpc.rmf"});
        m_db = &m_fx.db();
        withPrices(*m_db);
        m_fx.dialogs = [this](QDialog *d) { return hook(d); };
    }
    void cleanup() { m_fx.stop(); }

    void enterSaveChangeDelete()
    {
        TFormxsckgl list;
        QVERIFY(Drive::showActive(&list));
        QCOMPARE(edit(&list, "Edit2")->text(), QDate::currentDate().addDays(-15).toString("yyyy-MM-dd"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 0);

        // New document: customer pick, gas pick with the customer's price, a count, preview, save,
        // all typed and clicked.
        QString number;
        m_entry = [&](TFormxzxsck *f) {
            auto col = [f](const char *field) { return f->model()->columnOf(field); };
            number = edit(f, "Edit2")->text();
            QVERIFY(number.startsWith("XS" + QDate::currentDate().toString("yyMMdd") + "001"));
            QCOMPARE(f->model()->rowCount(), 50);
            QTest::mouseClick(edit(f, "Edit21"), Qt::LeftButton);
            QVERIFY(f->findChild<QPushButton *>("BitBtn10")->isVisible());
            Drive::type("华东");
            m_pickField.clear();
            Drive::key(Qt::Key_Return);
            QCOMPARE(edit(f, "Edit21")->text(), QString("K0001"));
            QCOMPARE(edit(f, "Edit3")->text(), QString("华东厂"));
            QCOMPARE(edit(f, "Edit4")->text(), QString("张三"));
            pickOxygen15(f, 0);
            QVERIFY(!f->findChild<QPushButton *>("BitBtn10")->isVisible());   // left with the customer field
            QCOMPARE(f->model()->line(0).value("dj").toDouble(), 8000.0);
            QCOMPARE(f->grid()->currentIndex().column(), col("xsmpsl"));
            Drive::type("10");
            Drive::key(Qt::Key_Tab);
            QCOMPARE(f->findChild<StatusPanels *>("sb1")->panelText(1), QString("1200"));
            // a gas without stock rows: the message, the line unchanged
            Drive::clickCell(f->grid(), 1, col("spbh"));
            Drive::type("无此气体");
            Msg::clearLog();
            Drive::key(Qt::Key_Return, Qt::ControlModifier);
            QTRY_COMPARE(Msg::lastText(), QString("没有查询到您需要的记录！"));
            QCOMPARE(f->model()->line(1).value("spmc").toString(), QString());
            QCOMPARE(f->grid()->currentIndex().column(), col("spbh"));
            // the person clears that code again (a code without a gas stops preview and save)
            Drive::clickCell(f->grid(), 1, col("spbh"));
            Drive::key(Qt::Key_A, Qt::ControlModifier);
            Drive::key(Qt::Key_Backspace);
            Drive::key(Qt::Key_Tab);
            QCOMPARE(f->model()->line(1).value("spbh").toString(), QString());
            QVERIFY(Drive::click(f, "BitBtn5"));
            QVERIFY2(m_fx.previewText.contains("华东厂") && m_fx.previewText.contains("氧气") && m_fx.previewText.contains("长风气体公司"),
                     qPrintable(m_fx.previewText));
            QCOMPARE(f->model()->rowCount(), 51);   // the line and 50 blank lines again
            QVERIFY(Drive::click(f, "BitBtn6"));
            // a new document starts after the save
            QVERIFY(edit(f, "Edit2")->text() != number);
            QCOMPARE(edit(f, "Edit21")->text(), QString());
            QCOMPARE(f->model()->rowCount(), 50);
            QVERIFY(Drive::click(f, "BitBtn9"));
        };
        QVERIFY(Drive::click(&list, "btnAdd"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 1);
        QCOMPARE(list.grid()->currentValue("djh").toString(), number);
        QCOMPARE(list.findChild<StatusPanels *>("sb1")->panelText(1), QString("1200"));
        QCOMPARE(list.lineGrid()->gridModel()->rowCount(), 1);
        QCOMPARE(stockSold(*m_db, "G01", 15), 10.0);
        QCOMPARE(held(*m_db, "K0001", "G01").toDouble(), 15.0);

        // Change: the stored lines and 50 blank lines; fewer cylinders; "修改成功！" closes.
        Drive::clickCell(list.grid(), 0, 0);
        QCOMPARE(Session::SelectedKey, number);
        m_entry = [&](TFormxzxsck *f) {
            QCOMPARE(edit(f, "Edit2")->text(), number);
            QCOMPARE(edit(f, "Edit21")->text(), QString("K0001"));
            QCOMPARE(edit(f, "Edit4")->text(), QString("张三"));
            QCOMPARE(f->model()->rowCount(), 51);
            QCOMPARE(f->model()->line(0).value("xsmpsl").toDouble(), 10.0);
            Drive::clickCell(f->grid(), 0, f->model()->columnOf("xsmpsl"));
            Drive::type("4");
            Drive::key(Qt::Key_Return);
            QTest::mouseClick(edit(f, "Edit1"), Qt::LeftButton);
            Drive::key(Qt::Key_A, Qt::ControlModifier);
            Drive::key(Qt::Key_Delete);
            QVERIFY(Drive::click(f, "BitBtn6"));
            QCOMPARE(Msg::lastText(), QString("日期不能为空！"));
            QTest::mouseClick(edit(f, "Edit1"), Qt::LeftButton);
            Drive::type("2026-12-01");
            QVERIFY(Drive::click(f, "BitBtn6"));
            QCOMPARE(Msg::lastText(), QString("修改成功！"));
            QCOMPARE(f->result(), int(QDialog::Accepted));
        };
        QVERIFY(Drive::click(&list, "btnEdit"));
        QCOMPARE(stockSold(*m_db, "G01", 15), 4.0);
        QCOMPARE(held(*m_db, "K0001", "G01").toDouble(), 9.0);
        QCOMPARE(DocumentStore(DocumentProfiles::sales()).storedHeader(number).value("zje").toDouble(), 480.0);

        // Delete after the question: everything the save did is taken back.
        QTest::mouseClick(edit(&list, "Edit2"), Qt::LeftButton);
        Drive::key(Qt::Key_A, Qt::ControlModifier);
        Drive::key(Qt::Key_Delete);
        QVERIFY(Drive::click(&list, "btnQuery"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 1);
        QVERIFY(Drive::click(&list, "btnDelete"));
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Question);
        QCOMPARE(Msg::lastText(), QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 0);
        QCOMPARE(stockSold(*m_db, "G01", 15), 0.0);
        QCOMPARE(held(*m_db, "K0001", "G01").toDouble(), 5.0);
        QCOMPARE(m_db->scalar("select count(*) from q_xszlcwb").toInt(), 0);
    }

    // A customer code typed without its pick (no Enter, no ">>>"), in other letters and with a
    // blank after it, is saved as the pick gives it: the stored code and name in the header,
    // the lines, the receivable lines and the customer's cylinder row; the list's name
    // filter finds the document.
    void typedCodeSavesTheStoredCustomer()
    {
        TFormxsckgl list;
        QVERIFY(Drive::showActive(&list));
        m_entry = [&](TFormxzxsck *f) {
            QVERIFY(Drive::fill(edit(f, "Edit21"), "k0002 "));
            pickOxygen15(f, 0);
            Drive::type("2");
            Drive::key(Qt::Key_Tab);
            QCOMPARE(edit(f, "Edit3")->text(), QString());   // nothing was picked
            QVERIFY(Drive::click(f, "BitBtn6"));
            QVERIFY(Drive::click(f, "BitBtn9"));
        };
        QVERIFY(Drive::click(&list, "btnAdd"));
        QCOMPARE(m_db->scalar("select count(*) from q_xshzb").toInt(), 1);
        const QString stored = "K0002|西北站";
        QCOMPARE(m_db->scalar("select khbh || '|' || khmc || '|' || lxr from q_xshzb").toString(), stored + "|李四");
        for (const char *table : {"q_xsmxb", "q_xszlcwb"}) {
            QCOMPARE(m_db->scalar(QString("select count(*) from %1").arg(table)).toInt(), 1);
            QCOMPARE(m_db->scalar(QString("select khbh || '|' || khmc from %1").arg(table)).toString(), stored);
        }
        QCOMPARE(m_db->scalar("select khbh || '|' || khmc from q_khmxb where spbh = 'G01' and khbh <> 'K0001'").toString(), stored);
        QCOMPARE(held(*m_db, "K0002", "G01").toDouble(), 2.0);
        QVERIFY(Drive::fill(edit(&list, "Edit1"), "西北"));
        QVERIFY(Drive::click(&list, "btnQuery"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 1);
        QCOMPARE(shownText(list.grid(), "khmc"), QString("西北站"));
    }

    // An amount that is not a whole number of cents (5 cylinders of 15 kg at 5700.3 a ton:
    // 427.5225) is shown to the cent everywhere a person sees it: the line, the form's total,
    // the list, its total and its line grid. The stored amounts keep their value.
    void moneyIsShownToTheCent()
    {
        TFormxsckgl list;
        QVERIFY(Drive::showActive(&list));
        m_entry = [&](TFormxzxsck *f) {
            auto col = [f](const char *field) { return f->model()->columnOf(field); };
            QVERIFY(Drive::fill(edit(f, "Edit21"), "华东"));
            m_pickField.clear();
            Drive::key(Qt::Key_Return);
            pickOxygen15(f, 0);
            Drive::type("5");
            Drive::key(Qt::Key_Tab);
            Drive::clickCell(f->grid(), 0, col("dj"));
            Drive::type("5700.3");
            Drive::key(Qt::Key_Tab);
            QCOMPARE(f->model()->line(0).value("je").toDouble(), 427.5225);
            QCOMPARE(f->model()->index(0, col("je")).data().toString(), QString("427.52"));
            QCOMPARE(f->findChild<StatusPanels *>("sb1")->panelText(1), QString("427.52"));
            QVERIFY(Drive::click(f, "BitBtn6"));
            QVERIFY(Drive::click(f, "BitBtn9"));
        };
        QVERIFY(Drive::click(&list, "btnAdd"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 1);
        QCOMPARE(shownText(list.grid(), "zje"), QString("427.52"));
        QCOMPARE(list.findChild<StatusPanels *>("sb1")->panelText(1), QString("427.52"));
        QCOMPARE(shownText(list.lineGrid(), "je"), QString("427.52"));
        QCOMPARE(m_db->scalar("select zje from q_xshzb").toDouble(), 427.5225);
    }

    // Ordinary prices per ton on 15 kg cylinders give amounts of half a cent. The note the
    // preview saves as a PDF shows what the form shows, rounded once (the amount as typed, an
    // exact half to the even cent): each line, the page subtotal, the total, the amount owed and
    // the capitals written from that total; nowhere the cent beside it.
    void printedNoteAgreesWithTheScreen_data()
    {
        QTest::addColumn<QList<int>>("counts");        // 15 kg cylinders of each line
        QTest::addColumn<QStringList>("prices");       // typed over the customer's price
        QTest::addColumn<QStringList>("screenLines");  // each line's amount in the form
        QTest::addColumn<QString>("screenTotal");      // the form's total
        QTest::addColumn<QStringList>("paperLines");
        QTest::addColumn<QString>("paperTotal");
        QTest::addColumn<QString>("capitals");
        QTest::addColumn<QStringList>("wrong");        // figures a cent away
        QTest::newRow("1 x 15 kg at 8345") << QList<int>{1} << QStringList{"8345"} << QStringList{"125.18"} << "125.18"
                                           << QStringList{"125.18"} << "125.18" << "壹佰贰拾伍元壹角捌分"
                                           << QStringList{"125.17", "壹角柒分"};
        QTest::newRow("1 x 15 kg at 6667") << QList<int>{1} << QStringList{"6667"} << QStringList{"100"} << "100"
                                           << QStringList{"100.00"} << "100.00" << "壹佰元整" << QStringList{"100.01"};
        QTest::newRow("7 x 15 kg at 7001") << QList<int>{7} << QStringList{"7001"} << QStringList{"735.1"} << "735.1"
                                           << QStringList{"735.10"} << "735.10" << "柒佰叁拾伍元壹角整"
                                           << QStringList{"735.11"};
        // The three on one note: their binary sum lies above 960.285, their exact sum on it.
        QTest::newRow("all three") << QList<int>{1, 1, 7} << QStringList{"8345", "6667", "7001"}
                                   << QStringList{"125.18", "100", "735.1"} << "960.28"
                                   << QStringList{"125.18", "100.00", "735.10"} << "960.28" << "玖佰陆拾元贰角捌分"
                                   << QStringList{"960.29", "125.17", "100.01", "735.11"};
    }
    void printedNoteAgreesWithTheScreen()
    {
        if (!PrintedPdf::canRead())
            QSKIP("pdftotext is not installed");
        QFETCH(QList<int>, counts);
        QFETCH(QStringList, prices);
        QFETCH(QStringList, screenLines);
        QFETCH(QString, screenTotal);
        QFETCH(QStringList, paperLines);
        QFETCH(QString, paperTotal);
        QFETCH(QString, capitals);
        QFETCH(QStringList, wrong);
        m_fx.previewPerson = [](ReportPreview *pv) { QVERIFY(Drive::click(pv, "btnPdf")); };
        TFormxsckgl list;
        QVERIFY(Drive::showActive(&list));
        QStringList shownLines;
        QString shownTotal;
        m_entry = [&](TFormxzxsck *f) {
            auto col = [f](const char *field) { return f->model()->columnOf(field); };
            QVERIFY(Drive::fill(edit(f, "Edit21"), "华东"));
            m_pickField.clear();
            Drive::key(Qt::Key_Return);
            for (int i = 0; i < counts.size(); ++i) {
                pickOxygen15(f, i);
                Drive::type(QString::number(counts[i]));
                Drive::key(Qt::Key_Tab);
                Drive::clickCell(f->grid(), i, col("dj"));
                Drive::type(prices[i]);
                Drive::key(Qt::Key_Tab);
                shownLines << f->model()->index(i, col("je")).data().toString();
            }
            shownTotal = f->findChild<StatusPanels *>("sb1")->panelText(1);
            QVERIFY(Drive::click(f, "BitBtn5"));
            QVERIFY(Drive::click(f, "BitBtn9"));
        };
        QVERIFY(Drive::click(&list, "btnAdd"));
        QCOMPARE(shownLines, screenLines);
        QCOMPARE(shownTotal, screenTotal);
        QCOMPARE(m_fx.suggested.size(), 1);
        const QString pdf = QDir(m_fx.saveDir).filePath(m_fx.suggested.first());
        QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
        const QString text = PrintedPdf::text(pdf);
        QString flat = text;
        flat.remove(QRegularExpression("\\s"));
        for (const QString &line : paperLines)
            QVERIFY2(flat.contains(line), qPrintable(line + "\n" + text));
        QVERIFY2(flat.contains(QRegularExpression("本页小计" + QRegularExpression::escape(paperTotal))), qPrintable(text));
        QVERIFY2(flat.contains("合计：¥" + paperTotal), qPrintable(text));
        QVERIFY2(flat.contains("欠款：" + paperTotal), qPrintable(text));
        QVERIFY2(flat.contains("合计金额（大写）：" + capitals), qPrintable(text));
        for (const QString &w : wrong)
            QVERIFY2(!flat.contains(w), qPrintable(w + "\n" + text));
    }

    void saveThenPrintWhenAsked_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("printed");
        QTest::newRow("是") << "是" << 1;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("否") << "否" << 0;
    }
    void saveThenPrintWhenAsked()
    {
        QFETCH(QString, setting);
        QFETCH(int, printed);
        Global->str_savedy = setting;
        TFormxzxsck f;
        f.ini();
        QVERIFY(Drive::showActive(&f));
        const QString number = edit(&f, "Edit2")->text();
        f.model()->setLineValues(0, {{"spbh", "G02"}, {"spmc", "氮气"}, {"xhgg", 15.0}, {"xsmpsl", 2.0}, {"dj", 100.0}});
        f.model()->setLineValues(7, {{"spbh", "G01"}, {"spmc", "氧气"}, {"xhgg", 40.0}, {"xsmpsl", 1.0}, {"dj", 100.0}});
        QVERIFY(Drive::click(&f, "BitBtn6"));
        QCOMPARE(m_fx.printDialogs, printed);
        QCOMPARE(DocumentStore(DocumentProfiles::sales()).storedLines(number).size(), 2);
        QCOMPARE(m_db->localScalar("select count(*) from tb_mxb where ddbh = :n", {{"n", number}}).toInt(), printed ? 2 : 0);
        if (printed) {
            QCOMPARE(m_db->localScalar("select zdjh from tb_mxb where ixh = 2").toString(), number + "_1");
            QCOMPARE(m_db->localScalar("select xsqsl from tb_mxb where ixh = 2").toString(), QString("0.04"));
        }
    }

    // Page split and staging: 13 lines by 6 a page; 61 lines give pages in page order.
    void printStaging_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("13 lines") << 13 << QStringList{"XS1_1", "XS1_2", "XS1_3"};
        QStringList eleven;
        for (int i = 1; i <= 11; ++i)
            eleven << QString("XS1_%1").arg(i);
        QTest::newRow("61 lines") << 61 << eleven;
    }
    void printStaging()
    {
        QFETCH(int, lines);
        QFETCH(QStringList, pages);
        Global->ss_dyhs = "6";
        ScratchTable t(DocumentProfiles::sales());
        const DocumentPrint::PageValues pv = stage(t, lines, 1000.0);
        DocumentPrint::fill(t, pv, true);
        QCOMPARE(m_db->localScalar("select count(*) from tb_mxb").toInt(), lines);
        QCOMPARE(m_db->localScalar("select max(ixh) from tb_mxb").toInt(), lines);
        QCOMPARE(m_db->localScalar("select count(*) from tb_mxb where zdjh = 'XS1_1'").toInt(), 6);
        QCOMPARE(m_db->localScalar("select xsqsl from tb_mxb where ixh = 2").toString(), QString("0.03"));
        QCOMPARE(m_db->localScalar("select ddsl from tb_mxb where ixh = 2").toString(), QString("2"));
        const ReportData data = PrintPipeline::loadPrintData();
        const ReportDataset &pg = data.value("qkhdb_s");
        QStringList keys;
        for (int r = 0; r < pg.rows.size(); ++r)
            keys << pg.rows[r].at(pg.fields.indexOf("zdjh")).toString();
        QCOMPARE(keys, pages);
        // every page carries the whole document's total
        QCOMPARE(m_db->localScalar("select count(distinct ddje) from tb_khb").toInt(), 1);
        QCOMPARE(m_db->localScalar("select min(ddje) from tb_khb").toDouble(), pv.total.toDouble());
        // the print variant carries the tons too: the paper shows what the preview shows
        DocumentPrint::fill(t, pv, false);
        QCOMPARE(m_db->localScalar("select xsqsl from tb_mxb where ixh = 2").toString(), QString("0.03"));
    }

    // The note on paper is the note on screen: every column filled alike; each page of a
    // multi-page note with its own subtotal; the document total once, at its end; money with
    // two decimals; named after the document.
    void printoutEqualsPreview()
    {
        Global->ss_dyhs = "6";
        ScratchTable t(DocumentProfiles::sales());
        const DocumentPrint::PageValues pv = stage(t, 8, 1000.5);
        auto pageTexts = [&](bool preview) {
            DocumentPrint::fill(t, pv, preview);
            const PreparedReport r = PrintPipeline::prepareTemplate("wbq_yhpc.rmf");
            [&] { QCOMPARE(r.title, QString("液化气销售送货单_XS1")); }();
            QVector<QStringList> pages;
            for (const ReportPage &p : r.pages) {
                QStringList texts;
                for (const ReportElement &e : p.elements)
                    texts << e.text;
                pages << texts;
            }
            return pages;
        };
        const QVector<QStringList> preview = pageTexts(true);
        const QVector<QStringList> paper = pageTexts(false);
        QCOMPARE(paper, preview);
        QCOMPARE(paper.size(), 2);
        // line 2: 2 cylinders of 15 kg are 0.03 t at 1000.50 a ton
        QVERIFY2(paper[0].contains("0.03") && paper[0].contains("1000.50") && paper[0].contains("30.02")
                     && paper[0].contains("瓶") && paper[0].contains("单价(元/吨)"),
                 qPrintable(paper[0].join('|')));
        // each page sums the amounts printed on it (line 6, 90.045, is 90.04: an exact half to the
        // even cent); the total is the document's, and the two pages add up to it
        QVERIFY2(paper[0].contains("本页小计") && paper[0].contains("90.04") && paper[0].contains("315.16"),
                 qPrintable(paper[0].join('|')));
        QVERIFY(paper[1].contains("本页小计") && paper[1].contains("225.11"));
        QVERIFY(!paper[0].join('|').contains("合计："));
        QVERIFY2(paper[1].contains("合计：¥540.27"), qPrintable(paper[1].join('|')));
    }

    void pageSizeSettingMustBeAWholeNumber()
    {
        QCOMPARE(DocumentPrint::linesPerPage(" 8 "), 8);
        QVERIFY_THROWS_EXCEPTION(DbError, DocumentPrint::linesPerPage("六"));
        // The preview shows the message and prints nothing.
        Global->ss_dyhs = "abc";
        TFormxzxsck f;
        f.ini();
        QVERIFY(Drive::showActive(&f));
        type(&f, 0, "spmc", "氧气");
        m_fx.previewText = "unchanged";
        QVERIFY(Drive::click(&f, "BitBtn5"));
        QCOMPARE(m_fx.previewText, QString("unchanged"));
        QVERIFY(Msg::lastText().contains("ss_dyhs"));
        QCOMPARE(m_db->localScalar("select count(*) from tb_mxb").toInt(), 0);
    }
};

QTEST_MAIN(TstSalesFlow)
#include "tst_salesflow.moc"
