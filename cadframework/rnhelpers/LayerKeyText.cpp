/*
 * Looks symbolic keys up in a fixed in-memory table and falls back to the key itself, so a caller
 * can pass literal text as well.
 */
#include "LayerKeyText.h"

#include <map>

std::string GetLayerKeyText(const std::string& key) {
  // Built on the first call and shared by later ones; the match is exact, including case.
  static const std::map<std::string, std::string> texts = {
      {"GEWERK_ARCHITEKTUR", "Architektur"},
      {"GEWERK_ARCHITEKTUR_LKRZ", "A"},
      {"GEWERK_HEIZUNG", "Heizung"},
      {"GEWERK_HEIZUNG_LKRZ", "H"},
      {"GEWERK_SANITAER", "Sanitär"},
      {"GEWERK_SANITAER_LKRZ", "S"},
      {"GEWERK_GAS", "Gas"},
      {"GEWERK_GAS_LKRZ", "G"},
      {"KOMPONENTE_FORMATE", "Formate"},
      {"KOMPONENTE_FORMATE_LKRZ", "@FORMAT"},
      {"KOMPONENTE_ZEICHNEN", "Zeichnen"},
      {"KOMPONENTE_ZEICHNEN_LKRZ", "ZEICHNEN"},
      {"KOMPONENTE_TEXTE", "Texte"},
      {"KOMPONENTE_TEXTE_LKRZ", "TEXTE"},
      {"MEDIUM_OHNE", "<ohne>"},
      {"MEDIUM_VORLAUF", "Vorlauf"},
      {"MEDIUM_VORLAUF_LKRZ", "VL"},
      {"MEDIUM_RUECKLAUF", "Rücklauf"},
      {"MEDIUM_RUECKLAUF_LKRZ", "RL"},
  };
  // MEDIUM_OHNE has no short form in the table, so MEDIUM_OHNE_LKRZ comes back unchanged.
  const auto it = texts.find(key);
  return it == texts.end() ? key : it->second;
}
