#pragma once
#include <QString>
#include <QStringList>

class PreparedStatements;

// The returned and not-returned counts on the lines of a rental document (q_zlmxb): for
// each gas of the document, ghsl := the cylinders returned against it over all returns
// (q_ghmxb with that zldjh), rounded to a whole number with exact halves going to the even
// neighbour, and wghsl := the line's sl - ghsl. A gas without any return line gets ghsl 0
// and wghsl = sl.
namespace RentalReturns {
// Runs inside the caller's transaction; locks the rental header first, so two returns
// against one rental document recompute one after the other. Nothing for an empty number.
void recompute(PreparedStatements &st, const QString &rental);
// Locks the headers of these rental documents (empty numbers left out), in one order; a
// save or delete takes them before its counter rows, as the rental document's own re-save
// does.
void lockRentals(PreparedStatements &st, QStringList rentals);
// Whether any return refers to the rental document.
bool hasReturns(PreparedStatements &st, const QString &rental);
// The cylinders returned, summed as the decimals they were typed and rounded as above.
double returnedCount(const QVector<double> &quantities);
}
