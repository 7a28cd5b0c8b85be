// The heating pipe's bill of materials: the pipe length (once per segment), its couplings with their
// accessories, its material set and its pre-text.
#include "ArticleDbImport.h"
#include "CadHelpers.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzRohr.h"
#include "MatArtikelSet.h"
#include "ModulePaths.h"
#include "RegUtil.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "pipetables/PipeTables.h"

#include <cstdio>

namespace heating {
namespace {

// A failed lookup becomes null, so callers test one pointer and ignore status codes.
CMatTableBody* rohrBomTable(const std::string& name) {
  CMatTableBody* table = nullptr;
  return matdb::MatGetTable(table, nullptr, name.c_str()) == MAT_OK ? table : nullptr;
}

// The table named after the table and the print language when it exists, else the table.
CMatTableBody* rohrBomLocal(CMatTableBody* table) {
  // Each failed step hands back the table passed in, so a null table stays null and a missing
  // translation still yields text. For a table named KurzText the lookup tries that name, a dot
  // and the print language.
  std::string name, language;
  if (!table || matdb::MatGetTableName(name, table) != MAT_OK || !CRegUtil::getPrintLanguage(language, true))
    return table;
  CMatTableBody* local = rohrBomTable(name + "." + language);
  return local ? local : table;
}

// A null table, a zero key and a failed read all give an empty string. addBillOfMaterials relies
// on this: an empty short text sends it on to the material set.
std::string rohrBomString(CMatTableBody* table, uint32_t key, int index, int column) {
  std::string text;
  if (!table || !key || matdb::MatGetString(text, table, key, index, column) != MAT_OK) text.clear();
  return text;
}

// Building a std::string from a null pointer is undefined, so a zero handle or a null result
// becomes an empty string.
std::string rohrBomNumber(uint32_t handle) {
  const char* text = handle ? matdb::MatHandleToString(handle) : nullptr;
  return text ? text : "";
}

}  // namespace

// The negated test also turns away a NaN bar length. With 5 m bars, 12 m gives 2.4 and so 2
// couplings, 13 m gives 2.6 and so 3, and 4 m gives none.
int hzCouplingCount(float quantity, float barLength) {
  if (!(barLength > 0) || barLength > quantity) return 0;
  return static_cast<int>(roundHalfUp(quantity / barLength, 0));
}

// Positions are added in a fixed order: couplings with accessories, then the further parts of a
// material set, then the main article.
void Rohr::addBillOfMaterials(StLList& list, double) {
  if (materialResult) return;
  float quantity = calcValues->length;
  // The first pipe to arrive marks the segment and reports the whole segment's length; later pipes
  // of it return at once. The marks must therefore be cleared before another run. A segment length
  // of zero or less leaves the pipe's own length in force.
  if (segment) {
    if (segment->isMarked()) return;
    segment->setMarked(true);
    if (segment->calcValues.length > 0) quantity = segment->calcValues.length;
  }
  if (quantity == 0) return;
  // A piece count of 0 counts as 1. The couplings below are counted from this multiplied length:
  // two pieces of 12 m give 24 m.
  quantity *= static_cast<float>(std::max<uint16_t>(pieceCount, 1));
  std::string longText = hzDnText(dimension.dn);
  float factor = 1.0f;
  // The flag stays set until the last line resets it. The early returns all come before this
  // point; a new one further down would have to reset the flag itself.
  usePrintLanguage = 1;
  const CHeizungConfig* config = getHeizungConfig();
  const std::string catalogue = config ? config->catalogueId : std::string();
  std::string manufacturer;
  // The article's manufacturer: the current record's (its "StringTable").
  if (CMatTableBody* strings = dimension.article ? rohrBomTable("StringTable") : nullptr)
    if (matdb::MatGetHerstellerName(manufacturer, strings) != MAT_OK) manufacturer.clear();
  thirdText = rohrBomNumber(dimension.article);
  CMatTableBody* info1 = rohrBomTable("ArtikelInfo1");
  CMatTableBody* info2 = rohrBomTable("ArtikelInfo2");
  CMatTableBody* shortTexts = rohrBomLocal(rohrBomTable("KurzText"));

  // Couplings: one per bar length, with the accessories of the connection.
  float barLength = 5.0f;
  getCouplingLength(series, pipeSystem, barLength);
  CMatTableBody* systemTable = pipeSystem ? pipeSystem->GetSystemTable() : nullptr;
  // With a positive bar length, the length test ensures that at least one coupling is counted.
  if (series && (series->flags & pt::kSeriesCouplings) && barLength <= quantity && systemTable) {
    CMatTableBody* couplings = nullptr;
    MATHANDLE coupling = 0;
    // A coupling joins two pipes of the same dimension, so both ends ask for the same size key.
    MATHANDLE pair[2] = {dimension.sizeKey, dimension.sizeKey};
    MATHANDLE found[2] = {0, 0};
    if (matdb::MatGetTable(couplings, systemTable, "Kupplungen") == MAT_OK && couplings &&
        pipeSystem->findArticleForSizes(coupling, couplings, pair, found, true, false) && coupling) {
      const int count = hzCouplingCount(quantity, barLength);
      matdb::ArtikelSet set;
      // The set describes one connection: its accessories plus one coupling. It is expanded before
      // the walk, and each item's quantity is then multiplied by the count, so 2 pieces per
      // connection and 3 couplings give 6.
      addConnectionAccessory(set.get(), dimension.sizeKey, dimension.sizeKey);
      matdb::MatSet_AddArticle(set.get(), 1.0f, coupling, 0);
      matdb::MatSet_ExpandSets(set.get());
      for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(set.get()); pos;) {
        const CArtikelSetItem* item = matdb::MatSet_GetNext(set.get(), pos);
        const std::string number = rohrBomNumber(item->article);
        list.AddPosition(static_cast<float>(item->quantity) * static_cast<float>(count),
                         getArticleInfoText(info1, item->article), manufacturer, catalogue, number,
                         rohrBomString(shortTexts, item->article, 0, 0), "", 0,
                         "ZZZ" + rohrBomString(info2, item->article, 0, 5) + number, 0);
      }
    }
  }

  // The main article: the pipe's own, else its material set's first component, else the user's text.
  uint32_t mainArticle = dimension.article;
  // Whether this text is empty decides the branch below, not whether an article exists.
  std::string shortText = rohrBomString(shortTexts, dimension.article, 0, 0);
  std::string sortKey;
  char key[512];
  CMatTableBody* sets = rohrBomTable("Rohrmaterialsets");
  uint32_t component = 0;
  if (!shortText.empty()) {
    // The DN is padded to four digits so that text order follows size: 0050 comes before 0100,
    // while 50 would come after 100.
    std::snprintf(key, sizeof key, "%s%s%04d", rohrBomString(info2, mainArticle, 0, 5).c_str(),
                  thirdText.c_str(), static_cast<int>(dimension.dn));
    sortKey = key;
  } else if (sets && dimension.article &&
             matdb::MatGetValue(component, sets, dimension.article, 1, 0) == MAT_OK && component) {
    // Column 0 of the set holds the main component: its article at index 1, its factor at index 0.
    // A missing factor counts as 1, whereas a missing share of a further part counts as 0.
    mainArticle = component;
    if (matdb::MatGetValueFloat(factor, sets, dimension.article, 0, 0) != MAT_OK) factor = 1.0f;
    thirdText = rohrBomNumber(component);
    shortText = rohrBomString(shortTexts, component, 0, 0);
    std::snprintf(key, sizeof key, "%s%s%04d", rohrBomString(info2, component, 0, 5).c_str(),
                  thirdText.c_str(), static_cast<int>(dimension.dn));
    sortKey = key;
    // The further parts start at column 1, and the first missing or zero article ends the list, so
    // the columns must be filled without gaps. A share of 0.5 on 12 m adds a quantity of 6.
    for (int column = 1;; ++column) {
      uint32_t part = 0;
      float share = 0;
      if (matdb::MatGetValue(part, sets, dimension.article, 1, column) != MAT_OK || !part) break;
      if (matdb::MatGetValueFloat(share, sets, dimension.article, 0, column) != MAT_OK) share = 0;
      const std::string number = rohrBomNumber(part);
      list.AddPosition(share * quantity, getArticleInfoText(info1, part), manufacturer, catalogue, number,
                       rohrBomString(shortTexts, part, 0, 0), "", 0,
                       "ZZZ" + rohrBomString(info2, part, 0, 5) + number, 0);
    }
  } else {
    const std::string name = getDisplayName();
    shortText = name + "\n" + dimension.name;
    std::snprintf(key, sizeof key, "%s%s%04d", "USER", name.c_str(), static_cast<int>(dimension.dn));
    sortKey = key;
  }

  // The pre-text behind the long text.
  if (rohrBomNumber(dimension.preText) != "RVT-NONE") {
    longText += "|";
    if (CMatTableBody* preTexts = rohrBomLocal(rohrBomTable("Rohrvortexte"))) {
      // The replacement is shorter than the match, so searching on from the same place skips
      // nothing and still ends.
      std::string text = rohrBomString(preTexts, dimension.preText, 0, 0);
      for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.replace(at, 2, "\n");
      longText += text;
    } else {
      longText += " ";
    }
  }
  // This runs after the sort key was built, so the key keeps a number that the position itself no
  // longer shows.
  if (thirdText.find('#') != std::string::npos) thirdText.clear();
  std::string unit = getUnitText("m");
  if (const std::string own = getArticleInfoText(info1, mainArticle); !own.empty()) unit = own;
  // Only the main position is scaled by the factor: 12 m at 1.05 gives 12.6. Couplings and set
  // parts were computed from the unscaled length.
  list.AddPosition(quantity * factor, unit, manufacturer, catalogue, thirdText, shortText, longText,
                   dimension.dn, sortKey, 0);
  usePrintLanguage = 0;
}

}  // namespace heating
