/*
 * Carries the program's options between the user's registry section and the settings in memory:
 * application members, draw settings and project settings. Section wraps one key and turns missing
 * or wrongly typed values into fallbacks, so LoadSettings can run on an empty section.
 * SaveSettings writes the same names back, which makes a fallback used at loading a stored value
 * from then on. LoadSettings also checks the auto-save interval and the logo, picks the style and
 * takes the recovery entries out of the registry.
 */
#include "App.h"
#include "Path.h"
#include "Shell.h"
#include "groundwork/Application.h"
#include "groundwork/DrawSettings.h"
#include "groundwork/VisualManager.h"
#include "os/FileSystem.h"
#include "os/Registry.h"

#include <cstdio>
#include <cstdlib>

namespace dirur {

namespace {

// 0 is auto-save switched off. A new interval has to be added here, or LoadSettings turns it back
// into 0.
constexpr int32_t kValidIntervals[] = {0, 120, 300, 900, 1800, 3600};

// The settings section: values of a wrong type count as missing.
class Section {
 public:
  explicit Section(std::string key) : key_(std::move(key)) {}
  const std::string& Key() const { return key_; }
  // Negative numbers survive the unsigned storage: SetInt writes -1 as 4294967295 and the cast
  // here gives -1 again.
  int32_t Int(const char* name, int32_t fallback) const {
    auto v = os::RegGetValue(os::HKEY_CURRENT_USER, key_, name);
    return v && v->type == os::REG_DWORD ? static_cast<int32_t>(v->dword) : fallback;
  }
  // A missing text gives the fallback; so does an empty one when emptyIsMissing.
  std::string Text(const char* name, const std::string& fallback, bool emptyIsMissing = false) const {
    auto v = os::RegGetValue(os::HKEY_CURRENT_USER, key_, name);
    if (!v || (v->type != os::REG_SZ && v->type != os::REG_EXPAND_SZ)) return fallback;
    return emptyIsMissing && v->text.empty() ? fallback : v->text;
  }
  // Tells a stored empty text from a missing one, which Text with an empty fallback cannot.
  bool Has(const char* name) const {
    auto v = os::RegGetValue(os::HKEY_CURRENT_USER, key_, name);
    return v && (v->type == os::REG_SZ || v->type == os::REG_EXPAND_SZ);
  }
  void SetInt(const char* name, int32_t value) const {
    os::RegSetValue(os::HKEY_CURRENT_USER, key_, name, os::RegValue::Dword(static_cast<uint32_t>(value)));
  }
  void SetText(const char* name, const std::string& value) const {
    os::RegSetValue(os::HKEY_CURRENT_USER, key_, name, os::RegValue::Text(value));
  }

 private:
  std::string key_;
};

// A missing key is created, so a first run gets true and then reads fallbacks throughout. An empty
// key name gives false.
bool OpenSection(const std::string& key) {
  return !key.empty() &&
         (os::RegKeyExists(os::HKEY_CURRENT_USER, key) || os::RegCreateKey(os::HKEY_CURRENT_USER, key));
}

}  // namespace

// If the section cannot be opened, nothing is set, not even the style, and the loaded mark keeps
// its value.
void CMarvekZYApp::LoadSettings() {
  const Section s(GetSectionKey("Settings"));
  if (!OpenSection(s.Key())) return;
  gw::CDrawSettings& d = gw::GetDrawSettings();
  gw::CProjectSettings& p = gw::GetProjectSettings();
  // Fallbacks come from a fresh object, not from d, which may already hold changed values when
  // loading runs again.
  const gw::CDrawSettings defaults;
  printHeader = s.Text("DruckKopf", "");
  beepAtError = s.Int("BeepAtError", 1);
  autoSaveInterval = s.Int("BACKUP", 0);
  const bool hasLogo = s.Has("HeadLogo");
  p.headLogo = s.Text("HeadLogo", "");
  p.opPgmvDrucken = s.Int("opPgmvDrucken", 1);
  s.Int("Bruttozuerst", 1);
  p.bruttozuerst = 1;  // always gross first, whatever is stored
  d.acEinheit = s.Int("acEinheit", defaults.acEinheit);
  d.acDraw3d = s.Int("acDraw3d", defaults.acDraw3d);
  d.acMStab = s.Int("acMStab", defaults.acMStab);
  d.acHoeheuefb = s.Int("acHoeheuefb", defaults.acHoeheuefb);
  d.acHKFilled = s.Int("acHKFilled", defaults.acHKFilled);
  d.acWandabstand = s.Int("acWandabstand", defaults.acWandabstand);
  d.acColorRahmen = s.Text("acColorRahmen", defaults.acColorRahmen);
  d.acColorTexte = s.Text("acColorTexte", defaults.acColorTexte);
  d.acColorHk = s.Text("acColorHk", defaults.acColorHk);
  // The layer fallbacks pass through Tr and so can differ with the language; they do not come from
  // defaults.
  d.acLayerRahmen = s.Text("acLayerRahmen", Tr("@Vorgabelayer HK Zeichnen@A____ZEICHNEN"));
  d.acLayerTexte = s.Text("acLayerTexte", Tr("@Vorgabelayer HK Zeichnen@H____TEXTE"));
  d.acLayerTexteHK = s.Text("acLayerTexteHK", Tr("@Vorgabelayer HK Zeichnen@H____TEXTE"));
  d.acLayerHk = s.Text("acLayerHk", Tr("@Vorgabelayer HK Zeichnen@H____HEIZKP"));
  d.acHKBLOCK = s.Text("acHKBLOCK", defaults.acHKBLOCK);
  d.acHKVBLOCK = s.Text("acHKVBLOCK", defaults.acHKVBLOCK);
  d.acHkVentil = s.Text("acHkVentil", defaults.acHkVentil);
  d.acHKText3d = s.Text("acHKText3d", defaults.acHKText3d);
  d.acHKTextss = s.Text("acHKTextss", defaults.acHKTextss);
  d.acSttextg = s.Text("acSttextg", defaults.acSttextg);
  d.acColorVorl = s.Text("acColorVorl", defaults.acColorVorl);
  d.acColorRuekl = s.Text("acColorRuekl", defaults.acColorRuekl);
  d.acLayerVorl = s.Text("acLayerVorl", Tr("@Vorgabelayer HK Zeichnen@H____ZEICHNEN_VL"));
  d.acLayerRuekl = s.Text("acLayerRuekl", Tr("@Vorgabelayer HK Zeichnen@H____ZEICHNEN_RL"));
  {
    const std::string text = s.Text("acSsTextHoehe", "3.5");
    char* end = nullptr;
    // strtof stops at the first character that does not fit, so "4x" gives 4. If nothing could be
    // read, end stays at the start of the text and 3.5 is used.
    const float value = std::strtof(text.c_str(), &end);
    d.acSsTextHoehe = end && end != text.c_str() ? value : 3.5f;
  }
  d.acSsAbstandHkHk = s.Int("acSsAbstandHkHk", defaults.acSsAbstandHkHk);
  d.acSsHkTextYOff = s.Int("acSsHkTextYOff", defaults.acSsHkTextYOff);
  d.acSsAbstandStSt = s.Int("acSsAbstandStSt", defaults.acSsAbstandStSt);
  d.acSsAbstandVR = s.Int("acSsAbstandVR", defaults.acSsAbstandVR);
  d.acSsAbstandsde = s.Int("acSsAbstandsde", defaults.acSsAbstandsde);
  d.acSsAbstandsfb = s.Int("acSsAbstandsfb", defaults.acSsAbstandsfb);
  d.acSsbDrawDecke = s.Int("acSsbDrawDecke", defaults.acSsbDrawDecke);
  d.acSsbHkGleich = s.Int("acSsbHkGleich", defaults.acSsbHkGleich);
  // For these four an empty stored text also gives the built-in name, so saving an empty one does
  // not last past the next load.
  d.acRatextg = s.Text("acRatextg", "RA_TEXTG_COMPLETE", true);
  d.acWotextg = s.Text("acWotextg", "WO_TEXTG", true);
  d.acGetextg = s.Text("acGetextg", "GE_TEXTG", true);
  d.acBatextg = s.Text("acBatextg", "BA_TEXTG", true);
  d.acDrawAnsichtsEbene = s.Int("acDrawAnsichtsEbene", defaults.acDrawAnsichtsEbene);
  d.acAutoUpdate = s.Int("acAutoUpdate", defaults.acAutoUpdate);
  d.strHkAnschlussset = s.Text("strHkAnschlussset", defaults.strHkAnschlussset);
  d.strHkAnschlussGroup = s.Text("strHkAnschlussGroup", defaults.strHkAnschlussGroup);
  const int32_t useAcad2k = s.Int("acUseAcad2k", 1);
  const int32_t useSi = s.Int("useSIeinheiten", 1);
  const int32_t uwertNks = s.Int("iUwertNks", 2);
  styleName = s.Text("AppLookStyle", "");
  // Kept for OfferRecoveryCopy, which empties both members when it takes them.
  recoveryFile = s.Text("ExceptionBackup", "");
  recoveryProject = s.Text("ExceptionBackupProject", "");

  // Only the six intervals are valid; anything else switches auto-save off.
  bool valid = false;
  for (int32_t v : kValidIntervals) valid = valid || v == autoSaveInterval;
  if (!valid) autoSaveInterval = 0;

  // The logo for printouts.
  if (!hasLogo || os::EqualNoCase(p.headLogo, "LOGO.BMP") || os::EqualNoCase(p.headLogo, "_HeadLogo.BMP"))
    p.headLogo.clear();
  const std::string layouts = gw::GetCommonDataFolder() + "PrintLayouts/";
  // The name may be a path of its own or a file in PrintLayouts; if neither exists it counts as no
  // logo.
  if (!p.headLogo.empty() && !os::FileExists(p.headLogo) && !os::FileExists(layouts + p.headLogo))
    p.headLogo.clear();
  // Also reached when the logo was just cleared. Only the file name is kept, without its folder;
  // the next load looks for it in PrintLayouts through the test above.
  if (p.headLogo.empty())
    p.headLogo = CPath(gw::LocalizePath(layouts + "HeadLogo.bmp", uiLanguage)).GetFileName();

  // Any number but 0 counts as on; a stored 5 is later saved as 1.
  d.useSIeinheiten = useSi != 0;
  d.acUseAcad2k = useAcad2k != 0;
  d.loaded = 1;
  gw::SetUwertNks(uwertNks);

  // SaveSettings writes this name, so the default found now stays chosen in later runs. If
  // DefaultStyle gives nothing, no style is loaded.
  if (styleName.empty()) styleName = DefaultStyle();
  // Removed once both are in memory, so the next start does not offer the same copy again,
  // whatever the user answers.
  os::RegDeleteValue(os::HKEY_CURRENT_USER, s.Key(), "ExceptionBackup");
  os::RegDeleteValue(os::HKEY_CURRENT_USER, s.Key(), "ExceptionBackupProject");
  if (!styleName.empty())
    gw::CVisualManager::GetInstance().LoadStyle(gw::GetSupportFolder() + "Styles/" + styleName);
}

// Names and types must match what LoadSettings reads: a number saved as text would come back as
// the fallback. Nothing is written if the section cannot be opened.
void CMarvekZYApp::SaveSettings() {
  const Section s(GetSectionKey("Settings"));
  if (!OpenSection(s.Key())) return;
  const gw::CDrawSettings& d = gw::GetDrawSettings();
  const gw::CProjectSettings& p = gw::GetProjectSettings();
  s.SetText("DruckKopf", printHeader);
  s.SetInt("BeepAtError", beepAtError);
  s.SetInt("BACKUP", autoSaveInterval);
  s.SetText("HeadLogo", p.headLogo);
  s.SetInt("opPgmvDrucken", p.opPgmvDrucken);
  s.SetInt("Bruttozuerst", p.bruttozuerst);
  s.SetInt("acEinheit", d.acEinheit);
  s.SetInt("acDraw3d", d.acDraw3d);
  s.SetInt("acMStab", d.acMStab);
  s.SetInt("acHoeheuefb", d.acHoeheuefb);
  s.SetInt("acHKFilled", d.acHKFilled);
  s.SetInt("acWandabstand", d.acWandabstand);
  s.SetText("acColorRahmen", d.acColorRahmen);
  s.SetText("acColorTexte", d.acColorTexte);
  s.SetText("acColorHk", d.acColorHk);
  s.SetText("acLayerRahmen", d.acLayerRahmen);
  s.SetText("acLayerTexte", d.acLayerTexte);
  s.SetText("acLayerTexteHK", d.acLayerTexteHK);
  s.SetText("acLayerHk", d.acLayerHk);
  s.SetText("acHKBLOCK", d.acHKBLOCK);
  s.SetText("acHKVBLOCK", d.acHKVBLOCK);
  s.SetText("acHkVentil", d.acHkVentil);
  s.SetText("acHKText3d", d.acHKText3d);
  s.SetText("acHKTextss", d.acHKTextss);
  s.SetText("acSttextg", d.acSttextg);
  s.SetText("acColorVorl", d.acColorVorl);
  s.SetText("acColorRuekl", d.acColorRuekl);
  s.SetText("acLayerVorl", d.acLayerVorl);
  s.SetText("acLayerRuekl", d.acLayerRuekl);
  // %f writes six decimals, 3.5 as "3.500000". 64 characters hold even the largest float, which
  // takes 39 digits, the point and six decimals.
  char height[64];
  std::snprintf(height, sizeof height, "%f", static_cast<double>(d.acSsTextHoehe));
  s.SetText("acSsTextHoehe", height);
  s.SetInt("acSsAbstandHkHk", d.acSsAbstandHkHk);
  s.SetInt("acSsHkTextYOff", d.acSsHkTextYOff);
  s.SetInt("acSsAbstandStSt", d.acSsAbstandStSt);
  s.SetInt("acSsAbstandVR", d.acSsAbstandVR);
  s.SetInt("acSsAbstandsde", d.acSsAbstandsde);
  s.SetInt("acSsAbstandsfb", d.acSsAbstandsfb);
  s.SetInt("acSsbDrawDecke", d.acSsbDrawDecke);
  s.SetInt("acSsbHkGleich", d.acSsbHkGleich);
  s.SetText("acRatextg", d.acRatextg);
  s.SetText("acWotextg", d.acWotextg);
  s.SetText("acGetextg", d.acGetextg);
  s.SetText("acBatextg", d.acBatextg);
  s.SetInt("acDrawAnsichtsEbene", d.acDrawAnsichtsEbene);
  s.SetInt("acAutoUpdate", d.acAutoUpdate);
  s.SetText("strHkAnschlussset", d.strHkAnschlussset);
  s.SetText("strHkAnschlussGroup", d.strHkAnschlussGroup);
  s.SetInt("acUseAcad2k", d.acUseAcad2k ? 1 : 0);
  s.SetInt("useSIeinheiten", d.useSIeinheiten ? 1 : 0);
  // Comes from its own getter, as LoadSettings hands the value to SetUwertNks instead of keeping
  // it in a settings object.
  s.SetInt("iUwertNks", gw::GetUwertNks());
  s.SetText("AppLookStyle", styleName);
}

}  // namespace dirur
