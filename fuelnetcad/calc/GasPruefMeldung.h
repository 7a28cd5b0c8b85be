#pragma once
// The calculation's checks report to the current installation's list: title and format translated, the
// object linked, no point.

#include "CtrString.h"
#include "Format.h"

#include <utility>

class mvkNetObject;

namespace fuelnet {

void gasAnlageMeldung(bool error, int level, const char* title, const std::string& text, mvkNetObject* object,
                      bool merge);

template <class... Args>
void gasAnlageFehler(int level, const char* title, mvkNetObject* object, bool merge, const char* format,
                     Args... args) {
  gasAnlageMeldung(true, level, title, CStringFormat(CtrString::translate(format), args...), object, merge);
}

template <class... Args>
void gasAnlageHinweis(int level, const char* title, mvkNetObject* object, bool merge, const char* format,
                      Args... args) {
  gasAnlageMeldung(false, level, title, CStringFormat(CtrString::translate(format), args...), object, merge);
}

}  // namespace fuelnet
