/*
 * Checks how the label module picks its definitions and drawing blocks, what a label run stores in
 * the drawing and what text ends up at a segment. The fixture starts the application on a
 * temporary drawing, and the tests then set the calculation method, write a definition file and
 * supply a text layer before they run the label command. The label object and the configuration
 * are shared by the whole process, so both are put back around each test.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "Config1988.h"
#include "CtrString.h"
#include "EntityUtil.h"
#include "Fliessweg.h"
#include "LayerGruppe.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "PotableCadApp.h"
#include "RegUtil.h"
#include "TwLabel.h"
#include "modelcore/LayerParts.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The module started on a drawing with its own user-standards folder.
class TwLabelTest : public CadTestDrawing {
 protected:
  // The module paths come first, so the application starts with the folders below the temporary
  // directory. The configuration is saved after initApp, which makes the started state the one
  // TearDown returns to.
  void SetUp() override {
    CadTestDrawing::SetUp();
    getModulePaths().initFromPath(dir.path() + "/Cad/Rohrnetz Trinkwasser/PotableCad_2k3x32.so");
    app_ = std::make_unique<PotableCadApp>(nullptr);
    vars_ = app_->vars();
    ASSERT_EQ(app_->initApp(), 0);
    saved_ = getC1988Config();
    ResetLabel();
  }
  // Undoes SetUp from the inside out: the services are unregistered while the application still
  // exists, and the drawing of the base class goes last.
  void TearDown() override {
    ResetLabel();
    getC1988Config() = saved_;
    setNetContainer(nullptr);
    app_->unRegisterServices();
    app_.reset();
    getModulePaths() = mvkModulePaths();
    CadTestDrawing::TearDown();
  }
  // getTwLabel hands out the same object at each call, so definitions and settings loaded by one
  // test would otherwise reach the next.
  static void ResetLabel() {
    getTwLabel().definitions.reset();
    getTwLabel().settings.reset();
  }
  // Writes a minimal definition with the single field DN. The folder is created first because an
  // output stream creates no directories, and the temporary stream closes at the end of its
  // statement, so the file is complete on return.
  void WriteLabelFile(const std::string& name) {
    const std::filesystem::path path = getModulePaths().userStandardsFolder + "Labels/" + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        << "[X]\nDATAVERSION:1\n[Beschrifterdaten]\nDN:1:int:DN:K\n[ENDE_Beschrifterdaten]\n[ENDE_X]\n";
  }
  // The preset text survives when the variable is not found, which tells a missing entry from an
  // empty one.
  std::string Stored(const char* key) {
    std::string value = "<missing>";
    vars_->getString(key, &value, kVarsDrawingFirst);
    return value;
  }
  // Here -1 stands for a missing entry, since 0 is a value the tests expect to be stored.
  int StoredInt(const char* key) {
    int value = -1;
    vars_->getInt(key, &value, kVarsDrawingFirst);
    return value;
  }

  TempFolder dir;
  // Must stay below dir, whose path its initialiser uses: members are initialised in the order of
  // their declaration.
  ostest::EnvVar registry{"MVK_REGISTRY_DIR", (dir.path() + "/registry").c_str()};
  os::RecordingMessageBoxHost boxes;
  std::unique_ptr<PotableCadApp> app_;
  // Belongs to app_ and must not be used after TearDown has reset it.
  MARVEKVARS* vars_ = nullptr;
  C1988Config saved_;
};

}  // namespace

TEST_F(TwLabelTest, DefinitionsAndBlocksFollowTheMethodUnlessSet) {
  struct Case {
    int method;
    const char* key;
    const char* left;
    const char* right;
  };
  mvkTwLabel& label = getTwLabel();
  // Key and blocks are chosen separately: kSvgw shares the key Tw_300 with kDin1988_300 but has
  // blocks of its own ending in _W3. kNone gives the same three names as kDin1988_3.
  for (const Case& c : {Case{C1988Config::kDin1988_3, "Tw", "TW_TSDefaultL", "TW_TSDefaultR"},
                        Case{C1988Config::kVewin, "Tw_Vewin", "TW_TSDefaultL_Vewin", "TW_TSDefaultR_Vewin"},
                        Case{C1988Config::kNone, "Tw", "TW_TSDefaultL", "TW_TSDefaultR"},
                        Case{C1988Config::kDin1988_300, "Tw_300", "TW_TSDefaultL_300", "TW_TSDefaultR_300"},
                        Case{C1988Config::kSvgw, "Tw_300", "TW_TSDefaultL_W3", "TW_TSDefaultR_W3"}}) {
    getC1988Config().method = c.method;
    EXPECT_EQ(label.getMediumKey(), c.key) << c.method;
    EXPECT_EQ(label.getBlockLeft(), c.left) << c.method;
    EXPECT_EQ(label.getBlockRight(), c.right) << c.method;
  }
  // The method is still kSvgw from the last pass, so these names have to win over Tw_300 and the
  // _W3 blocks.
  label.settings.dataKey = "Eigene";
  label.settings.blockLeft = "LINKS";
  label.settings.blockRight = "RECHTS";
  EXPECT_EQ(label.getMediumKey(), "Eigene");
  EXPECT_EQ(label.getBlockLeft(), "LINKS");
  EXPECT_EQ(label.getBlockRight(), "RECHTS");
}

TEST_F(TwLabelTest, WithoutDefinitionsOrLayerNothingIsLabelledAndTheSettingsStay) {
  getC1988Config().method = C1988Config::kDin1988_3;
  // The label command behind the desktop's label request.
  ASSERT_TRUE(getPotableCommands().runLabelSettings);
  EXPECT_FALSE(getPotableCommands().runLabelSettings());  // no ".label" file
  EXPECT_EQ(Stored("TW_LABEL_MODE"), "<missing>");

  WriteLabelFile("tw.label");
  // Drops boxes recorded so far, so that the count of one below belongs to the next call.
  boxes.boxes.clear();
  EXPECT_EQ(showLabelSettingsDialog(nullptr), 2);  // the drawing names no text layer parts
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Es ist kein Layer für Beschriftungen angegeben!");
  // A completed run stores 0 here; a missing entry reads as -1 and passes too.
  EXPECT_NE(StoredInt("TW_LABEL_MODE"), 0);
  EXPECT_EQ(getTwLabel().settings.mode, mvkLabelSettings().mode);
  EXPECT_EQ(getTwLabel().settings.lastSelectedLayer, "");
}

// With both the definition file and a text layer present the command succeeds, although the test
// adds no segment, and the settings are written to the drawing.
TEST_F(TwLabelTest, TheDesktopsLabelRequestLabelsTheNetworkOnItsTextLayer) {
  getC1988Config().method = C1988Config::kDin1988_3;
  WriteLabelFile("tw.label");
  layer("SAN_TXT");
  makeNetTestTextGroup({"SAN_TXT"});

  EXPECT_TRUE(getPotableCommands().runLabelSettings());
  EXPECT_EQ(StoredInt("TW_LABEL_MODE"), 0);
  EXPECT_EQ(StoredInt("TW_LABEL_FILTER"), 0);
  EXPECT_EQ(Stored("TW_LABEL_LASTSELLAYER"), "SAN_TXT");
  EXPECT_EQ(StoredInt("TW_LABEL_ANSICHTBESCHRIFTEN"), 0);
  EXPECT_EQ(StoredInt("TW_LABEL_BEZUGSLINIE"), 1);
  EXPECT_EQ(StoredInt("TW_LABEL_USERBLOCK"), 1);
}

TEST_F(TwLabelTest, SegmentsAreLabelledInThePrintLanguageAndTheLanguageIsBackAfterwards) {
  getC1988Config().method = C1988Config::kDin1988_3;
  WriteLabelFile("tw.label");
  // The word book turns "Nr." into "No.". The scan below is given the path without the ending .en.
  std::ofstream(dir.path() + "/Labels.en", std::ios::binary) << "Nr. <*> No.\r\n";
  CtrString::Reset();
  CtrString::scanMiniWordBooks((dir.path() + "/Labels").c_str());
  CtrString::setLanguage("de");
  CRegUtil::setPrintLanguage("en");
  // These are the block names that kDin1988_3 selects. The attribute TDL is where the finished
  // label text is read back from.
  for (const char* name : {"TW_TSDefaultL", "TW_TSDefaultR"}) {
    const cad::ObjectId id = block(name, {"TDL"});
    append(std::make_unique<cad::Line>(cad::Point3d(-20, -5, 0), cad::Point3d(20, 5, 0)), "0", id);
  }
  const int simple = 2;
  vars_->addInt("MCDB_ZEICHNUNGSTYP", &simple, kVarsDrawing);
  layer("SAN_TXT");
  makeNetTestTextGroup({"SAN_TXT"});
  mvkNetContainer& network = *getNetContainer();
  network.createSupplyList(std::make_unique<mvkNetFliessweg>());
  NetTestParts parts;
  // The pipe refers to the drawn line by its handle, and its two connections lie on the line's
  // ends at 0 and 1000.
  NetTestBauteil* pipe = parts.make(kTwRohr, 0, 0, objectIdToHandle(line("0", {0, 0, 0}, {1000, 0, 0})));
  pipe->addConnection(0, 0, 0);
  pipe->addConnection(1000, 0, 0);
  pipe->length = 2;
  mvkNetTeilstrecke* segment = network.firstFliessweg()->createTeilstrecke({pipe});
  segment->dimension.dn = 20;
  // The segment is made through the network's first flow path and then added to this second one;
  // release gives the path up to the network.
  auto path = std::make_unique<mvkNetFliessweg>();
  path->addTeilstrecke(segment);
  ASSERT_TRUE(network.addFliessweg(path.release()));

  EXPECT_EQ(showLabelSettingsDialog(nullptr), 1);
  const std::string label = segment->getLabelHandle();
  ASSERT_FALSE(label.empty());
  std::string text;
  ASSERT_TRUE(getBlockAttribute(label, "TDL", text));
  // Compares the nine characters of "No.1 DN20", so further text may follow. The English "No."
  // shows that the print language was used, while the next check finds "Nr." unchanged under the
  // language "de".
  EXPECT_EQ(text.substr(0, 9), "No.1 DN20");
  EXPECT_STREQ(CtrString::translate("Nr."), "Nr.");
  CtrString::Reset();
}

// The caller owns what createTwLabel returns, whereas getTwLabel keeps returning the one shared
// object. The runtime class must also be able to create the type from its class information alone.
TEST_F(TwLabelTest, ANewLabelObjectIsTheCallersAndNotTheModules) {
  std::unique_ptr<mvkTwLabel> made = createTwLabel();
  ASSERT_TRUE(made);
  EXPECT_NE(made.get(), &getTwLabel());
  EXPECT_EQ(&getTwLabel(), &getTwLabel());
  const mvkRuntimeClass& runtime = made->GetRuntimeClass();
  EXPECT_STREQ(runtime.className, "mvkTwLabel");
  std::unique_ptr<mvkNetObject> created = runtime.createObject();
  EXPECT_NE(dynamic_cast<mvkTwLabel*>(created.get()), nullptr);
}
