/*
 * Fills a number into a naming pattern, replacing each "$NR" and its optional width digits.
 */
#include "groundwork/Designation.h"

#include <cctype>

namespace gw {

// With number 7, "R$NR3" gives "R007" and "$NR" gives "7"; a longer number is not cut.
std::string ApplyDesignationPattern(const std::string& pattern, int number) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.compare(i, 3, "$NR") != 0) {
      out += pattern[i];
      continue;
    }
    i += 3;
    int width = 0;
    while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i])) && width < 9)
      width = width * 10 + (pattern[i++] - '0');
    // Offsets the loop's own increment.
    --i;
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width)
      digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
  }
  return out;
}

}  // namespace gw
