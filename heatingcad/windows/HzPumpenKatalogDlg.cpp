/*
 * Shows the pump catalogue as manufacturer, series and pump lists with a picture, a data text and
 * a chart of the pump curves. Each level refills the one below it: fillManufacturers calls
 * fillSeries, that calls fillPumps, and showPump then refreshes the picture, text, chart and OK
 * button. The members manufacturer, series and pump hold the current choice and must be set before
 * the next level is filled. With returnChoice set, the dialog serves to pick a pump, which OnOK
 * leaves in chosenPump.
 */
#include "HzPumpenKatalogDlg.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "ChartSetup.h"
#include "HeatingWindows.h"
#include "HzNetBauteil.h"
#include "ImageWnd.h"
#include "LinearInterpolation.h"
#include "MarvekLib.h"
#include "PumpCatalogueView.h"
#include "PumpenKatalog.h"
#include "chartkit/ChartCtrl.h"
#include "os/FileSystem.h"
#include "ui/App.h"
#include "ui/Cursor.h"

#include <cfloat>
#include <random>

namespace heating {
namespace {

constexpr int kPumpCurveSteps = 40;

// The curve colours: one generator for the module, values 0 to 32767 taken as RGB values.
gfx::COLORREF pumpCurveColour() {
  // The fixed seed gives the same colour sequence in each run. The generator lives on between
  // calls, so a redraw continues the sequence and a curve can change its colour.
  static std::minstd_rand generator(1);
  return static_cast<gfx::COLORREF>(generator() % 32768);
}

// Selects the entry of the text (whole, without case); false when there is none.
bool pumpSelectText(ui::CComboBox& combo, const std::string& text) {
  // The start index -1 searches from the top of the list. SetCurSel sends no CBN_SELCHANGE, so the
  // caller has to read the choice and refill the lower lists itself.
  const auto item = combo.SendMessage(ui::CB_FINDSTRINGEXACT, static_cast<ui::WPARAM>(-1),
                                      reinterpret_cast<ui::LPARAM>(text.c_str()));
  if (item < 0) return false;
  combo.SetCurSel(static_cast<int>(item));
  return true;
}

}  // namespace

// Shortens a name at the first blank from index 25 on, to at most 32 characters plus dots. A blank
// at 28 keeps 28 characters and one at 40 keeps 32. A name with no blank from there on stays
// whole, however long it is.
std::string hzPumpChartHeader(const std::string& name) {
  const size_t blank = name.find(' ', 25);
  if (blank == std::string::npos) return name;
  return name.substr(0, std::min<size_t>(blank, 32)) + "...";
}

CPumpenKatalogDlg::CPumpenKatalogDlg(ui::CWnd* parent)
    : CDllDialog(IDD, parent), chart_(std::make_unique<CChartCtrl>()) {}

CPumpenKatalogDlg::~CPumpenKatalogDlg() = default;

intptr_t CPumpenKatalogDlg::DoModal() {
  return CDllDialog::DoModal();
}

void CPumpenKatalogDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  // Nothing is read back from the controls here. In the other direction the title, the OK text and
  // its enabled state follow returnChoice and pump, so each UpdateData(FALSE) after a new choice
  // also updates the OK button.
  if (dx->m_bSaveAndValidate) return;
  SetWindowText(hzLang(returnChoice ? "Pumpenauswahl" : "Pumpenkatalog"));
  SetDlgItemText(ui::IDOK, hzLang(returnChoice ? "Zuweisen" : "OK"));
  enableDlgItem(this, ui::IDOK, !returnChoice || pump != nullptr);
}

ui::BOOL CPumpenKatalogDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  manufacturers_.SubclassDlgItem(kManufacturers, this);
  series_.SubclassDlgItem(kSeries, this);
  UpdateData(ui::FALSE);
  // The picture control is optional; without it picture_ stays null and updatePicture skips
  // loading.
  if (GetDlgItem(kPicture)) {
    picture_ = std::make_unique<CmvkImageWnd>();
    picture_->SubclassDlgItem(kPicture, this);
    picture_->SetEraseMode(ERASE_BACKGROUND);
    picture_->SetStretchMode(4);
    picture_->SetFrameColor(ui::GetSysColor(ui::COLOR_BTNFACE));
  }
  {
    CLangResourceScope resources;
    setUpChart(this, kChart, chart_.get(), CChartCtrl::kLineChart, true);
  }
  drawChart();
  {
    // The lists are filled first because preselect searches in them. The block ends the wait
    // cursor as soon as both are done.
    ui::CWaitCursor wait;
    fillManufacturers();
    preselect();
  }
  showDlgItem(this, kExtra, secondSwitch);
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

// The caller's pump by its names; the first name not found stops at that level.
void CPumpenKatalogDlg::preselect() {
  // The pump is looked up by names, and the members then take the pointers stored in the lists,
  // not those of currentPump. A pump without a series or manufacturer leaves the first fill as it
  // is.
  const mvkPumpenSerie* wantedSeries = currentPump ? currentPump->serie : nullptr;
  const mvkPumpenHersteller* wantedMaker = wantedSeries ? wantedSeries->manufacturer : nullptr;
  if (!wantedMaker || wantedMaker->name.empty() || !pumpSelectText(manufacturers_, wantedMaker->name)) return;
  manufacturer = pumpCatalogueComboChoice<mvkPumpenHersteller>(manufacturers_);
  fillSeries();
  if (pumpSelectText(series_, wantedSeries->name)) {
    series = pumpCatalogueComboChoice<mvkPumpenSerie>(series_);
    fillPumps();
    ui::HWND list = ui::GetDlgItem(m_hWnd, kPumps);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so pump is read from the list here and showPump is
    // called below. If the name is missing, the pump chosen by fillPumps stays.
    const auto item = ui::SendMessage(list, ui::LB_FINDSTRINGEXACT, static_cast<ui::WPARAM>(-1),
                                      reinterpret_cast<ui::LPARAM>(currentPump->name.c_str()));
    if (item >= 0) {
      ui::SendMessage(list, ui::LB_SETCURSEL, static_cast<ui::WPARAM>(item), 0);
      pump = pumpCatalogueListChoice(list);
    }
  }
  showPump();
}

void CPumpenKatalogDlg::fillManufacturers() {
  if (catalogue) fillPumpCatalogueCombo(manufacturers_, catalogue->manufacturers);
  manufacturer = pumpCatalogueComboChoice<mvkPumpenHersteller>(manufacturers_);
  fillSeries();
}

// The old entries go first, so with no manufacturer the series box stays empty.
void CPumpenKatalogDlg::fillSeries() {
  series_.ResetContent();
  if (manufacturer) fillPumpCatalogueCombo(series_, manufacturer->series);
  series = pumpCatalogueComboChoice<mvkPumpenSerie>(series_);
  fillPumps();
}

void CPumpenKatalogDlg::fillPumps() {
  // The fill returns the pump that becomes current, which keeps the member in step with the new
  // list before the display is refreshed.
  pump = fillPumpCatalogueList(ui::GetDlgItem(m_hWnd, kPumps), series);
  showPump();
}

void CPumpenKatalogDlg::showPump() {
  updatePicture();
  updateData();
  drawChart();
  UpdateData(ui::FALSE);
}

// The pump's picture in the record's picture folder, else the picture of its article.
void CPumpenKatalogDlg::updatePicture() {
  std::string file;
  // The manufacturer's record is selected before the article calls, which are given just a handle
  // and a file name.
  if (manufacturer) matdb::MatSelectRecord(manufacturer->mmdKey.c_str());
  if (pump) {
    const MATHANDLE article = matdb::MatStringToHandle(pump->orderNumber.c_str());
    file = pump->picture;
    if (!file.empty()) matdb::MatGetArticlePicture(file, 0, article);
    // If the pump names no picture, or the resolved file does not exist, the name is cleared and
    // the article is asked again without one. The existence test is repeated before loading, and
    // an empty name is passed on if nothing was found.
    if (file.empty() || !os::FileExists(file)) {
      file.clear();
      matdb::MatGetArticlePicture(file, 0, article);
    }
  }
  if (picture_) picture_->Load(!file.empty() && os::FileExists(file) ? file : std::string());
}

void CPumpenKatalogDlg::updateData() {
  const std::string text = pump ? pumpDataText(*pump, true) : std::string();
  SetDlgItemText(kData, text);
}

void CPumpenKatalogDlg::drawChart() {
  CChartCtrl* c = chart_.get();
  // The chart can be drawn on only once setUpChart has given it a window. The old series are
  // cleared before the pump test, so having no pump leaves an empty chart.
  if (!c || !c->GetSafeHwnd()) return;
  clearChartSeries(c);
  if (!pump) {
    c->repaint();
    return;
  }
  c->setHeaderText(3, hzPumpChartHeader(pump->name));
  c->setAxisText(CChartCtrl::kXAxis, hzLang("Q in m³/h"));
  c->setAxisText(CChartCtrl::kYAxis, hzLang("H in m"));
  setChartAxisFormat(c, CChartCtrl::kXAxis, "%.2f");
  setChartAxisFormat(c, CChartCtrl::kYAxis, "%.2f");
  double highest = 0;
  for (const auto& curve : pump->curves) {
    CLinearInterpolation table;
    // A curve without usable points is skipped before a colour is drawn, so it takes none from the
    // sequence.
    if (!curve->fillInterpolation(table) || table.GetSize() == 0) continue;
    const gfx::COLORREF colour = pumpCurveColour();
    const int line = addChartSeries(c, hzFormatLang("@Drehzahl@%d 1/min", curve->speed), colour, 1);
    // The first and last flow may come in either order. A table from 0.004 down to 0 gives low 0
    // and step 0.0001, hence 41 points including both ends.
    const double low = std::min(table.GetFirstX(), table.GetLastX());
    const double step = (std::max(table.GetFirstX(), table.GetLastX()) - low) / kPumpCurveSteps;
    // A curve of one flow gives its one point (the interpolation needs a rising flow).
    const int points = step > 0 ? kPumpCurveSteps + 1 : 1;
    for (int i = 0; i < points; ++i) {
      const double q = low + i * step;
      const double head = step > 0 ? table.Interpolate(q, false) : table.GetFirstY();
      // DBL_MAX marks a flow without a value. It has to be skipped before the maximum is taken, or
      // it would become the highest head.
      if (head == DBL_MAX) continue;
      highest = std::max(highest, head);
      // The factors turn table units into axis units: a flow of 0.002 becomes 7.2 m³/h and a head
      // of 50000 becomes 5 m. The highest value is kept in the unscaled table unit.
      c->addDataPoint(line,
                      CDataPoint(q * 3600, head / 10000, colour, pumpPointLabel(q * 3600, head / 10000)));
    }
  }
  // The system curves come after the pump curves because they need the highest head found there.
  // Both points need a design head above zero; A also needs a positive flow, while B takes any
  // flow other than zero.
  for (const mvkPumpOperatingPoint* record : {&operatingPointA, &operatingPointB}) {
    const double staticHead = record->value1, designFlow = record->value2, designHead = record->value3;
    if (designHead > 0 && (record == &operatingPointA ? designFlow > 0 : designFlow != 0))
      addPumpSystemCurve(c, record->text, staticHead, designFlow, designHead, highest);
  }
  c->rescale(1);
  c->repaint();
}

void CPumpenKatalogDlg::OnOK() {
  UpdateData(ui::TRUE);
  // When a choice is wanted, OK without a pump leaves the dialog open. Outside choice mode a null
  // pump is accepted and passed on.
  if (returnChoice && !pump) return;
  chosenPump = pump;
  EndDialog(ui::IDOK);
}

ui::LRESULT CPumpenKatalogDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    // The three selection handlers follow one pattern: read the new choice into its member, then
    // refill or refresh what lies below it. They return 0 without calling the base class.
    if (id == kManufacturers && code == ui::CBN_SELCHANGE) {
      manufacturer = pumpCatalogueComboChoice<mvkPumpenHersteller>(manufacturers_);
      fillSeries();
      return 0;
    }
    if (id == kSeries && code == ui::CBN_SELCHANGE) {
      series = pumpCatalogueComboChoice<mvkPumpenSerie>(series_);
      fillPumps();
      return 0;
    }
    if (id == kPumps && code == ui::LBN_SELCHANGE) {
      pump = pumpCatalogueListChoice(ui::GetDlgItem(m_hWnd, kPumps));
      showPump();
      return 0;
    }
    if (id == kExtra && code == ui::BN_CLICKED) {
      // Closes with the control's own id, which lets the caller tell this exit from OK.
      EndDialog(kExtra);
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

}  // namespace heating

void installHzPumpenKatalogDialog() {
  // Registers the function that creates the dialog, so this has to run before a dialog is
  // requested through the factory. The returned unique_ptr makes the requester the owner.
  setPumpenKatalogDlgFactory([](ui::CWnd* parent) -> std::unique_ptr<CPumpenKatalogDlg> {
    return std::make_unique<heating::CPumpenKatalogDlg>(parent);
  });
}
