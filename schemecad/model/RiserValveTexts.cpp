/*
 * Turns stored valve and pump choices into display texts and block names. The public functions
 * each hold a fixed table and pass it to one shared lookup, which checks the index and translates
 * on request.
 */
#include "RiserValveTexts.h"

#include "MarvekLib.h"

#include <array>

namespace {
// An index outside the table gives an empty string before the array is touched.
template <size_t N>
std::string RiserListText(const std::array<const char*, N>& texts, int index, bool translate) {
  if (index < 0 || index >= static_cast<int>(N)) return {};
  return translate ? getLangText(texts[index]) : texts[index];
}
}  // namespace

std::string ValveTypeText(int type) {
  static constexpr std::array<const char*, 4> texts{"kein Ventil", "Statisches Regulierventil",
                                                    "Differenzdruckregler", "Absperrarmatur"};
  return RiserListText(texts, type, true);
}

std::string ValveTypeBlockName(int type) {
  // Same order as in ValveTypeText: type 2 is "Differenzdruckregler" there and "DIFFREG_Vert"
  // here.
  static constexpr std::array<const char*, 4> blocks{"", "H_STRV_Vert", "DIFFREG_Vert", "H_701_Vert"};
  return RiserListText(blocks, type, false);
}

std::string ControlValveTypeText(int type) {
  static constexpr std::array<const char*, 3> texts{"kein Ventil", "3-Wege-Ventil", "Durchgangsventil"};
  return RiserListText(texts, type, true);
}

std::string PumpMediumText(int medium) {
  static constexpr std::array<const char*, 3> texts{"keine Pumpe", "Vorlaufleitung", "Rücklaufleitung"};
  return RiserListText(texts, medium, true);
}
