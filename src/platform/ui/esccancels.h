#pragma once
#include <QDialog>
#include <QVariant>

// Esc closes every dialog of the program unless it holds typed input (common/ui/dialogparts.h).
// A dialog marked here closes on Esc whatever it holds: a pick (Esc cancels the pick and keeps
// nothing), a preview, or a designer that asks before it lets its changes go.
inline void LetEscCancel(QDialog *dialog) { dialog->setProperty("velmoraEscCancels", true); }
inline bool EscCancels(const QDialog *dialog) { return dialog->property("velmoraEscCancels").toBool(); }
