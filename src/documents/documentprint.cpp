/*
 * Turns the scratch lines of a document and the header values of its form into the rows a report
 * reads, on the connection Tdbhouse::bdado. The pass over the lines writes tb_mxb and gathers the
 * distinct page keys; the pass over those keys then writes tb_khb. The keys must be on the scratch
 * lines before fill() runs, because it only reads them. The profile decides which optional columns
 * get a value, and nothing is committed until both tables are complete.
 */
#include "documents/documentprint.h"
#include "documents/fieldmapping.h"
#include "documents/printpipeline.h"
#include "documents/scratchtable.h"
#include "data/preparedstatements.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include "platform/decimal.h"
#include <algorithm>

namespace DocumentPrint {

// Blanks around the number are accepted, so " 12 " gives 12; an empty text, "12.5" or a number too
// large for an int throws.
int linesPerPage(const QString &setting)
{
    bool ok = false;
    const int n = setting.trimmed().toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("每页打印行数(ss_dyhs)“%1”不是整数，请在系统参数中改正！").arg(setting));
    return n;
}

namespace {
// A money figure as the screen shows it: to the cent, an exact half of the amount as typed
// going to the even cent (125.175 -> 125.18, 100.005 -> 100.00).
double twoDecimals(const QVariant &v) { return rd2(Decimal::fromVariant(v)).toDouble(); }

// Fifteen significant digits hide the binary remainder of a double and drop trailing zeros:
// "40.00" gives "40", and a stored 0.30000000000000004 gives "0.3". Null and blank give the same
// text as an empty field, not "0".
QString numberText(const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return FieldMapping::text(QVariant());
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : v.toString();   // a size text such as "40L" stays
}
}

void fill(const ScratchTable &scratch, const PageValues &page, bool preview)
{
    const TDocumentProfile &p = scratch.profile();
    const QVector<QVariantMap> lines = scratch.lines();
    const QVariant date = Dialect::dateParam(page.date);
    const QString empty = FieldMapping::text(QVariant());

    // The deletes and all inserts share this transaction, so the rows of the previous print go
    // only together with the arrival of the new ones.
    Transaction t(Tdbhouse::bdado);
    PreparedStatements st(Tdbhouse::bdado);
    // Neither delete has a condition: the staging tables hold one document at a time.
    st.exec(QStringLiteral("delete from tb_khb"));
    st.exec(QStringLiteral("delete from tb_mxb"));

    const QString lineSql = QStringLiteral(
        "insert into tb_mxb (ddbh, khbh, khmc, khdz, khpyzjh, lxr, lxdh, ywy, spbh, spmc, xhgg, sppyzjh, dw, "
        "ddsl, dj, ddje, czy, drq, bzsm, yjsl, wjsl, ddzt, jhdj, zdjh, ixh, scrq, qx, qxdw, yxrq, ph, pzwh, "
        "ljjpsl, fhkpsl, xsqsl) values (:ddbh, :e, :khmc, :e, :e, :lxr, :e, :e, :spbh, :spmc, :xhgg, :e, :dw, "
        ":ddsl, :dj, :ddje, :czy, :drq, :bzsm, 0, 0, :e, 0, :zdjh, :ixh, :nodate, '0', :e, :nodate, :e, :e, "
        ":ljjpsl, :fhkpsl, :xsqsl)");
    // Counts on across page breaks, so the lines are numbered 1, 2, 3 in scratch order through the
    // whole document.
    int ixh = 0;
    // Each page key once, in the order first met. A document without lines leaves this empty and
    // so gets no page row either.
    QStringList pages;
    for (const QVariantMap &l : lines) {
        // The same text goes into zdjh of both tables, which is what ties a line to its page;
        // convert it in one place only.
        const QString key = FieldMapping::text(l.value(QStringLiteral("zdjh")));
        if (!pages.contains(key))
            pages << key;
        QVariantMap v;
        // One value serves every :e placeholder, the text columns that this print leaves empty.
        v.insert(QStringLiteral("e"), empty);
        v.insert(QStringLiteral("nodate"), Dialect::dateParam(QDate()));
        v.insert(QStringLiteral("ddbh"), page.number);
        v.insert(QStringLiteral("khmc"), p.printPartnerOnLines ? FieldMapping::text(page.partnerName) : empty);
        v.insert(QStringLiteral("lxr"), p.printPartnerOnLines ? FieldMapping::text(page.contact) : empty);
        v.insert(QStringLiteral("spbh"), FieldMapping::text(l.value(QStringLiteral("spbh"))));
        v.insert(QStringLiteral("spmc"), FieldMapping::text(l.value(QStringLiteral("spmc"))));
        v.insert(QStringLiteral("xhgg"), numberText(l.value(QStringLiteral("xhgg"))));
        v.insert(QStringLiteral("dw"), FieldMapping::text(l.value(QStringLiteral("dw"))));
        // The profile names the line field that holds the quantity, so ddsl need not come from a
        // field of that name.
        v.insert(QStringLiteral("ddsl"), numberText(l.value(p.printQuantity)));
        const double price = l.value(QStringLiteral("dj")).toDouble();
        // With the profile's flag set, a price of 12.3456 is staged as 12.35 for the preview but
        // as 12.3456 for paper. The flag alone changes nothing on paper.
        v.insert(QStringLiteral("dj"), preview && p.printPriceRoundedInPreview ? twoDecimals(price) : price);
        v.insert(QStringLiteral("ddje"), twoDecimals(l.value(QStringLiteral("je"))));
        v.insert(QStringLiteral("czy"), page.operatorName);
        v.insert(QStringLiteral("drq"), date);
        v.insert(QStringLiteral("bzsm"), FieldMapping::text(l.value(QStringLiteral("bzsm"))));
        v.insert(QStringLiteral("zdjh"), key);
        v.insert(QStringLiteral("ixh"), ++ixh);
        // Null, not 0, when the profile prints no counts, so that a count of zero stays distinct
        // from a count not printed.
        v.insert(QStringLiteral("ljjpsl"), p.printCylinderCounts ? QVariant(l.value(QStringLiteral("ljjpsl")).toDouble()) : QVariant());
        v.insert(QStringLiteral("fhkpsl"), p.printCylinderCounts ? QVariant(l.value(p.printReturnedEmpties).toDouble()) : QVariant());
        // The paper shows what the preview shows: the tons go into both.
        v.insert(QStringLiteral("xsqsl"), p.printTons ? QVariant(numberText(l.value(QStringLiteral("xsqsl")))) : QVariant());
        st.exec(lineSql, v);
    }

    // One page row per page key, in page order (page 2 before page 10).
    std::stable_sort(pages.begin(), pages.end(), PrintPipeline::pageKeyLess);
    const QString pageSql = QStringLiteral(
        "insert into tb_khb (ddbh, khbh, khmc, khdz, pyzjh, lxr, lxdh, ywy, ddsl, ddje, drq, czy, bzsm, htbh, ddzt, "
        "zdjh, jedx, gsmc, gsdh, gsdz, yfkje, qkje) values (:ddbh, :e, :khmc, :e, :e, :lxr, :e, :ywy, :ddsl, :ddje, "
        ":drq, :czy, :bzsm, :e, :e, :zdjh, :e, :gsmc, :gsdh, :gsdz, :yfkje, :qkje)");
    // Only zdjh differs between the page rows. Quantity and amount are those of the whole
    // document, not of the page: with a total of 300 on three pages, each row carries 300.
    for (const QString &key : pages) {
        QVariantMap v;
        v.insert(QStringLiteral("e"), empty);
        v.insert(QStringLiteral("ddbh"), page.number);
        v.insert(QStringLiteral("khmc"), FieldMapping::text(page.partnerName));
        v.insert(QStringLiteral("lxr"), FieldMapping::text(page.contact));
        v.insert(QStringLiteral("ywy"), FieldMapping::text(page.deliverer));
        v.insert(QStringLiteral("ddsl"), p.printTotalAsQuantity ? ScratchTable::totalText(page.total) : QStringLiteral("0"));
        v.insert(QStringLiteral("ddje"), twoDecimals(page.total));
        v.insert(QStringLiteral("drq"), date);
        v.insert(QStringLiteral("czy"), page.operatorName);
        v.insert(QStringLiteral("bzsm"), FieldMapping::text(page.remark));
        v.insert(QStringLiteral("zdjh"), key);
        v.insert(QStringLiteral("gsmc"), FieldMapping::text(page.companyName));
        v.insert(QStringLiteral("gsdh"), FieldMapping::text(page.companyPhone));
        v.insert(QStringLiteral("gsdz"), FieldMapping::text(page.companyAddress));
        v.insert(QStringLiteral("yfkje"), p.printPaidOwed ? QVariant(page.paid) : QVariant());
        v.insert(QStringLiteral("qkje"), p.printPaidOwed ? QVariant(page.owed) : QVariant());
        st.exec(pageSql, v);
    }
    t.commit();
}
}
