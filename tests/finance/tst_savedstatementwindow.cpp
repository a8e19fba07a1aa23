#include "uidrive.h"
#include "windowfixture.h"
#include "admin/session.h"
#include "app/global.h"
#include "common/ui/tbrdateform.h"
#include "data/dialect.h"
#include "finance/ui/statementwindow.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/report/ui/reportpreview.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/desktop.h"
#include "xlsread.h"
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// The saved statements of the receivables window, driven as an operator would once the
// hidden save button and history tab are shown: save, save again, look up, correct a line
// through the pop-up menu and its dialog, export, print to PDF, delete. As delivered,
// neither entry point is visible.
class TstSavedStatementWindow : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
    TestDb *m_db = nullptr;                      // the fixture's database
    std::function<void(QDialog *)> m_person;     // works in the dialog while it runs; none: cancelled

    // Clicks into the field, selects its text, erases it and types, key by key.
    static void typeInto(QLineEdit *e, const QString &text)
    {
        QTest::mouseClick(e, Qt::LeftButton);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(e, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    static QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
    static QStringList column(DBGrid *g, const QString &field)
    {
        const GridModel *m = g->gridModel();
        int c = 0;
        while (c < m->columns().size() && m->columns()[c].field != field)
            ++c;
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->displayText(r, c);
        return out;
    }
    // A right click on the row opens the pop-up menu; the item is clicked where it is shown.
    static void menuOnRow(StatementWindow &w, int row, const char *item)
    {
        DBGrid *g = w.savedLinesGrid();
        Drive::clickCell(g, row, 0);
        const QPoint pos = Drive::cellCentre(g, g->model()->index(row, 0));
        QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, g->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(g->viewport(), &ev);
        QMenu *m = w.savedLinesMenu();
        QTRY_VERIFY(m->isVisible());
        QAction *a = m->findChild<QAction *>(item);
        QVERIFY2(a, item);
        Drive::clickWhereItStands(m, m->actionGeometry(a).center());
    }
    int savedCount(const char *table) { return m_db->scalar(QString("select count(*) from ") + table).toInt(); }
    void compute(StatementWindow &w, const QString &from, const QString &to)
    {
        typeInto(edit(&w, "Edit1"), "K1");
        typeInto(edit(&w, "Edit4"), "甲厂");
        typeInto(edit(&w, "Edit2"), from);
        typeInto(edit(&w, "Edit3"), to);
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QVERIFY(w.oneGrid()->gridModel()->rowCount() > 0);
    }

private slots:
    void init()
    {
        m_fx.start({"wbqck2w_dz.rmf"});
        m_db = &m_fx.db();
        TestDb &db = *m_db;
        db.exec("insert into q_khhzb (khbh, khmc) values ('K1', '甲厂')");
        const auto sale = [&](QDate d, const char *djh, double je) {
            db.exec("insert into q_xszlcwb (djh, drq, khbh, spmc, xhgg, dw, sl, dj, je, lx) values "
                    "(:djh, :d, 'K1', '液化气', 15, '瓶', 1, :je, :je, '销售')",
                    {{"djh", djh}, {"d", Dialect::dateParam(d)}, {"je", je}});
        };
        sale(QDate(2026, 1, 10), "XS1", 100.1);
        sale(QDate(2026, 2, 10), "XS2", 200.2);
        sale(QDate(2026, 3, 10), "XS3", 300.3);
        m_person = nullptr;
        m_fx.dialogs = [this](QDialog *d) { return m_person ? Drive::runModal(d, m_person) : int(QDialog::Rejected); };
    }
    void cleanup() { m_fx.stop(); }

    void deliveredWithoutEntryPoints()
    {
        TFormcwskgl w;
        w.resize(1400, 800);
        QVERIFY(Drive::showActive(&w));
        auto *save = w.findChild<QPushButton *>("BitBtn3");
        QVERIFY(save && !save->isVisible());
        const int history = w.pages()->indexOf(w.findChild<QWidget *>("TabSheet2"));
        QCOMPARE(history, 1);
        QVERIFY(!w.pages()->isTabVisible(history));
        // The tab bar offers the two other tabs only, whatever is keyed or wheeled.
        QTabBar *bar = w.pages()->tabBar();
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(bar, i % 2 ? Qt::Key_Left : Qt::Key_Right);
            QVERIFY(w.pages()->currentIndex() != history);
            QTest::keyClick(w.pages(), Qt::Key_Tab, Qt::ControlModifier);
            QVERIFY(w.pages()->currentIndex() != history);
            QTest::keyClick(w.pages(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(w.pages()->currentIndex() != history);
        }
        compute(w, "2026-01-01", "2026-06-30");
        QVERIFY(!save->isVisible());
        // The payables window has neither.
        TFormcwzcdzgl p;
        QVERIFY(!p.findChild<QWidget *>("BitBtn3") && !p.findChild<QWidget *>("TabSheet2"));
    }

    void saveLookUpCorrectPrintDelete()
    {
        TFormcwskgl w;
        w.resize(1400, 800);
        QVERIFY(Drive::showActive(&w));
        // What it would take to use them: show the button and the tab.
        auto *save = w.findChild<QPushButton *>("BitBtn3");
        save->show();
        w.pages()->setTabVisible(1, true);
        w.pages()->setTabEnabled(1, true);

        // Nothing computed: the save does nothing.
        QVERIFY(Drive::click(&w, "BitBtn3"));
        QVERIFY(Msg::log().isEmpty());
        compute(w, "2026-01-01", "2026-06-30");
        const int lines = w.oneGrid()->gridModel()->rowCount();
        QVERIFY(Drive::click(&w, "BitBtn3"));
        QCOMPARE(Msg::log().at(Msg::log().size() - 2).text, QString("您确定要保存当前的对账数据吗？"));
        QCOMPARE(Msg::log().at(Msg::log().size() - 2).kind, Msg::Kind::Question);
        QCOMPARE(Msg::lastText(), QString("数据保存成功，可以到历史对账查询里查询！"));
        QVERIFY(Drive::click(&w, "BitBtn3"));   // the same party and period again: still one copy
        QCOMPARE(savedCount("x_cwhzb"), 1);
        QCOMPARE(savedCount("x_cwmxb"), lines);
        // Answered No: nothing saved; an empty code: the message.
        Msg::setScript([](const Msg::Shown &s) { return s.kind != Msg::Kind::Question; });
        compute(w, "2026-02-01", "2026-03-31");
        QVERIFY(Drive::click(&w, "BitBtn3"));
        QCOMPARE(savedCount("x_cwhzb"), 1);
        Msg::setScript([](const Msg::Shown &) { return true; });
        typeInto(edit(&w, "Edit1"), "");
        QVERIFY(Drive::click(&w, "BitBtn3"));
        QCOMPARE(Msg::lastText(), QString("客户名称不能为空！"));
        typeInto(edit(&w, "Edit1"), "K1");
        QVERIFY(Drive::click(&w, "BitBtn3"));   // February to March, overlapping January to June: a second statement
        QCOMPARE(savedCount("x_cwhzb"), 2);
        const int innerLines = w.oneGrid()->gridModel()->rowCount();

        // The history: both statements start within 1 January .. 1 February.
        QTabBar *bar = w.pages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        QCOMPARE(w.pages()->currentWidget()->objectName(), QString("TabSheet2"));
        QCOMPARE(edit(&w, "Edit6")->text(), QDate::currentDate().addDays(-30).toString("yyyy-MM-dd"));
        // The start date's ">>>" shows with its field; the picker's 确定 writes today and
        // moves on to the end date.
        m_person = [](QDialog *d) {
            if (qobject_cast<TBrDateForm *>(d))
                QVERIFY(Drive::click(d, "BitBtn5"));
        };
        typeInto(edit(&w, "Edit6"), "2000-01-01");
        QVERIFY(w.findChild<QPushButton *>("BitBtn14")->isVisible());
        QVERIFY(!w.findChild<QPushButton *>("BitBtn15")->isVisible());
        QVERIFY(Drive::click(&w, "BitBtn14"));
        QCOMPARE(edit(&w, "Edit6")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QTRY_VERIFY(edit(&w, "Edit7")->hasFocus());
        QVERIFY(!w.findChild<QPushButton *>("BitBtn14")->isVisible());
        m_person = nullptr;
        typeInto(edit(&w, "Edit6"), "");
        QVERIFY(Drive::click(&w, "BitBtn10"));
        QCOMPARE(Msg::lastText(), QString("账期开始日期不能为空！"));
        typeInto(edit(&w, "Edit5"), "甲");
        typeInto(edit(&w, "Edit6"), "2026-01-01");
        typeInto(edit(&w, "Edit7"), "2026-02-01");
        QVERIFY(Drive::click(&w, "BitBtn10"));
        DBGrid *sums = w.savedSummaryGrid(), *saved = w.savedLinesGrid();
        QCOMPARE(column(sums, "ksrq"), (QStringList{"2026-01-01", "2026-02-01"}));
        QCOMPARE(column(sums, "bqxsje"), (QStringList{"600.60", "500.50"}));
        QCOMPARE(column(sums, "bqjyje"), (QStringList{"600.60", "600.60"}));
        QCOMPARE(saved->gridModel()->rowCount(), lines);
        Drive::clickCell(sums, 1, 0);
        QCOMPARE(saved->gridModel()->rowCount(), innerLines);
        QCOMPARE(column(saved, "strdrq"), (QStringList{"上期余额(欠款)", "2026-02-10", "小计", "2026-03-10", "小计", "总计"}));

        // Correct the February line: a text that is no number is refused in the dialog.
        int dialogs = 0;
        m_person = [&](QDialog *d) {
            auto *x = qobject_cast<TFormxgcwdz *>(d);
            if (!x)
                return;
            ++dialogs;
            [&] {
                QCOMPARE(x->windowTitle(), QString("修改记录"));
                QCOMPARE(edit(x, "Edit1")->text(), QString("200.2"));
                QCOMPARE(edit(x, "Edit2")->text(), QString());
                typeInto(edit(x, "Edit1"), "2OO");
                QVERIFY(Drive::click(x, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("销售金额“2OO”不是有效的数字！"));
                QVERIFY(x->isVisible());
                typeInto(edit(x, "Edit1"), "250.05");
                typeInto(edit(x, "Edit2"), "0.1");
                typeInto(edit(x, "Edit4"), "已核对");
                QVERIFY(Drive::click(x, "BitBtn1"));
            }();
        };
        // The summary's cursor moved by key does not change the lines shown, nor which
        // statement they are reloaded from after the edit.
        sums->setFocus();
        QTest::keyClick(sums, Qt::Key_Up);
        QCOMPARE(sums->currentRow(), 0);
        menuOnRow(w, 1, "N1");
        QCOMPARE(dialogs, 1);
        QCOMPARE(saved->gridModel()->rowCount(), innerLines);
        QCOMPARE(saved->currentRow(), 1);
        QCOMPARE(column(saved, "je").at(1), QString("250.05"));
        QCOMPARE(column(saved, "yfkje").at(1), QString("0.10"));
        QCOMPARE(column(saved, "bzsm").at(1), QString("已核对"));
        QCOMPARE(column(saved, "je").last(), QString("500.50"));   // totals stay as saved
        QCOMPARE(m_db->scalar("select count(*) from x_cwmxb where bzsm = '已核对'").toInt(), 1);
        Drive::clickCell(sums, 1, 0);
        // Cancelled: nothing changes.
        m_person = nullptr;
        menuOnRow(w, 3, "N1");
        QCOMPARE(column(saved, "je").at(3), QString("300.30"));

        // Export of the lines, read back.
        if (!XlsRead::python().isEmpty()) {
            const QString file = m_db->dir() + "/lines.xls";
            m_fx.exportTo(file);
            QVERIFY(Drive::click(&w, "BitBtn11"));
            QString err;
            const QJsonArray rows = XlsRead::sheet(file, &err);
            QVERIFY2(rows.size() == innerLines + 1, qPrintable(err));
            QCOMPARE(rows[0].toArray()[1].toObject()["v"].toString(), QString("派车单号"));
            QCOMPARE(rows[2].toArray()[4].toObject()["v"].toDouble(), 250.05);
            FileDialogs::clearHook();   // the preview's save dialog below is answered in it
        }

        // Print the selected statement, then keep it as a PDF from the preview.
        QString previewText;
        m_fx.previewPerson = [&](ReportPreview *p) {
            previewText = p->report().allText();
            QVERIFY(Drive::click(p, "btnPdf"));   // its save dialog keeps the suggested name
            p->accept();
        };
        QVERIFY(Drive::click(&w, "BitBtn13"));
        QCOMPARE(m_fx.suggested.size(), 1);
        const QString pdf = QDir(m_fx.saveDir).filePath(m_fx.suggested.first());
        for (const QString &s : {"长风气体公司", "甲厂", "账期：2026-02-01 到 2026-03-31", "250.05", "已核对", "500.50", "操作员甲"})
            QVERIFY2(previewText.contains(s), qPrintable(s + "\n" + previewText));
        QVERIFY(!previewText.contains("2026-01-10"));   // January's sale belongs to the other statement
        QCOMPARE(column(saved, "zdjh").size(), innerLines);
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (!pdftotext.isEmpty()) {
            QVERIFY(QFile::exists(pdf));
            QProcess p;
            p.start(pdftotext, {"-layout", pdf, "-"});
            QVERIFY(p.waitForFinished(30000));
            const QString text = QString::fromUtf8(p.readAllStandardOutput());
            for (const QString &s : {"甲厂", "250.05", "500.50"})
                QVERIFY2(text.contains(s), qPrintable(s + "\n" + text));
        }

        // Delete the January to June statement: the other one keeps every line.
        Drive::clickCell(sums, 0, 0);
        QVERIFY(Drive::click(&w, "BitBtn21"));
        QCOMPARE(Msg::log().at(Msg::log().size() - 2).text, QString("您确定要删除选择的对账数据吗？"));
        QCOMPARE(Msg::lastText(), QString("数据删除成功！"));
        QCOMPARE(column(sums, "ksrq"), QStringList{"2026-02-01"});
        QCOMPARE(saved->gridModel()->rowCount(), innerLines);
        QCOMPARE(savedCount("x_cwhzb"), 1);
        QCOMPARE(savedCount("x_cwmxb"), innerLines);

        // The customer pick searches the customer-name table.
        QTest::mouseClick(edit(&w, "Edit5"), Qt::LeftButton);
        QVERIFY(Drive::click(&w, "BitBtn16"));
        QCOMPARE(Msg::lastText(), QString("没有查询到您需要的记录！"));
        m_db->exec("insert into w_khmcb (khbh, khmc, pyzjh) values ('K1', '甲厂', 'JC')");
        m_person = [](QDialog *d) {
            auto *pick = qobject_cast<PickListDialog *>(d);
            if (!pick)
                return;
            Drive::clickCell(pick->grid(), 0, 0);
            QVERIFY(Drive::click(pick, qPrintable(pick->profile().confirmButton)));
        };
        typeInto(edit(&w, "Edit5"), "jc");
        QVERIFY(Drive::click(&w, "BitBtn16"));
        QCOMPARE(edit(&w, "Edit5")->text(), QString("甲厂"));
        // "返回" closes the window.
        QVERIFY(Drive::click(&w, "BitBtn12"));
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TstSavedStatementWindow)
#include "tst_savedstatementwindow.moc"
