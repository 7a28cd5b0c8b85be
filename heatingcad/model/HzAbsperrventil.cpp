// The shut-off valve: zeta or kv, its product data, its material and its labels.
#include "HzAbsperrventil.h"

#include "ArticleDbImport.h"
#include "EntityUtil.h"
#include "HeizungConfig.h"
#include "HzRohr.h"
#include "HzStammdaten.h"
#include "HzValveParts.h"
#include "MatArtikelSet.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "StoredFloat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace heating {
namespace {

// Hands out a reference so that setHzShutOffValveEditor can swap the value in place; it is null
// until an editor is installed.
HzShutOffValveEditor& shutOffValveEditor() {
  static HzShutOffValveEditor editor = nullptr;
  return editor;
}

// The number behind a "dn:value" line (the whole text when it has no ':').
double absperrLimit(const std::string& line) {
  // "25:110" and "110" both give 110; text without a leading number gives 0.
  const size_t colon = line.find(':');
  return std::atof(colon == std::string::npos ? line.c_str() : line.c_str() + colon + 1);
}

}  // namespace

// The kv value is the flow at a loss of 1 bar, hence the 100000 Pa: a flow of 2 m3/h at 25000 Pa
// gives 2 * sqrt(4) = 4. Without a positive loss the result is 0, which also avoids the division
// by zero.
double hzKvFromLoss(double flow, double loss) {
  return loss > 0 ? hzRoundTo(flow * std::sqrt(100000.0 / loss), 4) : 0.0;
}

// After the swap the parameter holds the previous editor, which the caller can use to put it back.
HzShutOffValveEditor setHzShutOffValveEditor(HzShutOffValveEditor editor) {
  std::swap(editor, shutOffValveEditor());
  return editor;
}

Absperrventil::Absperrventil(const std::string& typeName, const std::string& systemKey,
                             const std::string& thirdText, const std::string& handle,
                             std::unique_ptr<RESBUFCLASS> xdata)
    : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(xdata), kHzAbsperrventil) {}

std::unique_ptr<mvkNetBauteil> Absperrventil::create(const std::string& typeName,
                                                     const std::string& systemKey,
                                                     const std::string& thirdText, const std::string& handle,
                                                     std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<Absperrventil>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

std::string Absperrventil::getDisplayName() const {
  std::string text;
  // The cast is needed because getDimensionText writes the catalogue entry's size into both
  // connection records; asking for the name can therefore change them.
  const int dn = const_cast<Absperrventil*>(this)->getDimensionText(text);
  const std::string base = mvkNetBauteil::getDisplayName();
  return dn >= 1 ? base + " " + text : base;
}

// Back to zeta mode with both values 0 and no catalogue entries; the block stored in the extended
// data is not touched.
void Absperrventil::initValues() {
  connectionFlags.assign(connections.size(), false);
  valueMode = 0;
  zetaValue = kvValue = 0;
  for (HzRohrDimension& record : dimensions) record.Reset();
  valuesSet = 0;
  armaturen.RemoveAll();
}

// The result tells only whether the stored block was read, and applyStammdaten relies on that; the
// search for a balancing valve does not affect it.
bool Absperrventil::readXData() {
  bool read = false;
  std::vector<uint8_t> block;
  // A block of any other size is ignored and the values stay as they were. The layout must match
  // storeBlock: mode in bytes 0 to 3, zeta in 4 to 11, kv in 12 to 19. Copying by memcpy avoids
  // unaligned access to the two doubles.
  if (hzReadStoredBlock(xdata.get(), block) && block.size() == kBlockSize) {
    std::memcpy(&valueMode, block.data(), 4);
    std::memcpy(&zetaValue, block.data() + 4, 8);
    std::memcpy(&kvValue, block.data() + 12, 8);
    read = true;
  }
  // A valve whose handle names a balancing valve belongs to it.
  HzStammdaten* store = getHzStammdaten();
  // Needs the loaded master data, as the block name behind the handle is looked up there; 1005 is
  // the group code of a handle in extended data. The first balancing valve ends the search.
  for (const cad::ResBuf* item = xdata ? xdata->Get() : nullptr; item && store && store->isLoaded();
       item = item->next()) {
    if (item->restype != 1005 || !isValidHandle(item->asText())) continue;
    const HzStammdatensatz* record = store->findByBlockName(getEntityBlockName(item->asText()));
    if (record && record->typeCode == kHzStrangventil) {
      valuesSet = 1;
      break;
    }
  }
  return read;
}

bool Absperrventil::storeBlock() {
  // Filled with zeros first, so bytes that no value covers are stored with a defined content.
  std::vector<uint8_t> block(kBlockSize, 0);
  std::memcpy(block.data(), &valueMode, 4);
  std::memcpy(block.data() + 4, &zetaValue, 8);
  std::memcpy(block.data() + 12, &kvValue, 8);
  return hzWriteStoredBlock(xdata.get(), block);
}

// Rebuilds the valve from its stored block and the master record. The record may be null; the
// stored values and the fallback key are then all there is, and the result is still true.
bool Absperrventil::applyStammdaten(const HzStammdatensatz* record) {
  valueMode = 0;
  zetaValue = kvValue = 0;
  armaturen.RemoveAll();
  const bool stored = readXData();
  const CHeizungConfig* config = getHeizungConfig();
  // The master data's values win when nothing was stored or when the settings ask for it;
  // otherwise the valve keeps its own zeta, kv and mode.
  const bool takeMaster = !stored || (config && config->applyMasterData);
  // Only kv is cleared here: a stored zeta stays until a #ZTA attribute replaces it.
  if (takeMaster) {
    kvValue = 0;
    manufacturerId.clear();
  }
  if (record) {
    for (const HzStammdatenAttribut& attribute : record->attributes) {
      const std::string value = hzLang(attribute.value.c_str());
      // An empty attribute must not wipe a value that is already there.
      if (value.empty()) continue;
      const std::string& tag = attribute.tag;
      // Of the attributes only #ZTA depends on takeMaster. Manufacturer, catalogue lists and
      // limits are taken from the record in either case, since the stored block does not hold
      // them.
      if (tag == "#HER")
        systemKey = value;
      else if (tag == "#MMD")
        manufacturerId = value;
      else if (tag == "#ZTA" && takeMaster)
        zetaValue = std::atof(value.c_str());
      else if (tag == "#KVD")
        armaturen.SetKvs(value);
      else if (tag == "#ZTD")
        armaturen.SetZeta(value);
      else if (tag == "#BSN")
        armaturen.SetBestellnummer(value);
      else if (tag == "#ANS" || tag == "#AN1")
        armaturen.SetAnschluss(value);
      else if (tag == "#AN2")
        armaturen.SetBezeichnung(value);
      else if (tag == "#TMI")
        armaturen.limits[0] = absperrLimit(value);
      else if (tag == "#TMA")
        armaturen.limits[1] = absperrLimit(value);
      else if (tag == "#PMI")
        armaturen.limits[2] = absperrLimit(value);
      else if (tag == "#PMA")
        armaturen.limits[3] = absperrLimit(value);
    }
    // The record's general fields only fill what is still empty and never replace an attribute
    // read above.
    if (mvkNetBauteil::getDisplayName().empty()) typeName = record->description;
    if (systemKey.empty()) systemKey = record->groupName;
    if (manufacturerId.empty()) manufacturerId = record->materialDb;
  }
  if (manufacturerId.empty()) manufacturerId = "USER";
  armaturen.shortKey = manufacturerId;
  armaturen.manufacturer = systemKey;
  armaturen.Validate();
  // Asked only after the attributes have filled the lists: a catalogue with kvs values puts the
  // valve into kv mode, else zeta mode. A valve that keeps its stored values keeps its stored mode
  // too.
  if (takeMaster) valueMode = armaturen.HasKvs() ? 1 : 0;
  return true;
}

double Absperrventil::volumeFlow() const {
  const double density = hzDensityAt(calcValues->temperature);
  return density > 0 ? hzRoundTo(calcValues->massFlow * 3600.0 / density, 4) : 0.0;
}

// Null without entries or while neither end has a size, so callers check the result. Otherwise the
// entry of exactly this size comes first, then the one FindForFlow picks for the current flow and
// the larger end, and at last the final entry of the list.
CArmatur* Absperrventil::catalogueEntry(int dn) {
  if (armaturen.entries.empty() || (dimensions[0].dn <= 0 && dimensions[1].dn <= 0)) return nullptr;
  if (CArmatur* entry = armaturen.FindByDn(dn)) return entry;
  const int larger = std::max(dimensions[0].dn, dimensions[1].dn);
  if (CArmatur* entry = armaturen.FindForFlow(100.0, volumeFlow(), larger)) return entry;
  return armaturen.GetLast();
}

// A catalogue entry overrides the valve's own mode and value for good, not just for this
// calculation; entered or stored values count only when no entry is found.
void Absperrventil::calculate() {
  calcValues->kv = 0;
  calcValues->zeta = 0;
  if (const CArmatur* entry = catalogueEntry(calcValues->dn)) {
    if (entry->kvs > 0) {
      valueMode = 1;
      kvValue = storedFloat(entry->kvs);
    } else {
      valueMode = 0;
      zetaValue = storedFloat(entry->zeta);
    }
  }
  // Both results were set to 0 above and just one is filled here, so zeta and kv are not both in
  // effect.
  if (valueMode != 1)
    calcValues->zeta = static_cast<float>(zetaValue);
  else
    calcValues->kv = static_cast<float>(kvValue);
  calcValues->side = supplySide;
}

HzRohrDimension* Absperrventil::getConnectionRecord(const mvkNetBauteil* neighbour) {
  return hzConnectionRecordOf(*this, dimensions, neighbour);
}

// Gives -4 when the connections yield no dimension. Otherwise the valve may take the size of its
// catalogue entry, so the returned size can differ from that of the pipes.
int Absperrventil::adoptDimension() {
  if (!hzAdoptConnectionDimensions(*this, dimensions)) return -4;
  if (const CArmatur* entry = catalogueEntry(calcValues->dn))
    calcValues->dn = static_cast<int16_t>(entry->dn);
  return calcValues->dn;
}

// Besides giving the text this sets both ends to the catalogue entry's size when there is one, so
// the text and the returned size fit the article chosen.
int Absperrventil::getDimensionText(std::string& text) {
  if (const CArmatur* entry = catalogueEntry(calcValues->dn))
    dimensions[0].dn = dimensions[1].dn = static_cast<int16_t>(entry->dn);
  text = hzTwoSizeText(dimensions);
  return dimensions[0].dn;
}

// The value of the mode not in use is shown as 0, even though the valve still holds it; tags not
// handled here go to the base class.
bool Absperrventil::getLabelValue(const std::string& tag, std::string& text) {
  if (tag == "ZETA")
    text = hzFormatValue("%5.2f", valueMode == 0 ? zetaValue : 0.0);
  else if (tag == "KV")
    text = hzFormatValue("%.2f", valueMode == 1 ? kvValue : 0.0);
  else if (tag == "KV+")
    text = hzFormatValueUnit("%.2f %s", valueMode == 1 ? kvValue : 0.0, "m3/h");
  else if (tag == "DP" || tag == "DP+") {
    // The loss is kept in a different field for each mode: dpValve with a kv value, dpSingle with
    // a zeta value.
    const double loss = valueMode == 1 ? calcValues->dpValve : calcValues->dpSingle;
    text = tag == "DP" ? hzFormatValue("%.0f", loss) : hzFormatValueUnit("%.0f %s", loss, "Pa");
  } else {
    return mvkNetBauteil::getLabelValue(tag, text);
  }
  return true;
}

// Fills two article sets: the valve's own parts and the parts of its connections. The own article
// comes from the catalogue entry, or else from a table of the pipe system by the two pipe sizes.
// Both sets are emptied first, so an early return leaves no old articles behind.
void Absperrventil::determineMaterial() {
  CMatArtikelSet* own = articles->get();
  CMatArtikelSet* ofConnections = connectionArticles->get();
  matdb::MatSet_RemoveAll(own);
  matdb::MatSet_RemoveAll(ofConnections);
  if (!pipeSystem) {
    mvkNetBauteil::determineMaterial();  // files the missing pipe system
    return;
  }
  std::vector<int32_t> values;
  if (!collectPipeValues(values)) return;
  // Padded to two entries because values[0] and values[1] are read below even when the valve has
  // fewer connections.
  values.resize(std::max<size_t>(values.size(), 2), 0);
  connectionFlags.assign(std::max<size_t>(connections.size(), 2), false);
  const std::vector<std::string> stored = getStoredVariants();
  // Articles stored for single ends are resolved before the valve's own data base is selected
  // below. The flag of an end records whether its articles were found.
  for (size_t i = 0; i < stored.size() && i < values.size() && i < connectionFlags.size(); ++i) {
    if (stored[i].empty()) continue;
    const MATHANDLE article = matdb::MatStringToHandle(stored[i].c_str());
    connectionFlags[i] =
        pipeSystem->collectArticleIds(ofConnections, article, static_cast<MATHANDLE>(values[i]), false, 0);
  }
  // The selection applies to all later material calls, not just to this valve. Every way out from
  // here on must therefore go through backToHeating, or the next component would look up its
  // articles in the wrong data base.
  if (!manufacturerId.empty()) matdb::MatSelectRecord(manufacturerId.c_str());
  const CHeizungConfig* settings = getHeizungConfig();
  auto backToHeating = [settings] {
    if (settings && !settings->catalogueId.empty()) matdb::MatSelectRecord(settings->catalogueId.c_str());
  };
  if (armaturen.IsUser()) return backToHeating();
  const CArmatur* entry = catalogueEntry(calcValues->dn);
  // Without a fitting entry the valve falls back to the general description and drops its
  // manufacturer texts, so it does not name a product that was not found.
  if (!entry) {
    if (stammdaten && !stammdaten->description.empty()) setTypeName(stammdaten->description);
    setSystemKey("");
    setThirdText("");
    return backToHeating();
  }
  matdb::MatSelectRecord(armaturen.GetMmdKuerzel().c_str());
  MATHANDLE article =
      entry->articleNumber.empty() ? 0 : matdb::MatStringToHandle(entry->articleNumber.c_str());
  // Second way to an article, used only when the entry brings none: the table named by the master
  // record, searched with both pipe sizes. If any step fails article stays 0 and the own set stays
  // empty.
  if (!article && stammdaten && !stammdaten->materialText.empty()) {
    CMatTableBody* table = nullptr;
    CMatTableBody* systemTable = pipeSystem->GetSystemTable();
    MATHANDLE pair[2] = {static_cast<MATHANDLE>(values[0]), static_cast<MATHANDLE>(values[1])};
    MATHANDLE sizes[2] = {0, 0};
    if (!systemTable || matdb::MatGetTable(table, systemTable, stammdaten->materialText.c_str()) != MAT_OK ||
        !table || !pipeSystem->findArticleForSizes(article, table, pair, sizes, false, false))
      article = 0;
  }
  if (article) {
    // The article may be a set of several parts; it is expanded in a temporary set and each part
    // is then entered with quantity 1.
    matdb::ArtikelSet single;
    matdb::MatSet_AddArticle(single.get(), 1.0f, article, 0);
    matdb::MatSet_ExpandSets(single.get());
    for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(single.get()); pos;)
      matdb::MatSet_AddArticle(own, 1.0f, matdb::MatSet_GetNext(single.get(), pos)->article, 0);
  }
  const std::string ends[2] = {entry->connection, entry->designation};
  // The entry's connection belongs to the first end and its designation to the second, each with
  // that end's pipe value. An empty text means nothing to add; one whose articles are not found is
  // reported.
  for (int i = 0; i < 2; ++i) {
    if (ends[i].empty()) continue;
    const MATHANDLE end = matdb::MatStringToHandle(ends[i].c_str());
    if (!pipeSystem->collectArticleIds(ofConnections, end, static_cast<MATHANDLE>(values[i]), false, 0))
      reportMissingFittings(this, end, static_cast<uint32_t>(values[i]));
  }
  backToHeating();
}

void Absperrventil::addBillOfMaterials(StLList& list, double factor) {
  CMatArtikelSet* own = articles->get();
  // Without own articles, as for a valve with user data, the base class writes the position.
  if (!matdb::MatSet_GetHeadPosition(own)) return mvkNetBauteil::addBillOfMaterials(list, factor);
  // A piece count of 0 or 1 counts as one valve: factor 2 with 3 pieces gives 6, and an item of
  // quantity 2 in the set is then listed as 12.
  const double quantity = factor * (pieceCount > 1 ? pieceCount : 1);
  std::string dimensionText;
  const int dn = getDimensionText(dimensionText);
  const CHeizungConfig* settings = getHeizungConfig();
  // The valve's own data base comes first, then the settings' manufacturer; with neither, the
  // current selection stays.
  const std::string record = !manufacturerId.empty() ? manufacturerId
                             : settings              ? settings->manufacturer
                                                     : std::string();
  if (!record.empty()) matdb::MatSelectRecord(record.c_str());
  CMatTableBody* info1 = nullptr;
  CMatTableBody* info2 = nullptr;
  matdb::MatGetTable(info1, nullptr, "ArtikelInfo1");
  matdb::MatGetTable(info2, nullptr, "ArtikelInfo2");
  for (CMatArtikelSet* set : {own, connectionArticles->get()}) {
    // The expansion works on a copy, so the valve's stored sets keep their unexpanded articles.
    matdb::ArtikelSet expanded(*set);
    matdb::MatSet_ExpandSets(expanded.get());
    for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(expanded.get()); pos;) {
      const CArtikelSetItem* item = matdb::MatSet_GetNext(expanded.get(), pos);
      std::string text, second;
      if (matdb::MatGetKurzText(text, item->article) != MAT_OK) text.clear();
      if (info2 && matdb::MatGetString(second, info2, item->article, 0, 0) == MAT_OK) text += "\n" + second;
      const char* number = matdb::MatHandleToString(item->article);
      // Only the valve's own parts carry its size; connection parts are listed with an empty
      // dimension and size 0.
      const bool isOwn = set == own;
      list.AddPosition(static_cast<float>(item->quantity * quantity),
                       getArticleInfoText(info1, item->article), systemKey, manufacturerId,
                       number ? number : "", text, isOwn ? dimensionText : "",
                       static_cast<int16_t>(isOwn ? dn : 0), "", static_cast<int32_t>(item->flags & 1));
    }
  }
}

// The editor works on a copy of the values, so any result but 1 leaves the valve unchanged;
// without an installed editor the result is 2. On 1 the values are also written to the stored
// block, where readXData finds them again.
int Absperrventil::edit(ui::CWnd* parent) {
  HzAbsperrWerte values{valueMode, zetaValue, kvValue};
  const HzShutOffValveEditor editor = shutOffValveEditor();
  const int result = editor ? editor(*this, values, parent) : 2;
  if (result != 1) return result;
  valueMode = values.valueMode;
  zetaValue = values.zeta;
  kvValue = values.kv;
  storeBlock();
  return result;
}

}  // namespace heating
