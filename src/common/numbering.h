#pragma once
#include <QString>

// Next master code: letter + four digits after the highest stored code of that shape.
QString GetNextGasCode();
