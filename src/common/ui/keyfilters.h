#pragma once

class QLineEdit;

// Key filters of numeric fields. Typed characters outside the field's set are dropped;
// editing and navigation keys (backspace, Esc, Enter, arrows, shortcuts) pass. The input
// method is switched off for the field so that composed text cannot bypass the filter.
void FilterDecimalKey(QLineEdit *edit);   // "." and 0-9
void FilterNumericKey(QLineEdit *edit);   // "-", "." and 0-9
