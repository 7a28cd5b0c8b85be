/*
 * Runs the option dialogs of a scheme on a working copy, settings_, which reaches the scheme
 * through Apply. Values pass between the controls and the copy in DoDataExchange, while clicks and
 * edits go through OnCmdMsg to the virtual OnOptionCommand, where a derived class takes its own
 * ids first and hands the rest to its base. The flag modified_ links the two paths: handlers raise
 * it, and Apply does nothing until it is set. The riser material dialog writes into the same
 * working copy, whereas the catalogue choice changes the scheme directly. MakeSchemeOptionsDialog
 * picks the class from the net type.
 */
#include "DlgSchemaOptions.h"

#include "BqRnModuleExports.h"
#include "DialogServices.h"
#include "InstallationTypeCombo.h"
#include "InstallationTypes.h"
#include "MarvekLib.h"
#include "NumberExchange.h"
#include "StrangSchema.h"
#include "VxHeatingDesk.h"
#include "VxPotableValves.h"
#include "VxUiInterface.h"
#include "WndUtil.h"

using namespace SchemaData;

namespace {
// Control ids are unique per dialog, not across them: 2561 is the pipe button in the options and
// the material button in CDlgStrangSection.
enum : int {
  kOptConnFirst = 2553,
  kOptSymbolDist = 2717,
  kOptTextHeight = 2718,
  kOptSheetFormat = 2723,
  kOptSymbolLabels = 2724,
  kOptPipes = 2561,
  kOptRiserMaterial = 2557,
  kOptCatalog = 2047,
  kOptConfig = 2697,
  kOptLoop = 2673,
  kOptValveMaterial = 2695,
  kOptHeatingValves = 2696,
  kOptRadiatorValves = 2727,
  kOptInstallation = 2046,
  kSectionDefault = 2716,
  kSectionMaterial = 2561,
  kSectionText = 2665,
  kCatalogCombo = 2725,
};

// Radio and check boxes whose click marks the working copy modified.
constexpr int kOptionSwitches[] = {2553, 2554, 2555, 2723, 2724, 2673, 2547, 2548,
                                   2705, 2706, 2559, 2560, 2562, 2538, 2537};

// A radio group of consecutive values from 0; no checked button keeps the value.
void OptionRadio(ui::CDataExchange* dx, std::initializer_list<int> ids, int& value) {
  // The position in the list is the stored value, not the id, so reordering the ids changes what
  // existing settings mean. With {2538, 2537}, checking 2537 stores 1.
  int n = 0;
  for (int id : ids) {
    ui::HWND button = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
      if (ui::SendMessage(button, ui::BM_GETCHECK) == ui::BST_CHECKED) value = n;
    } else {
      ui::SendMessage(button, ui::BM_SETCHECK, value == n ? ui::BST_CHECKED : 0);
    }
    ++n;
  }
}

// Values outside the bounds (inclusive) become the record's default.
void OptionBounded(ui::CDataExchange* dx, int id, double& value, double low, double high, double fallback) {
  // The exchange comes first so that the test sees the typed number. For the symbol distance with
  // bounds 0.05 and 5.0, typing 0.02 stores the default, while 0.05 itself is kept.
  DDX_BFText(dx, id, value);
  if (dx->m_bSaveAndValidate && (value < low || value > high)) value = fallback;
}

// The drinking-water module's valve preselection, through the interface its exports object carries.
// False when the object is of another kind.
bool OptionEditValves(CVxRnModuleExports* exports, std::string& strv, std::string& tstrv) {
  // The cast of a null pointer gives null, so a module without exports also ends in false.
  auto* valves = dynamic_cast<CVxPotableValves*>(exports);
  if (!valves) return false;
  valves->EditValvePreselection(strv, tstrv);
  return true;
}

// The result can be null, and each caller tests it before use.
CVxRnModuleExports* OptionExports(const CStrangSchema& scheme) {
  return CVxUiInterface::GetImplPtr()->GetExports(scheme.GetNetType());
}
}  // namespace

CDlgSchemaOptionsBase::CDlgSchemaOptionsBase(CStrangSchema& scheme, ui::UINT templateId, ui::CWnd* parent)
    : CModelessDialog(templateId, parent), scheme_(&scheme), settings_(scheme.Settings) {}

ui::BOOL CDlgSchemaOptionsBase::OnInitDialog() {
  const int modified = modified_;
  CModelessDialog::OnInitDialog();
  modified_ = modified;  // the edits' notifications while the values went in
  // A docked form is applied by kMsgApply from its host, so it shows no OK or Cancel of its own.
  if (!modal_) ShowItems(ui::SW_HIDE, {ui::IDOK, ui::IDCANCEL});
  return ui::TRUE;
}

void CDlgSchemaOptionsBase::DoDataExchange(ui::CDataExchange* dx) {
  CModelessDialog::DoDataExchange(dx);
  // A freshly constructed record supplies the fallback values, which keeps the defaults in one
  // place, the constructor of tSchemeSettings.
  const tSchemeSettings defaults;
  OptionRadio(dx, {kOptConnFirst, kOptConnFirst + 1, kOptConnFirst + 2}, settings_.StrangConnMode);
  OptionBounded(dx, kOptSymbolDist, settings_.SymbolDist, 0.05, 5.0, defaults.SymbolDist);
  OptionBounded(dx, kOptTextHeight, settings_.LabelTextHeight, 0.1, 20.0, defaults.LabelTextHeight);
  ui::DDX_Check(dx, kOptSheetFormat, settings_.DrawSheetFormat);
  ui::DDX_Check(dx, kOptSymbolLabels, settings_.DrawSymbolLabels);
}

// UpdateData must succeed before anything is stored: on a refused value the flag stays set and the
// scheme keeps its old record. The assignment replaces the whole record, not just the fields
// shown. An unmodified form returns true, so OnOK can close it.
bool CDlgSchemaOptionsBase::Apply() {
  if (!modified_) return true;
  if (!UpdateData(ui::TRUE)) return false;
  modified_ = 0;
  scheme_->Settings = settings_;
  scheme_->SetModified(1);
  return true;
}

// Without a window only the copy is refreshed. With one, filling the edits raises EN_CHANGE, which
// OnOptionCommand would count as user input, hence the flag is saved and put back.
void CDlgSchemaOptionsBase::Reload() {
  settings_ = scheme_->Settings;
  const int modified = modified_;
  if (m_hWnd) UpdateData(ui::FALSE);
  modified_ = modified;
}

// A refused value leaves the dialog open, with the input still in its controls.
void CDlgSchemaOptionsBase::OnOK() {
  if (Apply()) ui::CDialogUtils::OnOK();
}

void CDlgSchemaOptionsBase::OnCancel() {
  if (modal_)
    ui::CDialogUtils::OnCancel();
  else
    CModelessDialog::OnCancel();
}

ui::LRESULT CDlgSchemaOptionsBase::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == kMsgReload) {
    Reload();
    return 0;
  }
  if (message == kMsgApply) {
    Apply();
    return 0;
  }
  return CModelessDialog::WindowProc(message, wParam, lParam);
}

// The virtual call gives the most derived class the first look at a command; whatever no option
// handler claims goes on to the normal routing.
ui::BOOL CDlgSchemaOptionsBase::OnCmdMsg(ui::UINT id, int code) {
  if (OnOptionCommand(id, code)) return ui::TRUE;
  return CModelessDialog::OnCmdMsg(id, code);
}

bool CDlgSchemaOptionsBase::OnOptionCommand(ui::UINT id, int code) {
  // The text is not read here, only the flag is raised; the number is fetched and bounded when
  // Apply calls UpdateData.
  if (code == ui::EN_CHANGE && (id == kOptSymbolDist || id == kOptTextHeight)) {
    modified_ = 1;
    return true;
  }
  if (code != ui::BN_CLICKED) return false;
  // For these switches a click changes nothing in settings_ yet. The new state is collected by
  // DoDataExchange during Apply, so a switch missing from the list would not make Apply run.
  for (int sw : kOptionSwitches)
    if (static_cast<int>(id) == sw) {
      modified_ = 1;
      return true;
    }
  switch (id) {
    case kOptPipes:
      // The module edits the four fields of the working copy in place and reports through its
      // return value whether the copy now differs. The command counts as handled even without
      // exports.
      if (CVxRnModuleExports* exports = OptionExports(*scheme_))
        if (exports->UpdatePipeSettings(this, settings_.MatIndStarr, settings_.MatIndFlex,
                                        settings_.MaterialList, settings_.DeactivatedList))
          modified_ = 1;
      return true;
    case kOptRiserMaterial: {
      CLangResourceScope resources;
      // The dialog receives settings_, not the scheme's record, so a new riser material still
      // waits for Apply.
      CDlgStrangSection dialog(scheme_->GetNetType(), settings_, this);
      if (dialog.DoModal() == ui::IDOK || dialog.changed) modified_ = 1;
      return true;
    }
    case kOptCatalog: {
      CLangResourceScope resources;
      CDlgCatalogSelection dialog(*scheme_, this);
      dialog.DoModal();
      return true;
    }
    case kOptConfig:
      if (CVxRnModuleExports* exports = OptionExports(*scheme_)) {
        // The result of the edit is judged by comparing the text before and after, so closing the
        // module's editor without a change leaves the form unmodified.
        const std::string before = settings_.ModuleConfig;
        exports->EditCalcSettings(settings_.ModuleConfig);
        if (settings_.ModuleConfig != before) modified_ = 1;
      }
      return true;
    default:
      return false;
  }
}

CDlgSchemaOptionsSanitaryBq::CDlgSchemaOptionsSanitaryBq(CStrangSchema& scheme, ui::CWnd* parent)
    : CDlgSchemaOptionsSanitaryBq(scheme, IDD, parent) {}

CDlgSchemaOptionsSanitaryBq::CDlgSchemaOptionsSanitaryBq(CStrangSchema& scheme, ui::UINT templateId,
                                                         ui::CWnd* parent)
    : CDlgSchemaOptionsBase(scheme, templateId, parent) {}

ui::BOOL CDlgSchemaOptionsSanitaryBq::OnInitDialog() {
  CDlgSchemaOptionsBase::OnInitDialog();
  // The base has already run with an empty list, so the type can be selected only after the combo
  // box is filled. The list of types is refreshed first because the filling draws on it.
  refreshInstallationTypes();
  fillInstallationTypeCombo(installation_);
  selectInstallationType(settings_.Einbauart, installation_);
  return ui::TRUE;
}

void CDlgSchemaOptionsSanitaryBq::ExchangeInstallationType(ui::CDataExchange* dx) {
  // DDX_Control may attach the combo box just once, while this exchange runs on every UpdateData;
  // the handle test keeps later passes from attaching again. Saving does nothing here because the
  // selection handler has already written Einbauart.
  if (!installation_.m_hWnd) ui::DDX_Control(dx, kOptInstallation, installation_);
  if (!dx->m_bSaveAndValidate) selectInstallationType(settings_.Einbauart, installation_);
}

void CDlgSchemaOptionsSanitaryBq::DoDataExchange(ui::CDataExchange* dx) {
  CDlgSchemaOptionsBase::DoDataExchange(dx);
  ui::DDX_Check(dx, kOptLoop, settings_.LoopConnection);
  // Both groups store 0 or 1: checking 2548 gives StrangCircValveType 1.
  OptionRadio(dx, {2547, 2548}, settings_.StrangCircValveType);
  OptionRadio(dx, {2705, 2706}, settings_.StoreyCircValveType);
  ExchangeInstallationType(dx);
}

bool CDlgSchemaOptionsSanitaryBq::OnOptionCommand(ui::UINT id, int code) {
  if (id == kOptInstallation && code == ui::CBN_SELCHANGE) {
    // The selection has to be stored first, since getSelectedInstallationType takes no combo box
    // and returns what was stored.
    storeInstallationTypeSelection(installation_);
    settings_.Einbauart = getSelectedInstallationType();
    modified_ = 1;
    return true;
  }
  if (id == kOptValveMaterial && code == ui::BN_CLICKED) {
    // Copies of both texts are taken before the editor runs, because it changes the working copy
    // in place and OptionEditValves tells only whether the editor was available, not whether
    // anything changed.
    const std::string strv = settings_.STRV, tstrv = settings_.TSTRV;
    if (OptionEditValves(CVxUiInterface::GetImplPtr()->GetExports(0), settings_.STRV, settings_.TSTRV) &&
        (strv != settings_.STRV || tstrv != settings_.TSTRV))
      modified_ = 1;
    return true;
  }
  return CDlgSchemaOptionsBase::OnOptionCommand(id, code);
}

CDlgSchemaOptionsSanitary::CDlgSchemaOptionsSanitary(CStrangSchema& scheme, ui::CWnd* parent)
    : CDlgSchemaOptionsSanitaryBq(scheme, IDD, parent) {}

ui::BOOL CDlgSchemaOptionsSanitary::OnInitDialog() {
  // Calls the common base directly and so skips the docked form's immediate filling. Until the
  // timer fires, the combo box holds one entry, the name for no installation type, and the window
  // can appear without waiting for the types to be read.
  CDlgSchemaOptionsBase::OnInitDialog();
  AdjustControlWidths(this, {2559, 2560, kOptLoop, 2538, 2537});
  AddItemToolTip(kOptCatalog, getLangText("Hersteller wählen"));
  installation_.ResetContent();
  installation_.AddString(getNoInstallationTypeName());
  installation_.SetCurSel(0);
  SetTimer(kFillTimer, 20);
  return ui::TRUE;
}

void CDlgSchemaOptionsSanitary::OnTimer(ui::UINT_PTR id) {
  if (id != kFillTimer) {
    CDlgSchemaOptionsSanitaryBq::OnTimer(id);
    return;
  }
  // A window timer repeats until it is killed, so it is stopped before the types are read;
  // otherwise the list would be refilled every 20 ms and the user's choice reset.
  KillTimer(kFillTimer);
  refreshInstallationTypes();
  fillInstallationTypeCombo(installation_);
  selectInstallationType(settings_.Einbauart, installation_);
}

void CDlgSchemaOptionsSanitary::DoDataExchange(ui::CDataExchange* dx) {
  // Skips the docked form's exchange, whose circulation valve groups are not handled here; the
  // loop check box and installation type are therefore exchanged again below.
  CDlgSchemaOptionsBase::DoDataExchange(dx);
  // The ids are not consecutive: 2561 between them is the pipe button, so value 2 belongs to 2562.
  OptionRadio(dx, {2559, 2560, 2562}, settings_.BranchModeAW);
  OptionRadio(dx, {2538, 2537}, settings_.SewerConnPos);
  ui::DDX_Check(dx, kOptLoop, settings_.LoopConnection);
  ExchangeInstallationType(dx);
}

// Here 2047 is the catalogue button of the installation types.
bool CDlgSchemaOptionsSanitary::OnOptionCommand(ui::UINT id, int code) {
  // Must be tested before the base handler, which would open the manufacturer choice for the same
  // id.
  if (id == kOptCatalog && code == ui::BN_CLICKED) {
    chooseInstallationTypeCatalog(installation_, GetDlgItem(kOptCatalog));
    return true;
  }
  return CDlgSchemaOptionsSanitaryBq::OnOptionCommand(id, code);
}

CDlgSchemaOptionsHeating::CDlgSchemaOptionsHeating(CStrangSchema& scheme, ui::CWnd* parent)
    : CDlgSchemaOptionsBase(scheme, IDD, parent) {}

bool CDlgSchemaOptionsHeating::OnOptionCommand(ui::UINT id, int code) {
  if (id == kOptHeatingValves && code == ui::BN_CLICKED) {
    // Exports of another kind, or none, make the cast null; the click is then swallowed without
    // effect.
    if (auto* desk = dynamic_cast<CVxHeatingDesk*>(CVxUiInterface::GetImplPtr()->GetExports(1)))
      if (desk->EditValvePreselection(settings_.STRVText, settings_.STRVSettings)) modified_ = 1;
    return true;
  }
  if (id == kOptRadiatorValves && code == ui::BN_CLICKED) {
    // The desktop's heating module runs the radiator valve preselection of its project.
    if (auto* desk = dynamic_cast<CBqHeatingDesk*>(CVxUiInterface::GetImplPtr()->GetModule(1)))
      if (desk->EditRadiatorValvePreselection()) modified_ = 1;
    return true;
  }
  return CDlgSchemaOptionsBase::OnOptionCommand(id, code);
}

CDlgSchemaOptionsGas::CDlgSchemaOptionsGas(CStrangSchema& scheme, ui::CWnd* parent)
    : CDlgSchemaOptionsBase(scheme, IDD, parent) {}

CDlgCatalogSelection::CDlgCatalogSelection(CStrangSchema& scheme, ui::CWnd* parent)
    : ui::CDialogUtils(IDD, parent), scheme_(&scheme) {
  useSchemeDialogServices(*this, "DlgCatalogSelection");
}

ui::BOOL CDlgCatalogSelection::OnInitDialog() {
  ui::CDialogUtils::OnInitDialog();
  // The combo box must be attached before the module fills it. The module gives each entry a
  // pointer to its catalogue id as item data, which OnOK reads back.
  combo_.SubclassDlgItem(kCatalogCombo, this);
  if (CVxRnModuleExports* exports = OptionExports(*scheme_)) exports->FillCatalogCombo(&combo_);
  return ui::TRUE;
}

void CDlgCatalogSelection::OnOK() {
  const int selected = combo_.GetCurSel();
  // Without a selection, or with an entry that carries no id, the dialog stays open and the scheme
  // is untouched.
  if (selected < 0) return;
  const auto* id = static_cast<const std::string*>(combo_.GetItemDataPtr(selected));
  if (!id) return;
  scheme_->Settings.CatId = *id;
  if (CVxRnModuleExports* exports = OptionExports(*scheme_)) {
    exports->SetCatalog(*id, combo_.GetLBText(selected));
    scheme_->SetModified(1);
  }
  EndDialog(ui::IDOK);
}

CDlgStrangSection::CDlgStrangSection(int netType, tSchemeSettings& settings, ui::CWnd* parent)
    : ui::CDialogUtils(IDD, parent), netType_(netType), settings_(&settings) {
  useSchemeDialogServices(*this, "DlgStrangSection");
}

ui::BOOL CDlgStrangSection::OnInitDialog() {
  // The section copy and the material name must be ready before the base initialises the dialog,
  // because the exchange puts both into the controls.
  section_ = settings_->StrangMaterial;
  RefreshMaterialText();
  ui::CDialogUtils::OnInitDialog();
  RestoreWndPos(0, 0, 0);
  return ui::TRUE;
}

void CDlgStrangSection::DoDataExchange(ui::CDataExchange* dx) {
  ui::CDialogUtils::DoDataExchange(dx);
  ui::DDX_Check(dx, kSectionDefault, section_.UseDefaultMat);
  if (!dx->m_bSaveAndValidate) {
    SetDlgItemText(kSectionText, materialText_);
    // A material of its own can be chosen only while the default is switched off.
    if (ui::CWnd* button = GetDlgItem(kSectionMaterial))
      button->EnableWindow(section_.UseDefaultMat ? ui::FALSE : ui::TRUE);
  }
}

void CDlgStrangSection::RefreshMaterialText() {
  // Clearing first leaves the text empty when the net type has no exports. With the default
  // ticked, the name shown is that of MatIndStarr, even if the section still holds its own index.
  materialText_.clear();
  if (CVxRnModuleExports* exports = CVxUiInterface::GetImplPtr()->GetExports(netType_))
    exports->GetPipeSeriesName({}, section_.UseDefaultMat ? settings_->MatIndStarr : section_.MatInd,
                               materialText_);
}

void CDlgStrangSection::ChooseMaterial() {
  CVxRnModuleExports* exports = CVxUiInterface::GetImplPtr()->GetExports(netType_);
  if (!exports) return;
  // A negative index means that no material has been chosen yet, so the choice starts at
  // MatIndStarr: with MatInd -1 and MatIndStarr 4, it opens on 4. Cancelling returns before
  // section_ changes.
  int index = section_.MatInd < 0 ? settings_->MatIndStarr : section_.MatInd;
  if (!exports->ChoosePipeSeries(this, true, index, &settings_->MaterialList)) return;
  section_.MatInd = index;
  if (index < 0) section_.Dim[0] = section_.Dim[1] = section_.Dim[2] = 0;
  materialText_.clear();
  exports->GetPipeSeriesName({}, section_.MatInd, materialText_);
  UpdateData(ui::FALSE);
}

ui::BOOL CDlgStrangSection::OnCmdMsg(ui::UINT id, int code) {
  if (code == ui::BN_CLICKED && id == kSectionDefault) {
    // Three steps in fixed order: fetch the new tick, work out the name that goes with it, then
    // show the name and enable or disable the material button.
    UpdateData(ui::TRUE);
    RefreshMaterialText();
    UpdateData(ui::FALSE);
    return ui::TRUE;
  }
  if (code == ui::BN_CLICKED && id == kSectionMaterial) {
    ChooseMaterial();
    return ui::TRUE;
  }
  return ui::CDialogUtils::OnCmdMsg(id, code);
}

void CDlgStrangSection::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  // This is a reference into the working copy, so the comparison has to come before the
  // assignment. The conditional covers the whole "or" expression: a difference in either field
  // gives 1.
  const tSection& stored = settings_->StrangMaterial;
  changed = section_.UseDefaultMat != stored.UseDefaultMat || section_.MatInd != stored.MatInd ? 1 : 0;
  if (changed) settings_->StrangMaterial = section_;
  EndDialog(ui::IDOK);
}

CDlgSchemaOptionsBase* MakeSchemeOptionsDialog(CStrangSchema& scheme, bool docked, ui::CWnd* parent) {
  // Only the sanitary net has separate docked and modal classes; the others ignore docked. An
  // unknown net type yields null, which the caller must check, and the new dialog is not kept
  // here.
  switch (scheme.GetNetType()) {
    case CStrangSchema::kSanitary:
      if (docked) return new CDlgSchemaOptionsSanitaryBq(scheme, parent);
      return new CDlgSchemaOptionsSanitary(scheme, parent);
    case CStrangSchema::kHeating:
      return new CDlgSchemaOptionsHeating(scheme, parent);
    case CStrangSchema::kGas:
      return new CDlgSchemaOptionsGas(scheme, parent);
    default:
      return nullptr;
  }
}
