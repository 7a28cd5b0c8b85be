// The pre-wall module's actuation-plate catalogue: read as the element page reads it, every group,
// plate and colour looked at.
#include "fuzz/FuzzEntry.h"

#include "SaniElemElex.h"

#include <string>

MVK_FUZZ_TARGET(plates) {
  volatile std::size_t seen = 0;  // what was looked at, so the looking stays
  for (const videdud::CPlateGroup& group : videdud::ParsePlateCatalogue(mvkfuzz::Text(data, size))) {
    seen = seen + group.name.size();
    for (const videdud::CPlate& plate : group.plates) {
      seen = seen + plate.name.size();
      for (const auto& [colour, article] : plate.colours) seen = seen + colour.size() + article.size();
    }
  }
  return 0;
}
