/*
 * Checks how drawing handles are attached to project elements and found again, how a building is
 * turned into a node tree, what the project-open and takeover flags answer, and how a document
 * folder is listed and opened. The element tests share one small project tree and work on
 * library-wide state, so that state is reset around each of them. Handles are set through the API
 * and then read back in two directions, from element to handle and from handle to element. The
 * folder test needs no project and works on real files in a temporary directory.
 */
#include "groundwork/CadInterplay.h"
#include "groundwork/DocumentBrowser.h"
#include "groundwork/Groundwork.h"
#include "os/Process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>

namespace {

// Gives each test a fresh chain of building (id 1), storey (id 2) and room (id 3). The pointers
// belong to the project and are only borrowed here, so they go stale once a test starts a new
// project.
class CadInterplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gw::GetCentralObject().NewProject();
    gw::ResetInterplayState();
    gw::CProject& project = gw::GetCentralObject().Project();
    // The first argument is the parent's id and the second the new element's own id; parent 0 puts
    // the building directly below the root.
    building = project.AddElement(0, 1, gw::kTypeBuilding, "Haus");
    storey = project.AddElement(1, 2, gw::kTypeStorey, "EG");
    room = project.AddElement(2, 3, 4, "Küche");
  }
  void TearDown() override {
    gw::ResetInterplayState();
    gw::GetCentralObject().NewProject();
  }
  gw::CElement* building = nullptr;
  gw::CElement* storey = nullptr;
  gw::CElement* room = nullptr;
};

TEST_F(CadInterplayTest, HandlesOfTwoKindsAndTwoVariantsAndTheirLookup) {
  gw::SetElementHandle(room, gw::kHandleFirst, 0, "1A");
  gw::SetElementHandle(room, gw::kHandleFirst, 1, "1B");
  gw::SetElementHandle(storey, gw::kHandleSecond, 1, "2B");
  // Kinds and variants run from 0 to 1; a value of 2 in either place must be ignored without
  // disturbing the slots already set.
  gw::SetElementHandle(room, 2, 0, "bad kind");
  gw::SetElementHandle(room, 0, 2, "bad variant");
  EXPECT_EQ("1A", gw::GetElementHandle(room, gw::kHandleFirst, 0));
  EXPECT_EQ("1B", gw::GetElementHandle(room, gw::kHandleFirst, 1));
  EXPECT_EQ("", gw::GetElementHandle(room, gw::kHandleSecond, 0));
  EXPECT_EQ("", gw::GetElementHandle(room, 2, 0));
  EXPECT_EQ(room, gw::FindElementByHandle("1B", gw::kHandleFirst));
  EXPECT_EQ(nullptr, gw::FindElementByHandle("1B", gw::kHandleSecond));
  EXPECT_EQ(storey, gw::FindElementByHandle("2B", gw::kHandleSecond));
  // Many slots are empty at this point, yet an empty handle must not match any of them.
  EXPECT_EQ(nullptr, gw::FindElementByHandle("", gw::kHandleFirst));
  // SearchHandle covers both kinds and variants but looks only in the subtree it is given: from
  // the building it reaches the storey's "2B", from the room below that storey it does not.
  EXPECT_EQ(room, gw::SearchHandle(building, "1A"));
  EXPECT_EQ(storey, gw::SearchHandle(building, "2B"));
  EXPECT_EQ(nullptr, gw::SearchHandle(room, "2B"));
  EXPECT_EQ(nullptr, gw::SearchHandle(nullptr, "1A"));
  gw::AddElementObjectHandle(storey, "OBJ");
  EXPECT_EQ(storey, gw::SearchHandle(building, "OBJ"));
  EXPECT_EQ(nullptr, gw::FindElementByHandle("OBJ", gw::kHandleFirst));
  // A vanished element keeps nothing: a new project has other elements under the same ids.
  gw::SetSelectedElement(room);
  EXPECT_EQ(room, gw::GetSelectedElement());
  gw::GetCentralObject().NewProject();
  EXPECT_EQ(nullptr, gw::GetSelectedElement());
  EXPECT_EQ(nullptr, gw::FindElementByHandle("1A", gw::kHandleFirst));
}

// After a new project the allocator may hand an element the storage of an ended one, and the id may
// repeat too: the new element starts without handles. Ending the room and making its successor in
// the same storage makes that happen every time.
TEST_F(CadInterplayTest, AnElementMadeInTheStorageOfAnEndedOneHasNoHandles) {
  gw::SetElementHandle(room, gw::kHandleFirst, 0, "1A");
  gw::SetElementHandle(room, gw::kHandleSecond, 1, "2B");
  gw::AddElementObjectHandle(room, "OBJ");
  // Moving the pointer out keeps the memory alive while clear() drops the emptied slot; the
  // destructor then ends only the object, and the same pointer owns the successor built in its
  // place.
  std::unique_ptr<gw::CElement> storage = std::move(storey->children.front());
  storey->children.clear();
  storage->~CElement();
  gw::CElement* successor = new (storage.get()) gw::CElement(3, 4, "Bad");
  // Building the element by hand bypasses AddElement, so the link to the parent and the entry in
  // its children are made here.
  successor->parent = storey;
  storey->children.push_back(std::move(storage));
  ASSERT_EQ(successor, room);
  ASSERT_EQ(successor, gw::GetCentralObject().Project().Find(3));
  for (int kind : {gw::kHandleFirst, gw::kHandleSecond})
    for (int variant : {0, 1}) EXPECT_EQ("", gw::GetElementHandle(successor, kind, variant));
  EXPECT_EQ(nullptr, gw::FindElementByHandle("1A", gw::kHandleFirst));
  EXPECT_EQ(nullptr, gw::SearchHandle(building, "OBJ"));
  // Its own handles are its own.
  gw::SetElementHandle(successor, gw::kHandleFirst, 1, "3C");
  EXPECT_EQ(successor, gw::FindElementByHandle("3C", gw::kHandleFirst));
  gw::ClearElementHandles();
  EXPECT_EQ("", gw::GetElementHandle(successor, gw::kHandleFirst, 1));
}

TEST_F(CadInterplayTest, HandleMapAndBuildingNode) {
  CProNodeBase map("DwgHdlMap");
  map.AddAtt("3", "3F");
  map.AddAtt("99", "FF");  // unknown element
  map.AddAtt("2", "");     // no handle
  map.AddAtt("x2", "2A");  // no id
  map.AddAtt("1", "1E");
  // Of the five entries only "3" and "1" name an existing element and carry a handle, hence 2.
  // They land in the first kind, variant 0.
  EXPECT_EQ(2, gw::TakeDrawingHandles(map));
  EXPECT_EQ("3F", gw::GetElementHandle(room, gw::kHandleFirst, 0));
  EXPECT_EQ("1E", gw::GetElementHandle(building, gw::kHandleFirst, 0));
  EXPECT_EQ("", gw::GetElementHandle(storey, gw::kHandleFirst, 0));

  // A second storey makes the order of child nodes visible: index 1 is "OG", with its id 4 written
  // as text.
  gw::GetCentralObject().Project().AddElement(1, 4, gw::kTypeStorey, "OG");
  ProNodePtr node = gw::GetBuildingNode(gw::GetFirstBuilding());
  ASSERT_NE(nullptr, node);
  ASSERT_NE(nullptr, node->FindAtt("Name"));
  EXPECT_EQ("Haus", node->FindAtt("Name")->value);
  ASSERT_EQ(2, node->NrOfNodes());
  const CProNodeBase* storeyNode = node->GetNodeAt(1);
  EXPECT_EQ("Geschoss", storeyNode->name);
  ASSERT_NE(nullptr, storeyNode->FindAtt("Name"));
  EXPECT_EQ("OG", storeyNode->FindAtt("Name")->value);
  ASSERT_NE(nullptr, storeyNode->FindAtt("Id"));
  EXPECT_EQ("4", storeyNode->FindAtt("Id")->value);
  EXPECT_EQ(nullptr, gw::GetBuildingNode(nullptr));
}

TEST_F(CadInterplayTest, ProjectStateTakeoverAndRecordedCalls) {
  EXPECT_FALSE(gw::IsProjectOpen(false));
  gw::SetProjectOpen(true, false);
  EXPECT_TRUE(gw::IsProjectOpen(false));
  EXPECT_FALSE(gw::IsProjectOpen(true));
  gw::SetCanTakeDataOver(true);
  EXPECT_TRUE(gw::CanTakeDataOver(1, 1));
  // The takeover permission is still set, but closing the project alone is enough to refuse.
  gw::SetProjectOpen(false, false);
  EXPECT_FALSE(gw::CanTakeDataOver(1, 1));
  EXPECT_EQ(gw::kTypeStorey, gw::GetTakeoverValueForKey(2));
  EXPECT_EQ(0, gw::GetTakeoverValueForKey(0));
  EXPECT_EQ(0, gw::GetTakeoverValueForKey(77));
  EXPECT_EQ(&gw::GetBuildingTakeoverRequest(), &gw::GetBuildingTakeoverRequest());

  gw::CElement* added = gw::NewBuildingElement();
  ASSERT_NE(nullptr, added);
  // The highest id in the fixture is 3, so the new building gets 4.
  EXPECT_EQ(4, added->id);
  EXPECT_EQ(gw::kTypeBuilding, added->kind);
  EXPECT_EQ(2u, gw::GetElementList(gw::kTypeBuilding).size());

  gw::RequestShow(0x60, 1, room);
  ASSERT_EQ(1u, gw::ShowRequests().size());
  EXPECT_EQ(room, gw::ShowRequests()[0].element);
  EXPECT_EQ(256.0, gw::ConvertLabelColour(300));
  EXPECT_EQ(256.0, gw::ConvertLabelColour(-1));
  EXPECT_EQ(3.0, gw::ConvertLabelColour(3));
}

TEST(DocumentBrowserTest, ListsTheFolderAndOpensFilesInTheSystemViewer) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("gwdocs-" + std::to_string(::getpid()));
  // The subfolder must not appear among the listed files; "b.pdf" is written before "a.pdf" so
  // that the expected order does not simply follow creation.
  std::filesystem::create_directories(dir / "Norm" / "Unterordner");
  std::ofstream(dir / "Norm" / "b.pdf") << "b";
  std::ofstream(dir / "Norm" / "a.pdf") << "a";
  os::RecordingProgramStarter starter;
  gw::CDocumentBrowser& browser = gw::GetDocumentBrowser();
  ASSERT_TRUE(browser.Show("Normen", (dir / "norm").string()));  // case ignored
  EXPECT_EQ("Normen", browser.Title());
  EXPECT_EQ((std::vector<std::string>{"a.pdf", "b.pdf"}), browser.Files());
  EXPECT_TRUE(browser.OpenFile(1));
  // Two files give indexes 0 and 1; index 2 is refused and starts nothing, so the recorded count
  // stays at one.
  EXPECT_FALSE(browser.OpenFile(2));
  ASSERT_EQ(1u, starter.starts.size());
  EXPECT_EQ("xdg-open", starter.starts[0].program);
  // The path carries the folder's real spelling "Norm", not the "norm" that was asked for.
  EXPECT_EQ(std::vector<std::string>{(dir / "Norm" / "b.pdf").string()}, starter.starts[0].arguments);
  // A failed Show also empties the list left by the previous folder.
  EXPECT_FALSE(browser.Show("Fehlt", (dir / "none").string()));
  EXPECT_TRUE(browser.Files().empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
