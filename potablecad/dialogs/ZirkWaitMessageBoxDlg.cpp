/*
 * Shows a modeless waiting box with a progress bar and a bar chart of the flow paths while mass
 * flows are balanced. One shared box is created on demand by getInstance and lives until release;
 * Init has to prepare it for each run before SetProgress can show anything. Each progress call
 * redraws the chart through drawFlowPathOverview, which can also plot three other quantities. The
 * draw counter links the two: Init resets it so that the first drawing sets a new value axis.
 */
#include "ZirkWaitMessageBoxDlg.h"

#include "ChartSetup.h"
#include "Fliessweg.h"
#include "MarvekLib.h"
#include "ModuleObjects.h"
#include "ModulePaths.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "chartkit/ChartCtrl.h"
#include "ui/App.h"
#include "ui/Controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Owned by this pointer: set by getInstance once the window exists, deleted and cleared by
// release.
CZirkWaitMessageBoxDlg* zirkWaitBox = nullptr;
// 0 until the first chart drawing after each start.
int zirkWaitDrawCount = 0;

struct ZirkWaitKind {
  const char* title;
  // Must contain exactly one %s, translated versions included, because it is used as a format
  // string for the unit.
  const char* axisText;
  const char* unit;
  const char* format;
  gfx::COLORREF color;
  const char* caption;
  // Picks the quantity from a record and converts it to the unit shown, for example 0.05 kg/s to
  // 180 kg/h or 1500 Pa to 15 mbar.
  double (*value)(const ZirkFliesswegWerte& values);
};

// The row index is the kind argument of drawFlowPathOverview, whose check allows 0 to 3; a new row
// needs that limit raised.
const ZirkWaitKind kZirkWaitKinds[] = {
    {"Fließweg-Massenstrom", "m in %s", "kg/h", "%.2f", gfx::RGB(255, 128, 0),
     "Übersicht über die Massenströme der Fließwege",
     [](const ZirkFliesswegWerte& v) { return v.massenstrom * 3600; }},
    {"Druckverlust der Strangregulierventile", "dpV in %s", "mbar", "%.2f", gfx::RGB(128, 128, 0),
     "Übersicht über die Druckverluste der Strangregulierventile in den Fließwegen",
     [](const ZirkFliesswegWerte& v) { return v.dpVentil * 0.01; }},
    {"Gesamtdruckverlust", "dp in %s", "mbar", "%.2f", gfx::RGB(0, 128, 128),
     "Übersicht über die Gesamtdruckverluste der Fließwege",
     [](const ZirkFliesswegWerte& v) { return v.dpGesamt * 0.01; }},
    {"kv-Werte der Strangregulierventile", "kv in %s", "m³/h", "%.3f", gfx::RGB(255, 0, 0),
     "Übersicht über die kv-Werte der Strangregulierventile in den Fließwegen",
     [](const ZirkFliesswegWerte& v) { return v.kv; }},
};

// The control's rectangle in the box's client coordinates.
ui::RECT zirkWaitItemRect(ui::CWnd& box, int id) {
  ui::RECT rect{};
  if (ui::CWnd* item = box.GetDlgItem(id)) {
    item->GetWindowRect(&rect);
    box.ScreenToClient(&rect);
  }
  return rect;
}

}  // namespace

void drawFlowPathOverview(CChartCtrl* chart, mvkZirkAnlage* installation, int kind, bool disinfection) {
  if (!chart || !chart->GetSafeHwnd() || !installation || kind < 0 || kind > 3) return;
  const ZirkWaitKind& shown = kZirkWaitKinds[kind];
  chartTextInfo() = getLangText(shown.caption);
  clearChartSeries(chart);
  chart->setHeaderText(3, getLangText(shown.title));
  setChartAxisFormat(chart, CChartCtrl::kXAxis, "%.0f");
  setChartAxisFormat(chart, CChartCtrl::kYAxis, shown.format);
  chart->setAxisText(CChartCtrl::kXAxis, getLangText("Fließweg"));
  char text[128];
  std::snprintf(text, sizeof text, getLangText(shown.axisText), getUnitText(shown.unit));
  chart->setAxisText(CChartCtrl::kYAxis, text);
  const int series = addChartSeries(chart, "", shown.color, 1);
  // Both start at 0, so the value range includes zero even if all values lie on one side of it.
  double largest = 0, smallest = 0;
  for (int i = 0; i < static_cast<int>(installation->zirkFliesswege.size()); ++i) {
    mvkNetFliessweg* path = installation->getFliessweg(i);
    const ZirkFliesswegDaten& record = *path->getCalcRecord();
    double value = shown.value(disinfection ? record.desinfektion : record.betrieb);
    // Infinite or undefined results are drawn as 0, since they would make the axis range unusable.
    if (!std::isfinite(value)) value = 0;
    std::snprintf(text, sizeof text, "Nr.%d", path->number);
    chart->addDataPoint(series, CDataPoint(path->number, value, shown.color, text));
    largest = std::max(largest, value);
    smallest = std::min(smallest, value);
  }
  C2DScale* y = chart->getScale(CChartCtrl::kYAxis);
  // The axis changes only on the first drawing or when a value leaves it, which keeps the scale
  // steady between progress calls. A largest value of 120 gives 0 to 132 with step 10; a later 130
  // still fits, while 140 extends the axis to 154.
  if (y && (zirkWaitDrawCount == 0 || smallest < y->getMin() || largest > y->getMax())) {
    y->setStep(0, 0.1);
    // If all values are zero the range stays as it was, because it would otherwise have no width.
    if (largest != 0 || smallest != 0) {
      y->setRange(smallest, 1.1 * largest);
      const double span = std::fabs(largest - smallest);
      if (span > 100)
        y->setStep(0, 10);
      else if (span > 10)
        y->setStep(0, 1);
    }
  }
  ++zirkWaitDrawCount;
  chart->repaint();
}

CZirkWaitMessageBoxDlg::CZirkWaitMessageBoxDlg(ui::CWnd* parent)
    : CDllDialog(IDD, parent),
      chart(std::make_unique<CChartCtrl>()),
      progress(std::make_unique<ui::CProgressCtrl>()) {}

CZirkWaitMessageBoxDlg::~CZirkWaitMessageBoxDlg() {
  // The window is destroyed here while the chart and progress members still exist; they are
  // deleted after this body.
  if (GetSafeHwnd()) DestroyWindow();
}

CZirkWaitMessageBoxDlg* CZirkWaitMessageBoxDlg::getInstance() {
  if (zirkWaitBox) return zirkWaitBox;
  CLangResourceScope scope;
  auto box = std::make_unique<CZirkWaitMessageBoxDlg>(ui::AfxGetMainWnd());
  // On failure the unique_ptr deletes the box and the shared pointer stays null, so the next call
  // tries again.
  if (!box->Create(IDD, ui::AfxGetMainWnd())) return nullptr;
  zirkWaitBox = box.release();
  return zirkWaitBox;
}

// Unlike getInstance this creates nothing and returns null when there is no box.
CZirkWaitMessageBoxDlg* CZirkWaitMessageBoxDlg::current() {
  return zirkWaitBox;
}

void CZirkWaitMessageBoxDlg::release() {
  delete zirkWaitBox;
  zirkWaitBox = nullptr;
}

ui::BOOL CZirkWaitMessageBoxDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  // The chart and the bar get their windows only in Init, so at this point the call just resets
  // lastPercent.
  SetProgress(0);
  return ui::TRUE;
}

void CZirkWaitMessageBoxDlg::Init(mvkZirkAnlage* installation) {
  system = installation;
  zirkWaitDrawCount = 0;
  ui::RECT bar = zirkWaitItemRect(*this, kProgress);
  // Five paths or fewer need less room, so the box shrinks to 60 % of its width and its contents
  // follow.
  if (!installation || installation->zirkFliesswege.size() <= 5) {
    ui::RECT box{};
    GetWindowRect(&box);
    const int width = static_cast<int>(0.6 * (box.right - box.left));
    MoveWindow(box.left, box.top, width, box.bottom - box.top);
    // In screen coordinates, like the rectangles from GetWindowRect, so it is applied before
    // ScreenToClient. A box at 100 with a width of 1000 becomes 600 wide, and its items end at
    // 690.
    const int right = box.left + width - 10;
    for (int id : {static_cast<int>(kChart), static_cast<int>(kProgress), static_cast<int>(kFrame)}) {
      ui::CWnd* item = GetDlgItem(id);
      if (!item) continue;
      ui::RECT rect{};
      item->GetWindowRect(&rect);
      rect.right = right;
      ScreenToClient(&rect);
      item->MoveWindow(&rect);
      if (id == kProgress) bar = rect;
    }
  }
  // The bar takes the placeholder's place and id.
  if (ui::CWnd* placeholder = GetDlgItem(kProgress)) placeholder->DestroyWindow();
  // The rectangle was measured before the placeholder was destroyed; afterwards it could no longer
  // be read.
  if (!progress->GetSafeHwnd())
    progress->Create(ui::WS_CHILD | ui::WS_VISIBLE | ui::PBS_SMOOTH, bar, this, kProgress);
  // Tenths of a percent, matching the factor 10 in SetProgress.
  progress->SetRange32(0, 1000);
  progress->SendMessage(ui::PBM_SETSTEP, 1);
  if (ZirkModus == ZirkModusBetrieb)
    SetWindowText(getLangText("Massenströme ausbalancieren. Bitte Warten ..."));
  else if (ZirkModus == ZirkModusDesinfektion)
    SetWindowText(getLangText("Massenströme ausbalancieren (Desinfektion). Bitte Warten ..."));
  {
    CLangResourceScope scope;
    // The chart window is created once and reused when Init runs again.
    if (!chart->GetSafeHwnd()) setupChart(this, kChart, kChart, chart.get(), CChartCtrl::kBarChart, false);
    chart->setAxisStyle(CChartCtrl::kYAxis, (chart->getAxisStyle(CChartCtrl::kYAxis) & ~0x100u) | 0x200u);
  }
  ShowWindow(ui::SW_SHOW);
}

void CZirkWaitMessageBoxDlg::SetText(const std::string& text) {
  SetDlgItemText(kActivity, text);
}

void CZirkWaitMessageBoxDlg::SetProgress(double percent) {
  // Stored without its fraction and before the mode check, so it is updated in any mode. For 37.9
  // this keeps 37 while the bar moves to 379.
  lastPercent = static_cast<int>(percent);
  if (ZirkModus != ZirkModusBetrieb && ZirkModus != ZirkModusDesinfektion) return;
  if (progress->GetSafeHwnd()) progress->SetPos(static_cast<int>(percent * 10));
  // Draws kind 0, the mass flows, from the record that belongs to the running mode.
  drawFlowPathOverview(chart.get(), system, 0, ZirkModus == ZirkModusDesinfektion);
}

// The box and its contents stay alive for another Init; release destroys them.
void CZirkWaitMessageBoxDlg::Hide() {
  ShowWindow(ui::SW_HIDE);
}
