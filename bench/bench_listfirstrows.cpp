// The sales list window with the dates cleared, at 100 and at 100,000 stored documents: the
// time from "查询" to its first rows on screen, and the process's peak memory (VmHWM).
// For comparison, the same statement read whole into the grid as every list did before it
// showed its first rows only.
// Then scrolling: PageDown on the grid from its first row until row 2,000 is the current
// one, at 10,000 and at 100,000 documents: the time of every key (those that read a page
// stand out), the time in all and the memory it adds; and End from there, which reads the
// whole rest of the list. The documents are stored with their statistics read as an import
// of them leaves them.
//
//   bench_listfirstrows                  embedded SQLite business database
//   bench_listfirstrows HOST PORT USER   and a PostgreSQL server (password from VELMORA_DB_PASSWORD)
#include "benchdb.h"
#include "common/ui/listwindow.h"
#include "data/dbhouse.h"
#include "data/rowbatches.h"
#include "documents/ui/saleslistwindow.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msg.h"
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {
using BenchDb::timeMs;

using BenchDb::peakMb;
using BenchDb::resetPeak;

// `total` sales documents, with the statistics read afterwards as an import of them leaves them.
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
    RowBatches::refreshStatistics({QStringLiteral("q_xshzb")});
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

// The window shown with its dates cleared.
void showCleared(TFormxsckgl &w)
{
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    w.findChild<QLineEdit *>(QStringLiteral("Edit2"))->clear();
    w.findChild<QLineEdit *>(QStringLiteral("Edit3"))->clear();
}

// "查询" in the window with the dates cleared; done when the grid has painted its rows.
Figures firstRows(int firstRowsSetting)
{
    ListWindow::setFirstRows(firstRowsSetting);
    TFormxsckgl w;
    showCleared(w);
    auto *query = w.findChild<QPushButton *>(QStringLiteral("btnQuery"));
    resetPeak();
    const double before = BenchDb::residentMb();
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

struct Scroll {
    int keys = 0;
    int rows = 0;         // rows in the grid at the end
    QVector<double> reads;   // ms of each key that read rows
    QVector<double> fetched;   // of those, ms until the rows read were handed to the grid
    double slowestOther = 0;   // ms of the slowest key that read none
    double ms = 0;
    double added = 0;     // MB
    double endMs = 0, endAdded = 0;
    int endRows = 0;
};

void press(QWidget *w, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);
    QApplication::processEvents();
}

// "查询" with the dates cleared, a click on the first row, then PageDown until the cursor is
// on row `target`; then End.
Scroll scrollTo(int target)
{
    ListWindow::setFirstRows(200);
    TFormxsckgl w;
    showCleared(w);
    w.findChild<QPushButton *>(QStringLiteral("btnQuery"))->click();
    QApplication::processEvents();
    DBGrid *g = w.grid();
    g->setFocus();
    g->selectRow(0);
    QApplication::processEvents();
    Scroll s;
    resetPeak();
    const double before = BenchDb::residentMb();
    QElapsedTimer all;
    all.start();
    QElapsedTimer t;
    double handed = 0;
    QObject::connect(g->gridModel(), &QAbstractItemModel::rowsAboutToBeInserted, g, [&] { handed = t.nsecsElapsed() / 1e6; });
    while (g->currentRow() < target - 1 && s.keys < 10000) {
        const int had = g->gridModel()->rowCount();
        t.start();
        press(g, Qt::Key_PageDown);
        ++s.keys;
        const double ms = t.nsecsElapsed() / 1e6;
        if (g->gridModel()->rowCount() != had) {
            s.reads << ms;
            s.fetched << handed;
        } else
            s.slowestOther = std::max(s.slowestOther, ms);
    }
    s.ms = all.nsecsElapsed() / 1e6;
    s.rows = g->gridModel()->rowCount();
    s.added = peakMb() - before;
    QObject::disconnect(g->gridModel(), &QAbstractItemModel::rowsAboutToBeInserted, g, nullptr);
    resetPeak();
    const double beforeEnd = BenchDb::residentMb();
    QElapsedTimer end;
    end.start();
    press(g, Qt::Key_End);
    s.endMs = end.nsecsElapsed() / 1e6;
    s.endRows = g->gridModel()->rowCount();
    s.endAdded = peakMb() - beforeEnd;
    return s;
}

void reportScrolling(const char *engine)
{
    for (int total : {10000, 100000}) {
        storeDocuments(total);
        scrollTo(400);   // warm up
        const Scroll s = scrollTo(2000);
        const auto list = [](const QVector<double> &ms) {
            QStringList l;
            for (double x : ms)
                l << QString::number(x, 'f', 1);
            return l.join(QLatin1Char(' '));
        };
        std::printf("%-10s %6d documents: PageDown to row 2000: %d keys, %.1f ms in all, %d rows in the grid, +%.1f MB; "
                    "keys that read rows: %s ms (rows read and handed to the grid after %s ms); slowest other key %.1f ms; "
                    "End from there: %.1f ms, %d rows, +%.1f MB\n",
                    engine, total, s.keys, s.ms, s.rows, s.added, qPrintable(list(s.reads)), qPrintable(list(s.fetched)),
                    s.slowestOther, s.endMs, s.endRows, s.endAdded);
    }
    BenchDb::exec(QStringLiteral("delete from q_xshzb"));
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
    return BenchDb::forEachEngine(app.arguments(), 1, [](const char *engine) {
        report(engine);
        reportScrolling(engine);
    });
}
