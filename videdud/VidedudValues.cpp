/*
 * Converts lengths to text and back, singly or as colon-separated lists, and looks up
 * translations.
 */
#include "VidedudValues.h"

#include "MarvekLib.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace videdud {

std::string JoinValues(const std::vector<double>& values) {
  std::string out;
  for (double v : values) {
    if (!out.empty()) out += ':';
    out += LengthText(v);
  }
  return out;
}

// Empty text is valid and gives no values. On a bad field, as in "500::700", the values before it
// (500) remain in the vector.
bool SplitValues(const std::string& text, std::vector<double>& values) {
  values.clear();
  std::istringstream in(text);
  for (std::string field; std::getline(in, field, ':');) {
    char* end = nullptr;
    double v = std::strtod(field.c_str(), &end);
    if (field.empty() || *end != '\0' || !std::isfinite(v)) return false;
    values.push_back(v);
  }
  return true;
}

const char* Tx(const char* text) {
  // A text without translation is returned unchanged.
  const char* translated = getLangText(text);
  return translated ? translated : text;
}

std::string LengthText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace videdud
