#pragma once
#include "documents/documentprofile.h"
#include <QDate>

class ScratchTable;

// The print staging of a document: page keys on the scratch lines, then one tb_mxb row
// per line and one tb_khb row per page in the local database, which the report template reads.
namespace DocumentPrint {
// Lines per page from the setting `ss_dyhs`; a text that is no whole number throws DbError
// with a message for the operator.
int linesPerPage(const QString &setting);

// What the printed pages repeat: the header fields of the form.
struct PageValues {
    QString number, partnerName, contact, deliverer, remark, operatorName;
    QDate date;
    QVariant total;          // the document total (null: nothing summed)
    double paid = 0, owed = 0;
    QString companyName, companyPhone, companyAddress;
};

// Empties both staging tables and fills them from the scratch lines (which carry their page
// keys), in one transaction. `preview` writes the preview variant of the line values.
void fill(const ScratchTable &scratch, const PageValues &page, bool preview);
}
