#include "Fixture.h"

namespace dirur::test {
namespace {

// The project library and the desktop meet: two modules, a check run, a click on its message.
TEST_F(PaneTest, CheckRunThroughTheLibraryIsCountedAndItsMessagesNavigate) {
  gw::CGroundwork& central = gw::GetCentralObject();
  central.RegisterModule({31, "Trinkwasser", "CTwView", true, true, false, false});
  central.RegisterModule({32, "Heizung", "CHzView", false, false, true, true});
  pane = std::make_unique<COutputPane>();
  ASSERT_TRUE(pane->Create(&frame));
  EXPECT_EQ(pane->GetTabCtrl()->GetTabsNum(), 4);

  gw::CProject& project = central.Project();
  project.AddElement(0, 1, 4000, "Strang 1");
  project.AddElement(1, 2, 4100, "Teilstrecke 1");
  std::vector<std::tuple<int, int, std::string>> visits;
  central.SetNavigator([&](int module, int element, const gw::CAusgabePageHelper& where) {
    visits.emplace_back(module, element, where.text);
    return true;
  });

  central.BeginCheck("Rohrnetz wird geprüft...");
  central.OutputEntry(31, 0, 1, "Strang ohne Anschluss");
  central.OutputEntry(31, 1, 2, "Geschwindigkeit zu hoch");
  central.OutputEntry(32, 1, 2, "Geschwindigkeit zu hoch");  // other module, same element: a repeat
  central.OutputEntry(32, 1, 1, "Geschwindigkeit zu hoch");
  int32_t errors = -1, warnings = -1;
  central.OutputCommand(11, reinterpret_cast<ui::LPARAM>(&errors));
  central.OutputCommand(12, reinterpret_cast<ui::LPARAM>(&warnings));
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(warnings, 2);
  central.EndCheck("");
  CProtokollView& log = *pane->GetLogPage();
  ASSERT_EQ(log.GetEntryCount(), 5u);
  EXPECT_EQ(log.GetEntry(4).text, "...Prüfung beendet, (1) Fehler und (2) Warnungen");

  // Click the second line (the error on element 1) at the top of the log.
  log.VertBar().SetScrollPos(0);
  int h = log.GetLineHeight();
  log.SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MAKELPARAM(30, h + h / 2));
  log.SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MAKELPARAM(30, 3 * h + h / 2));
  log.SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MAKELPARAM(30, h / 2));  // a plain line
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(visits[0], std::make_tuple(31, 1, std::string("Strang ohne Anschluss")));
  EXPECT_EQ(visits[1], std::make_tuple(32, 1, std::string("Geschwindigkeit zu hoch")));

  // The remarks page shows the element the module tab window passes on.
  gw::CElement* element = project.Find(2);
  element->AddExtension(32).remark = "Heizungsbemerkung";
  pane->ShowElementRemark(element, 32);
  EXPECT_EQ(pane->GetRemarksPage()->Edit().GetWindowText(), "Heizungsbemerkung");

  // Once the pane is gone, output is dropped.
  pane.reset();
  EXPECT_EQ(central.GetOutputReceiver(), nullptr);
  EXPECT_EQ(central.OutputText(0, "verloren"), 0);
}

}  // namespace
}  // namespace dirur::test
