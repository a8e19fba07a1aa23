#include "platform/workbook.h"
#include "platform/xlsxreader.h"
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <QTest>
#include <sys/resource.h>

namespace {
// What reading a file costs and gives: the growth of the peak resident memory in KiB and
// the result, measured in a process of its own so that nothing read before counts.
struct Reading {
    long peakGrowthKib = -1;
    long readerPeakKib = 0;   // the .xls reader process
    bool ok = false;
    QString error;
    int rows = 0;
};

// In a process started afresh for the one reading (this program with MeasureOpen set): its
// peak before the reading is what starting took, and none of this test's pages count.
// Forked from this test, a process could count again pages of this test that it touches,
// when they have been paged out meanwhile.
constexpr const char *MeasureOpen = "TST_WORKBOOK_MEASURE_OPEN";

int measureOpen(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = qEnvironmentVariable(MeasureOpen).split(QLatin1Char('\n'));
    if (a.size() != 3)
        return 2;
    // The peak starts again from what is resident now (Linux: 5 in clear_refs).
    const auto status = [](const char *field) {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return -1ll;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
        return -1ll;
    };
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1 || !clear.flush())
        return 2;
    clear.close();
    const qlonglong before = status("VmRSS:");
    Workbook wb;
    QString err;
    const bool ok = wb.open(a[0], &err, Workbook::Shape{a[1].toInt(), a[2].toInt()});
    const qlonglong peak = status("VmHWM:");
    rusage reader{};
    getrusage(RUSAGE_CHILDREN, &reader);
    if (before < 0 || peak < 0)
        return 2;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    out.write(QByteArray::number(peak - before) + ' ' + QByteArray::number(qlonglong(reader.ru_maxrss))
              + '\n' + (ok ? "1" : "0") + '\n' + QByteArray::number(wb.rowCount()) + '\n' + err.toUtf8());
    return out.flush() ? 0 : 2;
}

Reading readMeasured(const QString &path, const Workbook::Shape &shape)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(MeasureOpen, path + QLatin1Char('\n') + QString::number(shape.rows) + QLatin1Char('\n') + QString::number(shape.columns));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    const QByteArray in = p.readAllStandardOutput();
    const QList<QByteArray> f = in.split('\n');
    Reading r;
    if (f.size() < 4)
        return r;
    r.peakGrowthKib = f[0].split(' ').value(0).toLong();
    r.readerPeakKib = f[0].split(' ').value(1).toLong();
    r.ok = f[1] == "1";
    r.rows = f[2].toInt();
    r.error = QString::fromUtf8(in.mid(f[0].size() + f[1].size() + f[2].size() + 3));
    return r;
}
}

// The workbook reader over fixtures written by real writers (xlwt for .xls, openpyxl for .xlsx).
class TstWorkbook : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Fixtures written once, when a test first needs them.
    static const QTemporaryDir &written(const char *kind)
    {
        // removed with the process's statics, when the last test is done
        static std::map<QByteArray, std::unique_ptr<QTemporaryDir>> dirs;
        std::unique_ptr<QTemporaryDir> &d = dirs[kind];
        if (!d) {
            d = std::make_unique<QTemporaryDir>();
            QProcess p;
            p.start("/usr/bin/python3", {QStringLiteral(VELMORA_SOURCE_DIR "/tests/platform/make_workbooks.py"), d->path(), kind});
            if (!p.waitForFinished(180000) || p.exitCode() != 0) {
                qWarning("fixture writers: %s", p.readAllStandardError().constData());
                d->remove();
            }
        }
        return *d;
    }
    static const QTemporaryDir &hostile() { return written("hostile"); }
    static const QTemporaryDir &large() { return written("large"); }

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

    // Workbooks that need far more than any sheet of an import: parts that inflate to one
    // cell of 200 MB, 250 MB of shared strings or 250 MB of cells, each with its true sizes
    // in the ZIP directory and with a directory that understates them; a tiny .xls whose
    // cells lie 65,535 rows and 255 columns apart. Each is refused as an unreadable
    // workbook while the program, and the .xls reader process, stay well under 100 MB.
    void hostileWorkbooksAreRefusedEarly_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *name : {"inflating_cell", "inflating_shared", "inflating_sheet"}) {
            QTest::newRow(name) << QString(name) + ".xlsx";
            QTest::newRow((QByteArray(name) + " understated").constData()) << QString(name) + "_understated.xlsx";
        }
        QTest::newRow("far corner") << "far_corner.xls";
    }
    void hostileWorkbooksAreRefusedEarly()
    {
        QFETCH(QString, file);
        QVERIFY(hostile().isValid());
        QElapsedTimer t;
        t.start();
        for (const Workbook::Shape &shape : {Workbook::importShape(8), Workbook::Shape()}) {
            const Reading r = readMeasured(hostile().filePath(file), shape);
            qInfo("%s (%d columns): %ld KiB, reader %ld KiB, %lld ms: %s", qPrintable(file), shape.columns,
                  r.peakGrowthKib, r.readerPeakKib, t.restart(), qPrintable(r.error));
            QVERIFY2(!r.ok && r.error.startsWith("文件不能作为Excel工作簿读取"), qPrintable(r.error));
            QVERIFY2(r.peakGrowthKib >= 0 && r.peakGrowthKib < 50 * 1024, qPrintable(QString::number(r.peakGrowthKib)));
            QVERIFY2(r.readerPeakKib < 50 * 1024, qPrintable(QString::number(r.readerPeakKib)));
        }
    }

    // A file far larger than any workbook of an import's sheet is refused before it is read.
    void oversizedFilesAreNotRead_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("xlsx") << QByteArray("PK\x03\x04", 4);
        QTest::newRow("xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    }
    void oversizedFilesAreNotRead()
    {
        QFETCH(QByteArray, head);
        const QString path = m_dir.filePath("oversized");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(head);
            QVERIFY(f.resize(300ll << 20));   // sparse: takes no room on the disk
        }
        const Reading r = readMeasured(path, Workbook::importShape(8));
        QFile::remove(path);
        QVERIFY2(!r.ok && r.error.startsWith("文件不能作为Excel工作簿读取") && r.error.contains("300.0 MB"), qPrintable(r.error));
        QVERIFY2(r.peakGrowthKib < 10 * 1024, qPrintable(QString::number(r.peakGrowthKib)));
    }

    // A real sheet of the largest size an import reads, 65,535 rows below its title row,
    // written by real writers: read completely with the import's shape.
    void largeRealSheetsAreRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << "large.xls";
        QTest::newRow("xlsx") << "large.xlsx";
    }
    void largeRealSheetsAreRead()
    {
        QFETCH(QString, file);
        QVERIFY(large().isValid());
        Workbook wb;
        QString err;
        QVERIFY2(wb.open(large().filePath(file), &err, Workbook::importShape(8)), qPrintable(err));
        QCOMPARE(wb.rowCount(), 65536);
        QCOMPARE(wb.columnCount(), 8);
        QCOMPARE(wb.cell(0, 7), QString("备注"));
        QCOMPARE(wb.cell(65535, 0), QString("K65535"));
        QCOMPARE(wb.cell(65535, 1), QString("华东液化气有限公司第65535分公司"));
        QCOMPARE(wb.cell(65535, 6), QString("66769.5"));
        QCOMPARE(wb.cell(65535, 7), QString("第65535行备注：送气地址上海市浦东新区某某路65535号"));
        // the four columns of the gas import from a sheet that has eight: the others are not kept
        QVERIFY2(wb.open(large().filePath(file), &err, Workbook::importShape(4)), qPrintable(err));
        QCOMPARE(wb.columnCount(), 4);
        QCOMPARE(wb.cell(65535, 3), QString("S0035"));
        QCOMPARE(wb.cell(65535, 4), QString());
        // one row fewer than the sheet has: refused, naming the limit
        Workbook::Shape shorter = Workbook::importShape(8);
        shorter.rows = 65535;
        QVERIFY(!wb.open(large().filePath(file), &err, shorter));
        QVERIFY2(err.startsWith("文件不能作为Excel工作簿读取") && err.contains("工作表超过65535行"), qPrintable(err));
        QCOMPARE(wb.rowCount(), 0);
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

    // A workbook that opens only with its password is named so, not as a workbook
    // without sheets: an .xls whose globals start with the FILEPASS record (RC4), and
    // an encrypted .xlsx (a compound file with an EncryptionInfo stream).
    void passwordProtectedWorkbooks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "locked.xls";
        QTest::newRow("xlsx") << "locked.xlsx";
    }
    void passwordProtectedWorkbooks()
    {
        QFETCH(QString, name);
        QFile in(m_dir.filePath("cells.xls"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray b = in.readAll();
        QVERIFY(!Workbook::passwordProtected(b));
        if (name.endsWith(".xls")) {
            // The records after the globals' BOF (132 bytes written by xlwt) become FILEPASS
            // (RC4, CryptoAPI header of 54 bytes) and a filler record of the same total size.
            const qsizetype bof = b.indexOf(QByteArray("\x09\x08\x10\x00\x00\x06\x05\x00", 8));
            QVERIFY(bof > 0);
            QByteArray rec = QByteArray("\x2F\x00\x36\x00\x01\x00\x01\x00\x01\x00", 10) + QByteArray(48, '\x5A');
            rec += QByteArray("\x5C\x00\x46\x00", 4) + QByteArray(70, ' ');
            QCOMPARE(rec.size(), 132);
            b.replace(bof + 20, 132, rec);
        } else {
            b = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')
                + QByteArray("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28) + QByteArray(2000, '\0');
        }
        const QString path = m_dir.filePath(name);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(b);
        out.close();
        Workbook wb;
        QString err;
        QVERIFY(!wb.open(path, &err));
        QVERIFY2(err.contains("密码保护") && !err.contains("没有工作表"), qPrintable(err));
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

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(MeasureOpen))
        return measureOpen(argc, argv);
    QCoreApplication app(argc, argv);
    TstWorkbook t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_workbook.moc"
