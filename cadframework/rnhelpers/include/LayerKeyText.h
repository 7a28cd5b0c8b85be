#pragma once
// The short-key table of the layer framework: symbolic keys ("GEWERK_SANITAER", "KOMPONENTE_TEXTE_LKRZ")
// and their texts, shared by the heating module and the scheme module.

#include <string>

// The text of a symbolic key; the key itself when the table does not hold it.
std::string GetLayerKeyText(const std::string& key);
