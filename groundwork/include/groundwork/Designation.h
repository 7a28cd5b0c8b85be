#pragma once
// Designation patterns of new elements: "$NR<k>" stands for the element's number with at least k
// digits ("IW$NR2" numbers walls "IW01", "IW02", ...).

#include "groundwork/Api.h"

#include <string>

namespace gw {

GW_API std::string ApplyDesignationPattern(const std::string& pattern, int number);

}  // namespace gw
