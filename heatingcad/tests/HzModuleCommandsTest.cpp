/*
 * Runs the heating module's commands against a small pipe catalogue and checks what they leave in
 * the drawing variables, the shared series tables and the configuration. A scripted host plays the
 * user: the test hands it a function that operates the pipe-table dialog while the command is
 * running. Stored variables take effect through LoadDrawingSettings, so tests write the variable
 * first and load afterwards. The insulation list is filled by that same load, which depends on the
 * commands being installed.
 */
#include "DaemmungTabellenEintrag.h"
#include "HeatingTestSupport.h"
#include "HeizungConfig.h"
#include "HzCommands.h"
#include "HzSubsystem12.h"
#include "NetCapture.h"
#include "pipetables/PipeTables.h"
#include "pipetables/PipeTablesDialog.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two series, a rigid steel one with four dimensions and a flexible one with a single dimension.
// The order of the DIM lines matters: list indexes in the dialog and flags in the stored text
// count along it, so index 2 is DN 20.
const char* const kCommandsPipeTable =
    "[ROHRTABELLE]\n[REIHE]\nWERKSTOFF:S1\nREIHE:S2\nNAME:Stahlrohr\nDIM:DN 10:10:17.2:2.35\n"
    "DIM:DN 15:15:21.3:2.65\nDIM:DN 20:20:26.9:2.65\nDIM:DN 25:25:33.7:3.25\n[ENDE_REIHE]\n"
    "[REIHE]\nWERKSTOFF:MV\nREIHE:F1\nNAME:Verbundrohr\nART:FLEXIBEL\nDIM:16x2:12:16:2\n[ENDE_REIHE]\n"
    "[ENDE_ROHRTABELLE]\n";

// The module with its manufacturer data and its commands registered as the library entry registers them.
class HzModuleCommandsTest : public HeatingDataTest {
 protected:
  // The commands installed before are kept aside and put back in TearDown. The new ones must be in
  // place before settings are loaded, and the catalogue before the manufacturer data is requested,
  // which would otherwise lack these series.
  void SetUp() override {
    HeatingDataTest::SetUp();
    saved_ = setHzModuleCommands(nullptr);
    installHzModuleCommands();
    app_->readDrawingSettings(&vars());
    installCatalogue("RS_HZ", kCommandsPipeTable);
    ASSERT_TRUE(ensureManufacturerData());
  }
  void TearDown() override {
    setHzNetErfassung(nullptr);
    setHzModuleCommands(std::move(saved_));
    HeatingDataTest::TearDown();
  }
  static CHeizungConfig& config() { return *getHeizungConfig(); }
  // The pipe-data command while the user acts in the pipe-table dialog.
  void runPipeData(const std::function<void(ui::HWND)>& user) {
    // The steps are queued before the command starts, because control comes back here after the
    // dialog has closed.
    ui::ScriptedHost host;
    host.Then(user);
    getHzModuleCommands()->runPipeTableCommand(nullptr);
  }
  // A dimension of the series shown (the first) switched on or off.
  static void setDimension(ui::HWND dialog, int index, bool on) {
    ui::HWND list = ui::GetDlgItem(dialog, pt::CPipeTablesDialog::kDimensionList);
    // In Win32, selecting by LB_SETSEL sends no notification to the parent, so the selection
    // change is reported by hand in the next step. Without it the dialog would not learn of the
    // new state.
    ui::SendMessage(list, ui::LB_SETSEL, on ? 1 : 0, index);
    ui::SendMessage(dialog, ui::WM_COMMAND,
                    ui::MAKEWPARAM(pt::CPipeTablesDialog::kDimensionList, ui::LBN_SELCHANGE),
                    reinterpret_cast<ui::LPARAM>(list));
  }
  // Reads the enabled flags from the shared series tables rather than from the dialog, in
  // catalogue order.
  static std::vector<bool> steelActive() {
    std::vector<bool> active;
    pt::CPipeSeries* steel = getHzSeriesTables()->FindSeries("S1", "S2");
    pt::POSITION pos = steel->GetFirstDimensionPos();
    while (const pt::CPipeDimension* d = steel->GetNextDimension(pos))
      active.push_back((d->flags & pt::kDimensionEnabled) != 0);
    return active;
  }
  std::string deactivated() { return vars().getStringValue("DEAKTIVIERTE_ROHRE_HEIZUNG", kVarsDrawing); }
  // Counts by text and ignores the percentage, so other progress messages do not disturb the
  // result.
  size_t pipeWaitSteps() const {
    size_t steps = 0;
    for (const auto& [text, percent] : ui.waitSteps)
      steps += text == "Daten der Rohre werden aktualisiert...";
    return steps;
  }

  std::unique_ptr<HzModuleCommands> saved_;
};

TEST_F(HzModuleCommandsTest, PipeDataOkStoresTheDeactivatedDimensions) {
  // The stored form is material#series followed by one flag per dimension, 1 for active. Starting
  // from 0:1:1:1, switching index 0 on and index 2 off gives 1:1:0:1. With all dimensions active
  // nothing is stored, and the untouched flexible series does not appear either.
  const struct {
    int off;  // the dimension switched off, -1 none
    bool captured;
    const char* stored;
  } cases[] = {{2, true, "S1#S2:1:1:0:1;"}, {-1, false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string before = "S1#S2:0:1:1:1;";
    vars().setString("DEAKTIVIERTE_ROHRE_HEIZUNG", &before, kVarsDrawing, 0);
    ASSERT_TRUE(config().LoadDrawingSettings());
    setHzNetErfassung(c.captured ? std::make_unique<mvkNetErfassung>() : nullptr);
    // State and saved mark are set to values the command has to change: new pipe data takes the
    // calculation back to the captured stage and leaves the configuration unsaved, with or without
    // a captured network.
    config().calcState = CHeizungConfig::kMaterials;
    config().saved = 1;
    // The recorder lives across both cases, so steps of the first would be counted in the second.
    ui.waitSteps.clear();
    runPipeData([&](ui::HWND d) {
      setDimension(d, 0, true);
      if (c.off >= 0) setDimension(d, c.off, false);
      ui::Click(ui::GetDlgItem(d, ui::IDOK));
    });
    EXPECT_EQ(deactivated(), c.stored);
    EXPECT_EQ(config().calcState, CHeizungConfig::kCaptured);
    EXPECT_EQ(config().saved, 0);
    EXPECT_EQ(config().defaultRigidPipe, "S1#Heizung#Stahlrohr#S2");
    EXPECT_EQ(pipeWaitSteps(), c.captured ? 2u : 0u) << "50 and 100 % with a captured network only";
  }
}

TEST_F(HzModuleCommandsTest, PipeDataCancelDiscardsTheEditsAndAppliesTheStoredText) {
  const std::string stored = "S1#S2:0:1:1:1;";
  vars().setString("DEAKTIVIERTE_ROHRE_HEIZUNG", &stored, kVarsDrawing, 0);
  ASSERT_TRUE(config().LoadDrawingSettings());
  config().calcState = CHeizungConfig::kMaterials;
  setHzNetErfassung(std::make_unique<mvkNetErfassung>());
  ui.strings[15213] = "Erst das Netz berechnen";
  runPipeData([](ui::HWND d) {
    // Both edits contradict the stored text, so a surviving one would show up in the flags
    // compared below.
    setDimension(d, 0, true);
    setDimension(d, 3, false);
    ui::Click(ui::GetDlgItem(d, pt::CPipeTablesDialog::kMarkInDrawing));  // the pipes by their system
    ui::Click(ui::GetDlgItem(d, ui::IDCANCEL));
  });
  ASSERT_EQ(ui.messages.size(), 1u) << "no network to colour";
  EXPECT_EQ(ui.messages[0].first, "Erst das Netz berechnen");
  // DN 10 is off and DN 25 on again, as stored. Cancelling still runs the pipe update, hence the
  // two wait steps, but the calculation state stays at kMaterials.
  EXPECT_EQ(steelActive(), (std::vector<bool>{false, true, true, true}));
  EXPECT_FALSE(getHzSeriesTables()->changed);
  EXPECT_EQ(deactivated(), stored);
  EXPECT_EQ(config().calcState, CHeizungConfig::kMaterials);
  EXPECT_EQ(pipeWaitSteps(), 2u);
}

TEST_F(HzModuleCommandsTest, TheInsulationListStartsUninsulatedThenTheStoredEntriesInTheirOrder) {
  // A value reads code^name^table^kind^number^value. Entry 1 is empty and skipped, while the
  // missing number 4 ends the reading, so entry 5 is not reached. Entry 3 repeats the name of
  // entry 0 and overwrites it in place, which turns B into C at the same position.
  const struct {
    const char* key;
    const char* value;
  } stored[] = {{"Daemmungen_Heizung_0", "B^Schale 30^Mineralwolle^1^30^0.04"},
                {"Daemmungen_Heizung_1", ""},
                {"Daemmungen_Heizung_2", "A^Schale 20^Kautschuk^0^20^0.035"},
                {"Daemmungen_Heizung_3", "C^Schale 30^Kautschuk^2^40^0.05"},
                {"Daemmungen_Heizung_5", "X^nach der Lücke^Kautschuk^0^0^0"}};
  for (const auto& s : stored) {
    const std::string value = s.value;
    vars().addString(s.key, &value, kVarsDrawing);
  }
  ASSERT_TRUE(config().LoadDrawingSettings());  // refills the list through the module's commands
  std::vector<std::string> codes;
  for (const auto& entry : getHzInsulationList()) codes.push_back(entry->code);
  EXPECT_EQ(codes, (std::vector<std::string>{"*", "C", "A"})) << "the same name updates its entry";
  // The uninsulated entry has no table behind it, so code walking the list must expect a null
  // pointer here.
  const DaemmungTabellenEintrag& first = *getHzInsulationList().front();
  EXPECT_EQ(first.name, "ungedämmt");
  EXPECT_EQ(first.tableName, "ohne");
  EXPECT_EQ(first.table, nullptr);
  const DaemmungTabellenEintrag& updated = *getHzInsulationList()[1];
  EXPECT_EQ(updated.tableName, "Kautschuk");
  EXPECT_EQ(updated.kind, 2);
  EXPECT_EQ(updated.number, 40);
  EXPECT_FLOAT_EQ(updated.value, 0.05f);
}

}  // namespace
