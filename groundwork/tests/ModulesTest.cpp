/*
 * Checks module activation over an element subtree, the answer numbers of the question box and the
 * selection kept by the element tree. Projects and trees are local to each test; message boxes go
 * to a recording host that gives the prepared answer.
 */
#include "groundwork/ElementTree.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Modules.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

namespace {

TEST(ModulesTest, ActivationStateOverTheSubtree) {
  gw::CProject project;
  gw::CElement* top = project.AddElement(0, 1, 3, "Strang");
  gw::CElement* a = project.AddElement(1, 2, 4, "A");
  gw::CElement* b = project.AddElement(1, 3, 4, "B");
  // Elements without the extension do not count. The state is 1 when all extensions found are
  // active, 0 when all are inactive, 2 when they are mixed and -1 when there are none: {-1, 1, 0}
  // gives 2.
  struct Case {
    int own, childA, childB;  // -1 no extension
    int state;
  } cases[] = {
      {-1, -1, -1, -1}, {1, -1, -1, 1}, {0, -1, -1, 0}, {1, 1, 1, 1},
      {1, 0, -1, 2},    {-1, 1, 0, 2},  {-1, 0, 0, 0},
  };
  int n = 100;
  for (const Case& c : cases) {
    // Fresh module id per case: extensions cannot be removed.
    ++n;
    if (c.own >= 0) top->AddExtension(n).active = c.own == 1;
    if (c.childA >= 0) a->AddExtension(n).active = c.childA == 1;
    if (c.childB >= 0) b->AddExtension(n).active = c.childB == 1;
    EXPECT_EQ(gw::GetActivationState(top, n), c.state) << n;
    // Adds the extension where none exists: the first case starts without one and must still read
    // 1 afterwards.
    gw::SetActivationState(top, n, 1);
    EXPECT_EQ(gw::GetActivationState(top, n), 1) << n;
  }
  gw::SetActivationState(top, 200, 5);  // not a state
  EXPECT_EQ(gw::GetActivationState(top, 200), -1);
  EXPECT_EQ(gw::GetActivationState(nullptr, 1), -1);
}

TEST(ModulesTest, QuestionBoxAnswersByButtonPosition) {
  struct Case {
    int box;
    int answer;
  } cases[] = {{os::IDYES, 1}, {os::IDNO, 2}, {os::IDCANCEL, 3}, {os::IDOK, 0}};
  for (const Case& c : cases) {
    os::RecordingMessageBoxHost host;
    host.Answer(c.box);
    EXPECT_EQ(gw::QuestionBox("Text", "Aktivieren;Deaktivieren;Abbrechen", 0x20, "Frage"), c.answer);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].caption, "Frage");
    EXPECT_EQ(host.boxes[0].style, os::MB_YESNOCANCEL | 0x20u);
  }
}

TEST(ModulesTest, ElementTreeFillsAndSelects) {
  gw::CProject project;
  gw::CElement* a = project.AddElement(0, 1, 3, "A");
  project.AddElement(1, 2, 4, "B");
  gw::CElement outside(99, 1, "X");
  gw::CElementTree tree;
  tree.Fill(&project.Root());
  ASSERT_EQ(tree.Items().size(), 3u);
  EXPECT_EQ(tree.Items()[2].depth, 2);
  tree.SelectElement(a);
  tree.SelectElement(&outside);  // not in the tree
  EXPECT_EQ(tree.GetSelectedElement(), a);
  tree.Fill(&outside);
  EXPECT_EQ(tree.GetSelectedElement(), nullptr);
  // The result tells whether the module's state changed, so switching on a second time gives
  // false.
  EXPECT_TRUE(gw::SwitchModuleForProject(5, true));
  EXPECT_FALSE(gw::SwitchModuleForProject(5, true));
  EXPECT_TRUE(gw::SwitchModuleForProject(5, false));
}

}  // namespace
