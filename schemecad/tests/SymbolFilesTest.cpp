/*
 * Checks how tool-bar files are found, read, merged and saved. The tests write small files below a
 * program root and a user root in the test folder, let CSymbolFiles scan or load them, and then
 * look blocks up by key or collect files by group. CSymbolFile is also used on its own, mostly
 * with a second object on the same path, so that the check sees what reached the disk and not the
 * tree in memory. Definitions from later files replace earlier ones, and the user's settings are
 * merged over the result. Both roots hang on the SYMBOLE_PATH variable, which SetUp must set
 * before any scan.
 */
#include "DataTree.h"
#include "ModulePaths.h"
#include "SchemeFixture.h"
#include "SchemeSlide.h"
#include "SymbolFiles.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace schemetest;
namespace fs = std::filesystem;

namespace {

// A tool-bar file of one page: each symbol given as its leaf lines.
std::string ToolbarText(const std::vector<std::string>& symbols) {
  // The closing marker is appended directly to the leaves, so every leaf line passed in must bring
  // its own "\r\n".
  std::string text = "[Root]\r\n[Pages]\r\n[Page]\r\nDisplayName:Seite\r\n";
  for (const std::string& leaves : symbols) text += "[Symbol]\r\n" + leaves + "[ENDE_Symbol]\r\n";
  return text + "[ENDE_Page]\r\n[ENDE_Pages]\r\n[ENDE_Root]\r\n";
}

// Binary mode keeps the "\r\n" pairs, which lets tests compare files byte for byte. A file that
// cannot be opened gives an empty string.
std::string ReadToolbarFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SymbolFilesTest : public SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    const std::string base = dir_.path();
    vars_->addString("SYMBOLE_PATH", &base, kVarsConfig);
    // Both roots end in a slash because the tests append folder and file names directly.
    program_ = base + "/Support/Symbol Toolbars/";
    user_ = base + "/User-Standards/Symbol Toolbars/";
  }
  std::string Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // anything loads it. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The display name of the registered definition of a block; "-" when there is none.
  std::string Shown(const CSymbolFiles& files, const std::string& name) {
    CNode* node = nullptr;
    if (!files.FindSymbolNode(name, node)) return "-";
    const CLeaf* leaf = node->FindLeaf("DisplayName");
    // A definition without a display name gives "", which is different from "-"; the master mode
    // test depends on that difference.
    return leaf ? leaf->GetRawData() : "";
  }

  std::string program_, user_;
};

// A key is the upper-case file name without folder and extension. The byte pair C2 AE is the UTF-8
// form of the character stored in place of the drive colon, so that path gives the same key as the
// plain one. "ab:c" has no single drive letter and is kept whole, and upper-casing must also
// handle umlauts.
TEST(SymbolKeys, NamesAndStoredPathsGiveTheirKey) {
  const std::pair<const char*, const char*> cases[] = {{"Ventil", "VENTIL"},
                                                       {"c:\\blocks\\Ventil.dwg", "VENTIL"},
                                                       {"c\xC2\xAE\\blocks\\Ventil.dwg", "VENTIL"},
                                                       {"d:/x/Pumpe", "PUMPE"},
                                                       {"ab:c", "AB:C"},
                                                       {"Kühler", "KÜHLER"},
                                                       {"x", "X"}};
  for (auto [name, key] : cases) EXPECT_EQ(NormalizeSymbolKey(name), key) << name;
}

TEST(SymbolLeaves, IntegersAndMerging) {
  CNode node("Symbol");
  node.AddLeaf("ButtonSizeWidthFactor", "3:7", true);
  node.AddLeaf("Leer", "", true);
  // Reading stops at the first character that is not part of the number, so "3:7" gives 3. An
  // empty leaf, a missing leaf and a null node all fall back to the default passed in.
  EXPECT_EQ(GetIntLeaf(&node, "ButtonSizeWidthFactor", 1), 3);
  EXPECT_EQ(GetIntLeaf(&node, "Leer", 1), 1);
  EXPECT_EQ(GetIntLeaf(&node, "Fehlt", 1), 1);
  EXPECT_EQ(GetIntLeaf(nullptr, "ButtonSizeWidthFactor", 2), 2);
  CNode source("Symbol");
  source.AddLeaf("Leer", "a:b", true);
  source.AddLeaf("Neu", "1", true);
  // Leaves of the source overwrite those of the same name in the target and new ones are added.
  // Two leaves plus "Neu" make three, and the width factor, unknown to the source, stays.
  MergeLeaves(source, node);
  EXPECT_EQ(node.NrOfLeaves(), 3u);
  EXPECT_EQ(node.FindLeaf("Leer")->GetRawData(), "a:b");
  EXPECT_EQ(node.FindLeaf("Neu")->GetRawData(), "1");
}

// Pumpe is defined in a.inf and again in b.inf, and the later file supplies "B". Folders count as
// well: "Sonstiges" in the program root and the hidden user folder are left out, while "Eigene" in
// the user root is read.
TEST_F(SymbolFilesTest, ScanReadsTheFoldersAndTheLastDefinitionWins) {
  // Without a byte-order mark a file is read in code page 1252: 0xAE is the stored ':'.
  Write(program_ + "Sanitaer/a.inf", ToolbarText({"BlockName:c\xAE\\blocks\\Ventil.dwg\r\nDisplayName:A\r\n",
                                                  "BlockName:Pumpe\r\nDisplayName:A\r\n"}));
  Write(program_ + "Sanitaer/b.inf", ToolbarText({"BlockName:Pumpe\r\nDisplayName:B\r\n"}));
  Write(program_ + "Sonstiges/c.inf", ToolbarText({"BlockName:Fremd\r\n"}));  // not a tool-bar folder
  Write(user_ + "Eigene/d.inf", ToolbarText({"BlockName:Kessel\r\nDisplayName:D\r\n"}));
  Write(user_ + "Eigene/Heizung.INFX",
        "<Root>\r\n<Pages>\r\n<Page>\r\n<Symbol>\r\nBlockName:Mischer\r\nDisplayName:X\r\n</Symbol>\r\n"
        "</Page>\r\n</Pages>\r\n</Root>\r\n");
  Write(user_ + ".versteckt/e.inf", ToolbarText({"BlockName:Geheim\r\n"}));
  // Files that cannot be read or have no pages are passed over.
  Write(user_ + "Eigene/kaputt.inf", "[Root]\r\n[Pages]\r\n");
  Write(user_ + "Eigene/leer.inf", "[Root]\r\n[ENDE_Root]\r\n");
  Write(user_ + "Eigene/liesmich.txt", ToolbarText({"BlockName:Text\r\n"}));

  CSymbolFiles files;
  files.Scan();
  // Loading definitions raises the changed mark, which stays up until SetChanged resets it.
  EXPECT_EQ(files.GetChanged(), 1);
  EXPECT_EQ(Shown(files, "VENTIL"), "A");
  EXPECT_EQ(Shown(files, "c:\\blocks\\Ventil.dwg"), "A");
  EXPECT_EQ(Shown(files, "Pumpe"), "B");
  EXPECT_EQ(Shown(files, "Kessel"), "D");
  EXPECT_EQ(Shown(files, "MISCHER"), "X");
  for (const char* missing : {"Fremd", "Geheim", "Text"}) EXPECT_EQ(Shown(files, missing), "-") << missing;
  std::vector<std::string> loaded;
  for (const auto& [path, file] : files.Files())
    if (file->GetRoot()) loaded.push_back(fs::path(path).filename().string());
  // Neither kaputt.inf nor leer.inf may appear here. The order is that of the full paths by byte
  // value: program files before user files, and the capital H before the small d.
  EXPECT_EQ(loaded, (std::vector<std::string>{"a.inf", "b.inf", "Heizung.INFX", "d.inf"}));

  // A user file defining the same block comes after the program's.
  Write(user_ + "Sanitaer/z.inf", ToolbarText({"BlockName:Pumpe\r\nDisplayName:Z\r\n"}));
  EXPECT_TRUE(files.LoadFile(user_ + "Sanitaer/z.inf"));
  EXPECT_EQ(Shown(files, "Pumpe"), "Z");
}

// The user file holds three symbols. "pumpe" changes name and height and matches "Pumpe"
// regardless of case; "Ventil" overrides nothing and the third names no block, so the scan drops
// these two and saves the file.
TEST_F(SymbolFilesTest, UserSettingsOverrideDefinitionsAndAreCleaned) {
  const std::string program =
      Write(program_ + "Sanitaer/a.inf",
            ToolbarText({"BlockName:Pumpe\r\nDisplayName:Pumpe\r\n", "BlockName:Ventil\r\n"}));
  const std::string before = ReadToolbarFile(program);
  const std::string settings = Write(
      user_ + "UserSettings.inf", ToolbarText({"BlockName:pumpe\r\nDisplayName:Meine Pumpe\r\nHeight:300\r\n",
                                               "BlockName:Ventil\r\n", "Height:5\r\n"}));
  CSymbolFiles files;
  files.Scan();
  CNode* pump = nullptr;
  ASSERT_TRUE(files.FindSymbolNode("Pumpe", pump));
  // The override is merged into the registered definition, so callers find one node that already
  // holds the user's values.
  EXPECT_EQ(pump->FindLeaf("DisplayName")->GetRawData(), "Meine Pumpe");
  EXPECT_EQ(GetIntLeaf(pump, "Height", 0), 300);
  EXPECT_EQ(ReadToolbarFile(program), before);  // the program's files are never written
  // Only the symbol that overrides something stays, and the file was saved so.
  CSymbolFile saved(settings);
  ASSERT_TRUE(saved.Load());
  const CNode* page = saved.GetPages()->FindChild("Page");
  ASSERT_EQ(page->NrOfChildren(), 1u);
  // Cleaning keeps the spelling the user file had; only the lookup ignores case.
  EXPECT_EQ(page->GetChild(0)->FindLeaf("BlockName")->GetRawData(), "pumpe");
  EXPECT_EQ(files.GetUserFile(false)->GetPath(), settings);
}

// The broken content must survive word for word in the ".bak" file before a new settings file
// takes its name. The new one is loadable at once and has one empty page to add symbols to.
TEST_F(SymbolFilesTest, AnUnreadableUserFileIsKeptAsideAndANewOneMade) {
  const std::string settings = Write(user_ + "UserSettings.inf", "[Root]\r\nkaputt");
  CSymbolFiles files;
  files.Scan();
  EXPECT_EQ(ReadToolbarFile(settings + ".bak"), "[Root]\r\nkaputt");
  ASSERT_NE(files.GetUserFile(false), nullptr);
  CSymbolFile fresh(settings);
  ASSERT_TRUE(fresh.Load());
  EXPECT_EQ(fresh.GetPageCount(), 1);
}

// The extension decides the form, whatever its case: ".INFX" gives XML just like ".infx". Each
// file is written, searched for marks of the right and the wrong form, and then loaded by a second
// object.
TEST_F(SymbolFilesTest, TheFormFollowsTheExtension) {
  const struct {
    const char* name;
    bool xml;
    const char* start;
  } cases[] = {
      {"Heizung.infx", true, "<Root>"}, {"Heizung.INFX", true, "<Root>"}, {"Heizung.inf", false, "[Root]"}};
  for (const auto& c : cases) {
    const std::string path = dir_ / c.name;
    CSymbolFile file(path);
    ASSERT_TRUE(file.CreateNew()) << c.name;
    // A newly created file already contains one page, so a symbol can be added without building
    // the tree first.
    file.GetPages()->FindChild("Page")->AddChild("Symbol")->AddLeaf("BlockName", "Pumpe");
    ASSERT_TRUE(file.Save());
    const std::string text = ReadToolbarFile(path);
    EXPECT_NE(text.find(c.start), std::string::npos) << c.name;
    EXPECT_EQ(text.find(c.xml ? "[Pages]" : "<Pages>"), std::string::npos) << c.name;
    EXPECT_EQ(text.find("<BlockName>Pumpe</BlockName>") != std::string::npos, c.xml) << c.name;
    CSymbolFile again(path);
    ASSERT_TRUE(again.Load()) << c.name;
    EXPECT_EQ(again.IsXml(), c.xml);
    EXPECT_EQ(again.GetPageCount(), 1);
    const CNode* symbol = again.GetPages()->FindChild("Page")->FindChild("Symbol");
    ASSERT_NE(symbol, nullptr) << c.name;
    EXPECT_EQ(symbol->FindLeaf("BlockName")->GetRawData(), "Pumpe") << c.name;
    // Where the file system ignores case, the first two names are the same file, so each case has
    // to start without the one before it.
    fs::remove(path);
  }
}

// The form on saving follows the name, not what was read; neither form has escapes. A tree the form
// cannot give back is not written: the file stays as it was.
TEST_F(SymbolFilesTest, ASavedFileReadsBackAsItWasOrIsNotWritten) {
  const struct {
    const char* name;
    const char* text;
    // What Save must return. The file must load in every case, because reading goes by the
    // content: a name ending in ".infx" may hold the text form and the other way round.
    bool saved;
  } cases[] = {
      // XML read, text written: "[:" would start a node line.
      {"UserSettings.inf", " <Root><Pages>[:<Page></Page></Pages></Root>", true},
      // XML read and written: a leaf "Page" would come back as a page, "/a" as a closing line.
      {"Heizung.infx", "<Root><Pages>Page:x<Page></Page></Pages></Root>", true},
      {"Heizung.infx", "<Root><Pages>/a:x<Page>\r\nDisplayName:a:b\r\n</Page></Pages></Root>", true},
      // A text form file named for XML: "<" in a value ends the XML text; an empty node comes back as a
      // leaf.
      {"Leer.infx",
       "[Root]\r\n[Pages]\r\n[Page]\r\n[Symbol]\r\n[Section0]\r\n[ENDE_Section0]\r\n"
       "[ENDE_Symbol]\r\n[ENDE_Page]\r\n[ENDE_Pages]\r\n[ENDE_Root]\r\n",
       false},
      {"Text.infx",
       "[Root]\r\n[Pages]\r\n[Page]\r\nDisplayName:a<b\r\n[ENDE_Page]\r\n[ENDE_Pages]\r\n[ENDE_Root]\r\n",
       false},
      // XML read, text written: a node named with "]" or "ENDE_" ends its parent.
      {"UserSettings.inf", " <Root><Pages><a]b><c>1</c></a]b><Page></Page></Pages></Root>", false},
      {"UserSettings.inf", " <Root><Pages><ENDE_b><c>1</c></ENDE_b><Page></Page></Pages></Root>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = Write(dir_ / c.name, c.text);
    CSymbolFile file(path);
    ASSERT_TRUE(file.Load());
    std::string read;
    // The tree is written to a string before saving and again after reloading, with the same
    // arguments, so that equal strings mean equal trees whichever form the file took.
    file.GetRoot()->WriteToString(read, false, true, true, 0, ':');
    EXPECT_EQ(file.Save(), c.saved);
    if (!c.saved) {
      // A refused save must not touch the file, not even shorten it, so the comparison is with the
      // original bytes.
      EXPECT_EQ(ReadToolbarFile(path), c.text);
      continue;
    }
    CSymbolFile again(path);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetPageCount(), file.GetPageCount());
    std::string reread;
    again.GetRoot()->WriteToString(reread, false, true, true, 0, ':');
    EXPECT_EQ(reread, read);
  }
}

// Reading again hangs on the modification time alone. The new content with the old time stays
// unread, yet LoadFile returns true because the file is there and its definitions are usable.
TEST_F(SymbolFilesTest, FilesAreReadAgainOnlyWhenNewer) {
  const std::string path =
      Write(program_ + "Gas/g.inf", ToolbarText({"BlockName:Hahn\r\nDisplayName:alt\r\n"}));
  CSymbolFiles files;
  ASSERT_TRUE(files.LoadFile(path));
  const auto time = fs::last_write_time(path);
  Write(path, ToolbarText({"BlockName:Hahn\r\nDisplayName:neu\r\n"}));
  fs::last_write_time(path, time);
  // Cleared first, so that a 0 below proves nothing was read and the later 1 comes from the second
  // reading.
  files.SetChanged(0);
  EXPECT_TRUE(files.LoadFile(path));
  EXPECT_EQ(Shown(files, "Hahn"), "alt");
  EXPECT_EQ(files.GetChanged(), 0);
  // Two seconds keep the new time later even on file systems that store times coarsely.
  fs::last_write_time(path, time + std::chrono::seconds(2));
  EXPECT_TRUE(files.LoadFile(path));
  EXPECT_EQ(Shown(files, "Hahn"), "neu");
  EXPECT_EQ(files.GetChanged(), 1);
  // A file gone keeps its definitions away until it is back.
  const std::string aside = path + ".weg";
  // Renaming keeps the modification time. When the file returns it is no newer than at the last
  // reading, and its definitions must still come back.
  fs::rename(path, aside);
  EXPECT_FALSE(files.LoadFile(path));
  EXPECT_EQ(Shown(files, "Hahn"), "-");
  std::vector<CSymbolFile*> list;
  files.CollectFiles("G", list, "");
  EXPECT_TRUE(list.empty());
  fs::rename(aside, path);
  EXPECT_TRUE(files.LoadFile(path));
  EXPECT_EQ(Shown(files, "Hahn"), "neu");
  EXPECT_FALSE(files.LoadFile(dir_ / "fehlt.inf"));
}

TEST_F(SymbolFilesTest, GroupsCollectTheFilesOfTheirFolders) {
  Write(program_ + "Sanitaer/Generator_S.inf", ToolbarText({"BlockName:WZ\r\n"}));
  Write(program_ + "Sanitaer/Armaturen.inf", ToolbarText({"BlockName:S_460\r\n"}));
  Write(user_ + "Sanitaer/Generator_S_Eigene.inf", ToolbarText({"BlockName:S_76\r\n"}));
  Write(program_ + "Heizung/Generator_H.inf", ToolbarText({"BlockName:H_11\r\n"}));
  Write(user_ + "Heizung2/Generator_H.inf", ToolbarText({"BlockName:H_1105\r\n"}));
  CSymbolFiles files;
  files.Scan();
  auto collected = [&](const char* group, const char* subfolder) {
    // The list starts with a null entry to show that CollectFiles empties it first; a leftover
    // would be dereferenced in the loop below.
    std::vector<CSymbolFile*> list{nullptr};
    files.CollectFiles(group, list, subfolder);
    std::vector<std::string> names;
    for (CSymbolFile* file : list) names.push_back(file->GetPath().substr(dir_.path().size()));
    return names;
  };
  // The last argument works as the beginning of the file name. "Generator_S" therefore takes the
  // user's Generator_S_Eigene.inf too, after the program's file, but not Armaturen.inf, which only
  // the empty argument lets in.
  EXPECT_EQ(collected("S", "Generator_S"),
            (std::vector<std::string>{"/Support/Symbol Toolbars/Sanitaer/Generator_S.inf",
                                      "/User-Standards/Symbol Toolbars/Sanitaer/Generator_S_Eigene.inf"}));
  EXPECT_EQ(collected("S", "").size(), 3u);
  EXPECT_EQ(collected("H", ""),
            (std::vector<std::string>{"/Support/Symbol Toolbars/Heizung/Generator_H.inf"}));
  const std::string folder = "Heizung2";
  // The variable replaces the default folder "Heizung" for group H. It takes effect without
  // another scan, and folder names must match in full, since Heizung2 was not collected before.
  vars_->addString("MCDB_SYMBOLTB_DIRNAME_H", &folder, kVarsConfig);
  EXPECT_EQ(collected("H", ""),
            (std::vector<std::string>{"/User-Standards/Symbol Toolbars/Heizung2/Generator_H.inf"}));
}

// The second scan does nothing, so the file added in between stays unknown. With MCDB_MASTERMODE
// set the same call reads the folders again and finds it; the result is "" because the block has
// no display name.
TEST_F(SymbolFilesTest, ScansRepeatOnlyInMasterMode) {
  Write(program_ + "Gas/a.inf", ToolbarText({"BlockName:Hahn\r\n"}));
  CSymbolFiles files;
  files.Scan();
  Write(program_ + "Gas/b.inf", ToolbarText({"BlockName:Zaehler\r\n"}));
  files.Scan();
  EXPECT_EQ(Shown(files, "Zaehler"), "-");
  int master = 1;
  vars_->addInt("MCDB_MASTERMODE", &master, kVarsMemory);
  files.Scan();
  EXPECT_EQ(Shown(files, "Zaehler"), "");
}

TEST_F(SymbolFilesTest, WithoutTheSymbolPathTheModuleFoldersServe) {
  // This folder is never created, so the variable points nowhere and the roots must come from the
  // module paths instead.
  const std::string missing = dir_ / "fehlt";
  vars_->setString("SYMBOLE_PATH", &missing, kVarsConfig, 0);
  const SymbolToolbarRoots roots = GetSymbolToolbarRoots();
  EXPECT_EQ(roots.program, getModulePaths().supportFolder + "Symbol Toolbars/");
  EXPECT_EQ(roots.user, getModulePaths().userStandardsFolder + "Symbol Toolbars/");
}

// Works on the installed program folder instead of the test folder. Each group must have exactly
// one generator file, and every symbol on its pages needs a readable slide with at least one
// point, named after its block and stored in "Slides" beside the file.
TEST_F(SymbolFilesTest, TheInstalledGeneratorToolbarsHaveTheirSymbolsAndSlides) {
  const std::string base = MVK_PROGRAM_DIR "/Cad/Schema";
  vars_->setString("SYMBOLE_PATH", &base, kVarsConfig, 0);
  CSymbolFiles files;
  files.Scan();
  const struct {
    const char* group;
    std::vector<const char*> blocks;
  } cases[] = {{"S", {"HouseConnection", "WZ", "WWB_Direkt", "S_460", "TPeace", "ConnType_Einzel", "S_76"}},
               {"H", {"X_KESSEL_GAS", "Radiator", "FHManifold", "H_11", "H_PUMPE", "TPeace"}},
               {"G", {"G_HAE", "GasMeter", "G_GS", "X_UWH_V", "OutsideBuilding", "TPeace"}}};
  for (const auto& c : cases) {
    std::vector<CSymbolFile*> list;
    files.CollectFiles(c.group, list, std::string("Generator_") + c.group);
    ASSERT_EQ(list.size(), 1u) << c.group;
    const std::string slides = fs::path(list[0]->GetPath()).parent_path().string() + "/Slides/";
    std::vector<std::string> blocks;
    // FindChild with a node as second argument continues behind that node and returns null at the
    // end, which ends both loops.
    for (const CNode* page = list[0]->GetPages()->FindChild("Page"); page;
         page = list[0]->GetPages()->FindChild("Page", page))
      for (const CNode* symbol = page->FindChild("Symbol"); symbol;
           symbol = page->FindChild("Symbol", symbol)) {
        const std::string block = symbol->FindLeaf("BlockName")->GetRawData();
        blocks.push_back(block);
        schemecad::CSlide slide;
        EXPECT_EQ(slide.Read(nullptr, (slides + block + ".sld").c_str()), 1) << block;
        EXPECT_FALSE(slide.Points().empty()) << block;
      }
    // Only the listed blocks are required; a tool bar may hold others as well.
    for (const char* block : c.blocks)
      EXPECT_NE(std::find(blocks.begin(), blocks.end(), block), blocks.end()) << block;
  }
}

}  // namespace
