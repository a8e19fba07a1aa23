#include "platform/ui/qttranslations.h"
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
};

QTEST_MAIN(TstQtTranslations)
#include "tst_qttranslations.moc"
