/*
 * Fills an entry form's customer and gas fields from pick lists and looks after gas codes typed
 * into the grid. For a typed code, settleTypedCode stores it in m_typedCode and calls pickGas;
 * while it is set, pickLineGas hands it to pickTyped instead of making an ordinary pick.
 * pickGasName writes the chosen row into the line, and codesHaveNames finds lines whose code still
 * has no name.
 */
#include "documents/ui/documententryform.h"
#include "documents/entrysearch.h"
#include "documents/salesentry.h"
#include "masterdata/ui/picklistdialog.h"
#include "data/query.h"
#include "platform/ui/msg.h"
#include <QLineEdit>
#include <QScopeGuard>

void TDocumentEntryForm::pickCustomer()
{
    const PickListProfile profile = PickLists::dckh();
    Query q = PickLists::query(profile);
    SalesEntry::setCustomerSearch(q, m_partnerCode->text());
    const auto r = PickListDialog::pick(this, profile, q);
    if (r) {
        m_partnerCode->setText(r.row.str(QStringLiteral("khbh")));
        m_partnerName->setText(r.row.str(QStringLiteral("khmc")));
        m_contact->setText(r.row.str(QStringLiteral("lxr")));
    }
}

void TDocumentEntryForm::pickGasName(int row, const QStringList &fields, const QVariantMap &fixed, const QString &nextColumn,
                                     const std::function<void(QVariantMap &line)> &extra)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const PickListProfile profile = PickLists::dcsp();
    Query q = PickLists::query(profile);
    EntrySearch::setGasNameSearch(q, m_model->line(row).value(QStringLiteral("spbh")));
    const auto r = pickLineGas(profile, q);
    if (!r) {
        // When nothing was found the cursor returns to the code cell; other outcomes without a row
        // leave it where it is.
        if (r.status == PickListDialog::NotFound)
            m_grid->setCurrentIndex(m_model->index(row, m_model->columnOf(QStringLiteral("spbh"))));
        return;
    }
    // Later entries win: a picked field replaces a fixed value of the same name, and extra can
    // change either before the line is written in one call.
    QVariantMap values = fixed;
    for (const QString &f : fields)
        values.insert(f, r.row.str(f));
    if (extra)
        extra(values);
    m_model->setLineValues(row, values);
    m_grid->setCurrentIndex(m_model->index(row, m_model->columnOf(nextColumn)));
}

PickListDialog::Result TDocumentEntryForm::pickLineGas(const PickListProfile &profile, Query &q)
{
    if (m_typedCode.isEmpty())
        return PickListDialog::pick(this, profile, q);
    return PickListDialog::pickTyped(this, profile, q, QStringLiteral("spbh"), m_typedCode);
}

void TDocumentEntryForm::settleTypedCode()
{
    const int row = m_grid->takeTypedCode();
    if (row < 0 || row >= m_model->rowCount() || m_grid->pickColumn() < 0)
        return;
    const QString codeField = m_p.gridColumns.at(m_grid->pickColumn()).field;
    const QString typed = m_model->line(row).value(codeField).toString();
    // A typed " 0012 " becomes "0012", and the model is written only if trimming changed the text.
    // This has to precede the pick, since pickGasName reads the code from the line.
    m_typedCode = typed.trimmed();
    if (m_typedCode != typed)   // the search looks for the code as stored
        m_model->setLineValues(row, {{codeField, m_typedCode}});
    // Clears the code also when pickGas throws; a code left behind would turn the next ordinary
    // pick into a typed one.
    const auto forget = qScopeGuard([this] { m_typedCode.clear(); });
    if (!m_typedCode.isEmpty())
        pickGas(row);
}

bool TDocumentEntryForm::codesHaveNames()
{
    // A line whose code has no gas (its name, filled only by the pick, is empty) would be
    // dropped as blank: the person chooses again or clears the code.
    const int codeColumn = m_grid->pickColumn();
    const int nameColumn = m_model->columnOf(m_p.blankColumn);
    // The check needs a separate, read-only name column: where names can be typed, an empty one
    // does not show that the pick failed.
    if (codeColumn < 0 || nameColumn < 0 || nameColumn == codeColumn || !m_p.gridColumns.at(nameColumn).readOnly)
        return true;
    const QString codeField = m_p.gridColumns.at(codeColumn).field;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QVariantMap &l = m_model->line(row);
        const QString code = l.value(codeField).toString().trimmed();
        if (code.isEmpty() || !l.value(m_p.blankColumn).toString().trimmed().isEmpty())
            continue;
        m_grid->setCurrentIndex(m_model->index(row, codeColumn));
        Msg::information(this, QStringLiteral("第%1行的%2“%3”没有对应的记录，请按“>>>”重新选择或清空该编号！")
                                   .arg(row + 1)
                                   .arg(m_p.gridColumns.at(codeColumn).title, code));
        return false;
    }
    return true;
}
