// The balancing valve: its valve, presetting, loss, stored block, labels and bill of materials.
#include "HzStrangventil.h"

#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzRohr.h"
#include "HzStammdaten.h"
#include "HzValveParts.h"
#include "ModulePaths.h"
#include "ReportUtil.h"
#include "StLList.h"
#include "VentilDatenbank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace heating {
namespace {

// Reference to the one installed editor, null until setHzBalancingValveEditor sets it; edit() then
// returns 2.
HzBalancingValveEditor& balancingValveEditor() {
  static HzBalancingValveEditor editor = nullptr;
  return editor;
}

// Used at both points where balance() ends without a valve: a fixed valve that is not found while
// no preselection exists, and a failed choice from the preselection.
const char* const kNoPreselectedValve =
    "Ein Strangregulierventil kann nicht automatisch eingesetzt werden,\nda in der Ventilvorauswahl keine "
    "Strangregulierventile gewählt wurden.";

// The names carry the size of the stored block, by which readXData picks the layout. The numbers
// describe data already saved in drawings, so changing them would misread those blocks.
constexpr HzNarrowVentilLayout kStrv254{0, 11, 11, 81, 92, 21, 113, 129, 242};
constexpr HzNarrowVentilLayout kStrv106{0, 11, 11, 26, 37, 21, 58, 36, 94};

}  // namespace

HzBalancingValveEditor setHzBalancingValveEditor(HzBalancingValveEditor editor) {
  std::swap(editor, balancingValveEditor());
  return editor;
}

Strangventil::Strangventil(const std::string& typeName, const std::string& systemKey,
                           const std::string& thirdText, const std::string& handle,
                           std::unique_ptr<RESBUFCLASS> xdata)
    : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(xdata), kHzStrangventil) {}

std::unique_ptr<mvkNetBauteil> Strangventil::create(const std::string& typeName, const std::string& systemKey,
                                                    const std::string& thirdText, const std::string& handle,
                                                    std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<Strangventil>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

// Does nothing without a current message list. The component number counts from zero and is shown
// one higher. The flag hint chooses between a hint and an error entry.
void Strangventil::report(int level, const std::string& text, bool hint, bool withComponentLine) {
  mvkReportUtil* messages = hzCurrentMessages();
  if (!messages) return;
  std::string body = text;
  if (withComponentLine) {
    const std::string line = hzFormatLang("%s (Bauteilnummer %ld)", mvkNetBauteil::getDisplayName().c_str(),
                                          static_cast<long>(componentNumber) + 1);
    body = line + "\n" + text + "\n";
  }
  if (hint)
    messages->addHint(level, hzLang("Hinweis Abgleich"), body, 0, 0, this, HUGE_VAL, HUGE_VAL, HUGE_VAL,
                      true);
  else
    messages->addError(level, hzLang("Fehler Abgleich"), body, 0, 0, this, HUGE_VAL, HUGE_VAL, HUGE_VAL,
                       true);
}

std::string Strangventil::presettingName() const {
  return hzPresettingName(valve, settingIndex);
}

// Takes the last table value, which is the largest as long as the table ascends. The count is
// capped so that the index stays inside the array; without a table the result is 0.
float Strangventil::largestKv() const {
  const VoreinstellTabelle* table = valve.presettings;
  const int count = table ? std::min(table->count, VoreinstellTabelle::kMaxSettings) : 0;
  return count > 0 ? table->values[count - 1] : 0.0f;
}

// Chooses the valve and its presetting. First the size is settled, then a fixed valve is looked up
// or one is taken from the preselection, both at the largest kv. Only in the balancing phase is
// the setting narrowed to kvRequired. kHzFailed means that no valve was found; a valve without a
// usable setting still returns kHzOk with settingIndex -1.
int Strangventil::balance() {
  kvValve = 0;
  settingIndex = -1;
  const CHeizungConfig* config = getHeizungConfig();
  const bool preselection = config && !config->strvPreselection.empty();
  VentilDatenbank* data = getHzVentilDatenbank();
  int dn = fixedDn;
  // Without a fixed size the first neighbour decides if it is a pipe with a known dn2; otherwise
  // the valve's own dn2 is used.
  if (dn == 0) {
    const mvkNetBauteil* first = neighbours[0];
    dn = first && first->typeCode == kHzRohr && first->calcValues->dn2 > 0 ? first->calcValues->dn2
                                                                           : calcValues->dn2;
  }
  // A valve not fixed by the user is chosen anew on each call, so nothing of an earlier choice may
  // remain.
  if (!(valveFlags & kFixedByUser)) valve.Clear();
  // With strvAll at 1, an existing preselection takes precedence over the user's fixed valve.
  // Without a preselection the flag stays and the valve data are cleared.
  if (config && config->strvAll == 1) {
    if (preselection)
      valveFlags &= ~kFixedByUser;
    else
      valve.Clear();
  }
  auto tableCount = [this] {
    return valve.presettings ? std::min(valve.presettings->count, VoreinstellTabelle::kMaxSettings) : 0;
  };
  if (valveFlags & kFixedByUser) {
    valve.nominalSize = dn;
    if (data && data->FindVentil(valve, kVentilStrang) == kVentilGefunden) {
      kvValve = largestKv();
      settingIndex = static_cast<int16_t>(tableCount() - 1);
    } else if (preselection) {
      // Dropping the flag sends control into the next block, which picks the substitute. The
      // message still names the old valve, as its data have not been replaced yet.
      valveFlags &= ~kFixedByUser;
      report(4, hzFormatLang("Fest gewähltes Strangregulierventil:\n%s, %s, %s\nkonnte nicht verwendet "
                             "werden.\nEs wurde auf ein Ventil aus der Vorauswahl ausgewichen.",
                             ventilText(valve.manufacturer).c_str(), ventilText(valve.type).c_str(),
                             ventilText(valve.version).c_str()));
    } else {
      report(4, hzLang(kNoPreselectedValve));
      return kHzFailed;
    }
  }
  // A second test rather than an else, because the branch above may just have cleared the flag.
  if (!(valveFlags & kFixedByUser)) {
    valve.nominalSize = dn;
    // The kv passed is 0 because the demand is applied only in the balancing loop below, which
    // passes kvRequired.
    if (data && data->ChooseVorwahlVentil(valve, 0.0f, kVentilStrang) == kVentilGefunden) {
      settingIndex = static_cast<int16_t>(tableCount() - 1);
      // An empty table has already made settingIndex 0 - 1 = -1. The valve is kept and reported.
      if (tableCount() == 0) {
        report(4,
               hzFormatLang("\nFehler: Der gewählte Ventiltyp \"%s\" \ndes Herstellers \"%s\" hat keine "
                            "Einstellwerte!\n",
                            ventilText(valve.type).c_str(), ventilText(valve.manufacturer).c_str()),
               false, false);
        kvValve = 0;
      } else {
        kvValve = largestKv();
      }
    } else {
      valve.Clear();
      settingIndex = -1;
      report(2, hzLang(kNoPreselectedValve));
      return kHzFailed;
    }
  }
  if (config && config->balancingPhase) {
    // A valve whose range never covers the kv is replaced at most 101 times.
    for (int round = 0; kvRequired > 0 && round < 101; ++round) {
      std::string name;
      // A negative index says that this valve has no setting for the demanded kv, and the loop
      // goes on to look for another valve.
      settingIndex = static_cast<int16_t>(VentilDaten::GetVoreinstellung(&valve, kvRequired, name));
      if (settingIndex >= 0) break;
      // The replacement is sought in dn2 of the calculation values, even where fixedDn set the
      // first size.
      valve.nominalSize = calcValues->dn2;
      if (!data || data->ChooseVorwahlVentil(valve, kvRequired, kVentilStrang) != kVentilGefunden) {
        report(2, hzLang("Es konnte kein geeignetes Strangregulierventil für den einzustellenden kv-Wert "
                         "gefunden werden."));
        break;
      }
      if ((valveFlags & kFixedByUser) && fixedDn != 0) {
        valveFlags &= ~kFixedByUser;
        report(2, hzLang("Fest gewähltes Strangregulierventil konnte nicht verwendet werden.\nEs wurde auf "
                         "ein Ventil aus der Vorauswahl ausgewichen."));
        break;
      }
    }
  }
  // Ends here for a missing setting or an index beyond the table. kvRequired and calcValues->kv
  // are left alone. Past this point the table exists and the index is valid, which the accesses
  // below rely on.
  if (settingIndex < 0 || settingIndex >= tableCount()) {
    settingIndex = -1;
    return kHzOk;
  }
  const float smallest = valve.presettings->values[0];
  // Even the smallest setting lets too much through, so the valve cannot produce the target loss.
  // By the usual kv relation the loss goes with 1/kv²: if kv 0.3 is needed for 5000 Pa and the
  // smallest is 0.5, about 1800 Pa arise and 3200 Pa are missing.
  if (settingIndex == 0 && smallest > kvRequired) {
    const double loss = hzValveLoss(calcValues->massFlow, hzDensityAt(calcValues->temperature), smallest);
    report(2,
           hzFormatLang("Strangventil konnte den gewünschten Druckverlust nicht erzielen, es fehlen %.0f "
                        "Pa\nkvSoll = %.2f m³/h, kvIst = %.2f Bitte prüfen!",
                        dpTarget - loss, static_cast<double>(kvRequired), static_cast<double>(smallest)),
           true);
  }
  kvValve = valve.presettings->values[settingIndex];
  // The demand is replaced by the kv of the chosen setting, so later steps work with the valve as
  // it is set. applyCalcResult supplies a new demand before it balances again.
  kvRequired = kvValve;
  calcValues->kv = kvValve;
  return kHzOk;
}

// Clears the valve flags but does not touch fixedDn; resetValve does the opposite.
void Strangventil::initValues() {
  valve.Clear();
  dimension.Reset();
  kvRequired = kvValve = 0;
  dpTarget = ratio = requiredDp = 0;
  valveFlags = 0;
  settingIndex = -1;
  valuesSet = 0;
}

// With store false only the memory is reset, and the drawing entity keeps its old block.
void Strangventil::resetValve(bool store) {
  valve.Clear();
  kvValve = kvRequired = 0;
  dpTarget = ratio = requiredDp = 0;
  fixedDn = 0;
  settingIndex = -1;
  if (!store) return;
  storeBlock();
  writeToEntity();
}

// The stored block is read before the master record, whose manufacturer, type and version count
// only if nothing was stored or the configuration prefers master data.
bool Strangventil::applyStammdaten(const HzStammdatensatz* record) {
  valve.Clear();
  dimension.Reset();
  valveFlags = 0;
  const bool stored = readXData();
  const CHeizungConfig* config = getHeizungConfig();
  const bool takeMaster = !stored || (config && config->applyMasterData);
  if (record) {
    for (const HzStammdatenAttribut& attribute : record->attributes) {
      const std::string value = hzLang(attribute.value.c_str());
      if (value.empty()) continue;
      // Stands before the takeMaster test, so this attribute is applied even when the stored valve
      // is kept.
      if (attribute.tag == "#DMW") valuesSet = std::atoi(value.c_str()) != 0 ? 1 : 0;
      if (!takeMaster) continue;
      if (attribute.tag == "#VNH") setVentilText(valve.manufacturer, value);
      if (attribute.tag == "#VNT") setVentilText(valve.type, value);
      if (attribute.tag == "#VNA") setVentilText(valve.version, value);
    }
    if (getDisplayName().empty()) typeName = record->description;
  }
  return true;
}

// Tells three layouts apart by the exact block size. A block of another size counts as unreadable
// and leaves an empty valve without flags. In each layout the reserved field and the flags sit
// together at the tail offset.
bool Strangventil::readXData() {
  reserved = 0;
  valveFlags = 0;
  valve.Clear();
  std::vector<uint8_t> block;
  bool read = hzReadStoredBlock(xdata.get(), block);
  size_t tail = 0;
  if (read && block.size() == kBlockSize) {
    hzGetVentil(valve, block.data());
    tail = 492;
  } else if (read && block.size() == 254) {
    hzGetNarrowVentil(valve, block.data(), kStrv254);
    tail = 248;
  } else if (read && block.size() == 106) {
    hzGetNarrowVentil(valve, block.data(), kStrv106);
    tail = 100;
  } else {
    read = false;
  }
  if (read) {
    std::memcpy(&reserved, block.data() + tail, sizeof reserved);
    std::memcpy(&valveFlags, block.data() + tail + 2, sizeof valveFlags);
  }
  // The fixed size is handled apart from the block, as in storeBlock, and must be known before the
  // lookup because it becomes the valve's nominal size.
  refreshFixedDn();
  valve.nominalSize = fixedDn;
  VentilDatenbank* data = getHzVentilDatenbank();
  // The user's choice stays fixed only if the database knows the valve in this size. Otherwise the
  // next balance() clears the valve and chooses a new one.
  if (!data || data->FindVentil(valve, kVentilStrang) != kVentilGefunden) valveFlags &= ~kFixedByUser;
  return read;
}

// Writes the kBlockSize layout whatever size was read before. The offsets 492 and 494 must agree
// with the tail used in readXData.
bool Strangventil::storeBlock() {
  std::vector<uint8_t> block(kBlockSize, 0);
  hzPutVentil(valve, block.data());
  std::memcpy(block.data() + 492, &reserved, sizeof reserved);
  std::memcpy(block.data() + 494, &valveFlags, sizeof valveFlags);
  storeFixedDn();
  return hzWriteStoredBlock(xdata.get(), block);
}

// Settles the valve loss in one of three ways: none without a presetting table, the target loss
// while balancing, and otherwise the loss that follows from kvValve.
void Strangventil::calculate() {
  calcValues->kv = kvRequired;
  // Cleared so that the loss of an earlier run is not present while calculate() works.
  calcValues->dpValve = 0;
  calcValues->calculate();
  const CHeizungConfig* config = getHeizungConfig();
  if (!valve.presettings) {
    calcValues->dpValve = 0;
    dpTarget = 0;
  } else if (config && config->balancingPhase && dpTarget > 0) {
    // While balancing, the loss is imposed and the matching setting is found afterwards through
    // the kv.
    calcValues->dpValve = static_cast<float>(dpTarget);
  } else {
    const double loss = hzValveLoss(calcValues->massFlow, hzDensityAt(calcValues->temperature), kvValve);
    calcValues->dpValve = static_cast<float>(loss);
    // Outside balancing the target follows the actual loss, so the codes that read dpTarget return
    // what the valve really takes.
    dpTarget = calcValues->dpValve;
  }
}

void Strangventil::applyCalcResult(const HzBerechnungsWerte& record) {
  kvRequired = record.kv;
  balance();
  // Needed because balance() may leave early without writing the kv; after a normal end it repeats
  // the table value.
  calcValues->kv = kvRequired;
}

// The base class handles the record first; the valve is then balanced to its kv.
void Strangventil::applyRequiredKv(const HzBerechnungsWerte& record) {
  mvkNetBauteil::applyRequiredKv(record);
  applyCalcResult(record);
}

void Strangventil::resetCalcValues() {
  materialResult = 0;
  kvRequired = 0;
  dpTarget = 0;
  // With a demand of 0 the balancing loop does not run. A valve that has a table therefore ends at
  // its largest kv, and kvRequired takes that value too.
  balance();
}

// A fixed size overrides the neighbours. Otherwise both sides must supply a connection record; if
// one is missing, -4 is returned and nothing has changed.
int Strangventil::adoptDimension() {
  if (fixedDn == 0) {
    const HzRohrDimension* first = neighbours[0] ? neighbours[0]->getConnectionRecord(this) : nullptr;
    const HzRohrDimension* second = neighbours[1] ? neighbours[1]->getConnectionRecord(this) : nullptr;
    if (!first || !second) return -4;
    for (const HzRohrDimension* record : {first, second})
      if (record->dn != dimension.dn) hzTakeNeighbourDimension(*record, dimension);
  } else {
    hzTakeFixedDimension(*this, fixedDn, dimension);
  }
  calcValues->dn = dimension.dn;
  // Has to be set before balance(), which falls back on dn2 when it looks for the valve size.
  calcValues->dn2 = static_cast<int16_t>(dimension.dnDisplay);
  calcValues->innerDiameter = calcValues->area = 0;
  valve.nominalSize = calcValues->dn;
  balance();
  return calcValues->dn;
}

// A leading "*" marks a size fixed by the user. A size of 0 or below is returned as it is, with
// empty text.
int Strangventil::getDimensionText(std::string& text) {
  text.clear();
  if (dimension.dn <= 0) return dimension.dn;
  text = (fixedDn != 0 ? "*" : "") + hzDnText(dimension.dn);
  return dimension.dn;
}

// The code decides what value points to: a string for 27, 32 and 35, a float for 119 and 120, a
// double for the others. An unknown code returns 0 and writes nothing.
int Strangventil::accessValue(int code, void* value, int) {
  auto asDouble = [value] { return static_cast<double*>(value); };
  const bool noValve = valve.manufacturer[0] == 0 && valve.type[0] == 0 && valve.version[0] == 0;
  switch (code) {
    case 27:
    case 32: {
      std::string text;
      if (noValve) {
        text = hzLang("ohne Ventil");
      } else if (code == 27) {
        // Both prefixes are two characters long, so fixed and free sizes line up.
        text = fixedDn != 0 ? "* " : "  ";
        if (valve.type[0]) text += ventilText(valve.type);
        text += " " + hzDnText(valve.nominalSize);
      } else {
        if (valve.manufacturer[0]) text += ventilText(valve.manufacturer) + ", ";
        if (valve.type[0]) text += ventilText(valve.type) + ", ";
        // The size is added together with the version, so a valve without a version shows none
        // here.
        if (valve.version[0]) text += ventilText(valve.version) + " " + hzDnText(valve.nominalSize);
      }
      *static_cast<std::string*>(value) = text;
      return 1;
    }
    case 35:
      *static_cast<std::string*>(value) = presettingName();
      return 1;
    case 101:
      *asDouble() = requiredDp;
      return 1;
    case 102:
      requiredDp = *asDouble();
      return 1;
    // Three codes read the same target loss, and 106, 122 and 141 are their setters.
    case 105:
    case 121:
    case 140:
      *asDouble() = dpTarget;
      return 1;
    case 106:
    case 122:
    case 141:
      dpTarget = *asDouble();
      return 1;
    case 119: {
      const double density = hzDensityAt(calcValues->temperature);
      float kv = 0;
      // Computes the kv as m³/h per root of bar, with 0.00001 turning Pa into bar. For 0.1 kg/s,
      // density 1000 and 10000 Pa: 360 / (0.316 * 1000) = 1.14. A target under 0.1 Pa or a missing
      // density leaves 0 and avoids the division.
      if (std::fabs(dpTarget) >= 0.1 && density > 0)
        kv = static_cast<float>(3600.0 * calcValues->massFlow / (std::sqrt(dpTarget * 0.00001) * density));
      *static_cast<float*>(value) = kv;
      return 1;
    }
    case 120:
      *static_cast<float*>(value) = kvValve;
      return 1;
    case 145:
      *asDouble() = ratio;
      return 1;
    case 146:
      ratio = *asDouble();
      return 1;
    default:
      return 0;
  }
}

bool Strangventil::getLabelValue(const std::string& tag, std::string& text) {
  // A chosen valve is labelled with the kv of its setting, and without a manufacturer the demanded
  // kv is shown.
  const double kv = hasManufacturer() ? kvValve : kvRequired;
  if (tag == "HER")
    text = ventilText(valve.manufacturer);
  else if (tag == "TYP")
    text = ventilText(valve.type);
  else if (tag == "AUSF")
    text = ventilText(valve.version);
  else if (tag == "ES")
    text = presettingName();
  else if (tag == "KV")
    text = hzFormatValue("%.3f", kv);
  else if (tag == "KV+")
    text = hzFormatValueUnit("%.3f %s", kv, "m3/h");
  else if (tag == "DN")
    text = std::to_string(valve.nominalSize);
  else if (tag == "MS")
    text = hzFormatValue("%.1f", calcValues->massFlow * 3600.0);
  else if (tag == "MS+")
    text = hzFormatValueUnit("%.1f %s", calcValues->massFlow * 3600.0, "kg/h");
  else if (tag == "DP")
    text = hzFormatValue("%.0f", calcValues->dpValve);
  else if (tag == "DP+")
    text = hzFormatValueUnit("%.0f %s", calcValues->dpValve, "Pa");
  else
    return mvkNetBauteil::getLabelValue(tag, text);
  return true;
}

void Strangventil::addBillOfMaterials(StLList& list, double factor) {
  if (!stammdaten) return;
  std::string dimensionText;
  const int dn = getDimensionText(dimensionText);
  char number[32];
  // Padded to three digits, 20 gives "ZZ08020". The number serves as sort key and also replaces a
  // missing article number.
  std::snprintf(number, sizeof number, "ZZ08%03d", dn);
  std::string longText =
      hasManufacturer() ? ventilText(valve.type) + ", " + ventilText(valve.version) : getDisplayName();
  longText += "\n" + getConnectionMaterialText();
  const std::string article = ventilText(valve.articleNumber);
  const CHeizungConfig* settings = getHeizungConfig();
  // A piece count of 0 still counts as one valve.
  list.AddPosition(static_cast<float>(factor * std::max<int>(1, pieceCount)),
                   hzLang("@Stückliste_Menge@Stck"), ventilText(valve.manufacturer),
                   settings ? settings->catalogueId : std::string(), article.empty() ? number : article,
                   longText, dimensionText, static_cast<int16_t>(dn), number, 0);
  addArticleSetPositions(list, factor);
}

int Strangventil::edit(ui::CWnd* parent) {
  // Brings valve and setting up to date before the editor shows them.
  balance();
  HzStrangventilChoice choice;
  choice.automatic = !(valveFlags & kFixedByUser);
  const HzBalancingValveEditor editor = balancingValveEditor();
  const int result = editor ? editor(*this, choice, parent) : 2;
  if (result != 1) return result;
  // Results that belong to the previous valve are dropped, so the next calculation starts without
  // them.
  if (choice.changed) {
    kvValve = kvRequired = 0;
    dpTarget = ratio = 0;
  }
  if (choice.fixedSize) valve.nominalSize = fixedDn;
  // Replaces the whole flag field, so any other flag is cleared too.
  valveFlags = choice.automatic ? 0 : kFixedByUser;
  storeBlock();
  writeToEntity();
  return result;
}

}  // namespace heating
