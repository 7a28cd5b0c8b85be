#include "../../os/tests/TestSupport.h"
#include "DataTree.h"
#include "MvkSubStr.h"
#include "groundwork/Application.h"
#include "groundwork/ExtensionModule.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectCommands.h"
#include "groundwork/ProjectData.h"
#include "groundwork/Projekt.h"
#include "groundwork/VisualManager.h"
#include "os/FileSystem.h"
#include "os/Registry.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>

namespace {

// Builds a small project: elements with extensions below two roots.
void FillProject(gw::CProjekt& p) {
  p.Empty();
  gw::CProject& building = gw::GetCentralObject().Project();
  gw::CElement* house = building.AddElement(0, 1, 10, "Haus: Nord");
  house->remark = "Zeile 1\nZeile 2 [x] ; \"q\"";
  house->AddExtension(7).remark = "TW";
  house->AddExtension(9).active = false;
  building.AddElement(1, 2, 11, "EG");
  building.AddElement(2, 3, 12, "Raum ä");
  auto riser = std::make_unique<gw::CElement>(40, 20, "Strang 1");
  riser->parent = &p.Root(gw::CProjekt::kRiser);
  p.Root(gw::CProjekt::kRiser).children.push_back(std::move(riser));
  p.AddRootElement(&p.Root(gw::CProjekt::kRiser));
  p.moduleFlags = 0x14;
  gw::CProjectMasterData& data = gw::GetProjectData();
  data.text1 = "Müller-Straße 5";
  data.text2 = "Auftrag: 17/3";
  data.text3 = "Zeile 1\r\nZeile 2 [Wurzel] \\ ;";
  data.date = "05.03.2007";
  data.projectManagement = true;
  data.address[0][gw::CProjectMasterData::kName] = "Bauamt\r\nAbteilung 2";
  data.address[4][gw::CProjectMasterData::kAddition] = "zuletzt";
}

// The project as text: the comparison of two projects.
std::string Dump(const gw::CElement& e, int depth = 0) {
  std::string out = std::string(depth, ' ') + std::to_string(e.id) + "/" + std::to_string(e.kind) + "/" +
                    e.name + "/" + e.remark;
  for (const auto& [m, ext] : e.Extensions())
    out += "{" + std::to_string(m) + ext->remark + (ext->active ? "+" : "-") + "}";
  out += "\n";
  for (const auto& c : e.children) {
    EXPECT_EQ(c->parent, &e);
    out += Dump(*c, depth + 1);
  }
  return out;
}
std::string Dump(gw::CProjekt& p) {
  std::string out = std::to_string(p.moduleFlags) + "\n";
  const gw::CProjectMasterData& data = gw::GetProjectData();
  out += data.text1 + "|" + data.text2 + "|" + data.text3 + "|" + data.date + "|" +
         (data.projectManagement ? "managed" : "own") + "\n";
  for (const auto& block : data.address)
    for (const std::string& field : block) out += field + "|";
  out += "\n";
  for (int k = 0; k < gw::CProjekt::kRootKinds; ++k)
    out += Dump(p.Root(static_cast<gw::CProjekt::RootKind>(k)));
  for (gw::CElement* r : p.RootElements()) out += "list " + r->name + "\n";
  return out;
}

TEST(Projekt, StoredProjectLoadsBackEqualThroughAnOpenFile) {
  ostest::TempDir dir;
  gw::CProjekt& p = gw::GetProjekt();
  FillProject(p);
  const std::string before = Dump(p);
  std::FILE* out = os::OpenFile(dir / "a.pro", "wb");
  ASSERT_TRUE(out);
  ASSERT_TRUE(p.Store(out));
  std::fclose(out);
  p.Empty();
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_EQ(gw::GetProjectData().text1, "");  // an empty project has no master data
  std::FILE* in = os::OpenFile(dir / "a.pro", "rb");
  ASSERT_TRUE(in);
  ASSERT_TRUE(p.Load(in));
  std::fclose(in);
  EXPECT_EQ(Dump(p), before);
  EXPECT_EQ(gw::GetCentralObject().Project().Find(3)->parent->id, 2);
  // A file over 256 MB (sparse: nothing of it is written) is refused, mapped or not; the project stays.
  std::FILE* big = os::OpenFile(dir / "big.pro", "wb");
  ASSERT_TRUE(big);
  ASSERT_EQ(::ftruncate(::fileno(big), (256L << 20) + 2), 0);
  std::fclose(big);
  for (bool fromStart : {true, false}) {
    in = os::OpenFile(dir / "big.pro", "rb");
    ASSERT_TRUE(in);
    if (!fromStart) std::fgetc(in);  // an open file not at its start is read, not mapped
    EXPECT_FALSE(p.Load(in));
    std::fclose(in);
    EXPECT_EQ(p.GetLoadError().reason, "länger als 256 MB") << fromStart;
    EXPECT_EQ(Dump(p), before);
  }
  p.Empty();
}

// The project file is fixed byte for byte: older programs read it.
TEST(Projekt, StoredFileMatchesTheStoredBytes) {
  ostest::TempDir dir;
  gw::CProjekt& p = gw::GetProjekt();
  FillProject(p);
  std::FILE* out = os::OpenFile(dir / "a.pro", "wb");
  ASSERT_TRUE(out);
  ASSERT_TRUE(p.Store(out));
  std::fclose(out);
  std::string bytes;
  ASSERT_TRUE(os::ReadFile(dir / "a.pro", bytes));
  std::string stored;
  ASSERT_TRUE(os::ReadFile(MVK_TEST_DATA_DIR "/project.pro", stored));
  EXPECT_EQ(bytes, stored);
  p.Empty();
}

// A new project empties the building project in place: the root list keeps naming the live root.
TEST(Projekt, ANewProjectKeepsTheRootListValid) {
  gw::CProjekt& p = gw::GetProjekt();
  FillProject(p);
  gw::CElement* building = &p.Root(gw::CProjekt::kBuilding);
  gw::GetCentralObject().NewProject();
  EXPECT_EQ(&p.Root(gw::CProjekt::kBuilding), building);
  EXPECT_EQ(p.RootElements().front(), building);
  EXPECT_TRUE(building->children.empty());
  EXPECT_EQ(gw::GetCentralObject().Project().Find(3), nullptr);
  EXPECT_FALSE(gw::GetCentralObject().Project().IsModified());
  std::string text;
  EXPECT_TRUE(p.StoreToText(text));  // walks the root list
  p.Empty();
}

// A project file is read through a mapping whose pages go back behind the reader (a node's leaves
// read at its end come back from the file): a file of several such steps, one that ends on a page's
// end, one read from a later position of the open file and a zero byte deep in a file.
TEST(Projekt, ProjectFilesLoadAsTheirTextsWhateverTheirLengthAndPosition) {
  ostest::TempDir dir;
  gw::CProjekt& p = gw::GetProjekt();
  FillProject(p);
  gw::CProject& building = gw::GetCentralObject().Project();
  const std::string remark(200, 'r');
  gw::CElement* storey = building.Find(2);
  for (int id = 100; id < 60100; ++id) {
    gw::CElement* room =
        storey->children.emplace_back(std::make_unique<gw::CElement>(id, 12, "Raum " + std::to_string(id)))
            .get();
    room->parent = storey;
    room->remark = remark;
    if (id % 3 == 0) {
      room->AddExtension(9).remark = "HZ";
      room->AddExtension(7).active = false;
      gw::SetAttribute(*room, 0x44424547, id);
      gw::SetAttribute(*room, 7, -id);
    }
  }
  std::string text;
  ASSERT_TRUE(p.StoreToText(text));
  ASSERT_GT(text.size(), 16u << 20);
  auto write = [&](const std::string& bytes) {
    std::FILE* out = os::OpenFile(dir / "a.pro", "wb");
    EXPECT_TRUE(out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size());
    if (out) std::fclose(out);
  };
  auto load = [&](std::size_t skip) {
    std::FILE* in = os::OpenFile(dir / "a.pro", "rb");
    if (!in) return false;
    std::string head(skip, '\0');
    const bool ok = std::fread(head.data(), 1, skip, in) == skip && p.Load(in);
    std::fclose(in);
    return ok;
  };
  // A file ending on a page's end: the house's remark fills the last page.
  gw::CElement* house = building.Find(1);
  house->remark += std::string((4096 - text.size() % 4096) % 4096, 'x');
  std::string pageText;
  ASSERT_TRUE(p.StoreToText(pageText));
  ASSERT_EQ(pageText.size() % 4096, 0u);
  const std::string pageDump = Dump(p);
  write(pageText);
  p.Empty();
  ASSERT_TRUE(load(0));
  EXPECT_EQ(Dump(p), pageDump);
  std::string again;
  ASSERT_TRUE(p.StoreToText(again));
  EXPECT_TRUE(again == pageText);

  // The rest of an open file from where it stands.
  write("Kopf\n" + pageText);
  p.Empty();
  ASSERT_TRUE(load(5));
  EXPECT_EQ(Dump(p), pageDump);

  // A zero byte three quarters in refuses the file and leaves the project.
  std::string zero = pageText;
  const std::size_t at = zero.find(remark, zero.size() / 4 * 3);
  ASSERT_NE(at, std::string::npos);
  zero[at + 10] = '\0';
  write(zero);
  EXPECT_FALSE(load(0));
  EXPECT_EQ(p.GetLoadError().reason, "Nullbyte");
  EXPECT_EQ(p.GetLoadError().line, 1 + std::count(zero.begin(), zero.begin() + static_cast<long>(at), '\n'));
  EXPECT_EQ(Dump(p), pageDump);
  p.Empty();
}

// Files written before the master data were kept load with none.
TEST(Projekt, AFileWithoutMasterDataLoadsWithEmptyOnes) {
  gw::CProjekt& p = gw::GetProjekt();
  FillProject(p);
  std::string text;
  ASSERT_TRUE(p.StoreToText(text));
  const std::size_t from = text.find("\t[Projektdaten]");
  const std::size_t to = text.find("[ENDE_Projektdaten]") + 20;
  ASSERT_NE(from, std::string::npos);
  text.erase(from, to - from);
  ASSERT_TRUE(p.LoadFromText(text)) << text;
  EXPECT_EQ(gw::GetCentralObject().Project().Find(3)->name, "Raum ä");
  EXPECT_EQ(gw::GetProjectData().text1, "");
  EXPECT_FALSE(gw::GetProjectData().projectManagement);
  EXPECT_EQ(gw::GetProjectData().address[0][0], "");
  p.Empty();
}

TEST(Projekt, DamagedFilesLeaveTheProjectAsItWas) {
  gw::CProjekt& p = gw::GetProjekt();
  FillProject(p);
  std::string good;
  ASSERT_TRUE(p.StoreToText(good));
  const std::string before = Dump(p);
  const std::string cases[] = {
      "",
      "no brackets at all",
      good.substr(0, good.size() / 2),                                        // cut off
      std::string(good).replace(good.find("Id:2"), 4, "Id:x"),                // not a number
      std::string(good).replace(good.find("Format:1"), 8, "Format:2"),        // unknown format
      std::string(good).replace(good.find("Art:1"), 5, "Art:0"),              // a root twice
      std::string(good).replace(good.find("Art:1"), 5, "Art:4"),              // no such root
      std::string(good).replace(good.find("Art:1"), 5, "Art:-100000000"),     // far below any root
      std::string(good).replace(good.find("[Element]"), 9, "[Fremd]"),        // unknown node
      std::string(good).replace(good.find("Marvek-Projekt"), 14, "Anderes"),  // other file
      std::string(good).replace(
          good.find("[Wurzel]"), 0,
          good.substr(good.find("[Projektdaten]"),
                      good.find("[ENDE_Projektdaten]") + 19 - good.find("[Projektdaten]"))),  // twice
      std::string(good).replace(good.find("[Adresse]"), 9, "[Anschrift]"),                    // unknown block
      std::string(good).replace(good.find("Projektverwaltung:1"), 19, "Projektverwaltung:2"),
      std::string(good).replace(good.find("\tText2:"), 7, "\tTextX:"),  // a text missing
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(p.LoadFromText(text)) << text.substr(0, 40);
    EXPECT_EQ(Dump(p), before);
  }
  p.Empty();
}

// Where a damaged file stops being read is told: the line, the leaf or node there and the reason.
TEST(Projekt, ADamagedFileTellsTheLineAndFieldWhereReadingStopped) {
  gw::CProjekt& p = gw::GetProjekt();
  FillProject(p);
  std::string good;
  ASSERT_TRUE(p.StoreToText(good));
  auto lineOf = [&](std::size_t at) {
    return 1 + static_cast<int>(std::count(good.begin(), good.begin() + at, '\n'));
  };
  struct Case {
    std::string from, to, field, reason;
  };
  const Case cases[] = {
      {"Typ:", "Typ:x", "Typ", "ungültiger Wert"},
      {"\tText2:", "\tTextX:", "Text2", "fehlt"},
      {"[Element]", "[Fremd]", "Fremd", "hier nicht erwartet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    const std::size_t at = good.find(c.from);
    std::string text = good;
    text.replace(at, c.from.size(), c.to);
    EXPECT_FALSE(p.LoadFromText(text));
    EXPECT_EQ(p.GetLoadError().field, c.field);
    EXPECT_EQ(p.GetLoadError().reason, c.reason);
    // A missing leaf is told at its node's line; the others where they stand.
    if (c.reason == "fehlt")
      EXPECT_LT(p.GetLoadError().line, lineOf(at));
    else
      EXPECT_EQ(p.GetLoadError().line, lineOf(at));
  }
  p.Empty();
}

// Project files are read by a parser of their own: a damaged text stops at the line, with the
// reason, where the tree text reader stops, and a value's first field is what that reader's leaf
// gives, line ends, escapes and separators included.
TEST(Projekt, TheProjectReaderStopsAndReadsFieldsAsTheTreeTextReader) {
  gw::CProjekt& p = gw::GetProjekt();
  FillProject(p);
  std::string crlf;
  ASSERT_TRUE(p.StoreToText(crlf));
  std::string lf = crlf;
  std::erase(lf, '\r');
  // Nodes inside an element's data nest as deep as the text lets them.
  std::string deep = "[Marvek-Projekt]\n[Wurzel]\n[Element]\n[Daten]\n";
  for (int i = 0; i < treetext::kMaxDepth; ++i) deep += "[X]\n";
  for (const std::string* good : {&crlf, &lf}) {
    auto cut = [&](const std::string& from, std::size_t drop, const std::string& put) {
      std::string text = *good;
      return text.replace(text.find(from), drop, put);
    };
    const std::string cases[] = {
        cut("[ENDE_Element]", 14, "[ENDE_Elemend]"),  // wrong end
        cut("[ENDE_Element]", 14, "[ENDE_Element"),
        good->substr(0, good->find("Name:Raum") + 7),  // the text ends in a leaf
        good->substr(0, good->find("[Element]") + 4),  // in a node's name
        good->substr(0, good->find("\tId:3") + 3),     // a leaf's name without separator at the end
        cut("[ENDE_Marvek-Projekt]", 21, ""),
        deep,
    };
    for (const std::string& text : cases) {
      SCOPED_TRACE(text.substr(text.size() > 60 ? text.size() - 60 : 0));
      const char* pos = text.c_str();
      std::string reason;
      try {
        CNode().ReadFromMem(pos, ':');
      } catch (const CExcRead& e) {
        reason = e.message;
      }
      ASSERT_FALSE(reason.empty());
      EXPECT_FALSE(p.LoadFromText(text));
      EXPECT_EQ(p.GetLoadError().reason, reason);
      EXPECT_EQ(p.GetLoadError().line, 1 + std::count(text.c_str(), pos, '\n'));
    }
  }
  // Remarks as they stand in the file (long ones looked at eight bytes at a time, short ones and the
  // text's end a byte at a time).
  const std::string values[] = {
      "plain",
      "Wohnen, Fu\xC3\x9F"
      "bodenheizung 20 \xC2\xB0"
      "C mit langem Text",
      "Bad\xC2\xAE 24 \xC2\xB0"
      "C und ein langer Text dahinter",
      "Bad 24 \xC2\xB0"
      "C&r&nHandtuchheizk\xC3\xB6rper und mehr",
      "kurz&n",
      "a\xC2\xAE",
      "erstes:zweites Feld, lang genug f\xC3\xBCr ein Wort",
      "\xE2\x89\x88"
      "ungef\xC3\xA4hr, mit Marke und langem Text",
      "ein CR\rallein, dann weiter im langen Text",
      "&x&&r& kein Zeichen &",
      "\xC2",
      "&",
      "",
  };
  const std::string at = "Bemerkung:Zeile 1";
  // The parser marks line ends and escapes 64 bytes at a time: every value is shifted through every
  // place of such a piece.
  for (const std::string* good : {&crlf, &lf})
    for (const std::string& unshifted : values)
      for (std::size_t shift = 0; shift <= 64; ++shift)
        for (bool last : {false, true}) {
          const std::string value = std::string(shift, 'x') + unshifted;
          SCOPED_TRACE(value);
          std::string text = *good;
          const std::size_t from = text.find(at);
          text.replace(from, text.find('\n', from) - from - (good == &crlf ? 1 : 0), "Bemerkung:" + value);
          std::string expected;
          FirstMvkField(value, ':', expected);
          ASSERT_TRUE(p.LoadFromText(text));
          EXPECT_EQ(gw::GetCentralObject().Project().Find(1)->remark, expected);
          if (!last) continue;
          // The value at the very end of a text, without a line end: reading stops there.
          text.resize(text.find("Bemerkung:" + value) + 10 + value.size());
          EXPECT_FALSE(p.LoadFromText(text));
          EXPECT_EQ(p.GetLoadError().reason, treetext::kLeafIncomplete);
        }
  p.Empty();
}

// Elements whose ids collide (as a project whose ids once wrapped has them) are given free ids on
// load, told in the check log; the first element of an id keeps it. An id counter at the largest id
// finds free ones below it instead of wrapping.
TEST(Projekt, CollidingIdsAreRepairedOnLoadAndNewIdsNeverWrap) {
  struct LogWindow : ui::CWnd {
    ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
      if (message == gw::WM_OUTPUT_ADDTEXT) lines.emplace_back(reinterpret_cast<const char*>(lParam));
      return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> lines;
  } log;
  ASSERT_TRUE(log.CreateEx(0, "Static", "", 0, ui::RECT{0, 0, 10, 10}, nullptr, 0));
  gw::GetCentralObject().SetOutputReceiver(&log);
  gw::CProjekt& p = gw::GetProjekt();
  FillProject(p);
  std::string stored;
  ASSERT_TRUE(p.StoreToText(stored));
  // Ids changed in the file (the building's elements 1, 2, 3 come before the riser 40); the message's
  // count and first element, empty when no id is given anew. Ids far apart are checked otherwise.
  struct Case {
    std::vector<std::pair<std::string, std::string>> ids;
    std::string told;
  };
  const Case cases[] = {
      {{{"Id:2", "Id:2000000001"}, {"Id:1", "Id:2000000000"}}, ""},
      {{{"Id:2", "Id:2000000000"}, {"Id:1", "Id:2000000000"}}, "1 Elemente"},
      {{{"Id:3", "Id:40"}}, "\"Strang 1\" (20): 40 -> "},
      {{{"Id:2", "Id:1"}, {"Id:3", "Id:-2147483648"}}, "2 Elemente eine doppelte oder ungültige Nummer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids.front().second);
    std::string text = stored;
    for (const auto& [from, to] : c.ids) text.replace(text.find(from), from.size(), to);
    log.lines.clear();
    ASSERT_TRUE(p.LoadFromText(text));
    std::set<int> ids;
    int elements = 0;
    for (int kind = 0; kind < gw::CProjekt::kRootKinds; ++kind) {
      std::vector<const gw::CElement*> stack{&p.Root(static_cast<gw::CProjekt::RootKind>(kind))};
      while (!stack.empty()) {
        const gw::CElement* e = stack.back();
        stack.pop_back();
        for (const auto& child : e->children) {
          ++elements;
          EXPECT_GT(child->id, 0);
          ids.insert(child->id);
          stack.push_back(child.get());
        }
      }
    }
    EXPECT_EQ(static_cast<int>(ids.size()), elements) << "unique";
    if (c.told.empty()) {
      EXPECT_TRUE(log.lines.empty());
      EXPECT_EQ(ids.count(2000000001), 1u);
      continue;
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(c.told), std::string::npos) << log.lines[0];
  }

  // The largest id possible in use: new elements take the smallest free ones, each once.
  p.Root(gw::CProjekt::kRiser).children.front()->id = INT32_MAX;
  std::set<int> given;
  for (int n = 0; n < 3; ++n) {
    std::unique_ptr<gw::CElement> element = gw::NewElement(4, "Raum");
    ASSERT_NE(element, nullptr);
    EXPECT_GT(element->id, 0);
    EXPECT_EQ(gw::FindProjectElement(element->id), nullptr) << element->id;
    given.insert(element->id);
    gw::InsertChildAt(p.Root(gw::CProjekt::kMasterTables), std::move(element));
  }
  EXPECT_EQ(given.size(), 3u);
  std::unique_ptr<gw::CElement> copy = gw::CopyElement(*p.Root(gw::CProjekt::kMasterTables).children.front());
  ASSERT_NE(copy, nullptr);
  EXPECT_GT(copy->id, 0);
  EXPECT_EQ(gw::FindProjectElement(copy->id), nullptr);
  gw::GetCentralObject().SetOutputReceiver(nullptr);
  p.Empty();
}

// The project file's rules read off a whole tree, as the loader once applied them: the picture Dump
// draws of the project the text makes, or "refused".
namespace reference {

bool Int(CNode& node, const char* name, long long low, long long high, long long& out) {
  CLeaf* leaf = node.FindLeaf(name);
  if (!leaf) return false;
  const std::string text = leaf->GetOnlyValue(':');
  auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size() && out >= low &&
         out <= high;
}
bool Text(CNode& node, const char* name, std::string& out) {
  CLeaf* leaf = node.FindLeaf(name);
  if (leaf) out = leaf->GetOnlyValue(':');
  return leaf != nullptr;
}

// Extensions and elements below a node: the lines Dump draws for them, each element's id as a mark
// ("\x01<n>\x01", the n-th element of the file) that Load replaces by the id the element ends with.
bool Children(CNode& node, int depth, std::vector<long long>& ids, std::string& head, std::string& lines) {
  std::map<long long, std::string> extensions;
  for (unsigned i = 0; i < node.NrOfChildren(); ++i) {
    CNode& child = *node.GetChild(i);
    if (child.GetName() == "Erweiterung") {
      long long module = 0, active = 0;
      std::string remark;
      if (!Int(child, "Modul", INT32_MIN, INT32_MAX, module) || !Int(child, "Aktiv", 0, 1, active) ||
          !Text(child, "Bemerkung", remark) || extensions.count(module))
        return false;
      extensions[module] = "{" + std::to_string(module) + remark + (active ? "+" : "-") + "}";
    } else if (child.GetName() == "Element") {
      long long id = 0, kind = 0;
      std::string name, remark, subHead, subLines;
      if (!Int(child, "Id", INT32_MIN, INT32_MAX, id) || !Int(child, "Typ", INT32_MIN, INT32_MAX, kind) ||
          !Text(child, "Name", name) || !Text(child, "Bemerkung", remark))
        return false;
      const std::string mark = "\x01" + std::to_string(ids.size()) + "\x01";
      ids.push_back(id);
      if (!Children(child, depth + 1, ids, subHead, subLines)) return false;
      lines += std::string(depth + 1, ' ') + mark + "/" + std::to_string(kind) + "/" + name + "/" + remark +
               subHead + "\n" + subLines;
    } else {
      return false;
    }
  }
  for (const auto& [module, text] : extensions) head += text;
  return true;
}

std::string Load(const std::string& text) {
  const std::string refused = "refused";
  std::unique_ptr<CNode> tree;
  long long format = 0, flags = 0;
  if (TreeItems::ReadFromString(text, tree, 1) != 1 || tree->GetName() != "Marvek-Projekt" ||
      !Int(*tree, "Format", 1, 1, format) || !Int(*tree, "Modulflags", 0, UINT32_MAX, flags))
    return refused;
  std::string master = "||||own\n", addresses = std::string(45, '|') + "\n";
  bool hasMaster = false;
  std::string roots[gw::CProjekt::kRootKinds];
  bool have[gw::CProjekt::kRootKinds] = {};
  long long listed[gw::CProjekt::kRootKinds] = {};
  std::vector<long long> ids;
  for (unsigned i = 0; i < tree->NrOfChildren(); ++i) {
    CNode& node = *tree->GetChild(i);
    if (node.GetName() == "Projektdaten") {
      std::string t1, t2, t3, date;
      long long managed = 0;
      if (hasMaster || !Text(node, "Text1", t1) || !Text(node, "Text2", t2) || !Text(node, "Text3", t3) ||
          !Text(node, "Datum", date) || !Int(node, "Projektverwaltung", 0, 1, managed) ||
          node.NrOfChildren() != 5)
        return refused;
      hasMaster = true;
      master = t1 + "|" + t2 + "|" + t3 + "|" + date + "|" + (managed ? "managed" : "own") + "\n";
      addresses.clear();
      for (unsigned b = 0; b < 5; ++b) {
        CNode& block = *node.GetChild(b);
        if (block.GetName() != "Adresse") return refused;
        for (const char* field :
             {"Name", "Land", "PLZ", "Ort", "Strasse", "Telefon", "Telefax", "EMail", "Zusatz"}) {
          std::string value;
          if (!Text(block, field, value)) return refused;
          addresses += value + "|";
        }
      }
      addresses += "\n";
      continue;
    }
    if (node.GetName() != "Wurzel") return refused;
    long long kind = 0;
    std::string name, remark, head, lines;
    if (!Int(node, "Art", 0, gw::CProjekt::kRootKinds - 1, kind)) return refused;
    if (!Int(node, "Liste", 0, gw::CProjekt::kRootKinds, listed[kind]) || !Text(node, "Name", name) ||
        !Text(node, "Bemerkung", remark) || have[kind] || !Children(node, 0, ids, head, lines))
      return refused;
    have[kind] = true;
    roots[kind] = std::to_string(gw::CProjekt::kRootIds[kind]) + "/" + std::to_string(kind) + "/" + name +
                  "/" + remark + head + "\n" + lines;
  }
  std::string list[gw::CProjekt::kRootKinds];
  for (int kind = 0; kind < gw::CProjekt::kRootKinds; ++kind) {
    if (!have[kind]) return refused;
    if (listed[kind] && !std::exchange(list[listed[kind] - 1], "list " + roots[kind].substr(0, 0)).empty())
      return refused;
  }
  std::string out = std::to_string(flags) + "\n" + master + addresses;
  for (const std::string& root : roots) out += root;
  // The first element of an id keeps it; later ones and ids below 1 get the next above the largest.
  std::set<long long> kept;
  long long next = 0;
  std::vector<bool> again(ids.size());
  for (std::size_t n = 0; n < ids.size(); ++n) again[n] = ids[n] < 1 || !kept.insert(ids[n]).second;
  if (!kept.empty()) next = *kept.rbegin();
  for (std::size_t n = 0; n < ids.size(); ++n) {
    const std::string mark = "\x01" + std::to_string(n) + "\x01";
    out.replace(out.find(mark), mark.size(), std::to_string(again[n] ? ++next : ids[n]));
  }
  for (int at = 0; at < gw::CProjekt::kRootKinds; ++at)
    for (int kind = 0; kind < gw::CProjekt::kRootKinds; ++kind)
      if (listed[kind] == at + 1) {
        const std::string& root = roots[kind];
        const std::size_t from = root.find('/', root.find('/') + 1) + 1;
        out += "list " + root.substr(from, root.find('/', from) - from) + "\n";
      }
  return out;
}

}  // namespace reference

// Read item by item, a project text is taken or refused as the rules read off the whole tree say, and
// makes the same project: texts cut, lines moved, doubled and dropped, nodes and leaves renamed.
TEST(Projekt, TextsAreTakenOrRefusedAsTheRulesSay) {
  gw::CProjekt& p = gw::GetProjekt();
  FillProject(p);
  gw::GetProjekt().Root(gw::CProjekt::kRiser).children.front()->AddExtension(3).remark = "R";
  std::string good;
  ASSERT_TRUE(p.StoreToText(good));
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < good.size();) {
    std::size_t end = good.find("\r\n", from);
    lines.push_back(good.substr(from, end - from));
    from = end + 2;
  }
  auto join = [](const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += part + "\r\n";
    return text;
  };
  std::vector<std::string> texts{good, good + "danach", good.substr(0, good.size() / 3),
                                 "<Marvek-Projekt>x</Marvek-Projekt>"};
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    std::vector<std::string> dropped = lines, doubled = lines, moved = lines, renamed = lines, plain = lines;
    dropped.erase(dropped.begin() + static_cast<long>(i));
    doubled.insert(doubled.begin() + static_cast<long>(i), lines[i]);
    std::swap(moved[i], moved[i + 1]);
    renamed[i].insert(renamed[i].find_first_not_of('\t') + 1, "x");
    plain[i] = plain[i].substr(0, plain[i].find(':'));
    for (const auto* variant : {&dropped, &doubled, &moved, &renamed, &plain})
      texts.push_back(join(*variant));
    std::vector<std::string> nested = lines;
    nested.insert(nested.begin() + static_cast<long>(i), {"\t[Fremd]", "\tId:99", "\t[ENDE_Fremd]"});
    texts.push_back(join(nested));
  }
  int taken = 0;
  for (const std::string& text : texts) {
    FillProject(p);
    const std::string before = Dump(p);
    const std::string expected = reference::Load(text);
    const bool loaded = p.LoadFromText(text);
    EXPECT_EQ(loaded, expected != "refused") << text;
    EXPECT_EQ(Dump(p), loaded ? expected : before) << text;
    taken += loaded;
  }
  EXPECT_GT(taken, 20);
  p.Empty();
}

struct Module : gw::CZyExtensionModule {};

TEST(Projekt, ModulesWalkInRegistrationOrderAndRemoveTheFirstEntry) {
  gw::CProjekt p;
  Module a, b;
  p.RegisterModule(&a);
  p.RegisterModule(&b);
  p.RegisterModule(&a);
  EXPECT_TRUE(p.RemoveModule(&a));
  std::vector<gw::CZyExtensionModule*> seen;
  for (std::size_t pos = p.GetModuleHeadPosition(); pos;) seen.push_back(p.GetNextModule(pos));
  EXPECT_EQ(seen, (std::vector<gw::CZyExtensionModule*>{&b, &a}));
  Module c;
  EXPECT_FALSE(p.RemoveModule(&c));
}

TEST(GroundworkServices, LocalizerPrefersTheLanguageFolderAndRegionDefaultsToDEU) {
  ostest::TempDir dir;
  ostest::Touch(dir / "Support/Splash.bmp");
  ostest::Touch(dir / "Support/en/Splash.bmp");
  EXPECT_EQ(gw::LocalizePath(dir / "Support/Splash.bmp", "EN"), dir / "Support/en/Splash.bmp");
  EXPECT_EQ(gw::LocalizePath(dir / "Support/Splash.bmp", "DE"), dir / "Support/Splash.bmp");
  EXPECT_EQ(gw::LocalizePath(dir / "Support/missing.png", "EN"), dir / "Support/missing.png");
  EXPECT_EQ(gw::LocalizerLookup(dir / "SUPPORT/splash.BMP"), dir / "Support/Splash.bmp");
  ostest::TempDir reg;
  os::SetRegistryDirectory(reg.path());
  gw::SetCompanyAndProfile("Marvek GmbH", "MarvekBQ13");
  EXPECT_EQ(gw::GetLocalizerRegion(), "DEU");
  ASSERT_TRUE(gw::SetSettingText("Region", "AUT"));
  EXPECT_EQ(gw::GetLocalizerRegion(), "AUT");
  EXPECT_TRUE(
      os::RegGetValue(os::HKEY_CURRENT_USER, "Software\\Marvek GmbH\\MarvekBQ13\\Groundwork", "Region"));
  gw::ResetApplicationState();
  os::SetRegistryDirectory("");
}

TEST(GroundworkServices, LocalizerFallsBackToTheFurtherFolderOnlyWhenNothingElseExists) {
  ostest::TempDir dir;
  ostest::Touch(dir / "Support/revision.prdx");
  ostest::Touch(dir / "Support/en/Splash.bmp");
  ostest::Touch(dir / "Std/revision.prdx");
  ostest::Touch(dir / "Std/Splash.bmp");
  ostest::Touch(dir / "Std/Logo.png");
  ostest::Touch(dir / "Std/de/Logo.png");
  struct Case {
    std::string path, language, further, expected;
  } cases[] = {
      {dir / "Support/revision.prdx", "DE", dir / "Std", dir / "Support/revision.prdx"},
      {dir / "Support/Splash.bmp", "EN", dir / "Std/", dir / "Support/en/Splash.bmp"},
      {dir / "Support/Splash.bmp", "DE", dir / "Std/", dir / "Std/Splash.bmp"},
      {dir / "Support/Logo.png", "DE", dir / "Std", dir / "Std/de/Logo.png"},
      {dir / "Support/Logo.png", "EN", dir / "Std", dir / "Std/Logo.png"},
      {dir / "Support/missing.txt", "DE", dir / "Std", dir / "Support/missing.txt"},
      {dir / "Support/Logo.png", "DE", "", dir / "Support/Logo.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.language + " " + c.further);
    EXPECT_EQ(gw::LocalizePath(c.path, c.language, c.further), c.expected);
  }
}

TEST(GroundworkServices, SelectionDialogCancelsWithoutAnswererAndChecksThePosition) {
  int check = 1;
  EXPECT_EQ(gw::SelectionDialog("Wahl", "A;B;", 1 << 8, "Edition", "Box", check), -1);
  std::vector<std::string> entries;
  int preselected = -1;
  gw::SetSelectionAnswerer([&](gw::CSelectionRequest& r) {
    entries = r.entries;
    preselected = r.preselected;
    r.checkState = 0;
    return 1;
  });
  EXPECT_EQ(gw::SelectionDialog("Wahl", "A;B;", 1 << 8, "Edition", "Box", check), 1);
  EXPECT_EQ(entries, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(preselected, 1);
  EXPECT_EQ(check, 0);
  gw::SetSelectionAnswerer([](gw::CSelectionRequest&) { return 5; });
  EXPECT_EQ(gw::SelectionDialog("Wahl", "A;B;", 0, "Edition", "Box", check), -1);
  gw::SetSelectionAnswerer(nullptr);
}

TEST(GroundworkServices, VisualManagerTakesOnlyStylesWithADescription) {
  ostest::TempDir dir;
  ostest::Touch(dir / "Good_Style.xml",
                "<STYLE><DESCRIPTION><NAME>Blau</NAME></DESCRIPTION><COLORS><BACKGROUND>102030</BACKGROUND>"
                "<BAD>zz</BAD><LONG>1020304</LONG><OTHER>405060</ELSE><NEXT>a0B0c0</NEXT></COLORS></STYLE>");
  ostest::Touch(dir / "Bad_Style.xml", "<STYLE><NAME>Ohne</NAME></STYLE>");
  gw::CVisualManager& vm = gw::CVisualManager::GetInstance();
  EXPECT_TRUE(vm.LoadStyle(dir / "Good_Style.xml"));
  EXPECT_FALSE(vm.LoadStyle(dir / "Bad_Style.xml"));
  EXPECT_FALSE(vm.LoadStyle(dir / "Missing_Style.xml"));
  EXPECT_EQ(vm.StyleName(), "Blau");
  EXPECT_EQ(vm.Color("BACKGROUND", 0), 0x302010u);
  EXPECT_EQ(vm.Color("BAD", 7), 7u);
  EXPECT_EQ(vm.Color("LONG", 7), 7u);   // seven digits
  EXPECT_EQ(vm.Color("OTHER", 7), 7u);  // closed by another tag
  EXPECT_EQ(vm.Color("NEXT", 7), 0xC0B0A0u);
  EXPECT_FALSE(vm.SetLogo(dir / "Good_Style.xml"));
  gw::CVisualManager::DestroyInstance();
  EXPECT_FALSE(gw::CVisualManager::HasInstance());
}

}  // namespace
