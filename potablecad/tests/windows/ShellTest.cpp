/*
 * Drives the potable water module from outside: through its application object, through the
 * configuration record that object brings into being, and through the library as the host would
 * load it. PotableShell gives each test a fresh application on an empty test drawing, and
 * PotableConfig goes one step further and starts it, so that the record exists. The medium groups,
 * the configuration and the chart caption are process-wide, so tests have to undo or reset what
 * they change. Settings travel between the record and two variable tables, one for the drawing and
 * one for the configuration, and most checks read those tables directly instead of trusting the
 * record.
 */
#include "../../../cadframework/tests/CadTestDrawing.h"
#include "Config1988.h"
#include "DrawingFiles.h"
#include "MarvekVars.h"
#include "ModuleObjects.h"
#include "PotableCadApp.h"
#include "cad/ClassDictionary.h"
#include "modelcore/LayerParts.h"
#include "os/Module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The application is built but not started here, so a test can prepare variables or a conflict
// before it calls initApp itself. vars_ is borrowed from app_ and must not be used once app_ is
// reset.
class PotableShell : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    app_ = std::make_unique<PotableCadApp>(nullptr);
    vars_ = app_->vars();
  }
  void TearDown() override {
    // Takes the medium group and the configuration record out of the process-wide state before the
    // application goes, or the next test would start with them. This also runs after a test that
    // has already unregistered, and after a start that failed, so the call has to bear both.
    app_->unRegisterServices();
    app_.reset();
    CadTestDrawing::TearDown();
  }
  // The preset "<missing>" keeps an absent key apart from one stored with an empty text, provided
  // getString leaves the value alone when it finds nothing.
  std::string Text(const char* key, int scope = kVarsDrawing) {
    std::string value = "<missing>";
    vars_->getString(key, &value, scope);
    return value;
  }
  // Tries all three value types because the callers' keys are of mixed type and a lookup names the
  // type it wants.
  bool Has(const char* key, int scope = kVarsDrawing) {
    std::string s;
    int i = 0;
    double d = 0;
    return vars_->getString(key, &s, scope) || vars_->getInt(key, &i, scope) ||
           vars_->getDouble(key, &d, scope);
  }
  std::unique_ptr<PotableCadApp> app_;
  MARVEKVARS* vars_ = nullptr;
};

TEST_F(PotableShell, InitAppRegistersTheMediumGroupOnceAndTheDrawingSettings) {
  // Stored before the start, so the later check on LAYER_TW_TWK proves that initApp fills gaps
  // only: the existing "S_TWK" stays, while LAYER_TW_TEXT is created empty.
  const std::string existing = "S_TWK";
  vars_->addString("LAYER_TW_TWK", &existing, kVarsDrawing);
  ASSERT_EQ(app_->entryPoint(MvkAppDbx::kInitAppMsg, nullptr), 0);
  const mvkMediumGroup* group = CMediumGroups::GetInstance()->GetGroup("MG_TW");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->trade, "S");
  std::vector<std::string> keys;
  // Joining the three fields into one text compares content and order in a single check, and a
  // mismatch prints the whole attribute.
  for (const auto& a : group->attributes) keys.push_back(a.key + "=" + a.displayName + "=" + a.lineTypeKeys);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"KW=Kaltwasser=TWK;TWKE;TWKR;FEL", "WW=Warmwasser=TWW",
                                      "MW=Mischwasser=TWM", "RW=Ringleitung=TWR", "ZK=Zirkulation=TWZ"}));
  EXPECT_EQ(app_->initApp(), 0);  // a second start adds nothing
  EXPECT_EQ(CMediumGroups::GetInstance()->GetGroup("MG_TW")->attributes.size(), 5u);
  EXPECT_EQ(Text("LAYER_TW_TWK"), "S_TWK");
  EXPECT_EQ(Text("LAYER_TW_TEXT"), "");
  EXPECT_EQ(vars_->getIntValue("TW_BUILDINGMAX", kVarsDrawing), 1);
  EXPECT_EQ(vars_->getIntValue("TW_MODE", kVarsDrawing), 0);
  EXPECT_EQ(vars_->getDoubleValue("ZEICHNUNGSEINHEIT", kVarsDrawing), 1.0);
  ASSERT_TRUE(getC1988ConfigPtr());  // the module's records exist
  app_->unRegisterServices();
  // Unregistering has to undo both results of the start, the shared group and the record behind
  // the pointer.
  EXPECT_FALSE(CMediumGroups::GetInstance()->FindGroup("MG_TW", "", ""));
  EXPECT_FALSE(getC1988ConfigPtr());
}

TEST_F(PotableShell, AFailingBaseRegistersNothing) {
  // This object registers its services first, which makes the start below fail with 3. Neither the
  // group nor a drawing default may be left behind by that failed start.
  MvkAppDbx other("PotableCad12", nullptr);
  ASSERT_EQ(other.registerServices(), 0);
  EXPECT_EQ(app_->initApp(), 3);
  EXPECT_FALSE(CMediumGroups::GetInstance()->FindGroup("MG_TW", "", ""));
  EXPECT_FALSE(Has("TW_BUILDINGMAX"));
}

TEST_F(PotableShell, ANewDrawingKeepsAtMostItsCapturedNetwork) {
  ASSERT_EQ(app_->initApp(), 0);
  // The level is capped at 1, not set to 1: 3 and 4 drop to 1, 1 stays, and 0 is not raised.
  for (auto [before, after] : {std::pair{3, 1}, {4, 1}, {1, 1}, {0, 0}}) {
    getC1988Config().calcLevel = before;
    EXPECT_EQ(app_->entryPoint(MvkAppDbx::kLoadDwgMsg, nullptr), 0);
    EXPECT_EQ(getC1988Config().calcLevel, after) << before;
  }
}

TEST(PotableHelp, DialogTemplatesMapToTheirTopics) {
  // A mapped topic sits in the upper 16 bits with a zero lower half, so 8091 becomes 530251776.
  // 26128 comes back unchanged, and an id without a topic gives 0.
  EXPECT_EQ(mapPotableDialogHelpId(30003), 8091u * 65536u);
  EXPECT_EQ(mapPotableDialogHelpId(254), 8137u * 65536u);
  EXPECT_EQ(mapPotableDialogHelpId(26128), 26128u);
  EXPECT_EQ(mapPotableDialogHelpId(4711), 0u);
}

TEST(PotableMethods, NamesFilesAndPressureUnits) {
  EXPECT_EQ(getMethodName(2), "");
  EXPECT_EQ(getMethodVolFile(7), "");
  EXPECT_EQ(getMethodName(3), "DIN 1988-300/ EN 806");
  EXPECT_EQ(getMethodVolFile(4), "SVGW_W3.vol");
  // checkMethod derives the unit from the method alone. Methods without an entry of their own,
  // such as 9, end at unit 1 like method 0, so a unit left by the previous round must not survive.
  for (auto [method, unit] : {std::pair{0, 1}, {1, 4}, {2, 1}, {3, 5}, {4, 4}, {9, 1}}) {
    getC1988Config().method = method;
    checkMethod();
    EXPECT_EQ(getC1988Config().pressureUnit, unit) << method;
  }
  // The record is shared by the whole process and this test has no fixture to restore it; without
  // the reset the last method, 9, would leak into later tests.
  getC1988Config().SetDefaults();
}

// Starts the application so that Load and Save have a record to work on. A failed assertion in
// SetUp skips the test body, so config_ is never null there; it stays valid until the base
// TearDown unregisters.
class PotableConfig : public PotableShell {
 protected:
  void SetUp() override {
    PotableShell::SetUp();
    ASSERT_EQ(app_->initApp(), 0);
    config_ = getC1988ConfigPtr();
    ASSERT_TRUE(config_);
  }
  C1988Config* config_ = nullptr;
};

TEST_F(PotableConfig, LoadOnANewDrawingCreatesEveryKeyWithItsDefault) {
  ASSERT_TRUE(config_->Load());
  EXPECT_EQ(config_->method, 3);
  // Follows from method 3, the same pairing checkMethod gives.
  EXPECT_EQ(config_->pressureUnit, 5);
  for (const char* key : {"HERSTELLER_STL1988", "TW_Z_MAXVENTILDP", "TW_VERFAHREN", "TW_VMAXFLEX", "GEBAEUDE",
                          "TW_HFAKTOR", "TW_ZIRK_DELTA_T", "TW_BEZ_RAEUME", "INLINER_MAXDN"})
    EXPECT_TRUE(Has(key)) << key;
  EXPECT_EQ(Text("HERSTELLER_STL1988"), "M1988STL");
  EXPECT_EQ(vars_->getDoubleValue("TW_TEMPERATUR_WW", kVarsDrawing), 333.15);
  EXPECT_TRUE(Has("ALWAYS_RECALCMAT", kVarsConfig));
  EXPECT_FALSE(Has("TW_DRUCKEINHEIT"));  // written only
}

TEST_F(PotableConfig, SharedKeysComeFromTheConfigurationTableAndSmallInnerPipesGrow) {
  const std::string zeta = "MARVEK;CU;RefZeta_Metall#";
  vars_->addString("TW_ZETA_TO_SYSTEM", &zeta, kVarsConfig);
  // An inner pipe limit of 20 is raised to 32 on loading, while 25 is accepted as it stands.
  for (auto [stored, loaded] : {std::pair{20, 32}, {25, 25}}) {
    const int value = stored;
    // A result of 1 is taken to mean that the key is already there, as in the second round, and
    // the value is then overwritten instead.
    if (vars_->addInt("INLINER_MAXDN", &value, kVarsDrawing) == 1)
      vars_->setInt("INLINER_MAXDN", &value, kVarsDrawing);
    config_->Load();
    EXPECT_EQ(config_->inlinerMaxDn, loaded) << stored;
  }
  EXPECT_EQ(config_->zetaToSystem, zeta);
  EXPECT_EQ(Text("TW_ZETA_TO_SYSTEM"), zeta);  // now in the drawing too
}

TEST_F(PotableConfig, NameListsSaveAndLoadRoundTrip) {
  const std::string rooms = "Bad;Küche";
  vars_->addString("TW_BEZ_RAEUME", &rooms, kVarsDrawing);
  config_->Load();
  EXPECT_EQ(config_->raumNames, (std::vector<std::string>{"Bad", "Küche"}));
  // A key without names must load as an empty list, not as a list holding one empty name.
  EXPECT_TRUE(config_->strangNames.empty());
  config_->vMax1 = 1.25;
  config_->strangNames = {"S1", "S2"};
  config_->buildingType = 4;
  config_->Save();
  EXPECT_EQ(Text("TW_BEZ_STRAENGE"), "S1;S2");
  EXPECT_TRUE(Has("TW_DRUCKEINHEIT") == false);  // Save creates no missing key
  // A second record has only the drawing to read from, so equal values prove that Save stored them
  // and not merely that config_ still holds them.
  C1988Config again;
  again.Load();
  EXPECT_EQ(again.vMax1, 1.25);
  EXPECT_EQ(again.strangNames, config_->strangNames);
  EXPECT_EQ(again.buildingType, 4);
  EXPECT_EQ(again.WriteSettingsText(), config_->WriteSettingsText());
  // The global ambient values are read, never written.
  const int delta = 7;
  // The drawing gets 7 while the record holds 2; after Save the drawing must still say 7.
  vars_->setInt("TW_ZIRK_DELTA_T", &delta, kVarsDrawing);
  config_->zirkDeltaT = 2;
  config_->Save();
  EXPECT_EQ(vars_->getIntValue("TW_ZIRK_DELTA_T", kVarsDrawing), 7);
  const int unit = 0;
  // Once the key exists, Save does update it: the stored 0 becomes 5, the unit that goes with the
  // loaded method.
  vars_->addInt("TW_DRUCKEINHEIT", &unit, kVarsDrawing);
  config_->Save();
  EXPECT_EQ(vars_->getIntValue("TW_DRUCKEINHEIT", kVarsDrawing), 5);
}

TEST_F(PotableConfig, AnOlderDrawingsSettingsAreTakenOverOnceAndThePointGoes) {
  addRegApp("MARVEK_1988");
  auto point = std::make_unique<cad::Point>(cad::Point3d(3.4, 3.4, 3.4));
  // The chain opens with the application name, then alternates a 1000 text naming the setting with
  // its value, whose group code gives the type: 1010 a point, 1040 a real, 1070 a 16-bit integer.
  // The building type travels in the x of a point. The unknown name at the end must not disturb
  // the settings before it.
  cad::ResBufPtr data = cad::chainFromItems({{1001, std::string("MARVEK_1988")},
                                             {1000, std::string("GEBAEUDE")},
                                             {1010, cad::Point3d(99, 0, 0)},
                                             {1000, std::string("VMAX4")},
                                             {1040, 1.7},
                                             {1000, std::string("STRANG")},
                                             {1000, std::string("R1;R2")},
                                             {1000, std::string("UNBEKANNT")},
                                             {1070, int16_t(5)}});
  ASSERT_EQ(point->setXData(data.get()), cad::eOk);
  cad::ObjectId pointId = append(std::move(point), "MARVEK");
  config_->Load();
  EXPECT_EQ(config_->buildingType, 1);  // 99 is no building type
  // The value passes through a float on its way, so it equals 1.7f widened to double, about
  // 1.70000005, and a comparison with plain 1.7 would fail.
  EXPECT_EQ(config_->vMaxD, static_cast<double>(1.7f));
  EXPECT_EQ(vars_->getDoubleValue("TW_VMAXD", kVarsDrawing), static_cast<double>(1.7f));
  EXPECT_EQ(config_->strangNames, (std::vector<std::string>{"R1", "R2"}));
  EXPECT_EQ(Text("TW_BEZ_STRAENGE"), "R1;R2");
  cad::ObjectPointer<cad::Point> gone(pointId, cad::OpenMode::kForRead);
  EXPECT_FALSE(gone);
  // A later change survives the next load: the point is no longer there to win.
  config_->vMax1 = 3.5;
  config_->Save();
  config_->Load();
  EXPECT_EQ(config_->vMax1, 3.5);
}

TEST_F(PotableConfig, TheDrawingTypeGivesTheHeightMode) {
  config_->calcLevel = 3;
  struct Case {
    int stored;  // -1: none
    short mode;
    int level;
  } cases[] = {{-1, 1, 3}, {2, 2, 1}, {5, 2, 1}, {3, 1, 1}};
  // The case without a stored type has to come first, since the later rounds leave the key in the
  // drawing. A stored type lowers the level from 3 to 1 even when the mode stays the same, as
  // between types 2 and 5; without one the level is kept.
  for (const Case& c : cases) {
    if (c.stored >= 0 && vars_->addInt("MCDB_ZEICHNUNGSTYP", &c.stored, kVarsDrawing) == 1)
      vars_->setInt("MCDB_ZEICHNUNGSTYP", &c.stored, kVarsDrawing);
    config_->calcLevel = 3;
    config_->ApplyDrawingType();
    EXPECT_EQ(config_->componentHeightMode, c.mode) << c.stored;
    EXPECT_EQ(config_->calcLevel, c.level) << c.stored;
  }
}

// The installed module: the host's messages reach its application object, which registers the
// class "PotableCadApp" and the medium group.
TEST_F(CadTestDrawing, TheInstalledModuleAnswersTheHost) {
  os::HMODULE module = os::LoadLibrary(POTABLECAD_MODULE);
  ASSERT_TRUE(module);
  auto entry = reinterpret_cast<int (*)(int, void*)>(os::GetProcAddress(module, "acrxEntryPoint"));
  ASSERT_TRUE(entry);
  // Checked before any message is sent: loading the library alone must make the class known.
  EXPECT_TRUE(cad::findClass("PotableCadApp"));
  EXPECT_EQ(entry(MvkAppDbx::kInitAppMsg, nullptr), 0);
  // The group is looked up from the test program, so module and test have to share one
  // CMediumGroups instance.
  EXPECT_TRUE(CMediumGroups::GetInstance()->FindGroup("MG_TW", "WW", ""));
  EXPECT_EQ(entry(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
  EXPECT_FALSE(CMediumGroups::GetInstance()->FindGroup("MG_TW", "", ""));
}

}  // namespace

namespace {

TEST(PotableModuleObjects, ProfileReportTreesAndChartCaption) {
  CModuleProfile& profile = getModuleProfile();
  profile.Fill();
  EXPECT_EQ(profile.stockListKey, "M1988STL");
  EXPECT_EQ(profile.manufacturerKey, "MARVEK");
  EXPECT_EQ(profile.userCatalogueKey, "RN_USER");
  EXPECT_EQ(profile.GetReportTitle(), "Marvek Trinkwasserberechnung");
  int count = 0;
  const char* const* names = potableReportTreeNames(count);
  ASSERT_EQ(count, 27);
  EXPECT_STREQ(names[0], "TW_Berechnung");
  EXPECT_STREQ(names[26], "ZPumpen");
  // Each listed name must lead to a tree, so a name added to the list without its tree fails here.
  for (int i = 0; i < count; ++i) EXPECT_TRUE(getPotableReportTree(names[i])) << names[i];
  EXPECT_NE(getPotableReportTree("TW_Berechnung"), getPotableReportTree("ZPumpen"));
  EXPECT_EQ(getPotableReportTree("Unbekannt"), nullptr);
  // The function hands out a reference to shared text, which makes the assignment visible to the
  // next call and leaves it set after this test.
  chartTextInfo() = "Kennlinie";
  EXPECT_EQ(chartTextInfo(), "Kennlinie");
}

}  // namespace
