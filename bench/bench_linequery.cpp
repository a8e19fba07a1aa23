// The sales line query window ("销售单查询") over 10 lines per document, at 10,000 and at
// 100,000 stored documents (100,000 and 1,000,000 lines):
//   - with the dates cleared: a click on the titles "客户名称" (text), "销售金额" (number) and
//     "日期", each twice (ascending, then descending), and End on the grid;
//   - one day's lines (both dates that day) and the window's own 30 days: "查询" until the
//     grid and its footer are done.
// Each figure is the time of the action and the memory it adds to the process's peak (VmHWM
// after a reset). Every action a person waits on must stay within 1 s and add at most 100 MB.
//
//   bench_linequery                  embedded SQLite business database
//   bench_linequery HOST PORT USER   and a PostgreSQL server (password from VELMORA_DB_PASSWORD)
#include "benchdb.h"
#include "common/ui/listwindow.h"
#include "data/dbhouse.h"
#include "documents/ui/documentqueries.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msg.h"
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>

namespace {
bool onPostgres() { return QSqlDatabase::database(Tdbhouse::adoacccon).driverName() == QLatin1String("QPSQL"); }

// `documents` documents of 10 lines each, dated over the last 1,500 days, by one statement.
void storeLines(int documents)
{
    BenchDb::exec(QStringLiteral("delete from q_xsmxb"));
    const QString day = onPostgres() ? QStringLiteral("current_date - (i / 10) % 1500")
                                     : QStringLiteral("date('now', 'localtime', '-' || ((i / 10) % 1500) || ' days')");
    BenchDb::exec(QStringLiteral("insert into q_xsmxb (djh, drq, khbh, khmc, spbh, spmc, xhgg, xsmpsl, dj, je, ssgs, czy) "
                                 "with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < :lines) "
                                 "select 'XSL' || cast(1000000 + i / 10 as varchar(10)), %1, 'K0001', "
                                 "'客户' || cast(i %% 300 as varchar(10)), 'S0001', '氧气', 15, 1 + i %% 7, 100, "
                                 "100 * (1 + i %% 7) + (i %% 100) / 100.0, '甲公司', 'bench' from n")
                      .arg(day).replace(QStringLiteral("%%"), QStringLiteral("%")),
                  {{QStringLiteral("lines"), documents * 10}});
    if (onPostgres()) {
        // Fresh statistics, as the server's autovacuum leaves them after a large insert
        // (ANALYZE cannot be prepared).
        QSqlQuery analyze(QSqlDatabase::database(Tdbhouse::adoacccon));
        analyze.exec(QStringLiteral("analyze q_xsmxb"));
    }
}

struct Figure {
    double ms = 0;
    double added = 0;
    int rows = 0;
};

template <typename F>
Figure measure(DBGrid *g, F &&action)
{
    QApplication::processEvents();
    BenchDb::resetPeak();
    const double before = BenchDb::residentMb();
    QElapsedTimer t;
    t.start();
    action();
    g->viewport()->repaint();
    Figure f;
    f.ms = t.nsecsElapsed() / 1e6;
    f.added = BenchDb::peakMb() - before;
    f.rows = g->gridModel()->rowCount();
    return f;
}

void clickTitle(DBGrid *g, int section)
{
    QHeaderView *h = g->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, p, h->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, p, h->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(h->viewport(), &press);
    QApplication::sendEvent(h->viewport(), &release);
}

void key(DBGrid *g, int k)
{
    QKeyEvent down(QEvent::KeyPress, k, Qt::ControlModifier);
    QKeyEvent up(QEvent::KeyRelease, k, Qt::ControlModifier);
    QApplication::sendEvent(g, &down);
    QApplication::sendEvent(g, &up);
}

int column(DBGrid *g, const char *field)
{
    for (int c = 0; c < g->gridModel()->columnCount(); ++c)
        if (g->gridModel()->columns()[c].field == QLatin1String(field))
            return c;
    return -1;
}

void print(const char *engine, int documents, const char *what, const Figure &f)
{
    std::printf("%-10s %6d documents: %-34s %8.1f ms  +%6.1f MB  (%d rows in the grid)%s\n", engine, documents, what, f.ms,
                f.added, f.rows, f.ms > 1000 || f.added > 100 ? "  OVER" : "");
    std::fflush(stdout);
}

void run(const char *engine, int documents)
{
    storeLines(documents);
    TFormckmxcx w;
    w.resize(1400, 700);
    w.show();
    QApplication::processEvents();
    DBGrid *g = w.grid();
    auto *edit2 = w.findChild<QLineEdit *>(QStringLiteral("Edit2"));
    auto *edit3 = w.findChild<QLineEdit *>(QStringLiteral("Edit3"));
    auto *query = w.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

    print(engine, documents, "window's 30 days: 查询", measure(g, [&] { query->click(); }));
    const QString day = QDate::currentDate().addDays(-40).toString(QStringLiteral("yyyy-MM-dd"));
    edit2->setText(day);
    edit3->setText(day);
    print(engine, documents, "one day: 查询", measure(g, [&] { query->click(); }));

    edit2->clear();
    edit3->clear();
    print(engine, documents, "dates cleared: 查询", measure(g, [&] { query->click(); }));
    g->setFocus();
    g->selectRow(3);
    for (const char *field : {"khmc", "je", "drq"}) {
        const int c = column(g, field);
        print(engine, documents, qPrintable(QStringLiteral("title %1, ascending").arg(QLatin1String(field))),
              measure(g, [&] { clickTitle(g, c); }));
        print(engine, documents, qPrintable(QStringLiteral("title %1, descending").arg(QLatin1String(field))),
              measure(g, [&] { clickTitle(g, c); }));
    }
    print(engine, documents, "End", measure(g, [&] { key(g, Qt::Key_End); }));
    print(engine, documents, "Home", measure(g, [&] { key(g, Qt::Key_Home); }));
    query->click();
    print(engine, documents, "End (order of the list)", measure(g, [&] { key(g, Qt::Key_End); }));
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
    if (!BenchDb::resetPeak())
        std::printf("(the peak memory cannot be reset here: each figure is the peak so far)\n");
    return BenchDb::forEachEngine(app.arguments(), 1, [](const char *engine) {
        for (int documents : {10000, 100000})
            run(engine, documents);
        BenchDb::exec(QStringLiteral("delete from q_xsmxb"));
    });
}
