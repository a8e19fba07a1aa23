/*
 * Checks that Qt's standard buttons and the file dialogs read in Chinese, with sizes, types and
 * dates in the program's own form. The translations are loaded once, before the other tests. The
 * dialog tests install a Modal hook, open a dialog through the program's own calls, and let the
 * hook click through it while it runs modally. What the hook reads is kept in locals and compared
 * after the dialog has closed, and a timer object closes and counts file dialogs that did not come
 * through the hook.
 */
#include "platform/ui/qttranslations.h"
#include "platform/report/ui/reportpreview.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/msg.h"
#include "uidrive.h"
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace {
// What a person sees in the detail view of a file dialog: the column titles, and the four
// columns of each row by name.
struct FileList {
    QStringList titles;
    // Keyed by the text of the first column. The values hold name, size, type and date in that
    // order, so value(1) is the size.
    QHash<QString, QStringList> rows;
};

// A person in a file dialog: types the folder into the file name field and presses Enter to
// go there, switches to the detail view and reads it.
FileList readFolder(QDialog *d, const QString &folder, const QStringList &names)
{
    // Returned empty when a step below fails, so the caller's comparison of the titles reports it.
    FileList seen;
    auto *name = d->findChild<QLineEdit *>("fileNameEdit");
    if (!name || !Drive::fill(name, folder))
        return seen;
    QTest::keyClick(name, Qt::Key_Return);
    if (!Drive::click(d, "detailModeButton"))
        return seen;
    auto *view = d->findChild<QTreeView *>("treeView");
    if (!view || !view->isVisible())
        return seen;
    // Rows are read below the view's root index, because the model is a tree and the shown folder
    // is one node in it.
    auto rows = [view] {
        QHash<QString, QStringList> out;
        QAbstractItemModel *m = view->model();
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < m->rowCount(root); ++r) {
            QStringList texts;
            for (int c = 0; c < 4; ++c)
                texts << m->index(r, c, root).data().toString();
            out.insert(texts.first(), texts);
        }
        return out;
    };
    // The sizes come a moment after the names.
    QTest::qWaitFor([&] {
        // Waits until each name is listed and each one containing a dot also has a size. A name
        // without a dot is taken for a folder and is not held to that. When the time runs out, the
        // rows are read as they stand and the caller's checks decide.
        const auto now = rows();
        return std::all_of(names.begin(), names.end(), [&](const QString &n) {
            return now.contains(n) && (n.indexOf('.') < 0 || !now.value(n).value(1).isEmpty());
        });
    });
    seen.rows = rows();
    for (int c = 0; c < 4; ++c)
        seen.titles << view->header()->model()->headerData(c, Qt::Horizontal).toString();
    return seen;
}

// A folder as a person keeps it: a sub-folder, a file of 764 bytes and one of 5.5 KB.
void fillFolder(const QString &dir, const QString &suffix)
{
    QDir(dir).mkdir("子目录");
    QFile small(dir + "/送货单." + suffix);
    // 764 is below 1024 and stays in bytes, while 5632 / 1024 = 5.5 shows as "5.50 KB". Both files
    // are closed when the QFile objects go out of scope, so the sizes are on disk before a dialog
    // looks.
    if (small.open(QIODevice::WriteOnly))
        small.write(QByteArray(764, 'a'));
    QFile large(dir + "/明细." + suffix);
    if (large.open(QIODevice::WriteOnly))
        large.write(QByteArray(5632, 'b'));
}

// A file dialog that opens past the program's seam (Qt opening its own) is closed again
// after a moment and counted, so that a test sees it instead of waiting for ever.
class StrayFileDialogs : public QObject {
public:
    // Dialogs the hook has taken over. They must be entered before they start to run, or the timer
    // would close them as strays.
    QSet<QDialog *> routed;
    int strays = 0;
    StrayFileDialogs()
    {
        auto *t = new QTimer(this);
        connect(t, &QTimer::timeout, this, [this] {
            // The timer also fires inside the event loop of a blocking dialog, so it can reach one
            // that holds up the test. Rejecting it ends that loop and lets the test go on to its
            // count.
            auto *fd = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (fd && !routed.contains(fd)) {
                ++strays;
                fd->reject();
            }
        });
        t->start(300);
    }
};
}

// Qt's own buttons read in Chinese once the translations are loaded.
class TstQtTranslations : public QObject {
    Q_OBJECT
private slots:
    // When initTestCase fails, QtTest runs none of the tests below, so a missing translation is
    // reported once and not for each button.
    void initTestCase() { QVERIFY2(!LoadQtTranslations().isEmpty(), "qtbase_zh_CN not found (qt6-translations-l10n)"); }

    void buttons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << "是";
        QTest::newRow("No") << int(QMessageBox::No) << "否";
        QTest::newRow("Ok") << int(QMessageBox::Ok) << "确定";
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << "取消";
        QTest::newRow("Save") << int(QMessageBox::Save) << "保存";
    }
    void buttons()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        QMessageBox box(QMessageBox::Question, "询问", "?", QMessageBox::StandardButton(button));
        // Only the beginning is compared, because a translated button may end in a shortcut such
        // as "(&S)".
        QVERIFY2(box.button(QMessageBox::StandardButton(button))->text().startsWith(text),
                 qPrintable(box.button(QMessageBox::StandardButton(button))->text()));
        // The braces are needed: with parentheses this line would declare a function with a
        // parameter named button.
        QDialogButtonBox bb{QDialogButtonBox::StandardButton(button)};
        QVERIFY(bb.button(QDialogButtonBox::StandardButton(button))->text().startsWith(text));
    }

    // The file dialog's detail view: a folder is a "文件夹", an 8-byte file "8 字节", its time
    // written as the program writes dates.
    void fileDialogDetailsInChinese()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("子目录"));
        QFile f(dir.path() + "/数据.xls");
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("12345678") == 8);
        // Closing writes out the eight bytes, so the dialog finds the final size.
        f.close();
        QStringList folderRow, fileRow;
        // The hook captures the locals by reference, so it is cleared below as soon as the dialog
        // has returned.
        Modal::setHook([&](QDialog *d) {
            return Drive::runModal(d, [&](QDialog *) {
                QVERIFY(Drive::click(d, "detailModeButton"));
                auto *view = d->findChild<QTreeView *>("treeView");
                QVERIFY(view && view->isVisible());
                // Collects the four column texts of one named row. The result is empty while the
                // row is not listed, which is what the wait below polls for.
                auto row = [view](const QString &name) {
                    QAbstractItemModel *m = view->model();
                    const QModelIndex root = view->rootIndex();
                    QStringList texts;
                    for (int r = 0; r < m->rowCount(root); ++r)
                        if (m->index(r, 0, root).data().toString() == name)
                            for (int c = 0; c < 4; ++c)
                                texts << m->index(r, c, root).data().toString();
                    return texts;
                };
                // The file model fills in the background, so the rows may be missing when the view
                // first appears.
                QTRY_VERIFY(!row("数据.xls").isEmpty() && !row("子目录").isEmpty());
                folderRow = row("子目录");
                fileRow = row("数据.xls");
            });
        });
        FileDialogs::getOpenFileName(nullptr, "打开", "Excel files (*.xls)", dir.path());
        Modal::clearHook();
        QCOMPARE(folderRow.value(2), QString("文件夹"));
        QCOMPARE(fileRow.value(1), QString("8 字节"));
        // The type is built from the suffix in capitals, so .xls reads as "XLS 文件".
        QCOMPARE(fileRow.value(2), QString("XLS 文件"));
        // Year, month and day have fixed widths, while the hour may have one or two digits. The
        // anchors rule out further text such as seconds.
        QVERIFY2(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{1,2}:\\d{2}$").match(fileRow.value(3)).hasMatch(),
                 qPrintable(fileRow.value(3)));
    }

    void sizesInBytesAndKilobytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0") << qint64(0) << "0 字节";
        // The last size given in bytes; from 1024 on, the next unit takes over with two decimals.
        QTest::newRow("1023") << qint64(1023) << "1023 字节";
        QTest::newRow("1024") << qint64(1024) << "1.00 KB";
        QTest::newRow("5632") << qint64(5632) << "5.50 KB";
        QTest::newRow("1 MB") << qint64(1024 * 1024) << "1.00 MB";
        // The first factor is qint64, so the whole product is computed in 64 bits; 3221225472 does
        // not fit a 32-bit int.
        QTest::newRow("3 GB") << qint64(3) * 1024 * 1024 * 1024 << "3.00 GB";
    }
    void sizesInBytesAndKilobytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        QCOMPARE(FileDialogs::sizeText(bytes), shown);
    }

    // The print preview's file dialogs read as every other dialog of the program: its export
    // buttons and the "..." of its print dialog's print-to-file ask through the program's
    // seam, in Chinese columns with sizes in 字节 and KB.
    void previewFileDialogsInChinese_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("PDF") << "btnPdf" << "pdf";
        QTest::newRow("BMP") << "btnBmp" << "bmp";
        QTest::newRow("JPEG") << "btnJpeg" << "jpg";
        QTest::newRow("Excel") << "btnXls" << "xls";
        QTest::newRow("print to file") << "btnPrint" << "pdf";
    }
    void previewFileDialogsInChinese()
    {
        QFETCH(QString, button);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        fillFolder(dir.path(), suffix);
        PreparedReport report;
        report.title = "送货单";
        // One page without content is enough, since no file is saved; the test is about the
        // dialogs.
        report.pages.append(ReportPage{QSizeF(241, 140), {}});
        ReportPreview preview(report, nullptr,
                              {ReportExport::Format::Pdf, ReportExport::Format::Bmp, ReportExport::Format::Jpeg,
                               ReportExport::Format::Xls});
        StrayFileDialogs stray;
        FileList seen;
        int fileDialogs = 0;
        QString caption, saveText;
        const QString small = "送货单." + suffix, large = "明细." + suffix;
        const QStringList names{"子目录", small, large};
        // The dialogs nest, and each one comes through this hook: the preview presses its button,
        // which opens a file dialog directly or, for btnPrint, a print dialog whose "..." opens
        // the file dialog.
        Modal::setHook([&](QDialog *d) {
            if (qobject_cast<QFileDialog *>(d)) {
                stray.routed.insert(d);
                return Drive::runModal(d, [&](QDialog *fd) {
                    ++fileDialogs;
                    caption = fd->windowTitle();
                    // Read while the dialog is open, because the button is gone once it has
                    // closed. Without a Save button the text stays empty and the last check fails.
                    if (auto *box = fd->findChild<QDialogButtonBox *>("buttonBox"))
                        saveText = box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save)->text() : QString();
                    seen = readFolder(fd, dir.path(), names);
                    // Escape leaves the file dialog without a choice, so the export has no file
                    // name to write to.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                });
            }
            if (auto *pd = qobject_cast<QPrintDialog *>(d))
                return Drive::runModal(pd, [&](QDialog *) {
                    // The last printer is the file; its "..." picks the file.
                    auto *printers = pd->findChild<QComboBox *>("printers");
                    QVERIFY(printers && printers->count() > 0);
                    QVERIFY(Drive::choose(printers, printers->itemText(printers->count() - 1)));
                    QVERIFY(Drive::click(pd, "fileBrowser"));
                });
            // Compared by address, as the preview is the test's own object.
            if (d == &preview)
                return Drive::runModal(d, [&](QDialog *) { QVERIFY(Drive::click(&preview, qPrintable(button))); });
            return int(QDialog::Rejected);
        });
        // Returns after the nested dialogs have closed as well, so the locals filled by the hook
        // are complete.
        Modal::exec(&preview);
        Modal::clearHook();
        // Zero strays and exactly one routed dialog show together that the button asked once, and
        // through the program's call.
        QCOMPARE(stray.strays, 0);
        QCOMPARE(fileDialogs, 1);
        QVERIFY2(!caption.isEmpty(), qPrintable(caption));
        QCOMPARE(seen.titles, (QStringList{"名称", "大小", "类型", "修改日期"}));
        QCOMPARE(seen.rows.value("子目录").value(2), QString("文件夹"));
        QCOMPARE(seen.rows.value(small).value(1), QString("764 字节"));
        // Follows the suffix of the data row, for example "PDF 文件" for both btnPdf and print to
        // file.
        QCOMPARE(seen.rows.value(small).value(2), suffix.toUpper() + " 文件");
        QCOMPARE(seen.rows.value(large).value(1), QString("5.50 KB"));
        QVERIFY2(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{1,2}:\\d{2}$").match(seen.rows.value(large).value(3)).hasMatch(),
                 qPrintable(seen.rows.value(large).value(3)));
        // The whole text is compared here, including the shortcut that the button test above
        // leaves open.
        QCOMPARE(saveText, QString("保存(&S)"));
    }
};

QTEST_MAIN(TstQtTranslations)
#include "tst_qttranslations.moc"
