/*
 * Holds the process-wide settings pointer, null until other code assigns it.
 */
#include "data/settings.h"

WorkstationSettings *Global = nullptr;
