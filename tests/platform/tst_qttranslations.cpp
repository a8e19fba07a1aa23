#include "platform/ui/qttranslations.h"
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
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Qt's own buttons read in Chinese once the translations are loaded.
class TstQtTranslations : public QObject {
    Q_OBJECT
private slots:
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
        QVERIFY2(box.button(QMessageBox::StandardButton(button))->text().startsWith(text),
                 qPrintable(box.button(QMessageBox::StandardButton(button))->text()));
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
        f.close();
        QStringList folderRow, fileRow;
        Modal::setHook([&](QDialog *d) {
            return Drive::runModal(d, [&](QDialog *) {
                QVERIFY(Drive::press(d->findChild<QToolButton *>("detailModeButton")));
                auto *view = d->findChild<QTreeView *>("treeView");
                QVERIFY(view && view->isVisible());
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
                QTRY_VERIFY(!row("数据.xls").isEmpty() && !row("子目录").isEmpty());
                folderRow = row("子目录");
                fileRow = row("数据.xls");
            });
        });
        FileDialogs::getOpenFileName(nullptr, "打开", "Excel files (*.xls)", dir.path());
        Modal::clearHook();
        QCOMPARE(folderRow.value(2), QString("文件夹"));
        QCOMPARE(fileRow.value(1), QString("8 字节"));
        QCOMPARE(fileRow.value(2), QString("XLS 文件"));
        QVERIFY2(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{1,2}:\\d{2}$").match(fileRow.value(3)).hasMatch(),
                 qPrintable(fileRow.value(3)));
    }
};

QTEST_MAIN(TstQtTranslations)
#include "tst_qttranslations.moc"
