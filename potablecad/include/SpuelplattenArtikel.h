#pragma once
// The flush-plate article a WC with a flush plate lists under manufacturer "QUIL": catalogue data of
// that manufacturer, kept in the module's data file "<module folder>/Support/Spuelplatte.txt".

#include <string>

struct SpuelplattenArtikel {
  std::string number;
  std::string text;  // the description, lines joined by '\n'

  // "#ANR <article number>" and one "#TXT <line>" per description line (UTF-8, ';' comments); false when
  // the file cannot be read or names no article.
  bool load(const std::string& path);
  static std::string defaultPath();
};
