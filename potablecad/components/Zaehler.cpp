/*
 * Sizes a water meter, or a filter, softening or dosing unit kept in the same class, and supplies
 * its pressure loss, texts and articles. applyStammdaten fills a zero-terminated list of sizes and
 * the largest pressure loss from a record or from defaults. checkDesign picks sizeFlow from that
 * list for the peak flow and writes the loss to calcRecord. The texts, the attributes and
 * determineMaterial read this sizeFlow, so they show the design only after checkDesign has run.
 * Flows are held in m³/s and turned into m³/h where they meet texts, record entries or the article
 * table.
 */
#include "Zaehler.h"

#include "AnschlussPaar.h"
#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "BomPositions.h"
#include "ComponentPattern.h"
#include "MatArtikelSet.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "XDataFiler.h"
#include "os/CodePage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
constexpr double kZaehlerPerHour = 3600.0;
// In m³/h and ascending: checkDesign takes the first size that fits and findSizeEntry the last one
// not above the flow, so both depend on this order. The list must not outgrow kSizeCount, because
// setDefaultSizes copies it whole.
constexpr float kZaehlerDefaultSizes[] = {1.2f, 2, 3, 5, 7, 12, 20, 30, 50, 80, 120, 300, 500};

// The first four characters (not bytes) of the value equal the name, letter case ignored.
bool zaehlerTypeIs(const std::string& value, const char* name) {
  // The cut is made on code points because the ä in "Zähl" takes two bytes in UTF-8; four bytes
  // would only reach "Zäh". "Zähler" thus becomes "Zähl" and matches, while a shorter value is
  // compared as it is.
  std::u32string head = os::Utf8ToUtf32(value);
  if (head.size() > 4) head.resize(4);
  return os::EqualNoCaseUtf8(os::Utf32ToUtf8(head), name);
}

// Null without a network or a current installation; checkDesign then sizes as usual and leaves out
// its hints.
mvkReportUtil* zaehlerMessages() {
  mvkNetContainer* network = getNetContainer();
  return network && network->currentAnlage ? network->currentAnlage->getReportList() : nullptr;
}
}  // namespace

std::unique_ptr<mvkNetBauteil> createZaehler(const std::string& typeName, const std::string& systemKey,
                                             const std::string& thirdName, const std::string& handle,
                                             std::unique_ptr<RESBUFCLASS> entityData) {
  // The non-throwing new yields an empty pointer when memory runs out, so callers have to test the
  // result.
  return std::unique_ptr<mvkNetBauteil>(
      new (std::nothrow) Zaehler(typeName, systemKey, thirdName, handle, std::move(entityData)));
}

Zaehler::Zaehler(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
                 const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwZaehler) {
  initType();
}

// Does not touch maxPressureLoss or typeCode; the constructor has already handed kTwZaehler to the
// base.
void Zaehler::initType() {
  sizeFlow = 0;
  sizeFixed = 0;
  sizes.fill(0);
  valves.RemoveAll();  // the limit values stay
  dimensionFlag = 0;
}

void Zaehler::setDefaultSizes() {
  sizes.fill(0);
  for (size_t i = 0; i < std::size(kZaehlerDefaultSizes); ++i)
    sizes[i] = static_cast<float>(kZaehlerDefaultSizes[i] / kZaehlerPerHour);
}

std::string Zaehler::getDisplayName() const {
  std::string dimensionText;
  getDimensionText(dimensionText);
  return mvkNetBauteil::getDisplayName() + " " + dimensionText;
}

int Zaehler::readTypeXData() {
  const RESBUFCLASS* data = getEntityData();
  // Layout of the block: bytes 0 to 3 hold maxPressureLoss and bytes 4 to 7 sizeFlow, both as raw
  // floats, and byte 8 holds sizeFixed. The members change only after the whole block was read.
  unsigned char block[9] = {};
  // A longer block serves too: its first nine bytes are the meter's.
  if (!data || !readXDataBinary(data, sizeof block, block, kTypeXDataApp, 0)) return 0;
  std::memcpy(&maxPressureLoss, block, 4);
  std::memcpy(&sizeFlow, block + 4, 4);
  sizeFixed = block[8];
  return 1;
}

// The first entry that is not positive ends the list, so sizes must be filled without gaps from
// index 0.
int Zaehler::sizeCount() const {
  int count = 0;
  while (count < kSizeCount && sizes[count] > 0) ++count;
  return count;
}

// Index of the largest size not above the flow. With sizes 3, 5 and 7 a flow of 6 gives index 1,
// and a flow of 2 gives index 0 because the smallest size also serves everything below it. -1
// means an empty list or no positive flow.
int Zaehler::findSizeEntry(float flow) const {
  const int count = sizeCount();
  if (count == 0 || flow <= 0) return -1;
  int found = 0;
  for (int i = 0; i < count; ++i)
    if (sizes[i] <= flow) found = i;
  return found;
}

double Zaehler::pressureLossAt(double flow, double sizeMaximum) const {
  if (sizeMaximum <= 0) return 0;
  // Quadratic law with maxPressureLoss reached at the full size: half the size gives a quarter of
  // it. Multiplying by fabs(flow) instead of squaring keeps the sign, so a reversed flow yields a
  // negative loss.
  return maxPressureLoss * std::fabs(flow) * flow / (sizeMaximum * sizeMaximum);
}

int Zaehler::applyStammdaten(const BauteilStammdatensatz* record) {
  // The reset has to come before readTypeXData, which puts the stored sizeFlow and sizeFixed back
  // when the entity carries them.
  sizeFlow = 0;
  sizes.fill(0);
  sizeFixed = 0;
  stammdaten = record;
  valves.RemoveAll();
  if (!record) {
    setDefaultSizes();
    return 1;
  }
  // The entity's own data is read first; the outcome goes to stammdatenApply, whose answer decides
  // below whether the record may replace a pressure loss that is already set.
  const bool apply = stammdatenApply(readTypeXData());
  if (apply) materialText2.clear();
  // Counted outside the callback so that several "#QMT" entries append to one list instead of
  // overwriting each other.
  int sizeEntries = 0;
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    // Only the first four characters select the branch, so a key with a longer tail lands in the
    // same one.
    const std::string k = key.substr(0, 4);
    if (k == "#BEZ") {
      typeName = value;
    } else if (k == "#TYP") {
      // A value that matches none of the four names leaves typeCode as it was.
      if (zaehlerTypeIs(value, "Filt"))
        typeCode = kTwFilter;
      else if (zaehlerTypeIs(value, "Enth"))
        typeCode = kTwEnthaertung;
      else if (zaehlerTypeIs(value, "Dosi"))
        typeCode = kTwDosierung;
      else if (zaehlerTypeIs(value, "Zähl"))
        typeCode = kTwZaehler;
    } else if (k == "#KEN") {
      std::snprintf(stammdatenCode, sizeof stammdatenCode, "%.4s", value.c_str());
    } else if (k == "#QMT") {
      size_t start = 0;
      // Splits at commas: "3,,5" stores two sizes, 3/3600 and 5/3600. Entries beyond kSizeCount
      // are dropped. The text is expected in ascending order, since nothing sorts it.
      while (start <= value.size() && sizeEntries < kSizeCount) {
        const size_t comma = value.find(',', start);
        const std::string item =
            value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Empty entries and text that is no positive number are skipped.
        const double perHour = stammdatenNumber(item);
        if (perHour > 0) sizes[sizeEntries++] = static_cast<float>(perHour / kZaehlerPerHour);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (k == "#DPM") {
      // An entry of 250 is stored as 25000. Without apply it only fills in for a loss that is
      // still zero.
      if (apply || maxPressureLoss == 0) maxPressureLoss = static_cast<float>(stammdatenNumber(value) * 100);
    } else if (k == "#HER") {
      systemKey = value;
    } else if (k == "#MMD") {
      materialText2 = value;
    } else if (k == "#KVD") {
      valves.SetKvs(value);
    } else if (k == "#ZTD") {
      valves.SetZeta(value);
    } else if (k == "#BSN") {
      valves.SetBestellnummer(value);
    } else if (k == "#ANS" || k == "#AN1") {
      valves.SetAnschluss(value);
    } else if (k == "#AN2") {
      valves.SetBezeichnung(value);
    } else if (k == "#TMI" || k == "#TMA" || k == "#PMI" || k == "#PMA") {
      const int index = k == "#TMI" ? 0 : k == "#TMA" ? 1 : k == "#PMI" ? 2 : 3;
      valves.limits[static_cast<size_t>(index)] = stammdatenNumber(value);
    }
  });
  // Also reached when "#QMT" exists but holds no positive number, so the design always has sizes
  // to choose from.
  if (sizeEntries == 0) setDefaultSizes();
  // Asks the base on purpose: the override appends the dimension text and is therefore never
  // empty.
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  // The record keeps no manufacturer of its own: the "#HER" entry is the only source.
  if (materialText2.empty()) materialText2 = record->materialDbId;
  if (materialText2.empty()) materialText2 = "USER";
  // Copied after the loop because the entries may come in any order, and before Validate so that
  // it sees the final keys.
  valves.manufacturer = systemKey;
  valves.shortKey = materialText2;
  valves.Validate();
  return 1;
}

AnschlussDaten* Zaehler::getAnschlussData(mvkNetBauteil* asker) {
  return findAnschlussRecord(*this, anschluss, 2, asker);
}

int16_t Zaehler::getDnText() {
  AnschlussPaarRegel rule;
  rule.text = [](int dn) { return "DN" + std::to_string(dn); };
  return takePairSizes(*this, anschluss, rule);
}

int Zaehler::getDimensionText(std::string& text) const {
  // A water meter shows half its largest flow, the other types the full one. The decimals depend
  // on the undivided value: a meter of 5 m³/h reads "Qn2.5", one of 12 m³/h "Qn6", a filter of 12
  // m³/h "Qn12". The return value is the nominal width of the first connection.
  const double perHour = sizeFlow * kZaehlerPerHour;
  const double shown = typeCode == kTwZaehler ? perHour / 2 : perHour;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, perHour >= 10 ? "Qn%.0f" : "Qn%.1f", shown);
  text = buffer;
  return anschluss[0].dn;
}

int Zaehler::checkDesign() {
  // The flow keeps its sign for velocity and loss, while limits and sizes are compared with its
  // magnitude.
  const double flow = calcRecord->peakFlow;
  const double magnitude = std::fabs(flow);
  calcRecord->mediumFlags = medium;
  const double area = dimension.getFlowArea();
  calcRecord->velocity = area > 0 ? static_cast<float>(flow / area) : 0.0f;
  const int count = sizeCount();
  const double first = sizes[0];
  const double last = count > 0 ? sizes[count - 1] : 0;
  mvkReportUtil* messages = zaehlerMessages();
  if (typeCode == kTwZaehler && messages) {
    const char* format = nullptr;
    // The larger meter is suggested above three quarters of the last size, with the default list
    // above 375 m³/h. The smaller one needs more than 2.5 m³/h and less than a quarter of the
    // first size: if that is 20 m³/h, a flow of 4 triggers it.
    if (magnitude > 0.75 * last)
      format =
          "Hinweis: Zähler Nr. %ld (Qs = %.1f m³/h) sollte aufgrund des Leistungsbereichs (%.1f ... %.1f "
          "m³/h) "
          "in einen Zähler größerer Leistung umdefiniert werden.";
    else if (magnitude * kZaehlerPerHour > 2.5 && magnitude < 0.25 * first)
      format =
          "Zähler Nr. %ld (Qs = %.1f m³/h) sollte aufgrund des Leistungsbereichs (%.1f ... %.1f m³/h) in "
          "einen Zähler kleinerer Leistung umdefiniert werden.";
    if (format) {
      char text[512];
      std::snprintf(text, sizeof text, langText(format).c_str(), static_cast<long>(getNumber() + 1),
                    magnitude * kZaehlerPerHour, first * kZaehlerPerHour, last * kZaehlerPerHour);
      messages->addHint(12, langText("Hinweis Zählerauslegung"), text, 0, 0, this, HUGE_VAL, HUGE_VAL,
                        HUGE_VAL, true);
    }
  }
  if (sizeFixed) {
    // A fixed size is still tied to the list. If the record changed and 6 is no longer between 5
    // and 7, it drops to 5; without a positive sizeFlow the smallest size is taken.
    const int entry = findSizeEntry(sizeFlow);
    sizeFlow = entry >= 0 ? sizes[entry] : (count > 0 ? sizes[0] : 0.0f);
  } else {
    const double share = typeCode == kTwZaehler ? 0.5 : 1.0;
    int chosen = -1;
    // The first fit wins, hence the smallest. For 2 m³/h a meter skips 3, as half of it is 1.5,
    // and takes 5 with 16 % of the allowed loss. A filter may use its full size, but 2 is rejected
    // because the loss must stay strictly below the maximum, so it takes 3.
    for (int i = 0; i < count && chosen < 0; ++i)
      if (pressureLossAt(flow, sizes[i]) < maxPressureLoss && magnitude <= share * sizes[i]) chosen = i;
    // If nothing fits, the largest size is used and the check of the loss below can report it.
    if (chosen < 0) chosen = count - 1;
    sizeFlow = chosen >= 0 ? sizes[chosen] : 0.0f;
  }
  const double loss = sizeFlow > 0 ? pressureLossAt(flow, sizeFlow) : 0.0;
  calcRecord->constantLoss = static_cast<float>(loss);
  // Reached when the flow exceeds the chosen size: 4 m³/h through a fixed 3 gives 16/9 of the
  // allowed loss.
  if (loss > maxPressureLoss && messages) {
    char text[256];
    std::snprintf(text, sizeof text,
                  langText("Bauteil %ld -> Maximaler Druckverlust wird überschritten.").c_str(),
                  static_cast<long>(getNumber() + 1));
    messages->addHint(11, langText("Hinweis Apparateauslegung"), text, 0, 0, this, HUGE_VAL, HUGE_VAL,
                      HUGE_VAL, true);
  }
  return 99;
}

bool Zaehler::getAttributeValue(const std::string& tag, std::string& value) const {
  char text[64];
  // "DP" sums the two losses in calcRecord, "DPMAX" needs only the member. A trailing plus sign
  // appends the unit.
  if (tag == "DPMAX" || tag == "DPMAX+" || tag == "DP" || tag == "DP+") {
    const bool maximum = tag.compare(0, 5, "DPMAX") == 0;
    const double loss = maximum ? static_cast<double>(maxPressureLoss)
                                : static_cast<double>(calcRecord->constantLoss) + calcRecord->additionalLoss;
    formatPressure(value, loss, -1);
    if (tag.back() == '+') value += " " + getPressureUnitText(-1);
    return true;
  }
  if (tag == "VMAX" || tag == "VMAX+") {
    // The full largest flow, not the halved one of getDimensionText: a meter of 5 m³/h gives
    // "5.00" here and "Qn2.5" there.
    std::snprintf(text, sizeof text, "%.2f", sizeFlow * kZaehlerPerHour);
    value = text;
    if (tag == "VMAX+") value += std::string(" ") + getUnitText("m3/h");
    return true;
  }
  return mvkNetBauteil::getAttributeValue(tag, value);
}

int Zaehler::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  // The fields must be read in the order writeData writes them. Each read waits for a good status,
  // so after a failure the remaining members keep their values. A record of another kind ends
  // after the base's part.
  if (filer.status() == kFilerOk) filer.readFloat(maxPressureLoss);
  if (filer.status() == kFilerOk) filer.readFloat(sizeFlow);
  int fixed = sizeFixed;
  // Any value other than zero becomes 1, so sizeFixed holds a plain flag after reading.
  if (filer.status() == kFilerOk && filer.readInt32(fixed) == kFilerOk) sizeFixed = fixed ? 1 : 0;
  return filer.status();
}

int Zaehler::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  filer.writeFloat(maxPressureLoss);
  filer.writeFloat(sizeFlow);
  filer.writeInt32(sizeFixed);
  return filer.status();
}

// Bill of materials: the articles of both sets (the first under the valve data's record, the second
// under the catalogue's or the pipe system's), else the positions of the base; a water meter adds its
// measuring capsule.
bool Zaehler::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  // The material determination sets the pipe system: without it there is no assignment.
  if (!pipeSystem) return false;
  const double quantity = bom::multiplied(*this, factor);
  // Both sets are empty as long as no article was determined; the base then lists the part under
  // the system key set here.
  if (getArticleSet()->IsEmpty() && getConnectionArticleSet()->IsEmpty()) {
    systemKey = "1988";
    return mvkNetBauteil::addBillOfMaterials(components, articles, factor);
  }
  matdb::MatSelectRecord(valves.shortKey.c_str());
  bom::addArticlePositions(components, getArticleSet(), quantity, valves.manufacturer, valves.shortKey);
  if (CMatTableBody* table = pipeSystem->GetSystemTable())
    matdb::MatSelectRecordOfTable(table);
  else
    selectCatalogueRecord();
  bom::addArticlePositions(components, getConnectionArticleSet(), quantity, systemKey, materialText2);
  if (typeCode == kTwZaehler) {
    std::string dimensionText;
    getDimensionText(dimensionText);
    components.AddPosition(1, langText("@Stückliste_Menge@Stck"), "", "", "",
                           langText("Messkapsel für Wohnungswasserzähler") + "\n" + dimensionText, "", 0,
                           "Z1", 0);
  }
  return true;
}

// ---- Material determination ----

#include "ArmaturListe.h"
#include "ArticleDbImport.h"
#include "MatArtikelSet.h"
#include "MaterialDetermination.h"
#include "RohrNetzSystem.h"

// The article of the master data's table whose column 0 is the smallest value reaching half the selected
// flow in m³/h.
void Zaehler::determineMaterial(int32_t*) {
  // Hides the member of the same name: these are the values for the two pipe ends, which the
  // transitions below use as article handles.
  std::vector<int32_t> sizes;
  // "USER" is the key applyStammdaten falls back to when neither entry nor record names a
  // material; no article is looked up for it.
  if (!beginMaterialDetermination(*this, sizes, true, true) || valves.shortKey == "USER") return;
  matdb::MatSelectRecord(valves.shortKey.c_str());
  // Rounding to three decimals removes the noise of storing m³/h as float m³/s. A size of 3 then
  // requires exactly 1.5, and an article listed with 1.5 is not missed.
  const double required = std::round(static_cast<double>(sizeFlow) * 3600 * 0.5 * 1000) / 1000;
  CMatTableBody* table = getMaterialTable(getMaterialKey());
  MATHANDLE best = 0;
  double bestValue = 0;
  // Without a table the loop does not run. MatGetNextKey moves pos on and returns the key it left,
  // so pos must not be advanced elsewhere.
  for (MATPOS pos = table ? matdb::MatGetFirstKeyPos(table) : nullptr; pos;) {
    const MATHANDLE key = matdb::MatGetNextKey(table, pos);
    double value = 0;
    // An unreadable value ends the search, and the best article found up to then is kept.
    if (matdb::MatGetValueDouble(value, table, key, 0, 0) != MAT_OK) break;
    // The strict comparison keeps the first of several articles with the same value.
    if (value >= required && (best == 0 || value < bestValue)) {
      best = key;
      bestValue = value;
    }
  }
  MATHANDLE types[2] = {0, 0};
  if (best) {
    pipeSystem->GetArticleConnections(best, types);
    addExpandedArticle(best);
  }
  // Both ends get their transition even if no article was found; the connection types are then
  // zero.
  addTransition(types[0], static_cast<MATHANDLE>(sizes[0]));
  addTransition(types[1], static_cast<MATHANDLE>(sizes[1]));
  // Replaces the valve record selected above, so that later table access starts from the
  // catalogue's record.
  selectCatalogueRecord();
}
