/*
 * Keeps three replaceable lookups, through which other code supplies layer media, master data
 * values and location names, and gives access to translated texts. Each lookup sits in a
 * function-local static, built at first use, so a setter may run at any time during start-up.
 * While a lookup is not set, its query gives a neutral result: 0, an empty list or empty strings.
 */
#include "NetModelHooks.h"

#include "MarvekLib.h"

#include <cstdarg>
#include <cstdio>

namespace {

LayerMediumLookup& layerMediumLookup() {
  static LayerMediumLookup lookup;
  return lookup;
}

StammdatenValueLookup& stammdatenValueLookup() {
  static StammdatenValueLookup lookup;
  return lookup;
}

AmbientLocationLookup& ambientLocationLookup() {
  static AmbientLocationLookup lookup;
  return lookup;
}

}  // namespace

void setLayerMediumLookup(LayerMediumLookup lookup) {
  layerMediumLookup() = std::move(lookup);
}

uint16_t lookupLayerMedium(const std::string& layer) {
  return layerMediumLookup() ? layerMediumLookup()(layer) : 0;
}

void setStammdatenValueLookup(StammdatenValueLookup lookup) {
  stammdatenValueLookup() = std::move(lookup);
}

std::vector<std::string> lookupStammdatenValues(const BauteilStammdatensatz* record, const std::string& key) {
  if (!record || !stammdatenValueLookup()) return {};
  return stammdatenValueLookup()(record, key);
}

void setAmbientLocationLookup(AmbientLocationLookup lookup) {
  ambientLocationLookup() = std::move(lookup);
}

// Cleared first, so that names from an earlier call do not survive when no lookup is set.
void getAmbientLocationNames(int riser, int storey, int room, std::string& riserName, std::string& storeyName,
                             std::string& roomName) {
  riserName.clear();
  storeyName.clear();
  roomName.clear();
  if (ambientLocationLookup()) ambientLocationLookup()(riser, storey, room, riserName, storeyName, roomName);
}

std::string langText(const char* text) {
  const char* translated = getLangText(text);
  return translated ? translated : text;
}

// The translation serves as the format, so it must take the same arguments in the same order. The
// first pass only measures, on a copy, because vsnprintf uses up its argument list. "%d m" with 12
// measures 4, gets 5 bytes for the closing zero and is cut back to 4. A failed or empty result
// gives an empty string.
std::string formatLangText(const char* format, ...) {
  const std::string translated = langText(format);
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, translated.c_str(), copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), translated.c_str(), args);
    text.resize(static_cast<size_t>(length));
  }
  va_end(args);
  return text;
}
