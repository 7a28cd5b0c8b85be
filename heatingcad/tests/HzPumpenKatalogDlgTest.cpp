/*
 * Drives the modal pump catalogue dialog from a script and checks the shortened chart header, the
 * drawn curves, the returned pump and the preselection. Each dialog test queues steps on the host
 * before it calls selectPump; while that call keeps the dialog open, the next queued step gets its
 * window handle, reads or changes controls and clicks a button to end it. What a step sees is
 * copied into locals of the test, because the dialog no longer exists when selectPump returns.
 */
#include "HzDialogTestSupport.h"
#include "HzPumpenKatalogDlg.h"
#include "PumpenKatalog.h"
#include "chartkit/ChartCtrl.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

namespace {

// A blank at index 25 or later ends the header, even in a short name: 25 letters, a blank and one
// more letter still lose the tail. The blank at index 5 of "Pumpe ..." comes too early, so that
// name stays whole at 40 characters. With the blank only at index 36 the text is cut to 32
// characters before the dots.
TEST(HzPumpChartHeader, LongNamesAreCutAtABlankFromPosition25) {
  const struct {
    std::string name, header;
  } cases[] = {
      {std::string(30, 'a') + " " + std::string(9, 'b'), std::string(30, 'a') + "..."},
      {"Pumpe " + std::string(34, 'c'), "Pumpe " + std::string(34, 'c')},
      {std::string(36, 'd') + " e", std::string(32, 'd') + "..."},
      {std::string(25, 'f') + " g", std::string(25, 'f') + "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(heating::hzPumpChartHeader(c.name), c.header) << c.name;
}

class HzPumpCatalogue : public HzComponentDialog {
 protected:
  void SetUp() override {
    HzComponentDialog::SetUp();
    auto maker = std::make_unique<mvkPumpenHersteller>();
    maker->name = "Borea";
    mvkPumpenSerie* first = maker->addSerie("B");
    // firstPump stays valid when the manufacturer moves into the catalogue below, since only the
    // owning pointer moves. B1 spans flows from 0 to 2000, B2 has a single point and C1 has no
    // curve.
    firstPump = addPump(*first, "B1", {{"0;1000;2000", "60;50;30"}});
    addPump(*first, "B2", {{"1000", "60"}});
    addPump(*maker->addSerie("C"), "C1", {});
    catalogue.manufacturers.push_back(std::move(maker));
  }
  // Curves as (flows, heads) in the catalogue's l/h and mbar.
  static mvkPumpe* addPump(mvkPumpenSerie& series, const std::string& name,
                           std::initializer_list<std::pair<const char*, const char*>> curves) {
    mvkPumpe* pump = series.addPump();
    pump->name = name;
    for (const auto& [flows, heads] : curves) {
      mvkPumpenKennlinie* curve = pump->addCurve();
      curve->flows = flows;
      curve->heads = heads;
      curve->speed = 2000;
    }
    return pump;
  }
  static heating::CPumpenKatalogDlg& dialogOf(ui::HWND modal) {
    // The cast is unchecked, so modal must be the handle of the catalogue dialog itself.
    return *static_cast<heating::CPumpenKatalogDlg*>(ui::CWnd::FromHandlePermanent(modal));
  }
  static const std::vector<CDataSeries>& series(ui::HWND modal) {
    return dialogOf(modal).chart()->getDataSeries().all();
  }
  static void choosePump(ui::HWND modal, int index) {
    ui::HWND list = ui::GetDlgItem(modal, heating::CPumpenKatalogDlg::kPumps);
    ui::SendMessage(list, ui::LB_SETCURSEL, static_cast<ui::WPARAM>(index), 0);
    // LB_SETCURSEL raises no LBN_SELCHANGE by itself, so the notification is sent by hand; without
    // it the dialog would not learn of the new selection.
    ui::SendMessage(modal, ui::WM_COMMAND,
                    ui::MAKEWPARAM(heating::CPumpenKatalogDlg::kPumps, ui::LBN_SELCHANGE),
                    reinterpret_cast<ui::LPARAM>(list));
  }
  mvkPumpenKatalog catalogue;
  mvkPumpe* firstPump = nullptr;
  ui::ScriptedHost host;
};

TEST_F(HzPumpCatalogue, SelectionModeAssignsTheCurrentPumpAndDrawsTheSystemCurveThroughTheDesignPoint) {
  // The chart scales flow by 3600 and head by 1/10000, so the design point lies at 1 and 0.4. B1's
  // highest head of 60 mbar is 6000 Pa, which makes the system curve end at (1000 + 6600) / 10000
  // = 0.76.
  const double designFlow = 1.0 / 3600, staticHead = 1000, designHead = 4000;
  mvkPumpOperatingPoint network{"Netz", staticHead, designFlow, designHead};
  std::string title, okText;
  bool extraShown = true;
  size_t oneFlowPoints = 0;
  double atDesign = 0, lastHead = 0;
  host.Then([&](ui::HWND modal) {
    title = ui::GetWindowText(modal);
    okText = ui::GetWindowText(ui::GetDlgItem(modal, ui::IDOK));
    extraShown = ui::IsWindowVisible(ui::GetDlgItem(modal, heating::CPumpenKatalogDlg::kExtra));
    const auto& lines = series(modal);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].name, "Netz");
    EXPECT_EQ(lines[1].color, gfx::RGB(0, 0, 255));
    const auto& points = lines[1].points;
    ASSERT_EQ(points.size(), 41u);
    // H = H0 + k·Q² through the curve's own points, read at the design flow.
    const double k = (points[20].m_y - points[0].m_y) / (points[20].m_x * points[20].m_x);
    atDesign = points[0].m_y + k * (designFlow * 3600) * (designFlow * 3600);
    lastHead = points.back().m_y;
    choosePump(modal, 1);
    oneFlowPoints = series(modal).at(0).points.size();
    // Back to the first pump before OK, because the dialog returns the current selection and the
    // test expects firstPump.
    choosePump(modal, 0);
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(catalogue.selectPump(true, false, nullptr, network, {}), firstPump);
  EXPECT_EQ(title, "Pumpenauswahl");
  EXPECT_EQ(okText, "Zuweisen");
  EXPECT_FALSE(extraShown);
  EXPECT_NEAR(atDesign, designHead / 10000, 1e-9);
  EXPECT_NEAR(lastHead, (staticHead + 1.1 * 6000) / 10000, 1e-9) << "static head plus 1.1 times the pump's";
  EXPECT_EQ(oneFlowPoints, 1u) << "equal lowest and highest flow";
}

TEST_F(HzPumpCatalogue, WithoutPumpCurvesNoSystemCurveIsDrawnAndNothingHangs) {
  mvkPumpOperatingPoint network{"Netz", 1000, 1.0 / 3600, 4000};
  size_t lines = 99;
  bool okEnabled = true;
  host.Then([&](ui::HWND modal) {
    ui::HWND series = ui::GetDlgItem(modal, heating::CPumpenKatalogDlg::kSeries);
    // Entry 1 is series C, whose pump C1 has no curve. The network point is passed all the same,
    // yet no line may appear for it.
    ui::SendMessage(series, ui::CB_SETCURSEL, 1, 0);
    ui::SendMessage(modal, ui::WM_COMMAND,
                    ui::MAKEWPARAM(heating::CPumpenKatalogDlg::kSeries, ui::CBN_SELCHANGE),
                    reinterpret_cast<ui::LPARAM>(series));
    lines = HzPumpCatalogue::series(modal).size();
    ui::Click(ui::GetDlgItem(modal, heating::CPumpenKatalogDlg::kExtra));
  });
  // Steps are used up one per dialog: this one meets the first call on the empty catalogue, the
  // next one the second call.
  host.Then([&](ui::HWND modal) {
    okEnabled = ui::IsWindowEnabled(ui::GetDlgItem(modal, ui::IDOK));
    EXPECT_EQ(ui::GetWindowText(modal), "Pumpenkatalog");
    ui::Click(ui::GetDlgItem(modal, heating::CPumpenKatalogDlg::kExtra));
  });
  bool assignEnabled = true;
  host.Then([&](ui::HWND modal) {
    assignEnabled = ui::IsWindowEnabled(ui::GetDlgItem(modal, ui::IDOK));
    ui::Click(ui::GetDlgItem(modal, heating::CPumpenKatalogDlg::kExtra));
  });
  EXPECT_EQ(catalogue.selectPump(false, true, nullptr, network, network), nullptr);
  EXPECT_EQ(lines, 0u);
  mvkPumpenKatalog empty;
  EXPECT_EQ(empty.selectPump(false, true, nullptr, {}, {}), nullptr);
  EXPECT_TRUE(okEnabled) << "the catalogue mode needs no pump";
  EXPECT_EQ(empty.selectPump(true, true, nullptr, {}, {}), nullptr);
  EXPECT_FALSE(assignEnabled) << "nothing to assign";
}

// Names match regardless of case, so "BOREA" finds Borea. The first wish stops at the series
// "Fehlt", and the dialog shows series B with B1 although a C1 exists under C; the second wish
// matches on all three levels.
TEST_F(HzPumpCatalogue, APreselectionStopsAtTheFirstNameNotFound) {
  mvkPumpenHersteller other;
  other.name = "BOREA";
  mvkPumpe* missingSeries = addPump(*other.addSerie("Fehlt"), "C1", {});
  mvkPumpenHersteller found;
  found.name = "borea";
  mvkPumpe* inC = addPump(*found.addSerie("c"), "c1", {});
  const mvkPumpe* shown[2] = {};
  std::string seriesShown;
  for (const mvkPumpe* wanted : {missingSeries, inC}) {
    host.Then([&](ui::HWND modal) {
      shown[wanted == inC] = dialogOf(modal).pump;
      if (wanted == missingSeries)
        seriesShown = ui::GetWindowText(ui::GetDlgItem(modal, heating::CPumpenKatalogDlg::kSeries));
      ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
    });
    catalogue.selectPump(true, false, wanted, {}, {});
  }
  EXPECT_EQ(shown[0], firstPump);
  EXPECT_EQ(seriesShown, "B");
  EXPECT_EQ(shown[1], catalogue.manufacturers[0]->series[1]->pumps[0].get());
}

}  // namespace
