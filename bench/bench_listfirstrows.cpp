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
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>
#include <malloc.h>

namespace {
using BenchDb::timeMs;

// Peak resident memory in MB; resetPeak() starts a new peak where the kernel allows it.
double statusMb(const QByteArray &key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
double peakMb() { return statusMb("VmHWM:"); }
// Freed memory goes back to the system first, so an earlier whole list does not stay in the figure.
bool resetPeak()
{
    malloc_trim(0);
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
    double ms = 0;       // "查询" until the grid painted rows
    double doneMs = 0;   // until the window was done (count, total, lines of the first row)
    int shown = 0;
    double peak = 0;
    double added = 0;    // peak minus the resident memory before "查询"
};

// Notes the time of the first paint of the grid that shows rows.
class PaintWatch : public QObject {
public:
    PaintWatch(DBGrid *g, const QElapsedTimer &t) : m_grid(g), m_t(t) { g->viewport()->installEventFilter(this); }
    double ms = -1;
protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && ms < 0 && m_grid->gridModel()->rowCount() > 0)
            ms = m_t.nsecsElapsed() / 1e6;
        return QObject::eventFilter(o, e);
    }
private:
    DBGrid *m_grid;
    const QElapsedTimer &m_t;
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
    const double before = statusMb("VmRSS:");
    Figures f;
    w.grid()->gridModel()->clear();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    PaintWatch watch(w.grid(), t);
    query->click();
    w.grid()->viewport()->repaint();
    f.doneMs = t.nsecsElapsed() / 1e6;
    f.ms = watch.ms < 0 ? f.doneMs : watch.ms;
    f.shown = w.grid()->gridModel()->rowCount();
    f.peak = peakMb();
    f.added = f.peak - before;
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
        std::printf("%-10s %6d documents: first rows seen %7.1f ms, window done %7.1f ms (%d rows, peak %.0f MB, +%.1f MB); "
                    "whole list seen %8.1f ms (%d rows, peak %.0f MB, +%.1f MB)\n",
                    engine, sizes[i], first[i].ms, first[i].doneMs, first[i].shown, first[i].peak, first[i].added,
                    whole[i].ms, whole[i].shown, whole[i].peak, whole[i].added);
    }
    std::printf("%-10s first rows 100k/100: %.2fx time, %.2fx peak; whole list 100k/100: %.1fx time, %.2fx peak; "
                "at 100k the first rows take %.1f%% of the whole list's time\n",
                engine, first[1].ms / first[0].ms, first[1].peak / first[0].peak, whole[1].ms / whole[0].ms,
                whole[1].peak / whole[0].peak, 100 * first[1].ms / whole[1].ms);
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
