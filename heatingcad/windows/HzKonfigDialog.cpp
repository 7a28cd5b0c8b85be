/*
 * Edits the settings of the heating calculation: the objects and layers it covers, the medium,
 * velocity and pressure limits. The dialog works on its own copies of the config values, loaded in
 * OnInitDialog and stored in OnOK, while layers, medium and a hand-made selection take effect at
 * once. Handlers read the controls into the members first, change them and show them again.
 * Changes also lower the config's calcState: to kNothing when the network must be captured anew,
 * to kCaptured when only the calculation has to be repeated.
 */
#include "HzKonfigDialog.h"

#include "HeatingDrawingSettings.h"
#include "HeatingMedium.h"
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzMediumDialog.h"
#include "HzNetBauteil.h"
#include "HzNetModel.h"
#include "HzRechParDialog.h"
#include "HzTemperaturDialog.h"
#include "LayerDialogScaffex.h"
#include "LayerGruppe.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "NumberExchange.h"
#include "PfeilDlg.h"
#include "Selection.h"
#include "ui/App.h"
#include "ui/Cursor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr ui::WPARAM kKonfigSizeMinimized = 1;
constexpr int kKonfigShowRestore = 9;

// The layer settings in the order of the dialog's layer buttons and texts.
struct KonfigLayerKind {
  ui::UINT button;
  const char* key;
};
// The index is used elsewhere as well: for layerTexts, for the text controls in DoDataExchange and
// as the kind in OnLayer, where 0 to 2 are network layers. A new order here must be followed
// there.
constexpr KonfigLayerKind kKonfigLayers[] = {{CKonfigDialog::kSymbolLayer, "LAYER_HE_SYM"},
                                             {CKonfigDialog::kSupplyLayer, "LAYER_HE_VL"},
                                             {CKonfigDialog::kReturnLayer, "LAYER_HE_RL"},
                                             {CKonfigDialog::kTextLayer, "LAYER_HEIZUNG_TEXT"}};

// Sums up a layer setting for display: nothing stored shows the automatic choice, a list such as
// "A;B" shows that it varies, and a single layer shows its name.
std::string KonfigLayerText(const char* key) {
  std::string value;
  if (MARVEKVARS* vars = getMarvekVars()) vars->getString(key, &value, kVarsDrawingFirst);
  if (value.empty()) return heating::hzLang("<Automatische Auswahl>");
  if (value.find(';') != std::string::npos) return heating::hzLang("<Variiert>");
  return value;
}

// The module string serves as the printf format, so it must hold exactly one int placeholder. A
// result beyond 511 characters is cut off.
std::string KonfigCountText(size_t count) {
  const std::string format = hzUi().moduleString(CKonfigDialog::kObjectsText);
  char text[512];
  std::snprintf(text, sizeof text, format.c_str(), static_cast<int>(count));
  return text;
}

std::string KonfigLower(std::string text) {
  // Through unsigned char, because tolower is undefined for negative values, which umlauts have
  // where char is signed. Bytes are mapped one to one, so a position found in the lowered text
  // also fits the original.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The source on the network's first flow path takes the temperature-change option.
void KonfigHandOptionToSource(int32_t option) {
  mvkNetContainer* network = getHzNetContainer();
  if (!network || network->fliesswege.empty() || !network->fliesswege.front()) return;
  const heating::mvkNetFliessweg& path = *network->fliesswege.front();
  // A boiler is preferred; a kHzStrangeingang is looked for only when the path has none.
  heating::mvkNetBauteil* source = path.findComponentByType(heating::kHzKessel, -1);
  if (!source) source = path.findComponentByType(heating::kHzStrangeingang, -1);
  if (source) source->accessValue(161, &option, 0);
}

}  // namespace

void CKonfigDialog::FillLayerTexts() {
  for (size_t i = 0; i < std::size(kKonfigLayers); ++i) layerTexts[i] = KonfigLayerText(kKonfigLayers[i].key);
}

// Starts from the "no objects" text and replaces it by a count when there is something to count.
// With all objects chosen that takes a search through the drawing, which countLayers = false
// avoids; a hand-made selection is counted from the config.
void CKonfigDialog::BuildStatusText(bool countLayers) {
  statusText = hzUi().moduleString(kNoObjectsText);
  const CHeizungConfig* config = getHeizungConfig();
  if (chooseAll && countLayers) {
    ui::CWaitCursor wait;
    std::vector<std::string> layers, handles;
    collectHzNetzLayer(layers);
    if (!layers.empty() && selectHandlesOnLayers(layers, handles))
      statusText = KonfigCountText(handles.size());
  } else if (!chooseAll && config && !config->chosenHandles.empty()) {
    statusText = KonfigCountText(config->chosenHandles.size());
  }
}

ui::BOOL CKonfigDialog::OnInitDialog() {
  CDllDialog::OnInitDialog();
  FillLayerTexts();
  if (const CHeizungConfig* config = getHeizungConfig()) {
    recalcMaterials = config->alwaysRecalcMaterials;
    dimFalling = config->dimFalling;
    balancing = config->balancing;
    velocityConnection = static_cast<float>(config->maxVelocityConnection);
    dpMaxRadiatorValve = config->maxDpThermostaticValve;
    chooseAll = config->chooseAllComponents;
    heights = config->heightsFromDrawing;
    lengths = config->lengthsFromDrawing;
    heightFactor = static_cast<float>(config->heightFactor);
    lengthFactor = static_cast<float>(config->lengthFactor);
    searchRadius = config->searchRadius;
    minKv = config->minKv;
  }
  // Needs chooseAll from the config, so it must follow the block above and come before UpdateData
  // shows the text.
  BuildStatusText(true);
  if (MARVEKVARS* vars = getMarvekVars()) {
    // Creates the variable with 0 when the configuration lacks it; an existing value is kept and
    // read next.
    const int none = 0;
    vars->addInt("MARKIEREN_HEIZUNG", &none, kVarsConfig);
    vars->getInt("MARKIEREN_HEIZUNG", &markCritical, kVarsConfig);
  }
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CKonfigDialog::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ui::DDX_Check(dx, kRecalcMaterials, recalcMaterials);
  ui::DDX_Check(dx, kDimFalling, dimFalling);
  ui::DDX_Check(dx, kBalancing, balancing);
  ui::DDX_Check(dx, kAllObjects, chooseAll);
  DDX_BFText(dx, kVelocityConnection, velocityConnection);
  DDX_BFText(dx, kDpMaxRadiatorValve, dpMaxRadiatorValve);
  // Outside 0 to 100000 the exchange fails and UpdateData returns false, which makes OnOK and the
  // handlers that check it stop before changing anything.
  ui::DDV_MinMaxDouble(dx, dpMaxRadiatorValve, 0, 100000);
  // The layer and status texts are only shown, never read back.
  if (dx->m_bSaveAndValidate) return;
  const ui::UINT texts[] = {kSymbolLayerText, kSupplyLayerText, kReturnLayerText, kTextLayerText};
  for (size_t i = 0; i < std::size(texts); ++i) ui::DDX_Text(dx, texts[i], layerTexts[i]);
  ui::DDX_Text(dx, kStatusText, statusText);
}

void CKonfigDialog::OnCalcParameters() {
  // Input is taken over first, otherwise the UpdateData(FALSE) at the end would overwrite what was
  // typed but not yet read.
  if (!UpdateData(ui::TRUE)) return;
  intptr_t result;
  {
    CLangResourceScope resources;
    CRechParDialog dialog(this);
    result = dialog.DoModal();
  }
  if (result == ui::IDOK) {
    CHeizungConfig* config = getHeizungConfig();
    // The parameter dialog can change the balancing too. It is read again because OnOK stores this
    // dialog's copy and would undo the change.
    if (MARVEKVARS* vars = getMarvekVars())
      vars->getInt("HYDRAULISCHER_ABGLEICH", &balancing, kVarsDrawingFirst);
    // The velocity the parameters set for the connections too, unless edited here afterwards.
    if (config) velocityConnection = static_cast<float>(config->maxVelocityConnection);
  }
  UpdateData(ui::FALSE);
}

void CKonfigDialog::OnAllObjects() {
  if (!UpdateData(ui::TRUE)) return;
  if (chooseAll) {
    BuildStatusText(true);
  } else {
    // Unticking reaches the config at once, whereas ticking is stored by OnOK.
    if (CHeizungConfig* config = getHeizungConfig()) config->chooseAllComponents = 0;
    BuildStatusText(false);
  }
  UpdateData(ui::FALSE);
}

void CKonfigDialog::OnSelectObjects() {
  if (!UpdateData(ui::TRUE)) return;
  chooseAll = 0;
  CHeizungConfig* config = getHeizungConfig();
  if (config) {
    config->chooseAllComponents = 0;
    std::vector<std::string> layers;
    collectHzNetzLayer(layers);
    // Another selection means another network, so a completed selection discards capture and
    // results alike.
    if (selectHandlesOnLayersInteractive("", config->chosenHandles, layers))
      config->calcState = CHeizungConfig::kNothing;
  }
  BuildStatusText(false);
  UpdateData(ui::FALSE);
}

// kind is an index into kKonfigLayers and must lie between 0 and 3.
void CKonfigDialog::OnLayer(int kind) {
  intptr_t result;
  {
    CLangResourceScope resources;
    CLayerDialogScaffex dialog(this);
    dialog.settingsKey = kKonfigLayers[kind].key;
    // Kinds 0 to 2 start from the default network layers, while kind 3 takes the layers of the
    // network's text group, if there is one.
    if (kind < 3) {
      dialog.splitToStringArray(getDefaultNetworkLayers(kind));
    } else if (mvkNetContainer* network = getHzNetContainer()) {
      if (const mvkNetLayerGruppe* texts = network->findLayerGroup("Texte"))
        dialog.stringListToArray(texts->layers);
    }
    result = dialog.DoModal();
  }
  if (result != ui::IDOK) return;
  FillLayerTexts();
  UpdateData(ui::FALSE);
  if (CHeizungConfig* config = getHeizungConfig()) config->calcState = CHeizungConfig::kNothing;
}

void CKonfigDialog::OnMedium() {
  if (!getHzPipeMedium()) return;
  const std::string folder = getModulePaths().parentUserStandardsFolder + "Calculation/";
  MARVEKVARS* vars = getMarvekVars();
  std::string previous;
  if (vars) vars->getString("MEDIUM_HEIZUNG", &previous, kVarsDrawingFirst);
  CHzMediumDialog dialog(folder, previous, this);
  if (dialog.DoModal() != ui::IDOK) return;
  std::string name = dialog.GetChosen();
  // Cuts the folder out without regard to case: with the folder "C:/Std/Calculation/",
  // "c:/std/calculation/Water.mdd" is stored as "Water.mdd". A name from elsewhere stays whole.
  if (const size_t at = KonfigLower(name).find(KonfigLower(folder)); at != std::string::npos)
    name.erase(at, folder.size());
  if (vars) vars->setString("MEDIUM_HEIZUNG", &name, kVarsDrawingFirst, 0);
  CHeizungConfig* config = getHeizungConfig();
  if (config) config->saved = 0;
  // The temperatures are asked for only when the medium has really changed and a captured network
  // exists to receive the option.
  if (name == previous || !getHzNetErfassung()) return;
  if (runHzTemperaturDialog(this) != 1) return;
  KonfigHandOptionToSource(config ? config->temperatureChoice : 0);
  // The captured network stays usable with another medium, so only states above kCaptured are
  // lowered; kNothing must not be raised.
  if (config && config->calcState > CHeizungConfig::kCaptured) config->calcState = CHeizungConfig::kCaptured;
}

ui::BOOL CKonfigDialog::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  const int id = ui::LOWORD(wParam);
  const int code = ui::HIWORD(wParam);
  if (code == ui::BN_CLICKED) {
    switch (id) {
      case kCalcParameters:
        OnCalcParameters();
        return ui::TRUE;
      case kAllObjects:
        OnAllObjects();
        return ui::TRUE;
      case kSelectObjects:
        OnSelectObjects();
        return ui::TRUE;
      case kMedium:
        OnMedium();
        return ui::TRUE;
      case kDimFalling:
        // Reading and showing again replaces the typed text by the value as understood. The same
        // happens below when the radiator valve field loses the focus.
        UpdateData(ui::TRUE);
        UpdateData(ui::FALSE);
        return ui::TRUE;
      case kArrowSettings:
        editArrowSettings(this);
        return ui::TRUE;
      case kHelp:
        return ui::TRUE;
      default:
        for (size_t i = 0; i < std::size(kKonfigLayers); ++i)
          if (kKonfigLayers[i].button == static_cast<ui::UINT>(id)) {
            OnLayer(static_cast<int>(i));
            return ui::TRUE;
          }
    }
  }
  if (id == kDpMaxRadiatorValve && code == ui::EN_KILLFOCUS) {
    UpdateData(ui::TRUE);
    UpdateData(ui::FALSE);
  }
  return CDllDialog::OnCommand(wParam, lParam);
}

ui::LRESULT CKonfigDialog::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The dialog does not stay minimised: it waits in waitForReturn and is then restored, and the
  // base class never sees the message.
  if (message == ui::WM_SIZE && wParam == kKonfigSizeMinimized) {
    waitForReturn();
    ShowWindow(kKonfigShowRestore);
    return 0;
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

void CKonfigDialog::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  ui::CWaitCursor wait;
  CHeizungConfig* config = getHeizungConfig();
  MARVEKVARS* vars = getMarvekVars();
  if (config) {
    config->chooseAllComponents = chooseAll;
    config->heightsFromDrawing = heights;
    config->lengthsFromDrawing = lengths;
    config->heightFactor = heightFactor;
    config->lengthFactor = lengthFactor;
    config->dimFalling = dimFalling;
    config->maxDpThermostaticValve = dpMaxRadiatorValve;
    config->minKv = minKv;
    int type = 1;
    if (vars) vars->getInt("MCDB_ZEICHNUNGSTYP", &type, kVarsDrawing);
    // Types 1, 3 and 4 use axis 1, others axis 2. Without drawing variables the type stays 1,
    // hence axis 1.
    config->heightAxis = (type == 1 || type == 3 || type == 4) ? 1 : 2;
    // Must be compared before searchRadius is assigned below, or a change would go unnoticed.
    // Another radius means capturing again.
    if (searchRadius != config->searchRadius) config->calcState = CHeizungConfig::kNothing;
    config->balancing = balancing;
    config->maxVelocityConnection = velocityConnection;
    config->alwaysRecalcMaterials = recalcMaterials;
    config->searchRadius = searchRadius;
    config->Save();
    // A finished calculation falls back to the captured network, while kNothing, perhaps set just
    // above, stays.
    if (config->calcState > CHeizungConfig::kCaptured) config->calcState = CHeizungConfig::kCaptured;
    // With all objects chosen a hand-made selection no longer applies; OnCancel follows the same
    // rule.
    if (config->chooseAllComponents == 1) config->chosenHandles.clear();
  }
  if (vars) vars->setInt("MARKIEREN_HEIZUNG", &markCritical, kVarsDrawingFirst);
  EndDialog(ui::IDOK);
}

void CKonfigDialog::OnCancel() {
  if (CHeizungConfig* config = getHeizungConfig(); config && config->chooseAllComponents == 1)
    config->chosenHandles.clear();
  EndDialog(ui::IDCANCEL);
}

// Runs the dialog over parent, or over the main window when parent is null. The inner block
// destroys the dialog and then the language resources before the config is touched.
intptr_t runHzKonfigDialog(ui::CWnd* parent) {
  intptr_t result;
  {
    CLangResourceScope resources;
    CKonfigDialog dialog(parent ? parent : ui::AfxGetMainWnd());
    result = dialog.DoModal();
  }
  if (result == ui::IDOK)
    if (CHeizungConfig* config = getHeizungConfig()) config->saved = 0;
  return result;
}
