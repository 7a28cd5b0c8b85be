/*
 * Runs the heating configuration dialog on a scripted host and compares its fields with the
 * drawing variables and the shared configuration. Each Then block is one turn with the dialog that
 * is open at that moment, so the blocks must stand in the order in which dialogs open, return or
 * refuse. Subdialogs for parameters, layers and medium write their results while the configuration
 * dialog is still running, and leaving that with Cancel does not take them back. Several tests
 * start from the state kMaterials, to show how far a change sets the calculation back.
 */
#include "HeizungConfig.h"
#include "HzDialogTestSupport.h"
#include "HzKonfigDialog.h"
#include "HzMediumDialog.h"
#include "HzRechParDialog.h"
#include "HzTemperaturDialog.h"
#include "HzTestBauteil.h"
#include "LayerDialogScaffex.h"
#include "NetCapture.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A boiler that keeps the temperature option it is given.
class KonfigBoiler : public HzTestBauteil {
 public:
  KonfigBoiler() : HzTestBauteil(heating::kHzKessel, "B1") {}
  int accessValue(int code, void* value, int) override {
    // Only the writing of the option is answered; 0 tells the caller that a code is not handled.
    if (code != 161) return 0;
    option = *static_cast<const int32_t*>(value);
    return 1;
  }
  // -1 means that no option has arrived, which differs from a real option 0.
  int32_t option = -1;
};

class HzKonfigDialogTest : public HzComponentDialog {
 protected:
  // The base prepares the application and the variables. The drawing settings are read next and
  // the configuration is loaded last; a failed load stops the test before its body.
  void SetUp() override {
    HzComponentDialog::SetUp();
    app_->readDrawingSettings(&vars());
    ASSERT_TRUE(config().Load());
  }
  // The capture is dropped while the base's environment still stands.
  void TearDown() override {
    setHzNetErfassung(nullptr);
    HzComponentDialog::TearDown();
  }
  static CHeizungConfig& config() { return *getHeizungConfig(); }
  void setText(const char* key, const std::string& value) { vars().setString(key, &value, kVarsDrawing, 0); }
  static std::string shown(ui::HWND modal, int id) { return ui::GetWindowText(ui::GetDlgItem(modal, id)); }
  static void type(ui::HWND modal, int id, const char* text) {
    ui::SetWindowText(ui::GetDlgItem(modal, id), text);
  }
  static void click(ui::HWND modal, int id) { ui::Click(ui::GetDlgItem(modal, id)); }
};

TEST_F(HzKonfigDialogTest, ShowsLayersAndSelectionAndCancelEmptiesAChosenAllSelection) {
  setText("LAYER_HE_SYM", "");
  // Two names joined by a semicolon are shown as "<Variiert>", while a single name is shown as it
  // is.
  setText("LAYER_HE_VL", "H_VL_1;H_VL_2");
  setText("LAYER_HE_RL", "H_RL");
  for (int all : {0, 1}) {
    // Both runs start with the same two handles. Without the switch Cancel leaves them alone; with
    // it they are gone after Cancel too, and the status counts no objects.
    config().chooseAllComponents = all;
    config().chosenHandles = {"1A", "1B"};
    std::vector<std::string> texts;
    ui::ScriptedHost host;
    host.Then([&](ui::HWND modal) {
      for (int id : {CKonfigDialog::kSymbolLayerText, CKonfigDialog::kSupplyLayerText,
                     CKonfigDialog::kReturnLayerText, CKonfigDialog::kStatusText})
        texts.push_back(shown(modal, id));
      click(modal, ui::IDCANCEL);
    });
    EXPECT_EQ(runHzKonfigDialog(nullptr), ui::IDCANCEL);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "<Automatische Auswahl>");
    EXPECT_EQ(texts[1], "<Variiert>");
    EXPECT_EQ(texts[2], "H_RL");
    // The empty drawing has no heating layer to count on.
    EXPECT_EQ(texts[3], all ? "Keine Objekte gewählt" : "2 Objekte gewählt");
    EXPECT_EQ(config().chosenHandles.size(), all ? 0u : 2u) << all;
  }
}

TEST_F(HzKonfigDialogTest, OkTakesTheSwitchesAndKeepsTheParametersVelocity) {
  // The highest state needed here: OK has to bring it down to kCaptured, because the switches and
  // limits have changed but the captured network has not.
  config().calcState = CHeizungConfig::kMaterials;
  config().chooseAllComponents = 0;
  config().chosenHandles = {"1A"};
  std::string afterParameters;
  ui::ScriptedHost host;
  host.Then([](ui::HWND modal) {
    switchBox(modal, CKonfigDialog::kDimFalling, false);
    switchBox(modal, CKonfigDialog::kRecalcMaterials, false);
    // 100001 is out of range, so one message box comes up and the parameter dialog does not open.
    // The next step therefore finds the configuration dialog again.
    type(modal, CKonfigDialog::kDpMaxRadiatorValve, "100001");
    click(modal, CKonfigDialog::kCalcParameters);  // refused: the range
  });
  host.Then([](ui::HWND modal) {
    type(modal, CKonfigDialog::kDpMaxRadiatorValve, "30000");
    click(modal, CKonfigDialog::kCalcParameters);
  });
  host.Then([](ui::HWND parameters) {
    // The comma is taken as a decimal sign; the field of the configuration dialog then shows
    // "1.2".
    type(parameters, CRechParDialog::kVelocity, "1,2");
    click(parameters, ui::IDOK);
  });
  host.Then([&](ui::HWND modal) {
    // Read before OK, to show that the open dialog has taken over the new velocity. Otherwise its
    // old field would overwrite the value on OK.
    afterParameters = shown(modal, CKonfigDialog::kVelocityConnection);
    switchBox(modal, CKonfigDialog::kAllObjects, true);
    click(modal, ui::IDOK);
  });
  EXPECT_EQ(runHzKonfigDialog(nullptr), ui::IDOK);
  EXPECT_EQ(boxes_.boxes.size(), 1u) << "the range message of 1384";
  EXPECT_EQ(afterParameters, "1.2");
  // The velocity passes through a float, so the expected double is the widened 1.2f and not 1.2.
  EXPECT_EQ(config().maxVelocityConnection, static_cast<double>(1.2f));
  EXPECT_EQ(vars().getDoubleValue("HZ_WMAX_ANSCHLUSS", kVarsDrawing), static_cast<double>(1.2f));
  EXPECT_EQ(config().dimFalling, 0);
  EXPECT_EQ(config().alwaysRecalcMaterials, 0);
  EXPECT_EQ(vars().getDoubleValue("HZ_DPMAX_THKV", kVarsDrawing), 30000.0);
  EXPECT_EQ(config().calcState, CHeizungConfig::kCaptured);
  EXPECT_EQ(config().saved, 0);
  EXPECT_TRUE(config().chosenHandles.empty()) << "all objects";
  EXPECT_EQ(vars().getIntValue("MARKIEREN_HEIZUNG", kVarsConfig), 0);
}

TEST_F(HzKonfigDialogTest, ALayerChoiceAsksForANewCapture) {
  setText("LAYER_HE_VL", "H_VL_1;H_VL_2");
  config().calcState = CHeizungConfig::kMaterials;
  std::string before, after;
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) {
    before = shown(modal, CKonfigDialog::kSupplyLayerText);
    click(modal, CKonfigDialog::kSupplyLayer);
  });
  host.Then([](ui::HWND layers) { click(layers, ui::IDOK); });  // neither layer exists: none chosen
  host.Then([&](ui::HWND modal) {
    after = shown(modal, CKonfigDialog::kSupplyLayerText);
    // Cancel follows the layer choice on purpose: the variable and the state have already changed
    // and stay so.
    click(modal, ui::IDCANCEL);
  });
  runHzKonfigDialog(nullptr);
  EXPECT_EQ(before, "<Variiert>");
  EXPECT_EQ(after, "<Automatische Auswahl>");
  EXPECT_EQ(vars().getStringValue("LAYER_HE_VL", kVarsDrawing), "");
  // Other layers can mean other components, so the state falls all the way to kNothing and not
  // just to kCaptured.
  EXPECT_EQ(config().calcState, CHeizungConfig::kNothing);
}

TEST_F(HzKonfigDialogTest, ANewMediumAsksHowTheCapturedNetworkTakesIt) {
  const std::string folder = cad_ + "User-Standards/Calculation/";
  installWater(folder + "Wasser.mdd");
  installWater(folder + "Glykol.mdd");
  setText("MEDIUM_HEIZUNG", "Wasser.mdd");
  // The question about temperatures concerns a captured network, so a capture and a container with
  // the boiler are both set up.
  setHzNetErfassung(std::make_unique<mvkNetErfassung>());
  KonfigBoiler boiler;
  setHzNetContainer(std::make_unique<mvkNetContainer>());
  auto* segments = new heating::mvkNetFliessweg();  // the register: path 0, owning its segments
  segments->teilstrecken.push_back(new heating::mvkNetTeilstrecke());
  // The segment holds only a pointer; the boiler stays on the stack of this test.
  segments->teilstrecken.front()->bauteile.push_back(&boiler);
  getHzNetContainer()->fliesswege.push_back(segments);
  // The boiler is shared by both cases, so their order matters: the unchanged medium must come
  // first, while the option is still -1. The item is a position in the sorted list, not in the
  // order of installation.
  const struct {
    int item;  // in the sorted list: Glykol, Wasser
    const char* stored;
    int option;
    int calcState;
  } cases[] = {{1, "Wasser.mdd", -1, CHeizungConfig::kMaterials},  // the same medium asks nothing
               {0, "Glykol.mdd", 1, CHeizungConfig::kCaptured}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    config().calcState = CHeizungConfig::kMaterials;
    ui::ScriptedHost host;
    host.Then([](ui::HWND modal) { click(modal, CKonfigDialog::kMedium); });
    host.Then([&](ui::HWND media) {
      chooseListItem(media, CHzMediumDialog::kMediumList, c.item);
      click(media, ui::IDOK);
    });
    // Only a changed medium brings up the box and then the question dialog. The box's answer is
    // queued beforehand, and the second option button yields option 1.
    if (c.option >= 0) {
      boxes_.Answer(os::IDYES);
      host.Then([](ui::HWND question) {
        click(question, CTemperaturDialog::kOption + 1);
        click(question, ui::IDOK);
      });
    }
    // The medium stays stored although the configuration dialog itself is cancelled.
    host.Then([](ui::HWND modal) { click(modal, ui::IDCANCEL); });
    runHzKonfigDialog(nullptr);
    EXPECT_EQ(vars().getStringValue("MEDIUM_HEIZUNG", kVarsDrawing), c.stored);
    EXPECT_EQ(boiler.option, c.option);
    EXPECT_EQ(config().calcState, c.calcState);
  }
  // The container still points at the boiler, so it goes before the boiler leaves scope.
  setHzNetContainer(nullptr);
}

}  // namespace
