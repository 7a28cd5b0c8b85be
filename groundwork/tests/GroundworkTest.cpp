/*
 * Exercises the gw services one after another: module registry, navigation, project elements, text
 * lists, expressions, registry values, localized files, results table and shared pictures. Tests
 * of modules and projects build their own CGroundwork or CProject, so nothing carries over between
 * them. The registry directory and the data folder are set through free functions instead, so
 * those tests point them at a temporary folder before the first lookup.
 */
#include "groundwork/ExprString.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ResultsTable.h"
#include "groundwork/Services.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "os/Registry.h"
#include "ui/Wnd.h"

#include "../../os/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(GroundworkModules, WalkGivesModulesInRegistrationOrderWithTheirPageFlags) {
  gw::CGroundwork central;
  central.RegisterModule({10, "Trinkwasser", "CTwView", true, true, false, false});
  central.RegisterModule({20, "Heizung", "CHzView", false, false, true, true});
  // Id 10 is taken, so the entry is replaced in place: it keeps the first position and gets the
  // new caption and flags. wantsResults is the second flag and goes from true to false here, which
  // the walk below must show.
  central.RegisterModule({10, "Trinkwasser neu", "CTwView", true, false, false, false});  // replaces
  std::vector<std::string> captions;
  std::vector<bool> results;
  gw::POSITION pos = central.GetHeadPosition();
  while (pos) {
    const gw::CModuleItem* item = central.GetNext(pos);
    captions.push_back(item->caption);
    results.push_back(item->wantsResults);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Trinkwasser neu", "Heizung"}));
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  EXPECT_TRUE(central.FindModule(20)->wantsHelp);
  EXPECT_EQ(central.FindModule(30), nullptr);
}

TEST(GroundworkModules, OutputWithoutReceiverIsDropped) {
  gw::CGroundwork central;
  EXPECT_EQ(central.OutputText(0, "Fehler"), 0);
  EXPECT_EQ(central.OutputEntry(10, 0, 1, "Fehler"), 0);
  EXPECT_EQ(central.OutputCommand(11, 0), 0);
}

TEST(GroundworkNavigation, ReachesTheNavigatorOnlyForKnownModuleAndElement) {
  gw::CGroundwork central;
  central.RegisterModule({10, "Trinkwasser", "CTwView", true, false, false, false});
  central.Project().AddElement(0, 5, 4000, "Strang 1");
  std::vector<std::pair<int, int>> calls;
  gw::CAusgabePageHelper where;
  where.moduleId = 10;
  where.elementId = 5;
  EXPECT_FALSE(central.Navigate(where));  // no navigator yet
  central.SetNavigator([&](int module, int element, const gw::CAusgabePageHelper&) {
    calls.emplace_back(module, element);
    return true;
  });
  struct Case {
    int module;
    int element;
    bool reached;
  } cases[] = {{10, 5, true}, {11, 5, false}, {10, 6, false}, {10, 0, true}};
  // Module 11 and element 6 are unknown and stop the call before the navigator. Element 0 was not
  // added either, yet {10, 0} gets through, so 0 stands for the module without a particular
  // element.
  for (const auto& c : cases) {
    where.moduleId = c.module;
    where.elementId = c.element;
    EXPECT_EQ(central.Navigate(where), c.reached) << c.module << "/" << c.element;
  }
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{10, 5}, {10, 0}}));
}

TEST(GroundworkProject, ElementsExtensionsAndChangedFlag) {
  gw::CProject project;
  gw::CElement* a = project.AddElement(0, 1, 4500, "Gebäude");
  gw::CElement* b = project.AddElement(1, 2, 6001, "Raum");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->parent, a);
  // An id must be nonzero and unused in the whole project: 2 belongs to the room, so it is refused
  // even under another parent.
  EXPECT_EQ(project.AddElement(0, 2, 1, "doppelt"), nullptr);
  EXPECT_EQ(project.AddElement(0, 0, 1, "ohne Id"), nullptr);
  EXPECT_EQ(project.Find(2), b);
  EXPECT_EQ(b->GetExtension(10), nullptr);
  b->AddExtension(10).remark = "Anmerkung";
  EXPECT_EQ(gw::GetElementExtension(b, 10)->remark, "Anmerkung");
  EXPECT_TRUE(b->GetExtension(10)->active);
  EXPECT_EQ(gw::GetElementExtension(nullptr, 10), nullptr);
  EXPECT_FALSE(project.IsModified());
  project.SetModifiedFlag();
  EXPECT_TRUE(project.IsModified());
}

TEST(GroundworkTextLists, RoundTripInEachCodePage) {
  ostest::TempDir dir("gwtest");
  const std::vector<std::string> lines = {"Prüfung beendet", "Größe: 3 µm", "", "Ende €"};
  for (int codePage : {65001, 1252}) {
    std::string path = dir / ("list" + std::to_string(codePage) + ".txt");
    ASSERT_TRUE(gw::WriteTextList(path, lines, codePage));
    std::string bytes;
    ASSERT_TRUE(os::ReadFile(path, bytes));
    // 65001 is UTF-8 and is written with a byte order mark, 1252 without one; there ü becomes the
    // single byte FC. Reading must strip the mark again, or the first line would not compare
    // equal.
    EXPECT_EQ(bytes.starts_with("\xEF\xBB\xBF"), codePage == 65001);
    if (codePage == 1252) {
      EXPECT_NE(bytes.find("Pr\xFC"), std::string::npos);
    }
    std::vector<std::string> back;
    ASSERT_TRUE(gw::ReadTextList(path, back, codePage));
    EXPECT_EQ(back, lines) << codePage;
  }
  // Starts filled to show that a failed read clears the list.
  std::vector<std::string> none{"x"};
  EXPECT_FALSE(gw::ReadTextList(dir / "missing.txt", none, 1252));
  EXPECT_TRUE(none.empty());
}

TEST(GroundworkExprString, ValueErrorsAndFields) {
  os::RecordingMessageBoxHost boxes;
  // The incomplete 2* evaluates to 0 and counts an error, the empty text is 0 without one, so the
  // value alone does not reveal a failure.
  struct Case {
    const char* text;
    double value;
    bool error;
  } cases[] = {{"2*3", 6.0, false}, {"2*", 0.0, true}, {"(1+2)*4", 12.0, false}, {"", 0.0, false}};
  for (const auto& c : cases) {
    gw::CExprString expr(c.text);
    // Must come before Value, which shows the message box; the same faulty text below, without
    // this call, gives one box.
    expr.SetMessagesOff(true);
    EXPECT_DOUBLE_EQ(expr.Value(), c.value) << c.text;
    EXPECT_EQ(expr.ErrorCount() > 0, c.error) << c.text;
  }
  EXPECT_TRUE(boxes.boxes.empty());
  gw::CExprString loud("2*");
  loud.Value();
  EXPECT_EQ(boxes.boxes.size(), 1u);
  // Semicolons separate the fields, counted from 0. The gap after bb is a field of its own, so d
  // has index 3. The indexes 4 and -1 lie outside and answer like an empty field.
  gw::CExprString fields("a;bb;;d");
  EXPECT_EQ(fields.Field(0), "a");
  EXPECT_EQ(fields.Field(1), "bb");
  EXPECT_EQ(fields.Field(2), "");
  EXPECT_EQ(fields.Field(3), "d");
  EXPECT_EQ(fields.Field(4), "");
  EXPECT_EQ(fields.Field(-1), "");
}

TEST(GroundworkRegistry, DwordAndStringWithDefaults) {
  ostest::TempDir dir("gwtest");
  os::SetRegistryDirectory(dir / "hive");
  const std::string key = "Software\\Marvek GmbH\\Dirur\\Test";
  EXPECT_EQ(gw::GetRegDword(key, "Zahl", 7u), 7u);
  EXPECT_EQ(gw::GetRegString(key, "Text", "vorgabe"), "vorgabe");
  ASSERT_TRUE(gw::SetRegDword(key, "Zahl", 0xFFFFFFFEu));
  ASSERT_TRUE(gw::SetRegString(key, "Text", "Wärme"));
  EXPECT_EQ(gw::GetRegDword(key, "Zahl", 7u), 0xFFFFFFFEu);
  EXPECT_EQ(gw::GetRegString(key, "Text", ""), "Wärme");
  EXPECT_EQ(gw::GetRegDword(key, "Text", 3u), 3u);  // wrong type gives the default
  os::SetRegistryDirectory("");
}

TEST(GroundworkLocalizedFile, SearchOrderAndFlags) {
  ostest::TempDir dir("gwtest");
  gw::SetDataFolder(dir / "data");
  gw::SetLanguage("de");
  std::filesystem::create_directories(dir / "data/Start/de");
  std::filesystem::create_directories(dir / "data/Sel/de");
  ASSERT_TRUE(os::WriteFileAtomic(dir / "data/Start/de/Willkommen.htm", "<title>W</title>"));
  ASSERT_TRUE(os::WriteFileAtomic(dir / "data/Sel/de/Willkommen.htm", "x"));
  ASSERT_TRUE(os::WriteFileAtomic(dir / "data/Basis.txt", "x"));
  std::string welcome;
  gw::GetWelcomeFolder(welcome);
  EXPECT_EQ(welcome, (dir / "data") + "/Start/");
  using gw::kLocBase, gw::kLocLanguage, gw::kLocMustExist, gw::kLocSelection;
  // The selection folder with the language comes before the base folder: Willkommen.htm is found
  // in Sel/de, while Basis.txt falls through to data. Without kLocLanguage the de folder is not
  // searched, so the second case finds nothing. Without kLocMustExist the path is returned though
  // no file is there. A .. is refused in the name and in the selection, although
  // data/../data/Basis.txt would exist.
  struct Case {
    std::string name;
    unsigned flags;
    std::string selection;
    std::string expected;
  } cases[] = {
      {"Willkommen.htm", kLocSelection | kLocLanguage | kLocMustExist, "Sel",
       (dir / "data/Sel/de/Willkommen.htm")},
      {"Willkommen.htm", kLocSelection | kLocMustExist, "Sel", ""},
      {"Basis.txt", kLocSelection | kLocLanguage | kLocBase | kLocMustExist, "Sel", (dir / "data/Basis.txt")},
      {"Fehlt.txt", kLocBase | kLocMustExist, "", ""},
      {"Fehlt.txt", kLocBase, "", (dir / "data/Fehlt.txt")},
      {"../Basis.txt", kLocBase, "", ""},
      {"Basis.txt", kLocSelection | kLocMustExist, "../data", ""},
  };
  for (const auto& c : cases) {
    gw::CLocalizedFile file = gw::GetLocalizedFile(c.name, c.flags, c.selection);
    EXPECT_EQ(file.GetString(), c.expected) << c.name << " " << c.flags;
  }
  gw::SetDataFolder("");
}

TEST(GroundworkResultsTable, LoadsDrawsAndRefusesDamage) {
  ostest::TempDir dir("gwtest");
  std::string good = (dir / "good.erg");
  // Gives four rows: the = line becomes a heading, a tab splits label and value, the blank line
  // stays as an empty row and the # line is dropped.
  std::string body =
      "[MVKERG1]\r\n=Ergebnis\r\nVolumenstrom\t1,25 l/s\r\n\r\n# Kommentar\r\nDruck\t2 bar\r\n";
  ASSERT_TRUE(os::WriteFileAtomic(good, body));
  gw::CResultsTable table;
  ASSERT_TRUE(table.Load(good));
  ASSERT_EQ(table.Rows().size(), 4u);
  EXPECT_EQ(table.Rows()[0].kind, gw::CResultsTable::Row::kHeading);
  EXPECT_EQ(table.Rows()[1].value, "1,25 l/s");
  EXPECT_EQ(table.Rows()[2].kind, gw::CResultsTable::Row::kEmpty);
  table.SetValue(1);
  table.Scroll(40);
  // Reset returns the scroll position to 0 but keeps the row marked by SetValue; the pixel check
  // further down relies on that.
  table.Reset();
  EXPECT_EQ(table.GetScroll(), 0);
  auto dc = gfx::DC::CreateImage(900, 400);
  table.Draw(*dc, 900, 1272, 0);
  EXPECT_EQ(table.LastDrawWidth(), 900);
  EXPECT_EQ(table.LastDrawHeight(), 1272);
  EXPECT_EQ(table.GetHeight(), 1272);
  // The marked row is filled.
  int margin = 900 / 21, rowHeight = 900 / 40;
  // margin is 42 and rowHeight 22, so row 1 begins at y 64 and the pixel tested is (43, 65), just
  // inside its upper left corner.
  EXPECT_EQ(dc->GetPixel(margin + 1, margin + rowHeight + 1), gfx::RGB(255, 255, 192));

  // Many rows give several sheets.
  std::string many = "[MVKERG1]\n";
  // At 22 pixels a row, 100 rows need 2200, more than one sheet of 1272 and less than two, hence
  // the height expected below.
  for (int i = 0; i < 100; ++i) many += "Zeile\t" + std::to_string(i) + "\n";
  ASSERT_TRUE(os::WriteFileAtomic(dir / "many.erg", many));
  ASSERT_TRUE(table.Load(dir / "many.erg"));
  table.Draw(*dc, 900, 1272, 1000);
  EXPECT_EQ(table.GetHeight(), 2 * 1272);

  // Four contents that must be refused: no header line, a zero byte in the text, nothing at all,
  // and 17 MiB after the header. The zero.erg string needs the explicit length 14, as the
  // constructor would otherwise stop at the zero byte.
  struct Bad {
    const char* name;
    std::string content;
  } bad[] = {{"noheader.erg", "Zeile\t1\n"},
             {"zero.erg", std::string("[MVKERG1]\nA\0B\n", 14)},
             {"empty.erg", ""},
             {"huge.erg", "[MVKERG1]\n" + std::string(17u << 20, 'x')}};
  for (const auto& b : bad) {
    ASSERT_TRUE(os::WriteFileAtomic(dir / b.name, b.content));
    gw::CResultsTable t;
    EXPECT_FALSE(t.Load(dir / b.name)) << b.name;
  }
  std::string rows = "[MVKERG1]\n";
  // Makes 100001 rows. The filled table is reused for this load to show that a refusal leaves the
  // 100 rows of many.erg in place.
  for (int i = 0; i < 100001; ++i) rows += "\n";
  ASSERT_TRUE(os::WriteFileAtomic(dir / "rows.erg", rows));
  EXPECT_FALSE(table.Load(dir / "rows.erg"));
  EXPECT_EQ(table.Rows().size(), 100u);  // the table keeps what it had
  EXPECT_FALSE(table.Load(dir / "missing.erg"));
}

TEST(GroundworkSharedState, PicturesLinkCursorAndSeparator) {
  gw::CSharedState& state = gw::GetSharedState();
  EXPECT_FALSE(state.developerMode);
  EXPECT_FALSE(state.replaying);
  for (int v = 0; v < 2; ++v) {
    EXPECT_FALSE(state.rowLeft[v].IsEmpty());
    EXPECT_EQ(state.rowMiddle[v].Height(), state.rowRight[v].Height());
  }
  EXPECT_NE(state.rowMiddle[0].GetPixel(4, 5), state.rowMiddle[1].GetPixel(4, 5));
  ASSERT_NE(gw::GetLinkCursor(), nullptr);
  EXPECT_EQ(gw::GetLinkCursor()->name, "IDC_HAND");
  EXPECT_EQ(gw::GetSeparatorColor(), gfx::RGB(160, 160, 160));
}

}  // namespace
