/*
 * Edits a consumer: its flows, minimum pressure, DN, height, flush volumes and whether it counts
 * for the peak flow. The dialog works on two sets of values, the fixture's master data and the
 * consumer's own overrides, where a negative own flow or pressure means that the fixture's value
 * applies. DoDataExchange merges both into the shown values and, on saving, stores an override
 * only where the user departed from the fixture. Refresh runs that cycle once in each direction,
 * so locks and fonts follow each edit. editVerbraucher copies the data in and writes it back.
 */
#include "VerbraucherDlg.h"

#include "ComponentDialogs.h"
#include "Config1988.h"
#include "ModuleHelpers.h"
#include "MvkToolTipCtrl.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "PotableCadApp.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "Verbraucher.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void verbraucherDlgReadOnly(ui::CWnd& dialog, int id, bool readOnly) {
  if (ui::CWnd* field = dialog.GetDlgItem(id)) field->SendMessage(ui::EM_SETREADONLY, readOnly ? 1 : 0, 0);
}

// A flow in l/s with two decimals ("0.10"); a value that two decimals would change keeps the number
// exchange's own form, so that confirming the dialog does not turn it into an own value.
void verbraucherDlgShowFlow(ui::CWnd& dialog, int id, float flow) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", flow);
  // 0.1 prints as "0.10" and is within the tolerance, so the short form is shown. 0.123 prints as
  // "0.12", which is off by 0.003, so the field keeps the text it already has. Above 1 l/s the
  // tolerance grows with the flow.
  if (std::fabs(std::strtod(text, nullptr) - flow) <= 1e-6 * std::max(1.0, std::fabs(double(flow))))
    dialog.SetDlgItemText(id, text);
}
}  // namespace

CVerbraucherDlg::CVerbraucherDlg(Verbraucher* edited, ui::CWnd* parent)
    : CDllDialog(IDD, parent), point(edited) {
  // The dialog runs template 30078 but keeps its help under the id of its first template.
  m_nIDHelp = kHelpId;
  own.givenHeight = 0;
  own.peakFlowMode = 2;
}

CVerbraucherDlg::~CVerbraucherDlg() = default;

CCalcDlg::CCalcDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CCalcDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  showDlgItem(this, kColdChoice, !choiceHidden);
  return ui::TRUE;
}

void CCalcDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kTime, usageTime);
  ui::DDX_Check(dx, kColdChoice, coldChoice);
}

void CVerbraucherDlg::OnCalcFlushQuantity() {
  // The calculation uses the members, so the fields are read first; input that fails validation
  // ends it here.
  if (!UpdateData(ui::TRUE)) return;
  // The flow of a side: its continuous flow when there is one, else its design flow (l/s).
  auto sideFlow = [](float ownContinuous, float fixtureContinuous, float ownFlow, float fixtureFlow) {
    // An own value of 0 or more overrides the fixture's, even when it is 0. An own continuous flow
    // of 0 therefore switches to the design flow. The factor 1000 turns m³/s into l/s.
    const double continuous = ownContinuous >= 0 ? ownContinuous : fixtureContinuous;
    return 1000.0 * (continuous > 0 ? continuous : (ownFlow >= 0 ? ownFlow : fixtureFlow));
  };
  // A side without pipes counts as no flow, whatever its values say.
  const double cold =
      point->coldPipes > 0 ? sideFlow(own.qkd, fixture.getQKD(), own.qkw, fixture.getQKW()) : 0.0;
  const double warm =
      point->warmPipes > 0 ? sideFlow(own.qwd, fixture.getQWD(), own.qww, fixture.getQWW()) : 0.0;
  if (cold <= 0 && warm <= 0) {
    mvkMessageBox(langText("Es ist kein Volumenstrom eingestellt.\nBitte prüfen."), os::MB_ICONINFORMATION,
                  "");
    return;
  }
  // The cold side is used when it has a flow, else the warm one; the check above guarantees that
  // the divisor is positive. A quantity of 9 at 0.15 l/s gives a time of 60.
  const double time = flushQuantity / (cold > 0 ? cold : warm);
  const double proposed = std::round(time * 10) / 10;
  CCalcDlg calc(this);
  calc.usageTime = proposed;
  calc.coldChoice = 1;
  // The side matters only when both flow and differ, so the choice is hidden otherwise.
  calc.choiceHidden = cold == warm || cold <= 0 || warm <= 0;
  // The quantity changes only if the time was changed. A quantity of 10 at 0.15 l/s proposes 66.7,
  // and multiplying that back would give 10.005 although nothing was edited.
  if (calc.DoModal() == ui::IDOK && std::round(calc.usageTime * 10) / 10 != proposed) {
    const double flow = calc.choiceHidden ? (cold > 0 ? cold : warm) : (calc.coldChoice ? cold : warm);
    flushQuantity = static_cast<float>(calc.usageTime * flow);
  }
  UpdateData(ui::FALSE);
}

// Fills the volume list for flush plates and leaves it empty for other kinds. Each entry carries
// its volume as item data, with 0 standing for the design volume; OnSelchangeVolumeList reads that
// data back, so the texts can change freely.
void CVerbraucherDlg::FillVolumeList() {
  ui::HWND list = ui::GetDlgItem(m_hWnd, kVolumeList);
  if (!list) return;
  ui::SendMessage(list, ui::CB_RESETCONTENT, 0, 0);
  if (!point || point->kind != Verbraucher::kFlushPlate) return;
  const std::string litres = langText("Liter");
  auto add = [list](const std::string& text, int volume) {
    const auto index = ui::SendMessage(list, ui::CB_ADDSTRING, 0, reinterpret_cast<ui::LPARAM>(text.c_str()));
    ui::SendMessage(list, ui::CB_SETITEMDATA, static_cast<ui::WPARAM>(index), volume);
  };
  // A positive volume is a fixed choice and is shown as it is. A value of 0 or below stands for
  // the design case, where its magnitude goes through roundUpToFlushStep.
  const double design = coldFlushVolume > 0
                            ? coldFlushVolume
                            : roundUpToFlushStep(std::fabs(static_cast<double>(coldFlushVolume)));
  char text[128];
  // A design volume of 6 appears as "<6 Liter>" after the caption; for 0 the unit is left out and
  // "<0>" remains.
  std::snprintf(text, sizeof text, "%s <%.0f%s> ", langText("Auslegung").c_str(), design,
                design > 0 ? (" " + litres).c_str() : "");
  add(text, 0);
  for (int step : {3, 4, 5, 6, 7, 9}) add(std::to_string(step) + " " + litres, step);
  const int selected = coldFlushVolume > 0 ? static_cast<int>(coldFlushVolume) : 0;
  const int count = static_cast<int>(ui::SendMessage(list, ui::CB_GETCOUNT, 0, 0));
  // The last entry is selected when no item data matches, for example for a fixed volume of 8,
  // which has no entry. Fractions are cut off before the comparison, so 4.5 selects 4.
  int match = count - 1;
  for (int i = 0; i < count; ++i)
    if (ui::SendMessage(list, ui::CB_GETITEMDATA, static_cast<ui::WPARAM>(i), 0) == selected) {
      match = i;
      break;
    }
  ui::SendMessage(list, ui::CB_SETCURSEL, static_cast<ui::WPARAM>(match), 0);
}

// The codes are compared exactly, and an unknown or empty code gives "-".
std::string CVerbraucherDlg::getFixtureKindText(const std::string& code) {
  static const char* const kinds[][2] = {{"WT", "Waschtisch"}, {"DU", "Duschwanne"},
                                         {"BW", "Badewanne"},  {"BI", "Sitzwaschbecken"},
                                         {"UR", "Urinal"},     {"AV", "Auslaufventil"}};
  for (const auto& kind : kinds)
    if (code == kind[0]) return langText(kind[1]);
  return "-";
}

ui::BOOL CVerbraucherDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  // The fonts must exist before UpdateControls and UpdateData run below, as both apply them to the
  // fields.
  fonts_.create(*this);
  if (GetDlgItem(kCalculator) && calculator_.SubclassDlgItem(kCalculator, this)) {
    PotableCadApp* app = getPotableCadApp();
    calculator_.SetBitmapId(kCalculatorBitmap, app ? app->instance() : nullptr, 0);
    ui::CWnd* calculator = &calculator_;
    toolTip_ = std::make_unique<mvkToolTipCtrl>();
    toolTip_->Create(this, 0);
    MVKTOOLTIPINFOEX info;
    info.dwFlags = 0x1048;
    info.strTitle = langText("Spülmenge berechnen");
    info.strText = langText("Hier kann über eine Nutzungszeitvorgabe-\ndie Spülmenge berechnet werden.");
    toolTip_->addTool(calculator, &info, app ? app->instance() : nullptr);
  }
  UpdateControls();
  FillVolumeList();
  SetWindowText(componentDialogTitle(point ? point->getDisplayName() : std::string()));
  // A point drawn along z starts with the given height, because UpdateControls disables both
  // drawing options for it.
  if (point && point->heightAlongZ) heightMode = 2;
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

// Loading computes the shown values from own and fixture data before the fields are filled. Saving
// reads the fields into the same members and then decides which of them become own values. The
// four flows run through parallel arrays in the order cold, warm, cold continuous, warm
// continuous, so fixtures, owns, shown_ and fields must keep the same order.
void CVerbraucherDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  const float fixtures[4] = {fixture.getQKW(), fixture.getQWW(), fixture.getQKD(), fixture.getQWD()};
  float* owns[4] = {&own.qkw, &own.qww, &own.qkd, &own.qwd};
  if (!dx->m_bSaveAndValidate) {
    for (int i = 0; i < 4; ++i) shown_[i] = (*owns[i] >= 0 ? *owns[i] : fixtures[i]) * 1000.0f;
    shownDn_ = own.dn > 0 ? own.dn : (fixture.dn >= 0 ? fixture.dn : 0);
    shownPressure_ =
        convertPressure(own.minFlowPressure >= 0 ? own.minFlowPressure : fixture.getMinFlowPressure(), -1);
    // A flushing point keeps its volumes in the point itself, so each load takes them from there
    // again, without the sign and rounded to two decimals.
    if (point && point->kind == Verbraucher::kFlushingPoint) {
      coldFlushVolume = static_cast<float>(std::round(std::fabs(point->coldFlushVolume) * 100) / 100);
      warmFlushVolume = static_cast<float>(std::round(std::fabs(point->warmFlushVolume) * 100) / 100);
    }
    // Called on each load, so that locks and fonts match the own values just merged.
    UpdateControls();
    std::string resolved;
    if (point && point->getUsageCount() == 1)
      resolved = " (" + langText("@Spitzendurchfluss@berücksichtigt") + ")";
    else if (point && point->getUsageCount() == 0)
      resolved = " (" + langText("@Spitzendurchfluss@nicht berücksichtigt") + ")";
    // The automatic mode also names its outcome for this point: counted for a usage count of 1,
    // not counted for 0, and nothing added for other counts.
    SetDlgItemText(kModeAuto, langText("@Spitzendurchfluss@automatisch") + resolved);
    std::string group = langText("Einstellungen dieser Entnahmestelle");
    const std::string kind = point ? getFixtureKindText(point->fixtureKind) : std::string();
    if (!kind.empty()) group += " (" + kind + ")";
    SetDlgItemText(kGroupCaption, group);
  }
  ui::DDX_Text(dx, kHeightCaption, heightCaption);
  ui::DDX_Text(dx, kCaptureHint, captureHint);
  ddxRadioTriple(dx, {kModeOff, kModeOn, kModeAuto}, peakFlowMode);
  const int fields[4] = {kColdFlow, kWarmFlow, kColdContinuous, kWarmContinuous};
  for (int i : {2, 3, 0, 1}) {
    DDX_BFText(dx, fields[i], shown_[i]);
    // Must follow DDX_BFText, because it replaces the text which that call has just put into the
    // field.
    if (!dx->m_bSaveAndValidate) verbraucherDlgShowFlow(*this, fields[i], shown_[i]);
    ui::DDV_MinMaxFloat(dx, shown_[i], 0.0f, 1000.0f);
  }
  DDX_BFText(dx, kPressure, shownPressure_);
  // The field holds the display unit, so the limits are converted as well.
  ui::DDV_MinMaxFloat(dx, shownPressure_, convertPressure(0.0f, -1), convertPressure(1e10f, -1));
  DDX_PressureUnitText(dx, kPressureUnit);
  ui::DDX_Text(dx, kDn, shownDn_);
  ui::DDV_MinMaxInt(dx, shownDn_, 0, 10000);
  ddxRadioTriple(dx, {kHeightFromDrawing, kHeightFromDrawingAlways, kHeightGiven}, heightMode);
  DDX_BFText(dx, kHeight, height);
  DDX_BFText(dx, kFlushQuantity, flushQuantity);
  const bool flushing = point && point->kind == Verbraucher::kFlushingPoint;
  // A side without pipes has its field disabled; skipping the exchange leaves its member
  // untouched.
  if (flushing && point->coldPipes > 0) {
    DDX_BFText(dx, kColdFlushVolume, coldFlushVolume);
    ui::DDV_MinMaxFloat(dx, coldFlushVolume, 0.0f, 300.0f);
  }
  if (flushing && point->warmPipes > 0) {
    DDX_BFText(dx, kWarmFlushVolume, warmFlushVolume);
    ui::DDV_MinMaxFloat(dx, warmFlushVolume, 0.0f, 300.0f);
  }
  if (!dx->m_bSaveAndValidate) return;
  // A value left as shown stays the fixture's.
  const float pressure = convertPressureToPa(shownPressure_, -1);
  if (own.minFlowPressure >= 0 || std::fabs(pressure - fixture.getMinFlowPressure()) > 1e-5f)
    own.minFlowPressure = pressure;
  // With a fixture flow of 0.0001 m³/s the field shows 0.10. Left alone, the difference is within
  // the tolerance and the own value stays negative; entering 0.15 stores 0.00015. Once set, an own
  // value remains one even if the fixture's number is typed again, until OnResetToMasterData
  // clears it.
  for (int i = 0; i < 4; ++i)
    if (*owns[i] >= 0 || std::fabs(shown_[i] - fixtures[i] * 1000.0f) > 1e-5f) *owns[i] = shown_[i] * 0.001f;
  // Typing 0 over an own DN stores 0, which the load branch treats as no own DN, so the fixture's
  // DN appears again.
  if (own.dn > 0 || shownDn_ != (fixture.dn >= 0 ? fixture.dn : 0)) own.dn = static_cast<int16_t>(shownDn_);
  // An entered flush volume that differs from the shown one is fixed by hand.
  if (flushing) {
    if (std::fabs(coldFlushVolume - std::fabs(point->coldFlushVolume)) > 0.0001f)
      point->coldFlushVolume = coldFlushVolume;
    if (std::fabs(warmFlushVolume - std::fabs(point->warmFlushVolume)) > 0.0001f)
      point->warmFlushVolume = warmFlushVolume;
  }
}

// Works from the members and the point, not from the fields. After a change in the dialog the
// fields must therefore be saved first, as Refresh does.
void CVerbraucherDlg::UpdateControls() {
  if (!point) return;
  const bool flushing = point->kind == Verbraucher::kFlushingPoint;
  for (int id : {int{kWarmFlushVolume}, int{kColdFlushVolume}, 30158, 30157}) showDlgItem(this, id, flushing);
  showDlgItem(this, kResetFlush, flushing);
  showDlgItem(this, kVolumeList, point->kind == Verbraucher::kFlushPlate);
  showDlgItem(this, 30106, point->kind == Verbraucher::kFlushPlate || flushing);
  if (flushing) {
    enableDlgItem(this, kWarmFlushVolume, point->warmPipes > 0);
    enableDlgItem(this, 30158, point->warmPipes > 0);
    enableDlgItem(this, kColdFlushVolume, point->coldPipes > 0);
    enableDlgItem(this, 30157, point->coldPipes > 0);
    // A flushing point is described by its cold and warm volumes, so the single flush quantity is
    // disabled.
    for (int id : {30105, 30107, 21114, int{kFlushQuantity}}) enableDlgItem(this, id, false);
  }
  enableDlgItem(this, kHeightFromDrawing, !point->heightAlongZ);
  enableDlgItem(this, kHeightFromDrawingAlways, !point->heightAlongZ);
  // With medium 0 or 16 the flow fields of both sides stay open even without pipes; otherwise a
  // side without pipes is locked.
  const bool anyMedium = point->medium == 0 || point->medium == 16;
  const bool coldLocked = point->coldPipes == 0 && !anyMedium;
  const bool warmLocked = point->warmPipes == 0 && !anyMedium;
  // A point that is left out of the peak flow, by choice or by the automatic mode, has its flows
  // and pressure locked.
  const bool notCounted = peakFlowMode == 0 || (peakFlowMode == 2 && point->getUsageCount() == 0);
  verbraucherDlgReadOnly(*this, kColdFlow, coldLocked || notCounted);
  verbraucherDlgReadOnly(*this, kColdContinuous, coldLocked || notCounted);
  verbraucherDlgReadOnly(*this, kWarmFlow, warmLocked || notCounted);
  verbraucherDlgReadOnly(*this, kWarmContinuous, warmLocked || notCounted);
  verbraucherDlgReadOnly(*this, kPressure, notCounted);
  enableDlgItem(this, kReset,
                own.qkw >= 0 || own.qww >= 0 || own.qkd >= 0 || own.qwd >= 0 || own.minFlowPressure >= 0 ||
                    own.dn >= 0);
  // The flag tells whether the field shows an own value, so overrides can be told apart from
  // master data.
  fonts_.apply(*this, kColdContinuous, own.qkd >= 0);
  fonts_.apply(*this, kWarmContinuous, own.qwd >= 0);
  fonts_.apply(*this, kColdFlow, own.qkw >= 0);
  fonts_.apply(*this, kWarmFlow, own.qww >= 0);
  fonts_.apply(*this, kPressure, own.minFlowPressure >= 0);
  fonts_.apply(*this, kDn, own.dn > 0);
  if (flushing) {
    fonts_.apply(*this, kWarmFlushVolume, point->hasWarmFlushVolume());
    fonts_.apply(*this, kColdFlushVolume, point->hasColdFlushVolume());
  }
  enableDlgItem(this, kResetFlush, point->hasColdFlushVolume() || point->hasWarmFlushVolume());
}

// Saving first turns typed text into own values, and loading then redraws texts, locks and fonts
// from them. If validation fails the fields are not reloaded, so the typed text is not
// overwritten.
void CVerbraucherDlg::Refresh() {
  if (UpdateData(ui::TRUE)) UpdateData(ui::FALSE);
}

ui::LRESULT CVerbraucherDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The handlers below use the point without checking it, so without one the messages go straight
  // to the base class.
  if (message != ui::WM_COMMAND || !point) return CDllDialog::WindowProc(message, wParam, lParam);
  const int id = ui::LOWORD(wParam);
  const int code = ui::HIWORD(wParam);
  if (code == ui::BN_CLICKED && (id == kHeightFromDrawing || id == kHeightFromDrawingAlways)) {
    const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
    if (id == kHeightFromDrawingAlways)
      OnHeightFromDrawingAlways();
    else
      OnHeightFromDrawing();
    return result;
  }
  // Filling the field from code raises EN_CHANGE too. The focus check lets only changes made while
  // the user is in the field switch to the given height.
  if (code == ui::EN_CHANGE && id == kHeight && GetFocus() == GetDlgItem(kHeight)) {
    OnHeightEdited();
    return 0;
  }
  if (code == ui::BN_CLICKED && (id == kModeOff || id == kModeOn || id == kModeAuto)) {
    // The base class handles the click first, so that Refresh reads the buttons afterwards.
    const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
    Refresh();
    return result;
  }
  if (code == ui::CBN_SELCHANGE && id == kVolumeList) {
    OnSelchangeVolumeList();
    return 0;
  }
  if (code == ui::BN_CLICKED && id == kCalculator) {
    OnCalcFlushQuantity();
    return 0;
  }
  if (code == ui::BN_CLICKED && id == kReset) {
    OnResetToMasterData();
    return 0;
  }
  if (code == ui::BN_CLICKED && id == kResetFlush) {
    OnResetFlushVolumes();
    return 0;
  }
  // Leaving one of these fields takes over its value at once, so a departure from the fixture
  // shows up before the dialog is confirmed.
  if (code == ui::EN_KILLFOCUS &&
      (id == kWarmContinuous || id == kColdContinuous || id == kWarmFlow || id == kColdFlow ||
       id == kPressure || id == kWarmFlushVolume || id == kColdFlushVolume || id == kDn)) {
    Refresh();
    return 0;
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

void CVerbraucherDlg::OnHeightFromDrawing() {
  // Saves the other fields first, because the load at the end rewrites them all from the members.
  UpdateData(ui::TRUE);
  height = 0;
  // The drawing's height counts here only if the configuration uses heights; otherwise the height
  // is 0. OnHeightFromDrawingAlways takes it regardless of that setting.
  if (getC1988Config().useHeights) height = drawingHeight();
  UpdateData(ui::FALSE);
}

void CVerbraucherDlg::OnHeightFromDrawingAlways() {
  UpdateData(ui::TRUE);
  height = drawingHeight();
  UpdateData(ui::FALSE);
}

// Typing in the height field selects the given height.
void CVerbraucherDlg::OnHeightEdited() {
  // Sets the button and the member directly. A full UpdateData would rewrite the height field
  // while the user is typing in it.
  checkGivenHeightButton(*this);
  heightMode = 2;
}

void CVerbraucherDlg::OnSelchangeVolumeList() {
  UpdateData(ui::TRUE);
  ui::HWND list = ui::GetDlgItem(m_hWnd, kVolumeList);
  const auto index = ui::SendMessage(list, ui::CB_GETCURSEL, 0, 0);
  // A negative index means no selection and keeps the volume. The design entry yields 0, which
  // FillVolumeList reads as not fixed.
  if (index >= 0)
    coldFlushVolume =
        static_cast<float>(ui::SendMessage(list, ui::CB_GETITEMDATA, static_cast<ui::WPARAM>(index), 0));
  UpdateData(ui::FALSE);
}

void CVerbraucherDlg::OnResetToMasterData() {
  // A value of -1 marks each item as not overridden. The fields are only loaded afterwards, since
  // saving them now would turn the old numbers into own values again.
  own.minFlowPressure = own.qkw = own.qww = own.qkd = own.qwd = -1;
  own.dn = -1;
  UpdateData(ui::FALSE);
}

void CVerbraucherDlg::OnResetFlushVolumes() {
  if (point->kind == Verbraucher::kFlushingPoint) {
    point->setColdFlushVolume(0);
    point->setWarmFlushVolume(0);
  }
  // Loading fetches the reset volumes from the point.
  UpdateData(ui::FALSE);
  UpdateControls();
}

// The point's height in the drawing, with its own height where it is drawn along z.
float CVerbraucherDlg::drawingHeight() const {
  float given = 0;
  if (point->heightAlongZ) point->queryConnection(5, &given, nullptr);
  return static_cast<float>(getDrawingHeightOf(*point) + given);
}

int editVerbraucher(Verbraucher& consumer, ui::CWnd* parent) {
  CVerbraucherDlg dialog(&consumer, componentDialogParent(parent));
  dialog.own = consumer.own;
  // The mode is kept as a separate member for the radio buttons and is put back into the own data
  // after the copy below.
  dialog.peakFlowMode = consumer.own.peakFlowMode;
  dialog.fixture = consumer.fixture;
  dialog.flushQuantity = consumer.flushQuantity;
  dialog.coldFlushVolume = consumer.coldFlushVolume;
  dialog.warmFlushVolume = consumer.warmFlushVolume;
  const EndHeightDialogStart height =
      startEndHeightDialog(consumer, consumer.own.heightMode, consumer.own.givenHeight);
  dialog.heightMode = height.mode;
  dialog.height = height.value;
  dialog.heightCaption = height.caption;
  dialog.captureHint = height.captureHint;
  return runComponentDialog(consumer, dialog, [&] {
    const float givenHeight = consumer.own.givenHeight;
    consumer.own = dialog.own;
    consumer.own.givenHeight = givenHeight;
    consumer.own.peakFlowMode = static_cast<uint8_t>(dialog.peakFlowMode);
    consumer.flushQuantity = dialog.flushQuantity;
    // For a flushing point DoDataExchange has already stored changed volumes in the point. The
    // dialog's copies have lost their sign, so writing them here would turn a negative volume into
    // a fixed one.
    if (consumer.kind != Verbraucher::kFlushingPoint) {
      consumer.warmFlushVolume = dialog.warmFlushVolume;
      consumer.coldFlushVolume = dialog.coldFlushVolume;
    }
    // This only informs: with a continuous flow and the peak flow switched on, the design flows of
    // the connected sides are not considered. Nothing is changed by the message.
    if (consumer.getQKD() + consumer.getQWD() > 0 && consumer.own.peakFlowMode == 1) {
      const double flows = (consumer.coldPipes > 0 ? consumer.getQKW() : 0.0) +
                           (consumer.warmPipes > 0 ? consumer.getQWW() : 0.0);
      if (flows > 0)
        mvkMessageBox(langText("Bei diesem Verbraucher wurde ein Dauerdurchfluß eingegeben.\nDie "
                               "Berechnungsdurchflüße werden daher nicht berücksichtigt."),
                      os::MB_ICONINFORMATION, "");
    }
    consumer.own.givenHeight = 0;
    consumer.own.heightMode = heightModeOfDialog(dialog.heightMode);
    // The modes are numbered differently: the given height is 2 in the dialog, while the consumer
    // is tested for 1 here. Other modes leave the stored height at 0.
    if (consumer.own.heightMode == 1) consumer.own.givenHeight = dialog.height;
  });
}
