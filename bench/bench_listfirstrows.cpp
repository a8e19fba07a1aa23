// The sales list window with the dates cleared, at 100 and at 100,000 stored documents: the
// time from "查询" to its first rows on screen, and the process's peak memory (VmHWM).
// For comparison, the same statement read whole into the grid as every list did before it
// showed its first rows only.
//
//   bench_listfirstrows                  embedded SQLite business database
//   bench_listfirstrows HOST PORT USER   and a PostgreSQL server (password from VELMORA_DB_PASSWORD)
#include "benchdb.h"
#include "common/ui/listwindow.h"
#include "data/dbhouse.h"
#include "documents/ui/formxsckgl.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msg.h"
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>

namespace {
using BenchDb::timeMs;

// Peak resident memory in MB; resetPeak() starts a new peak where the kernel allows it.
double peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

void storeDocuments(int total)
{
    BenchDb::exec(QStringLiteral("delete from q_xshzb"));
    QSqlDatabase db = QSqlDatabase::database(Tdbhouse::adoacccon);
    db.transaction();
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("insert into q_xshzb (djh, drq, khbh, khmc, zje, yskje, qkje, czy, bzsm) "
                               "values (:djh, :drq, 'K0001', :khmc, 100, 0, 0, 'bench', '备注')"));
    const QDate today = QDate::currentDate();
    for (int i = 0; i < total; ++i) {
        ins.bindValue(QStringLiteral(":djh"), QStringLiteral("XSL%1").arg(i, 7, 10, QLatin1Char('0')));
        ins.bindValue(QStringLiteral(":drq"), today.addDays(-(i % 1500)));
        ins.bindValue(QStringLiteral(":khmc"), QStringLiteral("客户%1").arg(i % 300));
        if (!ins.exec())
            throw DbError(QStringLiteral("insert failed"));
    }
    db.commit();
}

struct Figures {
    double ms = 0;
    int shown = 0;
    double peak = 0;
};

// "查询" in the window with the dates cleared; done when the grid has painted its rows.
Figures firstRows(int firstRowsSetting)
{
    ListWindow::setFirstRows(firstRowsSetting);
    TFormxsckgl w;
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    w.findChild<QLineEdit *>(QStringLiteral("Edit2"))->clear();
    w.findChild<QLineEdit *>(QStringLiteral("Edit3"))->clear();
    auto *query = w.findChild<QPushButton *>(QStringLiteral("btnQuery"));
    resetPeak();
    Figures f;
    f.ms = timeMs([&] {
        query->click();
        w.grid()->viewport()->repaint();
    });
    f.shown = w.grid()->gridModel()->rowCount();
    f.peak = peakMb();
    return f;
}

void report(const char *engine)
{
    Figures first[2], whole[2];
    const int sizes[2] = {100, 100000};
    for (int i = 0; i < 2; ++i) {
        storeDocuments(sizes[i]);
        firstRows(200);   // warm up
        first[i] = firstRows(200);
        whole[i] = firstRows(0);   // 0: every row read before the grid shows any
        std::printf("%-10s %6d documents: first rows %7.1f ms (%d rows, peak %.0f MB); whole list %8.1f ms "
                    "(%d rows, peak %.0f MB)\n",
                    engine, sizes[i], first[i].ms, first[i].shown, first[i].peak, whole[i].ms, whole[i].shown,
                    whole[i].peak);
    }
    std::printf("%-10s first rows 100k/100: %.2fx time; whole list 100k/100: %.1fx time; at 100k the first rows "
                "take %.1f%% of the whole list's time\n",
                engine, first[1].ms / first[0].ms, whole[1].ms / whole[0].ms, 100 * first[1].ms / whole[1].ms);
    ListWindow::setFirstRows(200);
    BenchDb::exec(QStringLiteral("delete from q_xshzb"));
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Msg::setScript([](const Msg::Shown &m) {
        std::printf("message: %s\n", qPrintable(m.text));
        return true;
    });
    if (!resetPeak())
        std::printf("(the peak memory cannot be reset here: each figure is the peak so far)\n");
    return BenchDb::forEachEngine(app.arguments(), 1, [](const char *engine) { report(engine); });
}
