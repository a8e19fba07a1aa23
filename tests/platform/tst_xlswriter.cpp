/*
 * Checks the .xls writer byte by byte: a test writes through the Xls functions, closes the file,
 * and splits it into records whose ids and bodies are compared with expected bytes. Closing
 * matters, because the target only gets its new content then. The cell tests go through oneCell,
 * which picks out the single cell record. Others cover what is refused or lost: cells outside the
 * sheet, characters GBK cannot hold, a file left unclosed and a write that fails part-way. The
 * last one reads a finished file back through XlsRead::sheet, as a check that does not rest on the
 * expected bytes here.
 */
#include "platform/xlswriter.h"
#include "platform/platformerror.h"
#include "xlsread.h"
#include "filesizelimit.h"
#include <QDir>
#include <cerrno>
#include <cstring>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using XlsRead::records;
using Rec = XlsRead::Record;
static QByteArray readAll(const QString &path) { return XlsRead::readFile(path); }

class TstXlsWriter : public QObject {
    Q_OBJECT
private:
    // One folder for the whole run, so each test uses a file name of its own; cell.xls is written
    // anew by each call of oneCell.
    QTemporaryDir m_dir;

    // Writes one cell and returns its record (the one before EOF).
    Rec oneCell(const std::function<void(XlsFile &)> &write)
    {
        const QString path = m_dir.filePath("cell.xls");
        {
            auto f = XlsCreateFile(path);
            write(*f);
            XlsCloseFile(*f);
        }
        const QList<Rec> r = records(readAll(path));
        // With fewer than two records an empty one with id 0 is returned, which fails the caller's
        // comparison instead of indexing out of range.
        return r.size() >= 2 ? r[r.size() - 2] : Rec{0, {}};
    }

private slots:
    void emptyFileHasTheFixedRecords()
    {
        const QString path = m_dir.filePath("empty.xls");
        auto f = XlsCreateFile(path);
        XlsCloseFile(*f);
        const QList<Rec> r = records(readAll(path));
        // Three opening records, 21 number formats and the end record: 25 in all.
        QCOMPARE(r.size(), 1 + 1 + 1 + 21 + 1);
        QCOMPARE(r[0].id, quint16(0x0009));
        QCOMPARE(r[0].body, QByteArray::fromHex("05001000"));
        QCOMPARE(r[1].id, quint16(0x0042));   // code page 936: the labels are GBK
        // Numbers are stored low byte first: a8 03 is 0x03A8, which is 936.
        QCOMPARE(r[1].body, QByteArray::fromHex("a803"));
        QCOMPARE(r[2].id, quint16(0x001F));
        // 0x0015 is 21, the number of format records that follow; the two have to agree.
        QCOMPARE(r[2].body, QByteArray::fromHex("1500"));
        // Length of each format text, in file order. A format's body is one length byte and then
        // the text, so "General" gives 7 and a body of 8 bytes. Format i is record 3 + i: r[8]
        // below is the one of 29 bytes, r[23] the last, of 13.
        const int lengths[21] = {7, 1, 4, 5, 8, 29, 34, 35, 40, 2, 5, 8, 6, 12, 7, 8, 12, 15, 4, 7, 13};
        for (int i = 0; i < 21; ++i) {
            QCOMPARE(r[3 + i].id, quint16(0x001E));
            QCOMPARE(int(uchar(r[3 + i].body[0])), lengths[i]);
            QCOMPARE(r[3 + i].body.size(), 1 + lengths[i]);
        }
        QCOMPARE(r[3].body.mid(1), QByteArray("General"));
        QCOMPARE(r[8].body.mid(1), QByteArray("/\"$/\"#,##0_);//(/\"$/\"#,##0//)"));
        QCOMPARE(r[23].body.mid(1), QByteArray("m/d/yy// h:mm"));
        QCOMPARE(r.last().id, quint16(0x000A));
        QCOMPARE(r.last().body, QByteArray());
    }

    void cells_data()
    {
        QTest::addColumn<int>("kind");         // 0 integer, 1 number, 2 label
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");   // the whole record body
        // The seven bytes each cell body starts with: row and column as 16-bit numbers, low byte
        // first, then three zero bytes. The value follows: 2 bytes for an integer, 8 for a number,
        // and a length byte with the text for a label.
        const QByteArray head = QByteArray::fromHex("0300" "0200" "000000");   // row 3, column 2
        auto num = [&](double v) {
            char b[8];
            qToLittleEndian(v, b);
            return head + QByteArray(b, 8);
        };
        // The length is a single byte and counts GBK bytes, not characters, which is why a label
        // ends at 255 bytes.
        auto lab = [&](const QByteArray &gbk) { return head + char(gbk.size()) + gbk; };
        QTest::newRow("integer 0") << 0 << qint64(0) << QString() << head + QByteArray::fromHex("0000");
        QTest::newRow("integer 65535") << 0 << qint64(65535) << QString() << head + QByteArray::fromHex("ffff");
        // An integer record holds an unsigned 16-bit value, so -1 and 65536, just outside 0 to
        // 65535, have to become number records rather than wrap round.
        QTest::newRow("integer -1 as number") << 0 << qint64(-1) << QString() << num(-1);
        QTest::newRow("integer 65536 as number") << 0 << qint64(65536) << QString() << num(65536);
        QTest::newRow("number") << 1 << qint64(0) << QString() << num(-1234.5678);
        // The literal is split before "50kg" because a hex escape takes every hex digit after it:
        // "\xf850" would be read as one escape.
        QTest::newRow("label gbk") << 2 << qint64(0) << QString("液化气50kg") << lab(QByteArray("\xd2\xba\xbb\xaf\xc6\xf8" "50kg"));
        QTest::newRow("label empty") << 2 << qint64(0) << QString() << lab(QByteArray());
        QTest::newRow("label 255 bytes") << 2 << qint64(0) << QString(255, 'a') << lab(QByteArray(255, 'a'));
        QTest::newRow("label 256 bytes cut") << 2 << qint64(0) << QString(256, 'a') << lab(QByteArray(255, 'a'));
        // 254 letters and a two-byte character make 256 bytes. Cutting at 255 would leave half of
        // the character, so it is dropped whole and 254 bytes remain.
        QTest::newRow("label ends in a split character") << 2 << qint64(0) << QString(254, 'a') + "中"
                                                         << lab(QByteArray(254, 'a'));
        QTest::newRow("label 255 bytes ending in a character") << 2 << qint64(0) << QString(253, 'a') + "中"
                                                               << lab(QByteArray(253, 'a') + "\xd6\xd0");
        // 128 characters take 256 bytes; the cut leaves 127 whole ones, 254 bytes, not 255.
        QTest::newRow("label 128 characters cut to 127") << 2 << qint64(0) << QString(128, QChar(0x4e2d))
                                                         << lab(QByteArray("\xd6\xd0").repeated(127));
        // The emoji is two UTF-16 units but one character, so a single question mark takes its
        // place.
        QTest::newRow("character outside gbk") << 2 << qint64(0) << QString("a\U0001F600b") << lab("a?b");
        QTest::newRow("euro sign is no lone 0x80") << 2 << qint64(0) << QString("5€") << lab("5?");
        // A high surrogate with nothing after it is the edge of the pairing: it must give one
        // question mark without reading past the end of the text.
        QTest::newRow("half a surrogate pair") << 2 << qint64(0) << QString("x") + QChar(0xD83D) << lab("x?");
    }
    void cells()
    {
        QFETCH(int, kind);
        QFETCH(qint64, integer);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        const Rec r = oneCell([&](XlsFile &f) {
            if (kind == 0)
                XlsWriteInteger(f, 3, 2, integer);
            else if (kind == 1)
                XlsWriteNumber(f, 3, 2, -1234.5678);
            else
                XlsWriteLabel(f, 3, 2, text);
        });
        // For kinds 0 and 1 the size of the expected body tells the record: 7 + 2 = 9 bytes is an
        // integer, 7 + 8 = 15 a number. That is how the rows for -1 and 65536 ask for a number
        // record although they call XlsWriteInteger.
        const quint16 id = kind == 2 ? 0x0004 : (expected.size() == 9 ? 0x0002 : 0x0003);
        QCOMPARE(r.id, id);
        QCOMPARE(r.body.toHex(), expected.toHex());
    }

    void extraFormatRecord()
    {
        const Rec r = oneCell([](XlsFile &f) { XlsWriteFormat(f, "yyyy-mm-dd hh:mm:ss"); });
        QCOMPARE(r.id, quint16(0x001E));
        // 0x13 is 19, the length of the format text.
        QCOMPARE(r.body, QByteArray("\x13yyyy-mm-dd hh:mm:ss"));
    }

    void rowsBeyondTheSheetAreRefused()
    {
        // rows 0..65535, columns 0..255
        const Rec last = oneCell([](XlsFile &f) { XlsWriteInteger(f, 65535, 255, 7); });
        // The last cell allowed: row 65535 is ff ff, column 255 is ff 00, and the value 7 is 07
        // 00.
        QCOMPARE(last.body.toHex(), QByteArray("ffff" "ff00" "000000" "0700"));
        auto f = XlsCreateFile(m_dir.filePath("big.xls"));
        // The first row and the first column past the end, then a negative row, which must not
        // wrap round to a valid one.
        QVERIFY_THROWS_EXCEPTION(PlatformError, XlsWriteLabel(*f, 65536, 0, "x"));
        QVERIFY_THROWS_EXCEPTION(PlatformError, XlsWriteLabel(*f, 0, 256, "x"));
        QVERIFY_THROWS_EXCEPTION(PlatformError, XlsWriteNumber(*f, -1, 0, 1));
    }

    void fileThatCannotBeCreatedThrows()
    {
        QVERIFY_THROWS_EXCEPTION(PlatformError, XlsCreateFile(m_dir.filePath("no/such/folder/a.xls")));
    }

    // A file that is not closed does not replace the file of that name.
    void abandonedFileLeavesTheOldOne()
    {
        const QString path = m_dir.filePath("old.xls");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        {
            auto f = XlsCreateFile(path);
            // The scope ends without XlsCloseFile, so the writer is destroyed with its label
            // unsaved.
            XlsWriteLabel(*f, 0, 0, "new");
        }
        QCOMPARE(readAll(path), QByteArray("old"));
        auto f = XlsCreateFile(path);
        XlsCloseFile(*f);
        // Once closed, the new file has taken the old one's place. It starts with id 0x0009, body
        // length 4 and the four bytes of that body.
        QVERIFY(readAll(path).startsWith(QByteArray::fromHex("0900040005001000")));
    }

    // Labels that lose characters are counted, once per cell; the others are not.
    void lostCharactersAreCounted()
    {
        const QString path = m_dir.filePath("lost.xls");
        auto f = XlsCreateFile(path);
        XlsWriteLabel(*f, 0, 0, "液化气");
        XlsWriteLabel(*f, 1, 0, "€€ and 😀");
        XlsWriteLabel(*f, 2, 0, "ok");
        XlsWriteLabel(*f, 3, 0, "한국어");
        XlsCloseFile(*f);
        // Rows 1 and 3 lose characters. Row 1 loses three of them and still counts once. The count
        // can still be read after the file is closed.
        QCOMPARE(f->lostCells(), 2);
        const QByteArray bytes = readAll(path);
        // every label of the file decodes as code page 936 without a replacement
        for (const Rec &r : records(bytes))
            if (r.id == 0x0004) {
                // Skips the seven bytes of the cell head and the length byte.
                const QByteArray text = r.body.mid(8);
                QVERIFY2(!QString::fromLocal8Bit(text).isEmpty(), text.toHex().constData());
                for (int i = 0; i < text.size(); ++i) {
                    const uchar b = uchar(text[i]);
                    QVERIFY2(b != 0x80 && b != 0xFF, text.toHex().constData());
                    // A byte from 0x81 up starts a two-byte character, so its second byte is
                    // skipped. That one may itself be 0x80, which is wrong only where a character
                    // starts.
                    if (b >= 0x81)
                        ++i;
                }
            }
    }

    // A file system that refuses more bytes part-way: the old file stays, the error names
    // the system's reason and no temporary file is left.
    void failedWriteKeepsTheOldFile()
    {
        // A folder of its own, since the list of its files is compared below and m_dir holds those
        // of other tests.
        QTemporaryDir dir;
        const QString path = dir.filePath("full.xls");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        QString message;
        {
            FileSizeLimit limit(100 * 1024);
            try {
                auto f = XlsCreateFile(path);
                // Each label takes 30 bytes: 4 of record header, 8 before the text and 18 of GBK
                // text. 20,000 of them make 600,000 bytes, well past the limit of 102,400. The
                // error may come from a write or only from the close, so both are inside the try.
                for (int r = 0; r < 20000; ++r)
                    XlsWriteLabel(*f, r, 0, "液化石油气 15 公斤");
                XlsCloseFile(*f);
            } catch (const PlatformError &e) {
                message = e.text();
            }
        }
        QCOMPARE(message, FileSizeLimit::message(path));
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"full.xls"});
    }

    void realReaderSeesEveryCell()
    {
        XLSREAD_OR_SKIP();
        const QString path = m_dir.filePath("read.xls");
        {
            auto f = XlsCreateFile(path);
            XlsWriteFormat(*f, "yyyy-mm-dd hh:mm:ss");
            XlsWriteLabel(*f, 0, 0, "客户名称");
            XlsWriteLabel(*f, 0, 2, "金额（元）");
            XlsWriteLabel(*f, 1, 0, "华东液化气有限公司");
            XlsWriteInteger(*f, 1, 1, 65535);
            XlsWriteNumber(*f, 1, 2, 1234.56);
            XlsWriteInteger(*f, 2, 1, -5);
            XlsWriteInteger(*f, 2, 2, 70000);
            XlsWriteLabel(*f, 2, 0, QString(200, QChar(0x6c14)));   // cut to 127 characters
            XlsWriteLabel(*f, 3, 0, "5€ 气😀");
            XlsCloseFile(*f);
        }
        QString err;
        const QJsonArray rows = XlsRead::sheet(path, &err);
        // Checked before any cell is looked up, because the lambda below indexes the rows
        // directly.
        QVERIFY2(rows.size() == 4, qPrintable(err));
        auto cell = [&](int r, int c) { return rows[r].toArray()[c].toObject(); };
        QCOMPARE(cell(0, 0)["v"].toString(), QString("客户名称"));
        // Column 1 of this row was never written; the gap has to come back as an empty cell and
        // not shift the next one to the left.
        QCOMPARE(cell(0, 1)["t"].toString(), QString("empty"));
        QCOMPARE(cell(0, 2)["v"].toString(), QString("金额（元）"));
        QCOMPARE(cell(1, 0)["v"].toString(), QString("华东液化气有限公司"));
        QCOMPARE(cell(1, 1)["v"].toDouble(), 65535.0);
        QCOMPARE(cell(1, 2)["v"].toDouble(), 1234.56);
        QCOMPARE(cell(2, 0)["v"].toString(), QString(127, QChar(0x6c14)));
        // -5 and 70000 went in through XlsWriteInteger but are stored as number records; the
        // reader must give them back unchanged.
        QCOMPARE(cell(2, 1)["v"].toDouble(), -5.0);
        QCOMPARE(cell(2, 2)["v"].toDouble(), 70000.0);
        QCOMPARE(cell(3, 0)["v"].toString(), QString("5? 气?"));
        // The message is looked at even though all rows were read: a remark about the code page in
        // it fails the test.
        QVERIFY2(!err.contains("CODEPAGE"), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TstXlsWriter)
#include "tst_xlswriter.moc"
