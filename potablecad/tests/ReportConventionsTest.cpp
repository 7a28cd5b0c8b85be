/*
 * Checks how a printout is filled from the report tree, how its pages are counted and how it is
 * exported as text, and adds small tests of calculation records. The fixture points the module
 * paths at a temporary folder and writes one layout for the device and one for text. Fill adds a
 * node to the tree through fillPotableReport; the export takes the same function as its callback.
 * Engine and tree outlive a single test, so the tree is emptied before and after each one.
 */
#include "../../platform/os/tests/TestSupport.h"
#include "CalcRecords.h"
#include "Fliessweg.h"
#include "ModuleObjects.h"
#include "ModulePaths.h"
#include "NetBauteil.h"
#include "PrintEngine.h"
#include "PrintEngineHolder.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "gfx/DC.h"
#include "os/FileSystem.h"
#include "ui/PrintInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A mask of one page: a caption and the value NAME of the report's node.
std::vector<std::string> ReportConventionsMask(const std::string& caption) {
  return {"VER(2.0)",
          "DOC(0,700)",
          "PAG(Test,0)",
          "FRM(Seite,990,0)",
          "OBJ(0," + caption +
              ",Arial,10,40,40,660,30,30,50,620,20,0,1,2,0,1,0,0,0,0,STATIC,0,0,0,255,255,255,0,0,-1,-1,1,0)",
          "OBJ(0,<*E*>,Arial,10,40,40,660,60,60,80,620,20,0,1,2,0,0,0,0,0,0,NAME,0,0,0,255,255,255,0,0,-1,-1,"
          "1,0)",
          "PAG(%EOF,0)"};
}

PrintEngineHolder& ReportConventionsHolder() {
  // Built on first use and kept until the program ends, so the engine's state carries over from
  // one fill to the next.
  static PrintEngineHolder holder;
  return holder;
}
CPrintEngine* ReportConventionsEngine() {
  return getPrintEngineOf(ReportConventionsHolder());
}

// Holds the address of the getter, so initialising this constant does not yet create the engine.
const PotablePrintout kTestPrintout{&ReportConventionsEngine, "TW_Berechnung", "%sTestDruck.prx",
                                    "%sTXT_TestDruck.prx"};

// A module folder of its own with the printout's two layouts.
class ReportConventions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The paths are shared state behind a reference. They are copied before initFromPath
    // overwrites them, and TearDown puts the copy back.
    saved_ = getModulePaths();
    getModulePaths().initFromPath(folder_.path() + "/PotableCad_2k3x32.so");
    // Read only after initFromPath, which makes the folder lie under the temporary one.
    layouts_ = getModulePaths().userStandardsFolder + "PrintLayouts/";
    std::filesystem::create_directories(layouts_);
    ASSERT_TRUE(writeMaskFile(layouts_ + "TestDruck.prx", ReportConventionsMask("Druck")));
    ASSERT_TRUE(writeMaskFile(layouts_ + "TXT_TestDruck.prx", ReportConventionsMask("Textausgabe")));
    tree().cleanUp();
  }
  void TearDown() override {
    tree().cleanUp();
    getModulePaths() = saved_;
  }
  static CDataTree& tree() { return *getPotableReportTree("TW_Berechnung"); }
  // Each call supplies one node with the value Wert, so the page count tells how many calls' nodes
  // are in the tree. The unnamed vector is there to match the export's callback signature.
  static bool Fill(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
    return fillPotableReport(kTestPrintout, dc, info, pages,
                             [](CDataTree& t) { t.AddChild()->AddValue("NAME", std::string("Wert")); });
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static int Count(const std::string& text, const std::string& word) {
    int n = 0;
    // The search resumes one character after the last hit, so overlapping matches count as well.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
  }

  ostest::TempDir folder_{"reportconventions"};
  mvkModulePaths saved_;
  std::string layouts_;
};

TEST_F(ReportConventions, AFillForTheDeviceLoadsItsLayoutAndEmptiesTheData) {
  // A leftover node: had it stayed, the fill would end with two children instead of one.
  tree().AddChild()->AddValue("ALT", std::string("alt"));
  std::unique_ptr<gfx::DC> dc = gfx::DC::CreateCompatibleDC();
  ui::CPrintInfo info;
  int pages = -1;
  ASSERT_TRUE(Fill(dc.get(), &info, nullptr, &pages));
  EXPECT_EQ(pages, 1);
  ASSERT_EQ(tree().GetChildren().size(), 1u);  // the old node went
  EXPECT_EQ(tree().GetChildren()[0]->GetValues()[0].name, "NAME");
  EXPECT_EQ(ReportConventionsEngine()->GetMaskFolder() + "TestDruck.prx", layouts_ + "TestDruck.prx");
}

TEST_F(ReportConventions, AFillWithoutDeviceKeepsTheLayoutAndTheData) {
  std::unique_ptr<gfx::DC> dc = gfx::DC::CreateCompatibleDC();
  ui::CPrintInfo info;
  int pages = 0;
  // This fill with a device loads the layout that the next one, without a device, relies on.
  ASSERT_TRUE(Fill(dc.get(), &info, nullptr, &pages));
  pages = -1;
  ASSERT_TRUE(Fill(nullptr, &info, nullptr, &pages));  // print information alone is not enough
  EXPECT_EQ(tree().GetChildren().size(), 2u);
  EXPECT_EQ(pages, 2);  // the layout kept: a page for each node
}

TEST_F(ReportConventions, OnlyTheTextFormatExports) {
  const std::string target = folder_.path() + "/bericht.txt";
  int pages = 3;
  // Another format returns before Fill is called: the count stays 3, no file appears and the tree
  // remains empty.
  exportPotableReportText(kTestPrintout, "XLS", target, nullptr, &pages, &Fill);
  EXPECT_EQ(pages, 3);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(tree().GetChildren().empty());
}

TEST_F(ReportConventions, ACountOfZeroReplacesTheFileAndAHigherCountAppends) {
  const std::string target = folder_.path() + "/bericht.txt";
  {
    std::ofstream old(target);
    old << "alte Zeile\n";
  }
  int pages = 0;
  exportPotableReportText(kTestPrintout, "TXT", target, nullptr, &pages, &Fill);
  EXPECT_EQ(pages, 1);
  std::string text = Read(target);
  EXPECT_EQ(text.find("alte Zeile"), std::string::npos);
  EXPECT_EQ(Count(text, "Textausgabe"), 1);
  EXPECT_EQ(Count(text, "Wert"), 1);
  EXPECT_EQ(Count(text, "Druck\n"), 0);  // the text layout, not the print layout

  // A count above zero means that pages already exist, so the text is added to the file and 3
  // becomes 4. A single new page also shows that the first export's node is gone from the tree.
  pages = 3;
  exportPotableReportText(kTestPrintout, "TXT", target, nullptr, &pages, &Fill);
  EXPECT_EQ(pages, 4);
  text = Read(target);
  EXPECT_EQ(Count(text, "Textausgabe"), 2);
  EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
}

TEST_F(ReportConventions, TheExportKeepsTheFilesMode) {
  for (unsigned mode : {0600u, 0660u}) {
    // to_string writes the mode in decimal, so 0600 gives bericht384.txt and 0660 gives
    // bericht432.txt.
    const std::string target = folder_.path() + "/bericht" + std::to_string(mode) + ".txt";
    // The temporary stream closes at the end of the statement, so the file exists before chmod.
    // Setting the mode explicitly makes the test independent of the umask.
    std::ofstream(target) << "alte Zeile\n";
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    // pages is a copy for each round, so the export may change it without disturbing the loop. The
    // failure text therefore shows the count after the export.
    for (int pages : {0, 3}) {  // replaced, then appended
      exportPotableReportText(kTestPrintout, "TXT", target, nullptr, &pages, &Fill);
      EXPECT_EQ(ostest::FileMode(target), mode) << pages;
    }
    EXPECT_EQ(Count(Read(target), "Textausgabe"), 2);
  }
}

TEST_F(ReportConventions, ATextExportAfterAPrintDoesNotUseItsDeviceContext) {
  {
    // The inner block destroys this context before the export starts. The engine lives on, so a
    // pointer kept from the print would dangle.
    std::unique_ptr<gfx::DC> printer = gfx::DC::CreateCompatibleDC();
    ui::CPrintInfo info;
    int pages = 0;
    ASSERT_TRUE(Fill(printer.get(), &info, nullptr, &pages));
  }  // the print's context is gone
  int pages = 0;
  exportPotableReportText(kTestPrintout, "TXT", folder_.path() + "/nachher.txt", nullptr, &pages, &Fill);
  EXPECT_EQ(pages, 1);
}

TEST_F(ReportConventions, AnUnwritableTargetKeepsTheCount) {
  int pages = 2;
  // The folder fehlt is never created, so the file cannot be opened and the count must stay 2.
  exportPotableReportText(kTestPrintout, "TXT", folder_.path() + "/fehlt/bericht.txt", nullptr, &pages,
                          &Fill);
  EXPECT_EQ(pages, 2);
}

TEST_F(ReportConventions, AMissingOrDamagedLayoutGivesNoPagesAndNoCrash) {
  // The cast gives both list elements the type const char*, without which the loop's list type
  // could not be deduced. Null stands for a layout that is absent, the text for one cut off in the
  // middle of its entries.
  for (const char* content : {static_cast<const char*>(nullptr), "OBJ(0,\x01\x02(((\n\xff\xfePAG("}) {
    for (const char* name : {"TestDruck.prx", "TXT_TestDruck.prx"}) {
      std::filesystem::remove(layouts_ + name);
      if (content) std::ofstream(layouts_ + name, std::ios::binary) << content;
    }
    std::unique_ptr<gfx::DC> dc = gfx::DC::CreateCompatibleDC();
    ui::CPrintInfo info;
    int pages = -1;
    // A layout without usable pages is no failure: Fill still returns true, and pages goes from -1
    // to 0.
    EXPECT_TRUE(Fill(dc.get(), &info, nullptr, &pages));
    EXPECT_EQ(pages, 0) << (content ? "damaged" : "missing");
    const std::string target = folder_.path() + "/leer.txt";
    pages = 0;
    exportPotableReportText(kTestPrintout, "TXT", target, nullptr, &pages, &Fill);
    EXPECT_EQ(pages, 0);
  }
}

TEST(FlowPathBalanceTest, SumsAndRemainder) {
  FlowPathBalance b;
  b.afterWaterMeter = 1;
  b.minSupplyPressure = 400000;
  b.pumpIncrease = 50000;
  b.waterMeter = 1000;
  b.geodeticDifference = 2000;
  b.filter = 300;
  b.softening = 400;
  b.dosing = 500;
  b.waterHeater = 600;
  b.otherApparatus = 700;
  b.minFlowPressure = 100000;
  b.pipes = 99999;  // not in the sums
  b.singleResistances = 8000;
  // The seven losses from water meter to other apparatus make 5500, and the minimum flow pressure
  // of 100000 brings the sum to 105500. Single resistances are left out here and subtracted only
  // in the remainder: 450000 - 105500 - 8000 = 336500.
  EXPECT_FLOAT_EQ(b.sumLosses(), 105500);
  EXPECT_FLOAT_EQ(b.remainder(), 450000 - 105500 - 8000);
  b.clear();
  EXPECT_EQ(b.afterWaterMeter, 0);
  EXPECT_EQ(b.sumLosses(), 0);
  EXPECT_EQ(b.remainder(), 0);
}

TEST(ZusatzRecordTest, ResetGivesItsStartValues) {
  ZusatzRecord r;
  // Fields are dirtied first so that Reset has something to undo. Its start values are not all
  // zero: values[3] goes back to 100.
  r.values[0] = r.values[3] = 7;
  r.ints[2] = r.ints[5] = 9;
  r.flag = 1;
  r.lastValue = 4;
  r.Reset();
  EXPECT_EQ(r.values[0] + r.values[1] + r.values[2], 0);
  EXPECT_EQ(r.values[3], 100.0f);
  for (int32_t i : r.ints) EXPECT_EQ(i, 0);
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(r.lastValue, 0);
}

// A null path and a path that has no end component give the same empty name, so a caller needs no
// check of its own.
TEST(EndComponentNameTest, EmptyWithoutEndComponent) {
  EXPECT_EQ(getEndComponentName(nullptr), "");
  mvkNetFliessweg path;
  EXPECT_EQ(getEndComponentName(&path), "");
}

}  // namespace
