#include "filesizelimit.h"
#include "platform/report/reportexpr.h"
#include "platform/report/reportfit.h"
#include "platform/report/reportwriter.h"
#include "platform/report/ui/reportcanvas.h"
#include "platform/report/ui/reportdesigner.h"
#include "platform/ui/msg.h"
#include "uidrive.h"
#include "uiscript.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The template designer driven as a dealer drives it: the mouse and the keys on the page,
// the property panel, undo and redo, save with the previous version kept, the shipped
// template restored; the text writer that saves and the line a fault is shown on.
namespace {
QString deliveredDir() { return QStringLiteral(VELMORA_SOURCE_DIR "/delivered/report"); }
// A delivery note whose layout the editing cases below are written against, kept apart from
// the shipped note so that the note can change without moving these cases.
QString noteFixture() { return QStringLiteral(VELMORA_SOURCE_DIR "/tests/platform/fixtures/designer_note.rmf"); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// What the staging tables hold for one sales note of two lines.
ReportData noteData()
{
    ReportData data;
    ReportDataset kh{{"ddbh", "khmc", "lxr", "drq", "gsmc", "gsdz", "gsdh", "ddje", "yfkje", "qkje", "bzsm", "czy",
                      "ywy", "zdjh"},
                     {}};
    kh.rows.append({"XS2612170010001", "城东饭店", "王经理", QDate(2026, 12, 17), "好运燃气", "城东路1号", "12345678",
                    "390.00", 0.0, 390.0, "", "admin", "", "XS2612170010001_1"});
    ReportDataset dd{{"ixh", "spbh", "spmc", "xhgg", "dw", "ddsl", "xsqsl", "dj", "ddje", "bzsm", "zdjh"}, {}};
    dd.rows.append({1, "01", "液化气", "15", "瓶", "2", "0.03", 120.0, "240.00", "", "XS2612170010001_1"});
    dd.rows.append({2, "02", "液化气", "50", "瓶", "1", "0.05", 150.0, "150.00", "", "XS2612170010001_1"});
    data.insert("qkhdb_s", kh);
    data.insert("qdddb_s", dd);
    return data;
}

const ReportElement *findText(const PreparedReport &r, const QString &text)
{
    if (r.pages.isEmpty())
        return nullptr;
    for (const ReportElement &e : r.pages.at(0).elements)
        if (e.type == ReportItem::Type::Text && e.text == text)
            return &e;
    return nullptr;
}

int lineOf(const QByteArray &text, const QByteArray &needle)
{
    const int at = int(text.indexOf(needle));
    return at < 0 ? 0 : int(text.left(at).count('\n')) + 1;
}

void drag(QWidget *w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
{
    QTest::mousePress(w, Qt::LeftButton, mods, from);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(w, from + (to - from) * i / 4);
    QTest::mouseRelease(w, Qt::LeftButton, mods, to);
}

using Ref = ReportCanvas::Ref;
}

class TstReportDesigner : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_path;
    QByteArray m_original;

    std::unique_ptr<ReportDesigner> open()
    {
        auto d = std::make_unique<ReportDesigner>(m_path, noteData());
        if (!Drive::showActive(d.get()))
            qWarning("designer window not active");
        QApplication::processEvents();
        // 100 % through the zoom box, as a person picks it.
        auto *zoom = Drive::child<QComboBox>(d.get(), "cbZoom");
        zoom->setFocus();
        for (int i = 0; i < 3 && zoom->isEnabled(); ++i)
            QTest::keyClick(zoom, Qt::Key_Down);
        return d;
    }
    QPoint centre(ReportCanvas *c, Ref r) { return c->itemRect(r).center().toPoint(); }

private slots:
    void initTestCase()
    {
        ReportFormat::setMoneyCapitals([](const QString &s) { return QStringLiteral("大写(%1)").arg(s); });
    }
    void init()
    {
        startScriptedUi();
        Modal::setHook([](QDialog *) { return 0; });   // no dialog of its own is answered
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath("wbq_yhpc.rmf");
        QFile::remove(m_path);
        QFile::remove(ReportFiles::backupPath(m_path));
        QVERIFY(QFile::copy(deliveredDir() + "/wbq_yhpc.rmf", m_path));
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        m_original = readAll(m_path);
    }
    void cleanup() { endScriptedUi(); }

    // Every shipped template reads and writes back to the same bytes, and the copy compiled
    // in for "恢复默认模板" is the delivered file.
    void shippedTemplatesRoundTrip_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(deliveredDir()).entryList({"*.rmf"}, QDir::Files);
        QVERIFY(files.size() >= 8);
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << f;
    }
    void shippedTemplatesRoundTrip()
    {
        QFETCH(QString, file);
        const QByteArray bytes = readAll(deliveredDir() + "/" + file);
        const ReportTemplate t = ReportTemplate::parse(bytes, file);
        // A delivered template is kept in the layout the designer writes: run it through
        // ReportWriter::toJson after editing it by hand.
        QCOMPARE(QString::fromUtf8(ReportWriter::toJson(t)), QString::fromUtf8(bytes));
        QCOMPARE(ReportFiles::shipped(file), bytes);
    }

    // Everything the designer can set survives a write and a read.
    void writerKeepsEveryProperty()
    {
        ReportTemplate t = ReportTemplate::parse(readAll(m_path));
        t.pageSize = QSizeF(200.5, 120);
        t.margins = QMarginsF(1.5, 2, 3, 4.25);
        t.title = "带\"引号\"的\\标题\n第二行";
        t.bands[ReportTemplate::MasterHeader].repeat = false;
        t.bands[ReportTemplate::Detail].rowsPerPage = 6;
        ReportItem text;
        text.x = 1.25;
        text.y = 2;
        text.w = 30;
        text.h = 5;
        text.text = "[FORMAT(qkhdb_s.ddje, \"0.00\")]元";
        text.font = {"楷体", 11.5, true, true, true};
        text.align = Qt::AlignRight | Qt::AlignBottom;
        text.frame = "tb";
        text.penWidth = 0.5;
        text.wrap = true;
        ReportItem line;
        line.type = ReportItem::Type::Line;
        line.x = 5;
        line.y = 6;
        line.w = -3;
        line.h = 4;
        line.penWidth = 0.3;
        ReportItem rect;
        rect.type = ReportItem::Type::Rect;
        rect.w = 10;
        rect.h = 4;
        rect.fill = QColor("#ffeecc");
        ReportItem image;
        image.type = ReportItem::Type::Image;
        image.w = 20;
        image.h = 10;
        image.file = "logo.png";
        t.bands[ReportTemplate::Summary].present = true;
        t.bands[ReportTemplate::Summary].height = 12;
        t.bands[ReportTemplate::Summary].items = {text, line, rect, image};
        const QByteArray json = ReportWriter::toJson(t);
        const ReportTemplate u = ReportTemplate::parse(json);
        QCOMPARE(ReportWriter::toJson(u), json);
        QCOMPARE(u.title, t.title);
        QCOMPARE(u.pageSize, t.pageSize);
        QCOMPARE(u.margins, t.margins);
        QVERIFY(!u.bands[ReportTemplate::MasterHeader].repeat);
        QCOMPARE(u.bands[ReportTemplate::Detail].rowsPerPage, 6);
        const QVector<ReportItem> &items = u.bands[ReportTemplate::Summary].items;
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[0].text, text.text);
        QCOMPARE(items[0].font.family, QString("楷体"));
        QVERIFY(items[0].font.bold && items[0].font.italic && items[0].font.underline && items[0].wrap);
        QCOMPARE(items[0].align, text.align);
        QCOMPARE(items[0].frame, QString("tb"));
        QCOMPARE(items[0].penWidth, 0.5);
        QCOMPARE(items[0].x, 1.25);
        QCOMPARE(items[1].w, -3.0);
        QCOMPARE(items[1].h, 4.0);
        QCOMPARE(items[2].fill, QColor("#ffeecc"));
        QCOMPARE(items[3].file, QString("logo.png"));
    }

    // A fault names the line it is on and what is wrong there.
    void faultsNameTheirLine_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QByteArray>("lineOf");
        QTest::addColumn<QString>("message");
        QTest::newRow("number as text") << QByteArray("\"x\": 10, \"y\": 0, \"w\": 22, \"h\": 6.5")
                                        << QByteArray("\"x\": \"10\", \"y\": 0, \"w\": 22, \"h\": 6.5")
                                        << QByteArray("[qdddb_s.spbh]") << "detail 第2项 的 x 不是数字";
        QTest::newRow("font size") << QByteArray("\"size\": 16, \"bold\": true}}")
                                   << QByteArray("\"size\": 0, \"bold\": true}}") << QByteArray("[qkhdb_s.gsmc]")
                                   << "pageHeader 第1项 的字号不对";
        QTest::newRow("expression") << QByteArray("[CAPITALS(qkhdb_s.ddje)]") << QByteArray("[CAPITALS(qkhdb_s.ddje]")
                                    << QByteArray("CAPITALS(qkhdb_s.ddje") << "masterFooter 第1项";
        QTest::newRow("unknown band") << QByteArray("\"pageFooter\": {") << QByteArray("\"pageFooterX\": {")
                                      << QByteArray("\"pageFooterX\"") << "报表带不认识：pageFooterX";
        QTest::newRow("missing comma") << QByteArray("\"text\": \"[qdddb_s.dw]\", ")
                                       << QByteArray("\"text\": \"[qdddb_s.dw]\" ") << QByteArray("[qdddb_s.dw]")
                                       << "格式不对";
    }
    void faultsNameTheirLine()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QByteArray, lineOf);
        QFETCH(QString, message);
        QByteArray text = readAll(noteFixture());
        QVERIFY(text.contains(from));
        text.replace(text.indexOf(from), from.size(), to);
        const int expected = ::lineOf(text, lineOf);
        int line = -1;
        QString error;
        try {
            ReportWriter::parseWithLine(text, "wbq_yhpc.rmf", &line);
        } catch (const ReportError &e) {
            error = e.text();
        }
        QCOMPARE(line, expected);
        QVERIFY2(error.startsWith(QStringLiteral("第%1行：").arg(expected)), qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // A broken template opens on the text tab, the faulty line marked; the page cannot be
    // designed until the text is sound again.
    void brokenTemplateOpensOnItsText()
    {
        QByteArray text = m_original;
        text.replace("\"x\": 10, \"y\": 0, \"w\": 22, \"h\": 6.5", "\"x\": \"10\", \"y\": 0, \"w\": 22, \"h\": 6.5");
        QVERIFY(writeAll(m_path, text));
        const int line = lineOf(text, "[qdddb_s.spbh]");
        auto d = open();
        auto *tabs = Drive::child<QTabWidget>(d.get(), "tabs");
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(!tabs->isTabEnabled(0));
        QCOMPARE(d->faultLine(), line);
        const QString fault = Drive::child<QLabel>(d.get(), "lblFault")->text();
        QVERIFY2(fault.contains(QStringLiteral("第%1行").arg(line)) && fault.contains("x 不是数字"), qPrintable(fault));
        // Mending the value by typing on that line opens the page again.
        auto *edit = Drive::child<QWidget>(d.get(), "edTemplate");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Home);
        for (int i = 0; i < 200 && !qobject_cast<QPlainTextEdit *>(edit)->textCursor().block().text().contains("\"x\": \"10\""); ++i)
            QTest::keyClick(edit, Qt::Key_Down);
        QTextCursor c = qobject_cast<QPlainTextEdit *>(edit)->textCursor();
        QCOMPARE(c.blockNumber() + 1, line);
        const int col = int(c.block().text().indexOf("\"10\""));
        QTest::keyClick(edit, Qt::Key_Home);
        for (int i = 0; i < col; ++i)
            QTest::keyClick(edit, Qt::Key_Right);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_Right);
        QTest::keyClick(edit, Qt::Key_Right);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTRY_VERIFY(tabs->isTabEnabled(0));
        QCOMPARE(d->faultLine(), 0);
        QCOMPARE(d->currentTemplate().bands[ReportTemplate::Detail].items[1].x, 10.0);
        QCOMPARE(d->templateText().toUtf8(), m_original);
    }

    // The company name dragged 5 mm, a column widened by its handle, an item nudged by the
    // keys, a font changed in the panel, undo and redo, save; the saved template prepares
    // to the new positions and the previous version stays beside it.
    void canvasEditsSaveAndPrint()
    {
        auto d = open();
        ReportCanvas *c = d->canvas();
        QCOMPARE(c->zoom(), 1.0);
        const double dpm = c->dotsPerMm();
        const ReportTemplate &t = d->currentTemplate();
        auto itemAt = [&](int band, int i) { return t.bands[band].items.at(i); };
        const Ref name{ReportTemplate::PageHeader, 0};
        QCOMPARE(itemAt(name.band, 0).text, QString("[qkhdb_s.gsmc]"));

        // Drag the company name 5 mm to the right (its box reaches the paper's edge at 8 mm)
        // and 3 mm down.
        const QPoint from = centre(c, name);
        drag(c, from, from + QPoint(qRound(5 * dpm), qRound(3 * dpm)));
        QCOMPARE(c->selection(), QVector<Ref>{name});
        QCOMPARE(itemAt(name.band, 0).x, 5.0);
        QCOMPARE(itemAt(name.band, 0).y, 3.0);

        // Widen the column "气体名称" by its right handle: 40 mm -> 45 mm.
        const Ref column{ReportTemplate::ColumnHeader, 2};
        QCOMPARE(itemAt(column.band, 2).text, QString("气体名称"));
        QTest::mouseClick(c, Qt::LeftButton, {}, centre(c, column));
        const QRectF r = c->itemRect(column);
        const QPoint edge(qRound(r.right()), qRound(r.center().y()));
        drag(c, edge, edge + QPoint(qRound(5 * dpm), 0));
        QCOMPARE(itemAt(column.band, 2).w, 45.0);
        QCOMPARE(itemAt(column.band, 2).x, 32.0);

        // Keys: arrow 1 mm, Shift 0.1 mm, Ctrl widens.
        const Ref number{ReportTemplate::MasterHeader, 3};
        QTest::mouseClick(c, Qt::LeftButton, {}, centre(c, number));
        QTest::keyClick(c, Qt::Key_Left);
        QTest::keyClick(c, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(c, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(c, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(itemAt(number.band, 3).x, 173.9);
        QCOMPARE(itemAt(number.band, 3).y, 0.1);
        QCOMPARE(itemAt(number.band, 3).w, 51.0);

        // The panel: font size 18 and not bold for the company name.
        QTest::mouseClick(c, Qt::LeftButton, {}, centre(c, name));
        auto *size = Drive::child<QDoubleSpinBox>(d.get(), "edFontSize");
        QCOMPARE(size->value(), 16.0);
        size->setFocus();
        QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(size, "18");
        QTest::keyClick(size, Qt::Key_Return);
        QCOMPARE(itemAt(name.band, 0).font.size, 18.0);
        QVERIFY(Drive::click(d.get(), "chkBold"));
        QVERIFY(!itemAt(name.band, 0).font.bold);

        // Undo twice, redo once: size 18 again, bold again.
        QVERIFY(Drive::click(d.get(), "btnUndo"));
        QVERIFY(itemAt(name.band, 0).font.bold);
        QCOMPARE(itemAt(name.band, 0).font.size, 18.0);
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(itemAt(name.band, 0).font.size, 16.0);
        QCOMPARE(size->value(), 16.0);
        QVERIFY(Drive::click(d.get(), "btnRedo"));
        QCOMPARE(itemAt(name.band, 0).font.size, 18.0);
        QVERIFY(itemAt(name.band, 0).font.bold);
        QVERIFY(d->canRedo());

        // Save: written, the shipped version kept beside it.
        QVERIFY(Drive::click(d.get(), "btnSave"));
        QVERIFY2(Msg::lastText().contains("模板已保存"), qPrintable(Msg::lastText()));
        QVERIFY(!d->modified());
        QCOMPARE(readAll(ReportFiles::backupPath(m_path)), m_original);
        const QByteArray saved = readAll(m_path);
        QCOMPARE(saved, d->templateText().toUtf8());

        // The saved template prepares to the new positions.
        const ReportTemplate back = ReportTemplate::load(m_path);
        const PreparedReport rep = ReportEngine::prepare(back, noteData());
        const ReportElement *company = findText(rep, "好运燃气");
        QVERIFY(company);
        QCOMPARE(company->rect.left(), back.margins.left() + 5);
        QCOMPARE(company->rect.top(), back.margins.top() + 3);
        QCOMPARE(company->font.size, 18.0);
        const ReportElement *header = findText(rep, "气体名称");
        QVERIFY(header);
        QCOMPARE(header->rect.width(), 45.0);
        const ReportElement *no = findText(rep, "单号：XS2612170010001");
        QVERIFY(no);
        QCOMPARE(no->rect.width(), 51.0);
    }

    // Rubber band, same width, copy and paste, band height by its edge, band added and removed.
    void selectionsAndBands()
    {
        QVERIFY(QFile::remove(m_path) && QFile::copy(noteFixture(), m_path));
        m_original = readAll(m_path);
        auto d = open();
        ReportCanvas *c = d->canvas();
        const double dpm = c->dotsPerMm();
        const ReportTemplate &t = d->currentTemplate();
        const int footer = ReportTemplate::MasterFooter;
        // Between the two rows of the footer, across three items of the second row.
        const double top = c->bandTop(footer);
        const QPointF o = c->pageOrigin();
        auto at = [&](double xMm, double yMm) {
            return QPoint(qRound(o.x() + (t.margins.left() + xMm) * dpm), qRound(o.y() + (top + yMm) * dpm));
        };
        drag(c, at(40, 7.5), at(95, 14));
        QCOMPARE(c->selection().size(), 3);
        QVERIFY(Drive::click(d.get(), "btnSameWidth"));
        QCOMPARE(t.bands[footer].items[4].w, 45.0);
        QVERIFY(Drive::click(d.get(), "btnAlignTop"));
        QCOMPARE(t.bands[footer].items[4].y, 8.0);

        // Copy one item and paste it: a copy 2 mm off.
        const Ref one{footer, 2};
        QTest::mouseClick(c, Qt::LeftButton, {}, centre(c, one));
        QCOMPARE(c->selection().size(), 1);
        QTest::keyClick(c, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(c, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(t.bands[footer].items.size(), 6);
        QCOMPARE(t.bands[footer].items[5].text, t.bands[footer].items[2].text);
        QCOMPARE(t.bands[footer].items[5].x, t.bands[footer].items[2].x + 2);
        QTest::keyClick(c, Qt::Key_Delete);
        QCOMPARE(t.bands[footer].items.size(), 5);

        // The footer 4 mm higher by its lower edge.
        const int y = qRound(c->bandBottomY(footer));
        const int x = qRound(o.x() + 100 * dpm);
        drag(c, QPoint(x, y), QPoint(x, y + qRound(4 * dpm)));
        QCOMPARE(t.bands[footer].height, 20.0);

        // A summary band added from the list and removed again.
        auto *add = Drive::child<QComboBox>(d.get(), "cbAddBand");
        add->setFocus();
        QTest::keyClick(add, Qt::Key_Down);
        QVERIFY(t.bands[ReportTemplate::Summary].present);
        QCOMPARE(c->currentBand(), int(ReportTemplate::Summary));
        QVERIFY(Drive::click(d.get(), "btnRemoveBand"));
        QVERIFY(!t.bands[ReportTemplate::Summary].present);
        // All of it undone step by step gives the file as it was.
        while (d->canUndo())
            QVERIFY(Drive::click(d.get(), "btnUndo"));
        QCOMPARE(d->templateText().toUtf8(), m_original);
    }

    // Dragged far past its band or off the page, an item stops at the band's edges (across:
    // the paper's), where preview and print still show it; so does a handle dragged away.
    void itemsStayInsideTheirBand()
    {
        auto d = open();
        ReportCanvas *c = d->canvas();
        const double dpm = c->dotsPerMm();
        const ReportTemplate &t = d->currentTemplate();
        const Ref name{ReportTemplate::PageHeader, 0};
        const double left = -t.margins.left(), right = t.pageSize.width() - t.margins.left();
        const double height = t.bands[name.band].height;
        auto item = [&] { return t.bands[name.band].items.at(name.index); };
        auto inside = [&] {
            const ReportItem it = item();
            return it.x >= left - 1e-9 && it.y >= 0 && it.x + it.w <= right + 1e-9 && it.y + it.h <= height + 1e-9;
        };
        QVERIFY(inside());

        QPoint from = centre(c, name);
        drag(c, from, from - QPoint(qRound(400 * dpm), qRound(300 * dpm)));   // off the page
        QVERIFY(inside());
        QCOMPARE(item().x, left);
        QCOMPARE(item().y, 0.0);
        from = centre(c, name);
        drag(c, from, from + QPoint(qRound(400 * dpm), qRound(300 * dpm)));
        QVERIFY(inside());
        QCOMPARE(item().x + item().w, right);
        QCOMPARE(item().y + item().h, height);

        // Its lower right handle dragged further: the item ends at the band's edges.
        const QRectF r = c->itemRect(name);
        const QPoint corner(qRound(r.right()), qRound(r.bottom()));
        drag(c, corner, corner + QPoint(qRound(400 * dpm), qRound(300 * dpm)));
        QVERIFY(inside());

        // Preview and print place it on the page.
        const PreparedReport rep = ReportEngine::prepare(d->currentTemplate(), noteData());
        const ReportElement *shown = findText(rep, "好运燃气");
        QVERIFY(shown);
        QVERIFY(QRectF(QPointF(0, 0), t.pageSize).contains(shown->rect));
    }

    // Position and size typed into the panel keep the item inside its band on the paper: the
    // company name typed 500 mm down stops at the band's foot, 999 mm wide at the paper's
    // right edge, and the status line says so; preview and print show it on the page.
    void typedPositionsAndSizesStayOnThePage()
    {
        auto d = open();
        ReportCanvas *c = d->canvas();
        const ReportTemplate &t = d->currentTemplate();
        const Ref name{ReportTemplate::PageHeader, 0};
        auto item = [&] { return t.bands[name.band].items.at(name.index); };
        QTest::mouseClick(c, Qt::LeftButton, {}, centre(c, name));
        QCOMPARE(c->selection(), QVector<Ref>{name});

        auto *top = Drive::child<QDoubleSpinBox>(d.get(), "edY");
        QVERIFY(Drive::fill(top, "500"));
        Drive::key(Qt::Key_Return);
        QCOMPARE(item().y + item().h, t.bands[name.band].height);
        QCOMPARE(top->value(), item().y);
        QVERIFY2(d->statusText().contains("已改为"), qPrintable(d->statusText()));

        auto *width = Drive::child<QDoubleSpinBox>(d.get(), "edW");
        QVERIFY(Drive::fill(width, "999"));
        Drive::key(Qt::Key_Tab);   // leaving the field takes the value as Enter does
        QCOMPARE(item().x + item().w, t.pageSize.width() - t.margins.left());
        QCOMPARE(width->value(), item().w);

        // Typed to the left of the paper: it starts at the paper's left edge.
        auto *left = Drive::child<QDoubleSpinBox>(d.get(), "edX");
        QVERIFY(Drive::fill(left, "-100"));
        Drive::key(Qt::Key_Return);
        QCOMPARE(item().x, -t.margins.left());
        QVERIFY(ReportFit::faults(t).isEmpty());

        const PreparedReport rep = ReportEngine::prepare(t, noteData());
        const ReportElement *shown = findText(rep, "好运燃气");
        QVERIFY(shown);
        QVERIFY(QRectF(QPointF(0, 0), t.pageSize).contains(shown->rect));
    }

    // A band's height, dragged by its lower edge far past the paper or typed into the panel,
    // stops where the band still fits one sheet with the bands printed on every page: the
    // lines of the note still print on the paper.
    void bandHeightsStayOnThePage()
    {
        auto d = open();
        ReportCanvas *c = d->canvas();
        const double dpm = c->dotsPerMm();
        const ReportTemplate &t = d->currentTemplate();
        const int header = ReportTemplate::PageHeader;
        const double room = ReportFit::bandRoom(t, header);
        QVERIFY(room > t.bands[header].height && room < t.pageSize.height());

        // The page header's edge dragged down to 267 mm on paper 140 mm high.
        const int x = qRound(c->pageOrigin().x() + 100 * dpm);
        const int y = qRound(c->bandBottomY(header));
        drag(c, QPoint(x, y), QPoint(x, qRound(c->pageOrigin().y() + 267 * dpm)));
        QCOMPARE(t.bands[header].height, room);
        QVERIFY2(ReportFit::faults(t).isEmpty(), qPrintable(ReportFit::faults(t).join('\n')));
        const PreparedReport rep = ReportEngine::prepare(t, noteData());
        const QRectF paper(QPointF(0, 0), t.pageSize);
        int lines = 0;
        for (const ReportPage &p : rep.pages)
            for (const ReportElement &e : p.elements)
                if (e.type == ReportItem::Type::Text && e.text == "液化气") {
                    ++lines;
                    QVERIFY2(paper.contains(e.rect), qPrintable(QString::number(e.rect.bottom())));
                }
        QCOMPARE(lines, 2);

        // The detail band picked by its name beside the page, 267 typed as its height.
        const int detail = ReportTemplate::Detail;
        QTest::mouseClick(c, Qt::LeftButton, {},
                          QPoint(qRound(c->pageOrigin().x() + t.pageSize.width() * dpm + 30), qRound(c->bandBottomY(detail) - 2)));
        QCOMPARE(c->currentBand(), detail);
        auto *height = Drive::child<QDoubleSpinBox>(d.get(), "edBandHeight");
        QVERIFY(height->isVisible());
        QVERIFY(Drive::fill(height, "267"));
        Drive::key(Qt::Key_Return);
        QCOMPARE(t.bands[detail].height, ReportFit::bandRoom(t, detail));
        QVERIFY(t.bands[detail].height < 267);
        QCOMPARE(height->value(), t.bands[detail].height);
        QVERIFY2(d->statusText().contains("已改为"), qPrintable(d->statusText()));
        QVERIFY2(ReportFit::faults(t).isEmpty(), qPrintable(ReportFit::faults(t).join('\n')));
    }

    // Paper made too narrow for what stands on it: the save names what would not print and
    // asks; No keeps the file as it was, Yes saves.
    void saveWarnsOfWhatWouldNotPrint()
    {
        auto d = open();
        ReportCanvas *c = d->canvas();
        const double dpm = c->dotsPerMm();
        const ReportTemplate &t = d->currentTemplate();
        // A click on the paper below the bands shows the page's properties.
        QTest::mouseClick(c, Qt::LeftButton, {},
                          QPoint(qRound(c->pageOrigin().x() + 100 * dpm), qRound(c->pageOrigin().y() + 130 * dpm)));
        QCOMPARE(c->currentBand(), -1);
        auto *paperWidth = Drive::child<QDoubleSpinBox>(d.get(), "edPageWidth");
        QVERIFY(paperWidth->isVisible());
        QVERIFY(Drive::fill(paperWidth, "150"));
        Drive::key(Qt::Key_Return);
        QCOMPARE(t.pageSize.width(), 150.0);

        bool answer = false;
        Msg::setScript([&](const Msg::Shown &s) { return s.kind == Msg::Kind::Question ? answer : true; });
        QVERIFY(Drive::click(d.get(), "btnSave"));
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Question);
        const QString asked = Msg::lastText();
        QVERIFY2(asked.contains("打印出来会缺少") && asked.contains("页眉 文字“[qkhdb_s.gsmc]”"), qPrintable(asked));
        QVERIFY2(!asked.contains("地址：[qkhdb_s.gsdz]"), qPrintable(asked));   // 8 + 140 mm: on the paper
        QCOMPARE(readAll(m_path), m_original);
        QVERIFY(d->modified());

        answer = true;
        QVERIFY(Drive::click(d.get(), "btnSave"));
        QVERIFY2(Msg::lastText().contains("模板已保存"), qPrintable(Msg::lastText()));
        QVERIFY(readAll(m_path).contains(R"("width": 150)"));
    }

    // "恢复默认模板" where the folder has no such template: the question does not promise a
    // previous version, none is written, and the shipped template is there afterwards.
    void restoreWhereNoTemplateIsThere()
    {
        QVERIFY(QFile::remove(m_path));
        auto d = open();
        QVERIFY(Drive::click(d.get(), "btnRestore"));
        QVERIFY(Msg::log().size() >= 2);
        const QString asked = Msg::log().at(Msg::log().size() - 2).text;
        QCOMPARE(Msg::log().at(Msg::log().size() - 2).kind, Msg::Kind::Question);
        QVERIFY2(!asked.contains(".bak") && asked.contains("还没有这个模板"), qPrintable(asked));
        QVERIFY2(Msg::lastText().contains("已恢复默认模板") && !Msg::lastText().contains(".bak"), qPrintable(Msg::lastText()));
        QCOMPARE(readAll(m_path), m_original);
        QVERIFY(!QFile::exists(ReportFiles::backupPath(m_path)));

        // Restored once more over the same text: still nothing kept, nothing promised.
        QVERIFY(Drive::click(d.get(), "btnRestore"));
        const QString again = Msg::log().at(Msg::log().size() - 2).text;
        QVERIFY2(!again.contains(".bak") && again.contains("和默认模板相同"), qPrintable(again));
        QVERIFY(!QFile::exists(ReportFiles::backupPath(m_path)));
    }

    // No shipped template stands off its paper or holds a band too tall for it.
    void shippedTemplatesFitTheirPaper()
    {
        for (const QString &f : QDir(deliveredDir()).entryList({"*.rmf"})) {
            const ReportTemplate t = ReportTemplate::parse(readAll(deliveredDir() + "/" + f), f);
            QVERIFY2(ReportFit::faults(t).isEmpty(), qPrintable(f + "\n" + ReportFit::faults(t).join('\n')));
        }
    }

    // A text with a field the staging table lacks is not saved; the number format is set
    // from the panel; "恢复默认模板" writes the shipped template back.
    void formatsFieldCheckAndRestore()
    {
        auto d = open();
        ReportCanvas *c = d->canvas();
        const ReportTemplate &t = d->currentTemplate();
        const Ref price{ReportTemplate::Detail, 7};
        QCOMPARE(t.bands[price.band].items[7].text, QString("[FORMAT(qdddb_s.dj, \"0.00\")]"));
        QTest::mouseClick(c, Qt::LeftButton, {}, centre(c, price));
        auto *format = Drive::child<QComboBox>(d.get(), "cbFormat");
        QCOMPARE(format->currentText(), QString("0.00"));
        format->setFocus();
        QTest::keyClick(format, Qt::Key_Down);   // 0.## next
        QCOMPARE(t.bands[price.band].items[7].text, QString("[FORMAT(qdddb_s.dj, \"0.##\")]"));
        QTest::keyClick(format, Qt::Key_Home);
        QCOMPARE(t.bands[price.band].items[7].text, QString("[qdddb_s.dj]"));

        // A field typed into the text that the staging table does not have.
        auto *text = Drive::child<QLineEdit>(d.get(), "edText");
        text->setFocus();
        text->selectAll();
        QTest::keyClicks(text, "[qdddb_s.nosuch]");
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(t.bands[price.band].items[7].text, QString("[qdddb_s.nosuch]"));
        QVERIFY(Drive::click(d.get(), "btnSave"));
        QVERIFY2(Msg::lastText().contains("没有保存") && Msg::lastText().contains("nosuch"), qPrintable(Msg::lastText()));
        QCOMPARE(readAll(m_path), m_original);

        // Inserting a field from the list.
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Delete);
        auto *field = Drive::child<QComboBox>(d.get(), "cbField");
        field->setCurrentIndex(field->findText("qdddb_s.dj"));
        QVERIFY(Drive::click(d.get(), "btnInsertField"));
        QCOMPARE(t.bands[price.band].items[7].text, QString("[qdddb_s.dj]"));
        QVERIFY(Drive::click(d.get(), "btnSave"));
        QVERIFY(Msg::lastText().contains("模板已保存"));
        QVERIFY(readAll(m_path) != m_original);

        QVERIFY(Drive::click(d.get(), "btnRestore"));
        QVERIFY2(Msg::lastText().contains("已恢复默认模板"), qPrintable(Msg::lastText()));
        QCOMPARE(readAll(m_path), m_original);
        QVERIFY(readAll(ReportFiles::backupPath(m_path)).contains("[qdddb_s.dj]"));
        QCOMPARE(d->templateText().toUtf8(), m_original);
        QCOMPARE(t.bands[price.band].items[7].text, QString("[FORMAT(qdddb_s.dj, \"0.00\")]"));
        QVERIFY(!d->modified());
    }

    // New items in a band picked by its name beside the page, their properties typed in
    // the panel; the text tab leaves the page tools idle.
    void newItemsTakeTheirProperties()
    {
        auto d = open();
        ReportCanvas *c = d->canvas();
        const ReportTemplate &t = d->currentTemplate();
        const int footer = ReportTemplate::PageFooter;
        const double dpm = c->dotsPerMm();
        QTest::mouseClick(c, Qt::LeftButton, {},
                          QPoint(qRound(c->pageOrigin().x() + t.pageSize.width() * dpm + 30), qRound(c->bandBottomY(footer) - 5)));
        QCOMPARE(c->currentBand(), footer);
        QVERIFY(c->selection().isEmpty());
        QVERIFY(Drive::click(d.get(), "btnAddText"));
        QCOMPARE(t.bands[footer].items.size(), 5);
        QCOMPARE(c->selection(), (QVector<Ref>{Ref{footer, 4}}));
        auto *text = Drive::child<QLineEdit>(d.get(), "edText");
        text->setFocus();
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Delete);
        QInputMethodEvent chinese;   // what an input method hands over
        chinese.setCommitString("经办：");
        QApplication::sendEvent(text, &chinese);
        QTest::keyClicks(text, "[qkhdb_s.czy]");
        QTest::keyClick(text, Qt::Key_Return);
        QVERIFY(Drive::click(d.get(), "chkFrameB"));
        auto *align = Drive::child<QComboBox>(d.get(), "cbAlign");
        align->setFocus();
        QTest::keyClick(align, Qt::Key_Down);
        auto *x = Drive::child<QDoubleSpinBox>(d.get(), "edX");
        x->setFocus();
        QTest::keyClick(x, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(x, "100");
        QTest::keyClick(x, Qt::Key_Return);
        QVERIFY(Drive::click(d.get(), "btnAddLine"));
        auto *pen = Drive::child<QDoubleSpinBox>(d.get(), "edPenWidth");
        pen->setFocus();
        QTest::keyClick(pen, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pen, "0.5");
        QTest::keyClick(pen, Qt::Key_Return);
        QVERIFY(Drive::click(d.get(), "btnSave"));
        QVERIFY2(Msg::lastText().contains("模板已保存"), qPrintable(Msg::lastText()));
        const QString saved = QString::fromUtf8(readAll(m_path));
        QVERIFY2(saved.contains(R"({"type": "text", "x": 100, "y": 0, "w": 30, "h": 6, "text": "经办：[qkhdb_s.czy]", "align": "center", )"
                                R"("font": {"family": "宋体", "size": 10}, "frame": "b"})"),
                 qPrintable(saved));
        QVERIFY2(saved.contains(R"({"type": "line", "x1": 0, "y1": 0, "x2": 30, "y2": 0, "width": 0.5})"), qPrintable(saved));

        auto *tabs = Drive::child<QTabWidget>(d.get(), "tabs");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(!Drive::child<QPushButton>(d.get(), "btnAddText")->isEnabled());
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
        QVERIFY(Drive::child<QPushButton>(d.get(), "btnAddText")->isEnabled());
    }

    // A save that does not fit on the disk: the want of room is told, the template and its
    // previous version stay as they were, nothing is left beside them, and the window
    // keeps the change for another try.
    void saveOnAFullDisk()
    {
        auto d = open();
        ReportCanvas *c = d->canvas();
        QTest::mouseClick(c, Qt::LeftButton, {}, centre(c, Ref{ReportTemplate::PageHeader, 1}));
        QTest::keyClick(c, Qt::Key_Down);
        {
            FileSizeLimit limit(1024);
            QVERIFY(Drive::click(d.get(), "btnSave"));
        }
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Warning);
        // (the previous version, kept first, is what did not fit)
        QCOMPARE(Msg::lastText(), FileSizeLimit::message(ReportFiles::backupPath(m_path)));
        QCOMPARE(readAll(m_path), m_original);
        QCOMPARE(FileSizeLimit::files(m_dir.path()), QStringList{"wbq_yhpc.rmf"});
        QVERIFY(d->modified());
    }

    // When the previous version cannot be kept, nothing is written and the reason is shown.
    void saveThatCannotKeepThePreviousVersionWritesNothing()
    {
        QVERIFY(QDir().mkpath(ReportFiles::backupPath(m_path)));   // a folder where the copy would go
        auto d = open();
        ReportCanvas *c = d->canvas();
        QTest::mouseClick(c, Qt::LeftButton, {}, centre(c, Ref{ReportTemplate::PageHeader, 1}));
        QTest::keyClick(c, Qt::Key_Down);
        QCOMPARE(d->currentTemplate().bands[ReportTemplate::PageHeader].items[1].y, 10.0);
        QVERIFY(Drive::click(d.get(), "btnSave"));
        QVERIFY2(Msg::lastText().startsWith("模板没有保存") && Msg::lastText().count('\n') == 1,
                 qPrintable(Msg::lastText()));   // the path, then the system's reason
        QCOMPARE(readAll(m_path), m_original);
        QVERIFY(d->modified());
        QVERIFY(QDir(ReportFiles::backupPath(m_path)).removeRecursively());
    }
};

QTEST_MAIN(TstReportDesigner)
#include "tst_reportdesigner.moc"
