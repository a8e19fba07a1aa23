/*
 * Drives the cylinder documents' windows through the real widgets and checks what reaches the
 * screen, the printout and the database. init() starts the fixture, fills the database and routes
 * dialogs to hook(), which runs a script inside the modal window. A test therefore first stores
 * its script in m_entry or m_rental, and the wanted row in m_pickField and m_pickValue, and then
 * clicks the button that opens the window. The scripts nest: a pick list or the rental dialog
 * opens while the entry form's script is still running. Once that click returns, the test compares
 * the stock counters and stored documents with the figures it typed.
 */
#include "cylinderfixture.h"
#include "windowfixture.h"
#include "xlsread.h"
#include "admin/session.h"
#include "app/global.h"
#include "app/ui/formmain.h"
#include "documents/printpipeline.h"
#include "documents/ui/recoverywindows.h"
#include "documents/ui/returnwindows.h"
#include "documents/ui/stockinwindows.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/report/ui/reportpreview.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/statuspanels.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace CylinderFixture;

// The stock-in, recovery and rental-return windows driven as an operator drives them:
// typing into the header and the grid cells, clicking the visible ">>>" buttons, picking
// rows in the pick dialogs with the mouse, preview, save, change, delete.
class TstCylinderFlow : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
    // Set again by init() for each test and not owned here.
    TestDb *m_db = nullptr;   // the fixture's database
    // hook() reads both while the dialog is open, so they must be set before the key or click that
    // opens it. The field is a column of the pick list, such as gysbh, khbh or spbh.
    QString m_pickField, m_pickValue;            // the row a pick dialog chooses
    // The script for the next entry form. The lambdas capture locals of the test by reference, so
    // a test sets its own before it opens a form, and sets another before it opens the form for a
    // different purpose.
    std::function<void(TDocumentEntryForm *)> m_entry;
    // The script for the rental dialog, called while m_entry is still in the middle of its own
    // steps.
    std::function<void(TFormdczlxx *)> m_rental;

    static void clickRow(QAbstractItemView *grid, int row, int column = 0) { Drive::clickCell(grid, row, column); }

    // The typing helpers name no target widget, so a window has to be active before they are used.
    // A failed check here marks the test as failed but returns from this helper alone.
    static void activate(QWidget *w) { QVERIFY(Drive::showActive(w)); }

    // The pick lists, the rental dialog and the entry form run modally as in the program
    // while the person works in them.
    int hook(QDialog *d)
    {
        // The casts pick the script by the dialog's type. The pick list needs no script from the
        // test, because the wanted row is fully described by the two members.
        if (auto *p = qobject_cast<PickListDialog *>(d)) {
            return Drive::runModal(p, [this](QDialog *d) {
                DBGrid *g = static_cast<PickListDialog *>(d)->grid();
                const GridModel *m = g->gridModel();
                // The values are compared as text and the first match is taken. The loop stops
                // there because the double click makes the choice. Without a match nothing is
                // clicked, and the checks after the pick fail on the fields it did not fill.
                for (int r = 0; r < m->rowCount(); ++r)
                    if (m->value(r, m_pickField).toString() == m_pickValue) {
                        Drive::doubleClickCell(g, r, 0);
                        break;
                    }
            });
        }
        // Reached from inside an entry form's script, so two modal windows are open at this point.
        if (auto *r = qobject_cast<TFormdczlxx *>(d))
            return Drive::runModal(r, [this](QDialog *d) { m_rental(static_cast<TFormdczlxx *>(d)); });
        if (auto *f = qobject_cast<TDocumentEntryForm *>(d))
            return Drive::runModal(f, [this](QDialog *d) { m_entry(static_cast<TDocumentEntryForm *>(d)); });
        // Any other dialog that arrives here counts as cancelled, without a script being run.
        return QDialog::Rejected;
    }

    // Returns null for an unknown name, and the callers use the result unchecked, so the name must
    // match. In the entry forms Edit2 holds the document number, Edit1 the date, Edit21 the
    // supplier or customer code, Edit3 the name and Edit17 the rental document.
    static QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }

    // Types into a header field as a person does: click into it, clear it, type.
    static void typeInto(QLineEdit *e, const QString &text)
    {
        // The click moves the focus first, since the keys that follow go to no named widget.
        // Selecting all and deleting keeps a value that is already in the field from mixing with
        // the typed text.
        QTest::mouseClick(e, Qt::LeftButton);
        Drive::key(Qt::Key_A, Qt::ControlModifier);
        Drive::key(Qt::Key_Delete);
        Drive::type(text);
    }

    // Clicks the cell (unless the cursor is on it already, as after a pick) and types: the
    // first key opens its editor; Enter stores it and moves on.
    static void typeCell(TDocumentEntryForm *f, int row, const QString &field, const QString &text, bool enter = true)
    {
        const QModelIndex at = f->model()->index(row, f->model()->columnOf(field));
        // The current index stays where it was when the focus leaves the grid, so both are tested.
        // With the right cell current but the focus in a header field, the text would otherwise be
        // typed into the header.
        if (f->grid()->currentIndex() != at || Drive::focused() != f->grid())
            Drive::clickCell(f->grid(), row, at.column());
        Drive::type(text);
        // Without Enter the cell stays in editing, which pickGas() needs because the button it
        // clicks belongs to the open cell.
        if (enter)
            Drive::key(Qt::Key_Return);
    }

    // Types the gas code into the line's code cell and clicks the cell's visible ">>>".
    void pickGas(TDocumentEntryForm *f, int row, const QString &code)
    {
        typeCell(f, row, "spbh", code, false);
        QToolButton *pick = nullptr;
        // The grid can hold several buttons of this name, so the visible one is the one that
        // belongs to the cell being edited.
        for (QToolButton *b : f->grid()->findChildren<QToolButton *>("pickButton"))
            if (b->isVisible())
                pick = b;
        QVERIFY2(pick, "no visible >>> in the cell");
        // Set before the click, because the pick list looks for its row as soon as it runs.
        m_pickField = "spbh";
        m_pickValue = code;
        QVERIFY(Drive::click(pick));
        // Without this pass the caller would check the line before the pick has filled it.
        QCoreApplication::processEvents();   // the pick opens once the cell editor has closed
    }

    static QString total(TDocumentEntryForm *f)
    {
        // Panel 1 carries the running total. A form without the status bar gives an empty text, so
        // the comparison fails instead of the test crashing.
        auto *s = f->findChild<StatusPanels *>("sb1");
        return s ? s->panelText(1) : QString();
    }

private slots:
    // QTest calls this before each test function and each data row, so the stock figures start
    // from the same values every time.
    void init()
    {
        m_fx.start({"wbq_yhpr.rmf", "wbq_yhpzl.rmf", "wbq_yhpgh.rmf"});
        m_db = &m_fx.db();
        standard(*m_db);
        // The two rows differ in their last column as well as in the price. Only the G01 row is
        // marked 供货商, so a stock-in from S0001 gets 3000 for G01 and 0 for G02. If the 9999 marked
        // 客户 turned up there, a customer price would have been taken for a supplier price.
        m_db->exec("insert into q_khspjgb (khbh, spbh, dj, bz) values ('S0001', 'G01', 3000, '供货商'), "
                   "('S0001', 'G02', 9999, '客户')");
        // The number of lines on a printed page. A test that needs a page break lowers it after
        // this.
        Global->ss_dyhs = "6";
        m_fx.dialogs = [this](QDialog *d) { return hook(d); };
    }
    void cleanup() { m_fx.stop(); }

    // The menu items open the windows; the rental items work while their group stays hidden.
    void menuItemsOpenTheWindows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("path");   // empty: in the hidden menu, which no person reaches
        QTest::addColumn<QString>("caption");
        QTest::newRow("N8") << "N8" << QStringList{"气体进货充装销售管理", "气体入库管理"} << "气体入库管理";
        QTest::newRow("N23") << "N23" << QStringList{"气体进货充装销售管理", "空瓶回收"} << "空瓶回收管理";
        QTest::newRow("N51") << "N51" << QStringList() << "空瓶回收管理";
        QTest::newRow("N52") << "N52" << QStringList() << "商品归还管理";
        QTest::newRow("N53") << "N53" << QStringList() << "未还气体瓶明细查询";
    }
    void menuItemsOpenTheWindows()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, path);
        QFETCH(QString, caption);
        TFormmain w;
        QVERIFY(!w.topMenu("m_rccl")->menuAction()->isVisible());
        // A disabled action ignores trigger(), so the item is enabled before either way of opening
        // the window.
        w.menuItem(item)->setEnabled(true);
        if (path.isEmpty())
            w.menuItem(item)->trigger();   // the item of a hidden menu: only its action can run it
        else
            QVERIFY(Drive::menu(&w, path));
        // Checked before the child window, so that a window refused with a message is noticed by
        // that message. The null check then guards the title comparison.
        QVERIFY(Msg::log().isEmpty());
        QVERIFY(w.currentChild());
        QCOMPARE(w.currentChild()->windowTitle(), caption);
    }

    // Follows one document through entry, change and deletion and watches the stock counter rksl.
    // G01 goes 100, 110, 104, 100 and G02 goes 50, 52.5, 52.5, 50, so deletion has to undo exactly
    // what the last saved state put on.
    void stockIn()
    {
        m_fx.previewTemplate = "wbq_yhpr.rmf";
        TFormrkglyhpq list;
        activate(&list);
        QCOMPARE(list.windowTitle(), QString("气体入库管理"));
        QCOMPARE(list.findChild<QPushButton *>("btnEdit")->text(), QString("修改/重打印"));
        QString number;
        m_entry = [&](TDocumentEntryForm *f) {
            QCOMPARE(f->windowTitle(), QString("气体入库管理"));
            // Read before the save, because saving moves the form on to the next number. The
            // checks after the form has closed look the document up by this one.
            number = edit(f, "Edit2")->text();
            // Prefix, date and 001 are fixed here; the digits after them are left open.
            QVERIFY(number.startsWith("RK" + QDate::currentDate().toString("yyMMdd") + "001"));
            // supplier: type a part of the name, Enter picks
            m_pickField = "gysbh";
            // The typed text is only part of the name, while the row is chosen by its code.
            m_pickValue = "S0001";
            typeInto(edit(f, "Edit21"), "长江");
            QVERIFY(f->findChild<QPushButton *>("BitBtn10")->isVisible());
            Drive::key(Qt::Key_Return);
            QCOMPARE(edit(f, "Edit21")->text(), QString("S0001"));
            QCOMPARE(edit(f, "Edit3")->text(), QString("长江气源"));
            QCOMPARE(edit(f, "Edit4")->text(), QString("王五"));
            // first line: gas pick with the supplier's price, then the tons
            pickGas(f, 0, "G01");
            QCOMPARE(f->model()->line(0).value("spmc").toString(), QString("氧气"));
            QCOMPARE(f->model()->line(0).value("dw").toString(), QString("吨"));
            // The price comes from the supplier's row that init() stored.
            QCOMPARE(f->model()->line(0).value("dj").toDouble(), 3000.0);
            // The pick leaves the cursor on the quantity, so the next typeCell() can type without
            // clicking.
            QCOMPARE(f->grid()->currentIndex().column(), f->model()->columnOf("rkmpsl"));
            typeCell(f, 0, "rkmpsl", "10");
            // 10 tons at 3000.
            QCOMPARE(total(f), QString("30000"));
            // second line: no supplier price; typed price and quantity
            pickGas(f, 1, "G02");
            QCOMPARE(f->model()->line(1).value("dj").toDouble(), 0.0);
            typeCell(f, 1, "rkmpsl", "2.5");
            typeCell(f, 1, "dj", "2000");
            // 2.5 at 2000 adds 5000 to the 30000 of the first line.
            QCOMPARE(total(f), QString("35000"));
            // a quantity that is no number: the message names the field, the line keeps its value
            typeCell(f, 1, "rkmpsl", "1e");
            // "1e" starts like 1e3 but is no number by itself. Leaving the grid and running the
            // event loop gives the message time to appear, and the 2.5 entered before must still
            // be in the line.
            QTest::mouseClick(edit(f, "Edit20"), Qt::LeftButton);
            QCoreApplication::processEvents();
            QCOMPARE(Msg::lastText(), QString("入库数量“1e”不是有效的数值！"));
            QCOMPARE(f->model()->line(1).value("rkmpsl").toDouble(), 2.5);
            // a date that is no date: the message names the field, nothing is stored
            typeInto(edit(f, "Edit1"), "2026-13-45");
            QVERIFY(Drive::click(f, "BitBtn6"));
            QVERIFY2(Msg::lastText().startsWith("日期"), qPrintable(Msg::lastText()));
            // The refused date must stop the save before a header is written, and the lines typed
            // so far must stay in the form.
            QCOMPARE(m_db->scalar("select count(*) from q_rkhzb").toInt(), 0);
            QCOMPARE(f->model()->line(1).value("spmc").toString(), QString("氮气"));
            typeInto(edit(f, "Edit1"), "2026-12-17");
            QVERIFY(Drive::click(f, "BitBtn5"));
            QVERIFY2(m_fx.previewText.contains("长江气源") && m_fx.previewText.contains("氧气") && m_fx.previewText.contains("气体入库单"),
                     qPrintable(m_fx.previewText));
            // The form keeps 50 blank rows besides the filled ones: 2 + 50 = 52. The count falls
            // back to 50 when the save brings up an empty document.
            QCOMPARE(f->model()->rowCount(), 52);
            QVERIFY(Drive::click(f, "BitBtn6"));
            QVERIFY(edit(f, "Edit2")->text() != number);   // the next document
            QCOMPARE(f->model()->rowCount(), 50);
            QVERIFY(Drive::click(f, "BitBtn9"));
        };
        // The whole script above runs inside this click, so number is filled when the queries
        // below use it.
        QVERIFY(Drive::click(&list, "btnAdd"));
        QCOMPARE(m_db->scalar("select rksl from q_qtkcb where spbh = 'G01'").toDouble(), 110.0);
        QCOMPARE(m_db->scalar("select rksl from q_qtkcb where spbh = 'G02'").toDouble(), 52.5);
        QCOMPARE(m_db->scalar("select zje from q_rkhzb where djh = :d", {{"d", number}}).toDouble(), 35000.0);
        // Emptied so that the query is not narrowed by whatever the field holds.
        edit(&list, "Edit2")->clear();
        QVERIFY(Drive::click(&list, "btnQuery"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 1);
        QCOMPARE(list.lineGrid()->gridModel()->rowCount(), 2);
        QCOMPARE(list.findChild<StatusPanels *>("sb1")->panelText(1), QString("35000"));

        // change: fewer tons; "修改成功！" closes the form
        clickRow(list.grid(), 0);
        // Replaces the script for adding. It has no closing click, since a successful change
        // closes the form by itself.
        m_entry = [&](TDocumentEntryForm *f) {
            QCOMPARE(edit(f, "Edit2")->text(), number);
            QCOMPARE(edit(f, "Edit3")->text(), QString("长江气源"));
            QCOMPARE(f->model()->rowCount(), 52);
            typeCell(f, 0, "rkmpsl", "4");
            QVERIFY(Drive::click(f, "BitBtn6"));
            QCOMPARE(Msg::lastText(), QString("修改成功！"));
        };
        QVERIFY(Drive::click(&list, "btnEdit"));
        // The old 10 tons are taken off and the new 4 put on: 110 - 10 + 4 = 104. Adding without
        // taking off would give 114.
        QCOMPARE(m_db->scalar("select rksl from q_qtkcb where spbh = 'G01'").toDouble(), 104.0);

        QVERIFY(Drive::click(&list, "btnDelete"));
        QCOMPARE(Msg::lastText(), QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 0);
        // 104 - 4 and, for G02, 52.5 - 2.5: both gases are back at their opening stock.
        QCOMPARE(m_db->scalar("select rksl from q_qtkcb where spbh = 'G01'").toDouble(), 100.0);
        QCOMPARE(m_db->scalar("select rksl from q_qtkcb where spbh = 'G02'").toDouble(), 50.0);
    }

    // The stock-in preview writes the printout as page images (BMP, JPEG: a file per page)
    // and as an Excel sheet, besides the PDF; each format has its button in the preview.
    void stockInPreviewWritesImagesAndExcel()
    {
        XLSREAD_OR_SKIP();
        m_fx.previewTemplate = "wbq_yhpr.rmf";
        Global->ss_dyhs = "1";   // a page per line: two pages
        QStringList buttons;
        // Runs on the preview that BitBtn5 opens. It collects the captions of all visible export
        // buttons but clicks three, so the PDF button is checked for presence and leaves no
        // suggested file name.
        m_fx.previewPerson = [&](ReportPreview *pv) {
            for (QPushButton *b : pv->findChildren<QPushButton *>())
                if (b->isVisible() && b->text().startsWith("导出"))
                    buttons << b->text();
            for (const char *name : {"btnBmp", "btnJpeg", "btnXls"})
                QVERIFY(Drive::click(pv, name));
        };
        QString number;
        // The document is previewed and then left without a save, so the exports work from what is
        // in the form.
        m_entry = [&](TDocumentEntryForm *f) {
            number = edit(f, "Edit2")->text();
            m_pickField = "gysbh";
            m_pickValue = "S0001";
            typeInto(edit(f, "Edit21"), "长江");
            Drive::key(Qt::Key_Return);
            pickGas(f, 0, "G01");
            typeCell(f, 0, "rkmpsl", "10");
            pickGas(f, 1, "G02");
            typeCell(f, 1, "rkmpsl", "2.5");
            typeCell(f, 1, "dj", "2000");
            QVERIFY(Drive::click(f, "BitBtn5"));
            QVERIFY(Drive::click(f, "BitBtn9"));
        };
        TFormrkglyhpq list;
        activate(&list);
        QVERIFY(Drive::click(&list, "btnAdd"));
        QCOMPARE(buttons, (QStringList{"导出PDF", "导出BMP", "导出JPEG", "导出Excel"}));
        const QString base = QDir(m_fx.saveDir).filePath("气体入库单_" + number);
        // The names follow the order of the clicks, and JPEG files are suggested with the ending
        // jpg.
        QCOMPARE(m_fx.suggested, (QStringList{"气体入库单_" + number + ".bmp", "气体入库单_" + number + ".jpg",
                                           "气体入库单_" + number + ".xls"}));
        // The first page takes the chosen name itself and the second gets _2 before the extension.
        for (const QString &file : {base + ".bmp", base + "_2.bmp", base + ".jpg", base + "_2.jpg"}) {
            const QImage image(file);
            QVERIFY2(!image.isNull(), qPrintable(file));
            // At 25.4 mm to the inch this is about 1423 x 827 pixels, so the width passes 1000 and
            // the page is wider than high.
            QVERIFY2(image.width() > 1000 && image.width() > image.height(), qPrintable(file));   // 241 x 140 mm at 150 dpi
        }
        QVERIFY(!QFile::exists(base + "_3.bmp"));
        // QImage recognises a file by its content even under a wrong extension, so loading it
        // above does not prove the format.
        QCOMPARE(QImageReader(base + ".jpg").format(), QByteArray("jpeg"));
        QCOMPARE(QImageReader(base + ".bmp").format(), QByteArray("bmp"));
        QVERIFY(Msg::lastText().contains(QDir::toNativeSeparators(base + ".xls")));

        QString error;
        const QJsonArray sheet = XlsRead::sheet(base + ".xls", &error);
        QVERIFY2(!sheet.isEmpty(), qPrintable(error));
        QStringList texts;
        QList<double> numbers;
        int emptyRows = 0;
        // A row counts as empty when all its cells have the type "empty". Texts and numbers are
        // gathered separately because the checks below depend on how a value was stored.
        for (const QJsonValue &row : sheet) {
            bool empty = true;
            for (const QJsonValue &cell : row.toArray()) {
                const QJsonObject c = cell.toObject();
                if (c["t"].toString() == "text")
                    texts << c["v"].toString();
                else if (c["t"].toString() == "number")
                    numbers << c["v"].toDouble();
                empty = empty && c["t"].toString() == "empty";
            }
            emptyRows += empty;
        }
        // The separator keeps the ends of two neighbouring cells from forming a match together.
        const QString all = texts.join('|');
        QCOMPARE(all.count("气体入库单"), 2);   // the title on both pages
        // The amount is expected as text with two decimals, unlike the quantities below, which
        // must be number cells.
        QVERIFY2(all.contains("长江气源") && all.contains("氧气") && all.contains("氮气") && all.contains("30000.00"),
                 qPrintable(all));
        QVERIFY2(numbers.contains(10.0) && numbers.contains(2.5), qPrintable(all));   // the quantities as numbers
        QVERIFY(emptyRows >= 1);   // between the pages
    }

    // An all-blank document with printing after the save: nothing stored, nothing printed,
    // and the person is told; the form keeps its number and its blank lines.
    void allBlankSaveEndsWithPrintingOn()
    {
        m_fx.previewTemplate = "wbq_yhpr.rmf";
        // Turns on printing after the save, so that the missing print dialog shows that the
        // refused save also stopped the printing.
        Global->str_savedy = "是";
        QString number;
        m_entry = [&](TDocumentEntryForm *f) {
            number = edit(f, "Edit2")->text();
            QVERIFY(Drive::click(f, "BitBtn6"));
            QCOMPARE(Msg::lastText(), QString("请先输入供货商编号和明细！本次没有保存任何数据。"));
            QCOMPARE(edit(f, "Edit2")->text(), number);
            QCOMPARE(f->model()->rowCount(), 50);
            QVERIFY(Drive::click(f, "BitBtn9"));
        };
        TFormrkglyhpq list;
        activate(&list);
        QVERIFY(Drive::click(&list, "btnAdd"));
        // Checked after the form has closed, so a print started late in the save would be counted
        // too.
        QCOMPARE(m_fx.printDialogs, 0);
        QCOMPARE(m_db->scalar("select count(*) from q_rkhzb").toInt(), 0);
    }

    void recovery()
    {
        m_fx.previewTemplate = "wbq_yhpzl.rmf";
        Global->str_savedy = "是";
        TFormxszlgl list;
        activate(&list);
        QCOMPARE(list.windowTitle(), QString("空瓶回收管理"));
        QString number;
        m_entry = [&](TDocumentEntryForm *f) {
            number = edit(f, "Edit2")->text();
            QVERIFY(number.startsWith("ZL"));
            m_pickField = "khbh";
            m_pickValue = "K0001";
            typeInto(edit(f, "Edit21"), "华东");
            // Opens the pick list by the button, where stockIn() uses Enter.
            QVERIFY(Drive::click(f, "BitBtn10"));
            QCOMPARE(edit(f, "Edit3")->text(), QString("华东厂"));
            pickGas(f, 0, "G01");
            QCOMPARE(f->model()->line(0).value("dw").toString(), QString("瓶"));
            QCOMPARE(f->grid()->currentIndex().column(), f->model()->columnOf("sl"));
            typeCell(f, 0, "sl", "3");
            pickGas(f, 1, "G02");   // a gas without a count is blank and dropped
            QVERIFY(Drive::click(f, "BitBtn6"));
            // The save itself leads to the print dialog, because str_savedy is set; no preview is
            // opened here.
            QCOMPARE(m_fx.printDialogs, 1);
            QVERIFY(edit(f, "Edit2")->text() != number);
            QVERIFY(Drive::click(f, "BitBtn9"));
        };
        QVERIFY(Drive::click(&list, "btnAdd"));
        QCOMPARE(m_db->scalar("select hssl from q_khmxb where khbh = 'K0001' and spbh = 'G01'").toDouble(), 7.0);
        // One line although two gases were picked: G02 had no count.
        QCOMPARE(m_db->scalar("select count(*) from q_zlmxb where djh = :d", {{"d", number}}).toInt(), 1);
        // The local tables are read separately and must hold the same single line and the
        // customer's name.
        QCOMPARE(m_db->localScalar("select count(*) from tb_mxb where ddbh = :d", {{"d", number}}).toInt(), 1);
        QCOMPARE(m_db->localScalar("select khmc from tb_khb").toString(), QString("华东厂"));
    }

    // A return against a recovery document, then the not-returned query.
    void rentalReturn()
    {
        m_fx.previewTemplate = "wbq_yhpgh.rmf";
        const TDocumentProfile &zl = DocumentProfiles::recovery();
        DocumentData rental = document(zl, "ZL2612170010001", "K0001", {line(zl, "G01", 10), line(zl, "G02", 5)});
        rental.header["drq"] = QDate::currentDate();
        // An empty second argument stores a new document; a change would pass the number it is
        // stored under. The rentals skip the window because the return is what is tested here.
        DocumentStore(zl).save(rental, QString());
        DocumentData other = document(zl, "ZL2612170010002", "K0002", {line(zl, "G01", 1)});
        other.header["drq"] = QDate::currentDate();
        DocumentStore(zl).save(other, QString());

        TFormghgl list;
        activate(&list);
        QCOMPARE(list.windowTitle(), QString("商品归还管理"));
        QString number;
        m_rental = [&](TFormdczlxx *d) {
            QCOMPARE(d->windowTitle(), QString("租赁记录查询"));
            QCOMPARE(d->headerGrid()->gridModel()->rowCount(), 2);
            // Choosing the header brings up its lines, so this click has to come before the line
            // count is checked.
            clickRow(d->headerGrid(), 0);
            QCOMPARE(d->lineGrid()->rowCount(), 2);
            QVERIFY(d->findChild<QCheckBox *>("cb1")->isChecked());
            // untick the second line
            clickRow(d->lineGrid(), 1, 0);
            // The lines start out ticked, so one click in column 0 takes the second out and leaves
            // G01 to be returned.
            QCOMPARE(d->tickedLines().size(), 1);
            QVERIFY(Drive::click(d, "BitBtn4"));
        };
        m_entry = [&](TDocumentEntryForm *f) {
            QCOMPARE(f->windowTitle(), QString("归还管理"));
            number = edit(f, "Edit2")->text();
            QVERIFY(number.startsWith("GH"));
            // The customer cannot be typed here; the code is filled in from the chosen rental.
            QVERIFY(edit(f, "Edit21")->isReadOnly());
            QTest::mouseClick(edit(f, "Edit17"), Qt::LeftButton);
            QVERIFY(Drive::click(f, "BitBtn10"));
            QCOMPARE(edit(f, "Edit17")->text(), QString("ZL2612170010001"));
            QCOMPARE(edit(f, "Edit21")->text(), QString("K0001"));
            QCOMPARE(f->model()->rowCount(), 51);
            // The line arrives with the full 10 rented. Typing 3 over it makes a partial return,
            // which gives the later checks different returned and open quantities.
            QCOMPARE(f->model()->line(0).value("sl").toDouble(), 10.0);
            typeCell(f, 0, "sl", "3");
            QVERIFY(Drive::click(f, "BitBtn5"));
            QVERIFY2(m_fx.previewText.contains("华东厂") && m_fx.previewText.contains("氧气"), qPrintable(m_fx.previewText));
            QVERIFY(Drive::click(f, "BitBtn6"));
            QVERIFY(Drive::click(f, "BitBtn9"));
        };
        QVERIFY(Drive::click(&list, "btnAdd"));
        QCOMPARE(m_db->scalar("select zldjh from q_ghhzb where djh = :d", {{"d", number}}).toString(), QString("ZL2612170010001"));
        QCOMPARE(m_db->scalar("select ljmpsl from q_khmxb where khbh = 'K0001' and spbh = 'G01'").toDouble(), 27.0);
        // The 3 returned bottles come off 60, the value found again once the return is deleted.
        QCOMPARE(m_db->scalar("select zlsl from q_mpkcb where spbh = 'G01'").toDouble(), 57.0);

        TFormwhcx query;
        activate(&query);
        QCOMPARE(query.windowTitle(), QString("未还气体瓶明细查询"));
        // The pointer is used again after the next query, which therefore has to refill this model
        // and not replace it.
        const GridModel *m = query.grid()->gridModel();
        // Both rows belong to ZL2612170010001, which has had a return. The rental of K0002, with
        // none returned, is not listed.
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->value(0, "spbh").toString(), QString("G01"));
        QCOMPARE(m->value(0, "ghsl").toDouble(), 3.0);
        // 10 rented less 3 returned. The unticked G02 line below still has all 5 open.
        QCOMPARE(m->value(0, "wghsl").toDouble(), 7.0);
        QCOMPARE(m->value(1, "wghsl").toDouble(), 5.0);
        typeInto(edit(&query, "Edit1"), "西北");
        QVERIFY(Drive::click(&query, "btnQuery"));
        QCOMPARE(m->rowCount(), 0);

        // the return deleted from its list: the rental lines are out again
        edit(&list, "Edit2")->clear();
        QVERIFY(Drive::click(&list, "btnQuery"));
        clickRow(list.grid(), 0);
        QVERIFY(Drive::click(&list, "btnDelete"));
        // The 3 bottles go back on the open quantity, 7 + 3 = 10, and on the rented stock, 57 + 3
        // = 60.
        QCOMPARE(m_db->scalar("select wghsl from q_zlmxb where djh = 'ZL2612170010001' and spbh = 'G01'").toDouble(), 10.0);
        QCOMPARE(m_db->scalar("select zlsl from q_mpkcb where spbh = 'G01'").toDouble(), 60.0);
    }

    // Cancelling the rental pick leaves the form and the stored lines as they were.
    void rentalPickCancelled()
    {
        const TDocumentProfile &zl = DocumentProfiles::recovery();
        DocumentData rental = document(zl, "ZL1", "K0001", {line(zl, "G01", 10)});
        rental.header["drq"] = QDate::currentDate();
        DocumentStore(zl).save(rental, QString());
        // Taken after the rental is stored, so a difference at the end can only come from the
        // cancelled pick.
        const QString before = snapshot();
        m_rental = [&](TFormdczlxx *d) {
            // Changes a tick first, so that there is a choice for the cancel to discard.
            clickRow(d->lineGrid(), 0, 0);
            QVERIFY(Drive::click(d, "BitBtn5"));
        };
        // Opened directly and not from its list, so m_entry plays no part; only the rental dialog
        // goes through hook(). ini() prepares the form before it is activated.
        TFormxzgh f;
        f.ini();
        activate(&f);
        QTest::mouseClick(edit(&f, "Edit17"), Qt::LeftButton);
        QVERIFY(Drive::click(&f, "BitBtn10"));
        QCOMPARE(edit(&f, "Edit17")->text(), QString());
        QCOMPARE(f.model()->line(0).value("spbh").toString(), QString());
        QCOMPARE(snapshot(), before);
    }
};

// Supplies main() with the application object that widgets need. The moc file follows because the
// Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TstCylinderFlow)
#include "tst_cylinderflow.moc"
