/*
 * Provides the sales entry form, adding only its two picks to the shared base form. pickGas
 * searches the full stock with the code already in the line, then writes the chosen gas and the
 * customer's price into that line and moves on to the quantity.
 */
#include "documents/ui/salesentryform.h"
#include "documents/salesentry.h"
#include "documents/salespicks.h"
#include "masterdata/ui/picklistdialog.h"
#include "data/query.h"
#include "platform/ui/msg.h"
#include <QLineEdit>

TFormxzxsck::TFormxzxsck(QWidget *parent) : TDocumentEntryForm(DocumentProfiles::sales(), parent) {}

void TFormxzxsck::pickPartner() { pickCustomer(); }

void TFormxzxsck::pickGas(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const int codeColumn = m_model->columnOf(QStringLiteral("spbh"));
    const PickListProfile profile = SalesPicks::dcqtpxx();
    Query q = PickLists::query(profile);
    SalesEntry::setFullStockSearch(q, m_model->line(row).value(QStringLiteral("spbh")));
    const auto r = pickLineGas(profile, q);
    if (!r) {
        // Only a code that was not found sends the cursor back to the code cell.
        if (r.status == PickListDialog::NotFound)
            m_grid->setCurrentIndex(m_model->index(row, codeColumn));
        return;
    }
    const QString gas = r.row.str(QStringLiteral("spbh"));
    const QVariant size = r.row.value(QStringLiteral("xhgg"));
    m_model->setLineValues(row, {{"spbh", gas},
                                 {"spmc", r.row.str(QStringLiteral("spmc"))},
                                 {"xhgg", size.isNull() ? QVariant() : QVariant(size.toDouble())},
                                 {"dj", SalesEntry::partnerPrice(m_partnerCode->text(), gas, QStringLiteral("客户"))}});
    m_grid->setCurrentIndex(m_model->index(row, m_model->columnOf(QStringLiteral("xsmpsl"))));
}
