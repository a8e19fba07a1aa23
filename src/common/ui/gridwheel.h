#pragma once

class QAbstractItemView;

// Makes the mouse wheel move a grid's cursor by exactly one row per wheel message while the
// grid has the focus: turned away from the user one row up, towards the user one row down.
// The wheel event is used up, so the grid never scrolls by the wheel. The hook lives as long
// as the grid. Used by the pick-list dialogs and the employee list.
void StepGridRowsByWheel(QAbstractItemView *grid);
