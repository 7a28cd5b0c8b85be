// The installed module as the desktop gas module reaches it: linked against the module alone (its
// exports object's header), loaded with its language module, its one object taken by name and cast,
// working on the gas scheme SchemeCad draws (tests/data/SchemeGas.dxf).
#include "../../../cadframework/tests/InstalledCadModule.h"
#include "../../../potablecad/tests/windows/InstalledModuleReports.h"
#include "DataTree.h"
#include "PrintEngine.h"
#include "VxFuelNetDesk.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "gfx/DC.h"
#include "os/FileSystem.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/PrintInfo.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The method box of the configuration dialog's calculation page.
constexpr int kMethodCombo = 30145;

// The control of that id anywhere below the window (a page lies inside its section).
ui::HWND controlBelow(ui::HWND window, int id) {
  if (ui::HWND direct = ui::GetDlgItem(window, id)) return direct;
  for (ui::HWND child = ui::GetWindow(window, ui::GW_CHILD); child;
       child = ui::GetWindow(child, ui::GW_HWNDNEXT))
    if (ui::HWND inner = controlBelow(child, id)) return inner;
  return nullptr;
}

class InstalledFuelNetDesk : public InstalledCadModule {
 protected:
  InstalledFuelNetDesk()
      : InstalledCadModule(FUELNETCAD_MODULE, std::string(MVK_TEST_DATA_DIR) + "/SchemeGas.dxf",
                           "fuelnetdesk") {}
  // The desktop announces the drawing it opened.
  void drawingOpened() override { ASSERT_EQ(module_.entry(MvkAppDbx::kLoadDwgMsg, nullptr), 0); }
};

// The desktop takes the one object, has the user choose ÖVGW G11 in the module's configuration dialog,
// hands over the house entry's pressure and calculates the scheme; a report of the module prints; a
// component's dialog opens through the module's own editor.
TEST_F(InstalledFuelNetDesk, TheDesktopCalculatesTheSchemeAndPrintsItsReports) {
  CVxRnModuleExports* kept = module_.exports();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(module_.exports(), kept);
  CVxFuelNetDesk* desk = dynamic_cast<CVxFuelNetDesk*>(kept);
  ASSERT_NE(desk, nullptr);
  EXPECT_EQ(CVxFuelNetDesk::GetImplPtr(), desk);

  // The installation's catalogues serve gas pipes: the manufacturer data load.
  ASSERT_TRUE(desk->ReloadSettings());
  EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;
  EXPECT_FALSE(desk->IsMethodOvgw());
  std::string settings = "1:1:1:1:6:0:0:0:300";
  {
    ui::ScriptedHost host;
    host.Then([](ui::HWND modal) {
      ui::HWND method = controlBelow(modal, kMethodCombo);
      ASSERT_TRUE(method);
      const auto index = ui::SendMessage(method, ui::CB_FINDSTRINGEXACT, static_cast<ui::WPARAM>(-1),
                                         reinterpret_cast<ui::LPARAM>("Bemessung nach ÖVGW G11"));
      ASSERT_GE(index, 0);
      ui::SendMessage(method, ui::CB_SETCURSEL, static_cast<ui::WPARAM>(index), 0);
      ui::SendMessage(ui::GetParent(method), ui::WM_COMMAND, ui::MAKEWPARAM(kMethodCombo, ui::CBN_SELCHANGE),
                      reinterpret_cast<ui::LPARAM>(method));
      ui::Click(ui::GetDlgItem(modal, ui::IDOK));
    });
    desk->EditCalcSettings(settings);
  }
  EXPECT_TRUE(desk->IsMethodOvgw());
  EXPECT_NE(settings, "1:1:1:1:6:0:0:0:300") << "the method's presets changed the units";

  // The house entry's supply pressure from the desktop, in mbar.
  const cad::ObjectId houseEntry = referenceOf("G_HAE");
  ASSERT_FALSE(houseEntry.isNull());
  EXPECT_EQ(desk->SetHouseEntryPressure(houseEntry, 23), 0);
  {
    ui::ScriptedHost host;
    desk->Calculate();
  }
  std::string messages;
  for (const VxRnModule::tReport& report : desk->reports) messages += report.text + "\n";
  for (const auto& box : boxes_.boxes) messages += "[box] " + box.text + "\n";
  EXPECT_EQ(desk->calculated, 1) << messages;

  CArrayEx<VxRnModule::tMainTheme> themes;
  ASSERT_GE(desk->GetReportThemes(themes), 1);
  const VxRnModule::tMainTheme::tSubTheme* printable = nullptr;
  std::string offered;
  for (const VxRnModule::tMainTheme& theme : themes)
    for (const VxRnModule::tMainTheme::tSubTheme& report : theme.subThemes) {
      offered += theme.text + " - " + report.text + "\n";
      if (!printable && report.fill(nullptr, nullptr, report.engine)) printable = &report;
    }
  ASSERT_NE(printable, nullptr) << offered;
  const std::string pdf = folder_.path() + "/bericht.pdf";
  const std::string text = printInstalledReport(*printable, pdf);
  std::string written;
  ASSERT_TRUE(os::ReadFile(pdf, written));
  EXPECT_EQ(written.rfind("%PDF", 0), 0u);
  if (!text.empty()) {
    EXPECT_NE(text.find("ÖVGW"), std::string::npos) << text;
    expectInstalledReportFinite(text);
  }

  // The house entry's dialog through the module's editor; OK writes it and hands back its data.
  {
    ui::ScriptedHost host;
    std::string caption;
    host.Then([&caption](ui::HWND modal) {
      caption = ui::GetWindowText(modal);
      ui::Click(ui::GetDlgItem(modal, ui::IDOK));
    });
    void* tree = nullptr;
    EXPECT_TRUE(desk->EditComponent(houseEntry, &tree, 1));
    std::unique_ptr<CNode> data(static_cast<CNode*>(tree));
    EXPECT_NE(data, nullptr);
    EXPECT_FALSE(caption.empty());
  }
  desk->ClearReports();
}

}  // namespace
