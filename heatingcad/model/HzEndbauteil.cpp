// The terminal component: its kind, its sub-termination's stored text, labels, position and dialogs.
#include "HzEndbauteil.h"

#include "DataTree.h"
#include "HzRohr.h"
#include "HzStammdaten.h"
#include "ModulePaths.h"
#include "os/CodePage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace heating {
namespace {

// Holds the set of dialog hooks for all terminal components; edit() copes with a hook that is
// null.
HzTerminalEditors& terminalEditors() {
  static HzTerminalEditors editors;
  return editors;
}

// The format must take a string, a double and a string in that order, since nothing checks it
// here. The label is translated first, and a line beyond 255 bytes is cut off.
std::string terminalLine(const char* format, const char* label, double value, const char* unit) {
  char text[256];
  std::snprintf(text, sizeof text, format, hzLang(label).c_str(), value, unit);
  return text;
}

}  // namespace

// Replaces all hooks at once and returns the former set, so the caller can put it back.
HzTerminalEditors setHzTerminalEditors(const HzTerminalEditors& editors) {
  HzTerminalEditors before = terminalEditors();
  terminalEditors() = editors;
  return before;
}

Endbauteil::Endbauteil(const std::string& typeName, const std::string& systemKey,
                       const std::string& thirdText, const std::string& handle,
                       std::unique_ptr<RESBUFCLASS> xdata)
    : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(xdata), kHzEndbauteil) {}

Endbauteil::~Endbauteil() = default;

std::unique_ptr<mvkNetBauteil> Endbauteil::create(const std::string& typeName, const std::string& systemKey,
                                                  const std::string& thirdText, const std::string& handle,
                                                  std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<Endbauteil>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

// The kind is the position in the table plus one, so "Manometer" at index 3 gives 4. The order
// must therefore match the kind constants, and the loop bound must grow with the table. Case is
// ignored, and an unknown word gives kPlain.
int32_t Endbauteil::kindOf(const std::string& value) {
  static constexpr const char* kKinds[] = {
      "Sicherheitsventil", "SicherheitsventilEntspng", "Ausdehnungsgefaess", "Manometer",
      "Thermometer",       "MaxDruckbegrenzer",        "MinDruckbegrenzer",  "Wassermangelsicherung"};
  for (int32_t i = 0; i < 8; ++i)
    if (os::EqualNoCaseUtf8(value, kKinds[i])) return i + 1;
  return kPlain;
}

// The cast yields null both for another kind of sub-termination and for none at all, so callers
// need no separate check of sub.
CSubSicherheitsventil* Endbauteil::safetyValve() const {
  return dynamic_cast<CSubSicherheitsventil*>(sub.get());
}

CSubAusdehnungsgefaess* Endbauteil::vessel() const {
  return dynamic_cast<CSubAusdehnungsgefaess*>(sub.get());
}

// Adds the sub-termination's description on a second line. Code that needs the bare name, such as
// edit() and TEXT1, calls the base version explicitly.
std::string Endbauteil::getDisplayName() const {
  std::string name = mvkNetBauteil::getDisplayName();
  if (sub) {
    std::string description;
    sub->GetDescription(description);
    name += "\n" + description;
  }
  return name;
}

// The colon passed as separator must be the same one readXData() parses with.
std::string Endbauteil::getSubText() const {
  if (!sub) return {};
  CNode root("X");
  sub->WriteNode(root);
  std::string text;
  root.WriteToString(text, false, false, false, 0, ':');
  return text;
}

// Stores the text as UTF-16 with the low byte first, so 'A' becomes 41 00 in hex; readXData()
// joins the bytes in the same order. An empty text leaves the block already in xdata untouched.
bool Endbauteil::writeToEntity() {
  const std::string text = getSubText();
  if (!text.empty()) {
    const std::u16string wide = os::Utf8ToUtf16(text);
    std::vector<uint8_t> bytes(wide.size() * 2);
    for (size_t i = 0; i < wide.size(); ++i) {
      bytes[2 * i] = static_cast<uint8_t>(wide[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<uint8_t>(wide[i] >> 8);
    }
    hzWriteStoredBlock(xdata.get(), bytes);
  }
  return mvkNetBauteil::writeToEntity();
}

// After this there is no sub-termination, and readXData() returns false until applyStammdaten()
// has created one.
void Endbauteil::initValues() {
  sub.reset();
  kind = kPlain;
}

// The text can be parsed only into an existing sub, whose class depends on the master data. An odd
// byte count, invalid UTF-16, an empty text or a parse error gives false, which makes
// applyStammdaten() fall back on the master attributes.
bool Endbauteil::readXData() {
  if (!sub) return false;
  std::vector<uint8_t> bytes;
  if (!hzReadStoredBlock(xdata.get(), bytes) || bytes.size() % 2 != 0) return false;
  std::u16string wide(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < wide.size(); ++i)
    wide[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  bool ok = true;
  const std::string text = os::Utf16ToUtf8(wide, &ok);
  if (!ok || text.empty()) return false;
  CNode root;
  try {
    const char* pos = text.c_str();
    root.ReadFromMem(pos, ':');
  } catch (const CExcRead&) {
    return false;
  }
  return sub->ReadNode(root);
}

// The order matters: the kind selects the class of sub, the new sub reads its stored text, and
// only if that fails do the master attributes fill the fields. Stored entries thus win over master
// data.
bool Endbauteil::applyStammdaten(const HzStammdatensatz* record) {
  kind = kPlain;
  stammdaten = record;
  if (record)
    for (const HzStammdatenAttribut& attribute : record->attributes) {
      // Only the first four characters count, so a tag with a suffix matches as well; the first
      // one with a value settles the kind.
      if (!os::EqualNoCaseUtf8(attribute.tag.substr(0, 4), "#STP")) continue;
      const std::string value = hzLang(attribute.value.c_str());
      if (value.empty()) continue;
      kind = kindOf(value);
      break;
    }
  // Some sub is created on every path, which is why it can be used below without a null check.
  if (kind == kVessel)
    sub = std::make_unique<CSubAusdehnungsgefaess>(this);
  else if (kind == kSafetyValve || kind == kSafetyValveTrap)
    sub = std::make_unique<CSubSicherheitsventil>(this);
  else
    sub = std::make_unique<CSubAbschluss>(this);
  if (!readXData() && record)
    for (const HzStammdatenAttribut& attribute : record->attributes) {
      const std::string value = hzLang(attribute.value.c_str());
      if (value.empty()) continue;
      const std::string tag = attribute.tag.substr(0, 4);
      if (os::EqualNoCaseUtf8(tag, "#HER"))
        setSystemKey(value);
      else if (os::EqualNoCaseUtf8(tag, "#BSN"))
        setThirdText(value);
      else if (os::EqualNoCaseUtf8(tag, "#MMD"))
        manufacturerId = value;
      else if (os::EqualNoCaseUtf8(tag, "#BDN"))
        sub->dn = std::max(std::atoi(value.c_str()), 0);
    }
  // Catches a size that is absent, negative or not a number, from the stored text as well as from
  // the master data.
  if (sub->dn <= 0) sub->dn = 10;
  if (record) setTypeName(record->description);
  return true;
}

// Returns the editor's result, where 1 means accepted; without a sub or an editor it is 2.
int Endbauteil::edit(ui::CWnd* parent) {
  if (!sub) return 2;
  const HzTerminalEditors& editors = terminalEditors();
  HzTerminalEditor editor = editors.plain;
  if (safetyValve() || vessel()) {
    // Valve and vessel have calculated values, which are refreshed before the dialog shows them.
    sub->Calculate(true);
    editor = safetyValve() ? editors.safetyValve : editors.vessel;
  }
  const std::string baseName = mvkNetBauteil::getDisplayName();
  HzTerminalTexts texts{baseName, systemKey, thirdText};
  const int result = editor ? editor(*this, texts, parent) : 2;
  if (result != 1) {
    // The editor works on the live object, so the vessel is calculated again even when the dialog
    // was not accepted.
    if (vessel()) sub->Calculate(true);
    return result;
  }
  // Compared with the bare name, so the sub's description does not end up in the type name.
  if (texts.name != baseName) setTypeName(texts.name);
  if (texts.systemKey != systemKey) setSystemKey(texts.systemKey);
  if (texts.thirdText != thirdText) setThirdText(texts.thirdText);
  writeToEntity();
  return result;
}

void Endbauteil::addBillOfMaterials(StLList& list, double factor) {
  const int dn = getBomDn();
  char number[32];
  // The number carries the size in three digits: DN 25 gives ZZ16025, and a size below 9 gives
  // ZZ16008.
  std::snprintf(number, sizeof number, "ZZ16%03d", dn);
  addOwnPosition(list, factor, number, getDisplayName() + "\n", dn);
}

// TEXT1 needs no sub. The other TEXT tags depend on its kind, and one without content for that
// kind still returns true with an empty text, so the base class is not asked.
bool Endbauteil::getLabelValue(const std::string& tag, std::string& text) {
  if (tag == "TEXT1") {
    text = mvkNetBauteil::getDisplayName();
    if (!systemKey.empty()) text += ", " + systemKey;
    if (!thirdText.empty()) text += ", " + thirdText;
    return true;
  }
  // Searching backwards from position 0 tests for the prefix alone.
  if (tag.rfind("TEXT", 0) != 0) return mvkNetBauteil::getLabelValue(tag, text);
  text.clear();
  if (!sub) return true;
  const std::string dnText = "DN " + std::to_string(sub->dn);
  if (const CSubAusdehnungsgefaess* mag = vessel()) {
    if (tag == "TEXT2")
      text = terminalLine("%s: %.2f %s", "Vordruck", mag->GetPrePressure(), getUnitText("bar"));
    if (tag == "TEXT3")
      text = terminalLine("%s: %.0f %s", "Nennvolumen", mag->nominalVolume, getUnitText("l"));
    if (tag == "TEXT4") text = dnText;
  } else if (const CSubSicherheitsventil* valve = safetyValve()) {
    if (tag == "TEXT2")
      text = terminalLine("%s: %.1f %s", "Abblasdruck", valve->responsePressure, getUnitText("bar"));
    if (tag == "TEXT3") text = terminalLine("%s: %.1f %s", "Leistung", valve->heatOutput, getUnitText("kW"));
    if (tag == "TEXT4") text = dnText;
  } else if (tag == "TEXT2") {
    text = dnText;
  }
  return true;
}

// The sub keeps degrees Celsius: 343.15 K becomes 70.
void Endbauteil::setSubTemperature(double kelvin) {
  if (sub) sub->temperature = kelvin - 273.15;
}

// Negative heights become 0; a plain termination has no such field and is skipped.
void Endbauteil::setSubStaticHeight(double metres) {
  const double height = metres > 0 ? metres : 0.0;
  if (CSubAusdehnungsgefaess* mag = vessel()) mag->staticHeight = height;
  if (CSubSicherheitsventil* valve = safetyValve()) valve->staticHeight = height;
}

// The vessel keeps litres, so 0.35 m3 becomes 350; a value that is not positive becomes 0.
void Endbauteil::setSubSystemVolume(double cubicMetres) {
  if (CSubAusdehnungsgefaess* mag = vessel()) mag->systemVolume = cubicMetres > 0 ? cubicMetres * 1000 : 0.0;
}

// Kept in kW, so 24000 W becomes 24. Like the other setters this does not recalculate;
// calculateSub() has to follow once the inputs are in.
void Endbauteil::setSubHeatOutput(double watts) {
  if (sub) sub->heatOutput = watts * 0.001;
}

void Endbauteil::calculateSub() {
  if (sub) sub->Calculate(true);
}

// Sizes below 9, and a missing sub, are billed as 8.
int Endbauteil::getBomDn() const {
  return sub && sub->dn >= 9 ? sub->dn : 8;
}

}  // namespace heating
