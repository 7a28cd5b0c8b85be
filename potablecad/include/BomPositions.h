#pragma once
// What the bill-of-materials positions of components and segments share: the texts an article is
// listed with, read from the current material-database record, and the generic article codes.

#include <cstdint>
#include <string>

class CMatArtikelSet;
class CMatTableBody;
class StLList;

namespace bom {

// The current record's manufacturer name and its tables "ArtikelInfo1" and "ArtikelInfo2" (null when
// missing).
struct RecordTexts {
  std::string manufacturer;
  CMatTableBody* info1 = nullptr;
  CMatTableBody* info2 = nullptr;
};
RecordTexts currentRecordTexts();

// How one article is listed: short text, article number (its handle's text), unit (its "ArtikelInfo1"
// text, else the translated piece unit) and sort key (its "ArtikelInfo2" key followed by the number).
struct ArticleLine {
  std::string shortText;
  std::string number;
  std::string unit;
  std::string sortKey;
};
ArticleLine articleLine(const RecordTexts& texts, uint32_t article);

// Every article of the set as a position: quantity times the factor, the texts of the current record,
// the manufacturer and catalogue ID given, the item's first flag bit.
void addArticlePositions(StLList& list, CMatArtikelSet* set, double factor, const std::string& manufacturer,
                         const std::string& catalogueId);

// The generic article code of a component's own position by type code; empty for types without one.
// Fittings take the first character of their stored type name.
std::string componentArticleCode(uint16_t typeCode, const std::string& typeName, int nominalSize);

}  // namespace bom
