// What the heat consumer gives to labels and to the bill of materials.
#include "ArticleDbImport.h"
#include "Format.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzStammdaten.h"
#include "HzWaermeverbraucher.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "ModulePaths.h"
#include "MvkStrUtil.h"
#include "NameRegistry.h"
#include "StLList.h"
#include "os/CodePage.h"

#include <cstdio>

namespace heating {
namespace {

// Turns a heat consumer into text, for labels by tag and for the positions of a bill of materials.
// getLabelValue prepares pump, presettings, set name and dimensions, then walks a chain of tag
// comparisons and leaves unknown tags to the base class. addBillOfMaterials lists the decentral
// pump, the fittings, the article set and finally the consumer itself. In both, the pump counts
// only while hasDecentralPump holds. Names of connection sets are composed of fields split by #
// and dots, which the helpers cut out.
std::string wvUnit(const char* unit) {
  return getUnitText(unit);
}

// The manufacturer is shown unless the variable exists and is 0; without variables, or with the
// name not set, the answer is true.
bool wvTextWithManufacturer() {
  int value = 1;
  MARVEKVARS* vars = getMarvekVars();
  if (!vars || !vars->getInt("HK_TEXTMITHERSTELLER", &value, kVarsDrawingFirst)) return true;
  return value != 0;
}

// The parts of a connection set's name the labels and the dialog show.
std::string wvSetField(const std::string& name, int part) {
  // Part 5 is field 5 between the # marks of the whole name. Any other part gives the third
  // dot-separated field inside # field 1, so the argument only tells 5 from the rest.
  if (part == 5) return mvkStrUtil::GetSubStr(name.c_str(), 5, '#');
  return mvkStrUtil::GetSubStr(mvkStrUtil::GetSubStr(name.c_str(), 1, '#').c_str(), 3, '.');
}

// Uses the list's own GetFirst and GetNext, so it must not be called in the middle of another such
// walk over the same list.
size_t wvCountPositions(StLList& list) {
  size_t count = 0;
  for (StLEntry* entry = list.GetFirst(); entry; entry = list.GetNext()) ++count;
  return count;
}

}  // namespace

std::string Waermeverbraucher::connectionSetName() const {
  // A negative index means that no set is chosen and gives an empty name, which the callers test
  // for.
  return connectionSetIndex >= 0 ? getHzConnectionSystemRegistry().getAt(connectionSetIndex) : std::string();
}

std::string Waermeverbraucher::connectionSetInfo(const std::string& name) {
  return name.empty() ? std::string() : wvSetField(name, 3) + " " + wvSetField(name, 5);
}

bool Waermeverbraucher::getLabelValue(const std::string& tag, std::string& text) {
  // Pump data may exist without a pump in use, so the flag is asked first. The pointer can still
  // be null, and the tags below then fall back to the valve.
  const mvkPumpe* pump = hasDecentralPump() ? pumpData.getFirstPump() : nullptr;
  const bool withManufacturer = wvTextWithManufacturer();
  const std::string setName = connectionSetName();
  const std::string valvePresetting = presettingName(valve, valveSetting);
  const std::string returnPresetting = presettingName(returnFitting, returnFittingSetting);
  auto withUnit = [](const std::string& value, const char* unit) { return value + " " + wvUnit(unit); };
  // Height comes first here: height 600, length 1000 and depth 100 give "600/1000/100". The bill
  // of materials puts the length first.
  const std::string dims = CStringFormat("%d/%d/%d", height, length, depth);
  if (tag == "RNR") {
    text = roomNumber;
  } else if (tag == "RNAME") {
    text = roomName;
  } else if (tag == "TI" || tag == "TI+") {
    text = std::to_string(roomTemperature);
    if (tag == "TI+") text = withUnit(text, "°C");
  } else if (tag == "QHK" || tag == "QHK+") {
    text = std::to_string(heatOutput);
    if (tag == "QHK+") text = withUnit(text, "W");
  } else if (tag == "HER") {
    text = withManufacturer ? designation : std::string();
  } else if (tag == "TYP") {
    text = modelText;
  } else if (tag == "MOD") {
    text = modelName;
  } else if (tag == "BH" || tag == "BL" || tag == "BT" || tag == "BH+" || tag == "BL+" || tag == "BT+") {
    // The second letter of the tag picks the dimension, and a third character can only be the plus
    // that asks for the unit. With length 1000, BL gives "1000" and BL+ adds the unit.
    text = std::to_string(tag[1] == 'H' ? height : tag[1] == 'L' ? length : depth);
    if (tag.size() == 3) text = withUnit(text, "mm");
  } else if (tag == "GL") {
    text = std::to_string(sections);
  } else if (tag == "MS" || tag == "MS+") {
    text = CStringFormat("%.1f", massFlow);
    if (tag == "MS+") text = withUnit(text, "kg/h");
  } else if (tag == "WI" || tag == "WI+") {
    text = CStringFormat("%.1f", waterContent);
    if (tag == "WI+") text = withUnit(text, "l");
  } else if (tag == "BDH") {
    text = modelText + " " + modelName;
  } else if (tag == "BDHTEXT") {
    text = modelName + ", " + modelText;
  } else if (tag == "TYPMOD") {
    // No sections means a radiator described by its model: text "22", height 600 and length 1000
    // give "22-600/1000". With 10 sections, height 600 and depth 100 it is "10/600/100".
    text = sections == 0 ? CStringFormat("%s-%d/%d", modelText.c_str(), height, length)
                         : CStringFormat("%d/%d/%d", sections, height, depth);
  } else if (tag == "ABMESSUNGEN" || tag == "HERSTELLER_3") {
    text = dims;
  } else if (tag == "ABMESSUNGEN+") {
    text = withUnit(dims, "mm");
  } else if (tag == "HERSTELLER_1") {
    // Without a room number the line stays empty, even if the room has a name.
    text = roomNumber.empty() ? std::string() : roomNumber + "/" + roomName;
  } else if (tag == "HERSTELLER_2") {
    text = withManufacturer ? designation + " " + modelName + " " + modelText
                            : modelName + " " + modelText + " ";
  } else if (tag == "HERSTELLER_4") {
    text = setName.empty() ? std::string() : hzLang("Anbindeset:");
  } else if (tag == "HERSTELLER_5") {
    text = setName.empty() ? std::string() : wvSetField(setName, 3);
  } else if (tag == "HERSTELLER_6") {
    text = setName.empty() ? std::string() : wvSetField(setName, 5);
  } else if (tag.starts_with("HERSTELLER_")) {
    // This prefix also matches the numbered tags above, so it has to stay behind them. Further
    // numbers give an empty line and do not reach the base class.
    text.clear();
  } else if (tag == "HKV_HER") {
    text = pump ? pump->getHerstellerName() : ventilText(valve.manufacturer);
  } else if (tag == "HKV_TYP") {
    text = pump ? pump->getSerienName() : ventilText(valve.type);
  } else if (tag == "HKV_AUSF") {
    text = pump ? pump->name : ventilText(valve.version);
  } else if (tag == "HKV_DN" || tag == "HKV_DIM") {
    text = std::to_string(pump ? pump->dn : valve.nominalSize);
  } else if (tag == "HKV_KV" || tag == "HKV_KV+") {
    // Without a manufacturer no valve is chosen, and the total kv is shown in place of the
    // valve's. The return fitting has no such substitute and shows 0.000.
    text = CStringFormat("%4.3f", valve.manufacturer[0] ? kvValve : kvTotal);
    if (tag == "HKV_KV+") text = withUnit(text, "m3/h");
  } else if (tag == "HKV_VE") {
    // A pump has no presetting, so the speed of its current curve takes that place, for example
    // 2000 with "1/" and the minute unit. Without a curve the valve's presetting is used.
    const mvkPumpenKennlinie* curve = pump ? currentCurve() : nullptr;
    text = curve ? CStringFormat("%d 1/%s", curve->speed, wvUnit("min").c_str()) : valvePresetting;
  } else if (tag == "RLV_HER") {
    text = ventilText(returnFitting.manufacturer);
  } else if (tag == "RLV_TYP") {
    text = ventilText(returnFitting.type);
  } else if (tag == "RLV_AUSF") {
    text = ventilText(returnFitting.version);
  } else if (tag == "RLV_DN") {
    text = std::to_string(returnFitting.nominalSize);
  } else if (tag == "RLV_KV" || tag == "RLV_KV+") {
    text = CStringFormat("%4.3f", returnFitting.manufacturer[0] ? kvReturnFitting : 0.0f);
    if (tag == "RLV_KV+") text = withUnit(text, "m3/h");
  } else if (tag == "RLV_VE") {
    text = returnPresetting;
  } else if (tag == "VENTIL") {
    // Two presettings 3 and 5 give "VE: 3/5". If just one exists, joining it with the empty other
    // one gives "VE: 3" without a slash.
    if (!valvePresetting.empty() && !returnPresetting.empty())
      text = "VE: " + valvePresetting + "/" + returnPresetting;
    else if (!valvePresetting.empty() || !returnPresetting.empty())
      text = "VE: " + valvePresetting + returnPresetting;
    else
      text.clear();
  } else {
    return mvkNetBauteil::getLabelValue(tag, text);
  }
  // True means the tag is known here, even when the text is empty.
  return true;
}

// Adds positions to the list and removes none. Without master data it adds nothing at all.
void Waermeverbraucher::addBillOfMaterials(StLList& list, double factor) {
  if (!stammdaten) return;
  // A piece count of 0 or 1 counts as one. Factor 2 with 3 pieces gives a quantity of 6.
  const double quantity = factor * (pieceCount > 1 ? pieceCount : 1);
  std::string dimensionText;
  const int dn = getDimensionText(dimensionText);
  const CHeizungConfig* settings = getHeizungConfig();
  const std::string catalogue = settings ? settings->catalogueId : std::string();
  const std::string unit = hzLang("@Stückliste_Menge@Stck");

  // The decentral pump: its article in its manufacturer's record.
  if (const mvkPumpe* pump = hasDecentralPump() ? pumpData.getFirstPump() : nullptr) {
    std::string shortText;
    // Handle 0 stands for a pump without an order number, which gets no position.
    const MATHANDLE article =
        pump->orderNumber.empty() ? 0 : matdb::MatStringToHandle(pump->orderNumber.c_str());
    // The manufacturer's record has to be selected before the article is looked up in it. The
    // short text is fetched only to see that the article is there; its content is not used.
    if (matdb::MatSelectRecord(pump->getHerstellerKuerzel().c_str()) >= 0 && article &&
        matdb::MatGetKurzText(shortText, article) == MAT_OK) {
      matdb::ArtikelSet set, none;
      // A set of one article lets the pump go through the same routine as whole sets, with an
      // empty set as the second argument.
      matdb::MatSet_AddArticle(set.get(), 1.0f, article, 0);
      addSetPositions(list, set.get(), none.get(), quantity);
    }
  }
  // The fittings: one position each, as many as the consumer stands for.
  for (const auto& [fitting, format] :
       {std::pair<const VentilDaten*, const char*>{&valve, "ZZ06%03d"},
        std::pair<const VentilDaten*, const char*>{&returnFitting, "ZZ07%03d"}}) {
    // The manufacturer's first character decides whether a fitting is chosen, as for the kv
    // labels.
    if (!fitting->manufacturer[0]) continue;
    std::string manufacturer = os::ToUpperUtf8(ventilText(fitting->manufacturer));
    // The search is for capitals, so it depends on the conversion in the line above. A longer name
    // containing this word is cut to the one short code.
    if (manufacturer.find("HALDORF") != std::string::npos) manufacturer = "HALD";
    const std::string article = ventilText(fitting->articleNumber);
    const std::string text = ventilText(fitting->type) + " " + ventilText(fitting->version) + "\n" +
                             hzLang("Art.-Nr.") + " " + article;
    char key[32];
    // The size is padded to three digits: 15 gives ZZ06015 for the valve and ZZ07015 for the
    // return fitting. It is the consumer's size; the fitting's own nominal size goes into the
    // position separately.
    std::snprintf(key, sizeof key, format, dn);
    list.AddPosition(static_cast<float>(quantity), unit, manufacturer, article, key, text,
                     CStringFormat("DN %d", fitting->nominalSize), static_cast<int16_t>(fitting->nominalSize),
                     catalogue, 0);
  }
  // Comparing the count before and after tells whether the article set added positions, which
  // decides below about the hint on further material.
  const size_t before = wvCountPositions(list);
  addArticleSetPositions(list, factor);
  const bool setPositions = wvCountPositions(list) != before;

  std::string manufacturer = designation;
  // A group called "heizung", in any spelling of upper and lower case, is too general to stand as
  // a manufacturer, so the field then stays empty.
  if (manufacturer.empty() && !os::EqualNoCaseUtf8(stammdaten->groupName, "heizung"))
    manufacturer = stammdaten->groupName;
  std::string text = designation;
  for (const std::string* line : {&modelName, &modelText})
    if (!line->empty()) text += (text.empty() ? "" : "\n") + *line;
  if (text.empty()) text = hzLang("Heizkörper");
  // One missing dimension makes the product 0 and leads to the sections text. The cast comes
  // before the multiplication because three int factors can overflow: 2000 x 1000 x 2000 is
  // 4000000000, more than a 32-bit int holds.
  if (static_cast<long long>(length) * height * depth > 0)
    text += "\n" + CStringFormat("BLxBHxBT = %dx%dx%d", length, height, depth);
  else if (sections != 0)
    text += "\n" + hzFormatLang("%d Glieder", sections);
  // The first neighbour is asked for its material only if the set gave no positions, since the
  // connection would otherwise be listed already.
  if (!setPositions && neighbours[0]) {
    std::string further;
    if (neighbours[0]->accessValue(36, &further, 0) && !further.empty())
      text += "\n" + hzLang("Ggf. weiteres Material für Verbindung(en):") + "\n" + further;
  }
  list.AddPosition(static_cast<float>(quantity), unit, manufacturer, "", CStringFormat("ZZ05%03d", dn), text,
                   dimensionText, static_cast<int16_t>(dn), catalogue, 0);
}

}  // namespace heating
