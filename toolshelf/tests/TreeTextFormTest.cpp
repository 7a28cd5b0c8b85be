#include "DataTree.h"
#include "MvkStrUtil.h"
#include "PrintEngine.h"
#include "ScrambleByte.h"
#include "TestUtil.h"
#include "os/CodePage.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

namespace {

using testutil::TempDir;

std::unique_ptr<CNode> SampleTree() {
  auto root = std::make_unique<CNode>("Root");
  root->AddLeaf("Name", "Value", true);
  root->AddLeaf("Multi", "a:b:c", true);
  CNode* child = root->AddChild("Child");
  child->AddLeaf("Key", "", true);
  CNode* umlaut = root->AddChild("Größe");
  umlaut->AddLeaf("Maß", "½ m³", true);
  return root;
}

std::string Written(const CNode& node, int indent) {
  std::string out(node.GetMemSize(indent) + 1, '\x7F');
  char* pos = out.data();
  size_t n = node.WriteToMem(pos, indent, ':');
  EXPECT_EQ(*pos, '\0');
  EXPECT_EQ(static_cast<size_t>(pos - out.data()), n);
  out.resize(n);
  return out;
}

TEST(TreeText, WrittenFormsAndExactSizes) {
  auto root = SampleTree();
  EXPECT_EQ(Written(*root, -1),
            "[Root]\r\nName:Value\r\nMulti:a:b:c\r\n[Child]\r\nKey:\r\n[ENDE_Child]\r\n"
            "[Größe]\r\nMaß:½ m³\r\n[ENDE_Größe]\r\n[ENDE_Root]\r\n");
  EXPECT_EQ(Written(*root, 0),
            "[Root]\r\n\tName:Value\r\n\tMulti:a:b:c\r\n\t[Child]\r\n\t\tKey:\r\n\t[ENDE_Child]\r\n"
            "\t[Größe]\r\n\t\tMaß:½ m³\r\n\t[ENDE_Größe]\r\n[ENDE_Root]\r\n");

  CNode xml("cfg");
  xml.setSimpleXML(true);
  xml.AddLeaf("k", "v", true);
  xml.AddChild("one")->AddLeaf("", "x", true);
  CNode* two = xml.AddChild("two");
  two->AddLeaf("p", "1", true);
  two->AddLeaf("q", "2", true);
  EXPECT_EQ(Written(xml, -1), "<cfg>\r\nk:v\r\n<one>x</one>\r\n<two>\r\np:1\r\nq:2\r\n</two>\r\n</cfg>\r\n");
  EXPECT_EQ(Written(xml, 0),
            "<cfg>\r\n\tk:v\r\n\t<one>x</one>\r\n\t<two>\r\n\t\tp:1\r\n\t\tq:2\r\n\t</two>\r\n</cfg>\r\n");
  EXPECT_EQ(Written(xml, 2).substr(0, 7), "\t\t<cfg>");

  // Sizes hold at every indent, for both forms.
  for (int indent : {-1, 0, 3}) {
    Written(*root, indent);
    Written(xml, indent);
  }
  std::string s;
  EXPECT_TRUE(root->WriteToString(s, false, false, true, 0, ':'));
  EXPECT_EQ(s, Written(*root, -1));
}

struct ReadCase {
  std::string text;
  const char* error;  // null: reads
  std::string dump;   // the tree read (also when it failed part way)
};

// A compact picture of a tree: name{leaf=value;child{...}}
std::string Picture(const CNode& node) {
  std::string out = node.GetName() + (node.isSimpleXML() ? "<>" : "") + "{";
  for (unsigned i = 0; i < node.NrOfLeaves(); ++i)
    out += node.GetLeaf(i)->GetName() + "=" + node.GetLeaf(i)->GetRawData() + ";";
  for (unsigned i = 0; i < node.NrOfChildren(); ++i) out += Picture(*node.GetChild(i));
  return out + "}";
}

TEST(TreeText, ReaderCases) {
  const ReadCase cases[] = {
      {"[A]B:1[ENDE_A]", "EOF reached before leaf complete!", "A{B=1[ENDE_A];}"},
      {"  [A]\r\n\tB:1:2 \r\n\r\n[ENDE_A]\r\nrest", nullptr, "A{B=1:2 ;}"},
      {"[A]\nB:1\n\n  [C]\nD\n[ENDE_C]\n[ENDE_A]\n", nullptr, "A{B=1;C{D=;}}"},
      {"[A]\r\nB\r\n[ENDE_A]", nullptr, "A{B=;}"},
      {"[A]\r\n:v\r\n[ENDE_A]", nullptr, "A{=v;}"},
      {"[A]\r\nB:x\ry\r\n[ENDE_A]", nullptr, "A{B=x\ry;}"},
      {"[A]\r\nB\rC:1\r\n[ENDE_A]", nullptr, "A{B=;C=1;}"},
      {"[A]\r\n[ENDE_a]", "Wrong ending node!", "A{}"},
      {"[A]\r\n[ende_A]", "EOF reached before leaf complete!", "A{ende_A{}}"},
      {"", "Start bracket [ not found!", "{}"},
      {" \r\n\t ", "Start bracket [ not found!", "{}"},
      {"A:1", "Start bracket [ not found!", "{}"},
      {"[A", "EOF reached before end bracket ] found!", "{}"},
      {"[A]\r\nB:1", "EOF reached before leaf complete!", "A{B=1;}"},
      {"[A]\r\nB:1\r\n", "EOF reached before leaf complete!", "A{B=1;}"},
      {"[A:B]\r\n[ENDE_A:B]", nullptr, "A:B{}"},
      {"[A]\r\n[ENDE_X]\r\n[ENDE_ENDE_X]\r\n[ENDE_A]", "Wrong ending node!", "A{}"},
      {"<a>x</a>", nullptr, "a<>{=x;}"},
      {"<a>\r\nk:v\r\n<b>y</b>\r\n</a>", nullptr, "a<>{=k:v;b<>{=y;}}"},
      {"<a>x</b>", "Wrong ending node!", "a<>{=x;}"},
      {"[A]\r\nB:x\r\r\n[ENDE_A]", nullptr, "A{B=x\r;}"},
      // Siblings that name their leaves otherwise, in another order, by longer or shorter names.
      {"[A]\n[S]\na:1\nb:2\nc:3\n[ENDE_S]\n[S]\nb:4\na:5\nab:6\n[ENDE_S]\n[S]\n:7\n[ENDE_S]\n[ENDE_A]",
       nullptr, "A{S{a=1;b=2;c=3;}S{b=4;a=5;ab=6;}S{=7;}}"},
      {"[A]\n[S]\nBezeichnung_lang_1234:1\nGewicht_A1_x:2\n[ENDE_S]\n[S]\nBezeichnunx_lang_1234:3\n"
       "Gewicht_B1_x:4\n[ENDE_S]\n[ENDE_A]",
       nullptr, "A{S{Bezeichnung_lang_1234=1;Gewicht_A1_x=2;}S{Bezeichnunx_lang_1234=3;Gewicht_B1_x=4;}}"},
  };
  for (const ReadCase& c : cases) {
    CNode node;
    const char* pos = c.text.c_str();
    const char* error = nullptr;
    try {
      node.ReadFromMem(pos, ':');
    } catch (const CExcRead& e) {
      error = e.message;
    }
    if (c.error)
      EXPECT_STREQ(error, c.error) << c.text;
    else
      EXPECT_EQ(error, nullptr) << c.text << ": " << error;
    EXPECT_EQ(Picture(node), c.dump) << c.text;
  }
  CNode node;
  std::string text = "  [A]\r\n\tB:1:2 \r\n\r\n[ENDE_A]\r\nrest";
  const char* pos = text.c_str();
  node.ReadFromMem(pos, ':');
  EXPECT_STREQ(pos, "rest");
}

// The picture ReadTreeText hands out, in the form Picture draws a tree.
struct PictureEvents : CTreeTextEvents {
  std::string out;
  std::vector<std::string> leaves, children;  // per open node: its leaves, its children's pictures
  std::vector<std::string> names;
  void NodeBegins(std::string_view name) override {
    names.emplace_back(name);
    leaves.emplace_back();
    children.emplace_back();
  }
  void Leaf(std::string_view name, std::string_view value) override {
    leaves.back() += std::string(name) + "=" + std::string(value) + ";";
  }
  void NodeEnds() override {
    std::string picture = names.back() + "{" + leaves.back() + children.back() + "}";
    names.pop_back();
    leaves.pop_back();
    children.pop_back();
    (children.empty() ? out : children.back()) += picture;
  }
};

// Item by item, the reader finds what the tree reader builds and fails where it fails, with its text.
TEST(TreeText, EventsSeeWhatTheTreeReaderBuilds) {
  const std::string texts[] = {
      "[A]\r\n\tB:1:2 \r\n\r\n[ENDE_A]\r\nrest",
      "[A]\nB:1\n\n  [C]\nD\n[ENDE_C]\n[ENDE_A]\n",
      "[A]\r\n:v\r\nB:x\ry\r\n[ENDE_A]",
      "[A:B]\r\n[K]\r\n[ENDE_K]\r\nL:1\r\n[ENDE_A:B]",
      "[A]\r\n[ENDE_a]",
      "[A]\r\nB:1",
      "",
      "[A",
      "[A]\r\n[ende_A]",
      "[A]\r\n[B]\r\n[ENDE_A]",
      std::string(2000, '['),
  };
  for (const std::string& text : texts) {
    CNode node;
    const char* treePos = text.c_str();
    const char* treeError = nullptr;
    try {
      node.ReadFromMem(treePos, ':');
    } catch (const CExcRead& e) {
      treeError = e.message;
    }
    PictureEvents events;
    const char* pos = text.c_str();
    const char* error = nullptr;
    try {
      ReadTreeText(pos, ':', events);
    } catch (const CExcRead& e) {
      error = e.message;
    }
    EXPECT_EQ(error, treeError) << text.substr(0, 40);
    if (!treeError) {
      EXPECT_EQ(events.out, Picture(node)) << text;
      EXPECT_EQ(pos, treePos) << text;
    }
  }
}

// Item by item, the writer writes what a tree of the same items writes: escapes, empty and missing
// names and values, nesting.
TEST(TreeText, WriterWritesWhatTheTreeWrites) {
  CNode root("Projekt");
  std::string text;
  CTreeTextWriter stream(text);
  stream.BeginNode("Projekt");
  const char* values[] = {"1", "", nullptr, "a:b", "Zeile 1\r\nZeile 2\n", "Größe ½", "\xC2\xAE&r"};
  for (const char* value : values) {
    root.AddLeaf("Wert", value);
    stream.Leaf("Wert", value);
  }
  root.AddLeaf(nullptr, "ohne Namen");
  stream.Leaf(nullptr, "ohne Namen");
  CNode* child = root.AddChild("Element");
  stream.BeginNode("Element");
  child->AddLeaf("Id", "7");
  stream.Leaf("Id", "7");
  child->AddChild(nullptr)->AddLeaf("x", "y");
  stream.BeginNode(nullptr);
  stream.Leaf("x", "y");
  stream.EndNode();
  stream.EndNode();
  stream.EndNode();
  std::string written;
  root.WriteToString(written, false, true, true, 0, ':');
  EXPECT_EQ(text, written);
}

TEST(TreeText, XmlWritesBackAsRead) {
  // Leaves of a bigger XML node come back with an empty name, so only this form is symmetric.
  for (std::string text : {"<a>x</a>", "<a>x</a>\r\n", "\n<a>x</a>\n"}) {
    std::unique_ptr<CNode> node;
    ASSERT_EQ(TreeItems::ReadFromString(text, node, 1), 1);
    std::string out;
    node->WriteToString(out, false, false, true, 0, ':');
    EXPECT_EQ(out, "<a>x</a>\r\n");
  }
}

TEST(TreeText, NestingDepthIsLimited) {
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "[N]\n";
    for (int i = 0; i < depth; ++i) text += "[ENDE_N]\n";
    return text;
  };
  std::unique_ptr<CNode> node;
  EXPECT_EQ(TreeItems::ReadFromString(nested(treetext::kMaxDepth), node, 1), 1);
  os::RecordingMessageBoxHost host;
  EXPECT_EQ(TreeItems::ReadFromString(nested(treetext::kMaxDepth + 1), node, 0), 0);
  EXPECT_EQ(TreeItems::ReadFromString(std::string(200000, '['), node, 0), 0);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[0].text, "Nesting too deep!");
  EXPECT_EQ(host.boxes[0].Icon(), os::MB_ICONSTOP);
}

TEST(TreeText, ReadFromStringKeepsThePartialTreeForTheCaller) {
  os::RecordingMessageBoxHost host;
  std::unique_ptr<CNode> node;
  EXPECT_EQ(TreeItems::ReadFromString("[A]\r\nB:1\r\n", node, 1), 0);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(Picture(*node), "A{B=1;}");
  EXPECT_TRUE(host.boxes.empty());
}

TEST(TreeFile, WriteAndReadBackInEveryForm) {
  TempDir dir;
  auto root = SampleTree();
  struct Case {
    const char* name;
    bool scramble, indent, utf8;
    unsigned writeCodePage, readCodePage;
    std::string prefix;
  } cases[] = {
      {"a.txt", false, true, true, 0, 1252, "\xEF\xBB\xBF[Root]\r\n\tName"},
      {"b.txt", false, false, true, 0, 850, "\xEF\xBB\xBF[Root]\r\nName"},
      {"c.txt", false, false, false, 1252, 0, "[Root]\r\nName"},
      {"d.txt", false, false, false, 0, 0, "[Root]\r\nName"},
      {"e.dax", true, false, true, 0, 0, "\x19\xE5\xE9\x85"},
  };
  for (const Case& c : cases) {
    const std::string path = dir / c.name;
    ASSERT_TRUE(root->WriteToFile(path.c_str(), c.scramble, c.indent, c.utf8, c.writeCodePage, ':'))
        << c.name;
    EXPECT_EQ(testutil::ReadBytes(path).substr(0, c.prefix.size()), c.prefix) << c.name;
    bool isUnicode = false;
    auto back = CNode::ReadFromFile(path.c_str(), c.scramble, ':', &isUnicode, c.readCodePage);
    ASSERT_NE(back, nullptr) << c.name;
    EXPECT_EQ(Picture(*back), Picture(*root)) << c.name;
    EXPECT_EQ(isUnicode, c.utf8) << c.name;
    std::unique_ptr<CNode> viaItems;
    EXPECT_EQ(TreeItems::ReadFromFile(path, viaItems, 0), 1) << c.name;
    ASSERT_NE(viaItems, nullptr);
    EXPECT_EQ(Picture(*viaItems), Picture(*root)) << c.name;
  }
  // A UTF-16 tree file reads too.
  std::string utf16 = "\xFF\xFE";
  for (char ch : std::string("[A]\r\nB:1\r\n[ENDE_A]\r\n")) utf16 += std::string{ch, '\0'};
  testutil::WriteBytes(dir / "w.txt", utf16);
  auto wide = CNode::ReadFromFile((dir / "w.txt").c_str(), false, ':');
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(Picture(*wide), "A{B=1;}");

  // Broken encodings read with replacement characters, never as a cut tree.
  struct Broken {
    std::string bytes;
    std::string picture;
  } broken[] = {
      {"\xEF\xBB\xBF[A]\r\nB:\xC3(\xFF\r\n[ENDE_A]\r\n", "A{B=\xEF\xBF\xBD(\xEF\xBF\xBD;}"},
      {std::string("\xFF\xFE[\0A\0]\0\n\0B\0:\0\x00\xDC\n\0[\0E\0N\0D\0E\0_\0A\0]\0\n", 36),
       "A{B=\xEF\xBF\xBD;}"},
  };
  for (const Broken& b : broken) {
    testutil::WriteBytes(dir / "broken.txt", b.bytes + "x");  // an odd byte count for the UTF-16 one
    std::unique_ptr<CNode> tree;
    ASSERT_EQ(TreeItems::ReadFromFile(dir / "broken.txt", tree, 1), 1);
    EXPECT_EQ(Picture(*tree), b.picture);
  }

  EXPECT_FALSE(root->WriteToFile((dir / "missing/x.txt").c_str(), false, false, true, 0, ':'));
  EXPECT_FALSE(root->WriteToFile((dir / "f.txt").c_str(), false, false, false, 4711, ':'));
  EXPECT_FALSE(std::filesystem::exists(dir / "f.txt"));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

// Files are fixed byte for byte in every form: code pages, a character they lack, broken UTF-8, scramble.
TEST(TreeFile, WrittenBytesInEveryForm) {
  TempDir dir;
  auto root = SampleTree();
  root->AddLeaf("Fremd", "Ω\xC3(", true);
  const std::string utf8 =
      "[Root]\r\nName:Value\r\nMulti:a:b:c\r\nFremd:Ω\xC3(\r\n[Child]\r\nKey:\r\n[ENDE_Child]\r\n"
      "[Größe]\r\nMaß:½ m³\r\n[ENDE_Größe]\r\n[ENDE_Root]\r\n";
  const std::string cp1252 =
      "[Root]\r\nName:Value\r\nMulti:a:b:c\r\nFremd:?"
      "?(\r\n[Child]\r\nKey:\r\n[ENDE_Child]\r\n"
      "[Gr\xF6\xDF"
      "e]\r\nMa\xDF:\xBD m\xB3\r\n[ENDE_Gr\xF6\xDF"
      "e]\r\n[ENDE_Root]\r\n";
  const std::string cp850 =
      "[Root]\r\nName:Value\r\nMulti:a:b:c\r\nFremd:?"
      "?(\r\n[Child]\r\nKey:\r\n[ENDE_Child]\r\n"
      "[Gr\x94\xE1"
      "e]\r\nMa\xE1:\xAB m\xFC\r\n[ENDE_Gr\x94\xE1"
      "e]\r\n[ENDE_Root]\r\n";
  std::string scrambled = "\xEF\xBB\xBF" + utf8;
  for (char& c : scrambled) c = static_cast<char>(static_cast<unsigned char>(c) + kScrambleByte);
  struct Case {
    const char* name;
    bool scramble, utf8;
    unsigned codePage;
    std::string bytes;
  } cases[] = {
      {"utf8.txt", false, true, 0, "\xEF\xBB\xBF" + utf8},
      {"ansi.txt", false, false, 0, cp1252},
      {"1252.txt", false, false, 1252, cp1252},
      {"850.txt", false, false, 850, cp850},
      {"scrambled.dax", true, true, 0, scrambled},
  };
  for (const Case& c : cases) {
    const std::string path = dir / c.name;
    ASSERT_TRUE(root->WriteToFile(path.c_str(), c.scramble, false, c.utf8, c.codePage, ':')) << c.name;
    EXPECT_EQ(testutil::ReadBytes(path), c.bytes) << c.name;
  }
}

// A tree bigger than the writer's window goes out in pieces, byte for byte as the whole text would:
// in UTF-8 and in a code page, scrambled, with a child bigger than the window and XML one-liners.
TEST(TreeFile, BigTreesAreWrittenInPiecesByteForByte) {
  TempDir dir;
  CNode root("Katalog");
  CNode* big = root.AddChild("Groß");
  for (int g = 0; g < 40; ++g) {
    CNode* group = (g % 2 ? &root : big)->AddChild(("Gruppe " + std::to_string(g)).c_str());
    for (int a = 0; a < 3000; ++a) {
      CNode* article = group->AddChild("Artikel");
      article->AddLeaf("Text", ("Größe " + std::to_string(a) + " – ½\r\n").c_str());
      article->AddLeaf("Maß", a);
    }
  }
  CNode* xml = root.AddChild("xml");
  xml->setSimpleXML(true);
  xml->AddChild("eins")->AddLeaf("", "Wert Ω", true);
  std::string whole;
  root.WriteToString(whole, false, true, true, 0, ':');
  ASSERT_GT(whole.size(), 8u << 20);
  struct Case {
    const char* name;
    bool scramble, utf8;
    unsigned codePage;
  } cases[] = {{"a.txt", false, true, 0},
               {"b.dax", true, true, 0},
               {"c.txt", false, false, 1252},
               {"d.dax", true, false, 850}};
  for (const Case& c : cases) {
    std::string expected =
        c.utf8 ? "\xEF\xBB\xBF" + whole : os::FromUtf8(whole, static_cast<int>(c.codePage));
    if (c.scramble)
      for (char& ch : expected) ch = static_cast<char>(static_cast<unsigned char>(ch) + kScrambleByte);
    const std::string path = dir / c.name;
    ASSERT_TRUE(root.WriteToFile(path.c_str(), c.scramble, true, c.utf8, c.codePage, ':')) << c.name;
    EXPECT_TRUE(testutil::ReadBytes(path) == expected) << c.name;
  }
}

// A file is parsed where it is mapped and a big one while its UTF-8 check runs beside: a broken
// character anywhere gives the tree of the decoded text (U+FFFD), a damaged one its error, and a
// file that ends on a memory page's end reads to its last byte.
TEST(TreeFile, MappedFilesReadAsTheirDecodedText) {
  TempDir dir;
  std::string big = "[Katalog]\r\n";
  for (int a = 0; big.size() < (9u << 20); ++a)
    big += "\t[Artikel]\r\n\t\tDN:" + std::to_string(a) + ",Größe\r\n\t[ENDE_Artikel]\r\n";
  big += "[ENDE_Katalog]\r\n";
  std::string paged = "[A]\r\nB:";
  paged += std::string(4096 - 3 - paged.size() - 7, 'x') + "\r\n[ENDE_A]";
  const size_t late = big.rfind("Größe") + 1, early = big.find("Größe") + 1;  // in values
  struct Case {
    std::string text;
    size_t broken;  // where a byte is broken (npos: none)
    const char* error;
  } cases[] = {
      {big, std::string::npos, nullptr},
      {big, late, nullptr},
      {big, early, nullptr},
      {big.substr(0, big.size() - 3), late, treetext::kWrongEnd},
      {paged, std::string::npos, nullptr},
      {paged, 10, nullptr},
  };
  for (Case& c : cases) {
    std::string text = c.text;
    std::string decoded = text;
    if (c.broken != std::string::npos) {
      text[c.broken] = '\xC3';
      decoded.replace(c.broken, 1, "\xEF\xBF\xBD");
    }
    const std::string path = dir / "mapped.txt";
    testutil::WriteBytes(path, "\xEF\xBB\xBF" + text);
    CNode fromText;
    const char* pos = decoded.c_str();
    try {
      fromText.ReadFromMem(pos, ':');
      ASSERT_EQ(c.error, nullptr) << c.broken;
    } catch (const CExcRead& e) {
      ASSERT_STREQ(e.message, c.error) << c.broken;
    }
    bool isUnicode = false;
    try {
      std::unique_ptr<CNode> root = CNode::ReadFromFile(path.c_str(), false, ':', &isUnicode);
      ASSERT_TRUE(root);
      EXPECT_EQ(c.error, nullptr) << c.broken;
      EXPECT_EQ(Picture(*root), Picture(fromText)) << text.size() << " " << c.broken;
    } catch (const CExcRead& e) {
      EXPECT_STREQ(e.message, c.error) << c.broken;
    }
    EXPECT_TRUE(isUnicode);
  }
}

// A big file's nodes, leaves and the nodes' lists come from blocks of their own: the tree is the one
// the text gives (siblings with more, fewer and as many leaves as the one before), and its items may
// outlive it, grow and be freed by another thread.
TEST(TreeFile, ABigFileReadsAsItsTextAndItsItemsAreFreedAnyTime) {
  TempDir dir;
  std::string text = "[Katalog]\r\n";
  for (int a = 0; text.size() < (9u << 20); ++a) {
    text += "\t[Artikel]\r\n";
    const int fields = a % 50 == 0 ? 40 : a % 7 == 0 ? 1 : a % 11 == 0 ? 0 : 12;
    for (int k = 0; k < fields; ++k)
      text += "\t\tFeld" + std::to_string((k + a) % 13) + ":" + std::to_string(a * k) + ",Größe\r\n";
    text += "\t[ENDE_Artikel]\r\n";
  }
  text += "[ENDE_Katalog]\r\n";
  const std::string path = dir / "big.txt";
  testutil::WriteBytes(path, "\xEF\xBB\xBF" + text);
  CNode fromText;
  const char* pos = text.c_str();
  fromText.ReadFromMem(pos, ':');
  std::unique_ptr<CNode> root = CNode::ReadFromFile(path.c_str(), false, ':');
  ASSERT_TRUE(root);
  EXPECT_EQ(Picture(*root), Picture(fromText));
  CNode* middle = root->GetChild(root->NrOfChildren() / 2 + 1);
  ASSERT_EQ(middle->NrOfLeaves(), 12u);
  std::unique_ptr<CLeaf> kept = middle->DetachLeaf(middle->GetLeaf(3));
  const std::string value = kept->GetRawData();
  std::unique_ptr<CNode> keptNode = root->DetachChild(root->GetChild(50));
  ASSERT_EQ(keptNode->NrOfLeaves(), 40u);
  root.reset();
  EXPECT_EQ(kept->GetRawData(), value);
  for (int k = 0; k < 30; ++k) keptNode->AddLeaf(("Neu" + std::to_string(k)).c_str(), k);
  keptNode->AddChild("Kind")->AddLeaf("A", "B");
  ASSERT_EQ(keptNode->NrOfLeaves(), 70u);
  EXPECT_EQ(keptNode->GetLeaf(39)->GetRawView(), std::to_string(50 * 39) + ",Größe");
  EXPECT_EQ(keptNode->GetLeaf(69)->GetName(), "Neu29");
  std::thread([&] {
    kept.reset();
    keptNode.reset();
  }).join();
}

TEST(TreeFile, ReadErrorsAndTheirBoxes) {
  TempDir dir;
  os::RecordingMessageBoxHost host;
  auto sentinel = std::make_unique<CNode>("keep");
  CNode* before = sentinel.get();

  EXPECT_EQ(CNode::ReadFromFile((dir / "missing.txt").c_str(), false, ':'), nullptr);
  EXPECT_EQ(TreeItems::ReadFromFile(dir / "missing.txt", sentinel, 0), 0);
  EXPECT_TRUE(host.boxes.empty());

  testutil::WriteBytes(dir / "damaged.txt", "[A]\r\nB:1\r\n[ENDE_B]\r\n");
  EXPECT_THROW(CNode::ReadFromFile((dir / "damaged.txt").c_str(), false, ':'), CExcRead);
  EXPECT_EQ(TreeItems::ReadFromFile(dir / "damaged.txt", sentinel, 0), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text,
            "Fehler beim Lesen der Datei:\n" + (dir / "damaged.txt") + "\nError: Wrong ending node!");
  EXPECT_EQ(host.boxes[0].Icon(), os::MB_ICONSTOP);
  EXPECT_EQ(sentinel.get(), before);

  testutil::WriteBytes(dir / "empty.txt", "");
  EXPECT_EQ(TreeItems::ReadFromFile(dir / "empty.txt", sentinel, 0), 0);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_NE(host.boxes[1].text.find("Error: Start bracket [ not found!"), std::string::npos);
  EXPECT_EQ(TreeItems::ReadFromFile(dir / "empty.txt", sentinel, 1), 0);  // quiet
  EXPECT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(sentinel.get(), before);

  // A folder cannot be read as a file: reported with its error number.
  EXPECT_EQ(TreeItems::ReadFromFile(dir.path(), sentinel, 0), 0);
  ASSERT_EQ(host.boxes.size(), 3u);
  EXPECT_EQ(host.boxes[2].text, "Fehler beim Lesen der Datei:\n" + dir.path() + "\nError: 5");
  // A missing folder is "path not found", which is reported.
  EXPECT_EQ(TreeItems::ReadFromFile(dir / "nofolder/a.txt", sentinel, 0), 0);
  ASSERT_EQ(host.boxes.size(), 4u);
  EXPECT_EQ(host.boxes[3].text, "Fehler beim Lesen der Datei:\n" + (dir / "nofolder/a.txt") + "\nError: 3");
  EXPECT_EQ(sentinel.get(), before);
}

// The toolshelf's text writers replace a file keeping its mode; a new file takes the umask.
TEST(TreeFile, TextWritersKeepTheFilesMode) {
  TempDir dir;
  const std::unique_ptr<CNode> tree = SampleTree();
  const std::pair<const char*, std::function<bool(const std::string&)>> writers[] = {
      {"tree",
       [&](const std::string& path) { return tree->WriteToFile(path.c_str(), false, true, true, 0, ' '); }},
      {"lines",
       [](const std::string& path) {
         return mvkStrUtil::writeStringlistToFile({"a", "b"}, path.c_str(), kCodePageAnsi);
       }},
      {"mask", [](const std::string& path) { return writeMaskFile(path, {"[TEXT]"}); }},
  };
  for (const auto& [name, write] : writers) {
    SCOPED_TRACE(name);
    for (unsigned mode : {0600u, 0660u}) {
      const std::string path = dir / (name + std::to_string(mode) + ".txt");
      testutil::WriteBytes(path, "alt");
      ASSERT_EQ(::chmod(path.c_str(), mode), 0);
      ASSERT_TRUE(write(path));
      EXPECT_EQ(ostest::FileMode(path), mode);
      EXPECT_NE(testutil::ReadBytes(path), "alt");
    }
    ostest::Umask mask(027);
    const std::string path = dir / (std::string(name) + "-neu.txt");
    ASSERT_TRUE(write(path));
    EXPECT_EQ(ostest::FileMode(path), 0640u);
  }
}

}  // namespace
