#pragma once
#include "masterdata/picklists.h"

// The full-cylinder stock pick list of the sales entry (TFormdcqtpxx).
namespace SalesPicks {
PickListProfile dcqtpxx();
}
