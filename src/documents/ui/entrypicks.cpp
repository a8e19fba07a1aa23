#include "documents/ui/documententryform.h"
#include "documents/entrysearch.h"
#include "documents/salesentry.h"
#include "masterdata/ui/picklistdialog.h"
#include "data/dbhouse.h"
#include <QLineEdit>

void TDocumentEntryForm::pickCustomer()
{
    SalesEntry::setCustomerSearch(dbhouse->q(QStringLiteral("qdckh")), Edit21->text());
    const auto r = PickListDialog::pick(this, PickLists::dckh());
    if (r) {
        Edit21->setText(r.row.str(QStringLiteral("khbh")));
        Edit3->setText(r.row.str(QStringLiteral("khmc")));
        Edit4->setText(r.row.str(QStringLiteral("lxr")));
    }
}

void TDocumentEntryForm::pickGasName(int row, const QStringList &fields, const QVariantMap &fixed, const QString &nextColumn,
                                     const std::function<void(QVariantMap &line)> &extra)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    EntrySearch::setGasNameSearch(dbhouse->q(QStringLiteral("qdcsp")), m_model->line(row).value(QStringLiteral("spbh")));
    const auto r = PickListDialog::pick(this, PickLists::dcsp());
    if (!r) {
        if (r.status == PickListDialog::NotFound)
            m_grid->setCurrentIndex(m_model->index(row, m_model->columnOf(QStringLiteral("spbh"))));
        return;
    }
    QVariantMap values = fixed;
    for (const QString &f : fields)
        values.insert(f, r.row.str(f));
    if (extra)
        extra(values);
    m_model->setLineValues(row, values);
    m_grid->setCurrentIndex(m_model->index(row, m_model->columnOf(nextColumn)));
}
