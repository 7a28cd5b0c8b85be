#include "chartkit/2DScale.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
// Whether a format holds exactly one conversion of a double (flags, width and precision of at most two
// digits each) besides "%%"; only such a format reaches snprintf.
bool ScaleFormatIsSafe(const std::string& format) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i >= format.size()) return false;
    if (format[i] == '%') continue;
    while (i < format.size() && std::strchr("-+ 0#", format[i])) ++i;
    int digits = 0;
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i, ++digits;
    if (digits > 2) return false;
    if (i < format.size() && format[i] == '.') {
      ++i;
      digits = 0;
      while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i, ++digits;
      if (digits > 2) return false;
    }
    if (i >= format.size() || !std::strchr("eEfFgG", format[i])) return false;
    ++conversions;
  }
  return conversions == 1;
}
}  // namespace

std::string C2DScale::formatLabel(double value) const {
  const std::string& format = ScaleFormatIsSafe(format_) ? format_ : std::string("%g");
  // Width and precision are at most 99, so a number needs at most a few hundred characters.
  char buffer[512];
  int n = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
  if (n < 0) return {};
  return std::string(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1)));
}

void C2DScale::setRange(double min, double max) {
  if (!std::isfinite(min) || !std::isfinite(max)) return;
  if (min > max) std::swap(min, max);
  min_ = min;
  max_ = max;
}

void C2DScale::setStep(double start, double step) {
  start_ = std::isfinite(start) ? start : 0.0;
  step_ = std::isfinite(step) && step > 0 ? step : 0.0;
}
