#include "platform/workbook.h"
#include "platform/xlsxreader.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

// The workbook reader over fixtures written by real writers (xlwt for .xls, openpyxl for .xlsx).
class TstWorkbook : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        const QString script = QStringLiteral(VELMORA_SOURCE_DIR "/tests/platform/make_workbooks.py");
        QProcess p;
        p.start("/usr/bin/python3", {script, m_dir.path()});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, qPrintable("fixture writers: " + QString::fromUtf8(p.readAllStandardError())));
    }

    // A small workbook whose rows each hold a cell in the last column is read in little
    // memory (cells are held sparsely); one with more cells than a sheet may hold is refused.
    void hostileWorkbooks()
    {
        const QString dir = QStringLiteral(VELMORA_SOURCE_DIR "/tests/platform/fixtures/");
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        Workbook wide;
        QString err;
        QVERIFY2(wide.open(dir + "wide_rows.xlsx", &err), qPrintable(err));
        QCOMPARE(wide.rowCount(), 4000);
        QCOMPARE(wide.columnCount(), 16384);
        QCOMPARE(wide.cell(3999, 0), QString("4000"));
        QCOMPARE(wide.cell(3999, 16383), QString("1"));
        QCOMPARE(wide.cell(3999, 100), QString());
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        QVERIFY2(after.ru_maxrss - before.ru_maxrss < 200 * 1024, qPrintable(QString::number(after.ru_maxrss - before.ru_maxrss)));

        Workbook many;
        QVERIFY(!many.open(dir + "too_many_cells.xlsx", &err));
        QVERIFY2(err.contains("文件不能作为Excel工作簿读取") && err.contains("太大"), qPrintable(err));
        QCOMPARE(many.rowCount(), 0);
    }

    void cellsAsShown_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << "cells.xls";
        QTest::newRow("xlsx") << "cells.xlsx";
    }
    void cellsAsShown()
    {
        QFETCH(QString, file);
        Workbook wb;
        QString err;
        QVERIFY2(wb.open(m_dir.filePath(file), &err), qPrintable(err));
        QCOMPARE(wb.rowCount(), 5);   // the empty row inside the data does not end the sheet
        QCOMPARE(wb.cell(0, 1), QString("名称"));
        QCOMPARE(wb.cell(1, 0), QString("S0001"));
        QCOMPARE(wb.cell(1, 1), QString("液化气"));
        QCOMPARE(wb.cell(1, 2), QString("3"));          // whole number without ".0"
        QCOMPARE(wb.cell(1, 3), QString("2.5"));
        QCOMPARE(wb.cell(1, 4), QString("2024-02-29"));  // date format -> yyyy-MM-dd
        QCOMPARE(wb.cell(1, 5), QString("前后有空格"));  // trimmed
        QCOMPARE(wb.cell(2, 2), QString("12"));
        QCOMPARE(wb.cell(2, 3), QString("1234.5678"));
        QCOMPARE(wb.cell(2, 4), QString("1999-12-31"));
        QCOMPARE(wb.cell(2, 5), QString());
        QCOMPARE(wb.cell(3, 0), QString());
        QCOMPARE(wb.cell(4, 1), QString("丙烷"));
        QCOMPARE(wb.cell(4, 2), QString("-7"));
        QCOMPARE(wb.cell(4, 3), QString("0.1"));
        QCOMPARE(wb.cell(4, 4), QString("2026-12-17"));
        QCOMPARE(wb.cell(99, 99), QString());
    }

    void unreadableFilesGiveAClearMessage_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QByteArray() << "empty.xls";
        QTest::newRow("text") << QByteArray("编号,名称\nS0001,液化气\n") << "text.xls";
        QTest::newRow("ole header only") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\0') << "trunc.xls";
        QTest::newRow("zip header only") << QByteArray("PK\x03\x04", 4) + QByteArray(40, 'x') << "trunc.xlsx";
    }
    void unreadableFilesGiveAClearMessage()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        Workbook wb;
        QString err;
        QVERIFY(!wb.open(path, &err));
        QVERIFY(err.startsWith("文件不能作为Excel工作簿读取"));
        QCOMPARE(wb.rowCount(), 0);
    }

    void truncatedRealWorkbooks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << "cells.xls";
        QTest::newRow("xlsx") << "cells.xlsx";
    }
    void truncatedRealWorkbooks()
    {
        QFETCH(QString, file);
        QFile in(m_dir.filePath(file));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray all = in.readAll();
        for (int cut : {all.size() / 3, all.size() / 2, all.size() - 30}) {
            const QString path = m_dir.filePath("cut_" + file);
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(all.left(cut));
            out.close();
            Workbook wb;
            QString err;
            if (!wb.open(path, &err))
                QVERIFY(!err.isEmpty());   // refused with a reason, never a crash
        }
    }

    void dateSerials_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("text");
        QTest::newRow("first day") << 1.0 << false << "1900-01-01";
        QTest::newRow("before the phantom day") << 59.0 << false << "1900-02-28";
        QTest::newRow("after it") << 61.0 << false << "1900-03-01";
        QTest::newRow("leap day") << 45351.0 << false << "2024-02-29";
        QTest::newRow("time of day ignored") << 45351.75 << false << "2024-02-29";
        QTest::newRow("1904 system") << 0.0 << true << "1904-01-01";
    }
    void dateSerials()
    {
        QFETCH(double, serial);
        QFETCH(bool, date1904);
        QFETCH(QString, text);
        QCOMPARE(Workbook::serialDateText(serial, date1904), text);
    }

    void formatCodes_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("date");
        QTest::newRow("builtin date") << 14 << "" << true;
        QTest::newRow("builtin number") << 2 << "" << false;
        QTest::newRow("custom date") << 164 << "yyyy/m/d" << true;
        QTest::newRow("chinese date") << 165 << "yyyy\"年\"m\"月\"d\"日\"" << true;
        QTest::newRow("money") << 166 << "#,##0.00\"元\"" << false;
        QTest::newRow("literal d in quotes") << 167 << "0.00\"dd\"" << false;
        QTest::newRow("colour section") << 168 << "[Red]0.00" << false;
        QTest::newRow("time") << 169 << "h:mm" << false;
    }
    void formatCodes()
    {
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(bool, date);
        QCOMPARE(XlsxReader::isDateFormat(id, code), date);
    }
};

QTEST_GUILESS_MAIN(TstWorkbook)
#include "tst_workbook.moc"
