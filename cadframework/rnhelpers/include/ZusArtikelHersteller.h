#pragma once
// The accessories of an installation per manufacturer, and their bracket text form:
//
//   [ANLAGENZUBEHOER]
//   VERSION:1
//   [HERST]              one per manufacturer
//   HST:name:key:
//   DAT:quantity:article number:flags:   one per item
//   [ENDE_HERST]
//   [ENDE_ANLAGENZUBEHOER]

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sZusArtikel {
  float value = 0.0f;  // quantity
  std::string text;    // article number
  int32_t number = 0;  // flags
};

struct sZusArtikelHersteller {
  std::string secondField;  // manufacturer key
  std::string firstField;   // manufacturer name
  std::vector<std::unique_ptr<sZusArtikel>> entries;
};

using ZusArtikelListe = std::vector<std::unique_ptr<sZusArtikelHersteller>>;

// Appends the records of the text. An HST leaf with an empty field starts no record; in a node, any
// leaf but HST and DAT, or a DAT before any record, ends the node's reading; the current record
// carries over to the next node. A text that is no tree reads nothing.
void textToZubehoer(const std::string& text, ZusArtikelListe& list);
std::string zubehoerToText(const ZusArtikelListe& list);
void clearZubehoer(ZusArtikelListe& list);
