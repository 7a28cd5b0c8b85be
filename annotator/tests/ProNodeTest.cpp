/*
 * Checks the tree reader and writer and the field readers against exact bytes, values and
 * messages. Trees are built in code or parsed from literals, written to a temporary folder where
 * files matter, and compared by ExpectSameTree after loading. Tests that expect parse errors put
 * up a recording host first, which collects the message boxes. The field tests set the shared read
 * position themselves before reading, so they do not depend on each other.
 */
#include "ProNode.h"

#include "../../platform/os/tests/TestSupport.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

ProNodePtr ProfileExample() {
  auto data = std::make_unique<CProNodeBase>("Data");
  data->AddAtt("Name", "Default");
  data->AddNode("Profile")->AddAtt("Alignment", "l");
  return data;
}

// Attributes come before child nodes and lines end in CR LF; the flat form differs by its five
// missing tabs.
const std::string kIndented =
    "[Data]\r\n\tName:Default\r\n\t[Profile]\r\n\t\tAlignment:l\r\n\t[ENDE_Profile]\r\n[ENDE_Data]\r\n";
const std::string kFlat =
    "[Data]\r\nName:Default\r\n[Profile]\r\nAlignment:l\r\n[ENDE_Profile]\r\n[ENDE_Data]\r\n";

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // read.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The same tree: names, attributes and order.
void ExpectSameTree(const CProNodeBase& a, const CProNodeBase& b) {
  EXPECT_EQ(a.name, b.name);
  // The counts are asserted first: with fewer entries in b, GetAttAt would return null and the
  // loop would dereference it.
  ASSERT_EQ(a.NrOfAtts(), b.NrOfAtts());
  ASSERT_EQ(a.NrOfNodes(), b.NrOfNodes());
  for (int i = 0; i < a.NrOfAtts(); ++i) {
    EXPECT_EQ(a.GetAttAt(i)->name, b.GetAttAt(i)->name);
    EXPECT_EQ(a.GetAttAt(i)->value, b.GetAttAt(i)->value);
  }
  for (int i = 0; i < a.NrOfNodes(); ++i) ExpectSameTree(*a.GetNodeAt(i), *b.GetNodeAt(i));
}

TEST(ProNode, WritesTheProfileExampleByteExactIndentedAndNot) {
  auto data = ProfileExample();
  for (bool indented : {true, false}) {
    const std::string& expected = indented ? kIndented : kFlat;
    std::string text;
    ASSERT_TRUE(data->WriteToString(text, indented));
    EXPECT_EQ(text, expected);
    EXPECT_EQ(data->GetTextLength(indented ? 0 : -1), expected.size());
    // One byte more than the text, filled with 'x', so that a missing closing zero would show in
    // the comparison below.
    std::string buffer(expected.size() + 1, 'x');
    EXPECT_EQ(data->WriteToMem(buffer.data(), indented ? 0 : -1), buffer.data() + expected.size());
    EXPECT_EQ(buffer, expected + '\0');

    ostest::TempDir dir("pronode");
    ASSERT_TRUE(data->SaveFile(dir / "p.tree", false, indented));
    EXPECT_EQ(FileText(dir / "p.tree"), "\xEF\xBB\xBF" + expected + '\0');
    ProNodePtr back = ProNodeLoadFile(dir / "p.tree", false);
    ASSERT_TRUE(back);
    ExpectSameTree(*data, *back);
  }
}

TEST(ProNode, ReadsUtf16Cp1252AndScrambledCopiesAlike) {
  auto tree = std::make_unique<CProNodeBase>("Größe");
  // The tree stores and writes the U+00AE as it is; turning it into a colon is left to the field
  // readers.
  tree->AddAtt("Wert", "Füße: ä®x");
  tree->AddNode("Kind")->AddAtt("", "");
  ostest::TempDir dir("pronode");
  std::string flat;
  tree->WriteToString(flat, false);

  std::u16string units = os::Utf8ToUtf16(flat);
  std::string utf16 = "\xFF\xFE";
  for (char16_t u : units) utf16 += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  WriteBytes(dir / "u16.tree", utf16);
  // No mark is written here, so the loader falls back to the ANSI code page, in which all
  // characters of this tree exist.
  WriteBytes(dir / "cp.tree", os::FromUtf8(flat, os::kAnsiCodePage));
  // Saved with tabs, which the reader skips, so the result still equals the flat copies.
  ASSERT_TRUE(tree->SaveFile(dir / "s.tree", true, true));

  for (const char* name : {"u16.tree", "cp.tree"}) {
    ProNodePtr read = ProNodeLoadFile(dir / name, false);
    ASSERT_TRUE(read) << name;
    ExpectSameTree(*tree, *read);
  }
  ProNodePtr scrambled = ProNodeLoadFile(dir / "s.tree", true);
  ASSERT_TRUE(scrambled);
  ExpectSameTree(*tree, *scrambled);

  // Without the flag the scrambled bytes are no tree.
  os::RecordingMessageBoxHost boxes;
  EXPECT_FALSE(ProNodeLoadFile(dir / "s.tree", false));
  EXPECT_FALSE(ProNodeLoadFile(dir / "missing.tree", false));
}

TEST(ProNode, AttributeLinesKeepTheirColonsAndBlanks) {
  ProNodePtr node = ProNodeFromText("[A]\nx:y:z\n no colon\n  lead:v\n[ENDE_A]\n");
  ASSERT_TRUE(node);
  ASSERT_EQ(node->NrOfAtts(), 3);
  EXPECT_EQ(node->GetAttAt(0)->name, "x");
  EXPECT_EQ(node->GetAttAt(0)->value, "y:z");
  EXPECT_EQ(node->GetAttAt(1)->name, "");
  EXPECT_EQ(node->GetAttAt(1)->value, "");
  EXPECT_EQ(node->GetAttAt(2)->name, "  lead");

  // A blank in the opening line ends the name; the rest of the line is an attribute line.
  node = ProNodeFromText("[A B]\r\n[ENDE_A]");
  ASSERT_TRUE(node);
  EXPECT_EQ(node->name, "A");
  // The rest "B]" has no colon, so it becomes one empty attribute.
  ASSERT_EQ(node->NrOfAtts(), 1);
  EXPECT_EQ(node->GetAttAt(0)->name, "");
}

TEST(ProNode, ParseErrorsShowTheirMessageWithTheLine) {
  struct Case {
    const char* text;
    const char* message;
    bool parses;
  };
  // The number is the count of breaks before the error, so the first line is 0. "[ENDE_" has 6 of
  // the 15 characters that the closing line of LONGNAME needs. The two cases with a wrong closing
  // line still give a tree, since the node is closed all the same.
  const Case cases[] = {
      {"", "Line: 0\nError: No Beginning Node found", false},
      {"\r\n\r\n  ", "Line: 2\nError: No Beginning Node found", false},
      {"[A]\r\nx:1\r\n", "Line: 2\nError: Unexpected EOF", false},
      {"[A\r\n[ENDE_A]", "Line: 0\nError: Node without Ending-bracket found", false},
      {"[A]\r\n[B]\r\n", "Line: 2\nError: Unexpected EOF", false},
      {"[A]\r\n[ENDE_B]\r\n", "Line: 1\nError: Wrong Ending-Node found.", true},
      {"[LONGNAME]\n[ENDE_", "Line: 1\nError: Wrong Ending-Node found.", true},
  };
  for (const Case& c : cases) {
    os::RecordingMessageBoxHost boxes;
    ProNodePtr node = ProNodeFromText(c.text);
    EXPECT_EQ(node != nullptr, c.parses) << c.text;
    ASSERT_EQ(boxes.boxes.size(), 1u) << c.text;
    EXPECT_EQ(boxes.boxes[0].text, c.message);
    EXPECT_EQ(boxes.boxes[0].caption, "Internal ProNode-Error");
    EXPECT_EQ(boxes.boxes[0].Icon(), os::MB_ICONERROR);
    if (node) {
      EXPECT_EQ(node->NrOfAtts() + node->NrOfNodes(), 0);
    }
  }
}

TEST(ProNode, DeepAndWideTreesNeitherOverflowNorLeak) {
  std::string text;
  // Deep enough that recursion per level, in reading or in the destructor, could exhaust the
  // stack; the tree is destroyed when node leaves the test.
  for (int i = 0; i < 100000; ++i) text += "[N]\n";
  for (int i = 0; i < 100000; ++i) text += "[ENDE_N]\n";
  ProNodePtr node = ProNodeFromText(text);
  ASSERT_TRUE(node);
  int depth = 0;
  // Counts the steps from the root to the innermost node, one fewer than the 100000 nodes.
  for (const CProNodeBase* n = node.get(); n->NrOfNodes() == 1; n = n->GetNodeAt(0)) ++depth;
  EXPECT_EQ(depth, 99999);
}

TEST(ProNode, FindsAndDeletesChildrenInOrder) {
  CProNodeBase root("R");
  CProNodeBase* first = root.AddNode("S");
  root.AddNode("T");
  CProNodeBase* second = root.AddNode("S");
  CProAttBase* a1 = root.AddAtt("a", "1");
  root.AddAtt("a", "2");
  CProNodeBase* position = nullptr;
  EXPECT_EQ(root.FindNode("S", &position), first);
  // The cursor stands on the first hit and the search goes on behind it; the third call finds no
  // more and leaves the cursor where it is.
  EXPECT_EQ(root.FindNode("S", &position), second);
  EXPECT_EQ(root.FindNode("S", &position), nullptr);
  EXPECT_EQ(root.FindNode("s"), nullptr);
  EXPECT_EQ(root.FindAtt("a", a1)->value, "2");
  int reached = -1;
  EXPECT_EQ(root.GetNodeAt(7, &reached), nullptr);
  EXPECT_EQ(reached, 3);
  // Takes over second before the root lets go of it; the call below with keep has to succeed, or
  // both would delete it.
  std::unique_ptr<CProNodeBase> kept(second);
  EXPECT_TRUE(root.DeleteNode(second, true));
  EXPECT_FALSE(root.DeleteNode(second, false));
  EXPECT_TRUE(root.DeleteNode(first, false));
  EXPECT_EQ(root.NrOfNodes(), 1);
}

TEST(ProNode, FailedSaveKeepsTheOldFile) {
  ostest::TempDir dir("pronode");
  auto data = ProfileExample();
  ASSERT_TRUE(data->SaveFile(dir / "p.tree", false, true));
  const std::string before = FileText(dir / "p.tree");
  EXPECT_FALSE(data->SaveFile(dir / "no/such/folder/p.tree", false, true));
  std::FILE* readOnly = std::fopen((dir / "p.tree").c_str(), "rb");
  ASSERT_TRUE(readOnly);
  EXPECT_FALSE(data->WriteToFile(readOnly, false, true));
  std::fclose(readOnly);
  EXPECT_EQ(FileText(dir / "p.tree"), before);
}

TEST(ProNodeFields, ReadEscapesQuestionMarksAndEmptyFields) {
  // The literal is split after \xAE because the hex escape would take the following "b" as a
  // further digit.
  const std::string value =
      "a\xC2\xAE"
      "b&rc&nd&x:?:?:";
  ProNodeSetTextPos(value.c_str());
  std::string text = "old";
  ProNodeReadString(text, false);
  EXPECT_EQ(text, "a:b\rc\nd&x");
  ProNodeReadString(text, true);  // "?:" leaves it
  EXPECT_EQ(text, "a:b\rc\nd&x");
  int number = 5;
  ProNodeReadInt(number, true);  // "?"
  EXPECT_EQ(number, 5);
  ProNodeReadInt(number, false);  // past the end: empty, not taken
  EXPECT_EQ(number, 5);
  ProNodeReadInt(number, true);
  EXPECT_EQ(number, 0);

  // Without a colon behind it, the "?" is text for ProNodeReadString and not the sign to leave the
  // value.
  const std::string last = "?";
  ProNodeSetTextPos(last.c_str());
  ProNodeReadString(text, false);
  EXPECT_EQ(text, "?");
}

TEST(ProNodeFields, ReadsDoublesWithCommaAndRounding) {
  struct Case {
    const char* value;
    bool take;
    double expected;
  };
  // The start value 7 shows when nothing was taken: for "?" even with take set, and for an empty
  // field without it. Text that is no number gives 0, and "2.5abc" gives its leading 2.5.
  const Case cases[] = {{"1,5", false, 1.5},
                        {"0,12345678905", false, 0.1234567891},
                        {"-0.12345678905", false, -0.1234567891},
                        {"?", true, 7.0},
                        {"", false, 7.0},
                        {"", true, 0.0},
                        {"x", true, 0.0},
                        {"2.5abc:9", false, 2.5}};
  for (const Case& c : cases) {
    double value = 7.0;
    ProNodeSetTextPos(c.value);
    ProNodeReadDouble(value, c.take);
    EXPECT_DOUBLE_EQ(value, c.expected) << c.value;
    float single = 7.0f;
    ProNodeSetTextPos(c.value);
    ProNodeReadFloat(single, c.take);
    EXPECT_FLOAT_EQ(single, static_cast<float>(c.expected)) << c.value;
  }
}

TEST(ProNodeFields, MarkedFieldsAreReadWithoutTheirMarks) {
  // Without a language module the translation is the text itself.
  const std::string value = "\xE2\x89\x88Hallo:_TR(Welt):_TR(@K@Vorgabe):";
  ProNodeSetTextPos(value.c_str());
  std::string a, b, c;
  ProNodeReadToken(a);
  ProNodeReadToken(b);
  ProNodeReadToken(c);
  EXPECT_EQ(a, "Hallo");
  EXPECT_EQ(b, "Welt");
  EXPECT_EQ(c, "Vorgabe");
}

}  // namespace
