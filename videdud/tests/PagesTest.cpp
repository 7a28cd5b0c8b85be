#include "VidedudFixture.h"
#include "VidedudValues.h"
#include "VidedudViews.h"
#include "groundwork/Modules.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectFile.h"
#include "os/MessageBox.h"

#include <algorithm>

namespace videdudtest {

using videdud::CVidedudProElement;
using P = videdud::CVidedudProjektDaten;

// The module's window as the program makes it for an element, in a frame of its own.
class VidedudPagesTest : public VidedudTest {
 protected:
  void TearDown() override {
    view.reset();
    frame.DestroyWindow();
    gw::SetCurrentElement(nullptr);
    VidedudTest::TearDown();
  }
  videdud::CVidedudSeiten& Open(gw::CElement* element) {
    gw::SetCurrentElement(element);
    if (!frame.m_hWnd)
      frame.CreateEx(0, "Static", "", ui::WS_OVERLAPPED, ui::RECT{0, 0, 900, 600}, nullptr, 0);
    // Made for the wall's page: elsewhere it opens on the kind's chosen or first page.
    view = gw::CreateModuleView("CVidedudView", &frame, ui::WS_VISIBLE, 1);
    auto* host = dynamic_cast<videdud::CVidedudSeiten*>(view.get());
    EXPECT_NE(host, nullptr);
    return *host;
  }
  static std::vector<std::string> Strip(const videdud::CVidedudSeiten& host) {
    std::vector<std::string> captions;
    for (ui::UINT id = videdud::kFirstPageButton; ui::CWnd* b = host.GetDlgItem(static_cast<int>(id)); ++id)
      captions.push_back(b->GetWindowText());
    return captions;
  }
  static void Click(ui::CWnd& parent, ui::UINT id) {
    ui::CWnd* control = parent.GetDlgItem(static_cast<int>(id));
    ASSERT_NE(control, nullptr) << id;
    control->SendMessage(ui::BM_CLICK);
  }
  // Types into a field and leaves it.
  static void Enter(ui::CWnd& page, ui::UINT id, const std::string& text) {
    ui::CWnd* field = page.GetDlgItem(static_cast<int>(id));
    ASSERT_NE(field, nullptr) << id;
    field->SetWindowText(text);
    page.SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(static_cast<int>(id), ui::EN_KILLFOCUS),
                     reinterpret_cast<ui::LPARAM>(field->m_hWnd));
  }
  ui::CWnd frame;
  std::unique_ptr<ui::CWnd> view;
};

TEST_F(VidedudPagesTest, EachKindOffersItsPagesAndKeepsTheChoice) {
  CVidedudProElement& wall = NewWall();
  videdud::CVidedudSeiten& host = Open(&gw::ProjectElement());
  EXPECT_EQ(Strip(host),
            (std::vector<std::string>{"Schnelleingabe", "Projekteinstellungen", "Druckoptionen"}));
  EXPECT_EQ(host.PageClass(), "CAbschnittView");
  Click(host, videdud::kFirstPageButton + 2);
  EXPECT_EQ(host.PageClass(), "CDruckOptionenView");
  // A wall opens on its detail page.
  gw::SetCurrentElement(wall.element);
  host.UpdateData(0);
  EXPECT_EQ(Strip(host),
            (std::vector<std::string>{"Schnelleingabe", "Detailerfassung", "3D Ansicht", "Druckoptionen"}));
  EXPECT_EQ(host.PageClass(), "CVidedudView");
  // Back on the project the page chosen there shows again.
  gw::SetCurrentElement(&gw::ProjectElement());
  host.UpdateData(0);
  EXPECT_EQ(host.PageClass(), "CDruckOptionenView");
  // The program's "Videdud berechnen" reaches the page shown: every wall below is calculated.
  ASSERT_TRUE(wall.veraltet);
  host.SendMessage(ui::WM_COMMAND, videdud::kCmdBerechnen);
  EXPECT_FALSE(wall.veraltet);
}

// The program offers the module's pages of a kind as sub-tabs (the page records' views beside the
// module's own), the element's sub-view naming the one shown; the strip and that row follow each other.
TEST_F(VidedudPagesTest, TheProgramsSubTabAndTheStripFollowEachOther) {
  const std::size_t before = gw::ViewParamTable().size();
  for (const gw::CViewPageRecord& page : gw::Registrations().viewPages)
    gw::AddViewParam(
        gw::CViewParam{page.kind, 0, static_cast<uint32_t>(page.module), page.viewClass, true, false});
  int refreshed = 0;
  gw::CRefreshHooks& hooks = gw::GetRefreshHooks();
  const gw::CRefreshHooks hooksBefore = hooks;
  hooks.projectViews = [&refreshed] { ++refreshed; };
  CVidedudProElement& wall = NewWall();
  const std::vector<std::string> subTabs = gw::ModuleViewClasses(videdud::kModule, gw::kProVorwand);
  const auto subTab = [&subTabs](const std::string& viewClass) {
    return static_cast<int>(std::find(subTabs.begin(), subTabs.end(), viewClass) - subTabs.begin());
  };
  ASSERT_EQ(subTabs.size(), 4u);
  videdud::CVidedudSeiten& host = Open(wall.element);
  EXPECT_EQ(host.PageClass(), "CVidedudView");

  // The strip's "Schnelleingabe": the element's sub-view names it and the program shows its views afresh.
  Click(host, videdud::kFirstPageButton);
  EXPECT_EQ(host.PageClass(), "CAbschnittView");
  EXPECT_EQ(gw::GetElementSubView(wall.element, videdud::kModule), subTab("CAbschnittView"));
  EXPECT_EQ(refreshed, 1);
  // The page already named asks for nothing more.
  Click(host, videdud::kFirstPageButton);
  EXPECT_EQ(refreshed, 1);

  // The program's sub-tab "Druckoptionen" chosen: the window shown for the wall shows that page, also the
  // one made for the detail page (the strip's own choice before does not win).
  gw::SetElementSubView(wall.element, videdud::kModule, subTab("CDruckOptionenView"));
  host.UpdateData(0);
  EXPECT_EQ(host.PageClass(), "CDruckOptionenView");
  gw::SetElementSubView(wall.element, videdud::kModule, subTab("CVidedudView"));
  host.UpdateData(0);
  EXPECT_EQ(host.PageClass(), "CVidedudView");
  EXPECT_EQ(refreshed, 1);

  gw::SetElementSubView(wall.element, videdud::kModule, -1);
  hooks = hooksBefore;
  gw::ViewParamTable().resize(before);
}

TEST_F(VidedudPagesTest, ProjectSettingsPageTakesWhatIsEntered) {
  CVidedudProElement& wall = NewWall();
  P& data = *videdud::ProjektDaten();
  videdud::CVidedudSeiten& host = Open(&gw::ProjectElement());
  Click(host, videdud::kFirstPageButton + 1);
  ASSERT_EQ(host.PageClass(), "CProjektSettingsView");
  ui::CWnd& page = *host.Page();
  EXPECT_EQ(page.GetDlgItem(1246)->GetWindowText(), "100");
  EXPECT_EQ(page.GetDlgItem(1191)->GetWindowText(), "5000");
  os::RecordingMessageBoxHost boxes;
  // Out of range: refused with the range message, nothing changes.
  Enter(page, 1246, "300");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(data.GetFussbodenaufbau(), 100);
  // A new standard floor build-up: the walls take it on Yes.
  boxes.Answer(os::IDYES);
  Enter(page, 1246, "150");
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[1].text,
            "Soll die geänderte Aufbauhöhe auf alle Vorwände im Projekt übertragen werden?");
  EXPECT_EQ(data.GetFussbodenaufbau(), 150);
  EXPECT_EQ(wall.Eval(CVidedudProElement::kFussbodenaufbau), 150);
  // Lengths in the module's unit (a raster text) and the weight.
  Unmark();
  Enter(page, 1191, "h25");
  Enter(page, 1193, "95");
  EXPECT_EQ(data.Get(P::kMaxStablaenge), 2500);
  EXPECT_EQ(data.Get(P::kMaxGewicht), 95);
  EXPECT_TRUE(Modified());
  // Aqua KS: every wall's cladding, the information box once.
  Click(page, 1175);
  Click(page, 1175);
  ASSERT_EQ(boxes.boxes.size(), 3u);
  EXPECT_EQ(boxes.boxes[2].text,
            "Zur Befestigung der Aqua-KS Verkleidungsplatten\nsind bauseitige Eternit Hydropanel-Schrauben\n"
            "erforderlich.");
  EXPECT_EQ(data.Get(P::kVerkleidung), 1);
  EXPECT_EQ(wall.verkleidung, 1);
  Click(page, 1248);
  EXPECT_EQ(data.Get(P::kVormontage), 1);
}

TEST_F(VidedudPagesTest, PrintOptionsPageMarksOnlyTheQuantityForms) {
  P& data = *videdud::ProjektDaten();
  videdud::CVidedudSeiten& host = Open(section);
  Click(host, videdud::kFirstPageButton + 1);
  ASSERT_EQ(host.PageClass(), "CDruckOptionenView");
  ui::CWnd& page = *host.Page();
  const struct {
    ui::UINT button;
    P::Field field;
    int value;
    bool marks;
  } clicks[] = {{1222, P::kSchienen, 2, true},   {1246, P::kVerbinder, 3, false},
                {1242, P::kVerbinder, 0, true},  {1117, P::kBeplankungAusgabe, 2, true},
                {1223, P::kSpachtel, 0, true},   {1171, P::kProdukttexte, 0, false},
                {1231, P::kListenform, 5, false}};
  for (const auto& c : clicks) {
    Unmark();
    Click(page, c.button);
    EXPECT_EQ(data.Get(c.field), c.value) << c.button;
    EXPECT_EQ(Modified(), c.marks) << c.button;
  }
}

}  // namespace videdudtest
