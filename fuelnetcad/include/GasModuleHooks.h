#pragma once
// What the gas engine shows while it works, filled by the module's start-up (the wait message of the
// framework); until then nothing is shown.

#include <functional>
#include <string>

namespace fuelnet {

struct GasWaitHooks {
  std::function<void(const std::string& text)> show;
  std::function<void(int percent)> progress;
  std::function<void()> hide;
  // The wait cursor on (true) and off again.
  std::function<void(bool on)> waitCursor;
};
GasWaitHooks& gasWait();

// The drawing-unit factor "ZEICHNUNGSEINHEIT" (drawing, then tables); 1.0 when missing or not positive.
double drawingUnitFactor();

}  // namespace fuelnet
