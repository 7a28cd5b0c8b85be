#pragma once
// An axis of a chart: its text, the number format of its labels, its style bits and its range and step.

#include "chartkit/Api.h"

#include <string>
#include <string_view>

class CHARTKIT_API C2DScale {
 public:
  // Style bits: the range follows the data at every drawing (else the range set stays); grid lines at
  // the labels.
  enum : unsigned { kAutoRange = 0x100, kGridLines = 0x200 };

  explicit C2DScale(unsigned axis) : axis_(axis) {}
  unsigned axis() const { return axis_; }

  void setAxisText(std::string_view text) { text_ = text; }
  const std::string& getAxisText() const { return text_; }
  // A printf format with one number conversion (%f, %e, %g and their forms); anything else shows "%g".
  void setLabelFormat(std::string_view format) { format_ = format; }
  const std::string& getLabelFormat() const { return format_; }
  std::string formatLabel(double value) const;

  void setStyle(unsigned style) { style_ = style; }
  unsigned getStyle() const { return style_; }

  // The range drawn while kAutoRange is off, and the range last drawn while it is on.
  void setRange(double min, double max);
  double getMin() const { return min_; }
  double getMax() const { return max_; }
  // Labels at start + n * step; a step of 0 or less lets the scale choose one.
  void setStep(double start, double step);
  double getStart() const { return start_; }
  double getStep() const { return step_; }

 private:
  unsigned axis_;
  std::string text_;
  std::string format_ = "%g";
  unsigned style_ = kAutoRange | kGridLines;
  double min_ = 0.0;
  double max_ = 1.0;
  double start_ = 0.0;
  double step_ = 0.0;
};
