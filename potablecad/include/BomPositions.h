#pragma once
// What the bill-of-materials positions of components and segments share: the texts an article is
// listed with, read from the current material-database record, and the generic article codes.

#include <cstdint>
#include <string>
#include <vector>

class BauteilStammdatensatz;
class CArmaturListe;
class CMatArtikelSet;
class CMatTableBody;
class StLList;
class mvkNetBauteil;

namespace bom {

// The current record's manufacturer name and ID and its tables "ArtikelInfo1" and "ArtikelInfo2" (null
// when missing).
struct RecordTexts {
  std::string manufacturer;
  std::string id;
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
                         const std::string& catalogueId, const std::string& dimensionText = {},
                         int nominalSize = 0);

// Every article of the set as a position (quantity times the factor) grouped under its sort key + "_1",
// each after a text position ("_VT", quantity 1, sort key + "_0") with the pre-text when there is one;
// the number of articles.
int addPreTextPositions(StLList& list, CMatArtikelSet* set, const std::string& preText,
                        const RecordTexts& texts, const std::string& manufacturer,
                        const std::string& catalogueId, double factor);

// The factor times the component's link multiplicity (0 and 1 count as one).
double multiplied(const mvkNetBauteil& component, double factor);

// The catalogue record made current and both article sets (expanded when asked): the first set's
// articles into the first list, the second set's into the second, with the record's manufacturer and the
// catalogue ID.
void addCatalogueSetPositions(mvkNetBauteil& component, StLList& first, StLList& second, double factor,
                              bool expand = true);

// The positions of a component with a valve series (filter, system separator, backflow preventer,
// shut-off valve): its own articles under the series' record, its connection material under the
// catalogue's or the pipe system's record; without own articles the positions of the base. False
// without a pipe system.
bool addValveSeriesPositions(mvkNetBauteil& component, const CArmaturListe& series, StLList& first,
                             StLList& second, double factor);

// The accessories of a master-data record ("#ZBM" quantity read as a number, "#ZBE", "#ZBN", "#ZBT").
struct Accessory {
  double quantity = 0;
  std::string unit;
  std::string number;
  std::string text;
};
std::vector<Accessory> accessoriesOf(const BauteilStammdatensatz* record);
// The source fields of an accessory: the component's system key and article name for a record of the
// file "1988", else the record's file name and nothing.
void accessorySource(const mvkNetBauteil& component, std::string& manufacturer, std::string& manufacturerKey);

// The generic article code of a component's own position by type code; empty for types without one.
// Fittings take the first character of their stored type name.
std::string componentArticleCode(uint16_t typeCode, const std::string& typeName, int nominalSize);

}  // namespace bom
