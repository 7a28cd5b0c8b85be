#include "TwSchemeLabels.h"

#include "LinkedLabels.h"
#include "NetBauteil.h"
#include "NetContainer.h"

#include <unordered_map>

int fillTwSchemeLabels(const mvkNetContainer& network) {
  // A label asks for each of its tags, and the look-up walks the flow paths: once per symbol.
  std::unordered_map<std::string, mvkNetBauteil*> found;
  return fillLinkedLabels("MVK_TW_BT",
                          [&](const std::string& handle, const std::string& tag, std::string& text) {
                            auto [at, added] = found.try_emplace(handle, nullptr);
                            if (added) network.findBauteilByHandle(handle, at->second);
                            return at->second && at->second->getAttributeValue(tag, text);
                          });
}
