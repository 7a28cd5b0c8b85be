/*
 * Edits the calculation settings, from method and building type to velocities, pressures, zeta use
 * and ejection test. OnInitDialog() copies the shared configuration into members, the controls
 * exchange with these members, and OnOK() copies them back and lowers the calculation level.
 * Pressures stay in Pa in the members and are converted only for display. A new method resets the
 * values that depend on it. exchanging_ is set around each UpdateData(), so that notifications
 * raised by it do not start the handlers again.
 */
#include "C1988ConfigDlg.h"

#include "CadHelpers.h"
#include "Config1988.h"
#include "DrawingData.h"
#include "DrawingFiles.h"
#include "EjectionTestSettings.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "PotableVars.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "ZetaTabellen.h"
#include "os/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/Dialog.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace {

constexpr ui::WPARAM kConfigDlgSizeMinimized = 1;
constexpr int kConfigDlgShowRestore = 9;
const char kConfigDlgZeta[] = "\xCE\xB6";  // ζ, U+03B6

// Pa per unit of the display pressure unit; a negative unit is the configured one.
double ConfigDlgPaPerUnit(int unit) {
  if (unit < 0) unit = getC1988Config().pressureUnit;
  // Units 1 and 5 share a factor, and any value outside 1 to 5 counts as Pa.
  switch (unit) {
    case 1:
    case 5:
      return 100;
    case 2:
      return 100000;
    case 3:
      return 10;
    case 4:
      return 1000;
    default:
      return 1;
  }
}

// Turns a displayed value back into Pa: 1.5 in unit 2 gives 150000, and in unit 4 it gives 1500.
double pressureToPa(double value, int unit) {
  return value * ConfigDlgPaPerUnit(unit);
}

struct ConfigDlgVelocities {
  double v1, v2, v3, vd, vflex;
};

// The standard velocities of a method; false for a method without them.
bool ConfigDlgStandardVelocities(int method, ConfigDlgVelocities& out) {
  switch (method) {
    case C1988Config::kDin1988_3:
    case C1988Config::kDin1988_300:
      // The values are assigned by position, so they must follow the order of the struct: here v3
      // gets 2.5, vd gets 2 and vflex gets 5.
      out = {2, 5, 2.5, 2, 5};
      return true;
    case C1988Config::kVewin:
      out = {2, 2, 2, 2, 2};
      return true;
    case C1988Config::kSvgw:
      out = {2, 3, 2, 3, 4};
      return true;
    default:
      return false;
  }
}

}  // namespace

C1988ConfigDlg::C1988ConfigDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

C1988ConfigDlg::~C1988ConfigDlg() = default;

intptr_t C1988ConfigDlg::DoModal() {
  // The layout must be set before the base class opens the dialog, since it takes the place of the
  // IDD passed to the constructor.
  templateId_ = kLayout;
  return CDllDialog::DoModal();
}

ui::BOOL C1988ConfigDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  C1988Config& config = getC1988Config();
  methodCombo_.SubclassDlgItem(kMethod, this);
  buildingCombo_.SubclassDlgItem(kBuildingType, this);

  std::string zetaText = std::string(kConfigDlgZeta) + "-" + langText("@Zeta-@Werte");
  // The "USER" catalogue has no manufacturer to name, so the label stays short and the check box
  // is disabled.
  const bool userCatalogue = config.catalogueId == "USER";
  if (!userCatalogue) zetaText += " (" + langText("Hersteller") + ": " + config.catalogueName + ")";
  SetDlgItemText(kManufacturerZeta, zetaText);
  enableDlgItem(this, kManufacturerZeta, !userCatalogue);

  recalcMaterial = config.alwaysRecalcMaterial;
  btParameterChooseAll = config.btParameterChooseAll;
  searchRadius = getTwSuchradius();
  useHeights = config.useHeights;
  useLengths = config.useLengths;
  heightFactor = config.heightFactor;
  lengthFactor = config.lengthFactor;
  surcharge = config.surcharge;
  buildingType = config.buildingType;
  // Kelvin becomes whole degrees Celsius, so 283.15 gives 10. The rounding also removes the small
  // remainder that the subtraction can leave in binary.
  coldWater = roundHalfUp(config.tempColdWater - 273.15, 0);
  pMinTol = config.pMinTol;
  maxStaticPressure = config.maxStaticPressure;
  vMax1 = config.vMax1;
  vMax2 = config.vMax2;
  vMax3 = config.vMax3;
  vMaxD = config.vMaxD;
  vMaxFlex = config.vMaxFlex;
  vZirk = config.vZirk;
  dimFalling = config.dimFalling;
  pipesSingly = config.pipeListSingle;
  inlinerZirkulation = config.inlinerZirkulation;
  ringMains = config.ringMains;
  manufacturerZeta = config.manufacturerZeta;
  compareZeta = config.compareZeta;
  maxWithoutZirk = config.maxVolumeWithoutZirk;
  maxVolumeCold = config.maxVolumeCold;
  considerNe = config.considerNe;
  method = config.method;
  pressureUnit = config.pressureUnit;

  MARVEKVARS& vars = getPotableVars();
  marking = 0;
  // If the variable cannot be read, it is added with 0, so it exists from then on.
  if (!vars.getInt("MARKIEREN_1988", &marking, kVarsConfig)) {
    marking = 0;
    vars.addInt("MARKIEREN_1988", &marking, kVarsConfig);
  }
  ejectionCheck = getAusstossPruefung();
  testTemperature = getPrueftemperatur();
  testTime = getPruefzeit();

  // These three read method and buildingType and therefore have to follow the copying above. The
  // exchange comes last and writes the members to the controls.
  fillMethodCombo();
  fillBuildingTypes();
  setVelocityLabels();
  exchanging_ = true;
  UpdateData(ui::FALSE);
  exchanging_ = false;
  return ui::TRUE;
}

void C1988ConfigDlg::fillMethodCombo() {
  methodCombo_.ResetContent();
  for (int code :
       {C1988Config::kDin1988_3, C1988Config::kVewin, C1988Config::kDin1988_300, C1988Config::kSvgw}) {
    const int item = methodCombo_.AddString(getMethodName(code));
    // The method code is kept as item data because the position in the list says nothing about it;
    // AddString() returns the position the line really got.
    methodCombo_.SetItemData(item, static_cast<uintptr_t>(code));
    if (code == method) methodCombo_.SetCurSel(item);
  }
  methodCombo_.EnableWindow(methodCombo_.GetCount() > 1);
}

void C1988ConfigDlg::fillBuildingTypes() {
  // Lists the building types offered for each method. OnMethodChanged() must set a type contained
  // here, or the combo is left without a selection.
  static const std::vector<int> kDin3 = {1, 2, 3, 4, 5, 6}, kDin300 = {1, 2, 3, 5, 6, 9, 8}, kSvgw = {10},
                                kVewin = {1}, kNone = {};
  const std::vector<int>& types = method == C1988Config::kDin1988_3     ? kDin3
                                  : method == C1988Config::kDin1988_300 ? kDin300
                                  : method == C1988Config::kSvgw        ? kSvgw
                                  : method == C1988Config::kVewin       ? kVewin
                                                                        : kNone;
  buildingCombo_.ResetContent();
  for (int type : types) {
    const int item = buildingCombo_.AddString(getBuildingTypeText(type));
    buildingCombo_.SetItemData(item, static_cast<uintptr_t>(type));
    // A type the method does not offer selects no line, for example type 4 with kDin1988_300.
    if (type == buildingType) buildingCombo_.SetCurSel(item);
  }
  // kSvgw and kVewin have just one type, so their list is disabled.
  buildingCombo_.EnableWindow(buildingCombo_.GetCount() > 1);
}

void C1988ConfigDlg::setVelocityLabels() {
  // The labels start empty, so with kNone the loop below clears the controls.
  std::string labels[5];
  if (method == C1988Config::kSvgw) {
    labels[0] = langText("Hausanschlussleitung");
    labels[1] = langText("Hausanschlussleitung (LW)");
    labels[2] = langText("Verteilleitungen");
    labels[3] = langText("Stockwerkverteilung");
    labels[4] = langText("@Einzelanschlussleitung@Ausstoßleitung");
  } else if (method != C1988Config::kNone) {
    labels[0] = langText("Hausanschlussleitung");
    labels[1] = langText("Verbrauchsleitungen") + " " + kConfigDlgZeta + "<2.5";
    labels[2] = langText("Verbrauchsleitungen");
    labels[3] = langText("Dauerverbrauchsleitungen");
    labels[4] = langText("Flexible Leitungen ");
  }
  // The label controls have consecutive numbers, 30170 to 30174, in the order of the array.
  for (int i = 0; i < 5; ++i) SetDlgItemText(30170 + i, labels[i]);
}

// Hides or disables the fields that the current method does not use. It works on method and
// ejectionCheck, so these must be up to date; DoDataExchange() therefore calls it only on the way
// to the controls.
void C1988ConfigDlg::updateMethodControls() {
  const bool ejection = method != C1988Config::kSvgw;
  for (int id :
       std::initializer_list<int>{kEjectionCheck, kTestTemperature, kTestTime, 30032, 30034, 30139, 30140})
    showDlgItem(this, id, ejection);
  if (ejection) {
    // The two test values can be edited only while the ejection check is switched on.
    setDlgItemReadOnly(this, kTestTemperature, ejectionCheck == 0);
    setDlgItemReadOnly(this, kTestTime, ejectionCheck == 0);
  }
  const bool din = method == C1988Config::kDin1988_3 || method == C1988Config::kDin1988_300;
  for (int id : std::initializer_list<int>{kMaxWithoutZirk, 30167, 30168}) enableDlgItem(this, id, din);
  for (int id : std::initializer_list<int>{kMaxVolumeCold, kConsiderNe, 30166, 30169})
    enableDlgItem(this, id, method == C1988Config::kDin1988_300);
  for (int id : std::initializer_list<int>{kSurcharge, 30022, 30023})
    enableDlgItem(this, id, method == C1988Config::kDin1988_3);
}

void C1988ConfigDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  if (!dx->m_bSaveAndValidate) {
    // Without the manufacturer's zeta values there is nothing to compare, so that option is
    // dropped whenever the members are shown.
    if (manufacturerZeta == 0) compareZeta = 0;
    updateMethodControls();
  }
  // The exchange works on these local values in the display unit. On the way out they are the
  // source, and on the way in they are overwritten and converted back at the end, so the members
  // never hold anything but Pa.
  double pMinTolShown = convertPressure(pMinTol, pressureUnit);
  double maxStaticShown = convertPressure(maxStaticPressure, pressureUnit);
  // The limit must be in the same unit as the values it is checked against.
  const double pressureLimit = convertPressure(10000000.0, pressureUnit);
  // The cold water may not be warmer than the hot water.
  const double coldLimit = std::min(60.0, roundHalfUp(getC1988Config().tempHotWater - 273.15, 2));

  DDX_BFText(dx, kColdWater, coldWater);
  ui::DDV_MinMaxDouble(dx, coldWater, 5, coldLimit);
  DDX_BFText(dx, kPMinTol, pMinTolShown);
  ui::DDV_MinMaxDouble(dx, pMinTolShown, 0, pressureLimit);
  DDX_BFText(dx, kMaxStatic, maxStaticShown);
  ui::DDV_MinMaxDouble(dx, maxStaticShown, 0, pressureLimit);
  // The list holds pointers, so the exchange reads and writes the members themselves. All five
  // velocities share the range 0 to 100.
  for (auto [id, value] : {std::pair{kVMax1, &vMax1},
                           {kVMax2, &vMax2},
                           {kVMax3, &vMax3},
                           {kVMaxD, &vMaxD},
                           {kVMaxFlex, &vMaxFlex}}) {
    DDX_BFText(dx, static_cast<int>(id), *value);
    ui::DDV_MinMaxDouble(dx, *value, 0, 100);
  }
  ui::DDX_Text(dx, kSurcharge, surcharge);
  DDX_BFText(dx, kMaxWithoutZirk, maxWithoutZirk);
  ui::DDV_MinMaxDouble(dx, maxWithoutZirk, 0.1, 3);
  DDX_BFText(dx, kMaxVolumeCold, maxVolumeCold);
  ui::DDV_MinMaxDouble(dx, maxVolumeCold, 0.1, 3);
  for (auto [id, value] : {std::pair{kDimFalling, &dimFalling},
                           {kConsiderNe, &considerNe},
                           {kRecalcMaterial, &recalcMaterial},
                           {kPipesSingly, &pipesSingly},
                           {kRingMains, &ringMains},
                           {kManufacturerZeta, &manufacturerZeta},
                           {kCompareZeta, &compareZeta},
                           {kEjectionCheck, &ejectionCheck}})
    ui::DDX_Check(dx, static_cast<int>(id), *value);
  DDX_BFText(dx, kTestTemperature, testTemperature);
  ui::DDV_MinMaxDouble(dx, testTemperature, 0, 75);
  DDX_BFText(dx, kTestTime, testTime);
  ui::DDV_MinMaxDouble(dx, testTime, 1, 30);

  if (dx->m_bSaveAndValidate) {
    // The conversion needs the unit in which the fields were shown, so pressureUnit must not
    // change between showing them and reading them.
    pMinTol = pressureToPa(pMinTolShown, pressureUnit);
    maxStaticPressure = pressureToPa(maxStaticShown, pressureUnit);
  } else {
    const std::string unit = getPressureUnitText(pressureUnit);
    SetDlgItemText(30042, unit);
    SetDlgItemText(30048, unit);
  }
}

// Reads the controls and shows the members again, which also updates fields that depend on others.
// With showAlways this happens even after a rejected reading; without it a rejected entry stays as
// typed. The result tells whether the reading was accepted.
bool C1988ConfigDlg::refresh(bool showAlways) {
  exchanging_ = true;
  const bool taken = UpdateData(ui::TRUE);
  if (taken || showAlways) UpdateData(ui::FALSE);
  exchanging_ = false;
  return taken;
}

void C1988ConfigDlg::OnStandardVelocities() {
  exchanging_ = true;
  // The other fields are read first, because applyStandardVelocities() writes all members to the
  // controls and would otherwise overwrite entries not yet taken over.
  UpdateData(ui::TRUE);
  exchanging_ = false;
  applyStandardVelocities();
}

void C1988ConfigDlg::applyStandardVelocities() {
  ConfigDlgVelocities v{};
  // A method without standard velocities keeps the current ones, but the controls are still
  // refreshed.
  if (ConfigDlgStandardVelocities(method, v)) {
    vMax1 = v.v1;
    vMax2 = v.v2;
    vMax3 = v.v3;
    vMaxD = v.vd;
    vMaxFlex = v.vflex;
  }
  exchanging_ = true;
  UpdateData(ui::FALSE);
  exchanging_ = false;
}

void C1988ConfigDlg::OnMethodChanged() {
  exchanging_ = true;
  // The fields are read while pressureUnit is still that of the old method. With unit 1, a
  // displayed 500 is stored as 50000 Pa; only then does the switch below set the new unit, which
  // shows the same pressure as 50 if it is unit 4.
  UpdateData(ui::TRUE);
  exchanging_ = false;
  const int item = methodCombo_.GetCurSel();
  // With no line selected the method and everything that depends on it stay unchanged.
  if (item < 0) return;
  method = static_cast<int>(methodCombo_.GetItemData(item));
  std::string text = langText("Bei der Umstellung des Verfahrens werden angepasst:");
  for (const char* line : {"Gebäudetyp und Druckeinheit", "Gleichzeitigkeitsansätze", "Geschwindigkeiten",
                           "pauschaler Druckverlustzuschlag"})
    text += "\n- " + langText(line);
  // The message only informs; there is no way back from here, and the values are changed after it
  // is closed.
  mvkMessageBox(text, os::MB_ICONINFORMATION);
  switch (method) {
    case C1988Config::kDin1988_3:
      buildingType = 1, pressureUnit = 1, vZirk = 0.5, surcharge = 0;
      break;
    case C1988Config::kVewin:
      // The detour through float keeps its value, about 0.69999999, so vZirk is not equal to the
      // double 0.7 in an exact comparison.
      buildingType = 1, pressureUnit = 4, vZirk = static_cast<double>(0.7f), surcharge = 20;
      break;
    case C1988Config::kDin1988_300:
      buildingType = 1, pressureUnit = 5, vZirk = 0.5, surcharge = 0;
      break;
    case C1988Config::kSvgw:
      // Type 10 is the only one fillBuildingTypes() offers for this method. This is also the only
      // case that switches the manufacturer's zeta values on; the others leave that setting alone.
      buildingType = 10, pressureUnit = 4, vZirk = 0.5, surcharge = 0, manufacturerZeta = 1;
      break;
    default:
      break;
  }
  // The list and the labels depend on the method and type just set. applyStandardVelocities()
  // comes last, because its exchange shows all the new values together.
  fillBuildingTypes();
  setVelocityLabels();
  applyStandardVelocities();
}

void C1988ConfigDlg::OnBuildingTypeChanged() {
  exchanging_ = true;
  UpdateData(ui::TRUE);
  const int item = buildingCombo_.GetCurSel();
  // The type is set between reading and showing, so a missing selection leaves the old one in
  // place.
  if (item >= 0) buildingType = static_cast<int>(buildingCombo_.GetItemData(item));
  UpdateData(ui::FALSE);
  exchanging_ = false;
}

void C1988ConfigDlg::OnOK() {
  ui::CWaitCursor wait;
  exchanging_ = true;
  const bool taken = UpdateData(ui::TRUE);
  exchanging_ = false;
  // A rejected entry keeps the dialog open, and the configuration has not been touched yet.
  if (!taken) return;
  C1988Config& config = getC1988Config();
  MARVEKVARS& vars = getPotableVars();
  config.useHeights = useHeights;
  config.useLengths = useLengths;
  config.heightFactor = heightFactor;
  config.lengthFactor = lengthFactor;
  const int drawingType = vars.getIntValue("MCDB_ZEICHNUNGSTYP", kVarsDrawing, 1);
  // Drawing types 1, 3 and 4 give mode 1 and all others give mode 2.
  config.componentHeightMode = drawingType == 1 || drawingType == 3 || drawingType == 4 ? 1 : 2;
  config.pressureUnit = pressureUnit;
  config.surcharge = surcharge;
  config.buildingType = buildingType;
  config.considerNe = considerNe;
  const double coldKelvin = coldWater + 273.15;
  // The limit in the dialog is rounded to two decimals and can lie just above the hot water
  // temperature. At 328.146 K it is 55, and an entry of 55 would be 328.15 K; the configuration
  // then keeps its old value.
  if (coldKelvin <= config.tempHotWater) config.tempColdWater = coldKelvin;
  config.maxStaticPressure = maxStaticPressure;
  config.pMinTol = pMinTol;
  config.vMax1 = vMax1;
  config.vMax2 = vMax2;
  config.vMax3 = vMax3;
  config.vMaxD = vMaxD;
  config.vMaxFlex = vMaxFlex;
  config.vZirk = vZirk;
  config.dimFalling = dimFalling;
  config.pipeListSingle = pipesSingly;
  config.alwaysRecalcMaterial = recalcMaterial;
  // This tests the stored setting, as the member is copied only further down.
  if (config.btParameterChooseAll == 1) config.btParameterSelection.clear();

  int drawingMarking = 0;
  if (!vars.getInt("MARKIEREN_1988", &drawingMarking, kVarsDrawingFirst)) drawingMarking = 0;
  // The report entities are erased only when marking goes from on to off. The old state has to be
  // read before setInt() replaces it below.
  if (marking == 0 && drawingMarking != 0) eraseReportEntities();
  vars.setInt("MARKIEREN_1988", &marking, kVarsDrawingFirst);
  vars.setDouble("TW_SUCHRADIUS", &searchRadius, kVarsDrawingFirst);

  config.maxVolumeWithoutZirk = maxWithoutZirk;
  config.maxVolumeCold = maxVolumeCold;
  config.ringMains = ringMains;
  config.manufacturerZeta = manufacturerZeta;
  config.compareZeta = compareZeta;
  // The comparison must come before the new method is stored. A change of method discards the
  // calculation state altogether.
  const bool methodChanged = method != config.method;
  if (methodChanged) {
    config.calcLevel = C1988Config::kNothing;
    config.method = method;
  }
  setAusstossPruefung(ejectionCheck);
  setPrueftemperatur(testTemperature);
  setPruefzeit(testTime);
  CZetaTabellen::GetInstance().takeZetaSwitches();
  // Both comparisons need the old settings, so the two assignments after this block must not move
  // above it. If neither setting changed, a level above kCaptured drops to kCaptured and any other
  // is kept; otherwise the level falls to kNothing.
  if (config.inlinerZirkulation == inlinerZirkulation &&
      config.btParameterChooseAll == btParameterChooseAll) {
    if (config.calcLevel > C1988Config::kCaptured) config.calcLevel = C1988Config::kCaptured;
  } else {
    config.calcLevel = C1988Config::kNothing;
  }
  config.inlinerZirkulation = inlinerZirkulation;
  config.btParameterChooseAll = btParameterChooseAll;
  config.alwaysRecalcMaterial = recalcMaterial;
  config.Save();
  EndDialog(ui::IDOK);
}

void C1988ConfigDlg::OnCancel() {
  ui::CWaitCursor wait;
  C1988Config& config = getC1988Config();
  // Cancelling copies no member back, but the parameter selection is still cleared when the stored
  // setting is to choose all.
  if (config.btParameterChooseAll == 1) config.btParameterSelection.clear();
  EndDialog(ui::IDCANCEL);
}

ui::LRESULT C1988ConfigDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_HELP) {
    ShowProgramHelp();
    return ui::TRUE;
  }
  if (message == ui::WM_SIZE && wParam == kConfigDlgSizeMinimized) {
    // Minimising holds the handler in waitForReturn(); afterwards the window is restored, so the
    // dialog does not remain minimised.
    waitForReturn();
    ShowWindow(kConfigDlgShowRestore);
    return 0;
  }
  // Commands that arrive during an exchange skip the handlers and go to the base class.
  if (message == ui::WM_COMMAND && !exchanging_) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (code == ui::BN_CLICKED) {
      switch (id) {
        case kStandardVelocities:
          OnStandardVelocities();
          return 0;
        case kManufacturerZeta:
        case kRingMains:
        case kCompareZeta:
        case kEjectionCheck:
          // Other controls depend on these check boxes, such as the test values that
          // kEjectionCheck makes editable, so the display is refreshed even if some entry is
          // rejected.
          refresh(true);
          return 0;
        case kConsiderNe:
          refresh(false);
          return 0;
        case ui::IDHELP:
          ShowProgramHelp();
          return 0;
        default:
          break;
      }
    } else if (code == ui::CBN_SELCHANGE && id == kMethod) {
      OnMethodChanged();
      return 0;
    } else if (code == ui::CBN_SELCHANGE && id == kBuildingType) {
      OnBuildingTypeChanged();
      return 0;
    } else if (code == ui::EN_KILLFOCUS) {
      switch (id) {
        case kPMinTol:
        case kVMax1:
        case kVMax2:
        case kVMax3:
        case kVMaxD:
        case kColdWater:
        case kVMaxFlex:
        case kMaxStatic:
        case kMaxWithoutZirk:
        case kSurcharge:
        case kTestTemperature:
        case kTestTime:
          // Leaving one of these fields reads and checks the whole dialog at once, and a rejected
          // entry is not overwritten.
          refresh(false);
          return 0;
        default:
          break;
      }
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

intptr_t showCalcSettingsDialog(ui::CWnd* parent) {
  auto dialog = std::make_unique<C1988ConfigDlg>(parent);
  const intptr_t result = dialog->DoModal();
  // Saves only after OK and only if a configuration exists; the dialog's result is returned in
  // either case.
  if (result == ui::IDOK && getC1988ConfigPtr()) getC1988ConfigPtr()->Save();
  return result;
}

void installCalcSettingsCommand() {
  // The command opens the dialog without a parent window and ignores its result.
  getPotableCommands().runCalcSettingsDialog = [] { showCalcSettingsDialog(nullptr); };
}
