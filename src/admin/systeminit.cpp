/*
 * Empties the business tables stage by stage. The fixed list in stages() is cut down to the tables
 * that the delivered schema files create, and clearBusinessData() deletes from what remains inside
 * one transaction, reporting progress as it goes. Deletion follows the list order, so moving a
 * name changes when its table is emptied.
 */
#include "admin/systeminit.h"
#include "data/dbhouse.h"
#include "data/schema.h"
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace SystemInit {

const QVector<Stage> &stages()
{
    static const QVector<Stage> s = {
        {{"dd_hkb", "s_spmcb", "q_zlmxb", "q_zlhzb", "q_xszlcwb", "q_xsthmxb", "q_xsthhzb", "q_xsmxb",
          "q_xshzb", "q_rkmxb", "q_rkhzb", "q_mpkcb", "q_kpkcb", "q_khmxb", "q_khhzb", "q_gysmxb",
          "q_gyshzb", "q_ghmxb", "q_ghhzb", "s_yprkmxb", "s_yprkhzb", "s_ypkcb", "s_ypckbz", "s_ypckb",
          "s_yhprkmxb", "s_yhprkhzb", "s_yhpmcb", "s_yhpkcb", "s_yhpckmxb", "s_yhpckhzb", "s_ygkhb",
          "s_yclrkb", "s_yclmcb", "s_yclkcb", "s_yclckb", "s_sjgzb", "s_rczcb", "s_rcsrb", "s_khmcb",
          "s_gwdjb", "w_jsyb", "w_gysmcb", "s_zlsbmcb", "s_yprkb", "s_xsdjb", "s_xsckb", "s_fzb", "s_czb",
          "s_cphmb", "jf_dhmxb", "jf_khzlb", "jf_xhgmb"},
         20},
        {{"w_cljyxxb", "w_clxxb", "w_fpb", "w_hchzb", "w_hcmxb", "w_hkb"}, 40},
        {{"w_ksaddrb", "w_jsaddrb", "w_jyzmcb", "w_kczb", "w_khmcb"}, 60},
        {{"w_kxxb", "w_pcb", "w_qtkzb", "w_spmcb", "w_wdclxxb"}, 70},
        {{"w_wxcmcb", "w_wxhzb", "w_wxmxb", "w_yshzb", "w_ysmxb", "w_sfxmb"}, 99},
        {{"x_cwhzb", "x_cwmxb"}, 100},
    };
    return s;
}

// This list is information for callers; clearBusinessData() does not consult it, so a table is
// kept by being absent from stages().
const QStringList &keptTables()
{
    static const QStringList k = {"userk", "fcd", "scd", "yhqxb", "yhczrz", "q_ggb", "jf_ckb",
                                  "jf_ygb", "q_khspjgb", "q_czb", "q_qtkcb", "q_qtpkcb", "x_zyb", "dd_fzb"};
    return k;
}

QStringList schemaTables()
{
    static const QRegularExpression create(QStringLiteral("create\\s+table\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString &path : Schema::files(Schema::Kind::Business)) {
        QFile f(path);
        // A schema file that cannot be opened adds no names, and deliveredStages() then drops the
        // tables that only it creates.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString &st : Schema::statements(QString::fromUtf8(f.readAll()))) {
            const QRegularExpressionMatch m = create.match(st);
            // The match must begin at the first character, so a statement that mentions "create
            // table" further in is not counted. Names are lowered because the lookup against
            // stages() is case-sensitive.
            if (m.hasMatch() && m.capturedStart() == 0)
                out << m.captured(1).toLower();
        }
    }
    return out;
}

QVector<Stage> deliveredStages()
{
    const QStringList delivered = schemaTables();
    const QSet<QString> present(delivered.begin(), delivered.end());
    QVector<Stage> out;
    for (const Stage &s : stages()) {
        Stage d{{}, s.progress};
        for (const QString &t : s.tables)
            if (present.contains(t))
                d.tables << t;
        // A stage left without tables is still added, so its progress value is reported all the
        // same: 40 appears even if none of the w_ tables of the second stage exist.
        out << d;
    }
    return out;
}

void clearBusinessData(const std::function<void(int)> &progress)
{
    const QVector<Stage> todo = deliveredStages();
    Query q(QStringLiteral("qup"), Tdbhouse::adoacccon);
    {
        // The transaction object lives only in this block; an exception from a delete leaves the
        // block before commit() is reached.
        Transaction t(Tdbhouse::adoacccon);
        for (const Stage &s : todo) {
            // The names come from the fixed list above, never from input.
            for (const QString &table : s.tables) {
                q.setSql(QStringLiteral("delete from ") + table + QLatin1Char(' '));
                q.exec();
            }
            // The last stage carries 100 and is held back here, so 100 is reported only after the
            // commit below.
            if (progress && s.progress < 100)
                progress(s.progress);
        }
        t.commit();
    }
    if (progress)
        progress(100);
}
}
