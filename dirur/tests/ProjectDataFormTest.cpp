/*
 * Drives the running program through its project-data form, from the stored file to the screen and
 * back. The fixture fills the global project, serialises it to a file, empties the globals and
 * starts the program on that file. Both tests then open the form by clicking the root row of the
 * project tree, because that click is what switches the view. One test compares the fields with
 * the stored values, while the other types new text, saves and reloads. Project data is global
 * state shared by the fixture, the form and the document, so the order of filling, storing and
 * emptying matters.
 */
#include "AppFixture.h"
#include "MainFrame.h"
#include "ModuleTabWnd.h"
#include "ProjectDoc.h"
#include "ProjektView.h"
#include "WorkBenchBar.h"
#include "groundwork/ProjectData.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

namespace dirur::test {
namespace {

// The program started on a project file with master data, as a user opens it.
class ProjectDataFormTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Set before the program starts, so that it sees the test's own directory; the final 1
    // replaces a value already in the environment.
    setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
    WriteScrambled(dir.File("Support/data.ppx"), kOneEdition);
    gw::CProject& building = gw::GetCentralObject().Project();
    building.AddElement(0, 1, 4500, "Haus");
    gw::CProjectMasterData& data = gw::GetProjectData();
    data.text1 = "Wohnhaus Lindenweg";
    data.text2 = "Auftrag 17";
    data.text3 = "Erste Zeile\r\nZweite Zeile";
    data.date = "05.03.2007";
    data.address[0][gw::CProjectMasterData::kName] = "Bauamt";
    data.address[0][gw::CProjectMasterData::kTown] = "Köln";
    std::string text;
    ASSERT_TRUE(gw::GetProjekt().StoreToText(text));
    WriteText(file, text);
    gw::GetProjekt().Empty();
    // Proves the globals are blank again, so the values the tests find later must have come from
    // the file.
    ASSERT_EQ(gw::GetProjectData().text1, "");
    app = MakeApp({file});
    ASSERT_TRUE(app->InitInstance());
    ASSERT_EQ(app->Document()->path, file);
  }
  void TearDown() override {
    app->ExitInstance();
    app.reset();
    unsetenv("XDG_DATA_HOME");
    AppTest::TearDown();
  }
  // The project-data tab's tree, its tab made active as a click on its page button does.
  gw::CElementTreeCtrl* ProjectDataTree() {
    CWorkBenchBar& bench = GetWorkBench();
    // SendMessage returns only after the tab change was handled; pumping then delivers what was
    // posted meanwhile, before the active tree is read.
    bench.SendMessage(ui::AFX_WM_CHANGE_ACTIVE_TAB, static_cast<ui::WPARAM>(bench.FindTab(1)), 0);
    ui::PumpMessages();
    return bench.GetActiveTree();
  }
  CModuleTabWnd& ViewArea() { return *app->MainFrame()->TabWindow(); }
  std::string Field(UINT id) { return ViewArea().GetActiveView()->GetDlgItemText(static_cast<int>(id)); }

  // The base class is constructed before this member, so dir is already usable in the initialiser.
  const std::string file = dir.File("Projekte/Haus.pro");
  std::unique_ptr<CMarvekZYApp> app;
};

TEST_F(ProjectDataFormTest, AClickOnTheProjectRootShowsTheFormWithTheStoredData) {
  // The starting view is pinned down first, so the later change of view class can be credited to
  // the click.
  EXPECT_EQ(ViewArea().CurrentViewClass(), "CMainView");
  gw::CElementTreeCtrl* tree = ProjectDataTree();
  ASSERT_TRUE(tree && tree->m_hWnd);
  ASSERT_EQ(tree->rootElement, &gw::GetProjekt().Root(gw::CProjekt::kBuilding));
  // The root is the top row of the tree.
  ui::ClickAt(tree->m_hWnd, ui::POINT{20, 8});
  ui::PumpMessages();
  EXPECT_EQ(tree->GetSelectedElement(), tree->rootElement);
  ASSERT_EQ(ViewArea().CurrentViewClass(), kProjektViewClass);
  ASSERT_NE(dynamic_cast<CProjektView*>(ViewArea().GetActiveView()), nullptr);
  EXPECT_TRUE(ViewArea().GetActiveView()->IsWindowVisible());
  EXPECT_EQ(Field(CProjektView::kText1), "Wohnhaus Lindenweg");
  EXPECT_EQ(Field(CProjektView::kText2), "Auftrag 17");
  EXPECT_EQ(Field(CProjektView::kText3), "Erste Zeile\r\nZweite Zeile");
  EXPECT_EQ(Field(CProjektView::kDate), "05.03.2007");
  EXPECT_EQ(Field(1100), "Bauamt");
  EXPECT_EQ(Field(1104), "Köln");
  // The form's fields lie inside the view, one below the other.
  ui::RECT view, first, second;
  ViewArea().GetActiveView()->GetClientRect(&view);
  ViewArea().GetActiveView()->GetDlgItem(CProjektView::kText1)->GetWindowRect(&first);
  ViewArea().GetActiveView()->GetDlgItem(CProjektView::kText2)->GetWindowRect(&second);
  // Both rectangles come from GetWindowRect and share one coordinate system, so edges can be
  // compared directly: a first field ending at 40 allows the second to start at 40 or lower down.
  EXPECT_GT(first.right - first.left, 50);
  EXPECT_GT(first.bottom - first.top, 10);
  EXPECT_GE(second.top, first.bottom);
}

TEST_F(ProjectDataFormTest, ATypedTextIsSavedIntoTheFileAndComesBackOnReload) {
  gw::CElementTreeCtrl* tree = ProjectDataTree();
  ASSERT_TRUE(tree && tree->m_hWnd);
  ui::ClickAt(tree->m_hWnd, ui::POINT{20, 8});
  ui::PumpMessages();
  ASSERT_EQ(ViewArea().CurrentViewClass(), kProjektViewClass);
  CMarvekZYDoc& document = *app->Document();
  // Opening the file and showing the form must not count as a change, otherwise the check after
  // typing would prove nothing.
  EXPECT_FALSE(document.IsModified());

  ui::CWnd* edit = ViewArea().GetActiveView()->GetDlgItem(CProjektView::kText1);
  ui::Click(edit->m_hWnd);
  ui::PumpMessages();
  ASSERT_EQ(ui::GetFocus(), edit->m_hWnd);
  // The range 0 to -1 selects the whole text, so typing replaces "Wohnhaus Lindenweg" instead of
  // inserting into it.
  edit->SendMessage(ui::EM_SETSEL, 0, -1);
  ui::TypeText("Müller-Straße 5");
  ui::PumpMessages();
  EXPECT_EQ(gw::GetProjectData().text1, "Müller-Straße 5");
  // A change through the form is the document's: closing would ask to save it.
  EXPECT_TRUE(document.IsModified());
  // The third text takes line breaks.
  ui::CWnd* text3 = ViewArea().GetActiveView()->GetDlgItem(CProjektView::kText3);
  ui::Click(text3->m_hWnd);
  ui::PumpMessages();
  text3->SendMessage(ui::EM_SETSEL, 0, -1);  // a click places the caret: the old text selected first
  ui::TypeText("Heizung");
  ui::PressKey(ui::VK_RETURN);
  ui::TypeText("Lüftung");
  ui::PumpMessages();
  EXPECT_EQ(gw::GetProjectData().text3, "Heizung\r\nLüftung");

  // The command must write the file: the modified flag drops, and the new text is then read back
  // from disk.
  ASSERT_TRUE(app->MainFrame()->ExecuteCommand(57603));
  EXPECT_FALSE(document.IsModified());
  std::string saved;
  ASSERT_TRUE(os::ReadFile(file, saved));
  EXPECT_NE(saved.find("Text1:Müller-Straße 5"), std::string::npos) << saved;
  // Here npos is the wanted result: the CR LF held in memory must not appear raw between the two
  // words in the file, yet the reload below has to restore it.
  EXPECT_EQ(saved.find("Heizung\r\nLüftung"), std::string::npos) << "a line break left unescaped";

  // Reloaded: the project and the form show the saved text.
  gw::GetProjectData().text1 = "verworfen";
  // Memory holds "verworfen" at this point, so a reload that left the old data in place would fail
  // the next check.
  ASSERT_TRUE(document.OnOpenDocument(file));
  EXPECT_EQ(gw::GetProjectData().text1, "Müller-Straße 5");
  EXPECT_EQ(gw::GetProjectData().address[0][gw::CProjectMasterData::kTown], "Köln");
  EXPECT_EQ(gw::GetProjectData().text3, "Heizung\r\nLüftung");
  // FALSE moves the data into the controls; TRUE would copy the controls back over the reloaded
  // data.
  ViewArea().GetActiveView()->UpdateData(FALSE);
  EXPECT_EQ(Field(CProjektView::kText1), "Müller-Straße 5");
}

}  // namespace
}  // namespace dirur::test
