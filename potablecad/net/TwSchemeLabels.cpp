#include "TwSchemeLabels.h"

#include "LinkedLabels.h"
#include "NetBauteil.h"
#include "NetContainer.h"

int fillTwSchemeLabels(const mvkNetContainer& network) {
  return fillLinkedLabels("MVK_TW_BT",
                          [&](const std::string& handle, const std::string& tag, std::string& text) {
                            mvkNetBauteil* component = nullptr;
                            return network.findBauteilByHandle(handle, component) && component &&
                                   component->getAttributeValue(tag, text);
                          });
}
