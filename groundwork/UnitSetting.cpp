/*
 * Reads a raster text, a capital H followed by one to three digits, as a hundred times its number:
 * "H12" gives 1200, "H0" is refused.
 */
#include "groundwork/UnitSetting.h"

#include <cctype>

namespace gw {

bool RasterValue(const std::string& text, double& value) {
  if (text.size() < 2 || text.size() > 4 || text[0] != 'H') return false;
  int n = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    n = n * 10 + (text[i] - '0');
  }
  if (n < 1 || n > 999) return false;
  value = n * 100.0;
  return true;
}

}  // namespace gw
