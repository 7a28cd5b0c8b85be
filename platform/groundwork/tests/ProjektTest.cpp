#include "../../os/tests/TestSupport.h"
#include "groundwork/Application.h"
#include "groundwork/ExtensionModule.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ProjectData.h"
#include "groundwork/Projekt.h"
#include "groundwork/VisualManager.h"
#include "os/FileSystem.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <cstdio>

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
      std::string(good).replace(good.find("Id:2"), 4, "Id:1"),                // duplicate id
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
