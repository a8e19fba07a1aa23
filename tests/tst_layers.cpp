/*
 * Checks the source tree as text, without compiling it: one scan resolves include lines to files
 * and compares layer numbers, the other looks for SQL in window files. Both scans walk a folder,
 * pass its files through eachLine() and return their findings as a list of strings, where an empty
 * list means the rule holds. Two tests run the scans on the real src/ folder. The data-driven ones
 * run them on small temporary trees, so that a scan that stopped finding anything would itself
 * fail.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// The folders of src/ are layers, each building only on itself and the layers below it:
//
//   platform < data < common < admin < masterdata = documents = finance < app
//
// A ui/ folder belongs to its folder's layer; a file outside ui/ includes no ui/ header (the
// core library is built without the widgets). So each folder can be read, built and tested
// without the folders above it: what a lower layer needs from above is handed in.
namespace {
// The position in this array is the layer number: platform is 0, app is 5. Folders sharing an
// entry, such as documents and finance at 4, may include one another. A new folder of src/ has to
// be entered here, or its files are reported.
const QStringList kLayers[] = {
    {QStringLiteral("platform")},
    {QStringLiteral("data")},
    {QStringLiteral("common")},
    {QStringLiteral("admin")},
    {QStringLiteral("masterdata"), QStringLiteral("documents"), QStringLiteral("finance")},
    {QStringLiteral("app")},
};

int layerOf(const QString &folder)
{
    for (int i = 0; i < int(std::size(kLayers)); ++i)
        if (kLayers[i].contains(folder))
            return i;
    return -1;
}

// Takes a path relative to src/ with forward slashes. The slashes around the name make it a whole
// folder: "admin/ui/a.cpp" matches, "admin/gui/a.cpp" does not.
bool isUi(const QString &relative) { return relative.startsWith(QLatin1String("ui/")) || relative.contains(QLatin1String("/ui/")); }

// Hands each line of the file at `path` (named `from` in what is reported) to `each`, with
// its number; a file that cannot be read is reported in `out`.
void eachLine(const QString &path, const QString &from, QStringList &out,
              const std::function<void(int line, const QString &text)> &each)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out << QStringLiteral("%1: cannot be read").arg(from);
        return;
    }
    // Lines count from 1, as editors do. The text keeps its line ending, so a caller that reports
    // it trims it first.
    for (int line = 1; !f.atEnd(); ++line)
        each(line, QString::fromUtf8(f.readLine()));
}

// Every include of a file of src/ that runs against the order, as "file:line: why".
// A quoted include is looked for beside the including file first, as the compiler does.
QStringList upwardIncludes(const QString &srcDir, int *filesRead = nullptr)
{
    // Anchored at the start of the line, so an include behind // does not match, while blanks
    // before and after the hash are allowed. Group 1 is the opening quote or bracket, which
    // decides where the search starts; group 2 is the path.
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*(["<])([^">]+)[">])"));
    const QDir src(srcDir);
    QStringList out;
    int files = 0;
    QDirIterator it(srcDir, {QStringLiteral("*.h"), QStringLiteral("*.hpp"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString from = src.relativeFilePath(path);
        const QString fromFolder = from.section(QLatin1Char('/'), 0, 0);
        // A file lying directly in src/ has no folder, so it gets -1 and is reported like one in
        // an unknown folder.
        const int fromLayer = from.contains(QLatin1Char('/')) ? layerOf(fromFolder) : -1;
        ++files;
        // One report for the whole file; its includes are not looked at, since without a layer
        // there is nothing to compare them with.
        if (fromLayer < 0) {
            out << QStringLiteral("%1: the folder is not in the layer order").arg(from);
            continue;
        }
        eachLine(path, from, out, [&](int line, const QString &text) {
            const auto m = include.match(text);
            if (!m.hasMatch())
                return;
            const QString written = m.captured(2).trimmed();
            QString target;
            // The neighbour comes first for quoted includes only. From common/ui/a.cpp, "w.h" thus
            // means common/ui/w.h; a name in angle brackets is looked up from src/ alone.
            if (m.captured(1) == QLatin1String("\"") && QFileInfo::exists(QFileInfo(path).dir().filePath(written)))
                target = QFileInfo(QFileInfo(path).dir().filePath(written)).canonicalFilePath();
            else if (QFileInfo::exists(src.filePath(written)))
                target = QFileInfo(src.filePath(written)).canonicalFilePath();
            if (target.isEmpty())
                return;   // Qt, the system, or a generated file
            // Both sides are canonical, so ".." and symbolic links are resolved before the folder
            // is taken. "../app/global.h" written in data/a.cpp becomes app/global.h and is judged
            // by app, not by "..".
            const QString to = QDir(src.canonicalPath()).relativeFilePath(target);
            if (to.startsWith(QLatin1String("../")))
                return;
            const QString toFolder = to.section(QLatin1Char('/'), 0, 0);
            const int toLayer = to.contains(QLatin1Char('/')) ? layerOf(toFolder) : -1;
            // From data (1) to app (5) is reported, from documents (4) to finance (4) is not. A
            // target without a layer counts as a breach too. The ui/ rule is asked only when the
            // layers agree, so a line gives at most one report.
            if (toLayer > fromLayer || toLayer < 0)
                out << QStringLiteral("%1:%2: includes %3, a layer above %4").arg(from).arg(line).arg(written, fromFolder);
            else if (isUi(to) && !isUi(from))
                out << QStringLiteral("%1:%2: includes the window header %3 outside ui/").arg(from).arg(line).arg(written);
        });
    }
    if (filesRead)
        *filesRead = files;
    return out;
}

// Every line of a window file (under a ui/ folder) that holds a statement or sets one, as
// "file:line". A window asks its subsystem's store for rows; the statements live there.
QStringList sqlInWindows(const QString &srcDir)
{
    // The keywords must stand inside a string literal, and a select needs its from in the same
    // literal on the same line. That lets captions containing just one of the words pass.
    static const QRegularExpression statement(
        QStringLiteral(R"re("[^"\n]*\b(select\s[^"]*\bfrom\b|insert\s+into\b|delete\s+from\b|update\s+\w+\s+set\b))re"),
        QRegularExpression::CaseInsensitiveOption);
    // Whole words in the code itself, case-sensitive: an include of QSqlQuery counts as well, a
    // longer name such as QSqlQueryModel does not.
    static const QRegularExpression setsSql(QStringLiteral(R"(\b(ciLike|QSqlQuery)\b)"));
    const QDir src(srcDir);
    QStringList out;
    QDirIterator it(srcDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString from = src.relativeFilePath(path);
        if (!isUi(from))
            continue;
        eachLine(path, from, out, [&](int line, const QString &text) {
            // Skips lines that are comments from their start; a comment behind code is searched
            // along with the code.
            if (text.trimmed().startsWith(QLatin1String("//")))
                return;
            if (statement.match(text).hasMatch() || setsSql.match(text).hasMatch())
                out << QStringLiteral("%1:%2: %3").arg(from).arg(line).arg(text.trimmed());
        });
    }
    return out;
}
}

class TstLayers : public QObject {
    Q_OBJECT
private slots:
    void everyFolderIncludesOnlyItsOwnAndLowerLayers()
    {
        const QString src = QStringLiteral(VELMORA_SOURCE_DIR "/src");
        int files = 0;
        const QStringList found = upwardIncludes(src, &files);
        // A wrong path would give an empty walk with no findings, and the test would pass without
        // having read anything. The count rules that out.
        QVERIFY2(files > 100, qPrintable(QStringLiteral("only %1 source files under %2").arg(files).arg(src)));
        // Printed before the check below, because a failing QVERIFY2 leaves the function and its
        // message carries just the number.
        for (const QString &f : found)
            qWarning("%s", qPrintable(f));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 includes run against the layers").arg(found.size())));
    }

    void noWindowHoldsSql()
    {
        const QStringList found = sqlInWindows(QStringLiteral(VELMORA_SOURCE_DIR "/src"));
        for (const QString &f : found)
            qWarning("%s", qPrintable(f));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 lines of windows hold SQL").arg(found.size())));
    }

    // Each row is one source line and whether it must be reported when it stands in a window file.
    void theSqlCheckFindsStatements_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("sql");
        QTest::newRow("select") << "q.open(QStringLiteral(\"SELECT * FROM userk\"));" << true;
        QTest::newRow("insert") << "run(\"insert into q_ggb(xhgg) values(:x)\");" << true;
        QTest::newRow("delete") << "run(\"delete from jf_ckb where iid = :iid\");" << true;
        QTest::newRow("update") << "run(\"update q_khhzb set khmc = :m\");" << true;
        QTest::newRow("a query of its own") << "QSqlQuery q(db);" << true;
        QTest::newRow("a filter built") << "auto w = Dialect::ciLike(\"khmc\", \":khmc\");" << true;
        QTest::newRow("a caption") << "setWindowTitle(QStringLiteral(\"选择 from list\"));" << false;
        QTest::newRow("a store called") << "OtherParameters::addSize(size);" << false;
        QTest::newRow("a comment") << "// select * from userk" << false;
    }

    void theSqlCheckFindsStatements()
    {
        QFETCH(QString, line);
        QFETCH(bool, sql);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("admin/ui"));
        // The same line goes into a window file and into a file beside the ui/ folder. Whatever
        // the row expects of the first, the second must never be reported. Each QFile closes at
        // the end of its turn, so the text is on disk before the scan.
        for (const QString &file : {QStringLiteral("admin/ui/a.cpp"), QStringLiteral("admin/a.cpp")}) {
            QFile f(QDir(dir.path()).filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(line.toUtf8() + "\n");
        }
        const QStringList found = sqlInWindows(dir.path());
        QCOMPARE(!found.isEmpty(), sql);
        QVERIFY(found.filter(QStringLiteral("admin/a.cpp")).isEmpty());   // the store may
    }

    // The check itself, on a small tree: what it must find and what it must let pass.
    void theCheckFindsWhatRunsUpward_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("upward");
        QTest::newRow("data reads the settings of app") << "data/a.cpp" << "#include \"app/global.h\"" << true;
        QTest::newRow("platform throws a data error") << "platform/a.cpp" << "#include \"data/dberror.h\"" << true;
        QTest::newRow("a common window reads admin") << "common/ui/a.cpp" << "#include \"admin/session.h\"" << true;
        QTest::newRow("admin opens itself from app") << "admin/ui/a.cpp" << "#include \"app/ui/windowregistry.h\"" << true;
        // Resolved beside data/a.cpp, this reaches app/global.h, so the spelling of the path does
        // not hide the layer.
        QTest::newRow("a path through the parent folder") << "data/a.cpp" << "#include \"../app/global.h\"" << true;
        QTest::newRow("angle brackets") << "data/a.cpp" << "#include <app/global.h>" << true;
        QTest::newRow("blanks after the hash") << "data/a.cpp" << "  #  include \"common/helpers.h\"" << true;
        // Both files are in layer 1, so this row is caught by the ui/ rule alone.
        QTest::newRow("core includes a window header") << "data/a.cpp" << "#include \"data/ui/w.h\"" << true;
        // Including platform would be fine from any known layer; what is reported is the place of
        // tools/a.cpp itself.
        QTest::newRow("a folder outside the order") << "tools/a.cpp" << "#include \"platform/inifile.h\"" << true;
        QTest::newRow("data builds on platform") << "data/a.cpp" << "#include \"platform/inifile.h\"" << false;
        QTest::newRow("documents beside finance") << "documents/a.cpp" << "#include \"finance/b.h\"" << false;
        QTest::newRow("a window builds on common windows") << "masterdata/ui/a.cpp" << "#include \"common/ui/w.h\"" << false;
        QTest::newRow("a window reads its own layer") << "admin/ui/a.cpp" << "#include \"admin/session.h\"" << false;
        QTest::newRow("beside itself") << "common/ui/a.cpp" << "#include \"w.h\"" << false;
        QTest::newRow("app on everything") << "app/a.cpp" << "#include \"finance/b.h\"" << false;
        // No such file exists in the small tree, so the name resolves to nothing and is passed
        // over.
        QTest::newRow("Qt") << "platform/a.cpp" << "#include <QString>" << false;
        QTest::newRow("a comment") << "data/a.cpp" << "// #include \"app/global.h\"" << false;
    }

    void theCheckFindsWhatRunsUpward()
    {
        QFETCH(QString, file);
        QFETCH(QString, line);
        QFETCH(bool, upward);
        QTemporaryDir dir;
        const QDir src(dir.path());
        const QStringList headers = {"app/global.h", "app/ui/windowregistry.h", "data/dberror.h", "data/ui/w.h",
                                     "admin/session.h", "common/helpers.h", "common/ui/w.h", "platform/inifile.h",
                                     "finance/b.h", "w.h"};
        // The headers can be empty, since the scan asks whether a target exists and where it lies.
        // Besides the fixed ones, a w.h is put next to the file under test.
        for (const QString &h : headers + QStringList{QFileInfo(file).path() + "/w.h"}) {
            src.mkpath(QFileInfo(h).path());
            QFile f(src.filePath(h));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile::remove(src.filePath("w.h"));   // only beside the including file
        // Exists only for the row whose file is in tools/; for the other rows nothing is removed
        // and the result is ignored.
        QFile::remove(src.filePath("tools/w.h"));
        src.mkpath(QFileInfo(file).path());
        QFile f(src.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#pragma once\n" + line.toUtf8() + "\n");
        // `f` lives to the end of the function, so without closing it here the scan could read the
        // file before the buffered text is written.
        f.close();
        // The scan walks the headers as well; the filter keeps the reports that name the file
        // under test.
        const QStringList found = upwardIncludes(dir.path()).filter(file);
        QCOMPARE(!found.isEmpty(), upward);
    }
};

// The tests touch files and strings only, so no GUI application is started. The moc file is
// included below because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TstLayers)
#include "tst_layers.moc"
