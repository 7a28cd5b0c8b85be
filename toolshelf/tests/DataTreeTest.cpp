#include "DataTree.h"
#include "os/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

const std::string kReg = "\xC2\xAE";

TEST(DataTree, NumberLeaves) {
  CNode node("N");
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0.0, "0"}, {-2.5, "-2.5"}, {100.0, "100"}, {2.5, "2.5"}, {0.125, "0.125"}, {1e-7, "0"}};
  for (const Case& c : cases) EXPECT_EQ(node.AddLeaf("d", c.value)->GetRawData(), c.text) << c.value;
  EXPECT_EQ(node.AddLeaf("i", -7)->GetRawData(), "-7");

  struct SetterCase {
    double value;
    const char* format;
    const char* text;
  } setters[] = {{100.0, "%f", "100."}, {1.5, "%f", "1.5"},  {100.0, "%.0f", "100"},
                 {2.0, "%.2f", "2."},   {1.5, "%s", "1.5"},  // a format that does not fit falls back to %f
                 {1.5, "%f %f", "1.5"}, {3.0, nullptr, "3."}};
  CLeaf leaf("L");
  for (const SetterCase& c : setters) {
    leaf.SetFirstValue(c.value, c.format, ':');
    leaf.ExitSetValues();
    EXPECT_EQ(leaf.GetRawData(), c.text) << (c.format ? c.format : "null");
  }
  leaf.SetFirstValue(42, "%05d", ':');
  leaf.SetNextValue(7, "%n");  // refused: %d
  leaf.ExitSetValues();
  EXPECT_EQ(leaf.GetRawData(), "00042:7");
}

TEST(DataTree, MultiValueLeaf) {
  CLeaf leaf("L");
  leaf.SetFirstValue("a:b", ':');
  leaf.SetNextValue("c");
  leaf.ExitSetValues();
  EXPECT_EQ(leaf.GetRawData(), "a" + kReg + "b:c");
  std::string v;
  EXPECT_TRUE(leaf.GetFirstValue(v, ':'));
  EXPECT_EQ(v, "a:b");
  EXPECT_FALSE(leaf.GetNextValue(v));
  EXPECT_EQ(v, "c");

  CLeaf raw("R", "a:b", true), escaped("E", "a:b", false);
  EXPECT_EQ(raw.GetRawData(), "a:b");
  EXPECT_EQ(escaped.GetRawData(), "a" + kReg + "b");
  EXPECT_EQ(raw.GetOnlyValue(':'), "a");
  EXPECT_EQ(CLeaf("X", "12:x", true).GetOnlyValueI(':', false), 12);
  EXPECT_EQ(CLeaf("X", ":x", true).GetOnlyValueI(':', false), 0);
  EXPECT_TRUE(raw.GetValue(2, v, ':'));
  EXPECT_EQ(v, "b");
  EXPECT_FALSE(raw.GetValue(3, v, ':'));

  // The accumulator is shared: only ExitSetValues stores, into the leaf it is called on.
  CLeaf first("F"), second("S");
  first.SetFirstValue("1", ':');
  second.SetNextValue("2");
  second.SetLastValue("3");
  EXPECT_EQ(first.GetRawData(), "");
  EXPECT_EQ(second.GetRawData(), "1:2:3");
}

TEST(DataTree, IndexedFieldsByPath) {
  struct GetCase {
    const char* value;
    int index;
    std::string expected;
  } gets[] = {{"a:b", 3, "d"},  {"a:b:", 3, "d"}, {"a::c", 2, ""},
              {"a::c", 3, "c"}, {"", 1, "d"},     {"a", 0, "a"}};
  for (const GetCase& c : gets) {
    CNode node("N");
    node.AddLeaf("L", c.value, true);
    EXPECT_EQ(node.GetStrLeafValue(nullptr, "L", c.index, ':', "d"), c.expected) << c.value << " " << c.index;
  }
  CNode node("N");
  node.AddLeaf("L", "5::2,5", true);
  EXPECT_EQ(node.GetIntLeafValue(nullptr, "L", 2, ':', 9), 0);
  EXPECT_EQ(node.GetIntLeafValue(nullptr, "L", 1, ':', 9), 5);
  EXPECT_EQ(node.GetIntLeafValue(nullptr, "L", 4, ':', 9), 9);
  EXPECT_EQ(node.GetIntLeafValue(nullptr, "Missing", 1, ':', 9), 9);
  EXPECT_DOUBLE_EQ(node.GetDblLeafValue(nullptr, "L", 3, ':', 9), 2.5);
  EXPECT_EQ(node.GetStrLeafValue("NoBackslash", "L", 1, ':', "d"), "d");

  struct SetCase {
    const char* old;  // null: no leaf
    int index;
    const char* value;
    std::string expected;
  } sets[] = {{"a", 3, "z", "a::z"},    {nullptr, 3, "z", "::z"}, {"a:b:c", 2, "x:y", "a:x" + kReg + "y:c"},
              {"a:b:c", 1, "", ":b:c"}, {"a\nb", 2, "z", "a:z"},  {"\r\n", 1, "z", "z"}};
  for (const SetCase& c : sets) {
    CNode n("N");
    if (c.old) n.AddLeaf("L", c.old, true);
    EXPECT_TRUE(n.SetStrLeafValue(nullptr, "L", c.index, c.value, ':'));
    EXPECT_EQ(n.FindLeaf("L")->GetRawData(), c.expected) << (c.old ? c.old : "null");
  }

  CNode root("R");
  EXPECT_TRUE(root.SetIntLeafValue("A\\B\\", "L", 2, 7, "%d", ':'));
  EXPECT_TRUE(root.SetDblLeafValue("A\\B\\ignored", "M", 1, 1.5, "%f", ':'));
  ASSERT_NE(root.FindChild("A"), nullptr);
  EXPECT_EQ(root.FindChild("A")->FindChild("B")->FindLeaf("L")->GetRawData(), ":7");
  EXPECT_EQ(root.GetDblLeafValue("A\\B\\", "M", 1, ':', 0), 1.5);
  EXPECT_EQ(root.GetIntLeafValue("A\\C\\", "L", 2, ':', -1), -1);
  EXPECT_FALSE(root.SetStrLeafValue("NoBackslash", "L", 1, "x", ':'));
}

TEST(DataTree, FindAndIterate) {
  CNode root("R");
  CNode* a = root.AddChild("a");
  CNode* b = root.AddChild("b");
  CNode* a2 = root.AddChild("a");
  CNode* big = root.AddChild("ÄRGER");
  CLeaf* l1 = root.AddLeaf("x", "1:k", true);
  CLeaf* l2 = root.AddLeaf("x", "2:k", true);
  a2->AddLeaf("id", "7", true);

  EXPECT_EQ(root.FindChild("A"), nullptr);
  EXPECT_EQ(root.FindChild("A", nullptr, true), a);
  EXPECT_EQ(root.FindChild("ärger", nullptr, true), big);
  EXPECT_EQ(root.FindChild("a", a), a2);
  EXPECT_EQ(root.FindChild("a", a2), nullptr);
  CNode stranger("a");
  EXPECT_EQ(root.FindChild("a", &stranger), nullptr);
  EXPECT_EQ(root.FindLeaf("x", l1), l2);
  CLeaf foreign("x");
  EXPECT_EQ(root.FindLeaf("x", &foreign), nullptr);
  EXPECT_EQ(root.FindChildByAttributeValue("a", "id", "7", nullptr), a2);
  EXPECT_EQ(root.FindChildByAttributeValue(nullptr, "id", "8", nullptr), nullptr);

  EXPECT_EQ(root.GetChild(root.NrOfChildren()), nullptr);
  EXPECT_EQ(root.GetLeaf(1), l2);
  EXPECT_EQ(root.GetLastChild(), big);

  std::vector<CNode*> seen;
  for (CNode* c = root.GetFirstChild(); c; c = root.GetNextChild()) seen.push_back(c);
  EXPECT_EQ(seen, (std::vector<CNode*>{a, b, a2, big}));
  EXPECT_EQ(root.GetNextChild(), nullptr);

  // External positions allow nesting.
  std::vector<std::pair<CNode*, CNode*>> pairs;
  for (CNode::POSITION p = root.GetFirstChildPos(); p;) {
    CNode* outer = root.GetNextChild(p);
    for (CNode::POSITION q = root.GetChildPos(outer); q;) pairs.emplace_back(outer, root.GetNextChild(q));
  }
  EXPECT_EQ(pairs.size(), 10u);
  std::vector<CLeaf*> leaves;
  for (CNode::POSITION p = root.GetFirstLeafPos(); p;) leaves.push_back(root.GetNextLeaf(p));
  EXPECT_EQ(leaves, (std::vector<CLeaf*>{l1, l2}));
  EXPECT_EQ(root.GetChildPos(&stranger), 0u);
}

TEST(DataTree, InsertAndDelete) {
  CNode root("R");
  CNode* a = root.AddChild("a");
  CNode* b = root.InsertChild(std::make_unique<CNode>("b"), a);
  CNode* c = root.InsertChild(std::make_unique<CNode>("c"), nullptr);
  CNode stranger("s");
  CNode* d = root.InsertChild(std::make_unique<CNode>("d"), &stranger);
  std::vector<std::string> names;
  for (CNode* n = root.GetFirstChild(); n; n = root.GetNextChild()) names.push_back(n->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"d", "c", "a", "b"}));

  EXPECT_TRUE(root.DeleteChild(c));
  EXPECT_FALSE(root.DeleteChild(&stranger));
  std::unique_ptr<CNode> kept = root.DetachChild(b);
  EXPECT_EQ(kept.get(), b);
  EXPECT_EQ(root.NrOfChildren(), 2u);
  EXPECT_EQ(root.GetChild(0), d);

  CLeaf* l = root.AddLeaf("x", "1");
  EXPECT_TRUE(root.DeleteLeaf(l));
  EXPECT_FALSE(root.DeleteLeaf(l));
  root.AddLeaf("y", "2");
  root.DeleteAllLeaves();
  root.DeleteAllChildren();
  EXPECT_EQ(root.NrOfChildren() + root.NrOfLeaves(), 0u);
  EXPECT_EQ(root.GetFirstChild(), nullptr);
}

// Inserting or removing children while the internal cursor walks them visits every child that was
// there once and never one twice.
TEST(DataTree, CursorSurvivesInsertAndDelete) {
  struct Case {
    const char* visiting;  // the child being visited when the list changes
    const char* after;     // insert "x" after this child; null: at the head
    bool remove;           // delete the visited child instead
    std::vector<std::string> expected;
  } cases[] = {
      {"b", nullptr, false, {"a", "b", "c"}},  {"b", "b", false, {"a", "b", "c"}},
      {"a", "c", false, {"a", "b", "c", "x"}}, {"c", "a", false, {"a", "b", "c"}},
      {"b", nullptr, true, {"a", "b", "c"}},   {"c", nullptr, true, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    CNode root("R");
    for (const char* name : {"a", "b", "c"}) root.AddChild(name);
    std::vector<std::string> seen;
    for (CNode* n = root.GetFirstChild(); n && seen.size() < 10; n = root.GetNextChild()) {
      seen.push_back(n->GetName());
      if (n->GetName() != c.visiting || seen.size() > 4) continue;
      if (c.remove)
        root.DeleteChild(n);
      else
        root.InsertChild(std::make_unique<CNode>("x"), c.after ? root.FindChild(c.after) : nullptr);
    }
    EXPECT_EQ(seen, c.expected) << c.visiting << " " << (c.after ? c.after : "head") << " " << c.remove;
  }
}

TEST(DataTree, CopyOutlivesItsSource) {
  CNode copy("old");
  copy.AddLeaf("gone", "1");
  copy.setSimpleXML(true);
  {
    auto source = std::make_unique<CNode>("src");
    source->AddLeaf("k", "v:w", true);
    source->AddChild("child")->AddChild("grand")->AddLeaf("g", "1", true);
    copy = *source;
    EXPECT_NE(copy.GetChild(0), source->GetChild(0));
  }
  EXPECT_EQ(copy.GetName(), "src");
  EXPECT_TRUE(copy.isSimpleXML());
  ASSERT_EQ(copy.NrOfLeaves(), 1u);
  EXPECT_EQ(copy.GetLeaf(0)->GetRawData(), "v:w");
  EXPECT_EQ(copy.GetStrLeafValue("child\\grand\\", "g", 1, ':', ""), "1");
  EXPECT_TRUE(copy.GetChild(0)->isSimpleXML());  // copies are added with AddChild

  CNode* child = copy.GetChild(0);
  copy = *child;  // a copy from inside the tree itself
  EXPECT_EQ(copy.GetName(), "child");
  EXPECT_EQ(copy.GetChild(0)->GetName(), "grand");
}

// Items are freed wherever their tree ends: a tree built on one thread ends on another, and a leaf
// taken out undeleted stays the caller's after its tree is gone (blocks of items are shared).
TEST(DataTree, ItemsOutliveTheirTreeAndThread) {
  std::unique_ptr<CNode> root;
  std::thread([&] {
    root = std::make_unique<CNode>("R");
    for (int i = 0; i < 5000; ++i) root->AddChild("n")->AddLeaf("k", std::to_string(i).c_str(), true);
  }).join();
  CLeaf* kept = root->GetChild(4000)->GetLeaf(0);
  ASSERT_TRUE(root->GetChild(4000)->DeleteLeaf(kept, true));
  std::unique_ptr<CNode> detached = root->DetachChild(root->GetChild(10));
  std::thread([&] { root.reset(); }).join();
  EXPECT_EQ(kept->GetRawData(), "4000");
  EXPECT_EQ(detached->GetLeaf(0)->GetRawData(), "10");
  delete kept;
  auto more = std::make_unique<CNode>("M");
  for (int i = 0; i < 3000; ++i) more->AddLeaf("x", i);
  EXPECT_EQ(more->GetLeaf(2999)->GetRawData(), "2999");
  EXPECT_EQ(detached->GetLeaf(0)->GetRawData(), "10");
}

TEST(DataTree, NamesArePooled) {
  CNode a("Gleicher Name"), b("Gleicher Name");
  EXPECT_EQ(&a.GetName(), &b.GetName());
  a.SetName("");
  a.SetName(nullptr);
  EXPECT_EQ(a.GetName(), "Gleicher Name");
}

TEST(DataTree, DumpWritesTheDebuggerOutput) {
  CNode root("R");
  root.AddLeaf("k", "v", true);
  root.AddChild("C")->AddLeaf("x", "1", true);
  os::DebugOutputCapture capture;
  root.Dump(0);
  EXPECT_EQ(capture.text(), "+ R\n|- k : v\n|+ C\n||- x : 1\n");
}

}  // namespace

namespace {

TEST(DataTree, LeafValuesOfEveryLength) {
  // Lengths at the edges of every way a text is copied; no two neighbouring characters alike.
  for (size_t n : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 21, 22, 23, 24, 1000}) {
    std::string value;
    for (size_t i = 0; i < n; ++i) value += static_cast<char>('a' + i % 26);
    mvk::CompactText text(value);
    EXPECT_EQ(text.view(), value);
    EXPECT_EQ(std::strlen(text.c_str()), n);
    text.assign(text.view().substr(n / 2));  // from inside itself
    EXPECT_EQ(text.view(), value.substr(n / 2));
    mvk::CompactText copy = text;
    text.clear();
    EXPECT_EQ(copy.view(), value.substr(n / 2));
    EXPECT_TRUE(text.empty());
    CLeaf leaf("L", value.c_str(), true);
    EXPECT_EQ(leaf.GetRawData(), value);
  }
}

}  // namespace
