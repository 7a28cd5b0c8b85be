/*
 * Opens the pump catalogue through selectPump and checks the choice it returns, the chart and the
 * description, and how edits reach the manufacturer's file. The calls are modal, so each test
 * queues its steps on the host first; a step receives whichever dialog is then on top, and the
 * queue must match the order in which catalogue and edit dialogs appear. File tests read the file
 * into a second catalogue and compare its text with that of the edited one.
 */
#include "../../../platform/os/tests/TestSupport.h"
#include "MarvekLib.h"
#include "ModuleObjects.h"
#include "PotableWindowsTestSupport.h"
#include "PumpenKatalog.h"
#include "PumpenKatalogDlg.h"
#include "TwPumpenKatalogDlg.h"
#include "chartkit/ChartCtrl.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Builds a pump whose curves can be told apart: curve i starts at a head of 60 - 10 * i and runs
// at 1000 + 500 * i, so the fourth starts at 30 with a speed of 2500. The series keeps the pump;
// callers only borrow the pointer.
mvkPumpe* addCataloguePump(mvkPumpenSerie& serie, const std::string& name, int curves) {
  mvkPumpe* pump = serie.addPump();
  pump->name = name;
  pump->orderNumber = "ART-" + name;
  pump->dn = 25;
  pump->controlMode = mvkPumpe::kCurve;
  for (int i = 0; i < curves; ++i) {
    mvkPumpenKennlinie* curve = pump->addCurve();
    // Flows and heads are parallel lists, so both need the same number of entries.
    curve->flows = "0;1000;2000";
    curve->heads = std::to_string(60 - 10 * i) + ";50;30";
    curve->speed = 1000 + 500 * i;
    curve->number = i + 1;
  }
  return pump;
}

// Tests aim at the second manufacturer and its second pump, so a dialog that merely opened on its
// first entries would fail them.
class PumpCatalogueDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    initLanguage(0, "de");
    // selectPump is called on the catalogue, not on a dialog class, so the dialog has to be
    // installed beforehand.
    installPumpenKatalogDialog();
    auto first = std::make_unique<mvkPumpenHersteller>();
    first->name = "Aqua";
    addCataloguePump(*first->addSerie("A"), "A1", 1);
    auto second = std::make_unique<mvkPumpenHersteller>();
    second->name = "Borea";
    second->sourceFile = dir / "borea.pmp";
    mvkPumpenSerie* b = second->addSerie("B");
    addCataloguePump(*b, "B1", 1);
    fourCurves = addCataloguePump(*b, "B2", 4);
    // Both limits at absolute zero mean that no temperatures are given, and the description then
    // leaves that part out.
    fourCurves->tempMin = fourCurves->tempMax = -273.15;
    addCataloguePump(*second->addSerie("C"), "C1", 2);
    catalogue.manufacturers.push_back(std::move(first));
    catalogue.manufacturers.push_back(std::move(second));
  }
  void TearDown() override { restorePotableWindows(); }

  static CTwPumpenKatalogDlg& dialogOf(ui::HWND modal) {
    return *static_cast<CTwPumpenKatalogDlg*>(ui::CWnd::FromHandlePermanent(modal));
  }
  static std::string Text(ui::HWND d, int id) { return ui::GetWindowText(ui::GetDlgItem(d, id)); }

  ostest::TempDir dir{"pump-catalogue"};
  mvkPumpenKatalog catalogue;
  mvkPumpe* fourCurves = nullptr;
  ui::ScriptedHost host;
  os::RecordingMessageBoxHost boxes;
};

}  // namespace

TEST_F(PumpCatalogueDialog, AssignModeWithoutPumpsKeepsOkDisabled) {
  mvkPumpenKatalog empty;
  host.Then([](ui::HWND d) {
    EXPECT_EQ(ui::GetWindowText(d), "Pumpenauswahl");
    EXPECT_EQ(Text(d, ui::IDOK), "Zuweisen");
    EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, ui::IDOK)));
    // Sends the command past the disabled button, as a click could not. The dialog has to refuse
    // it and stay open.
    ui::SendMessage(d, ui::WM_COMMAND, ui::MAKEWPARAM(ui::IDOK, ui::BN_CLICKED), 0);
    EXPECT_TRUE(ui::IsWindow(d));
    ui::Click(ui::GetDlgItem(d, CTwPumpenKatalogDlg::kClose));
  });
  EXPECT_EQ(empty.selectPump(true, false, nullptr, {}, {}), nullptr);
}

TEST_F(PumpCatalogueDialog, APreselectedPumpOpensWithAllItsCurves) {
  mvkPumpOperatingPoint network{"Netz", 0, 1.0 / 3600, 40000};
  host.Then([&](ui::HWND d) {
    CTwPumpenKatalogDlg& dialog = dialogOf(d);
    EXPECT_EQ(dialog.manufacturer, catalogue.manufacturers[1].get());
    EXPECT_EQ(Text(d, CTwPumpenKatalogDlg::kManufacturers), "Borea");
    EXPECT_EQ(dialog.pump, fourCurves);
    // Four pump curves and the network's characteristic.
    const auto& series = dialog.chart()->getDataSeries().all();
    // The pump's curves come first and the network's is appended, so with four curves its index is
    // 4.
    ASSERT_EQ(series.size(), 5u);
    EXPECT_EQ(series[0].name, "1000 1/min");
    EXPECT_EQ(series[4].name, "Netz");
    EXPECT_EQ(series[4].color, gfx::RGB(0, 0, 255));
    // Three support points become 41 chart points. The axes are scaled as well: 2000 appears as
    // 2.0 and a head of 60 as 0.6.
    EXPECT_EQ(series[0].points.size(), 41u);
    EXPECT_NEAR(series[0].points.back().m_x, 2.0, 1e-9);   // 2000 l/h
    EXPECT_NEAR(series[0].points.front().m_y, 0.6, 1e-9);  // 60 mbar
    // No temperatures: no temperature part.
    EXPECT_EQ(Text(d, CTwPumpenKatalogDlg::kDescription),
              "Typ: B2, DN 25, Bestellnummer: ART-B2, Statische Kennlinie");
    EXPECT_EQ(chartTextInfo(), Text(d, CTwPumpenKatalogDlg::kDescription));
    EXPECT_TRUE(ui::PaintWindowToPng(d, dir / "pump-catalogue.png"));
    ui::Click(ui::GetDlgItem(d, ui::IDOK));
  });
  EXPECT_EQ(catalogue.selectPump(true, false, fourCurves, network, {}), fourCurves);

  // The chart paints the same colours every time.
  std::vector<gfx::COLORREF> colours[2];
  // Comparing the two lists also covers the number and order of the series, not just their
  // colours.
  for (auto& run : colours) {
    host.Then([&](ui::HWND d) {
      for (const auto& series : dialogOf(d).chart()->getDataSeries().all()) run.push_back(series.color);
      ui::Click(ui::GetDlgItem(d, ui::IDCANCEL));
    });
    EXPECT_EQ(catalogue.selectPump(false, false, fourCurves, {}, {}), nullptr);
  }
  EXPECT_EQ(colours[0], colours[1]);
}

TEST_F(PumpCatalogueDialog, EditingRewritesTheWholeManufacturerFile) {
  // Called for its effect, not its result: passing false puts the file at sourceFile. Passing true
  // serves further down to get the text for comparison.
  catalogue.manufacturers[1]->toPmpText(false);
  host.Then([&](ui::HWND d) { ui::Click(ui::GetDlgItem(d, CTwPumpenKatalogDlg::kEdit)); });
  host.Then([&](ui::HWND edit) {
    EXPECT_EQ(Text(edit, 30069), "B2");
    EXPECT_EQ(Text(edit, 30095), "0;1000;2000");  // the third curve is offered, not the fourth
    ui::SetWindowText(ui::GetDlgItem(edit, 30069), "B2 neu");
    ui::SetWindowText(ui::GetDlgItem(edit, 30089), "1200");
    // Setting the selection by message does not notify the parent, so the change notification has
    // to be sent by hand.
    ui::SendMessage(ui::GetDlgItem(edit, CPumpEditDlg::kControlMode), ui::CB_SETCURSEL, 2, 0);
    ui::SendMessage(edit, ui::WM_COMMAND, ui::MAKEWPARAM(CPumpEditDlg::kControlMode, ui::CBN_SELCHANGE), 0);
    EXPECT_EQ(fourCurves->controlMode, mvkPumpe::kProportionalPressure);  // at once
    EXPECT_TRUE(ui::PaintWindowToPng(edit, dir / "pump-edit.png"));
    ui::Click(ui::GetDlgItem(edit, ui::IDOK));
  });
  // After the edit dialog closes, the catalogue is on top again and must already show the new
  // name.
  host.Then([&](ui::HWND d) {
    EXPECT_EQ(Text(d, CTwPumpenKatalogDlg::kDescription).rfind("Typ: B2 neu, ", 0), 0u);
    ui::Click(ui::GetDlgItem(d, ui::IDCANCEL));
  });
  // Cancel in the catalogue returns no pump but does not undo an edit already confirmed with OK.
  EXPECT_EQ(catalogue.selectPump(false, false, fourCurves, {}, {}), nullptr);
  EXPECT_EQ(fourCurves->name, "B2 neu");
  EXPECT_EQ(fourCurves->curves[0]->speed, 1200);
  mvkPumpenKatalog back;
  ASSERT_TRUE(back.readPmp(dir / "borea.pmp", ""));
  ASSERT_EQ(back.manufacturers.size(), 1u);
  // Compares the complete text, so the untouched pumps B1 and C1 must have survived the rewrite
  // too.
  EXPECT_EQ(back.manufacturers[0]->toPmpText(true), catalogue.manufacturers[1]->toPmpText(true));
}

TEST_F(PumpCatalogueDialog, ABadNumberKeepsThePumpAndTheFile) {
  catalogue.manufacturers[1]->toPmpText(false);
  const std::string before = catalogue.manufacturers[1]->toPmpText(true);
  host.Then([&](ui::HWND d) { ui::Click(ui::GetDlgItem(d, CTwPumpenKatalogDlg::kEdit)); });
  host.Then([&](ui::HWND edit) {
    // The name is valid and only the next field is not a number. Neither may be stored, so one bad
    // entry holds back the whole edit.
    ui::SetWindowText(ui::GetDlgItem(edit, 30069), "anders");
    ui::SetWindowText(ui::GetDlgItem(edit, 30071), "zwanzig");
    ui::Click(ui::GetDlgItem(edit, ui::IDOK));
  });
  host.Then([&](ui::HWND edit) {
    EXPECT_EQ(boxes.boxes.size(), 1u);  // the framework's message; the dialog stays
    ui::Click(ui::GetDlgItem(edit, ui::IDCANCEL));
  });
  host.Then([&](ui::HWND d) { ui::Click(ui::GetDlgItem(d, ui::IDCANCEL)); });
  catalogue.selectPump(false, false, fourCurves, {}, {});
  EXPECT_EQ(fourCurves->name, "B2");
  mvkPumpenKatalog back;
  ASSERT_TRUE(back.readPmp(dir / "borea.pmp", ""));
  EXPECT_EQ(back.manufacturers[0]->toPmpText(true), before);
}

TEST_F(PumpCatalogueDialog, AnUnwritableFileIsLeftAlone) {
  // The folder in this path does not exist, so the file cannot be written. Confirming the edit
  // must not create the folder either.
  catalogue.manufacturers[1]->sourceFile = dir / "fehlt/borea.pmp";
  host.Then([&](ui::HWND d) { ui::Click(ui::GetDlgItem(d, CTwPumpenKatalogDlg::kEdit)); });
  host.Then([&](ui::HWND edit) { ui::Click(ui::GetDlgItem(edit, ui::IDOK)); });
  host.Then([&](ui::HWND d) { ui::Click(ui::GetDlgItem(d, ui::IDCANCEL)); });
  catalogue.selectPump(false, false, fourCurves, {}, {});
  EXPECT_FALSE(std::filesystem::exists(dir / "fehlt"));
}
