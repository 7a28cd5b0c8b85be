/*
 * Tests how a module file's path is split into names and folders, how unit strings become display
 * text, and how the program name goes in front of a report title. The path test reuses one object,
 * so each init call must also replace what the previous one left behind. The translation test
 * changes CtrString's shared state and therefore resets it before loading its word book and again
 * at the end.
 */
#include "CadTestDrawing.h"
#include "CtrString.h"
#include "ModulePaths.h"
#include "ReportData.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(mvkModulePaths, EntriesFromTheModuleFile) {
  mvkModulePaths paths;
  // Backslashes go in and forward slashes come out. The stem is the name cut at its "_", so
  // "Potable_x32" gives "Potable".
  paths.initFromPath("Root\\Cad\\Net\\Potable_x32.so");
  const char* expected[13] = {"",
                              "Potable_x32",
                              "Potable",
                              "Root/Cad/Net/",
                              "Root/Cad/Net/Potable_x32.so",
                              "Root/Cad/",
                              "Root/",
                              "Root/Cad/Net/Support/",
                              "Root/Cad/Net/User-Standards/",
                              "Root/Cad/Support/",
                              "Root/Cad/User-Standards/",
                              "Root/Support/",
                              "Root/User-Standards/"};
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(paths.entry(i), expected[i]) << i;
  // Valid indexes run from 1 to 12; both neighbours answer with an empty string.
  EXPECT_EQ(paths.entry(0), "");
  EXPECT_EQ(paths.entry(13), "");

  paths.initFromPath("/Potable.so");  // in the root folder
  EXPECT_EQ(paths.moduleName, "Potable");
  EXPECT_EQ(paths.moduleFolder, "/");
  // "/" has no parent, so both higher folders and the support folders derived from them stay
  // empty.
  for (int i : {5, 6, 9, 10, 11, 12}) EXPECT_EQ(paths.entry(i), "") << i;

  paths.initFromPath("Cad/_x.so");  // "_" at the start is no stem separator; a parent without a grandparent
  EXPECT_EQ(paths.moduleStem, "_x");
  EXPECT_EQ(paths.grandparentFolder, "");
  EXPECT_EQ(paths.grandparentSupportFolder, paths.parentSupportFolder);
  paths.initFromPath(".hidden");
  EXPECT_EQ(paths.moduleName, ".hidden");
  paths.init(nullptr);
  EXPECT_EQ(paths.modulePath, "");
}

TEST(getUnitText, TableOfUnits) {
  struct Case {
    const char* unit;
    const char* text;
  } cases[] = {{"m^3/h", "m3/h"},        {"m³/h", "m³/h"}, {"N·m", "N·m"}, {"1", ""},          {"", ""},
               {"l/(s*ha)", "l/(s ha)"}, {"W/m", "W/m"},   {"%%", "%%"},   {"mm WS", "mm WS"}, {"M", "M"}};
  for (const Case& c : cases) EXPECT_STREQ(getUnitText(c.unit), c.text) << c.unit;
  EXPECT_STREQ(getUnitText(nullptr), "");
}

TEST(getUnitText, TranslatesTheWholeKey) {
  TempFolder dir;
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // scanned.
  std::ofstream(dir.path() + "/Units.en") << "@Volstromeinheit@m3/h <*> cubic metres per hour\n";
  CtrString::Reset();
  CtrString::scanMiniWordBooks((dir.path() + "/Units").c_str());
  CtrString::setLanguage("en");
  // The unit is first simplified to "m3/h" and then looked up with its "@Volstromeinheit@" prefix.
  // "m3/s" has no entry and comes back untranslated.
  EXPECT_STREQ(getUnitText("m^3/h", true), "cubic metres per hour");
  EXPECT_STREQ(getUnitText("m3/s", true), "m3/s");
  CtrString::Reset();
}

TEST(addProgramNameToReport, WritesTheProgramLineWithTheTitle) {
  // A title that already names the program is not prefixed a second time.
  const struct {
    // The name counts as present when it stands as a word of its own: "Marvekrohr" merely shares
    // its letters and still gets the prefix.
    const char* title;
    const char* line;
  } cases[] = {{"Rohrnetz Trinkwasser", "Marvek Rohrnetz Trinkwasser"},
               {"Marvek Heizungsrohrnetz", "Marvek Heizungsrohrnetz"},
               {"Marvekrohr", "Marvek Marvekrohr"},
               {"", "Marvek "}};
  for (const auto& c : cases) {
    CDataTree node;
    addProgramNameToReport(&node, c.title);
    ASSERT_EQ(node.GetValues().size(), 1u);
    EXPECT_EQ(node.GetValues()[0].name, "PROGRAM");
    EXPECT_EQ(node.GetValues()[0].value, c.line) << c.title;
  }
  addProgramNameToReport(nullptr, "x");  // no node, nothing written
}

TEST(EditorCalls, ServedByStandIns) {
  EXPECT_EQ(getDwgName(), "");
  waitForReturn();  // returns at once
}

}  // namespace
