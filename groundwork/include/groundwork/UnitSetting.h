#pragma once
// A unit setting of the project library: the unit in which a module enters and shows values, with
// its parse and value callbacks; and the raster conversion of texts "H<n>".

#include "groundwork/Api.h"

#include <functional>
#include <string>

namespace gw {

struct GW_API mvkUnitSetting {
  std::string key;
  std::string label;
  int unitCode = 0;
  // Checks and may rewrite the entered text; false refuses it.
  std::function<bool(std::string& text)> parse;
  // The number the text stands for.
  std::function<double(const std::string& text)> value;
};

// The raster conversion: "H<n>" (n from 1 to 999) stands for n · 100 mm; false for other texts.
GW_API bool RasterValue(const std::string& text, double& value);

}  // namespace gw
