/*
 * Covers the library-wide commands on the current project: finding and inserting elements, undo
 * steps, installable operations, the selection, module flags, check counts, linked objects and the
 * update after changes. They work on shared objects reached through GetProjekt and
 * GetCentralObject, so the tests run on a fixture that resets these. Several tests install
 * callbacks that write to a local list, which then shows the calls that got through and their
 * order.
 */
#include "groundwork/CadInterplay.h"
#include "groundwork/ElementTree.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectCommands.h"
#include "groundwork/Projekt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ProjectCommands : public ::testing::Test {
 protected:
  // The same three resets run again in TearDown, so state is cleared for this test and for
  // whatever follows in the process. Empty keeps the module flags, so a test that sets them must
  // set them back.
  void SetUp() override {
    gw::ResetProjectCommands();
    gw::ResetInterplayState();
    // Emptied, not replaced: the project object keeps the building root in its list of roots.
    gw::GetProjekt().Empty();
  }
  void TearDown() override {
    gw::ResetProjectCommands();
    gw::ResetInterplayState();
    gw::GetProjekt().Empty();
  }
};

TEST_F(ProjectCommands, ElementsAreFoundUnderEveryRootAndNewIdsAreFree) {
  gw::GetCentralObject().Project().AddElement(0, 7, 2, "Haus");
  gw::CElement& riser = gw::GetProjekt().Root(gw::CProjekt::kRiser);
  gw::CElement* strand = gw::InsertChild(&riser, std::make_unique<gw::CElement>(12, 20, "Strang"), 0, -1);
  EXPECT_EQ(gw::FindProjectElement(12), strand);
  EXPECT_EQ(strand->parent, &riser);
  EXPECT_TRUE(gw::IsProjectElement(strand));
  EXPECT_EQ(gw::FindProjectElement(99), nullptr);
  // Ids are unique across the roots used here: 12 under the riser is the highest, above 7 in the
  // building, so the next one is 13.
  EXPECT_EQ(gw::NewElement(4, "Raum")->id, 13);
  // Without a child the parent is only shown.
  EXPECT_EQ(gw::InsertChild(strand, nullptr, 0, -1), strand);
  EXPECT_TRUE(strand->children.empty());
  EXPECT_EQ(gw::InsertChild(nullptr, gw::NewBuilding(), 0, -1), nullptr);
  gw::CElement outside(50, 1, "x");
  EXPECT_FALSE(gw::IsProjectElement(&outside));
  EXPECT_FALSE(gw::IsProjectElement(nullptr));
}

TEST_F(ProjectCommands, UndoAndRedoWalkTheSteps) {
  std::vector<std::string> log;
  EXPECT_FALSE(gw::CanUndo());
  gw::RecordUndoStep([&] { log.push_back("undo1"); }, [&] { log.push_back("redo1"); });
  gw::RecordUndoStep([&] { log.push_back("undo2"); }, [&] { log.push_back("redo2"); });
  // The latest step is undone first, and the third call finds no step and does nothing, so the log
  // holds undo2 and undo1 before the one redo1.
  gw::Undo();
  gw::Undo();
  gw::Undo();  // nothing left
  EXPECT_FALSE(gw::CanUndo());
  EXPECT_TRUE(gw::CanRedo());
  gw::Redo();
  EXPECT_EQ(log, (std::vector<std::string>{"undo2", "undo1", "redo1"}));
  gw::RecordUndoStep({}, {});  // a new step ends the redo chain
  EXPECT_FALSE(gw::CanRedo());
  // CanUndo tells whether steps are recorded, not whether undo is switched on; step 1 and the
  // empty step are still there.
  gw::SetUndoAvailable(false);
  gw::Undo();
  EXPECT_TRUE(gw::CanUndo());
}

TEST_F(ProjectCommands, LibraryOperationsRunOnlyWhereTheyMay) {
  std::vector<std::string> runs;
  auto record = [&](const char* what) {
    // what is copied because it is a parameter of record and gone when the lambda runs; runs
    // outlives the calls and is taken by reference.
    return [&runs, what](gw::CElement* e) { runs.push_back(std::string(what) + ":" + (e ? e->name : "-")); };
  };
  gw::CElement* room = gw::GetCentralObject().Project().AddElement(0, 1, 4, "Raum");
  gw::CElement* surface = gw::GetCentralObject().Project().AddElement(1, 2, 6, "HK");
  // An operation pairs an action with a condition. An empty condition adds no check, while the
  // open-element operation below accepts kind 6 alone.
  gw::SetLibraryOperation(gw::kCmdEditSelected, {record("edit"), {}});
  gw::SetLibraryOperation(gw::kCmdLibraryTask, {record("task"), {}});
  gw::SetLibraryOperation(gw::kCmdOpenElementOperation,
                          {record("open"), [](gw::CElement* e) { return e->kind == 6; }});
  gw::SetSelectedElement(room);
  gw::EditSelectedElement();  // no CAD mode
  gw::SetCadMode(true);
  gw::EditSelectedElement();
  gw::SetSelectedElement(surface);
  gw::EditSelectedElement();  // not a structure element
  EXPECT_FALSE(gw::CanRunOpenElementOperation());
  // This operation looks at the open elements, not at the selection: with the kind 6 surface
  // selected but nothing open it could not run. Of the two opened here the condition rejects the
  // room, so the action gets the surface and logs open:HK.
  gw::OpenElements() = {room, surface};
  EXPECT_TRUE(gw::CanRunOpenElementOperation());
  gw::RunOpenElementOperation();
  gw::RunLibraryTask();
  EXPECT_FALSE(gw::IsLibraryTaskRunning());
  gw::RunProjectOperation();  // none installed
  gw::RunElementOperation(room);
  EXPECT_EQ(runs, (std::vector<std::string>{"edit:Raum", "open:HK", "task:-"}));
}

// The library's selection follows the element trees and counts only while its element is in the
// project; the library's element operation (30209) brings the element forward in its tree.
TEST_F(ProjectCommands, TheSelectionFollowsTheTreesAndLeavesWithItsElement) {
  gw::CElement* house = gw::GetCentralObject().Project().AddElement(0, 7, 2, "Haus");
  gw::CElement* storey = gw::GetCentralObject().Project().AddElement(7, 8, 3, "EG");
  gw::CElementTree structure, tables;
  structure.Fill(house);
  tables.Fill(&gw::GetProjekt().Root(gw::CProjekt::kMasterTables));
  structure.SelectElement(storey);
  EXPECT_EQ(gw::GetSelectedElement(), storey);
  tables.SelectElement(nullptr);  // another tree's clearing leaves it
  EXPECT_EQ(gw::GetSelectedElement(), storey);
  tables.SelectElement(&gw::GetProjekt().Root(gw::CProjekt::kMasterTables));
  EXPECT_EQ(gw::GetSelectedElement(), &gw::GetProjekt().Root(gw::CProjekt::kMasterTables));
  // structure last selected the storey, but the shared selection now comes from tables, so
  // clearing here must leave it alone.
  structure.SelectElement(nullptr);
  EXPECT_EQ(gw::GetSelectedElement(), &gw::GetProjekt().Root(gw::CProjekt::kMasterTables));
  structure.SelectElement(storey);
  std::vector<int> shown;
  gw::GetViewRequests().showInTree = [&](gw::CElement* e) { shown.push_back(e->id); };
  gw::RunElementOperation(gw::GetSelectedElement());
  gw::RunElementOperation(nullptr);
  EXPECT_EQ(shown, std::vector<int>{8});
  structure.SelectElement(nullptr);
  EXPECT_EQ(gw::GetSelectedElement(), nullptr);
  structure.SelectElement(storey);
  // Destroys the storey while it is selected. The selection must then answer null, and storey must
  // not be used again.
  house->children.clear();
  EXPECT_EQ(gw::GetSelectedElement(), nullptr);
}

// The module flag word (the structure-editing flag among it) belongs to the modules: emptying the
// project or loading one saved with other modules keeps it.
TEST_F(ProjectCommands, TheModuleFlagsOutliveEmptyingAndLoading) {
  gw::CProjekt& projekt = gw::GetProjekt();
  std::string saved;
  ASSERT_TRUE(projekt.StoreToText(saved));  // saved without modules
  // The extra bit 1 shows that the whole word is kept, not just the structure-editing flag.
  projekt.moduleFlags = gw::kStructureEditing | 1;
  EXPECT_TRUE(gw::GetProjectState().StructureEditing());
  projekt.Empty();
  ASSERT_TRUE(projekt.LoadFromText(saved));
  EXPECT_EQ(projekt.moduleFlags, gw::kStructureEditing | 1);
  EXPECT_TRUE(gw::GetProjectState().StructureEditing());
  // Set back by hand, because Empty in TearDown keeps the flags and they would reach the next
  // test.
  projekt.moduleFlags = 0;
}

TEST_F(ProjectCommands, CountsWithoutACheckLogAreZero) {
  // Reports an error during the run, but no check log collects it, so the counts read before the
  // run is closed must add up to 0.
  gw::SetChecker([](gw::CheckKind, bool) { gw::GetCentralObject().OutputEntry(1, 0, 0, "Fehler"); });
  gw::OpenCheckRun("Prüfung");
  gw::RunCheck(gw::CheckKind::check);
  const gw::CCheckCounts counts = gw::ReadCheckCounts();
  gw::CloseCheckRun();
  EXPECT_EQ(counts.errors + counts.warnings + counts.hints, 0);
}

TEST_F(ProjectCommands, LinkedObjectsAndFlagsFollowTheElement) {
  gw::CElement* e = gw::GetCentralObject().Project().AddElement(0, 3, 6, "HK");
  EXPECT_EQ(gw::GetLinkedObject(e), nullptr);
  const std::string text = "Ventil";
  gw::SetLinkedObject(e, &text);
  ASSERT_NE(gw::GetLinkedObject(e), nullptr);
  EXPECT_EQ(*gw::GetLinkedObject(e), "Ventil");
  gw::SetLinkedObject(e, nullptr);
  EXPECT_EQ(gw::GetLinkedObject(e), nullptr);
  gw::SetElementFlags(e, gw::kElementNew);
  EXPECT_EQ(gw::GetElementFlags(e), gw::kElementNew);
  EXPECT_EQ(gw::GetElementFlags(nullptr), 0u);
}

}  // namespace

namespace {
// An extension that records the events its element receives.
class RecordingElex : public gw::CProElex {
 public:
  explicit RecordingElex(std::vector<std::string>& log) : gw::CProElex("Rec", 900), log_(log) {}
  bool ReadData(ProNodePtr) override { return true; }
  ProNodePtr WriteData() override { return nullptr; }
  // element must be set before an event arrives. An entry is its name and the event number, such
  // as Wand:2.
  void OnEvent(int event) override { log_.push_back(element->name + ":" + std::to_string(event)); }

 private:
  std::vector<std::string>& log_;
};
}  // namespace

// The project update recalculates what was marked modified since the last one, once per element,
// and skips elements gone since; a check leaves the marks for the next update.
TEST_F(ProjectCommands, TheProjectUpdateRecalculatesTheModifiedElementsOnce) {
  std::vector<std::string> log;
  gw::CProject& project = gw::GetCentralObject().Project();
  gw::CElement* haus = project.AddElement(0, 7, 2, "Haus");
  gw::CElement* wand = project.AddElement(7, 8, 4, "Wand");
  gw::CElement* alt = project.AddElement(7, 9, 4, "Alt");
  for (gw::CElement* element : {haus, wand, alt}) {
    auto elex = std::make_unique<RecordingElex>(log);
    elex->element = element;
    element->elex["Rec"] = std::move(elex);
  }
  gw::MarkModified(*wand);
  gw::MarkModified(*wand);
  gw::MarkModified(*alt);
  // Alt is marked and then removed, so the update below must pass over it. The two marks on Wand
  // count as one, which leaves Wand:2 as the single entry.
  ASSERT_TRUE(gw::RemoveChild(*haus, alt));
  gw::RunCheck(gw::CheckKind::check);
  EXPECT_TRUE(log.empty());
  gw::RunCheck(gw::CheckKind::update);
  EXPECT_EQ(log, std::vector<std::string>{"Wand:2"});
  gw::UpdateProject();
  EXPECT_EQ(log.size(), 1u);
  gw::MarkModified(*haus);
  gw::SetProjectLoadingOrClosing(true);  // a project being closed takes its marks along
  gw::SetProjectLoadingOrClosing(false);
  gw::UpdateProject();
  EXPECT_EQ(log.size(), 1u);
}
