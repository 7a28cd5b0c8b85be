// The material of a heating component and its bill-of-materials positions: the connection variants and
// protective sleeves into its article sets, its own position under a placeholder number, the positions
// of its article sets.
#include "ArticleDbImport.h"
#include "ArticleTexts.h"
#include "HeizungConfig.h"
#include "HzNetBauteil.h"
#include "HzNetModel.h"
#include "HzStammdaten.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "os/CodePage.h"

#include <algorithm>
#include <cmath>

namespace heating {
namespace {

// May return nullptr when there is no network, no current system or no report list, so callers
// test the result before filing a message.
mvkReportUtil* hzMaterialMessages() {
  mvkNetContainer* network = getHzNetContainer();
  return network && network->currentAnlage ? network->currentAnlage->getReportList() : nullptr;
}

// "HERSTELLERNAME" of the "StringTable" of a record (the current one for an empty id).
std::string hzRecordManufacturer(const std::string& recordId) {
  CMatTableBody* strings = nullptr;
  std::string name;
  // A record's table is reached by a path of the form "id\StringTable"; the doubled backslash in
  // the source is a single one in the name.
  const std::string table = recordId.empty() ? "StringTable" : recordId + "\\StringTable";
  if (matdb::MatGetTable(strings, nullptr, table.c_str()) != MAT_OK || !strings ||
      matdb::MatGetHerstellerName(name, strings) != MAT_OK)
    name.clear();
  return name;
}

// Turns a failed lookup into nullptr, so callers need to check just the pointer and not a status
// as well.
CMatTableBody* hzCurrentTable(const char* name) {
  CMatTableBody* table = nullptr;
  return matdb::MatGetTable(table, nullptr, name) == MAT_OK ? table : nullptr;
}

}  // namespace

// Gives the number pattern for components without a catalogue number of their own. The nominal
// size is put in with six digits: a boiler with 25 becomes "ZZ02000025". Each format must keep
// exactly one integer field, because addBillOfMaterials passes one int. Types not listed get
// nullptr and so an empty number.
const char* hzPlaceholderFormat(uint16_t typeCode) {
  switch (typeCode) {
    case kHzKessel:
      return "ZZ02%06d";
    case kHzWaermeverbraucher:
      return "ZZ05%06d";
    case kHzAbsperrventil:
      return "ZZ04%06d";
    case kHzPumpe:
      return "ZZ03%06d";
    case kHzTStueck:
      return "ZZ13%06d";
    case kHzFormstueck:
      return "ZZ12%06d";
    case kHzStrangeingang:
      return "ZZ10%06d";
    case kHzStrangausgang:
      return "ZZ11%06d";
    case kHzStrangventil:
      return "ZZ08%06d";
    case kHzEnthalpieuebertrager:
      return "ZZ16%06d";
    case kHzAnbindeverteiler:
      return "ZZ09%06d";
    case kHzEndbauteil:
      return "ZZ15%06d";
    case kHzTStueckKreuz:
      return "ZZ14%06d";
    default:
      return nullptr;
  }
}

// The general way to collect material: reducers between the chosen connection variants and the
// pipes, then sleeves. It does not choose an article for the component itself. Both sets are
// emptied first, so repeated runs do not add up. Formstueck replaces this method and comes here
// only to have a missing pipe system reported.
void mvkNetBauteil::determineMaterial() {
  CMatArtikelSet* own = articles->get();
  CMatArtikelSet* ofConnections = connectionArticles->get();
  matdb::MatSet_RemoveAll(own);
  matdb::MatSet_RemoveAll(ofConnections);
  if (!pipeSystem) {
    if (mvkReportUtil* messages = hzMaterialMessages())
      messages->addError(
          22, hzLang("Fehler Materialermittlung"),
          hzFormatLang("Bauteil %d: Kein Rohrsystem gefunden. Material kann nicht ermittelt werden.",
                       componentNumber + 1),
          0, 0, this, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
    return;
  }
  std::vector<int32_t> values;
  const std::vector<std::string> variants = getStoredVariants();
  // The pipe values are collected first, even when no variants are stored. Variant i belongs to
  // connection i, and a connection with a missing variant or pipe value is skipped.
  if (collectPipeValues(values) && !variants.empty())
    for (size_t i = 0; i < values.size() && i < variants.size(); ++i) {
      const MATHANDLE variant = variants[i].empty() ? 0 : matdb::MatStringToHandle(variants[i].c_str());
      if (variant != 0 && values[i] != 0)
        pipeSystem->FindReducers(ofConnections, variant, static_cast<MATHANDLE>(values[i]), 0, false);
    }

  // Protective sleeves, warm on the supply side and cold on the return side.
  CMatTableBody* sleeves = nullptr;
  CMatTableBody* systemTable = pipeSystem->GetSystemTable();
  const char* tableName = supplySide == 1 ? "Schutztüllen, warm" : "Schutztüllen, kalt";
  if (!systemTable || matdb::MatGetTable(sleeves, systemTable, tableName) != MAT_OK || !sleeves) return;
  // The values are zeroed and collected again, so a connection the call does not fill counts as 0
  // here.
  values.assign(values.size(), 0);
  collectPipeValues(values);
  const size_t count = std::min(connections.size(), neighbours.size());
  for (size_t i = 0; i < count && i < values.size(); ++i) {
    // A pipe tells whether it carries sleeves by its answer to code 55.
    if (!neighbours[i] || neighbours[i]->accessValue(55, nullptr, 0) != 1) continue;
    // A sleeve sits on one pipe, so the same value is given for both ends of the search.
    MATHANDLE pair[2] = {static_cast<MATHANDLE>(values[i]), static_cast<MATHANDLE>(values[i])};
    MATHANDLE ends[2] = {0, 0};
    MATHANDLE sleeve = 0;
    if (pipeSystem->FindArticleForConnections(sleeve, sleeves, pair, ends, false, false) && sleeve)
      matdb::MatSet_AddArticle(ofConnections, 1.0f, sleeve, 0);
  }
}

// Sets the type name from the article's short text and the system key from its manufacturer.
// Article 0 changes nothing, while an article without texts clears both names instead of keeping
// old ones.
void mvkNetBauteil::assignArticle(uint32_t article) {
  if (article == 0) return;
  std::string text;
  if (matdb::MatGetKurzText(text, article) != MAT_OK || text.empty()) {
    // When the article has no short text, the system table may name a substitute whose text is
    // used. The manufacturer below is still taken from the original article.
    uint32_t substitute = 0;
    CMatTableBody* systemTable = pipeSystem ? pipeSystem->GetSystemTable() : nullptr;
    text.clear();
    if (systemTable && matdb::MatGetValue(substitute, systemTable, article, 0, 1) == MAT_OK && substitute &&
        matdb::MatGetKurzText(text, substitute) != MAT_OK)
      text.clear();
  }
  setTypeName(text);
  std::string recordId;
  if (matdb::MatGetHerstellerID(recordId, article) != MAT_OK) recordId.clear();
  setSystemKey(recordId.empty() ? std::string() : hzRecordManufacturer(recordId));
}

// Lists the component under its placeholder number, then the articles of its sets. Without a
// master record nothing is added, not even the set articles.
void mvkNetBauteil::addBillOfMaterials(StLList& list, double factor) {
  if (!stammdaten) return;
  std::string dimensionText;
  const int dn = getDimensionText(dimensionText);
  std::string number;
  if (const char* format = hzPlaceholderFormat(typeCode)) {
    char text[32];
    std::snprintf(text, sizeof text, format, dn);
    number = text;
  }
  addOwnPosition(list, factor, number, getDisplayName() + "\n" + getConnectionMaterialText(), dn);
}

void mvkNetBauteil::addOwnPosition(StLList& list, double factor, const std::string& number,
                                   const std::string& text, int dn) {
  if (!stammdaten) return;
  // A piece count below 1 counts as one piece: factor 2 gives 2 for a count of 0 and 6 for a count
  // of 3.
  const double quantity = factor * std::max<int>(1, pieceCount);
  // Components of the "heizung" group, in whatever letter case, are listed without manufacturer
  // and catalogue number; for others both come from the database and the master record.
  const bool ownGroup = os::EqualNoCaseUtf8(stammdaten->groupName, "heizung");
  std::string manufacturer;
  if (!ownGroup && !manufacturerId.empty()) {
    CMatTableBody* info = nullptr;
    if (matdb::MatGetTable(info, nullptr, (manufacturerId + "\\ArtikelInfo1").c_str()) != MAT_OK || !info ||
        matdb::MatGetHerstellerName(manufacturer, info) != MAT_OK)
      manufacturer.clear();
  }
  const CHeizungConfig* settings = getHeizungConfig();
  list.AddPosition(static_cast<float>(quantity), hzLang("@Stückliste_Menge@Stck"),
                   ownGroup ? "" : manufacturer, ownGroup ? "" : stammdaten->number, number, text,
                   getDescription(), static_cast<int16_t>(dn),
                   settings ? settings->catalogueId : std::string(), 0);
  addArticleSetPositions(list, factor);
}

void mvkNetBauteil::addArticleSetPositions(StLList& list, double factor) {
  addSetPositions(list, articles->get(), connectionArticles->get(), factor);
}

// Joins the component's own articles with those of its connections and adds one position per
// remaining article. Nothing is added when both sets are empty.
void mvkNetBauteil::addSetPositions(StLList& list, CMatArtikelSet* own, CMatArtikelSet* ofConnections,
                                    double factor) {
  if (!matdb::MatSet_GetHeadPosition(own) && !matdb::MatSet_GetHeadPosition(ofConnections)) return;
  matdb::ArtikelSet merged(*own);
  for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(ofConnections); pos;) {
    const CArtikelSetItem* item = matdb::MatSet_GetNext(ofConnections, pos);
    matdb::MatSet_AddArticle(merged.get(), item->quantity, item->article, item->flags);
  }
  // Sets are expanded after the joining, so those from the connections are broken up as well. The
  // loop below must therefore start from a new head position.
  matdb::MatSet_ExpandSets(merged.get());
  CMatTableBody* info1 = hzCurrentTable("ArtikelInfo1");
  CMatTableBody* info2 = hzCurrentTable("ArtikelInfo2");
  const std::string manufacturer = hzRecordManufacturer({});
  for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(merged.get()); pos;) {
    const CArtikelSetItem* item = matdb::MatSet_GetNext(merged.get(), pos);
    // Articles flagged as hidden stay in the set but do not reach the list.
    if (item->flags & MAT_SET_HIDDEN) continue;
    std::string shortText;
    if (matdb::MatGetKurzText(shortText, item->article) != MAT_OK || shortText.empty())
      shortText = hzLang("@Stücklistenausgabe@Kein Kurztext verfügbar");
    const char* numberText = matdb::MatHandleToString(item->article);
    std::string info2Text;
    // The second text is optional: without the table or an entry the position is listed with an
    // empty one.
    if (!info2 || matdb::MatGetString(info2Text, info2, item->article, 0, 0) != MAT_OK) info2Text.clear();
    list.AddPosition(static_cast<float>(item->quantity * factor), getArticleInfoText(info1, item->article),
                     manufacturer, "", numberText ? numberText : "", shortText, info2Text, 0, "",
                     static_cast<int32_t>(item->flags & 1));
  }
}

std::string mvkNetBauteil::getArticleInfoText(CMatTableBody* info1, uint32_t article) {
  std::string text;
  getArticleStringTableText(text, info1, article);
  return text;
}

// Looks for the row that joins the two handles, in either order: a row (7, 9) serves both a = 7, b
// = 9 and the reverse. A zero handle means there is no connection, and nothing is added.
void mvkNetBauteil::addConnectionAccessory(CMatArtikelSet* target, uint32_t a, uint32_t b) {
  if (!target || a == 0 || b == 0) return;
  CMatTableBody* accessories = hzCurrentTable("Verbindungszubehoer");
  if (!accessories) return;
  MATPOS pos = matdb::MatGetFirstKeyPos(accessories);
  while (pos) {
    // Fetching the key also moves pos on, so the continue statements below cannot get stuck on a
    // row.
    const MATHANDLE row = matdb::MatGetNextKey(accessories, pos);
    uint32_t first = 0, second = 0, article = 0;
    if (matdb::MatGetValue(first, accessories, row, 0, 0) != MAT_OK ||
        matdb::MatGetValue(second, accessories, row, 0, 1) != MAT_OK)
      continue;
    if (!((first == a && second == b) || (first == b && second == a))) continue;
    if (matdb::MatGetValue(article, accessories, row, 0, 2) == MAT_OK && article)
      matdb::MatSet_AddArticle(target, 1.0f, article, 0);
    // The first matching row ends the search even if it names no article, so later rows for the
    // same pair have no effect.
    return;
  }
}

// Files a hint that names both connections, and does so only while MCDB_MASTERMODE is set to a
// value other than 0. In normal use the call has no effect.
void mvkNetBauteil::reportMissingFittings(mvkNetBauteil* component, uint32_t a, uint32_t b) {
  int masterMode = 0;
  MARVEKVARS* vars = getMarvekVars();
  if (!component || !vars || !vars->getInt("MCDB_MASTERMODE", &masterMode, kVarsDrawingFirst) ||
      masterMode == 0)
    return;
  static std::string text;  // kept by the module
  // A zero handle gives an empty text, and so does a null result from the database, since a
  // std::string must not be built from a null pointer.
  auto handleText = [](uint32_t handle) {
    const char* name = handle ? matdb::MatHandleToString(handle) : nullptr;
    return std::string(name ? name : "");
  };
  text = hzFormatLang(
      "\n%s Nr. %d: Es konnten nicht alle notwendigen Reduzierungen/ Übergänge/ Formteile gefunden werden.\n "
      "Anschluss 1: %s\n Anschluss 2: %s",
      component->getDisplayName().c_str(), component->componentNumber + 1, handleText(a).c_str(),
      handleText(b).c_str());
  if (mvkReportUtil* messages = hzMaterialMessages())
    messages->addHint(50, "DEBUG Hinweis Material", text, 0, 0, component);
}

}  // namespace heating
