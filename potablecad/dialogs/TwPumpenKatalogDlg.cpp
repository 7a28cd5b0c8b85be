/*
 * Shows the pump catalogue for browsing or for choosing a pump, with a picture, a description and
 * a chart of the pump curves. The choice runs from manufacturer to series to pump: a change at one
 * level refills the levels below it and ends in refresh, which redraws everything from the current
 * pump. OnOK hands the pump over in chosenPump. A second dialog edits a pump of the catalogue in
 * place, and installPumpenKatalogDialog registers the factory through which the catalogue dialog
 * is created.
 */
#include "TwPumpenKatalogDlg.h"

#include "ArticleDbImport.h"
#include "ChartSetup.h"
#include "ImageWnd.h"
#include "LinearInterpolation.h"
#include "MarvekLib.h"
#include "ModuleObjects.h"
#include "ModulePaths.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "PrintDiagramBtn.h"
#include "PumpCatalogueView.h"
#include "PumpenKatalog.h"
#include "chartkit/ChartCtrl.h"
#include "os/FileSystem.h"
#include "ui/Cursor.h"
#include "ui/Dialog.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Compares the whole text, case included, and returns the first match or -1.
int PumpenKatalogFind(const ui::CComboBox& combo, const std::string& text) {
  for (int i = 0; i < combo.GetCount(); ++i)
    if (combo.GetLBText(i) == text) return i;
  return -1;
}

}  // namespace

// Only the chart object is made here. It gets its window in OnInitDialog, so drawChart checks for
// a window handle before drawing.
CTwPumpenKatalogDlg::CTwPumpenKatalogDlg(ui::CWnd* parent)
    : CDllDialog(IDD, parent), chart_(std::make_unique<CChartCtrl>()) {}

CTwPumpenKatalogDlg::~CTwPumpenKatalogDlg() = default;

intptr_t CTwPumpenKatalogDlg::DoModal() {
  return CDllDialog::DoModal();
}

void CTwPumpenKatalogDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  // Nothing is read back from the controls here; the selection is kept in members by WindowProc.
  if (dx->m_bSaveAndValidate) return;
  SetWindowText(langText(returnChoice ? "Pumpenauswahl" : "Pumpenkatalog"));
  if (returnChoice) SetDlgItemText(ui::IDOK, langText("Zuweisen"));
  // When a pump is to be assigned, OK stays disabled until one is selected. Every refresh loads
  // the dialog data, which keeps the button in step with the selection.
  enableDlgItem(this, ui::IDOK, !returnChoice || pump != nullptr);
}

ui::BOOL CTwPumpenKatalogDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  // Copied once at the start; drawChart uses these copies for the two system curves.
  first = {operatingPointA.text, operatingPointA.value1, operatingPointA.value2, operatingPointA.value3};
  second = {operatingPointB.text, operatingPointB.value1, operatingPointB.value2, operatingPointB.value3};
  manufacturers_.SubclassDlgItem(kManufacturers, this);
  series_.SubclassDlgItem(kSeries, this);
  // The picture control is optional, and updatePicture checks picture_ before using it.
  if (GetDlgItem(kPicture)) {
    picture_ = std::make_unique<CmvkImageWnd>();
    picture_->SubclassDlgItem(kPicture, this);
    picture_->SetEraseMode(ERASE_BACKGROUND);
    picture_->SetStretchMode(4);
    picture_->SetFrameColor(ui::GetSysColor(ui::COLOR_BTNFACE));
  }
  UpdateData(ui::FALSE);
  {
    CLangResourceScope resources;
    setupChart(this, kChart, kChart, chart_.get(), CChartCtrl::kLineChart, true);
  }
  drawChart();
  {
    ui::CWaitCursor wait;
    // Fills all three lists and so sets a default choice at each level. The search below then
    // replaces it step by step with the current pump; if a name is not found, the choice reached
    // so far stands.
    fillManufacturers();
    const mvkPumpenSerie* wantedSeries = currentPump ? currentPump->serie : nullptr;
    const mvkPumpenHersteller* wantedManufacturer = wantedSeries ? wantedSeries->manufacturer : nullptr;
    if (wantedManufacturer) {
      const int m = PumpenKatalogFind(manufacturers_, wantedManufacturer->name);
      if (m >= 0) {
        manufacturers_.SetCurSel(m);
        // SetCurSel sends no CBN_SELCHANGE, so the handler in WindowProc does not run. The member
        // has to be read from the combo here and the next list filled by hand.
        manufacturer = pumpCatalogueComboChoice<mvkPumpenHersteller>(manufacturers_);
        fillSeries();
        const int s = PumpenKatalogFind(series_, wantedSeries->name);
        if (s >= 0) {
          series_.SetCurSel(s);
          series = pumpCatalogueComboChoice<mvkPumpenSerie>(series_);
          fillPumps();
          ui::HWND list = ui::GetDlgItem(m_hWnd, kPumps);
          // The start index -1 searches the list from its beginning. A negative result means the
          // pump is not listed.
          const auto p = ui::SendMessage(list, ui::LB_FINDSTRINGEXACT, static_cast<ui::WPARAM>(-1),
                                         reinterpret_cast<ui::LPARAM>(currentPump->name.c_str()));
          if (p >= 0) {
            ui::SendMessage(list, ui::LB_SETCURSEL, static_cast<ui::WPARAM>(p), 0);
            pump = pumpCatalogueListChoice(list);
          }
        }
      }
    }
    // Needed because LB_SETCURSEL sends no LBN_SELCHANGE either: picture, description and chart
    // would still show the pump that fillPumps chose.
    refresh();
  }
  showDlgItem(this, kEdit, true);
  printButton_ = std::make_unique<CPrintDiagramBtn>();
  printButton_->CreateOnDialog(this, chart_.get(), kPrintPlace);
  updateDescription();  // the button empties the chart caption
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CTwPumpenKatalogDlg::fillManufacturers() {
  manufacturer = nullptr;
  if (catalogue) fillPumpCatalogueCombo(manufacturers_, catalogue->manufacturers);
  manufacturer = pumpCatalogueComboChoice<mvkPumpenHersteller>(manufacturers_);
  fillSeries();
}

// The list is emptied first, so without a manufacturer no series of the previous one remains.
// fillPumps runs in that case too and passes on a null series.
void CTwPumpenKatalogDlg::fillSeries() {
  series_.ResetContent();
  series = nullptr;
  if (manufacturer) fillPumpCatalogueCombo(series_, manufacturer->series);
  series = pumpCatalogueComboChoice<mvkPumpenSerie>(series_);
  fillPumps();
}

// The list helper returns the pump that is now chosen, so pump is replaced together with the list
// and does not point into the former series.
void CTwPumpenKatalogDlg::fillPumps() {
  pump = fillPumpCatalogueList(ui::GetDlgItem(m_hWnd, kPumps), series);
  refresh();
}

void CTwPumpenKatalogDlg::refresh() {
  updatePicture();
  updateDescription();
  drawChart();
  UpdateData(ui::FALSE);
}

// The manufacturer's record is selected before the article picture is requested by order number.
// If there is no pump or the file does not exist, an empty name is loaded in place of the previous
// picture.
void CTwPumpenKatalogDlg::updatePicture() {
  std::string file;
  if (manufacturer) matdb::MatSelectRecord(manufacturer->mmdKey.c_str());
  if (pump) matdb::MatGetArticlePicture(file, 0, matdb::MatStringToHandle(pump->orderNumber.c_str()));
  if (picture_) picture_->Load(!file.empty() && os::FileExists(file) ? file : std::string());
}

void CTwPumpenKatalogDlg::updateDescription() {
  std::string text;
  if (pump) {
    text = pumpDataText(*pump, false);
    chartTextInfo() = text;
  }
  SetDlgItemText(kDescription, text);
}

void CTwPumpenKatalogDlg::drawChart() {
  CChartCtrl* c = chart_.get();
  if (!c || !c->GetSafeHwnd()) return;
  // Cleared before the check for a pump, so that without one an empty chart is shown, not the last
  // pump's curves.
  clearChartSeries(c);
  if (!pump) {
    c->repaint();
    return;
  }
  c->setHeaderText(3, pump->name);
  c->setAxisText(CChartCtrl::kXAxis, langText("Q in m³/h"));
  c->setAxisText(CChartCtrl::kYAxis, langText("H in m"));
  setChartAxisFormat(c, CChartCtrl::kXAxis, "%.2f");
  setChartAxisFormat(c, CChartCtrl::kYAxis, "%.2f");
  // Seeded per chart: the same pump is drawn in the same colours every time.
  std::minstd_rand colours(1);
  // The highest head of all curves, kept in the unit of the table and not in the metres of the
  // axis. It is handed to the system curves, so the pump curves have to be drawn first.
  double hRef = 0;
  for (const auto& curve : pump->curves) {
    CLinearInterpolation table;
    // Curves without points are skipped before a colour is drawn, so they do not shift the colours
    // of the others.
    if (!curve->fillInterpolation(table) || table.GetSize() == 0) continue;
    const gfx::COLORREF colour = static_cast<gfx::COLORREF>(colours() & 0xFFFFFF);
    const int series = addChartSeries(c, formatLangText("@Drehzahl@%d 1/min", curve->speed), colour, 1);
    // The table may run in either direction, hence the smaller and larger of its end points.
    const double low = std::min(table.GetFirstX(), table.GetLastX());
    const double high = std::max(table.GetFirstX(), table.GetLastX());
    // Gives 41 points over 40 equal steps. From 0 to 0.002, step 20 lies at 0.001, which is
    // plotted as 3.6 m³/h after the factor 3600.
    for (int i = 0; i <= 40; ++i) {
      const double q = low + (high - low) * i / 40;
      const double head = table.Interpolate(q, false);
      // DBL_MAX stands for no value at this flow; the point is left out, or it would ruin hRef and
      // the scale.
      if (head == DBL_MAX) continue;
      // The axis is in metres: a head of 50000 is plotted as 5.
      const double h = head / 10000;
      hRef = std::max(hRef, head);
      c->addDataPoint(series, CDataPoint(q * 3600, h, colour, pumpPointLabel(q * 3600, h)));
    }
  }
  for (const KennlinienDaten* network : {&first, &second}) {
    // The first operating point needs a positive flow; the second may also have a negative one. A
    // flow of zero or a reference value that is not positive draws no curve.
    const bool usable = network == &first ? network->refValue > 0 && network->refFlow > 0
                                          : network->refValue > 0 && network->refFlow != 0;
    if (usable)
      addPumpSystemCurve(c, network->label, network->base, network->refFlow, network->refValue, hRef);
  }
  c->rescale(1);
  c->repaint();
}

// The edit dialog writes into the catalogue's own pump. After OK the manufacturer's text is
// therefore produced anew and the view refreshed, while the lists are left as they are.
void CTwPumpenKatalogDlg::onEdit() {
  if (!manufacturer || !pump) return;
  intptr_t result = ui::IDCANCEL;
  {
    CLangResourceScope resources;
    CPumpEditDlg edit(pump, this);
    result = edit.DoModal();
  }
  if (result == ui::IDOK) {
    ui::CWaitCursor wait;
    manufacturer->toPmpText(false);
    refresh();
  }
}

void CTwPumpenKatalogDlg::OnOK() {
  UpdateData(ui::TRUE);
  // Repeats the rule of the disabled button for any other way OnOK is reached. chosenPump is set
  // only after this check.
  if (returnChoice && !pump) return;
  chosenPump = pump;
  EndDialog(ui::IDOK);
}

ui::LRESULT CTwPumpenKatalogDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (id == kManufacturers && code == ui::CBN_SELCHANGE) {
      UpdateData(ui::TRUE);
      manufacturer = pumpCatalogueComboChoice<mvkPumpenHersteller>(manufacturers_);
      // Goes on through fillPumps to refresh, so the handler needs no redraw of its own.
      fillSeries();
      return 0;
    }
    if (id == kSeries && code == ui::CBN_SELCHANGE) {
      UpdateData(ui::TRUE);
      series = pumpCatalogueComboChoice<mvkPumpenSerie>(series_);
      fillPumps();
      return 0;
    }
    if (id == kPumps && code == ui::LBN_SELCHANGE) {
      UpdateData(ui::TRUE);
      pump = pumpCatalogueListChoice(ui::GetDlgItem(m_hWnd, kPumps));
      refresh();
      return 0;
    }
    if (id == kEdit && code == ui::BN_CLICKED) {
      onEdit();
      return 0;
    }
    if (id == kClose && code == ui::BN_CLICKED) {
      // Ends with the button's own id and leaves chosenPump untouched.
      EndDialog(kClose);
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

// ---- pump edit

CPumpEditDlg::CPumpEditDlg(mvkPumpe* edited, ui::CWnd* parent) : CDllDialog(IDD, parent), pump(edited) {}

ui::BOOL CPumpEditDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  controlMode_.SubclassDlgItem(kControlMode, this);
  // The template holds no list entries: the modes in index order, named as the catalogue names them.
  if (controlMode_.GetCount() == 0)
    for (int32_t mode = mvkPumpe::kCurve; mode <= mvkPumpe::kConstantOrProportional; ++mode) {
      // A temporary pump supplies the name of each mode, so the list uses the same texts as the
      // catalogue.
      mvkPumpe probe(nullptr);
      probe.controlMode = mode;
      controlMode_.AddString(probe.getRegelungText());
    }
  // The list index is used directly as the mode, here and in WindowProc. The entries must
  // therefore stay in mode order and must not be sorted.
  if (pump) controlMode_.SetCurSel(pump->controlMode);
  return ui::TRUE;
}

// Serves both directions: the copies start with the pump's values, are shown or overwritten by the
// exchange, and are written back only when saving. All fields are exchanged before the first
// assignment.
void CPumpEditDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  if (!pump) return;
  // Taken into copies: a field the framework refuses leaves the pump as it was.
  std::string name = pump->name, orderNumber = pump->orderNumber, voltage = pump->voltage,
              picture = pump->picture, dataSheet = pump->dataSheet;
  int dn = pump->dn;
  double pressureRating = pump->pressureRating, tempMin = pump->tempMin, tempMax = pump->tempMax,
         tempShortTerm = pump->tempShortTerm, dpMin = pump->dpMin, dpMax = pump->dpMax;
  ui::DDX_Text(dx, 30069, name);
  ui::DDX_Text(dx, 30070, orderNumber);
  ui::DDX_Text(dx, 30071, dn);
  DDX_BFText(dx, 30072, pressureRating);
  ui::DDX_Text(dx, 30073, voltage);
  DDX_BFText(dx, 30074, tempMin);
  DDX_BFText(dx, 30075, tempMax);
  DDX_BFText(dx, 30076, tempShortTerm);
  DDX_BFText(dx, 30077, dpMin);
  DDX_BFText(dx, 30078, dpMax);
  ui::DDX_Text(dx, 30079, picture);
  ui::DDX_Text(dx, 30080, dataSheet);
  struct CurveIds {
    int flows, heads, number, speed, low, high;
  };
  // One row for each curve. The ids follow no regular step from row to row, so they are listed and
  // not computed.
  static const CurveIds kIds[3] = {{30081, 30082, 30102, 30089, 30087, 30088},
                                   {30090, 30091, 30101, 30094, 30092, 30093},
                                   {30095, 30096, 30100, 30099, 30097, 30098}};
  struct CurveValues {
    std::string flows, heads;
    int number = 0, speed = 0;
    double low = 0, high = 0;
  } curves[3];
  for (int i = 0; i < 3; ++i) {
    const mvkPumpenKennlinie* curve = pump->getCurve(i);
    // A pump may have fewer than three curves. The fields of a missing one are not exchanged, and
    // the loop that writes back skips it as well.
    if (!curve) continue;
    CurveValues& v = curves[i];
    v = {curve->flows, curve->heads, curve->number, curve->speed, curve->value1, curve->value2};
    ui::DDX_Text(dx, kIds[i].flows, v.flows);
    ui::DDX_Text(dx, kIds[i].heads, v.heads);
    ui::DDX_Text(dx, kIds[i].number, v.number);
    ui::DDX_Text(dx, kIds[i].speed, v.speed);
    DDX_BFText(dx, kIds[i].low, v.low);
    DDX_BFText(dx, kIds[i].high, v.high);
  }
  if (!dx->m_bSaveAndValidate) return;
  pump->name = name;
  pump->orderNumber = orderNumber;
  pump->voltage = voltage;
  pump->picture = picture;
  pump->dataSheet = dataSheet;
  pump->dn = dn;
  pump->pressureRating = pressureRating;
  pump->tempMin = tempMin;
  pump->tempMax = tempMax;
  pump->tempShortTerm = tempShortTerm;
  pump->dpMin = dpMin;
  pump->dpMax = dpMax;
  for (int i = 0; i < 3; ++i)
    if (mvkPumpenKennlinie* curve = pump->getCurve(i)) {
      const CurveValues& v = curves[i];
      curve->flows = v.flows;
      curve->heads = v.heads;
      curve->number = v.number;
      curve->speed = v.speed;
      curve->value1 = v.low;
      curve->value2 = v.high;
    }
}

ui::LRESULT CPumpEditDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && ui::LOWORD(wParam) == kControlMode &&
      ui::HIWORD(wParam) == ui::CBN_SELCHANGE && pump) {
    // The mode is not part of DoDataExchange. A negative index means nothing is selected and
    // leaves the pump's mode as it is.
    const int mode = controlMode_.GetCurSel();
    if (mode >= 0) pump->controlMode = mode;  // at once, as the list shows it
    return 0;
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

// Has to be called before the factory is first used. The dialog is handed out as its base class
// CPumpenKatalogDlg, and the caller owns it.
void installPumpenKatalogDialog() {
  setPumpenKatalogDlgFactory([](ui::CWnd* parent) -> std::unique_ptr<CPumpenKatalogDlg> {
    return std::make_unique<CTwPumpenKatalogDlg>(parent);
  });
}
