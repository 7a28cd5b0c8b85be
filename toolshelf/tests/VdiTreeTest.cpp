#include "DataTree.h"
#include "TestUtil.h"
#include "os/Clipboard.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

namespace {

using testutil::TempDir;

const std::string kVdiTreeReg = "\xC2\xAE";

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Tree shape: name(child, child) with group nodes included.
std::string Shape(const CNode& node) {
  std::string out = node.GetName();
  if (node.NrOfChildren() == 0) return out;
  out += "(";
  for (unsigned i = 0; i < node.NrOfChildren(); ++i) out += (i ? "," : "") + Shape(*node.GetChild(i));
  return out + ")";
}

class Vdi : public ::testing::Test {
 protected:
  std::unique_ptr<CNode> Import(const std::string& text) {
    testutil::WriteBytes(path, text);
    return CNode::ReadFromFile(path.c_str(), false, ':');
  }
  std::string Export(const CNode& root) {
    EXPECT_TRUE(root.WriteToFile(out.c_str(), false, false, false, 0, ':'));
    return testutil::ReadBytes(out);
  }
  TempDir dir;
  std::string path = dir / "product.VDI";
  std::string out = dir / "export.vdi";
  os::RecordingMessageBoxHost host;
};

TEST_F(Vdi, PlacementCases) {
  struct Case {
    std::vector<std::string> lines;
    std::string shape;
    std::string box;  // the message shown, if any
  } cases[] = {
      {{"010;3;x;", "110;a;"}, "010", ""},
      {{"010;2;", "100;A:B;"}, "010(GRUPPE 100(100))", ""},
      {{"010;2;", "100;a;", "110;1;", "200;x;", "110;2;", "200;y;", "200;z;"},
       "010(GRUPPE 100(100(110(GRUPPE 200(200)),110(GRUPPE 200(200,200)))))",
       ""},
      {{"010;3;", "100;a;", "110;b;", "700;c;", "710.01;d;", "710.12;e;"},
       "010(GRUPPE 100(100(110(GRUPPE 700(700(GRUPPE 710.01(710.01),GRUPPE 710.12(710.12)))))))",
       ""},
      {{"010;2;", "100;a;", "110;b;", "700;c;", "710.01;d;", "710.01;d2;", "710.12;e;"},
       "010(GRUPPE 100(100(110(GRUPPE 700(700(GRUPPE 710.01(710.01,710.01(GRUPPE 710.12(710.12)))))))))",
       ""},
      {{"010;2;", "100;a;", "110;b;", "700;c;", "710.08;d;", "720;never;"},
       "010(GRUPPE 100(100(110(GRUPPE 700(700)))))",
       "Unknown VDI-Node: 710.08"},
      {{"010;3;", "100;a;", "110;b;", "700;c;", "710.08;d;"},
       "010(GRUPPE 100(100(110(GRUPPE 700(700(GRUPPE 710.08(710.08)))))))",
       ""},
      {{"010;18;", "100;a;", "110;b;", "700;c;", "710.01;d;", "710.11;e;"},
       "010(GRUPPE 100(100(110(GRUPPE 700(700(GRUPPE 710.01(710.01(710.11))))))))",
       ""},
      {{"010;2;", "999;x;"}, "010", "Unknown VDI-Node: 999"},
      {{"010;2;", "100;a;", "", "110;b;", "  ", "200;never;"}, "010(GRUPPE 100(100(110)))", ""},
      {{"010;2;", "970;a;", "970.02;b;dritter;", "970.41;c;"},
       "010(GRUPPE 970(970(GRUPPE 970.02(970.02 dritter(970.41)))))",
       ""},
      {{"010;2;", "010;9;", "100;a;"}, "010(GRUPPE 100(100))", ""},
      {{"010;2;", "930;a;", "930_01;b;", "930_02;c;"},
       "010(GRUPPE 930(930(930_01(GRUPPE 930.02(930_02)))))",
       ""},
  };
  for (const Case& c : cases) {
    host.boxes.clear();
    auto root = Import(Join(c.lines));
    ASSERT_NE(root, nullptr) << c.lines[1];
    EXPECT_EQ(Shape(*root), c.shape) << c.lines.back();
    if (c.box.empty()) {
      EXPECT_TRUE(host.boxes.empty()) << c.lines.back();
    } else {
      ASSERT_EQ(host.boxes.size(), 1u);
      EXPECT_EQ(host.boxes[0].text, c.box);
      EXPECT_EQ(host.boxes[0].Icon(), 0u);
    }
  }
}

TEST_F(Vdi, FieldsAndTheirMapping) {
  auto root = Import("010;2;\r\n100;A:B;\r\n100;x\\;y;\r\n");
  ASSERT_NE(root, nullptr);
  const CNode* group = root->GetChild(0);
  EXPECT_EQ(group->GetChild(0)->FindLeaf("<>")->GetRawData(), "A" + kVdiTreeReg + "B:");
  EXPECT_EQ(group->GetChild(1)->FindLeaf("<>")->GetRawData(), "x\\;y:");
  std::string field;
  group->GetChild(0)->FindLeaf("<>")->GetFirstValue(field, ':');
  EXPECT_EQ(field, "A:B");
  EXPECT_EQ(Export(*root), "010;2;\r\n100;A:B;\r\n100;x\\;y;\r\n");

  CNode lone("100");
  lone.AddLeaf("<>", ("A" + kVdiTreeReg + "B:").c_str(), true);
  EXPECT_EQ(Export(lone), "100;A:B;\r\n");
  CNode noLeaf("100");
  EXPECT_EQ(Export(noLeaf), "100;\r\n");
  CNode valueWithoutEnd("100");
  valueWithoutEnd.AddLeaf("<>", "a:b", true);
  EXPECT_EQ(Export(valueWithoutEnd), "100;a;b;\r\n");
}

TEST_F(Vdi, Record800IsCutIntoPiecesAndPackedBack) {
  const std::string digits = "123456789012345678901234567890123456789012345678901234567890123";
  struct Case {
    int part;
    std::string value;  // of the leaf after import
  } cases[] = {
      {2, "K:123~456~789~012~345~678~901~234~567~890~123~456~789~012~345~67890~123~4567890123:"},
      {6, "K:123~456~789~012~345~678~901~234~567~890~123~456~789~012~345~67890~123~45678~90123:"},
  };
  for (const Case& c : cases) {
    const std::string file =
        Join({"010;" + std::to_string(c.part) + ";", "100;a;", "110;b;", "800;K;" + digits + ";"});
    auto root = Import(file);
    ASSERT_NE(root, nullptr);
    const CNode* record = root->GetChild(0)->GetChild(0)->GetChild(0)->GetChild(0)->GetChild(0);
    ASSERT_EQ(record->GetName(), "800");
    EXPECT_EQ(record->GetLeaf(0)->GetRawData(), c.value) << c.part;
    EXPECT_EQ(Export(*root), file) << c.part;
    EXPECT_EQ(record->GetLeaf(0)->GetRawData(), c.value) << "writing changed the tree";
    EXPECT_EQ(Export(*root), file) << c.part;
  }
  auto shortRecord = Import(Join({"010;2;", "100;a;", "110;b;", "800;K;12;"}));
  EXPECT_EQ(Export(*shortRecord), Join({"010;2;", "100;a;", "110;b;", "800;K;12;"}));
}

TEST_F(Vdi, EveryTypeInTreeOrderExportsUnchanged) {
  std::vector<std::string> lines = {"010;2;Hersteller;", "100;a;b;", "110;c;", "160;1;", "160.01;1;"};
  for (const char* level : {"200", "300", "400", "500"}) {
    const std::string l = level;
    const std::string a = std::to_string(std::stoi(l) + 50), b = std::to_string(std::stoi(l) + 60);
    for (const std::string& t : {l, l + ".01", a, a + ".01", b, b + ".01"})
      lines.push_back(t + ";" + t + ";");
  }
  for (const char* t :
       {"600",    "610",    "700",    "710.01", "710.11", "710.12", "710.02", "710.21", "710.22",
        "710.03", "710.31", "710.32", "710.33", "710.34", "710.35", "710.04", "710.41", "710.05",
        "710.51", "710.06", "710.61", "710.07", "710.71", "720",    "730",    "760",    "760.01"})
    lines.push_back(std::string(t) + ";v" + t + ";");
  lines.push_back("800;1;" + std::string(60, '7') + ";");
  for (const char* t : {"810",
                        "820",
                        "830",
                        "850",
                        "860",
                        "900",
                        "920",
                        "930",
                        "930_01",
                        "930_02",
                        "930_03",
                        "930_04",
                        "960",
                        "970",
                        "970.01",
                        "970.02;x;name",
                        "970.03;y;other",
                        "970.04",
                        "970.05",
                        "970.06",
                        "970.41",
                        "970.11",
                        "970.12",
                        "970.13",
                        "970.14"})
    lines.push_back(std::string(t) + ";w:\\;z;");
  const std::string file = Join(lines);
  auto root = Import(file);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(host.boxes.empty());
  const std::string first = Export(*root);
  EXPECT_EQ(first, file);
  EXPECT_EQ(Export(*root), first);

  // With a byte-order mark and through the bracket-form writer's file function as well.
  ASSERT_TRUE(root->WriteToFile(out.c_str(), false, true, true, 0, ':'));
  EXPECT_EQ(testutil::ReadBytes(out), "\xEF\xBB\xBF" + file);
  auto again = CNode::ReadFromFile(out.c_str(), false, ':');
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Shape(*again), Shape(*root));
}

TEST_F(Vdi, BadFiles) {
  struct Case {
    std::string text;
    bool root;
    std::string shape;
  } cases[] = {
      {"", false, ""},
      {"   \r\n", false, ""},
      {"100;a;\r\n", false, ""},
      {"01", false, ""},
      {"010", true, "010"},
      {"\r\n 010;2;\r\n100;a", true, "010(GRUPPE 100(100))"},
      {"010;2;\r\n100;\xC3(;\r\n", true, "010(GRUPPE 100(100))"},
      {"010;2;\r\n800;\r\n", true, "010"},
      {"010;2;\r\nabc;\r\n100;a;", true, "010"},
  };
  for (const Case& c : cases) {
    auto root = Import(c.text);
    EXPECT_EQ(root != nullptr, c.root) << c.text;
    if (root) {
      EXPECT_EQ(Shape(*root), c.shape) << c.text;
    }
  }
  testutil::WriteBytes(path, "100;a;\r\n");
  std::unique_ptr<CNode> out;
  EXPECT_EQ(TreeItems::ReadFromFile(path, out, 0), 0);
  EXPECT_EQ(out, nullptr);
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_EQ(host.boxes.back().text.rfind("Fehler beim Lesen der Datei:\n" + path + "\nError: ", 0), 0u);
}

TEST(TreeClipboard, NodeAndLeafTextsReadBackEqual) {
  CNode root("Wurzel");
  root.AddLeaf("k", "v:w", true);
  CNode* child = root.AddChild("Kind");
  child->AddLeaf("x", "1", true);

  ASSERT_TRUE(root.WriteToClipBoard(':'));
  const unsigned nodeFormat = os::RegisterClipboardFormat("MARVEK_TREEITEM_NODE");
  const unsigned leafFormat = os::RegisterClipboardFormat("MARVEK_TREEITEM_LEAF");
  EXPECT_TRUE(os::IsClipboardFormatAvailable(nodeFormat));
  ASSERT_TRUE(os::OpenClipboard(nullptr));
  auto data = os::GetClipboardData(nodeFormat);
  os::CloseClipboard();
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->find('\t'), std::string::npos);
  EXPECT_EQ(data->back(), '\0');
  std::unique_ptr<CNode> back;
  ASSERT_EQ(TreeItems::ReadFromString(data->c_str(), back, 1), 1);
  std::string a, b;
  root.WriteToString(a, false, true, true, 0, ':');
  back->WriteToString(b, false, true, true, 0, ':');
  EXPECT_EQ(a, b);

  ASSERT_TRUE(root.GetLeaf(0)->WriteToClipBoard(':'));
  EXPECT_FALSE(os::IsClipboardFormatAvailable(nodeFormat));  // emptied first
  ASSERT_TRUE(os::OpenClipboard(nullptr));
  EXPECT_EQ(os::GetClipboardData(leafFormat), std::string("k:v:w\r\n", 8));

  // Someone else holds the clipboard open.
  int other;
  os::CloseClipboard();
  ASSERT_TRUE(os::OpenClipboard(&other));
  EXPECT_FALSE(root.WriteToClipBoard(':'));
  os::CloseClipboard();
}

}  // namespace
