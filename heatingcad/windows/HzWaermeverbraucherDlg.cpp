/*
 * Runs the modal editor for one heat consumer. OnInitDialog prepares the temperatures and rounded
 * values, DoDataExchange moves data between the controls and values_, and refresh derives the
 * enabled states and the valve or pump texts from values_ and consumer_. WindowProc routes the
 * events: a click on a radio button or check box reads the controls back before refreshing, while
 * typing a heat output or mass flow recalculates the other one. updating_ is raised while code
 * writes to controls, so that the change notifications it causes don't start another calculation.
 * Fitting and connection set choices write to consumer_ directly.
 */
#include "HzWaermeverbraucherDlg.h"

#include "ArticleDbImport.h"
#include "CadHelpers.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzSubsystem12.h"
#include "MatArtikelSet.h"
#include "NameRegistry.h"
#include "NumberExchange.h"
#include "PipeMedium.h"
#include "PumpenKatalogDlg.h"
#include "ReportUtil.h"
#include "VentilDatenbank.h"
#include "cad/ResBuf.h"
#include "os/CodePage.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Dialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using heating::Waermeverbraucher;

namespace {

// Maps a pair of radio buttons to 0 for the first and 1 for the second. On saving, value keeps its
// old content when neither button is checked, and a button that doesn't exist is skipped.
void hzWvRadio(ui::CDataExchange* dx, ui::HWND dialog, int first, int second, int& value) {
  const int ids[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    ui::HWND button = ui::GetDlgItem(dialog, ids[i]);
    if (!button) continue;
    if (dx->m_bSaveAndValidate) {
      if (ui::SendMessage(button, ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED) value = i;
    } else {
      ui::SendMessage(button, ui::BM_SETCHECK, value == i ? ui::BST_CHECKED : 0, 0);
    }
  }
}

std::string hzWvNumber(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The first application of the entity's data besides the module's own and its stock list, and its
// first text of at least four characters.
std::string hzWvForeignSetName(const RESBUFCLASS* list) {
  if (!list) return {};
  const CHeizungConfig* settings = getHeizungConfig();
  const std::string stockKey = settings ? settings->stockList : std::string();
  // Group code 1001 opens an application's section and 1000 is a string inside it. The flag is set
  // on entering the first section that is neither the module's own nor the stock list's.
  bool inForeign = false;
  for (const cad::ResItem& item : cad::itemsFromChain(list->Get())) {
    const std::string* text = std::get_if<std::string>(&item.value);
    if (item.restype == 1001 && text) {
      // The next application name ends the search, so a foreign section without a usable text
      // gives an empty name, even if a later section had one.
      if (inForeign) return {};
      inForeign = !os::EqualNoCaseUtf8(*text, "Marvek") && !os::EqualNoCaseUtf8(*text, stockKey);
    } else if (inForeign && item.restype == 1000 && text && text->size() >= 4) {
      return *text;
    }
  }
  return {};
}

}  // namespace

CWaermeverbraucherDlg::CWaermeverbraucherDlg(Waermeverbraucher& consumer,
                                             heating::HzConsumerDialogValues& values, ui::CWnd* parent)
    : CDllDialog(IDD, parent), consumer_(consumer), values_(values) {}

// Takes the heat capacity at the mean of supply and return, for example at 60 for 70/50. Without a
// medium it returns 0, so callers must check the result before dividing by it.
double CWaermeverbraucherDlg::heatCapacity() const {
  const CPipeMedium* medium = getHzPipeMedium();
  return medium ? medium->GetHeatCapacity((supplyTemperature_ + returnTemperature_) / 2.0) : 0.0;
}

void CWaermeverbraucherDlg::showSpread() {
  SetDlgItemText(kSpread, heating::hzFormatLang("bei %.1f K Spreizung", spread_));
}

ui::BOOL CWaermeverbraucherDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  std::string title = consumer_.getDisplayName();
  // Line pairs go first, so that "\r\n" becomes one blank; the loop below would turn it into two.
  // The search can resume at the same position because the blank put there can't match again.
  for (size_t at = title.find("\r\n"); at != std::string::npos; at = title.find("\r\n", at))
    title.replace(at, 2, " ");
  for (char& c : title)
    if (c == '\n' || c == '\r') c = ' ';
  SetWindowText(title);
  const CHeizungConfig* settings = getHeizungConfig();
  if (settings && settings->catalogueId == "USER") enableDlgItem(this, kConnectionSet, false);

  supplyTemperature_ = consumer_.calcValues->supplyTemperature;
  returnTemperature_ = consumer_.calcValues->returnTemperature;
  const double cp = heatCapacity();
  // The spread shown at the start follows from the stored output and flow, so it may differ from
  // supply minus return. With a heat capacity of 4186, output 1000 and flow 86 give 1000 / (86 /
  // 3600 * 4186) = 10.0 K. A zero flow or missing heat capacity would mean dividing by zero, hence
  // the fallback to the temperatures.
  if (values_.massFlow == 0 || cp <= 0)
    spread_ = std::fabs(supplyTemperature_ - returnTemperature_);
  else
    spread_ = roundHalfUp(std::fabs(values_.heatOutput / (values_.massFlow / 3600.0 * cp)), 2);
  showSpread();
  // The rounding changes the caller's values themselves, not just their display.
  values_.massFlow = roundHalfUp(values_.massFlow, 2);
  values_.waterContent = roundHalfUp(values_.waterContent, 2);

  NameRegistry& sets = getHzConnectionSystemRegistry();
  // A set name found in the entity's extended data takes precedence over the stored index, and is
  // added to the registry if it isn't there yet. A negative index means that no set is chosen.
  if (const std::string foreign = hzWvForeignSetName(consumer_.getXData()); !foreign.empty())
    values_.connectionSetIndex = sets.findOrAdd(foreign);
  SetDlgItemText(kSetInfo, Waermeverbraucher::connectionSetInfo(values_.connectionSetIndex >= 0
                                                                    ? sets.getAt(values_.connectionSetIndex)
                                                                    : ""));
  // Filling the edit fields raises EN_CHANGE. Without the flag, WindowProc would take that for
  // typing and recalculate flow or output during loading.
  updating_ = true;
  UpdateData(ui::FALSE);
  updating_ = false;
  refresh();
  return ui::TRUE;
}

void CWaermeverbraucherDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ui::DDX_Text(dx, kRoomNumber, values_.roomNumber);
  ui::DDX_Text(dx, kRoomName, values_.roomName);
  ui::DDX_Text(dx, kRoomTemperature, values_.roomTemperature);
  ui::DDX_Text(dx, kDesignation, values_.designation);
  ui::DDX_Text(dx, kModelText, values_.modelText);
  ui::DDX_Text(dx, kModelName, values_.modelName);
  ui::DDX_Text(dx, kHeight, values_.height);
  ui::DDX_Text(dx, kDepth, values_.depth);
  ui::DDX_Text(dx, kLength, values_.length);
  ui::DDX_Text(dx, kSections, values_.sections);
  ui::DDX_Text(dx, kHeatOutput, values_.heatOutput);
  // Mass flow is exchanged by hand, to show two decimals and to accept a decimal comma: "12,5" is
  // read as 12.5. Text that doesn't start with a number gives 0.
  if (dx->m_bSaveAndValidate) {
    std::string flow = GetDlgItemText(kMassFlow);
    for (char& c : flow)
      if (c == ',') c = '.';
    values_.massFlow = std::atof(flow.c_str());
  } else {
    SetDlgItemText(kMassFlow, hzWvNumber("%.2f", values_.massFlow));
    SetDlgItemText(kWaterContent, hzWvNumber("%.2f", values_.waterContent));
  }
  // Only the saving direction is needed here, since the branch above has already written the water
  // content with two decimals.
  if (dx->m_bSaveAndValidate) DDX_BFText(dx, kWaterContent, values_.waterContent);
  DDX_BFText(dx, kZeta, values_.zeta);
  DDX_BFText(dx, kApparatusDp, values_.apparatusDp);
  hzWvRadio(dx, m_hWnd, kZetaRadio, kApparatusRadio, values_.lossMode);
  hzWvRadio(dx, m_hWnd, kHeatOutputRadio, kMassFlowRadio, values_.flowMode);
  hzWvRadio(dx, m_hWnd, kValveRadio, kPumpRadio, values_.pumpMode);
  ui::DDX_Check(dx, kValveAutomatic, values_.valveAutomatic);
  ui::DDX_Check(dx, kWithReturn, values_.hasReturnFitting);
  ui::DDX_Check(dx, kReturnAutomatic, values_.returnAutomatic);
}

// Works from values_ and consumer_ and doesn't read the input fields. Callers therefore have to
// run UpdateData(TRUE) first, or the states would follow the previous input.
void CWaermeverbraucherDlg::refresh() {
  const CHeizungConfig* settings = getHeizungConfig();
  const int thkvAll = settings ? settings->thkvAll : 0;
  const int rlvAll = settings ? settings->rlvAll : 0;
  const bool pumpMode = values_.pumpMode == 1;

  // Of mass flow and heat output just the leading one can be edited, as the other is calculated
  // from it. The focus moves to the editable field on each refresh.
  setDlgItemReadOnly(this, kMassFlow, values_.flowMode != 1);
  setDlgItemReadOnly(this, kHeatOutput, values_.flowMode != 0);
  if (ui::CWnd* editable = GetDlgItem(values_.flowMode == 1 ? kMassFlow : kHeatOutput)) editable->SetFocus();
  enableDlgItem(this, kZeta, values_.lossMode == 0);
  enableDlgItem(this, kApparatusDp, values_.lossMode == 1);
  enableDlgItem(this, kWithReturn, !pumpMode);
  enableDlgItem(this, kChooseReturn, !pumpMode);

  // Valve mode drops the assigned pump, so switching to valve and back to pump leaves no pump
  // chosen.
  if (!pumpMode) {
    values_.pump.clear();
    const VentilDaten& valve = consumer_.valve;
    const VentilDaten& back = consumer_.returnFitting;
    SetDlgItemText(kValveText, ventilText(valve.manufacturer) + " " + ventilText(valve.type) + " " +
                                   ventilText(valve.version));
    SetDlgItemText(kValveKvMax, valve.presettings ? hzWvNumber("%6.3f", Waermeverbraucher::largestKv(valve))
                                                  : std::string());
    SetDlgItemText(kValveKv, consumer_.kvValve > 0 ? hzWvNumber("%6.3f", consumer_.kvValve) : std::string());
    SetDlgItemText(kValveSetting, Waermeverbraucher::presettingName(valve, consumer_.valveSetting));
    SetDlgItemText(kReturnText, ventilText(back.manufacturer) + " " + ventilText(back.type) + " " +
                                    ventilText(back.version));
    SetDlgItemText(kReturnKvMax, back.presettings ? hzWvNumber("%6.3f", Waermeverbraucher::largestKv(back))
                                                  : std::string());
    SetDlgItemText(kReturnKv, consumer_.kvReturnFitting > 0 ? hzWvNumber("%6.3f", consumer_.kvReturnFitting)
                                                            : std::string());
    SetDlgItemText(kReturnSetting, Waermeverbraucher::presettingName(back, consumer_.returnFittingSetting));
    SetDlgItemText(kLabelMax, heating::hzLang("kv maximal:"));
    SetDlgItemText(kLabelCurrent, heating::hzLang("kv berechnet:"));
    SetDlgItemText(kUnitMax, heating::hzLang("m³/h"));
    SetDlgItemText(kUnitCurrent, heating::hzLang("m³/h"));
    SetDlgItemText(kLabelSetting, heating::hzLang("Einstellung:"));
    SetDlgItemText(kUnitSetting, "");
    const int returnIds[] = {kChooseReturn, kReturnAutomatic, kReturnText,
                             kReturnKvMax,  kReturnKv,        kReturnSetting};
    // Without a return fitting the automatic choice is switched off in the value and in the check
    // box together; otherwise the next exchange would read the old check mark back in.
    if (!values_.hasReturnFitting) {
      values_.returnAutomatic = 0;
      if (ui::CWnd* box = GetDlgItem(kReturnAutomatic)) box->SendMessage(ui::BM_SETCHECK, 0, 0);
      for (int id : returnIds) enableDlgItem(this, id, false);
    } else if (rlvAll != 0) {
      for (int id : returnIds) enableDlgItem(this, id, id != kChooseReturn && id != kReturnAutomatic);
    } else {
      for (int id : returnIds) enableDlgItem(this, id, id != kChooseReturn || values_.returnAutomatic == 0);
    }
    enableDlgItem(this, kValveAutomatic, thkvAll == 0);
    enableDlgItem(this, kChooseValve, values_.valveAutomatic == 0 && thkvAll == 0);
    // This has to follow the enabling above, because it overrides it: with no valve data there is
    // nothing to choose from, whatever the automatic boxes say.
    const VentilDatenbank* valves = getHzVentilDatenbank();
    if (!valves || !valves->HasData()) {
      enableDlgItem(this, kChooseValve, false);
      enableDlgItem(this, kChooseReturn, false);
    }
  } else {
    // Pump mode reuses the valve's fields: the two kv fields show maximum and current pump
    // pressure, and the setting field shows the speed of the current curve. Labels and units are
    // therefore rewritten in both branches.
    const mvkPumpe* pump = values_.pump.getFirstPump();
    SetDlgItemText(
        kValveText,
        pump ? pump->getHerstellerName() + " " + pump->getSerienName() + " " + pump->name : std::string());
    const mvkPumpenKennlinie* curve = consumer_.currentCurve();
    SetDlgItemText(kValveKvMax, pump ? hzWvNumber("%.0f", consumer_.pumpMaxPressureAtFlow()) : std::string());
    SetDlgItemText(kValveKv, pump ? hzWvNumber("%.0f", consumer_.pumpPressureAtFlow()) : std::string());
    SetDlgItemText(kValveSetting, curve ? std::to_string(curve->speed) : std::string());
    enableDlgItem(this, kChooseValve, true);
    SetDlgItemText(kLabelMax, heating::hzLang("Pumpendruck max.:"));
    SetDlgItemText(kLabelCurrent, heating::hzLang("Pumpendruck akt.:"));
    SetDlgItemText(kUnitMax, "Pa");
    SetDlgItemText(kUnitCurrent, "Pa");
    SetDlgItemText(kLabelSetting, heating::hzLang("Drehzahl:"));
    SetDlgItemText(kUnitSetting, "1/min");
    enableDlgItem(this, kReturnAutomatic, false);
    enableDlgItem(this, kValveAutomatic, false);
  }
}

// Recalculates the heat output from the typed mass flow, provided the temperatures give a spread
// and a heat capacity is known; otherwise the output becomes 0.
void CWaermeverbraucherDlg::massFlowChanged() {
  const std::string text = GetDlgItemText(kMassFlow);
  // Input that looks unfinished is not evaluated: "12," or "12.0" may be on the way to "12.05". A
  // trailing zero without a separator, as in "120", is evaluated.
  if (text.empty() || text.back() == '.' || text.back() == ',' ||
      (text.back() == '0' && text.find_first_of(".,") != std::string::npos))
    return;
  std::string flow = text;
  for (char& c : flow)
    if (c == ',') c = '.';
  values_.massFlow = std::atof(flow.c_str());
  updating_ = true;
  // From here on the spread comes from the temperatures and replaces the one derived at the start.
  // With 70/50, heat capacity 4186 and flow 43, the output is 4186 * 20 * 43 / 3600, rounded to
  // 1000.
  spread_ = std::fabs(supplyTemperature_ - returnTemperature_);
  values_.heatOutput = static_cast<int32_t>(std::round(heatCapacity() * spread_ * values_.massFlow / 3600.0));
  SetDlgItemText(kHeatOutput, std::to_string(values_.heatOutput));
  showSpread();
  updating_ = false;
}

// The inverse of massFlowChanged: output 1000 at 70/50 and heat capacity 4186 gives 1000 / (4186 *
// 20) * 3600, rounded to a flow of 43.00.
void CWaermeverbraucherDlg::heatOutputChanged() {
  const std::string text = GetDlgItemText(kHeatOutput);
  if (text.empty()) return;
  values_.heatOutput = std::atoi(text.c_str());
  updating_ = true;
  spread_ = std::fabs(supplyTemperature_ - returnTemperature_);
  const double cp = heatCapacity();
  // Equal temperatures or an unknown heat capacity would divide by zero, so the mass flow then
  // keeps its last value and its field is left alone.
  if (cp > 0 && spread_ > 0) {
    values_.massFlow = roundHalfUp(values_.heatOutput / (cp * spread_) * 3600.0, 2);
    SetDlgItemText(kMassFlow, hzWvNumber("%.2f", values_.massFlow));
  }
  showSpread();
  updating_ = false;
}

void CWaermeverbraucherDlg::choosePump() {
  UpdateData(ui::TRUE);
  mvkPumpenKatalog catalogue;
  catalogue.loadAll("PMP_HZ");
  // The catalogue reads (static head, design flow, design head); a consumer has no static head.
  mvkPumpOperatingPoint point{heating::hzLang("Betriebspunkt"), 0, values_.massFlow * 2.7777777777e-07,
                              consumer_.pumpPressureAtFlow()};
  const mvkPumpe* chosen = catalogue.selectPump(true, false, values_.pump.getFirstPump(), point, point);
  if (!chosen) return;
  // The refusal comes before anything is assigned, so the previous pump stays.
  if (!chosen->decentral) {
    mvkMessageBox(heating::hzLang("Es wird nur die Auswahl von dezentralen Pumpen zugelassen."),
                  os::MB_ICONINFORMATION);
    return;
  }
  const bool hBlock = os::ToUpperUtf8(chosen->orderNumber).find("H-BLOCK") != std::string::npos;
  // A temporary consumer carries the dialog's connection code, so that the radiator kind can be
  // asked for without changing consumer_.
  Waermeverbraucher probe("", "", "", "", nullptr);
  probe.connectionCode = values_.connectionCode;
  const bool valveRadiator = probe.isValveRadiator();
  // A question comes up only when pump and radiator don't match: an H-BLOCK pump without a valve
  // radiator, or a valve radiator with another pump. The user may still assign it with Yes.
  const char* question =
      hBlock && !valveRadiator
          ? "Diese Pumpe ist nur für Ventilheizkörper geeignet.\nSoll die Pumpe dennoch zugewiesen werden?"
      : !hBlock && valveRadiator
          ? "Diese Pumpe ist nicht für Ventilheizkörper geeignet.\nSoll die Pumpe dennoch "
            "zugewiesen werden?"
          : nullptr;
  if (question && mvkMessageBox(heating::hzLang(question), os::MB_YESNO | os::MB_ICONQUESTION) != ui::IDYES)
    return;
  values_.pump.assignPump(chosen);
  refresh();
}

// Serves the valve and the return fitting alike; the flag selects the record, the automatic
// switch, the kv value and the fields that belong together.
void CWaermeverbraucherDlg::chooseFitting(bool returnFitting) {
  VentilDatenbank* valves = getHzVentilDatenbank();
  if (!valves) return;
  CHeizungConfig* settings = getHeizungConfig();
  UpdateData(ui::TRUE);
  // The choice works on the consumer's record itself: it stays when the dialog is cancelled.
  VentilDaten& fitting = returnFitting ? consumer_.returnFitting : consumer_.valve;
  const int kind = settings && settings->useAllValves ? kVentilAlle
                   : returnFitting                    ? kVentilRuecklauf
                                                      : kVentilThermostat;
  if (valves->AutoAuswahl(&fitting, kind, this) != 1) return;
  (returnFitting ? values_.returnAutomatic : values_.valveAutomatic) = 0;
  if (settings && fitting.manufacturer[0] && fitting.type[0]) {
    // Only the value 1 is raised to 2; 0 stays 0. refresh treats every non-zero value alike.
    int32_t& all = returnFitting ? settings->rlvAll : settings->thkvAll;
    if (all == 1) all = 2;
  }
  // Puts the automatic switch, just turned off by the manual choice, back into its check box.
  updating_ = true;
  UpdateData(ui::FALSE);
  updating_ = false;
  refresh();
  // This must come after refresh, which fills the same field from the stored setting. Here the
  // text is looked up for the newly chosen fitting at the calculated kv.
  std::string presetting;
  VentilDaten::GetVoreinstellung(&fitting, returnFitting ? consumer_.kvReturnFitting : consumer_.kvValve,
                                 presetting);
  SetDlgItemText(returnFitting ? kReturnSetting : kValveSetting, presetting);
}

// Passes the current set, side and article data to the service's dialog and takes the results over
// only when it returns 1. They go into the consumer at once and don't wait for this dialog's OK.
void CWaermeverbraucherDlg::chooseConnectionSet() {
  HzDialogServices* services = getHzDialogServices();
  if (!services) return;
  UpdateData(ui::TRUE);
  NameRegistry& sets = getHzConnectionSystemRegistry();
  const std::string name = values_.connectionSetIndex >= 0 ? sets.getAt(values_.connectionSetIndex) : "";
  HzAnschlussSetRequest request;
  request.title = heating::hzLang("Material am Heizkörper");
  request.setName = name;
  request.side = consumer_.articleGroupTag;
  request.count = consumer_.articleCount;
  request.articles = consumer_.articles->get();
  request.connectionCode = values_.connectionCode;
  if (!name.empty()) request.articleKey = Waermeverbraucher::connectionSetKey(values_.connectionCode);
  if (services->runAnschlussSetDialog(request) != 1) return;
  consumer_.articleCount = request.count;
  // Just the two side tags "#AL" and "#AR" are accepted; anything else is stored as no side.
  consumer_.articleGroupTag = request.side == "#AL" || request.side == "#AR" ? request.side : std::string();
  values_.connectionSetIndex = sets.findOrAdd(request.setName);
  SetDlgItemText(kSetInfo, Waermeverbraucher::connectionSetInfo(request.setName));
  refresh();
  int32_t index = values_.connectionSetIndex;
  consumer_.accessValue(40, &index, 0);
  consumer_.writeArticleValues();
}

ui::LRESULT CWaermeverbraucherDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (code == ui::BN_CLICKED) {
      switch (id) {
        case kZetaRadio:
        case kApparatusRadio:
        case kValveAutomatic:
        case kReturnAutomatic:
        case kWithReturn:
        case kHeatOutputRadio:
        case kMassFlowRadio:
        case kValveRadio:
        case kPumpRadio: {
          // The base class handles the click first; then the controls are read and the dependent
          // states renewed, so refresh sees the new selection.
          const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
          updating_ = true;
          UpdateData(ui::TRUE);
          updating_ = false;
          refresh();
          return result;
        }
        case kChooseValve:
          if (values_.pumpMode == 1)
            choosePump();
          else
            chooseFitting(false);
          return 0;
        case kChooseReturn:
          chooseFitting(true);
          return 0;
        case kConnectionSet:
          chooseConnectionSet();
          return 0;
        case kHelp:
          return 0;
        default:
          break;
      }
    }
    // Only typing in the leading field starts a calculation. The flowMode test and updating_
    // together keep the two fields from triggering each other.
    if (code == ui::EN_CHANGE && !updating_) {
      if (id == kMassFlow && values_.flowMode == 1) massFlowChanged();
      if (id == kHeatOutput && values_.flowMode == 0) heatOutputChanged();
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

// The dialog works on references, and clicks write into values before OK is pressed. The caller
// must go by the returned code and not by whether values has changed. Without a parent the main
// window is used.
int editHzConsumer(Waermeverbraucher& consumer, heating::HzConsumerDialogValues& values, ui::CWnd* parent) {
  CWaermeverbraucherDlg dialog(consumer, values, parent ? parent : ui::AfxGetMainWnd());
  return static_cast<int>(dialog.DoModal());
}
