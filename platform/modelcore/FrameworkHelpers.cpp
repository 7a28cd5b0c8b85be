#include "modelcore/FrameworkManager.h"

#include <map>

namespace {

// The parts of a layer name: prefix, project, trade, storey, component, medium.
std::map<char, int>& layerKeyLengths() {
  static std::map<char, int> lengths = {{'P', 4}, {'J', 8}, {'G', 4}, {'E', 4}, {'K', 8}, {'M', 8}};
  return lengths;
}

}  // namespace

int FrameworkHelpers::GetMaxLayerKeyLength(char part) {
  const auto found = layerKeyLengths().find(part);
  return found == layerKeyLengths().end() ? 0 : found->second;
}

int FrameworkHelpers::SetMaxLayerKeyLength(char part, int length) {
  const int former = GetMaxLayerKeyLength(part);
  if (length > 0)
    layerKeyLengths()[part] = length;
  else
    layerKeyLengths().erase(part);
  return former;
}
