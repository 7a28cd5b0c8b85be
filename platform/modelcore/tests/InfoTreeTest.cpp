#include "../../os/tests/TestSupport.h"
#include "modelcore/InfoTree.h"

#include <gtest/gtest.h>

TEST(InfoTree, ReadsNodesLeavesAndComments) {
  const std::string text =
      "\xEF\xBB\xBF[A]\r\n"
      "; a comment\r\n"
      "\tX:1:2\r\n"
      "  Y:\r\n"
      "\r\n"
      "\t[B]\n"
      "\t\tZ:a b; c\n"
      "\t[ENDE_B]\n"
      "X:3\n"
      "[B]\n"
      "[ENDE_B]\n"
      "[ENDE_A]\n";
  std::string error;
  auto root = mvkInfoNode::ReadFromText(text, &error);
  ASSERT_TRUE(root) << error;
  EXPECT_EQ(root->GetName(), "A");
  ASSERT_EQ(root->Leaves().size(), 3u);
  const mvkInfoLeaf* x = root->FindLeaf("X");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->GetRawData(), "1:2");
  EXPECT_EQ(x->GetFirstValue(), "1");
  EXPECT_EQ(x->GetValues(':'), (std::vector<std::string>{"1", "2"}));
  const mvkInfoLeaf* second = root->FindLeaf("X", x);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetRawData(), "3");
  EXPECT_EQ(root->FindLeaf("X", second), nullptr);
  EXPECT_EQ(root->FindLeaf("x"), nullptr) << "names are exact";
  EXPECT_EQ(root->GetLeafValue("Y"), "");
  EXPECT_EQ(root->GetLeafValue("X"), "1");
  EXPECT_EQ(root->GetLeafValue("none"), "");
  ASSERT_EQ(root->Children().size(), 2u);
  const mvkInfoNode* b = root->FindChild("B");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetLeafValue("Z"), "a b; c");
  EXPECT_EQ(root->FindChild("B", b), root->Children()[1].get());
  EXPECT_EQ(root->FindChild("B", root->Children()[1].get()), nullptr);
}

TEST(InfoTree, RefusesDamagedTextsWhole) {
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "line 0: no root node"},
      {"; only a comment\n", "line 1: no root node"},
      {"X:1\n[A]\n[ENDE_A]\n", "line 1: text outside the root node"},
      {"[A]\nX:1\n", "line 2: node without its end"},
      {"[A]\n[ENDE_B]\n", "line 2: wrong end of a node"},
      {"[A]\n[B]\n[ENDE_A]\n[ENDE_B]\n", "line 3: wrong end of a node"},
      {"[A]\n[ENDE_A]\n[A]\n[ENDE_A]\n", "line 3: a second root node"},
      {"[A]\n[ENDE_A]\nX:1\n", "line 3: text outside the root node"},
      {"[A]\nno colon\n[ENDE_A]\n", "line 2: a leaf without name and ':'"},
      {"[A]\n:value\n[ENDE_A]\n", "line 2: a leaf without name and ':'"},
      {"[A\n[ENDE_A]\n", "line 1: node name without ']'"},
      {"[]\n", "line 1: node name without ']'"},
      {std::string("[A]\nX:\0\n[ENDE_A]\n", 17), "line 0: zero byte"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(mvkInfoNode::ReadFromText(c.text, &error), nullptr) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  std::string deep;
  for (int i = 0; i < 65; ++i) deep += "[N]\n";
  for (int i = 0; i < 65; ++i) deep += "[ENDE_N]\n";
  std::string error;
  EXPECT_EQ(mvkInfoNode::ReadFromText(deep, &error), nullptr);
  EXPECT_EQ(error, "line 65: nesting too deep");
  deep.erase(0, 4);
  deep.erase(deep.size() - 9);
  EXPECT_NE(mvkInfoNode::ReadFromText(deep), nullptr) << "64 levels are read";
}

TEST(InfoTree, ReadsFilesInAnyCase) {
  ostest::TempDir dir("infotree");
  ostest::Touch(dir / "Desktop.Info", "[A]\nX:1\n[ENDE_A]\n");
  std::string error;
  auto root = mvkInfoNode::ReadFromFile(dir / "desktop.info", &error);
  ASSERT_TRUE(root) << error;
  EXPECT_EQ(root->GetLeafValue("X"), "1");
  EXPECT_EQ(mvkInfoNode::ReadFromFile(dir / "missing.info", &error), nullptr);
  EXPECT_EQ(error, "cannot be read");
}
