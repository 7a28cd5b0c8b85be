/*
 * Lets the user choose series, size and presetting of a Strangventil, either regulating (kind 0)
 * or thermostatic (kind 1), and draws the matching characteristic. The dialog works on the copies
 * wahl and dimension, which editStrangventil takes from the valve and writes back in its callback.
 * WindowProc routes user actions to handlers, most of which pass a change to handle(); that reads
 * the controls, applies the change, refreshes values and chart, and writes the controls again. The
 * flag exchanging_ keeps notifications raised by the exchange itself from being taken for user
 * input.
 */
#include "StrangventilDlg.h"

#include "ArmaturCombos.h"
#include "ArmaturInfoDlg.h"
#include "ArmaturWahlDlg.h"
#include "ChartSetup.h"
#include "ComponentDialogs.h"
#include "Config1988.h"
#include "DruckverlustChart.h"
#include "Format.h"
#include "LinearInterpolation.h"
#include "MarvekLib.h"
#include "ModuleHelpers.h"
#include "ModuleObjects.h"
#include "ModulePaths.h"
#include "MvkToolTipCtrl.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PotableCadApp.h"
#include "PotableVars.h"
#include "PressureDisplay.h"
#include "PrintDiagramBtn.h"
#include "ReportUtil.h"
#include "Teilstrecke.h"
#include "ZirkDaten.h"
#include "chartkit/ChartCtrl.h"
#include "mvkArmaturenContainer.h"
#include "os/MessageBox.h"
#include "skinkit/DesktopButton.h"
#include "ui/Cursor.h"
#include "ui/Dialog.h"

#include <cmath>
#include <cstdio>

namespace {

const char kStrangventilDelta[] = "\xCE\x94";  // Δ

// A valve's version is its owner; the result is null for a null valve or an owner of another type.
const mvkArmaturenAusf* StrangventilVersionOf(const mvkArmatur* valve) {
  return valve ? dynamic_cast<const mvkArmaturenAusf*>(valve->owner) : nullptr;
}

// The version of the preselection of the kind named by the selection; null for another kind.
mvkArmaturenAusf* StrangventilPreselected(const StrangventilWahl& wahl) {
  if (wahl.kind == 0) return getStrvVorwahl().findArmatur(wahl.manufacturer, wahl.series, wahl.valve);
  if (wahl.kind == 1) return getTstrvVorwahl().findArmatur(wahl.manufacturer, wahl.series, wahl.valve);
  return nullptr;
}

// A vertical line from 0 to the curve at x.
void StrangventilLine(CChartCtrl* chart, const std::string& legend, gfx::COLORREF color, int width, double x,
                      double y) {
  const int series = addChartSeries(chart, legend, color, width);
  chart->addDataPoint(series, CDataPoint(x, 0, color));
  chart->addDataPoint(series, CDataPoint(x, y, color));
}

void StrangventilCurve(CChartCtrl* chart, const std::string& legend, gfx::COLORREF color, int width,
                       const CLinearInterpolation& curve) {
  const std::string tUnit = getUnitText("°C"), kvUnit = getUnitText("m³/h");
  const int series = addChartSeries(chart, legend, color, width);
  // Only the curve's own support points are plotted, each with a label giving its temperature and
  // kv.
  for (int i = 0; i < curve.GetSize(); ++i) {
    const double t = curve.GetX(i), kv = curve.GetY(i);
    chart->addDataPoint(
        series, CDataPoint(t, kv, color,
                           CStringFormat("t = %.1f %s, kv = %.1f %s", t, tUnit.c_str(), kv, kvUnit.c_str())));
  }
}

void StrangventilCheck(ui::CWnd* dialog, int id, bool checked) {
  if (ui::CWnd* button = dialog->GetDlgItem(id))
    button->SendMessage(ui::BM_SETCHECK, checked ? ui::BST_CHECKED : 0);
}

// A button missing from the dialog counts as unchecked.
bool StrangventilChecked(ui::CWnd* dialog, int id) {
  ui::CWnd* button = dialog->GetDlgItem(id);
  return button && button->SendMessage(ui::BM_GETCHECK) == ui::BST_CHECKED;
}

}  // namespace

CZStrangventilDlg::CZStrangventilDlg(ui::CWnd* parent)
    : CDllDialog(IDD, parent), chart_(std::make_unique<CChartCtrl>()) {}

// Defined here, where the types held by the smart pointers are complete, as their deletion
// requires.
CZStrangventilDlg::~CZStrangventilDlg() = default;

// The two directions are not mirror images. Writing shows four check states; reading takes back
// only the fixed size and the kind, because the preset box is evaluated by
// OnPresettingFixedToggled.
void CZStrangventilDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  if (!dx->m_bSaveAndValidate) {
    SetDlgItemText(30042, getPressureUnitText(-1));
    int fixed = dimension.fixed ? 1 : 0;
    ui::DDX_Check(dx, kDnFixed, fixed);
    // A user preset counts as fixed when it is above zero, so the -1 stored on release shows as
    // unchecked.
    int presetFixed = wahl.kind == 1 ? wahl.userSetTemperature > 0 : wahl.kind == 0 ? wahl.userKv > 0 : 0;
    ui::DDX_Check(dx, kPresetFixed, presetFixed);
    StrangventilCheck(this, kRegulating, wahl.kind != 1);
    StrangventilCheck(this, kThermostatic, wahl.kind == 1);
    return;
  }
  int fixed = 0;
  ui::DDX_Check(dx, kDnFixed, fixed);
  dimension.fixed = fixed != 0;
  wahl.kind = StrangventilChecked(this, kThermostatic) ? 1 : 0;
}

ui::BOOL CZStrangventilDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  // The component has to be set before the dialog runs, since the code below dereferences it.
  if (!component) {
    EndDialog(ui::IDCANCEL);
    return ui::TRUE;
  }
  // Both lists are attached before refreshValues fills them.
  dnList_.SubclassDlgItem(kDnList, this);
  presettings_.SubclassDlgItem(kPresettings, this);
  const int buttonIds[3] = {kFixSeries, kReleaseSeries, kInformation};
  // A button missing from the dialog leaves its slot empty.
  for (int i = 0; i < 3; ++i)
    if (GetDlgItem(buttonIds[i])) {
      buttons_[i] = std::make_unique<CDesktopButton>();
      buttons_[i]->SubclassDlgItem(static_cast<ui::UINT>(buttonIds[i]), this);
    }

  toolTip_ = std::make_unique<mvkToolTipCtrl>();
  toolTip_->Create(this, 0);
  const char* const tips[3][3] = {
      {"21084", "Armaturen Informationen", "Kennlinien zu der ausgewählten Armaturenserie sichten"},
      {"21255", "Armatur zurücksetzen",
       "lokal festgesetzte Armaturenserie freigeben und\nwieder aus globaler Vorauswahl übernehmen"},
      {"21207", "Armatur fest vorgeben", "Armaturenserie an diesem Ventil fest vorgeben."}};
  PotableCadApp* app = getPotableCadApp();
  for (const auto& tip : tips)
    if (ui::CWnd* control = GetDlgItem(std::atoi(tip[0]))) {
      MVKTOOLTIPINFOEX info;
      info.strTitle = langText(tip[1]);
      info.strText = langText(tip[2]);
      toolTip_->addTool(control, &info, app ? app->instance() : nullptr);
    }

  refreshValues();
  // The chart is prepared before refreshChart, as the draw methods return at once while it has no
  // window.
  prepareKennlinieChartDirect(this, chart_.get());
  refreshChart();
  printButton_ = std::make_unique<CPrintDiagramBtn>();
  printButton_->CreateOnDialog(this, chart_.get(), kPrintPlace);

  // The default text stands unless a segment is found that can name the location.
  chartTextInfo() = langText("Position des Bauteils: Nicht benannt");
  mvkNetTeilstrecke* segment = component->owningSegment;
  // The network is searched only when the component does not know its own segment.
  if (!segment)
    if (mvkNetContainer* network = getNetContainer()) segment = network->findTeilstreckeOf(component);
  std::string location = component->getDisplayName();
  if (segment && segment->getLocationText(false, location))
    chartTextInfo() = langText("Position des Bauteils:") + " " + location;
  // Writing to the controls can raise WM_COMMAND messages; with the flag set, WindowProc leaves
  // them to the base class.
  exchanging_ = true;
  UpdateData(ui::FALSE);
  exchanging_ = false;
  return ui::TRUE;
}

// For a regulating valve a kv set by the user goes before the component's own value; 0 or -1 falls
// back to the latter.
double CZStrangventilDlg::presetValue() const {
  return wahl.kind == 0 && wahl.userKv > 0 ? wahl.userKv : component->getPresetValue();
}

// Leaves the list without a selection; refreshValues picks the entry once the valve is known.
void CZStrangventilDlg::fillDnList(const mvkArmaturenAusf* version) {
  dnList_.ResetContent();
  if (version) fillDnCombo(*version, &dnList_);
  dnList_.SetCurSel(-1);
}

// The valve's type has to fit the chosen kind. Otherwise the cast gives null and the list stays
// empty.
void CZStrangventilDlg::fillPresettingList(const mvkArmatur* valve) {
  presettings_.ResetContent();
  if (wahl.kind == 1) {
    if (const auto* tstrv = dynamic_cast<const mvkArmaturTSTRV*>(valve))
      fillSollwertCombo(*tstrv, &presettings_, true, true);
  } else if (wahl.kind == 0) {
    if (const auto* dross = dynamic_cast<const mvkArmaturDross*>(valve))
      fillEinstellungCombo(*dross, &presettings_, true, true);
  }
  presettings_.SetCurSel(-1);
}

// Rebuilds texts and lists from wahl and dimension, so a choice shows before it is accepted. The
// valve is searched first, because the lists, the selected size and the enabled buttons all depend
// on it; if none is found, the texts and lists are left blank.
void CZStrangventilDlg::refreshValues() {
  std::string title = component->getDisplayName();
  // Puts a name with line breaks on one line for the title bar. Each pass removes one break, so
  // the loop ends.
  for (size_t at; (at = title.find("\r\n")) != std::string::npos;) title.replace(at, 2, " ");
  SetWindowText(title);

  const ZirkDaten* zirk = component->zirkRecord.get();
  std::string loss;
  formatPressure(loss, zirk ? zirk->GetDpVentilBetrieb() : 0.0, 7);
  // The factor is 3600 times 1000: a flow of 0.0001 is shown as 360.0. Without a circulation
  // record the field shows 0.0.
  SetDlgItemText(kFlow, CStringFormat("%7.1f", zirk ? zirk->GetVolumenstrom() * 3600000 : 0.0));
  SetDlgItemText(kPressureLoss, loss);
  // Converts kelvin to °C: 333.15 is shown as 60.0. The fallback 0.0 applies to the finished
  // value, so a missing record does not show as -273.1.
  SetDlgItemText(kTemperature, CStringFormat("%6.1f", zirk ? zirk->GetTMittelBetrieb() - 273.15 : 0.0));

  const int selectionIndex = component->getSelectionIndex();
  dnList_.ResetContent();
  presettings_.ResetContent();
  mvkArmatur* valve = nullptr;
  if (wahl.kind == 0)
    valve = component->findRegulatingValve(true, wahl, dimension, selectionIndex);
  else if (wahl.kind == 1)
    valve = component->findValve(true, wahl, dimension, selectionIndex);

  std::string texts[6];  // series, last kv, first kv, presetting, required kv, presetting value
  if (valve) {
    texts[0] = wahl.valve.empty() ? langText("Kein Ventil gewählt!")
                                  : CStringFormat("%s, %s, %s", wahl.manufacturer.c_str(),
                                                  wahl.series.c_str(), wahl.valve.c_str());
    texts[4] = CStringFormat("%6.3f", wahl.requiredKv);
    if (const auto* dross = dynamic_cast<const mvkArmaturDross*>(valve)) {
      // A last kv of 0 leaves its field blank, whereas a first kv of 0 is a valid value and is
      // shown as 0.000.
      if (dross->getLastKv() > 0) texts[1] = CStringFormat("%6.3f", dross->getLastKv());
      if (dross->getFirstKv() >= 0) texts[2] = CStringFormat("%6.3f", dross->getFirstKv());
      if (wahl.settingKv > 0) texts[3] = dross->getEinstellungName(wahl.settingKv);
      texts[5] = CStringFormat("%6.3f", presetValue());
    } else if (const auto* tstrv = dynamic_cast<const mvkArmaturTSTRV*>(valve)) {
      if (tstrv->getKvMax() > 0) texts[1] = CStringFormat("%6.3f", tstrv->getKvMax());
      if (tstrv->getKvAtFirstSollwert() >= 0)
        texts[2] = CStringFormat("%6.3f", tstrv->getKvAtFirstSollwert());
      texts[3] =
          CStringFormat("%6.1f", wahl.userSetTemperature > 0 ? wahl.userSetTemperature : wahl.setTemperature);
      texts[5] = CStringFormat(
          "%6.3f", component->getThermostaticLoss(zirk ? zirk->GetTMittelBetrieb() - 273.15 : 0.0));
    }
    fillDnList(StrangventilVersionOf(valve));
    fillPresettingList(valve);
    for (int i = 0; i < dnList_.GetCount(); ++i) {
      const auto* item = static_cast<const mvkArmatur*>(dnList_.GetItemDataPtr(i));
      // The first entry that has the fixed size or the size of the found valve wins. With sizes
      // 15, 20 and 25, a fixed 20 and a found 25, entry 20 is selected.
      if (item && ((dimension.fixed && item->dn == dimension.dn) || item->dn == valve->dn)) {
        dnList_.SetCurSel(i);
        break;
      }
    }
  }
  const int textIds[6] = {kSeries, kKvLast, kKvFirst, kPresetName, kKvRequired, kPresetValue};
  for (int i = 0; i < 6; ++i) SetDlgItemText(textIds[i], texts[i]);
  enableDlgItem(this, kReleaseSeries, wahl.isValveSelectionComplete());
  enableDlgItem(this, kInformation, valve != nullptr);

  const double current = wahl.kind == 0 ? presetValue()
                         : wahl.kind == 1
                             ? (wahl.userSetTemperature > 0 ? wahl.userSetTemperature : wahl.setTemperature)
                             : 0;
  presettings_.SetCurSel(-1);
  for (int i = 0; i < presettings_.GetCount(); ++i) {
    const auto* value = static_cast<const double*>(presettings_.GetItemDataPtr(i));
    // Selects the first entry that is not below the current value: with 0.5, 1.0 and 2.0 in the
    // list, 0.8 selects 1.0. A value above every entry leaves the list without a selection.
    if (value && *value >= current) {
      presettings_.SetCurSel(i);
      break;
    }
  }
}

// Looks the valve up by name in the preselection, unlike refreshValues, which asks the component.
// If it is not found, null goes to the draw method, which then shows only headings and axes.
void CZStrangventilDlg::refreshChart() {
  if (wahl.kind != 0 && wahl.kind != 1) return;
  const mvkArmaturenAusf* version = StrangventilPreselected(wahl);
  const mvkArmatur* valve = version ? version->findAusfuehrung(dimension.dn, dimension.fixed) : nullptr;
  if (wahl.kind == 1) {
    const auto* tstrv = dynamic_cast<const mvkArmaturTSTRV*>(valve);
    double sollwert = 0;
    if (tstrv) {
      if (wahl.userSetTemperature > 0) {
        // The clamp changes wahl itself, so the limited temperature is also what is handed back to
        // the component: with a maximum of 60, an entered 70 becomes 60.
        if (wahl.userSetTemperature > tstrv->getMaxSollwert())
          wahl.userSetTemperature = tstrv->getMaxSollwert();
        else if (wahl.userSetTemperature < tstrv->getMinSollwert())
          wahl.userSetTemperature = tstrv->getMinSollwert();
        sollwert = wahl.userSetTemperature;
      } else if (!tstrv->findSollwert(wahl.requiredKv, wahl.waterTemperature, sollwert, false)) {
        // A negative value tells drawRegelventilKennlinie to highlight no curve.
        sollwert = -1;
      }
    }
    const ZirkDaten* zirk = component ? component->zirkRecord.get() : nullptr;
    drawRegelventilKennlinie(chart_.get(), tstrv, sollwert, zirk ? zirk->GetTMittelBetrieb() - 273.15 : 0);
    return;
  }
  const auto* dross = dynamic_cast<const mvkArmaturDross*>(valve);
  // Without a preset value every presetting is drawn.
  double kv = 0;
  const double preset = component ? presetValue() : 0;
  if (!dross || preset <= 0 || !dross->findNearestEinstellung(preset, kv)) kv = 0;
  drawDruckverlustKennlinie(chart_.get(), dross, kv);
}

// Draws pressure loss over flow. A positive k limits the drawing to the presetting with that kv
// and gives it a legend; with 0 every presetting is drawn without one.
void CZStrangventilDlg::drawDruckverlustKennlinie(CChartCtrl* chart, const mvkArmaturDross* valve, double k) {
  if (!chart || !chart->GetSafeHwnd()) return;
  clearChartSeries(chart);
  chart->setHeaderText(3, langText("Druckverlust-Kennlinie"));
  chart->setAxisText(CChartCtrl::kXAxis, langText("Q in m³/h"));
  chart->setAxisText(CChartCtrl::kYAxis, kStrangventilDelta + langText("p in mbar"));
  setChartAxisFormat(chart, CChartCtrl::kXAxis, "%.2f");
  setChartAxisFormat(chart, CChartCtrl::kYAxis, "%.0f");
  // Headings and axes are already set here, so a missing valve leaves an empty but labelled chart.
  if (!valve) return;
  const std::string flowUnit = getUnitText("m³/h"), lossUnit = getUnitText("mbar");
  const gfx::COLORREF blue = gfx::RGB(0, 0, 255), red = gfx::RGB(255, 0, 0);
  const int count = valve->getPointCount();
  for (int i = 0; i < count; ++i) {
    std::string name;
    double kv = 0;
    valve->getPoint(i, name, kv);
    // Compared with a tolerance, since k and the table value are floating-point numbers that may
    // differ slightly.
    if (k > 0 && std::fabs(k - kv) > 0.001) continue;
    const int series = addChartSeries(chart, k > 0 ? name : std::string(), blue, 1);
    // The curve ends where the loss reaches 1500 mbar: the loss is 1000 times (x / kv) squared,
    // and x is kv times the root of 1.5 there. For kv 2 that is about 2.45 m³/h. Division by 3600
    // turns the hourly flow into one per second.
    const double qMax = kv / 3600 * std::sqrt(1.5);
    const double step = qMax / 40;
    // Counted, not summed: the last step reaches the largest flow.
    for (int n = 0; step > 0 && n <= 40; ++n) {
      const double q = step * n;
      // By definition kv is the flow at 1000 mbar: with kv 2, a flow of 1 m³/h gives a quarter of
      // that, 250 mbar.
      const double x = q * 3600, y = (x / kv) * (x / kv) * 1000;
      chart->addDataPoint(series, CDataPoint(x, y, blue,
                                             CStringFormat("Q = %.1f %s, %sp = %.1f %s", x, flowUnit.c_str(),
                                                           kStrangventilDelta, y, lossUnit.c_str())));
    }
    // Marks kv on the flow axis; the curve passes through exactly 1000 mbar there, which is the
    // height of the line.
    StrangventilLine(chart, k > 0 ? CStringFormat("kv = %.2f %s", kv, flowUnit.c_str()) : std::string(), red,
                     1, kv, 1000);
  }
  chart->rescale(1);
  chart->repaint();
}

// Draws kv over temperature for a thermostatic valve. The value s is the set temperature to
// highlight and a the actual one; either is left out when it is not above zero.
void CZStrangventilDlg::drawRegelventilKennlinie(CChartCtrl* chart, const mvkArmaturTSTRV* valve, double s,
                                                 double a) {
  if (!chart || !chart->GetSafeHwnd()) return;
  clearChartSeries(chart);
  const std::string tUnit = getUnitText("°C"), kvUnit = getUnitText("m³/h");
  chart->setHeaderText(3, langText("Regelventil-Kennlinie"));
  chart->setAxisText(CChartCtrl::kXAxis, langText("@Temperatur@t in") + " " + tUnit);
  chart->setAxisText(CChartCtrl::kYAxis, langText("@kv-Wert@kv in") + " " + kvUnit);
  setChartAxisFormat(chart, CChartCtrl::kXAxis, "%.1f");
  setChartAxisFormat(chart, CChartCtrl::kYAxis, "%.2f");
  if (!valve) return;
  for (const auto& presetting : valve->einstellungen) {
    CLinearInterpolation curve;
    // A presetting whose curve cannot be built is left out, and the others are still drawn.
    if (!presetting->buildCurve(curve, false)) continue;
    // The presetting equal to s is passed over here because it is drawn below in its own colour
    // and with a wider line.
    if (s > 0 && presetting->sollwert == s) continue;
    StrangventilCurve(chart, "", gfx::RGB(0, 0, 255), 1, curve);
    StrangventilLine(chart, "", gfx::RGB(0, 128, 0), 1, presetting->sollwert,
                     curve.Interpolate(presetting->sollwert, false));
  }
  CLinearInterpolation curve;
  if (s > 0 && valve->buildCurveForSollwert(curve, s, true)) {
    StrangventilCurve(chart, CStringFormat("%.1f °C", s), gfx::RGB(255, 128, 0), 2, curve);
    StrangventilLine(chart, formatLangText("Soll %.1f °C", s), gfx::RGB(0, 128, 255), 1, s,
                     curve.Interpolate(s, false));
    // The actual temperature is marked only along with a highlighted curve, as the height of its
    // line is read from that curve. refreshChart passes 0 when there is no circulation record.
    if (a > 0)
      StrangventilLine(chart, formatLangText("Ist %.1f °C", a), gfx::RGB(255, 0, 0), 1, a,
                       curve.Interpolate(a, false));
  }
  chart->rescale(1);
  chart->repaint();
}

// Common frame of the user actions. The first exchange brings the check boxes and radio buttons
// into dimension and wahl, so the change already sees the new state. When the change returns false
// nothing is recalculated, but the controls are still rewritten from the members. The flag covers
// only the two exchanges.
template <typename Change>
void CZStrangventilDlg::handle(Change&& change) {
  exchanging_ = true;
  UpdateData(ui::TRUE);
  exchanging_ = false;
  if (change()) {
    refreshValues();
    refreshChart();
  }
  exchanging_ = true;
  UpdateData(ui::FALSE);
  exchanging_ = false;
}

// The list entries carry pointers to their values. Returns false and leaves wahl alone when
// nothing is selected or the entry has no value.
bool CZStrangventilDlg::takeSelectedPresetting() {
  const int item = presettings_.GetCurSel();
  if (item < 0) return false;
  const auto* value = static_cast<const double*>(presettings_.GetItemDataPtr(item));
  if (!value) return false;
  if (wahl.kind == 1)
    wahl.userSetTemperature = *value;
  else if (wahl.kind == 0)
    wahl.userKv = *value;
  return true;
}

void CZStrangventilDlg::OnDnChosen() {
  handle([&] {
    const int item = dnList_.GetCurSel();
    const auto* valve = item < 0 ? nullptr : static_cast<const mvkArmatur*>(dnList_.GetItemDataPtr(item));
    if (!valve) return false;
    dimension.dn = valve->dn;
    // Picking a size by hand also fixes it, so the valve search that follows is given it as a
    // fixed size.
    dimension.fixed = true;
    return true;
  });
}

void CZStrangventilDlg::OnPresettingChosen() {
  handle([&] { return takeSelectedPresetting(); });
}

void CZStrangventilDlg::OnDnFixedToggled() {
  handle([&] {
    if (StrangventilChecked(this, kDnFixed)) {
      const int item = dnList_.GetCurSel();
      const auto* valve = item < 0 ? nullptr : static_cast<const mvkArmatur*>(dnList_.GetItemDataPtr(item));
      if (!valve) return false;
      dimension.dn = valve->dn;
      dimension.fixed = true;
    } else {
      component->dimension.fixed = false;  // at once, in the component itself
    }
    return true;
  });
}

// Decides by the stored value, not by the box: an existing user preset is released by setting -1,
// otherwise the selected list entry becomes the preset. Values and chart are refreshed in both
// cases.
void CZStrangventilDlg::OnPresettingFixedToggled() {
  handle([&] {
    if (wahl.kind == 1 && wahl.userSetTemperature > 0)
      wahl.userSetTemperature = -1;
    else if (wahl.kind == 0 && wahl.userKv > 0)
      wahl.userKv = -1;
    else
      takeSelectedPresetting();
    return true;
  });
}

// Makes the two exchanges itself instead of using handle(), since viewing the information changes
// nothing that needs a refresh.
void CZStrangventilDlg::OnInformation() {
  exchanging_ = true;
  UpdateData(ui::TRUE);
  exchanging_ = false;
  {
    // The inner block limits the resource scope to the information dialog; it ends before the
    // controls are written again.
    CLangResourceScope resources;
    CArmaturInfoDlg info(this);
    info.ausfuehrung = StrangventilPreselected(wahl);
    info.DoModal();
  }
  exchanging_ = true;
  UpdateData(ui::FALSE);
  exchanging_ = false;
}

// Loads the catalogues, lets the user choose a series and makes it the fixed choice of this valve.
// If nothing could be loaded, it stops with a message before any state is changed.
void CZStrangventilDlg::OnFixSeries() {
  ui::CWaitCursor wait;
  mvkArmaturenContainer& katalog = getArmaturenKatalog();
  if (katalog.loadKataloge() == 0) {
    mvkMessageBox(
        langText("Es konnten keine Ventildaten geladen werden.\nBitte Hersteller-Produktdaten installieren."),
        os::MB_ICONINFORMATION);
    return;
  }
  handle([&] {
    const int kind = StrangventilChecked(this, kRegulating) ? 0 : 1;
    std::string manufacturer, model, version;
    mvkArmaturenAusf* chosen = nullptr;
    if (chooseArmatur(&katalog, this, manufacturer, model, version, chosen, kind) == 1 && chosen) {
      mvkArmaturenContainer& preselection = kind == 0 ? getStrvVorwahl() : getTstrvVorwahl();
      // The choice has to enter the preselection because refreshChart looks the series up there.
      // The setting is saved only when insertAusf reports success.
      if (preselection.insertAusf(chosen))
        preselection.saveToSetting(&getPotableVars(), kind == 0 ? "TW_STRV" : "TW_TSTRV");
      wahl.manufacturer = manufacturer;
      wahl.series = model;
      wahl.valve = version;
      wahl.valveChosen = true;
      // A size fixed for the previous series need not exist in the new one, so it is released.
      dimension.fixed = false;
      fillDnList(chosen);
      C1988Config& config = getC1988Config();
      // Another valve series outdates the sizing, so the calculation level falls back to
      // kPeakFlows. This is saved at once and does not wait for the dialog to be accepted.
      if (config.calcLevel >= C1988Config::kSized) {
        config.calcLevel = C1988Config::kPeakFlows;
        config.Save();
      }
    }
    // Cleared only after the last use of chosen. Returning true then makes refreshValues empty and
    // refill the size list, which fillDnList had filled from the chosen version.
    katalog.clear();
    return true;
  });
}

ui::LRESULT CZStrangventilDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // Commands are left to the base class during an exchange and while no component is set, because
  // the handlers dereference it.
  if (message == ui::WM_COMMAND && !exchanging_ && component) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (code == ui::BN_CLICKED) {
      switch (id) {
        case kFixSeries:
          OnFixSeries();
          return 0;
        case 9:
          return 0;
        case kDnFixed:
          OnDnFixedToggled();
          return 0;
        case kReleaseSeries:
          // Only the flag is cleared here; the names of the series stay in wahl.
          handle([&] {
            wahl.valveChosen = false;
            return true;
          });
          return 0;
        case kRegulating:
        case kThermostatic:
          // The change is empty because the first exchange in handle() has already taken the new
          // kind from the radio buttons; true triggers the refresh for it.
          handle([] { return true; });
          return 0;
        case kInformation:
          OnInformation();
          return 0;
        case kPresetFixed:
          OnPresettingFixedToggled();
          return 0;
        default:
          break;
      }
    } else if (code == ui::CBN_SELCHANGE && id == kDnList) {
      OnDnChosen();
      return 0;
    } else if (code == ui::CBN_SELCHANGE && id == kPresettings) {
      OnPresettingChosen();
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editStrangventil(Strangventil& valve, ui::CWnd* parent) {
  CZStrangventilDlg dialog(componentDialogParent(parent));
  // Set before the dialog runs, as OnInitDialog cancels without a component.
  dialog.component = &valve;
  dialog.wahl = valve.data;
  dialog.dimension = valve.valveSize;
  return runComponentDialog(valve, dialog, [&] {
    valve.data = dialog.wahl;
    valve.valveSize = dialog.dimension;
  });
}
