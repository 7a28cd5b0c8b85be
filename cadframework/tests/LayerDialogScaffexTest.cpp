#include "LayerDialogScaffex.h"

#include "CadTestDrawing.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class LayerDialogTest : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    initLanguage(0, "de");
    setMarvekVars(&vars);
    for (const char* name : {"A", "B", "S_TEXTE"}) layer(name);
  }
  void TearDown() override {
    setMarvekVars(nullptr);
    CadTestDrawing::TearDown();
  }
  std::string Setting(const std::string& key) {
    std::string value = "<fehlt>";
    vars.getString(key, &value, kVarsDrawing);
    return value;
  }
  void Store(const std::string& key, const std::string& value) {
    if (vars.addString(key, &value, kVarsDrawing) == 1) vars.setString(key, &value, kVarsDrawing, 0);
  }
  static CLayerDialogScaffex& Dialog(ui::HWND modal) {
    return *static_cast<CLayerDialogScaffex*>(ui::CWnd::FromHandlePermanent(modal));
  }
  static std::vector<std::string> Selected(CLayerDialogScaffex& d) {
    std::vector<std::string> names;
    for (int i = 0; i < d.layerList.GetCount(); ++i)
      if (d.layerList.GetSel(i) > 0) names.push_back(d.layerList.GetText(i));
    return names;
  }
  // Runs the dialog for the key with one step on its first idle turn; the dialog's result.
  intptr_t Run(const std::string& key, std::function<void(ui::HWND)> step) {
    ui::ScriptedHost host;
    host.Then(std::move(step));
    CLayerDialogScaffex dialog;
    dialog.settingsKey = key;
    dialog.splitToStringArray("S_TEXTE;;A");
    return dialog.DoModal();
  }
  MARVEKVARS vars;
};

TEST_F(LayerDialogTest, CaptionFollowsTheChoice) {
  struct Case {
    const char* stored;
    std::string caption;
    std::vector<std::string> selected;
  } cases[] = {{"", "Layer wählen <Automatisch>", {"S_TEXTE"}},
               {"A;B;", "Layer wählen <Manuell>", {"A", "B"}},
               {nullptr, "Layer wählen <Automatisch>", {"S_TEXTE"}}};
  int n = 0;
  for (const Case& c : cases) {
    std::string key = "LAYER_DLG_" + std::to_string(n++);
    if (c.stored) Store(key, c.stored);
    std::string caption;
    std::vector<std::string> selected;
    Run(key, [&](ui::HWND modal) {
      caption = ui::GetWindowText(modal);
      selected = Selected(Dialog(modal));
      Dialog(modal).EndDialog(ui::IDCANCEL);
    });
    EXPECT_EQ(caption, c.caption) << key;
    EXPECT_EQ(selected, c.selected) << key;
    EXPECT_EQ(Setting(key), c.stored ? c.stored : "<fehlt>") << key;  // Cancel changes nothing
  }
}

TEST_F(LayerDialogTest, ManualChoiceWithNothingSelectedStoresAutomatic) {
  Store("LAYER_TW_TEXT", "A;");
  Run("LAYER_TW_TEXT", [&](ui::HWND modal) {
    CLayerDialogScaffex& d = Dialog(modal);
    d.layerList.SetSel(-1, ui::FALSE);
    d.onSelChangeLayerList();
    EXPECT_EQ(ui::GetWindowText(modal), "Layer wählen <Manuell>");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(Setting("LAYER_TW_TEXT"), "");
}

TEST_F(LayerDialogTest, ManualSelectionIsStoredAndTheButtonReturnsToAutomatic) {
  Store("LAYER_TW_TEXT", "");
  std::vector<std::string> afterButton;
  std::string caption;
  EXPECT_EQ(Run("LAYER_TW_TEXT",
                [&](ui::HWND modal) {
                  CLayerDialogScaffex& d = Dialog(modal);
                  d.layerList.SetSel(-1, ui::FALSE);
                  d.layerList.SetSel(d.layerList.FindStringExact(-1, "b"), ui::TRUE);
                  d.onSelChangeLayerList();
                  ui::Click(ui::GetDlgItem(modal, CLayerDialogScaffex::kAutomaticButton));
                  ui::PumpMessages();
                  afterButton = Selected(d);
                  caption = ui::GetWindowText(modal);
                  d.layerList.SetSel(-1, ui::FALSE);
                  d.layerList.SetSel(d.layerList.FindStringExact(-1, "A"), ui::TRUE);
                  d.layerList.SetSel(d.layerList.FindStringExact(-1, "B"), ui::TRUE);
                  d.onSelChangeLayerList();
                  ui::Click(ui::GetDlgItem(modal, ui::IDOK));
                }),
            ui::IDOK);
  EXPECT_EQ(afterButton, (std::vector<std::string>{"S_TEXTE"}));
  EXPECT_EQ(caption, "Layer wählen <Automatisch>");
  EXPECT_EQ(Setting("LAYER_TW_TEXT"), "A;B");

  // OK only overwrites: a missing setting stays missing.
  Run("LAYER_FEHLT", [&](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDOK)); });
  EXPECT_EQ(Setting("LAYER_FEHLT"), "<fehlt>");
}

}  // namespace
