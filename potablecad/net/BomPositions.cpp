/*
 * Turns components of a pipe network into positions of a bill of materials: one for the component
 * itself and one for each article in its own set and its connection set. Article texts are read
 * from whichever database record is current, so that selection is shared state, and callers select
 * the right record before listing a set. Factors are passed down and multiplied into the item
 * quantities when a position is added.
 */
#include "BomPositions.h"

#include "ArmaturListe.h"
#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "ArticleTexts.h"
#include "BauteilStammdaten.h"
#include "Config1988.h"
#include "MatArtikelSet.h"
#include "MvkSubStr.h"
#include "NetBauteil.h"
#include "NetModelHooks.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "StringEx.h"

#include <cstdio>

namespace bom {

// Everything is read from the record current at the call, so call it again after selecting
// another. What can't be read ends up as empty text or a null table.
RecordTexts currentRecordTexts() {
  RecordTexts texts;
  CMatTableBody* strings = nullptr;
  if (matdb::MatGetTable(strings, nullptr, "StringTable") == MAT_OK && strings &&
      matdb::MatGetHerstellerName(texts.manufacturer, strings) != MAT_OK)
    texts.manufacturer.clear();
  if (strings && matdb::MatGetTableHerstellerID(texts.id, strings) != MAT_OK) texts.id.clear();
  if (matdb::MatGetTable(texts.info1, nullptr, "ArtikelInfo1") != MAT_OK) texts.info1 = nullptr;
  if (matdb::MatGetTable(texts.info2, nullptr, "ArtikelInfo2") != MAT_OK) texts.info2 = nullptr;
  return texts;
}

ArticleLine articleLine(const RecordTexts& texts, uint32_t article) {
  ArticleLine line;
  if (matdb::MatGetKurzText(line.shortText, article) != MAT_OK) line.shortText.clear();
  if (const char* number = matdb::MatHandleToString(article)) line.number = number;
  line.unit = langText("@Stückliste_Menge@Stck");
  getArticleStringTableText(line.unit, texts.info1, article);
  if (texts.info2 && matdb::MatGetString(line.sortKey, texts.info2, article, 0, 5) != MAT_OK)
    line.sortKey.clear();
  // The text read above goes before the article number, so articles group by that text first;
  // without it the number alone is the key.
  line.sortKey += line.number;
  return line;
}

// The current record must be the one the set's articles belong to, since their texts are read from
// it; manufacturer and catalogue id are just passed on to the positions.
void addArticlePositions(StLList& list, CMatArtikelSet* set, double factor, const std::string& manufacturer,
                         const std::string& catalogueId, const std::string& dimensionText, int nominalSize) {
  const RecordTexts texts = currentRecordTexts();
  for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(set); pos;) {
    const CArtikelSetItem* item = matdb::MatSet_GetNext(set, pos);
    const ArticleLine line = articleLine(texts, item->article);
    list.AddPosition(static_cast<float>(item->quantity * factor), line.unit, manufacturer, catalogueId,
                     line.number, line.shortText, dimensionText, static_cast<int16_t>(nominalSize),
                     line.sortKey, static_cast<int32_t>(item->flags & 0x1));
  }
}

// With a pre-text each article gives two positions whose sort keys differ in the ending, _0 for
// the pre-text and _1 for the article, so the text sorts before its article. Two articles with a
// pre-text add four positions, yet the result is 2, as articles are counted.
int addPreTextPositions(StLList& list, CMatArtikelSet* set, const std::string& preText,
                        const RecordTexts& texts, const std::string& manufacturer,
                        const std::string& catalogueId, double factor) {
  int count = 0;
  for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(set); pos;) {
    const CArtikelSetItem* item = matdb::MatSet_GetNext(set, pos);
    const ArticleLine line = articleLine(texts, item->article);
    const int32_t flag = static_cast<int32_t>(item->flags & 0x1);
    if (!preText.empty())
      list.AddPosition(1.0f, "_VT", manufacturer, catalogueId, line.number, preText, "", 0,
                       line.sortKey + "_0", flag);
    list.AddPosition(static_cast<float>(item->quantity * factor), line.unit, manufacturer, catalogueId,
                     line.number, line.shortText, "", 0, line.sortKey + "_1", flag);
    ++count;
  }
  return count;
}

// A walkMarker above 1 counts the component that many times: factor 2 with walkMarker 3 gives 6,
// while with 0 or 1 it stays 2.
double multiplied(const mvkNetBauteil& component, double factor) {
  return factor * (component.walkMarker > 1 ? component.walkMarker : 1);
}

void addCatalogueSetPositions(mvkNetBauteil& component, StLList& first, StLList& second, double factor,
                              bool expand) {
  const std::string catalogueId = getC1988Config().catalogueId;
  selectCatalogueRecord();
  // Expansion changes the component's own sets, and the catalogue record is selected anew
  // afterwards because the texts below are read from it.
  if (expand) {
    matdb::MatSet_ExpandSets(component.getArticleSet());
    matdb::MatSet_ExpandSets(component.getConnectionArticleSet());
    selectCatalogueRecord();
  }
  const std::string manufacturer = currentRecordTexts().manufacturer;
  addArticlePositions(first, component.getArticleSet(), factor, manufacturer, catalogueId);
  addArticlePositions(second, component.getConnectionArticleSet(), factor, manufacturer, catalogueId);
  selectCatalogueRecord();
}

bool addValveSeriesPositions(mvkNetBauteil& component, const CArmaturListe& series, StLList& first,
                             StLList& second, double factor) {
  if (!component.pipeSystem) return false;
  CMatArtikelSet* own = component.getArticleSet();
  // Without own articles the base lists the connection material with its own position; listing it
  // here as well would count it twice.
  if (own->IsEmpty()) {
    component.systemKey = "1988";
    // The factor goes in as received, because the base method applies walkMarker itself and would
    // otherwise count it twice.
    return component.mvkNetBauteil::addBillOfMaterials(first, second, factor);
  }
  const double quantity = multiplied(component, factor);
  std::string dimensionText;
  const int nominalSize = component.getDimensionText(dimensionText);
  // Own articles are read in the record of the valve series, so it has to be current before the
  // listing.
  matdb::MatSelectRecord(series.shortKey.c_str());
  addArticlePositions(first, own, quantity, series.manufacturer, series.shortKey, dimensionText, nominalSize);
  selectCatalogueRecord();
  // Connection articles are read in the pipe system's record; without a system table the catalogue
  // record selected just before is used.
  if (CMatTableBody* table = component.pipeSystem->GetSystemTable()) matdb::MatSelectRecordOfTable(table);
  const RecordTexts texts = currentRecordTexts();
  addArticlePositions(second, component.getConnectionArticleSet(), quantity, texts.manufacturer, texts.id);
  selectCatalogueRecord();
  return true;
}

std::vector<Accessory> accessoriesOf(const BauteilStammdatensatz* record) {
  std::vector<Accessory> accessories;
  if (!record) return accessories;
  // The walk moves the record's search cursor only.
  auto& walked = const_cast<BauteilStammdatensatz&>(*record);
  // A cursor left by an earlier search would make the walk start behind the first accessory.
  walked.resetCursor();
  std::string quantity;
  Accessory accessory;
  while (walked.getZubehoer(quantity, accessory.unit, accessory.number, accessory.text) == 1) {
    accessory.quantity = mvkToDouble(quantity);
    accessories.push_back(accessory);
  }
  walked.resetCursor();
  return accessories;
}

// Master data from a file other than 1988 names the manufacturer by that file and leaves the key
// empty; with no record, or one from 1988, the component's system key and article name are used.
void accessorySource(const mvkNetBauteil& component, std::string& manufacturer,
                     std::string& manufacturerKey) {
  const BauteilStammdatensatz* record = component.stammdaten;
  if (record && String::ToLower(record->fileName) != "1988") {
    manufacturer = record->fileName;
    manufacturerKey.clear();
    return;
  }
  manufacturer = component.systemKey;
  manufacturerKey = component.articleName;
}

// Builds ZZ, a two-digit group and the nominal size padded to six digits: kTwVentil with size 50
// gives ZZ07000050. Type codes without a group give an empty string, on which addBillOfMaterials
// lists nothing.
std::string componentArticleCode(uint16_t typeCode, const std::string& typeName, int nominalSize) {
  const char* group = nullptr;
  switch (typeCode) {
    case kTwHausanschluss:
      group = "03";
      break;
    case kTwDruckminderer:
      group = "04";
      break;
    case kTwVentil:
      group = "07";
      break;
    case kTwPumpe:
      group = "09";
      break;
    case kTwTstueck:
      group = "19";
      break;
    case kTwVerteiler:
      group = "05";
      break;
    case kTwVerbraucher:
      group = "01";
      break;
    case kTwWassererwaermer:
      group = "02";
      break;
    case kTwAbschluss:
      group = "16";
      break;
    case kTwZaehler:
      group = "10";
      break;
    case kTwDose:
      group = "06";
      break;
    case kTwFilter:
      group = "11";
      break;
    case kTwEnthaertung:
      group = "12";
      break;
    case kTwDosierung:
      group = "13";
      break;
    case kTwHydrant:
      group = "17";
      break;
    case kTwSystemTrenner:
      group = "15";
      break;
    case kTwRueckflussverhinderer:
      group = "14";
      break;
    case kTwAbsperrventil:
      group = "08";
      break;
    case kTwAusdehnungsgefaess:
      group = "20";
      break;
    case kTwVenturiDuese:
      group = "21";
      break;
    case kTwFormstueck: {
      char code[40];
      // The first letter of the type name takes the place of one digit, so the length stays at
      // ten: a name starting with B and size 50 give ZZ18B00050.
      std::snprintf(code, sizeof code, "ZZ18%s%05d", typeName.substr(0, 1).c_str(), nominalSize);
      return code;
    }
    default:
      return {};
  }
  char code[32];
  std::snprintf(code, sizeof code, "ZZ%s%06d", group, nominalSize);
  return code;
}

}  // namespace bom

namespace {

int bomListSet(CMatArtikelSet* set, const std::string& preText, const bom::RecordTexts& texts,
               const std::string& catalogueId, StLList& list, double factor) {
  return bom::addPreTextPositions(list, set, preText, texts, texts.manufacturer, catalogueId, factor);
}

// Both sets expanded in place and listed, the first into one list and the second into the other; the
// catalogue record stays current.
int bomListArticleSets(mvkNetBauteil& component, StLList& forFirst, StLList& forSecond, double factor) {
  CMatArtikelSet* sets[2] = {component.getArticleSet(), component.getConnectionArticleSet()};
  if (sets[0]->IsEmpty() && sets[1]->IsEmpty()) return 0;
  const std::string catalogueId = getC1988Config().catalogueId;
  selectCatalogueRecord();
  std::string preTexts[2];
  for (int i = 0; i < 2; ++i) getArtikelVortext(preTexts[i], "DIN1988", sets[i]->setKey);
  for (CMatArtikelSet* set : sets) matdb::MatSet_ExpandSets(set);
  // Reading the pre-texts may have left another record current.
  selectCatalogueRecord();
  const bom::RecordTexts texts = bom::currentRecordTexts();
  int count = bomListSet(sets[0], preTexts[0], texts, catalogueId, forFirst, factor);
  count += bomListSet(sets[1], preTexts[1], texts, catalogueId, forSecond, factor);
  // Short texts are read in the record of each article.
  selectCatalogueRecord();
  return count;
}

// Empty fields are kept so that field numbers stay meaningful: "a;;b" gives a, an empty field and
// b, and empty text gives one empty field.
std::vector<std::string> bomSplitFields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t end; (end = text.find(';', start)) != std::string::npos; start = end + 1)
    fields.push_back(text.substr(start, end - start));
  fields.push_back(text.substr(start));
  return fields;
}

}  // namespace

// The first list is ignored; own and connection articles both go into the second, whereas
// getArticleInfo2 keeps them apart.
int32_t mvkNetBauteil::getArticleInfo(StLList&, StLList& articles, double factor) {
  return bomListArticleSets(*this, articles, articles, factor);
}

int32_t mvkNetBauteil::getArticleInfo2(StLList& first, StLList& second, double factor) {
  return bomListArticleSets(*this, first, second, factor);
}

// Without master data or an article code it returns false before anything is added.
bool mvkNetBauteil::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  if (!stammdaten) return false;
  std::string dimensionText;
  const int nominalSize = getDimensionText(dimensionText);
  const std::string code = bom::componentArticleCode(typeCode, typeName, nominalSize);
  if (code.empty()) return false;
  std::string text = getDisplayName();
  const std::string note = getConnectionMaterialText();
  if (!note.empty()) text += "\n" + note;
  const float quantity = static_cast<float>(bom::multiplied(*this, factor));
  std::string manufacturer;
  // An unknown record must not leave another record's name to be read.
  if (!materialText2.empty() && matdb::MatSelectRecord(materialText2.c_str()) >= 0) {
    CMatTableBody* table = nullptr;
    if (matdb::MatGetTable(table, nullptr, "ArtikelInfo1") != MAT_OK || !table ||
        matdb::MatGetHerstellerName(manufacturer, table) != MAT_OK)
      manufacturer.clear();
  }
  if (String::ToLower(stammdaten->fileName) == "1988") manufacturer.clear();
  components.AddPosition(quantity, langText("@Stückliste_Menge@Stck"), manufacturer, "", stammdaten->number,
                         text, dimensionText, static_cast<int16_t>(nominalSize), code, 0);
  // The quantity already contains walkMarker and serves as the factor here: factor 2 and
  // walkMarker 3 make 6, so an article with quantity 4 is listed with 24.
  getArticleInfo(components, articles, quantity);
  return true;
}

// Connections with a designation of their own get a line each; answers for the others are gathered
// and added at the end, once if all are equal, else joined by dashes. With no answer from a
// neighbour the text stays empty.
std::string mvkNetBauteil::getConnectionMaterialText() {
  std::string note;
  const std::vector<std::string> own = bomSplitFields(connectionDesignations);
  std::vector<std::string> answers;
  const int count = getConnectionCount();
  for (int i = 0; i < count; ++i) {
    mvkNetBauteil* neighbour = getNeighbour(i);
    std::string answer;
    if (!neighbour || !neighbour->queryConnection(20, &answer, this)) continue;
    if (note.empty()) note = langText("Ggf. weiteres Material für Verbindung(en):") + "\n";
    // Field 0 of the designations is passed over, so connection 0 reads field 1. A missing field
    // counts as empty.
    const size_t field = static_cast<size_t>(i) + 1;
    const std::string o = field < own.size() ? own[field] : std::string();
    if (!o.empty()) {
      note += answer == o ? formatLangText("%s\n", answer.c_str())
                          : formatLangText("%s auf %s\n", answer.c_str(), o.c_str());
      continue;
    }
    answers.push_back(answer);
    // True only when the second of two connections is the first to land in the gathered answers:
    // the first had no answer or a designation of its own.
    if (answers.size() == 1 && count == 2 && i == 1) note += langText(" - Objektanschluß");
  }
  if (answers.empty()) return note;
  bool allEqual = true;
  for (const std::string& answer : answers) allEqual = allEqual && answer == answers.front();
  if (allEqual) return note + answers.front();
  for (size_t i = 0; i < answers.size(); ++i) note += (i ? " - " : "") + answers[i];
  return note;
}
