/*
 * Drives the symbol data dialogs without a user and checks what they leave in the symbol. The
 * dialog tests queue callbacks on a ui::ScriptedHost and then call a Run...Dialog function; the
 * callbacks fill controls by id and send IDOK while that call is still running, and the test
 * afterwards reads the record back from the symbol. Steps therefore have to be queued before the
 * dialog starts. The fixture swaps the module paths and resets the radiator template, both shared
 * by the whole module, and puts them back after each test.
 */
#include "DlgSymbolData.h"
#include "HeatingDeskDouble.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "PlannerDialogs.h"
#include "SchemeFixture.h"
#include "StrangSchema.h"
#include "VxFuelNetDesk.h"
#include "VxUiInterface.h"
#include "os/MessageBox.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

using namespace SchemaData;

namespace {

void SymbolSet(ui::HWND dialog, int id, const std::string& text) {
  ui::SetWindowText(ui::GetDlgItem(dialog, id), text);
}

// The raw BM_GETCHECK state is handed on, 1 for checked and 0 for unchecked, which is why the
// tests compare it with numbers.
int SymbolChecked(ui::HWND dialog, int id) {
  return static_cast<int>(ui::SendMessage(ui::GetDlgItem(dialog, id), ui::BM_GETCHECK));
}

bool SymbolEnabled(ui::HWND dialog, int id) {
  return ui::IsWindowEnabled(ui::GetDlgItem(dialog, id));
}

// Pumping after the click lets messages it has queued be handled before the next check. This
// matters where one click has to change the state of another control, as in the gas meter dialog.
void SymbolClick(ui::HWND dialog, int id) {
  ui::Click(ui::GetDlgItem(dialog, id));
  ui::PumpMessages();
}

// A gas module's exports object with its method switch.
class GasDeskDouble : public CVxFuelNetDesk {
 public:
  bool ChoosePipeSeries(void*, bool, int&, void*) override { return false; }
  int UpdatePipeSettings(void*, int&, int&, std::string&, std::string&) override { return 0; }
  bool ReloadSettings() override { return false; }
  void EditCalcSettings(std::string&) override {}
  void SetCalcSettings(const std::string&) override {}
  void Calculate() override {}
  bool EditLabelSettings() override { return false; }
  int SetHouseEntryPressure(cad::ObjectId, double) override { return 0; }
  bool IsMethodOvgw() override { return ovgw; }
  // Public so that a test can switch the method between dialog runs on the same desk; IsMethodOvgw
  // reads it afresh at every call.
  bool ovgw = false;
};

class SymbolDataDialogs : public schemetest::SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    initLanguage(0, "de");
    resources_.emplace();
    // The copy has to be taken before initFromPath overwrites the paths. TearDown writes it back,
    // otherwise later tests would look for files below this test's folder.
    savedPaths_ = getModulePaths();
    getModulePaths().initFromPath(dir_ / "Programs/Cad/Schema/SchemeCad_2k3x32.so");
    // A symbol without a record of its own gets its starting values from this shared template, so
    // it is reset both before and after a test to keep values from leaking into the next one.
    ModuleRadiatorTemplate() = RadiatorRecord();
  }
  void TearDown() override {
    ModuleRadiatorTemplate() = RadiatorRecord();
    getModulePaths() = savedPaths_;
    resources_.reset();
    SchemeTest::TearDown();
  }
  // Puts the water table where the radiator dialog looks for it. The target folder must be created
  // first, and copy_file refuses an existing target, so call this once per test folder.
  void InstallWater() {
    const std::string path = dir_ / "Programs/Cad/User-Standards/Calculation/Wasser.mdd";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(std::string(MVK_DATA_DIR) + "/Common Files/Marvek/Calculation/Wasser.mdd",
                               path);
  }
  // The steps of the next modal run; a dialog left open after them is cancelled by the host.
  void Steps(ui::ScriptedHost& host, std::vector<std::function<void(ui::HWND)>> steps) {
    // Steps are played in the order given. One host can serve several runs, because the next list
    // is queued only after the earlier run has used up its own.
    for (auto& step : steps) host.Then(step);
  }
  // Optional, because the scope must begin after initLanguage in SetUp and end in TearDown rather
  // than live as long as the fixture object.
  std::optional<CLangResourceScope> resources_;
  mvkModulePaths savedPaths_;
  os::RecordingMessageBoxHost boxes_;
};

// Water content follows 0.0132 * output * 50 / (mean water temperature - 20). For 70/55 the mean
// is 62.5, the excess 42.5 and the result 15.53; for 30/10 the mean is 20, the excess 0, and
// nothing is computed. The mass flow divides by flow minus return, so 60/60 leaves it alone while
// 30/10 gives about 43.06.
TEST_F(SymbolDataDialogs, RadiatorFlowAndWaterContentFollowFromOutputAndTemperatures) {
  InstallWater();
  const struct {
    double flow, ret;
    double massFlow;  // -1: not computed
    double water;
  } cases[] = {
      {70, 55, 57.3, 15.53}, {60, 60, -1, 0.0132 * 1000 * 50 / 40}, {30, 10, 1000 / (4.18 * 20) * 3.6, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flow);
    RadiatorRecord& radiator = ModuleRadiatorTemplate();
    radiator = RadiatorRecord();
    // With -1 as the starting value, a field the dialog does not compute can be told from one it
    // does, since the -1 comes back in the stored record.
    radiator.massFlow = radiator.waterContent = -1;
    tSymbol symbol;
    symbol.Type = 31;
    ui::ScriptedHost host;
    Steps(host, {[&](ui::HWND w) {
            SymbolSet(w, 2719, "600");
            SymbolSet(w, 2721, "100");
            SymbolSet(w, 2720, "1000");
            SymbolSet(w, 2722, "1000");
            ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0);
          }});
    ASSERT_TRUE(RunRadiatorDialog(symbol, c.flow, c.ret, nullptr));
    RadiatorRecord stored;
    ASSERT_TRUE(stored.FromBytes(symbol.Extra));
    // No step enters this value. It is 20 with the water table installed and stays 0 in the test
    // below, which runs without it.
    EXPECT_EQ(stored.roomIndex, 20);
    EXPECT_EQ(stored.height, 600);
    EXPECT_EQ(schemerecord::text(stored.connection), "MNU");
    if (c.massFlow < 0)
      EXPECT_EQ(stored.massFlow, -1);
    else
      EXPECT_NEAR(stored.massFlow, c.massFlow, 0.1);
    if (c.water < 0)
      EXPECT_EQ(stored.waterContent, -1);
    else
      EXPECT_NEAR(stored.waterContent, c.water, 0.01);
  }
}

// Each case puts one bad value among good ones, presses OK, and then corrects it in a second step.
// The limits differ by field: 2719 and 2720 refuse 10001, 2721 already refuses 501.
TEST_F(SymbolDataDialogs, RadiatorDimensionsOutOfRangeKeepTheDialogAndNoMediumKeepsTheFlow) {
  const struct {
    int id;
    const char* value;
  } refused[] = {{2719, "0"}, {2719, "10001"}, {2720, "10001"}, {2721, "501"}, {2721, "0"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.value);
    // The recorder lives for the whole test, so it is emptied to count the boxes of this case
    // alone.
    boxes_.boxes.clear();
    ModuleRadiatorTemplate() = RadiatorRecord();
    ModuleRadiatorTemplate().massFlow = 12.5;
    tSymbol symbol;
    bool stayed = false;
    ui::ScriptedHost host;
    Steps(host, {[&](ui::HWND w) {
                   for (int id : {2719, 2720, 2721}) SymbolSet(w, id, "100");
                   SymbolSet(w, r.id, r.value);
                   ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0);
                 },
                 [&](ui::HWND w) {
                   // Reached only if the first OK left the dialog open, so the flag proves the
                   // refusal. Without the correction below, the run would end cancelled and return
                   // false.
                   stayed = true;
                   SymbolSet(w, r.id, "100");
                   ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0);
                 }});
    ASSERT_TRUE(RunRadiatorDialog(symbol, 70, 55, nullptr));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    // No "Wasser.mdd" installed: the flow and the room index stay.
    RadiatorRecord stored;
    ASSERT_TRUE(stored.FromBytes(symbol.Extra));
    EXPECT_EQ(stored.massFlow, 12.5);
    EXPECT_EQ(stored.roomIndex, 0);
  }
}

TEST_F(SymbolDataDialogs, GasMeterAllowsTheCockOnlyOnATwoPipeMeter) {
  GasDeskDouble gas;
  schemetest::HeatingDeskDouble desk(&gas, CStrangSchema::kGas);
  for (bool ovgw : {false, true}) {
    SCOPED_TRACE(ovgw);
    gas.ovgw = ovgw;
    tSymbol meter;
    meter.SetBlockName("GasMeter");
    meter.GasMeterData() = {1, 0, 0, 1};
    tSymbol multi;
    multi.SetBlockName("MultiGasMeter");
    multi.GasMeterData() = {1, 0, 0, 0};
    ui::ScriptedHost host;
    Steps(host, {[&](ui::HWND w) {
            EXPECT_TRUE(ui::PaintWindowToPng(w, dir_ / "gaszaehler.png"));
            EXPECT_TRUE(SymbolEnabled(w, 2726));
            EXPECT_EQ(SymbolChecked(w, 2726), 1);
            EXPECT_EQ(SymbolEnabled(w, 2109), !ovgw);
            EXPECT_EQ(SymbolEnabled(w, 2110), !ovgw);
            // Choosing 2104 must both clear and disable the cock box 2726, so a cock set earlier
            // cannot survive in the stored data.
            SymbolClick(w, 2104);
            EXPECT_EQ(SymbolChecked(w, 2726), 0);
            EXPECT_FALSE(SymbolEnabled(w, 2726));
            SymbolClick(w, 2109);
            ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0);
          }});
    ASSERT_TRUE(RunGasMeterDialog(meter, nullptr));
    const tGasMeterData& data = meter.GasMeterData();
    EXPECT_EQ(data.MeterKind, 0);
    // With the OVGW method 2109 is disabled, so the click on it has no effect and the value stays
    // 0; otherwise the click stores 1.
    EXPECT_EQ(data.SafetyDevice, ovgw ? 0 : 1);
    EXPECT_EQ(data.Form, 0);
    EXPECT_EQ(data.OutletCock, 0);
    Steps(host, {[&](ui::HWND w) {
            EXPECT_FALSE(SymbolEnabled(w, 2107));
            EXPECT_FALSE(SymbolEnabled(w, 2726));
          }});
    // No step sends IDOK here, so the host cancels the dialog and the result is false.
    EXPECT_FALSE(RunGasMeterDialog(multi, nullptr));
  }
}

// Valve 5 lies outside the list, so its combo box has no selection and OK writes that -1 back.
// Pump 2 is in range and must come through unchanged.
TEST_F(SymbolDataDialogs, HotWaterTankOutOfRangeShowsNoSelectionAndStoresMinusOne) {
  tSymbol tank;
  tank.HotWaterTank() = {5, 2};
  ui::ScriptedHost host;
  Steps(host, {[&](ui::HWND w) {
          EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(w, 2703), ui::CB_GETCURSEL), -1);
          EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(w, 2702), ui::CB_GETCURSEL), 2);
          ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0);
        }});
  ASSERT_TRUE(RunHotWaterTankDialog(tank, nullptr));
  EXPECT_EQ(tank.HotWaterTank().Valve, -1);
  EXPECT_EQ(tank.HotWaterTank().Pump, 2);
}

// List positions count from 0, so position 1 is "V2". The double click alone closes the dialog
// with that position; a cancelled list returns -1.
TEST_F(SymbolDataDialogs, ManifoldListChoosesByDoubleClick) {
  ui::ScriptedHost host;
  Steps(host, {[&](ui::HWND w) {
          ui::SendMessage(ui::GetDlgItem(w, 2691), ui::LB_SETCURSEL, 1);
          ui::SendMessage(w, ui::WM_COMMAND, ui::MAKEWPARAM(2691, ui::LBN_DBLCLK), 0);
        }});
  EXPECT_EQ(RunManifoldListDialog({"V1", "V2", "V3"}, nullptr), 1);
  Steps(host, {});
  EXPECT_EQ(RunManifoldListDialog({"V1"}, nullptr), -1);
}

TEST_F(SymbolDataDialogs, RadiatorTextsAndDefaultManifold) {
  tSymbol symbol;
  RadiatorRecord radiator;
  schemerecord::setText(radiator.roomNumber, "0.12");
  schemerecord::setText(radiator.roomName, "Bad");
  schemerecord::setText(radiator.manufacturer, "Mx");
  schemerecord::setText(radiator.model, "My");
  schemerecord::setText(radiator.type, "Mz");
  radiator.height = 600;
  radiator.depth = 100;
  radiator.length = 1000;
  radiator.heatOutput = 1000;
  const std::vector<uint8_t> bytes = radiator.ToBytes();
  // The record is laid over the symbol's own bytes, so the text functions read it just as they
  // would read a stored symbol.
  std::copy(bytes.begin(), bytes.end(), symbol.RadiatorBytes());
  EXPECT_EQ(RadiatorButtonText(symbol), "0.12\n1000");
  EXPECT_EQ(RadiatorTooltip(symbol), "Raum-Nr. 0.12, Bad, Mx My Mz, 600/100/1000, 1000W");
  schemerecord::setText(radiator.model, "");
  schemerecord::setText(radiator.type, "");
  schemerecord::setText(radiator.roomNumber, "");
  const std::vector<uint8_t> plain = radiator.ToBytes();
  std::copy(plain.begin(), plain.end(), symbol.RadiatorBytes());
  // Empty parts vanish together with their label and separator: no "Raum-Nr." without a number,
  // and no spare blanks after "Mx".
  EXPECT_EQ(RadiatorTooltip(symbol), "Bad, Mx, 600/100/1000, 1000W");

  tSymbol manifold;
  EnsureManifoldRecord(manifold);
  FHManifoldRecord record;
  ASSERT_TRUE(record.FromBytes(manifold.Extra));
  EXPECT_EQ(record.dataFlag, 1);
  EXPECT_EQ(record.circuits, 8);
  EXPECT_EQ(record.furtherOutlets, 0);
  EXPECT_EQ(record.totalOutlets, 8);
  // A value other than the default 8 shows whether the second call rebuilds the record or leaves
  // it alone.
  record.circuits = 3;
  const std::vector<uint8_t> kept = record.ToBytes();
  std::copy(kept.begin(), kept.end(), manifold.ManifoldBytes());
  EnsureManifoldRecord(manifold);  // a record present stays
  ASSERT_TRUE(record.FromBytes(manifold.Extra));
  EXPECT_EQ(record.circuits, 3);
}

}  // namespace
