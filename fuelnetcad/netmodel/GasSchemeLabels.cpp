/*
 * Fills the linked labels "MVK_GAS_BT" with attribute values of the container's components, which
 * are found by handle.
 */
#include "GasSchemeLabels.h"

#include "GasNetContainer.h"
#include "LinkedLabels.h"

#include <map>
#include <string>

namespace fuelnet {

// If two components share a handle, emplace() keeps the first. An unknown handle or attribute
// makes the callback answer false.
int GasSchemeLabelsFuellen(const mvkNetContainer& container) {
  std::map<std::string, const mvkNetBauteil*> byHandle;
  for (size_t i = 0; i < container.getBauteilCount(); ++i)
    if (const mvkNetBauteil* component = container.getBauteil(i))
      byHandle.emplace(component->getHandle(), component);
  return fillLinkedLabels("MVK_GAS_BT",
                          [&](const std::string& handle, const std::string& tag, std::string& text) {
                            const auto found = byHandle.find(handle);
                            return found != byHandle.end() && found->second->getAttributeValue(tag, text);
                          });
}

}  // namespace fuelnet
