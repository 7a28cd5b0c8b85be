/*
 * Adds up the pages of reports that are both selected and marked for printing, and keeps the
 * shared print object.
 */
#include "groundwork/PrintObject.h"

namespace gw {

int CPrintObject::TotalPages() const {
  int total = 0;
  for (const auto& entry : reports)
    if (entry.print && entry.selected) total += entry.pageCount;
  return total;
}

CPrintObject& GetPrintObject() {
  static CPrintObject object;
  return object;
}

}  // namespace gw
