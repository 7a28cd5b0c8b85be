/*
 * Gathers parts of the captured network into a caller's list, by type and usage unit or by a mark
 * in their master data, and sorts them by number on request. Both collectors append to what the
 * list already holds.
 */
#include "BauteilStammdaten.h"
#include "CtrString.h"
#include "ModuleHelpers.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetContainer.h"

#include <algorithm>
#include <cstdlib>

namespace {
// The classes that read the sampling-valve mark from their master data.
bool collectionsReadsSamplingMark(uint16_t type) {
  return type == kTwFormstueck || type == kTwAbsperrventil || type == kTwRueckflussverhinderer;
}

bool collectionsIsSamplingValve(const mvkNetBauteil& component) {
  if (!collectionsReadsSamplingMark(component.typeCode) || !component.stammdaten) return false;
  const std::vector<std::string> values = component.stammdaten->getValues("#PBV");
  // Only the first #PBV value counts; text that isn't a number reads as 0 and so as no mark.
  return !values.empty() && std::strtod(CtrString::translate(values.front().c_str()), nullptr) != 0;
}
}  // namespace

int collectDrawOffPoints(std::vector<mvkNetBauteil*>& components, bool sort, int usageUnit) {
  if (mvkNetErfassung* capture = getNetErfassung())
    for (size_t i = 0; i < capture->getCount(); ++i)
      if (auto* component = dynamic_cast<mvkNetBauteil*>(capture->getAt(i));
          component && component->typeCode == kTwVerbraucher) {
        const int32_t unit = component->getUsageUnitNumber();
        // A negative usageUnit takes every unit above 0: of units 0, 2 and 3, -1 gives 2 and 3,
        // while 3 gives just 3.
        if (unit > 0 && (usageUnit < 0 || unit == usageUnit)) components.push_back(component);
      }
  if (sort) sortByNumber(components);
  return static_cast<int>(components.size());
}

int collectMarkedBauteile(std::vector<mvkNetBauteil*>& components, bool sort) {
  if (mvkNetErfassung* capture = getNetErfassung())
    for (size_t i = 0; i < capture->getCount(); ++i)
      if (auto* component = dynamic_cast<mvkNetBauteil*>(capture->getAt(i));
          component && collectionsIsSamplingValve(*component))
        components.push_back(component);
  if (sort) sortByNumber(components);
  // The count includes entries that were in the list before the call.
  return static_cast<int>(components.size());
}

void sortByNumber(std::vector<mvkNetBauteil*>& components) {
  std::stable_sort(components.begin(), components.end(), [](const mvkNetBauteil* a, const mvkNetBauteil* b) {
    return a->getNumber() < b->getNumber();
  });
}
