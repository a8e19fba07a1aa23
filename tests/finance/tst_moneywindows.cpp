#include "windowfixture.h"
#include "printedpdf.h"
#include "xlsread.h"
#include "admin/session.h"
#include "app/global.h"
#include "documents/printpipeline.h"
#include "finance/ui/expensewindows.h"
#include "finance/ui/moneywindows.h"
#include "finance/summaryphrases.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/desktop.h"
#include "platform/report/ui/reportpreview.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/statuspanels.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

// Receipts, supplier payments and daily expenses driven as an operator does: typing into
// the fields, clicking the buttons and the grid rows.
class TstMoneyWindows : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
    TestDb *m_db = nullptr;   // the fixture's database
    std::function<void(QDialog *)> m_dialog;  // the entry dialogs
    std::function<void(TFormdczyxx *, DBGrid *)> m_phrases;   // the phrase list
    QString m_pickValue;                      // pick lists: the row whose first column holds it

    static bool showActive(QDialog *d)
    {
        d->show();
        QApplication::setActiveWindow(d);
        return QTest::qWaitForWindowActive(d);
    }
    // The person works in each modal dialog while it runs: a pick list's row of `m_pickValue`
    // clicked and taken with Enter, the phrase list as `m_phrases` says, the others as `m_dialog`.
    int hook(QDialog *d)
    {
        if (auto *p = qobject_cast<TFormdczyxx *>(d); p && m_phrases)
            return Drive::runModal(p, [this, p](QDialog *) { m_phrases(p, p->grid()); });
        if (auto *p = qobject_cast<PickListDialog *>(d))
            return Drive::runModal(p, [this, p](QDialog *) {
                DBGrid *g = p->grid();
                for (int r = 0; r < g->gridModel()->rowCount(); ++r)
                    if (g->gridModel()->displayText(r, 0) == m_pickValue) {
                        Drive::clickCell(g, r, 0);
                        QTest::keyClick(g, Qt::Key_Return);
                        break;
                    }
            });
        if (m_dialog)
            return Drive::runModal(d, [this](QDialog *d) { m_dialog(d); });
        return QDialog::Rejected;
    }
    static QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
    // Keys into one field, as the keyboard gives them (Chinese characters as committed key text).
    static void keysInto(QWidget *target, const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(target, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    static void type(QWidget *w, const char *name, const QString &text)
    {
        QLineEdit *e = edit(w, name);
        QVERIFY2(e, name);
        // click at the end of the field, erase what is there, type
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 3, e->height() / 2));
        if (QApplication::focusWidget() != e)
            e->setFocus();
        for (int i = e->text().size(); i > 0; --i)
            QTest::keyClick(e, Qt::Key_Backspace);
        keysInto(e, text);
    }
    static void typeCombo(QWidget *w, const char *name, const QString &text)
    {
        auto *c = w->findChild<QComboBox *>(name);
        QVERIFY2(c, name);
        QLineEdit *e = c->lineEdit();
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 3, e->height() / 2));
        if (QApplication::focusWidget() != e)
            e->setFocus();
        for (int i = e->text().size(); i > 0; --i)
            QTest::keyClick(e, Qt::Key_Backspace);
        keysInto(e, text);
    }
    static void clickRow(DBGrid *g, int row) { Drive::clickCell(g, row, 0); }
    // A receipt of `amount` from 华东厂 typed into the entry dialog, its customer picked.
    void fillReceipt(QDialog *d, const QString &amount)
    {
        type(d, "Edit1", "收到货款");
        type(d, "Edit2", amount);
        type(d, "Edit4", "华东");
        m_pickValue = "K0001";
        QVERIFY(Drive::click(d, "BitBtn5"));
    }
    static QString total(QWidget *w) { return w->findChild<StatusPanels *>("sb1")->panelText(1); }
    // The phrase list, once the dialog's "选择" opens it, in a person's hands.
    void onPhraseList(const std::function<void(TFormdczyxx *, DBGrid *)> &person) { m_phrases = person; }
    // A grid cell typed over: its row clicked, F2, all of it selected, the text, Enter.
    static void typeOverCell(DBGrid *g, int row, const QString &text)
    {
        clickRow(g, row);
        QTest::keyClick(g, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != g);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        Drive::type(text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    static QStringList column(DBGrid *g, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < g->gridModel()->rowCount(); ++r)
            out << g->gridModel()->value(r, field).toString();
        return out;
    }

private slots:
    void init()
    {
        m_fx.start({"stpt.rmf"});
        m_db = &m_fx.db();
        m_db->exec("insert into q_khhzb (khbh, khmc, lxr, lxdh) values ('K0001', '华东厂', '张三', '1'), ('K0002', '华北厂', '王五', '2')");
        m_db->exec("insert into q_gyshzb (gysbh, gysmc, lxr) values ('G0001', '天然气公司', '李四'), ('G0002', '氧气站', '赵六')");
        m_db->exec("insert into s_fzb (nr, bz) values ('现金', '结账方式'), ('微信', '结账方式')");
        m_dialog = nullptr;
        m_phrases = nullptr;
        m_fx.dialogs = [this](QDialog *d) { return hook(d); };
    }
    void cleanup() { m_fx.stop(); }

    // A receipt entered, previewed, saved, listed with its total, reprinted and deleted.
    void receiptFlow()
    {
        TFormcwszgl list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QDate today = QDate::currentDate();
        QCOMPARE(edit(&list, "Edit2")->text(), QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd"));
        QCOMPARE(total(&list), QString("0"));
        QVERIFY(!list.pages()->isTabVisible(1) && !list.pages()->isTabVisible(2));
        QCOMPARE(list.pages()->tabText(0), QString("应收款管理"));

        QString number;
        m_dialog = [&](QDialog *d) {
            number = edit(d, "edjh")->text();
            [&] {
                QCOMPARE(number, "CW" + today.toString("yyMMdd") + "00100001");
                QCOMPARE(edit(d, "Edit3")->text(), today.toString("yyyy-MM-dd"));
                // the save's checks in their order, nothing written
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("摘要不能为空！"));
                type(d, "Edit1", "收到货款");
                type(d, "Edit2", "12a3b4.5x6");   // the key filter drops the letters
                QCOMPARE(edit(d, "Edit2")->text(), QString("1234.56"));
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("客户编号不能为空！"));
                QCOMPARE(QApplication::focusWidget(), edit(d, "Edit7"));
                type(d, "Edit4", "华");
                m_pickValue = "K0001";
                QVERIFY(Drive::click(d, "BitBtn5"));
                QCOMPARE(edit(d, "Edit4")->text(), QString("华东厂"));
                QCOMPARE(edit(d, "Edit7")->text(), QString("K0001"));
                type(d, "Edit2", "1.2.3");
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("收款金额“1.2.3”不是有效的数字！"));
                QCOMPARE(m_db->scalar("select count(*) from dd_hkb").toInt(), 0);
                QCOMPARE(edit(d, "Edit1")->text(), QString("收到货款"));   // fields kept
                type(d, "Edit2", "1234.56");
                QVERIFY(Drive::click(d, "BitBtn6"));
                QVERIFY2(m_fx.previewText.contains("壹仟贰佰叁拾肆元伍角陆分") && m_fx.previewText.contains("华东厂")
                             && m_fx.previewText.contains("现金") && m_fx.previewText.contains("长风气体公司"),
                         qPrintable(m_fx.previewText));
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("数据保存成功！"));
                QCOMPARE(edit(d, "Edit1")->text(), QString());
                QCOMPARE(edit(d, "edjh")->text(), "CW" + today.toString("yyMMdd") + "00100002");
                // a preview right after the save: nothing to preview
                QVERIFY(Drive::click(d, "BitBtn6"));
                QCOMPARE(Msg::lastText(), QString("摘要不能为空！"));
                QVERIFY(Drive::click(d, "BitBtn2"));
            }();
        };
        QVERIFY(Drive::click(&list, "BitBtn2"));
        QCOMPARE(column(list.grid(), "zddh"), QStringList{number});
        QCOMPARE(total(&list), QString("1234.56"));
        QCOMPARE(m_db->scalar("select count(*) from x_zyb where zymc = '收到货款'").toInt(), 1);

        // reprint: the stored amount in capitals, the reprinting operator, no settlement kind
        Session::CurrentOperatorName = "操作员乙";
        m_fx.previewText.clear();
        clickRow(list.grid(), 0);
        QVERIFY(Drive::click(&list, "BitBtn17"));
        QVERIFY2(m_fx.previewText.contains("壹仟贰佰叁拾肆元伍角陆分") && m_fx.previewText.contains("操作员乙")
                     && !m_fx.previewText.contains("现金"),
                 qPrintable(m_fx.previewText));

        // "按年" fills the year; with no name match nothing is listed and the total is 0
        QVERIFY(Drive::click(&list, "rbsr2"));
        QCOMPARE(edit(&list, "Edit3")->text(), QDate(today.year(), 12, 31).toString("yyyy-MM-dd"));
        type(&list, "Edit1", "华北");
        QVERIFY(Drive::click(&list, "BitBtn1"));
        QCOMPARE(total(&list), QString("0"));
        type(&list, "Edit1", "");
        QVERIFY(Drive::click(&list, "BitBtn1"));

        // delete: No keeps it, Yes removes it
        Msg::setScript([](const Msg::Shown &s) { return s.kind != Msg::Kind::Question; });
        clickRow(list.grid(), 0);
        QVERIFY(Drive::click(&list, "BitBtn4"));
        QCOMPARE(Msg::lastText(), QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 1);
        Msg::setScript([](const Msg::Shown &) { return true; });
        QVERIFY(Drive::click(&list, "BitBtn4"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 0);
        QCOMPARE(total(&list), QString("0"));
        QCOMPARE(m_db->scalar("select count(*) from dd_hkb").toInt(), 0);
    }

    // A receipt's PDF is named after the receipt's own number, whatever document the print
    // staging tables held before (here a sales note): from the entry dialog's preview and
    // from the list's reprint alike.
    void receiptPdfIsNamedAfterItsNumber()
    {
        m_db->localExec("insert into tb_khb (ddbh, khmc, zdjh) values ('XS2612170010001', '城东饭店', 'XS2612170010001_1')");
        m_db->exec("insert into dd_hkb (zddh, sgdh, zy, hkje, djrq, czy, khmc, bz, khbh) values "
                   "('CW2401020010007', '', '旧款', 88, :d, '甲', '华东厂', '应收款', 'K0001')",
                   {{"d", QDate(2024, 1, 2)}});
        m_fx.previewPerson = [](ReportPreview *pv) { QVERIFY(Drive::click(pv, "btnPdf")); };
        TFormcwszgl list;
        QVERIFY(Drive::showActive(&list));
        QString number;
        m_dialog = [&](QDialog *d) {
            number = edit(d, "edjh")->text();
            fillReceipt(d, "500");
            QVERIFY(Drive::click(d, "BitBtn6"));
            QVERIFY(Drive::click(d, "BitBtn2"));
        };
        QVERIFY(Drive::click(&list, "BitBtn2"));
        QCOMPARE(m_fx.suggested, QStringList{"收款收据_" + number + ".pdf"});
        QVERIFY(QFile::exists(QDir(m_fx.saveDir).filePath("收款收据_" + number + ".pdf")));

        type(&list, "Edit2", "2024-01-01");
        QVERIFY(Drive::click(&list, "BitBtn1"));
        QCOMPARE(column(list.grid(), "zddh"), QStringList{"CW2401020010007"});
        clickRow(list.grid(), 0);
        QVERIFY(Drive::click(&list, "BitBtn17"));
        QCOMPARE(m_fx.suggested.last(), QString("收款收据_CW2401020010007.pdf"));
        QVERIFY(QFile::exists(QDir(m_fx.saveDir).filePath("收款收据_CW2401020010007.pdf")));
        QCOMPARE(QDir(m_fx.saveDir).entryList({"*.pdf"}).size(), 2);
    }

    // A receipt of 200.005 is one figure wherever it is shown: 200 in the list and its total,
    // ¥200.00 and "贰佰元整" on the receipt saved as a PDF from the entry dialog's preview and
    // from the list's reprint; the half cent goes to the even cent, not up.
    void halfCentReceiptIsOneFigure()
    {
        if (!PrintedPdf::canRead())
            QSKIP("pdftotext is not installed");
        m_fx.previewPerson = [](ReportPreview *pv) { QVERIFY(Drive::click(pv, "btnPdf")); };
        auto printed = [this] {
            QString flat = PrintedPdf::text(QDir(m_fx.saveDir).filePath(m_fx.suggested.last()));
            flat.remove(QRegularExpression("\\s"));
            return flat;
        };
        TFormcwszgl list;
        QVERIFY(Drive::showActive(&list));
        QString fromDialog;
        m_dialog = [&](QDialog *d) {
            fillReceipt(d, "200.005");
            QVERIFY(Drive::click(d, "BitBtn6"));
            fromDialog = printed();
            QVERIFY(Drive::click(d, "BitBtn1"));
            QVERIFY(Drive::click(d, "BitBtn2"));
        };
        QVERIFY(Drive::click(&list, "BitBtn2"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 1);
        int amountColumn = -1;
        for (int c = 0; c < list.grid()->gridModel()->columns().size(); ++c)
            if (list.grid()->gridModel()->columns().at(c).field == "hkje")
                amountColumn = c;
        QCOMPARE(list.grid()->model()->index(0, amountColumn).data().toString(), QString("200"));
        QCOMPARE(total(&list), QString("200"));
        clickRow(list.grid(), 0);
        QVERIFY(Drive::click(&list, "BitBtn17"));
        QCOMPARE(m_fx.suggested.size(), 2);
        const QString fromList = printed();
        for (const QString &flat : {fromDialog, fromList}) {
            QVERIFY2(flat.contains("¥200.00") && flat.contains("贰佰元整"), qPrintable(flat));
            QVERIFY2(!flat.contains("200.01") && !flat.contains("零伍"), qPrintable(flat));
        }
    }

    // The phrase pick: no match does nothing, one match fills directly, more open the list,
    // where a phrase is corrected in place and deleted.
    void phrasePick()
    {
        m_db->exec("insert into x_zyb (zymc) values ('收到货款'), ('收到押金'), ('预付运费')");
        TFormcwszgl list;
        list.show();
        m_dialog = [&](QDialog *d) {
            [&] {
                type(d, "Edit1", "无此摘要");
                QVERIFY(Drive::click(d, "BitBtn4"));
                QCOMPARE(edit(d, "Edit1")->text(), QString("无此摘要"));
                QVERIFY(m_fx.seen.size() == 1 && Msg::log().isEmpty());
                type(d, "Edit1", "运费");
                QVERIFY(Drive::click(d, "BitBtn4"));
                QCOMPARE(edit(d, "Edit1")->text(), QString("预付运费"));
                QCOMPARE(m_fx.seen.size(), 1);
                // two matches: the list; the grid row typed over is written when the cursor leaves it
                type(d, "Edit1", "收到");
                onPhraseList([&](TFormdczyxx *p, DBGrid *g) {
                    [&] {
                        QStringList shown = column(g, "zymc");
                        QCOMPARE(shown.size(), 2);
                        QVERIFY(shown.contains("收到货款") && shown.contains("收到押金"));
                        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(g));
                        typeOverCell(g, shown.indexOf("收到货款"), "收到定金");
                        QVERIFY(p->isVisible());
                        clickRow(g, shown.indexOf("收到押金"));
                        QCOMPARE(m_db->scalar("select count(*) from x_zyb where zymc = '收到定金'").toInt(), 1);
                        QVERIFY(Drive::click(p, "BitBtn3"));   // deletes 收到押金 at once
                        QCOMPARE(column(g, "zymc"), QStringList({"收到定金"}));
                        QTest::keyClick(g, Qt::Key_Return);
                    }();
                });
                QVERIFY(Drive::click(d, "BitBtn4"));
                QCOMPARE(edit(d, "Edit1")->text(), QString("收到定金"));
                QCOMPARE(m_db->scalar("select count(*) from x_zyb").toInt(), 2);
                QVERIFY(Drive::click(d, "BitBtn2"));
            }();
        };
        QVERIFY(Drive::click(&list, "BitBtn2"));
    }

    // A phrase corrected to one that is stored already: a message in Chinese, the grid shows
    // the phrases as stored once the cursor has moved on, and a row chosen right after such
    // a correction is the phrase as stored.
    void phraseRenamedToAStoredOne()
    {
        m_db->exec("insert into x_zyb (zymc) values ('收到货款'), ('收到押金')");
        TFormcwszgl list;
        list.show();
        m_dialog = [&](QDialog *d) {
            [&] {
                type(d, "Edit1", "收到");
                onPhraseList([&](TFormdczyxx *p, DBGrid *g) {
                    [&] {
                        const QStringList stored = column(g, "zymc");
                        const int at = stored.indexOf("收到货款"), other = stored.indexOf("收到押金");
                        QVERIFY(at >= 0 && other >= 0);
                        typeOverCell(g, at, "收到押金");
                        Msg::clearLog();
                        QTest::keyClick(g, at < other ? Qt::Key_Down : Qt::Key_Up);   // the cursor leaves the row
                        QCOMPARE(Msg::log().size(), 1);
                        QCOMPARE(Msg::log().first().text, QString("摘要名称“收到押金”已经存在，不能改成这个名称！"));
                        QTRY_COMPARE(column(g, "zymc"), stored);
                        QCOMPARE(g->currentIndex().row(), other);
                        QCOMPARE(m_db->scalar("select count(*) from x_zyb where zymc = '收到货款'").toInt(), 1);
                        // typed over once more and chosen at once
                        typeOverCell(g, at, "收到押金");
                        QVERIFY(Drive::click(p, "BitBtn1"));
                    }();
                });
                QVERIFY(Drive::click(d, "BitBtn4"));
                QCOMPARE(edit(d, "Edit1")->text(), QString("收到货款"));
                QCOMPARE(Msg::log().size(), 2);
                QCOMPARE(m_db->scalar("select count(*) from x_zyb").toInt(), 2);
                QVERIFY(Drive::click(d, "BitBtn2"));
            }();
        };
        QVERIFY(Drive::click(&list, "BitBtn2"));
    }

    // A phrase typed over in the list stops at the length its column holds: the 201st key
    // adds nothing, and the phrase is stored without a refusal.
    void phraseEditorStopsAtItsLength()
    {
        m_db->exec("insert into x_zyb (zymc) values ('收到货款'), ('收到押金')");
        TFormcwszgl list;
        list.show();
        const QString typed = QString(100, QChar(0x6587)) + QString(105, QLatin1Char('k'));
        const QString kept = typed.left(200);
        m_dialog = [&](QDialog *d) {
            [&] {
                type(d, "Edit1", "收到");
                onPhraseList([&](TFormdczyxx *p, DBGrid *g) {
                    [&] {
                        const int at = column(g, "zymc").indexOf("收到货款");
                        clickRow(g, at);
                        QTest::keyClick(g, Qt::Key_F2);
                        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                        QVERIFY(editor && editor != static_cast<QWidget *>(g));
                        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                        Drive::type(typed);
                        QCOMPARE(editor->text(), kept);
                        QTest::keyClick(editor, Qt::Key_Return);
                        QTest::keyClick(g, at == 0 ? Qt::Key_Down : Qt::Key_Up);   // the cursor leaves the row
                        QVERIFY2(Msg::log().isEmpty(), qPrintable(Msg::lastText()));
                        QCOMPARE(m_db->scalar("select count(*) from x_zyb where zymc = :z", {{"z", kept}}).toInt(), 1);
                        QVERIFY(Drive::click(p, "BitBtn2"));
                    }();
                });
                QVERIFY(Drive::click(d, "BitBtn4"));
                QVERIFY(Drive::click(d, "BitBtn2"));
            }();
        };
        QVERIFY(Drive::click(&list, "BitBtn2"));
        QCOMPARE(m_db->scalar("select count(*) from x_zyb where zymc = '收到货款'").toInt(), 0);
    }

    // The phrase list's search field has room for a phrase, beside the hint and four buttons;
    // a search typed there and "查询" list the phrases beginning with it.
    void phraseListSearchFieldHasRoom()
    {
        m_db->exec("insert into x_zyb (zymc) values ('收到货款'), ('收到押金'), ('预付运费')");
        Query phrases = PickLists::query(TFormdczyxx::profile());
        SummaryPhrases::setPrefixQuery(phrases, QString());
        phrases.open();
        TFormdczyxx p(phrases, nullptr);
        showActive(&p);
        QLineEdit *search = p.searchField();
        QVERIFY(search->width() >= search->fontMetrics().horizontalAdvance("收到货款收到货款"));
        QVERIFY(p.grid()->width() > 0);
        QVERIFY(Drive::fill(search, "收到"));
        QVERIFY(Drive::click(&p, "spSkinButton1"));
        QCOMPARE(column(p.grid(), "zymc").size(), 2);
    }

    // A supplier payment: found by contact person, saved as "应付款", listed apart from receipts.
    void paymentFlow()
    {
        m_db->exec("insert into dd_hkb (zddh, khmc, bz, djrq, hkje, khbh) values ('CW0', '华东厂', '应收款', :d, 5, 'K0001')",
                   {{"d", QDate::currentDate()}});
        TFormcwzcgl list;
        list.show();
        QCOMPARE(list.windowTitle(), QString("付款管理 (进货付款)"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 0);
        QVERIFY(!list.findChild<QPushButton *>("BitBtn17"));
        m_dialog = [&](QDialog *d) {
            [&] {
                QCOMPARE(d->windowTitle(), QString("新增付款管理(付进货款)"));
                QVERIFY(!d->findChild<QPushButton *>("BitBtn6"));
                type(d, "Edit1", "付气款");
                type(d, "Edit2", "-");        // no key filter; refused when saving
                type(d, "Edit4", "供货商");
                QVERIFY(Drive::click(d, "BitBtn5"));
                QCOMPARE(Msg::lastText(), QString("没有查询到您需要的记录！"));
                type(d, "Edit4", "李四");
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("供货商编号不能为空！"));
                m_pickValue = "G0001";
                QVERIFY(Drive::click(d, "BitBtn5"));
                QCOMPARE(edit(d, "Edit4")->text(), QString("天然气公司"));
                QCOMPARE(edit(d, "Edit7")->text(), QString("G0001"));
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("收款金额“-”不是有效的数字！"));
                type(d, "Edit2", "0.1");
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("数据保存成功！"));
                type(d, "Edit1", "付气款");
                type(d, "Edit2", "0.2");
                type(d, "Edit4", "氧气");
                m_pickValue = "G0002";
                QVERIFY(Drive::click(d, "BitBtn5"));
                QVERIFY(Drive::click(d, "BitBtn1"));
                QVERIFY(Drive::click(d, "BitBtn2"));
            }();
        };
        QVERIFY(Drive::click(&list, "BitBtn2"));
        QCOMPARE(column(list.grid(), "khbh"), QStringList({"G0001", "G0002"}));
        QCOMPARE(total(&list), QString("0.3"));
        QCOMPARE(m_db->scalar("select count(*) from dd_hkb where bz = '应付款' and czy = '操作员甲'").toInt(), 2);

        // exported with the list's columns
        XLSREAD_OR_SKIP();
        const QString path = m_db->dir() + "/付款.xls";
        m_fx.exportTo(path);
        QVERIFY(Drive::click(&list, "BitBtn5"));
        QString err;
        const QJsonArray sheet = XlsRead::sheet(path, &err);
        QVERIFY2(sheet.size() == 3, qPrintable(err));
        QCOMPARE(sheet.at(0).toArray().at(1).toObject().value("v").toString(), QString("供货商编号"));
        QCOMPARE(sheet.at(1).toArray().at(1).toObject().value("v").toString(), QString("G0001"));
        QCOMPARE(sheet.at(2).toArray().at(4).toObject().value("v").toDouble(), 0.2);
    }

    // A daily expense entered, changed through the list and exported.
    void expenseFlow()
    {
        m_db->exec("insert into w_sfxmb (xmmc) values ('水费'), ('电费')");
        m_db->exec("insert into jf_ygb (ygbh, ygxm) values ('Y0001', '张三')");
        TFormrczcgl list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        auto *cbzclx = list.findChild<QComboBox *>("cbzclx");
        QCOMPARE(cbzclx->currentText(), QString("所有"));
        QCOMPARE(cbzclx->count(), 3);
        QCOMPARE(edit(&list, "Edit2")->text(), QDate::currentDate().addDays(-30).toString("yyyy-MM-dd"));
        const QString stem = "ZC" + QDate::currentDate().toString("yyMMdd") + "001";
        m_dialog = [&](QDialog *d) {
            [&] {
                QCOMPARE(edit(d, "Edit2")->text(), stem + "0001");
                QVERIFY(edit(d, "Edit2")->isReadOnly());
                type(d, "Edit1", "");
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("日期不能为空！"));
                type(d, "Edit1", QDate::currentDate().toString("yyyy-MM-dd"));
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("费用名称不能为空！"));
                typeCombo(d, "cbfymc", "停车费");   // not in the list: stored as typed
                type(d, "Edit3", "停车");
                type(d, "Edit4", "1.2.3");
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("支出金额“1.2.3”不是有效的数字！"));
                QCOMPARE(m_db->scalar("select count(*) from s_rczcb").toInt(), 0);
                type(d, "Edit4", "");
                typeCombo(d, "cbjbr", "张三");
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("新增成功！"));
                QCOMPARE(edit(d, "Edit2")->text(), stem + "0002");
                typeCombo(d, "cbfymc", "水费");
                type(d, "Edit4", "12.5");
                QVERIFY(Drive::click(d, "BitBtn1"));
                QVERIFY(Drive::click(d, "BitBtn2"));
            }();
        };
        QVERIFY(Drive::click(&list, "BitBtn2"));
        QCOMPARE(column(list.grid(), "djh"), QStringList({stem + "0001", stem + "0002"}));
        QCOMPARE(column(list.grid(), "je"), QStringList({"0", "12.5"}));
        QCOMPARE(total(&list), QString("12.5"));

        // change the second: the dialog shows the row, saves "修改成功！" and closes
        clickRow(list.grid(), 1);
        m_dialog = [&](QDialog *d) {
            [&] {
                QCOMPARE(edit(d, "Edit2")->text(), stem + "0002");
                QCOMPARE(edit(d, "Edit4")->text(), QString("12.5"));
                QCOMPARE(d->findChild<QComboBox *>("cbfymc")->currentText(), QString("水费"));
                type(d, "Edit4", "20");
                QVERIFY(Drive::click(d, "BitBtn1"));
                QCOMPARE(Msg::lastText(), QString("修改成功！"));
                QVERIFY(!d->isVisible());
            }();
        };
        QVERIFY(Drive::click(&list, "BitBtn3"));
        QCOMPARE(m_db->scalar("select count(*) from s_rczcb").toInt(), 2);
        QCOMPARE(m_db->scalar("select je from s_rczcb where djh = :n", {{"n", stem + "0002"}}).toDouble(), 20.0);
        QCOMPARE(total(&list), QString("20"));

        // a fee name in the filter lists only its expenses
        cbzclx->setFocus();
        for (int i = 0; i < cbzclx->count() && cbzclx->currentText() != "水费"; ++i)
            QTest::keyClick(cbzclx, Qt::Key_Down);
        QCOMPARE(cbzclx->currentText(), QString("水费"));
        QVERIFY(Drive::click(&list, "BitBtn1"));
        QCOMPARE(column(list.grid(), "djh"), QStringList{stem + "0002"});

        XLSREAD_OR_SKIP();
        const QString path = m_db->dir() + "/支出.xls";
        m_fx.exportTo(path);
        QVERIFY(Drive::click(&list, "BitBtn5"));
        QString err;
        const QJsonArray sheet = XlsRead::sheet(path, &err);
        QVERIFY2(sheet.size() == 2, qPrintable(err));
        QCOMPARE(sheet.at(0).toArray().at(4).toObject().value("v").toString(), QString("支出金额"));
        QCOMPARE(sheet.at(1).toArray().at(4).toObject().value("v").toDouble(), 20.0);

        // delete after the question
        clickRow(list.grid(), 0);
        QVERIFY(Drive::click(&list, "BitBtn4"));
        QCOMPARE(m_db->scalar("select count(*) from s_rczcb").toInt(), 1);
        QCOMPARE(total(&list), QString("0"));
    }
};

QTEST_MAIN(TstMoneyWindows)
#include "tst_moneywindows.moc"
