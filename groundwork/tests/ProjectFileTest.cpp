/*
 * Checks how projects and their elements pass between memory, node text, clipboard, recovery files
 * and the element tree control. The fixture builds one chain in the shared project, Haus (1) over
 * EG (2) over Küche (3), and the ids and types expected in the tests rest on it. Recovery files go
 * below a temporary data folder, and one is loaded back as a project. The tree tests send mouse
 * messages to the control and watch what the target window and the notifier receive.
 */
#include "../../os/tests/TestSupport.h"
#include "groundwork/ElementTreeCtrl.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectFile.h"
#include "groundwork/Projekt.h"
#include "os/Clipboard.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class ProjectFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = std::make_unique<ostest::EnvVar>("XDG_DATA_HOME", dir.path().c_str());
    gw::GetProjekt().Empty();
    gw::GetCentralObject().NewProject();
    gw::CProject& building = gw::GetCentralObject().Project();
    building.AddElement(0, 1, 4500, "Haus");
    building.AddElement(1, 2, 4501, "EG");
    building.AddElement(2, 3, 4502, "Küche");
    gw::ClearViewParams();
  }
  void TearDown() override {
    gw::GetProjekt().Empty();
    gw::ClearViewParams();
  }
  ostest::TempDir dir;
  // Declared after dir and therefore destroyed first, so the variable's setting ends before the
  // folder it names.
  std::unique_ptr<ostest::EnvVar> data;
};

TEST_F(ProjectFileTest, UpdateNestingNeverGoesBelowZero) {
  EXPECT_EQ(gw::GetUpdateNesting(), 0);
  gw::BeginProjectUpdate();
  gw::BeginProjectUpdate();
  EXPECT_EQ(gw::GetUpdateNesting(), 2);
  gw::EndProjectUpdate();
  gw::EndProjectUpdate();
  gw::EndProjectUpdate();
  EXPECT_EQ(gw::GetUpdateNesting(), 0);
}

TEST_F(ProjectFileTest, ViewParametersAnswerTheFirstEntryAndKeepMarksApart) {
  gw::AddViewParam(gw::CViewParam{4501, 0, 0x120, {}, true, true});
  gw::AddViewParam(gw::CViewParam{4501, 0, 0x130, {}, true, true});
  gw::AddViewParam(gw::CViewParam{4502, 3, 0x130, {}, true, false});
  ASSERT_NE(gw::getFirstproEleViewParam(4501, 0), nullptr);
  // Two modules are entered for type 4501 with 0; the one added first, 0x120, answers. The entry
  // with 3 belongs to 4502, so 4501 with 3 finds nothing.
  EXPECT_EQ(gw::getFirstproEleViewParam(4501, 0)->moduleId, 0x120u);
  EXPECT_EQ(gw::getFirstproEleViewParam(4501, 3), nullptr);
  EXPECT_TRUE(gw::ModuleHandlesType(0x130, 4502));
  EXPECT_FALSE(gw::ModuleHandlesType(0x120, 4502));
  gw::ClearViewParamMarks();
  EXPECT_FALSE(gw::getFirstproEleViewParam(4501, 0)->mark);
}

TEST_F(ProjectFileTest, ElementNodesRoundTripWithNewIdsAndRefuseBadText) {
  gw::CElement* floor = gw::GetCentralObject().Project().Find(2);
  std::string text;
  ASSERT_TRUE(gw::ElementToNodeText(*floor, "T4500", text));
  std::string name;
  std::unique_ptr<gw::CElement> copy = gw::ElementFromNodeText(text, &name);
  ASSERT_TRUE(copy);
  EXPECT_EQ(name, "T4500");
  EXPECT_EQ(copy->name, "EG");
  EXPECT_EQ(copy->parent, nullptr);
  ASSERT_EQ(copy->children.size(), 1u);
  EXPECT_EQ(copy->children[0]->parent, copy.get());
  // The highest id in use is 3, so the copy gets 4 and its child 5; keeping 2 and 3 would clash
  // with the originals, which are still in the project.
  EXPECT_EQ(copy->id, 4);
  EXPECT_EQ(copy->children[0]->id, 5);
  // In order: nothing, plain text, a node without an element, a child that is no Element, a type
  // that is no number, and a good text cut off in the middle.
  const std::string bad[] = {"",
                             "Text",
                             "[T\n]\n",
                             "[T\n[Anders\n]\n]\n",
                             "[T\n[Element\nId:1\nTyp:x\nName:a\nBemerkung:\n]\n]\n",
                             text.substr(0, text.size() / 2)};
  for (const std::string& t : bad) EXPECT_FALSE(gw::ElementFromNodeText(t)) << t;
}

TEST_F(ProjectFileTest, ClipboardKeepsNodesUnderTheirTypeKey) {
  EXPECT_EQ(gw::TypeKeyOf(gw::GetCentralObject().Project().Find(1)), "T4500");
  EXPECT_EQ(gw::ProNodeFormatName("T4500"), "PRONODE_T4500");
  ASSERT_TRUE(gw::PutNodeOnClipboard("T4500", "Knoten"));
  EXPECT_EQ(gw::GetNodeFromClipboard("T4500"), "Knoten");
  EXPECT_EQ(gw::GetNodeFromClipboard("T4501"), "");
  // Format names are matched without regard to case, so the lower-case name finds the same format.
  EXPECT_TRUE(os::IsClipboardFormatAvailable(os::RegisterClipboardFormat("pronode_t4500")));
}

TEST_F(ProjectFileTest, RecoveryCopiesAreProjectFilesInTheUsersFolder) {
  gw::CElement* element = gw::CreateRecoveryElement("/projekte/Haus.pro");
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->kind, gw::kRecoveryElementType);
  EXPECT_EQ(gw::CountRecoveryElements(), 1);
  ASSERT_TRUE(gw::StoreRecoveryCopyOf(*element));
  // Stored twice to show that the second copy is named 2 and gets a file of its own; each copy's
  // remark holds its path.
  ASSERT_TRUE(gw::StoreRecoveryCopyOf(*element));
  ASSERT_EQ(element->children.size(), 2u);
  EXPECT_EQ(element->children[1]->name, "2");
  // Copied out of the element, because the project is emptied before the file is opened.
  const std::string copy = element->children[0]->remark;
  EXPECT_EQ(copy.rfind(gw::GetRecoveryFolder(), 0), 0u);
  // Below the local data folder, one separator between the two.
  EXPECT_EQ(gw::GetRecoveryFolder(), dir.path() + "/Marvek/Wiederherstellung/");
  EXPECT_TRUE(os::IsDirectory(gw::GetRecoveryFolder()));
  EXPECT_EQ(copy.substr(copy.size() - 4), ".pro");
  EXPECT_NE(copy, element->children[1]->remark);
  // The copy loads as the project it was made of.
  gw::GetProjekt().Empty();
  std::FILE* f = os::OpenFile(copy, "rb");
  ASSERT_TRUE(f);
  EXPECT_TRUE(gw::GetProjekt().Load(f));
  std::fclose(f);
  EXPECT_EQ(gw::GetCentralObject().Project().Find(3)->name, "Küche");
  // A template brings no recovery copies.
  std::FILE* t = os::OpenFile(copy, "rb");
  ASSERT_TRUE(t);
  EXPECT_TRUE(gw::LoadProjectTemplate(t));
  std::fclose(t);
  EXPECT_EQ(gw::CountRecoveryElements(), 0);
}

// A recovery copy is a new file: its mode is what the umask gives (0600 or 0660 here).
TEST_F(ProjectFileTest, RecoveryCopiesTakeTheUmask) {
  gw::CElement* element = gw::CreateRecoveryElement("/projekte/Haus.pro");
  ASSERT_NE(element, nullptr);
  // With 0666 as the mode asked for, the umask clears bits: 0077 leaves 0600 and 0007 leaves 0660.
  for (auto [mask, mode] : {std::pair{0077u, 0600u}, std::pair{0007u, 0660u}}) {
    ostest::Umask umask(mask);
    ASSERT_TRUE(gw::StoreRecoveryCopyOf(*element));
    EXPECT_EQ(ostest::FileMode(element->children.back()->remark), mode);
  }
}

// An element's item dragged out of the tree: the window under the cursor is asked with the project's
// messages whether it takes the element (dragged over), then given it (dropped); a click that does not
// move, or a drag that ends over the tree, gives nobody anything.
TEST_F(ProjectFileTest, AnElementDraggedFromTheTreeGoesToTheWindowUnderTheCursor) {
  // Plays a window that takes elements: it records the index of the message with the element from
  // lParam, and answers 1 to message 1, the question whether it takes the element. Other messages
  // go on to CWnd.
  struct Target : ui::CWnd {
    ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
      const unsigned* messages = gw::ProjectInfoValues();
      for (int i = 0; i < 3; ++i)
        if (message == messages[i]) {
          got.emplace_back(i, reinterpret_cast<gw::CElement*>(lParam));
          return i == 1 ? 1 : 0;
        }
      return ui::CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<int, gw::CElement*>> got;
  };
  ui::CWnd frame;
  ASSERT_TRUE(
      frame.Create("Static", "", ui::WS_POPUP | ui::WS_VISIBLE, ui::RECT{0, 0, 400, 200}, nullptr, 0));
  gw::CElementTreeCtrl tree;
  Target target;
  ASSERT_TRUE(tree.Create(&frame, ui::RECT{0, 0, 100, 200}, 1));
  // A label that reports clicks: the mouse stops at it (a plain label lets it through).
  ASSERT_TRUE(target.Create("Static", "", ui::WS_CHILD | ui::WS_VISIBLE | ui::SS_NOTIFY,
                            ui::RECT{200, 0, 400, 200}, &frame, 2));
  gw::CElement* house = gw::GetCentralObject().Project().Find(1);
  tree.InsertItem(-1, "Haus", 0, 0, house);
  // Coordinates are relative to the tree, which lies at the frame's origin: x below 100 is over
  // the tree, 200 to 400 over the target.
  auto press = [&](ui::UINT message, int x, int y) {
    tree.SendMessage(message, message == ui::WM_LBUTTONUP ? 0 : ui::MK_LBUTTON, ui::MAKELPARAM(x, y));
  };
  press(ui::WM_LBUTTONDOWN, 10, 5);
  press(ui::WM_LBUTTONUP, 10, 5);
  // Starts at 10, moves to 60 and ends at 50, all within the tree's width of 100, so nothing is
  // delivered.
  press(ui::WM_LBUTTONDOWN, 10, 5);
  press(ui::WM_MOUSEMOVE, 60, 5);
  press(ui::WM_LBUTTONUP, 50, 5);
  EXPECT_TRUE(target.got.empty());
  // Ends at 250 over the target, which gets message 1 for the move and message 2 for the drop,
  // both with house.
  press(ui::WM_LBUTTONDOWN, 10, 5);
  press(ui::WM_MOUSEMOVE, 250, 5);
  press(ui::WM_LBUTTONUP, 250, 5);
  EXPECT_EQ(target.got, (std::vector<std::pair<int, gw::CElement*>>{{1, house}, {2, house}}));
  EXPECT_EQ(ui::GetCapture(), nullptr);
  const unsigned* messages = gw::ProjectInfoValues();
  EXPECT_TRUE(messages[0] && messages[1] && messages[2] && messages[0] != messages[2]);
  tree.DestroyWindow();
  target.DestroyWindow();
  frame.DestroyWindow();
}

TEST_F(ProjectFileTest, TreeItemsKeepTheProjectOrderAndNotifyTheirElements) {
  gw::CElementTreeCtrl tree;
  gw::CElement* house = gw::GetCentralObject().Project().Find(1);
  std::vector<std::pair<int, int>> notices;
  // The lambda writes to the local list, so the previous notifier is kept and put back before the
  // list goes out of scope.
  auto previous = gw::SetElementNotifier([&](gw::CElement* e, int code, intptr_t, intptr_t) {
    notices.push_back({e->id, code});
  });
  int top = tree.InsertItem(-1, "Haus", 0, 0, house);
  tree.InsertItem(top, "b", 0, 0, house->children[0].get());
  tree.InsertItem(top, "a", 0, 0, house->children[0]->children[0].get());
  tree.InsertItem(top, "a", 0, 0, nullptr);
  // Siblings stay in the order they came (a building's storeys as the project lists them), not by text.
  EXPECT_EQ(tree.DisplayOrder(), (std::vector<int>{0, 1, 2, 3}));
  tree.SelectItemOf(house->children[0].get());
  EXPECT_EQ(tree.GetSelectedElement(), house->children[0].get());
  EXPECT_TRUE(tree.DoubleClickSelected());
  // Clearing sends no notice. The list at the end therefore has two pairs, one from SelectItemOf
  // and DoubleClickSelected, one from the double click message, which selects the row before it
  // reports the double click.
  tree.ClearSelection();
  EXPECT_FALSE(tree.DoubleClickSelected());
  // Clicks select the item in its row; a double click tells the element too. Collapsed items are not
  // shown: the rows are the top item only.
  EXPECT_EQ(tree.ItemAt(5), 0);
  EXPECT_EQ(tree.ItemAt(25), -1);
  tree.Expand(top);
  // Expanding top makes four rows: y 25 is now the first child and 61 the last, while 0 lies above
  // the first row.
  EXPECT_EQ(tree.ItemAt(25), 1);
  EXPECT_EQ(tree.ItemAt(61), 3);
  EXPECT_EQ(tree.ItemAt(0), -1);
  tree.WindowProc(ui::WM_LBUTTONDBLCLK, 0, ui::MAKELPARAM(10, 25));
  EXPECT_EQ(tree.GetSelectedElement(), house->children[0].get());
  gw::SetElementNotifier(previous);
  EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{2, gw::kNotifySelected},
                                                       {2, gw::kNotifyDoubleClick},
                                                       {2, gw::kNotifySelected},
                                                       {2, gw::kNotifyDoubleClick}}));
}

}  // namespace
