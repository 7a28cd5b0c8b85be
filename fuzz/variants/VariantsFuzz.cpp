// The bath planner's installation variants file: read as the library reads it, every variant's
// fields looked at.
#include "fuzz/FuzzEntry.h"

#include "bathplanner/IfIwand.h"

#include <string>

MVK_FUZZ_TARGET(variants) {
  volatile std::size_t seen = 0;  // what was looked at, so the looking stays
  for (const CIfIwandEinbauvariante& variant : bathplanner::ParseVariants(mvkfuzz::Text(data, size)))
    for (const CIfText& text :
         {variant.symbol, variant.name, variant.modulArtikel, variant.modulText, variant.betaetigung})
      seen = seen + IfIwand::text(text).size();
  return 0;
}
