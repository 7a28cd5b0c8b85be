/*
 * Builds the list of line type filters, pairing a translated name with an integer code, and hands
 * it out read-only. The list lives in a function static and owns its entries, so pointers to them
 * end with the next fill or clear.
 */
#include "LineTypeFilters.h"

#include "MarvekLib.h"

namespace {
std::vector<std::unique_ptr<filterEintrag>>& LineTypeFiltersList() {
  static std::vector<std::unique_ptr<filterEintrag>> filters;
  return filters;
}
}  // namespace

void fillLineTypeFilters() {
  // The W+Z row's code is the sum of the single ones: 2 for W plus 8 for Z gives 10.
  static const struct {
    const char* key;
    int32_t code;
  } rows[] = {{"@Leitungstyp@alle", -1},
              {"@LeitungstypTWK@K", 1},
              {"@LeitungstypTWW@W", 2},
              {"@LeitungstypTWZ@Z", 8},
              {"@Leitungstyp@W+Z", 10}};
  clearLineTypeFilters();
  for (const auto& row : rows) {
    auto filter = std::make_unique<filterEintrag>();
    filter->name = getLangText(row.key);
    filter->code = row.code;
    LineTypeFiltersList().push_back(std::move(filter));
  }
}

void clearLineTypeFilters() {
  LineTypeFiltersList().clear();
}

const std::vector<std::unique_ptr<filterEintrag>>& getLineTypeFilters() {
  return LineTypeFiltersList();
}
