// The display modes of the gas network and the display choices kept in the drawing.
#include "mvkDisplayColor.h"

#include "CtrString.h"
#include "MarvekVars.h"

#include <set>

namespace fuelnet {

namespace {

// The choices in the order they are read and written.
std::vector<std::pair<const char*, int*>> displayChoices(mvkDisplayColor& colour) {
  // The pairs point into the object passed in, so reading and writing go straight to its fields.
  // The list must not be kept longer than that object. One list serves both loadSettings() and
  // saveSettings(), which keeps their keys from drifting apart.
  return {{"GAS_DISPLAY_SELECTEDITEM", &colour.selectedMode},
          {"GAS_DISPLAY_ZOOM", &colour.zoom},
          {"GAS_DISPLAY_LST", &colour.list},
          {"GAS_DISPLAY_ACTANLAGE", &colour.activeAnlage},
          {"GAS_DISPLAY_RESETCOLOR", &colour.resetColor}};
}

// One row of the mode table. A range mode is coloured between two end colours; the others get no
// colours from buildModes(). A null unit is shown as "-".
struct GasDisplayMode {
  const char* caption;
  const char* key;
  const char* unit;
  bool range;
};

// The keys must differ from each other, since buildModes() reports failure on a duplicate.
// Captions and units are translated when the modes are built, so the table holds the untranslated
// texts.
constexpr GasDisplayMode kGasDisplayModes[] = {
    {"Geschwindigkeit", "CLR_GESCHW", "m/s", true},
    {"Streckenbelastung Qsb", "CLR_QSB", "kW", true},
    {"Spitzenbelastung Q", "CLR_Q", "kW", true},
    {"Gleichzeitigkeit fG", "CLR_FG", "%", true},
    {"Betriebsdruck", "CLR_PB", "mbar", true},
    {"Druckverlust", "CLR_DPGES", "Pa", true},
    {"R-Wert", "CLR_RWERT", "Pa/m", true},
    {"Rohrlänge", "CLR_LAENGE", "m", true},
    {"Nennweite", "CLR_DN", "mm", false},
    {"Nennweite (vor GS-Abgleich)", "CLR_PREDN", "mm", false},
    {"festgesetzte Nennweite", "CLR_DNFIX", nullptr, false},
    {"Leitungstyp", "CLR_LTYP", "", false},
    {"Materialsystem", "CLR_MATERIAL", "", false},
    {"Dämmungssystem", "CLR_ISOSYSTEM", "", false},
    {"Strangbezeichnung", "CLR_STRBEZ", "", false},
    {"Aktivschutz", "CLR_AKTIV", "", false},
    {"Passivschutz", "CLR_PASSIV", "", false},
    {"Zusatzbogen", "CLR_ZUSATZBOGEN", "", false},
    {"Längen editiert", "CLR_EDITLAENGE", "", false},
};

std::unique_ptr<mvkNetObject> createGasDisplayColor() {
  return std::make_unique<mvkGasDisplayColor>();
}

}  // namespace

mvkDisplayColor::~mvkDisplayColor() {
  clearValues();
  clearModes();
}

void mvkDisplayColor::clearValues() {
  discreteValues.clear();
  realValues.clear();
  thirdValues.clear();
}

void mvkDisplayColor::clearModes() {
  modes.clear();
}

// insert() reports false for a key that is already in the set, so the check stops at the first
// duplicate. With "CLR_Q", "CLR_FG", "CLR_Q" the third insert fails and the answer is false; an
// empty list passes.
bool mvkDisplayColor::checkModeKeys() const {
  std::set<std::string> keys;
  for (const auto& mode : modes)
    if (!keys.insert(mode->key).second) return false;
  return true;
}

// A choice found in the drawing replaces the field. One that is missing is added with the field's
// present value, so the drawing has an entry afterwards. Without a variable store the fields keep
// their values.
void mvkDisplayColor::loadSettings() {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return;
  for (auto [key, field] : displayChoices(*this)) {
    int value = *field;
    if (vars->getInt(key, &value, kVarsDrawing))
      *field = value;
    else
      vars->addInt(key, field, kVarsDrawing);
  }
}

void mvkDisplayColor::saveSettings() {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return;
  for (auto [key, field] : displayChoices(*this)) vars->setInt(key, field, kVarsDrawing);
}

const mvkRuntimeClass mvkGasDisplayColor::classMvkGasDisplayColor = {
    "mvkGasDisplayColor", sizeof(mvkGasDisplayColor), &createGasDisplayColor};

std::unique_ptr<mvkNetObject> mvkGasDisplayColor::CreateObject() {
  return createGasDisplayColor();
}

// The qualified call names this class's version. During construction a virtual call would not
// reach a further derived class anyway, so a subclass with other modes has to build them itself.
mvkGasDisplayColor::mvkGasDisplayColor() {
  mvkGasDisplayColor::buildModes();
}

// The old modes go first; otherwise a second call would append the table again and the key check
// would fail on the duplicates. The modes stay in place even when the check answers false.
bool mvkGasDisplayColor::buildModes() {
  clearModes();
  for (const GasDisplayMode& m : kGasDisplayModes) {
    auto mode = std::make_unique<SColorData>();
    mode->caption = CtrString::translate(m.caption);
    mode->key = m.key;
    mode->unit = m.unit ? CtrString::translate(m.unit) : "-";
    mode->range = m.range ? 1 : 0;
    // Range modes run from blue for color1 to red for color2. For the others both colours stay as
    // SColorData sets them.
    if (m.range) {
      mode->color1 = makeColorValue(0, 0, 255);
      mode->color2 = makeColorValue(255, 0, 0);
    }
    modes.push_back(std::move(mode));
  }
  return checkModeKeys();
}

}  // namespace fuelnet
