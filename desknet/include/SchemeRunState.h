#pragma once
// What the module knows of its scheme's drawing and calculation: modified since, drawn, calculated.
// The drawing and the calculation themselves are installed by the road (SchemeRoad.h).

#include <functional>

namespace desknet {

struct SchemeRunState {
  bool modified = false;
  bool drawn = false;
  bool calculated = false;
  bool proportional = false;  // the last drawing kept the sheet's proportions
  bool NeedsDrawing() const { return modified || !drawn; }
  // A calculation is due: modified, or not calculated since the last drawing.
  bool CalculationDue() const { return modified || !calculated; }
  void Reset() { *this = SchemeRunState{draw, calculate, postMessages}; }
  void SetModified() { modified = true; }

  SchemeRunState() = default;
  SchemeRunState(std::function<bool()> d, std::function<void()> c, std::function<void()> p)
      : draw(std::move(d)), calculate(std::move(c)), postMessages(std::move(p)) {}

  // Draws the scheme (labels off, keeping proportions); false when the drawing failed.
  std::function<bool()> draw;
  std::function<void()> calculate;
  std::function<void()> postMessages;
};

SchemeRunState& RunState();

}  // namespace desknet
