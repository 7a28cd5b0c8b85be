/*
 * Plays through the pipe's edit dialog with a scripted host, looking at the length and roughness
 * fields. A pipe is tied by its handle to a line in the test drawing, so its length can either be
 * measured there or be typed in; the dialog switches between the two and OK stores the choice in
 * the entity. The fixture puts its own configuration in place of the global one while a test runs.
 */
#include "CadHelpers.h"
#include "ComponentDialogTestSupport.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "PipeHeatTransfer.h"
#include "PipeSystemRegistry.h"
#include "PipeTableObjects.h"
#include "ReportUtil.h"
#include "Rohr.h"
#include "RohrTestSupport.h"
#include "WaterProperties.h"
#include "ZirkDaten.h"
#include "ZirkRechenzustand.h"
#include "pipetables/InsulationTables.h"
#include "pipetables/PipeTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

class RohrDialog : public RohrRecords {
 protected:
  void SetUp() override {
    RohrRecords::SetUp();
    initLanguage(0, "de");
    setC1988ConfigPtr(&config_);
  }
  // config_ is a member and dies with the fixture, so the global pointer to it is taken back
  // first.
  void TearDown() override {
    setC1988ConfigPtr(nullptr);
    RohrRecords::TearDown();
  }
  // A rigid pipe along a line of 2500 drawing units.
  std::unique_ptr<Rohr> drawn() {
    const cad::ObjectId entity = line("0", {0, 0, 0}, {2500, 0, 0});
    std::string key;
    auto made = createRohr("Rohr", key, "", objectIdToHandle(entity), rohrTestEntity("LINE"));
    // createRohr() returns a more general type. Ownership is released here and passes to the
    // unique_ptr returned below.
    auto* pipe = dynamic_cast<Rohr*>(made.release());
    pipe->initType();
    return std::unique_ptr<Rohr>(pipe);
  }
  static bool checked(ui::HWND dialog, int id) {
    return ui::SendMessage(ui::GetDlgItem(dialog, id), ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED;
  }
  C1988Config config_;
};

}  // namespace

TEST_F(RohrDialog, MeasuredLengthShownAndATypedOneEntered) {
  auto pipe = drawn();
  ASSERT_EQ(pipe->getConnectionCount(), 2);
  // Setting a length by hand makes the dialog open with 21173, the entered length, selected.
  pipe->setLength(3.5f);
  // The pipe holds the roughness in metres and the dialog shows millimetres: 0.0015e-3 appears as
  // "0.0015".
  pipe->dimension.roughness = 0.0015e-3;
  // Rounded to two decimals to match what the field shows once the measured length is selected.
  const float measured = roundHalfUpF(pipe->measureLength(), 2);
  ui::ScriptedHost host;
  const int result = runComponentEdit(host, *pipe,
                                      {[&](ui::HWND d) {
                                         EXPECT_TRUE(checked(d, 21173));
                                         EXPECT_FLOAT_EQ(std::stof(componentDlgText(d, 21176)), 3.5f);
                                         EXPECT_EQ(componentDlgText(d, 21182), "0.0015");
                                         EXPECT_EQ(componentDlgText(d, 209),
                                                   "Dämmung: Unbekannte Dämmungszuweisung");  // cold water
                                         EXPECT_EQ(ui::GetFocus(), ui::GetDlgItem(d, 21176));
                                         ui::Click(ui::GetDlgItem(d, 21175));
                                       },
                                       [&](ui::HWND d) {
                                         EXPECT_TRUE(checked(d, 21175));
                                         EXPECT_FLOAT_EQ(std::stof(componentDlgText(d, 21176)), measured);
                                         // Typing while the measured length is selected must
                                         // itself switch back to the entered one; the next step
                                         // finds 21173 checked without a click.
                                         componentDlgTypeKeys(d, 21176, "4.25");
                                       },
                                       [&](ui::HWND d) {
                                         EXPECT_TRUE(checked(d, 21173));
                                         EXPECT_FALSE(checked(d, 21175));
                                       }},
                                      ui::IDOK);
  EXPECT_EQ(result, ui::IDOK);
  EXPECT_FLOAT_EQ(pipe->enteredLength, 4.25f);
  // 2 is the mode of an entered length, reached here through typing alone.
  EXPECT_EQ(pipe->lengthMode, 2);
  std::string key;
  // A second pipe on the same handle gets its length from the entity, which proves that OK wrote
  // it there and not just into the first object.
  auto made = createRohr("Rohr", key, "", pipe->getHandle(), rohrTestEntity("LINE"));
  EXPECT_EQ(made->readFromEntity(&db, {2}), 0);
  EXPECT_FLOAT_EQ(dynamic_cast<Rohr&>(*made).enteredLength, 4.25f);
}

// The dialog shows the roughness the pipe is calculated with: its series' when the sizes give none.
TEST_F(RohrDialog, ShowsTheRoughnessOfThePipesSeries) {
  // The table is local but is announced through a global pointer, so that pointer has to be reset
  // before the test returns.
  pt::CPipeTables tables;
  std::unique_ptr<pt::CPipeSeries> steel = makeNetTestCopperTable();
  steel->materialKey = "ST";
  steel->seriesKey = "EN10255M";
  steel->roughness = 0.045f;
  // With the roughness of every size set to 0, the series' own 0.045 is the one value left to
  // show.
  pt::POSITION pos = steel->GetFirstDimensionPos();
  while (pt::CPipeDimension* row = steel->GetNextDimension(pos)) row->roughness = 0;
  tables.AddSeries(std::move(steel));
  setPipeSeriesTable(&tables);
  // The first and last parts repeat the materialKey and seriesKey given above, so that
  // assignPipeTable() can find this series.
  config_.defaultRigidPipe = "ST#DIN1988#Gewinderohr#EN10255M";
  auto pipe = drawn();
  pipe->dimension.dn = 20;
  EXPECT_TRUE(pipe->assignPipeTable());
  std::string shown;
  ui::ScriptedHost host;
  // The text is copied inside the step, while the window exists, and compared after the dialog has
  // closed.
  EXPECT_EQ(
      runComponentEdit(host, *pipe, {[&](ui::HWND d) { shown = componentDlgText(d, 21182); }}, ui::IDCANCEL),
      ui::IDCANCEL);
  // Series roughness is already in millimetres, unlike the pipe's own field, so 0.045 is not
  // scaled and merely gets four decimals.
  EXPECT_EQ(shown, "0.0450");
  setPipeSeriesTable(nullptr);
}

TEST_F(RohrDialog, ALengthOfZeroKeepsTheDialogOpen) {
  auto pipe = drawn();
  pipe->setLength(2.0f);
  ui::ScriptedHost host;
  const int result = runComponentEdit(host, *pipe,
                                      {[&](ui::HWND d) {
                                         componentDlgTypeKeys(d, 21176, "0");
                                         // OK is clicked inside the step, because the dialog is
                                         // expected to refuse it. The next step finds the window
                                         // still open with the focus on the length field, and
                                         // Cancel then ends the run.
                                         ui::Click(ui::GetDlgItem(d, ui::IDOK));
                                       },
                                       [&](ui::HWND d) {
                                         EXPECT_TRUE(ui::IsWindow(d));
                                         EXPECT_EQ(ui::GetFocus(), ui::GetDlgItem(d, 21176));
                                       }},
                                      ui::IDCANCEL);
  EXPECT_EQ(result, ui::IDCANCEL);
  // The refused 0 has not reached the pipe, which keeps the 2.0 set before.
  EXPECT_FLOAT_EQ(pipe->enteredLength, 2.0f);
}
