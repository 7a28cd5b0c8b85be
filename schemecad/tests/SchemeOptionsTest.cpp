/*
 * Drives the scheme options dialog through window messages and typed text, as a user would. The
 * dialog edits a working copy of the scheme's settings: the reload message fills it from the
 * scheme, and the apply message writes it back if it was modified. Buttons that need other modules
 * reach them through test doubles whose answers the tests set. Modal dialogs are served by steps
 * queued beforehand.
 */
#include "../../cadframework/tests/ExportsTestModule.h"
#include "DlgSchemaOptions.h"
#include "HeatingDeskDouble.h"
#include "MarvekLib.h"
#include "ModelessDialog.h"
#include "SchemeFixture.h"
#include "StrangSchema.h"
#include "VxPotableValves.h"
#include "VxUiInterface.h"
#include "ui/Controls.h"
#include "ui/Host.h"

#include <memory>
#include <optional>

using namespace SchemaData;

namespace {

// An exports object with two catalogues and a pipe-series choice whose answer the test sets.
class OptionsExports : public ExportsTestModule {
 public:
  // The box owns the id strings attached to its entries. No entry is selected here, which lets a
  // test press OK without a choice.
  int FillCatalogCombo(void* combo) override {
    auto* box = static_cast<ui::CComboBox*>(combo);
    for (const char* id : {"KAT_A", "KAT_B"}) {
      const int at = box->AddString(std::string("Katalog ") + id);
      box->SetItemDataOwned(at, std::make_unique<std::string>(id));
    }
    return -1;
  }
  bool SetCatalog(const std::string& id, const std::string&) override {
    catalogs.push_back(id);
    return true;
  }
  // Reports a confirmed choice even when the index is -1, so "confirmed without a series" can be
  // told from a cancelled dialog.
  bool ChoosePipeSeries(void*, bool, int& index, void*) override {
    index = choice;
    return true;
  }
  void EditCalcSettings(std::string& settings) override { settings = "GAS;1;2"; }

  std::vector<std::string> catalogs;
  int choice = -1;
};

// The drinking-water module's object: its valve preselection answers the texts the test sets.
class OptionsValveExports : public OptionsExports, public CVxPotableValves {
 public:
  void EditValvePreselection(std::string& strv, std::string& tstrv) override {
    strv = answer.first;
    tstrv = answer.second;
  }

  std::pair<std::string, std::string> answer;
};

class SchemeOptions : public schemetest::SchemeSettingsTest {
 protected:
  // The language is chosen before the resource scope opens, and the frame exists before a dialog
  // needs it as its parent.
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    initLanguage(0, "de");
    resources_.emplace();
    ASSERT_TRUE(frame_.CreateEx(0, "Frame", "Schema", ui::WS_OVERLAPPED | ui::WS_VISIBLE,
                                ui::RECT{0, 0, 800, 600}, nullptr, 0));
  }
  void TearDown() override {
    // The dialog goes first, because it is a child of the frame and works on scheme_. The
    // resources outlast both windows.
    dialog_.reset();
    frame_.DestroyWindow();
    resources_.reset();
    SchemeSettingsTest::TearDown();
  }
  // The docked options of a scheme of the net type, as the desktop's settings view opens them.
  CDlgSchemaOptionsBase& Docked(int netType) {
    scheme_.New(netType);
    // Starts from an unmodified scheme, so that a modified flag seen later comes from the dialog.
    scheme_.Modified = 0;
    dialog_.reset(static_cast<CDlgSchemaOptionsBase*>(
        CVxUiInterface::GetImplPtr()->OpenSchemeOptions(scheme_, &frame_)));
    EXPECT_TRUE(dialog_);
    // Loads the scheme's settings into the dialog. Tests that change the scheme after this have to
    // send the message again, or the working copy keeps the old values.
    dialog_->SendMessage(CDlgSchemaOptionsBase::kMsgReload);
    return *dialog_;
  }
  // The message is sent and not posted, so the call returns after the button's handler has
  // finished, including a modal dialog it opens. Steps for such a dialog must be queued before the
  // click.
  void Click(int id) { ui::SendMessage(dialog_->GetDlgItem(id)->m_hWnd, ui::BM_CLICK); }
  // Typed into the edit, as the user does.
  void Type(int id, const std::string& text) {
    ui::HWND edit = dialog_->GetDlgItem(id)->m_hWnd;
    ui::SetFocus(edit);
    // Selects the whole content, so the typed text replaces the old value instead of being added
    // to it.
    ui::SendMessage(edit, ui::EM_SETSEL, 0, -1);
    ui::TypeText(text);
    ui::PumpMessages();
  }

  ui::CWnd frame_;
  CStrangSchema scheme_;
  std::unique_ptr<CDlgSchemaOptionsBase> dialog_;
  std::optional<CLangResourceScope> resources_;
};

TEST_F(SchemeOptions, OutOfRangeValuesBecomeTheDefaultsAndACommaIsADecimalPoint) {
  // Both ends of a range are valid: 0.05 to 5 for the distance, 0.1 to 20 for the text height.
  // Outside it the defaults 0.6 and 2.0 are taken, for each field by itself: "0.05" with "20.01"
  // keeps the distance and resets only the height.
  const struct {
    const char* distance;
    const char* height;
    double symbolDist;
    double textHeight;
  } cases[] = {{"5.0", "0.1", 5.0, 0.1},
               {"5.01", "0.09", 0.6, 2.0},
               {"0,8", "20", 0.8, 20.0},
               {"0.05", "20.01", 0.05, 2.0},
               {"0.049", "12,5", 0.6, 12.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    CDlgSchemaOptionsBase& dialog = Docked(CStrangSchema::kGas);
    Type(2717, c.distance);
    Type(2718, c.height);
    EXPECT_EQ(dialog.IsModified(), 1);
    EXPECT_EQ(dialog.SendMessage(CDlgSchemaOptionsBase::kMsgApply), 0);
    EXPECT_DOUBLE_EQ(scheme_.Settings.SymbolDist, c.symbolDist);
    EXPECT_DOUBLE_EQ(scheme_.Settings.LabelTextHeight, c.textHeight);
    EXPECT_EQ(scheme_.IsModified(), 1);
    EXPECT_EQ(dialog.IsModified(), 0);
  }
}

TEST_F(SchemeOptions, ApplyWithoutChangeLeavesTheSchemeAndReloadShowsItsValues) {
  CDlgSchemaOptionsBase& dialog = Docked(CStrangSchema::kHeating);
  scheme_.Settings.SymbolDist = 1.5;
  scheme_.Settings.StrangConnMode = 2;
  dialog.SendMessage(CDlgSchemaOptionsBase::kMsgReload);
  EXPECT_EQ(dialog.IsModified(), 0);
  // Connection mode 2 belongs to button 2555; button 2554, clicked further down, sets mode 1.
  EXPECT_EQ(ui::SendMessage(dialog.GetDlgItem(2555)->m_hWnd, ui::BM_GETCHECK), ui::BST_CHECKED);
  EXPECT_EQ(dialog.GetDlgItemText(2717), "1.5");
  scheme_.Settings.SymbolDist = 9.0;  // not through the dialog: an unmodified Apply must not touch it
  dialog.SendMessage(CDlgSchemaOptionsBase::kMsgApply);
  EXPECT_EQ(scheme_.Settings.SymbolDist, 9.0);
  EXPECT_EQ(scheme_.IsModified(), 0);
  // OK and Abbrechen belong to the modal form only.
  EXPECT_FALSE(dialog.GetDlgItem(ui::IDOK)->IsWindowVisible());
  Click(2554);
  dialog.SendMessage(CDlgSchemaOptionsBase::kMsgApply);
  EXPECT_EQ(scheme_.Settings.StrangConnMode, 1);
  EXPECT_EQ(scheme_.Settings.SymbolDist, 1.5);  // the working copy is assigned whole
}

TEST_F(SchemeOptions, TheCatalogueChoiceSetsTheSchemeAtOnceAndNeedsASelection) {
  OptionsExports exports;
  schemetest::HeatingDeskDouble desk(&exports, CStrangSchema::kGas);
  Docked(CStrangSchema::kGas);
  ui::ScriptedHost host;
  bool stayed = false;
  // Two steps for one dialog: OK without a selection must leave it open, which the second step
  // records before it picks entry 1, KAT_B, and confirms.
  host.Then([&](ui::HWND modal) {
    ui::SendMessage(modal, ui::WM_COMMAND, ui::MAKEWPARAM(ui::IDOK, ui::BN_CLICKED), 0);
  });
  host.Then([&](ui::HWND modal) {
    stayed = ui::IsWindow(modal) && ui::IsWindowVisible(modal);
    ui::SendMessage(ui::GetDlgItem(modal, 2725), ui::CB_SETCURSEL, 1);
    ui::SendMessage(modal, ui::WM_COMMAND, ui::MAKEWPARAM(ui::IDOK, ui::BN_CLICKED), 0);
  });
  Click(2047);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(scheme_.Settings.CatId, "KAT_B");
  EXPECT_EQ(exports.catalogs, std::vector<std::string>{"KAT_B"});
  EXPECT_EQ(scheme_.IsModified(), 1);
  EXPECT_EQ(dialog_->IsModified(), 0);  // the options' own copy is untouched
}

TEST_F(SchemeOptions, RiserMaterialWithoutSeriesClearsTheDimensions) {
  OptionsExports exports;
  schemetest::HeatingDeskDouble desk(&exports, CStrangSchema::kHeating);
  CDlgSchemaOptionsBase& dialog = Docked(CStrangSchema::kHeating);
  // The riser starts with a material and dimensions of its own, so the cleared values afterwards
  // can only come from the choice.
  scheme_.Settings.StrangMaterial.UseDefaultMat = 0;
  scheme_.Settings.StrangMaterial.MatInd = 3;
  for (int& dim : scheme_.Settings.StrangMaterial.Dim) dim = 22;
  dialog.SendMessage(CDlgSchemaOptionsBase::kMsgReload);
  ui::ScriptedHost host;
  bool enabled = false;
  host.Then([&](ui::HWND modal) {
    enabled = ui::IsWindowEnabled(ui::GetDlgItem(modal, 2561));
    // The button asks the exports object for a pipe series. It confirms with -1, which clears the
    // material index and the dimensions in the working copy.
    ui::SendMessage(modal, ui::WM_COMMAND, ui::MAKEWPARAM(2561, ui::BN_CLICKED), 0);
    ui::SendMessage(modal, ui::WM_COMMAND, ui::MAKEWPARAM(ui::IDOK, ui::BN_CLICKED), 0);
  });
  Click(2557);
  EXPECT_TRUE(enabled);
  const tSection& material = dialog.WorkingCopy().StrangMaterial;
  EXPECT_EQ(material.MatInd, -1);
  EXPECT_EQ(material.Dim[0] + material.Dim[1] + material.Dim[2], 0);
  EXPECT_EQ(dialog.IsModified(), 1);
  EXPECT_EQ(scheme_.Settings.StrangMaterial.Dim[0], 22);  // until Apply
  dialog.SendMessage(CDlgSchemaOptionsBase::kMsgApply);
  EXPECT_EQ(scheme_.Settings.StrangMaterial.Dim[0], 0);
}

// "Material..." of the drinking-water options edits the valve preselection in the drinking-water module;
// only texts that come back changed mark the options modified, and Apply takes them into the scheme.
TEST_F(SchemeOptions, ValveMaterialEditsTheDrinkingWaterPreselection) {
  OptionsValveExports exports;
  schemetest::HeatingDeskDouble desk(&exports, CStrangSchema::kSanitary);
  struct Case {
    std::pair<std::string, std::string> answer;
    int modified;
  };
  // The first answer equals what the scheme already holds and must not count as a change. The
  // second differs in one of the two texts, which is enough.
  for (const Case& c : {Case{{"STRV-A", "TSTRV-A"}, 0}, Case{{"STRV-A", "TSTRV-B"}, 1}}) {
    SCOPED_TRACE(c.answer.second);
    CDlgSchemaOptionsBase& dialog = Docked(CStrangSchema::kSanitary);
    scheme_.Settings.STRV = "STRV-A";
    scheme_.Settings.TSTRV = "TSTRV-A";
    dialog.SendMessage(CDlgSchemaOptionsBase::kMsgReload);
    exports.answer = c.answer;
    Click(2695);
    EXPECT_EQ(dialog.IsModified(), c.modified);
    dialog.SendMessage(CDlgSchemaOptionsBase::kMsgApply);
    EXPECT_EQ(scheme_.Settings.TSTRV, c.answer.second);
    EXPECT_EQ(scheme_.IsModified(), c.modified);
  }
}

// "HK-Ventilvorauswahl..." asks the heating desktop module registered for heating; only its yes marks
// the options modified. Without that module object the button does nothing.
TEST_F(SchemeOptions, RadiatorValvesAskTheHeatingDesktopModule) {
  OptionsExports exports;
  for (bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    // Registered for one pass only. After the loop no heating double of this test is left, which
    // the last part relies on.
    schemetest::HeatingDeskDouble desk(&exports, CStrangSchema::kHeating);
    desk.radiatorValvesChanged = answer;
    CDlgSchemaOptionsBase& dialog = Docked(CStrangSchema::kHeating);
    Click(2727);
    EXPECT_EQ(dialog.IsModified(), answer ? 1 : 0);
  }
  schemetest::HeatingDeskDouble gasDesk(&exports, CStrangSchema::kGas);
  // Set to yes on the gas double, so asking the wrong module would show as a modified dialog.
  gasDesk.radiatorValvesChanged = true;
  CDlgSchemaOptionsBase& dialog = Docked(CStrangSchema::kHeating);
  Click(2727);
  EXPECT_EQ(dialog.IsModified(), 0);
}

// Exports and module objects of another kind than the buttons need: the buttons do nothing.
TEST_F(SchemeOptions, ButtonsOfAnotherModulesObjectsDoNothing) {
  // This exports object does not implement the valve interface, so the drinking-water button finds
  // nothing to call.
  OptionsExports exports;
  for (const auto& [netType, button] :
       {std::pair{CStrangSchema::kSanitary, 2695}, {CStrangSchema::kHeating, 2696}}) {
    SCOPED_TRACE(button);
    schemetest::HeatingDeskDouble desk(&exports, netType);
    CDlgSchemaOptionsBase& dialog = Docked(netType);
    Click(button);
    EXPECT_EQ(dialog.IsModified(), 0);
    // Clicked in the same dialog as proof that the exports object is reachable and that the button
    // before it did nothing for want of the right interface.
    Click(2697);  // the configuration goes to any exports object
    EXPECT_EQ(dialog.WorkingCopy().ModuleConfig, "GAS;1;2");
    EXPECT_EQ(dialog.IsModified(), 1);
  }
}

}  // namespace
