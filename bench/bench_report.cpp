// Times a 200-line receivables statement from template to PDF file:
// reading the template, laying it out against the staging rows, drawing the PDF.
//   bench_report [lines] [runs] [kept.pdf]
#include "platform/report/reportengine.h"
#include "platform/report/reportexpr.h"
#include "platform/report/reportrender.h"
#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
// Builds the report's input in memory, with no database: one customer row and the requested number
// of statement lines. Values are matched to the field lists by position, so a field added to a
// list needs a value at the same place in its rows.
ReportData statementData(int lines)
{
    ReportDataset mx;
    mx.fields = QStringList{"strdrq", "ddbh", "khbh", "khmc", "spmc", "xhgg", "dw", "ddsl", "dj", "ddje",
                            "drq", "bzsm", "zdjh", "ixh", "yfkje", "qkje", "ye"};
    const QDate start(2026, 1, 1);
    for (int i = 1; i <= lines; ++i) {
        const bool receipt = i % 5 == 0;
        mx.rows.append(QVariantList{
            start.addDays(i).toString("yyyy-MM-dd"), receipt ? QString() : QString("XS2601%1").arg(i, 7, 10, QChar('0')),
            "K0001", QStringLiteral("城东饭店"), receipt ? QStringLiteral("客户付款") : QStringLiteral("液化石油气"),
            "15", QStringLiteral("瓶"), receipt ? QVariant() : QVariant(QString::number(i % 7 + 1)),
            receipt ? QVariant() : QVariant(120.0), receipt ? QVariant() : QVariant(120.0 * (i % 7 + 1)),
            QDate::currentDate(), receipt ? QStringLiteral("转账收款") : QStringLiteral("销售"), "XS26010000001_1", i,
            receipt ? QVariant(500.0) : QVariant(), QVariant(), QVariant()});
    }
    ReportDataset kh;
    kh.fields = QStringList{"ddbh", "khbh", "khmc", "lxr", "lxdh", "drq", "czy", "bzsm", "zdjh", "gsmc", "gsdh", "gsdz"};
    kh.rows.append(QVariantList{"", "K0001", QStringLiteral("城东饭店"), QStringLiteral("李经理"), "13800000000",
                                QDate::currentDate(), QStringLiteral("王会计"), QStringLiteral("账期：2026-01-01 到 2026-12-31"),
                                "XS26010000001_1", QStringLiteral("好运液化气有限公司"), "0571-88886666",
                                QStringLiteral("杭州市西湖路1号")});
    ReportData d;
    d.insert("qkhdb_s", kh);
    d.insert("qdddb_s", mx);
    return d;
}
}

int main(int argc, char **argv)
{
    // QGuiApplication picks its platform plugin while it is constructed, so the variable has to be
    // set before that. A value already in the environment is kept; otherwise offscreen lets the
    // program run without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int lines = argc > 1 ? QString(argv[1]).toInt() : 200;
    const int runs = argc > 2 ? QString(argv[2]).toInt() : 5;
    // With a third argument each run writes over the same named file, which stays after the
    // program. Without one the PDF goes to the temporary folder and disappears with it.
    const QString kept = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    // The installed function hands its text back unchanged, so no conversion work of its own
    // enters the timings.
    ReportFormat::setMoneyCapitals([](const QString &s) { return s; });
    const QString tplPath = QStringLiteral(VELMORA_SOURCE_DIR) + "/delivered/report/wbqck2w_dz.rmf";
    const ReportData data = statementData(lines);
    QTemporaryDir dir;
    QVector<double> ms, prep;
    int pages = 0;
    // A first run warms the font caches, as the preview does before a user exports.
    for (int r = 0; r <= runs; ++r) {
        QElapsedTimer t;
        t.start();
        const ReportTemplate tpl = ReportTemplate::load(tplPath);
        const PreparedReport rep = ReportEngine::prepare(tpl, data);
        // An intermediate reading without a restart: e below therefore includes this part as well
        // as the PDF drawing.
        const double prepared = t.nsecsElapsed() / 1e6;
        ReportRender::exportPdf(rep, kept.isEmpty() ? dir.filePath("s.pdf") : kept);
        const double e = t.nsecsElapsed() / 1e6;
        pages = rep.pages.size();
        if (r == 0)
            std::printf("first run (cold font caches): %.1f ms\n", e);
        else {
            ms.append(e);
            prep.append(prepared);
        }
    }
    // The median, minimum and maximum are read by position, so the lists must be sorted first.
    // Five runs give index 2, the middle one; four runs also give index 2, the upper of the middle
    // two.
    std::sort(ms.begin(), ms.end());
    std::sort(prep.begin(), prep.end());
    std::printf("statement of %d lines, %d pages, template to PDF: median %.1f ms, min %.1f ms, max %.1f ms (%d runs)\n",
                lines, pages, ms.at(ms.size() / 2), ms.first(), ms.last(), int(ms.size()));
    // This list was sorted separately, so its median may come from another run than the median of
    // the total.
    std::printf("of which reading and laying out the template: median %.1f ms\n", prep.at(prep.size() / 2));
    return 0;
}
