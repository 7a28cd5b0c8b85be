/*
 * Checks small helpers that turn settings, drawing data and database records into texts, keys and
 * choices. Nearly all work on tables of cases, each run through one helper. Much of the input is
 * process-wide, such as the configuration, the drawing variables, the material database and the
 * pipe tables, so a guard object or a fixture sets it up and puts it back. Where a helper writes
 * to output parameters, they are filled with odd values first, which shows that old content is
 * replaced.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "ArticleDb.h"
#include "Config1988.h"
#include "MarvekVars.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "ModuleHelpers.h"
#include "PipeTableObjects.h"
#include "modelcore/LayerParts.h"
#include "os/MessageBox.h"
#include "pipetables/PipeTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace {
// The configured method and pressure unit for one test.
class ModuleHelpersConfig {
 public:
  ModuleHelpersConfig(int method, int pressureUnit) : saved_(getC1988Config()) {
    getC1988Config().method = method;
    getC1988Config().pressureUnit = pressureUnit;
  }
  // Restores the whole configuration, not just the two values set above, and does so even when a
  // failed ASSERT leaves the test early. Tests may therefore change other settings while the guard
  // lives.
  ~ModuleHelpersConfig() { getC1988Config() = saved_; }

 private:
  C1988Config saved_;
};
}  // namespace

TEST(ModuleHelpers, PressureFormatsAndUnits) {
  ModuleHelpersConfig config(C1988Config::kDin1988_300, 5);
  struct Case {
    // A value of -1 means "not given". For decimals the unit's own default applies, so unit 2
    // gives "%.4f", while 3 decimals give "%.3f". For the unit the configured one applies, here 5,
    // hence "%.1f" and "hPa". An unknown unit such as 6 gives an empty format even with decimals
    // given.
    int decimals, unit;
    const char* format;
  } cases[] = {{-1, 2, "%.4f"}, {2, 0, "%.2f"},  {-1, 0, "%.0f"}, {-1, 1, "%.1f"},
               {-1, 3, "%.0f"}, {-1, 4, "%.2f"}, {-1, 5, "%.1f"}, {3, 2, "%.3f"},
               {0, 2, "%.0f"},  {-1, 6, ""},     {2, 6, ""},      {-1, -1, "%.1f"}};
  for (const Case& c : cases)
    EXPECT_EQ(getPressureFormat(c.decimals, c.unit), c.format) << c.decimals << " " << c.unit;
  EXPECT_EQ(getPressureUnitText(0), "Pa");
  EXPECT_EQ(getPressureUnitText(2), "bar");
  EXPECT_EQ(getPressureUnitText(-1), "hPa");
  EXPECT_EQ(getPressureUnitText(6), "");
}

TEST(ModuleHelpers, MediumAndBuildingTexts) {
  EXPECT_EQ(getMediumName(1), "Kaltwasser");
  EXPECT_EQ(getMediumName(2), "Warmwasser");
  EXPECT_EQ(getMediumName(3), "Mischwasser");
  EXPECT_EQ(getMediumName(8), "Zirkulation");
  // A medium without a name gives "-", not an empty text.
  EXPECT_EQ(getMediumName(16), "-");
  EXPECT_EQ(getBuildingTypeText(0), "Löschwasser");
  EXPECT_EQ(getBuildingTypeText(5), "Krankenhaus (Bettenstation)");
  EXPECT_EQ(getBuildingTypeText(10), "SVGW W3 Diagramm 1");
  EXPECT_EQ(getBuildingTypeText(11), "Gebäudevoreinstellung");
  // An index out of range gives the same text as 11, the building default.
  EXPECT_EQ(getBuildingTypeText(-1), "Gebäudevoreinstellung");
}

TEST(ModuleHelpers, LineTypeKeysByMethod) {
  // Untranslated, a "@Section@Default" text shows its default part.
  struct Case {
    // Media 33 and 34 give the same keys as 1 and 2, while 32 alone has its own. Medium 2 and
    // medium 3 differ in the first column but share "PWH" in the second.
    int medium;
    const char* din;
    const char* en;
  } cases[] = {{1, "TWK", "PWC"},   {2, "TWW", "PWH"}, {3, "TWM", "PWH"},
               {8, "TWZ", "PWH-C"}, {32, "TWR", "R"},  {33, "TWK", "PWC"},
               {34, "TWW", "PWH"},  {16, "", ""},      {0, "", ""}};
  for (int method : {0, 1, 2, 3, 4}) {
    ModuleHelpersConfig config(method, 1);
    for (const Case& c : cases) {
      // Methods 0 and 1 use the first column, 3 and 4 the second, and method 2 has no keys at all.
      const char* expected = method == 2 ? "" : method < 2 ? c.din : c.en;
      EXPECT_EQ(getLineTypeKey(c.medium), expected) << method << " " << c.medium;
    }
  }
}

TEST(ModuleHelpers, SplitAtFirstBlank) {
  // Only the one blank at the split is removed, so further blanks stay in front of the rest, while
  // blanks and tabs at its end are dropped. A tab does not split, and neither does a blank at the
  // very start: " x" stays whole as the key.
  struct Case {
    const char* text;
    const char* key;
    const char* rest;
  } cases[] = {{"#BEZ Kugelhahn, 15  \t", "#BEZ", "Kugelhahn, 15"},
               {"#BEZ   leading kept", "#BEZ", "  leading kept"},
               {" x", " x", ""},
               {"#END", "#END", ""},
               {"#BEZ ", "#BEZ", ""},
               {"#KEY\tvalue", "#KEY\tvalue", ""},
               {"", "", ""}};
  for (const Case& c : cases) {
    // A line without a value never keeps the value of the line before.
    std::string key = "<old>", rest = "<the line before>";
    SplitAtFirstBlank(c.text, key, rest);
    EXPECT_EQ(key, c.key) << c.text;
    EXPECT_EQ(rest, c.rest) << c.text;
  }
}

class ModuleHelpersDrawing : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    vars_ = std::make_unique<MARVEKVARS>();
    setMarvekVars(vars_.get());
  }
  void TearDown() override {
    setMarvekVars(nullptr);
    vars_.reset();
    CadTestDrawing::TearDown();
  }
  // Gives -1 when the variable is missing, which no case below stores.
  double Version() { return vars_->getDoubleValue("VERSION_1988", kVarsDrawing, -1); }
  std::unique_ptr<MARVEKVARS> vars_;
};

TEST_F(ModuleHelpersDrawing, DataVersion) {
  os::RecordingMessageBoxHost boxes;
  // The fixture's variables start empty, so this first call meets no version and writes 11 by
  // itself.
  EXPECT_TRUE(checkDataVersion());  // missing: defined without a question
  EXPECT_EQ(Version(), 11.0);
  EXPECT_TRUE(boxes.boxes.empty());

  struct Case {
    double stored;
    int answer;
    bool result;
    // Only the stored 10.0 leads to a question: No keeps it and returns false, Yes raises it to
    // 11. 10.1 and the newer 12.0 are set to 11 unasked. Their prepared answer is No, so the true
    // result cannot have come from an answer.
    bool asked;
    double after;
  } cases[] = {{10.0, os::IDNO, false, true, 10.0},
               {10.0, os::IDYES, true, true, 11.0},
               {10.1, os::IDNO, true, false, 11.0},
               {12.0, os::IDNO, true, false, 11.0}};
  for (const Case& c : cases) {
    vars_->setDouble("VERSION_1988", &c.stored, kVarsDrawing);
    // A new host for each case, so its list of boxes counts this case alone.
    os::RecordingMessageBoxHost asked;
    asked.Answer(c.answer);
    EXPECT_EQ(checkDataVersion(), c.result) << c.stored;
    // Has to be an ASSERT, because the checks below read the first box.
    ASSERT_EQ(asked.boxes.size(), c.asked ? 1u : 0u) << c.stored;
    if (c.asked) {
      EXPECT_EQ(asked.boxes[0].Buttons(), unsigned(os::MB_YESNO));
      EXPECT_NE(asked.boxes[0].text.find("Möchten Sie fortfahren?"), std::string::npos);
    }
    EXPECT_EQ(Version(), c.after) << c.stored;
  }
}

class ModuleHelpersLayers : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    for (auto [key, abbreviation] : {std::pair{"H", "HZG"}, {"S", "SAN"}, {"G", "GAS"}}) {
      mvkGewerkRecord trade;
      trade.abbreviation = abbreviation;
      mvkGewerkeManager::instance()->add(key, trade, &db);
    }
    for (auto [key, abbreviation] : {std::pair{"ZEICHNEN", "ZCH"}, {"SYMBOLE", "SYM"}, {"SYHS", "SHS"}}) {
      mvkKomponenteRecord part;
      part.abbreviation = abbreviation;
      mvkKomponentenManager::add(key, part, &db);
    }
    for (auto [key, abbreviation] : {std::pair{"KW", "TWK"}, {"WW", "TWW"}}) {
      mvkMedienRecord medium;
      medium.layerAbbreviation = abbreviation;
      mvkMedienManager::add(key, medium, &db);
    }
    // The media group belongs to trade "S". Of its five keys only KW and WW have a medium record
    // with a layer abbreviation here.
    CMediumGroups& groups = *CMediumGroups::GetInstance();
    groups.AddGroup("MG_TW", "Trinkwasser", "S");
    for (const char* key : {"KW", "WW", "MW", "RW", "ZK"}) groups.AddAttribute("MG_TW", key, key, key);
    // Layer names join the abbreviations registered above as trade, component, medium: SAN_ZCH_TWK
    // comes from S, ZEICHNEN and KW. Some leave out the medium, and OTHER fits no pattern, so it
    // must not turn up in a result.
    for (const char* name : {"SAN_ZCH_TWK", "SAN_SHS_TWK", "SAN_SYM_TWK", "HZG_SHS", "SAN_SYM", "GAS_SHS_TWW",
                             "SAN_ZCH_TWW", "OTHER"})
      layer(name);
  }
  void TearDown() override {
    // The groups live in a process-wide instance and not in the test drawing, so this one must be
    // removed by hand.
    CMediumGroups::GetInstance()->RemoveGroup("MG_TW");
    CadTestDrawing::TearDown();
  }
};

TEST_F(ModuleHelpersLayers, LayerPartLists) {
  struct Case {
    // The drawing flag chooses between ZCH and SYM, and skip leaves that entry out, so only SHS
    // remains. Every entry in these lists ends in ";", including the last.
    bool skip, drawing;
    const char* components;
  } cases[] = {{false, true, "ZCH;SHS;"}, {false, false, "SYM;SHS;"}, {true, true, "SHS;"}};
  for (const Case& c : cases) {
    std::string trades = "old", components = "old";
    getLayerPartLists(trades, components, c.skip, c.drawing);
    EXPECT_EQ(trades, "HZG;SAN;GAS;");
    EXPECT_EQ(components, c.components) << c.skip << c.drawing;
  }
}

TEST_F(ModuleHelpersLayers, TradeLayersOfALineKind) {
  EXPECT_EQ(getTradeLayerNames(1), "SAN_ZCH_TWK;SAN_SHS_TWK");
  // Only one layer qualifies: there is no SAN_SHS_TWW, and GAS_SHS_TWW belongs to another trade.
  EXPECT_EQ(getTradeLayerNames(2), "SAN_ZCH_TWW");
  EXPECT_EQ(getTradeLayerNames(3), "");
  // SAN_SHS_TWK stands here twice, once after the SYM layers of its own trade and once in the run
  // of SHS layers across the trades H, S and G. Callers must expect duplicates.
  EXPECT_EQ(getTradeLayerNames(0), "SAN_SYM;SAN_SYM_TWK;SAN_SHS_TWK;HZG_SHS;SAN_SHS_TWK;GAS_SHS_TWW");
  EXPECT_EQ(getTradeLayerNames(6), "");
  EXPECT_EQ(getTradeLayerNames(-1), "");
}

class ModuleHelpersArticles : public ::testing::Test {
 protected:
  void SetUp() override {
    MatReleaseAll();
    ASSERT_EQ(MatCreateRecord("ANDR", "Ohne Anschlüsse", nullptr), 0);
    ASSERT_EQ(MatCreateRecord("HERS", "Hersteller GmbH", nullptr), 1);  // the file goes into this one
    ASSERT_EQ(MatImportTextFileFrom(0, MVK_TEST_DATA_DIR "/Anschluesse.txt"), 1);
    // The host records what the import reports, so a message fails the set-up and its text is
    // printed. The first box is read only on failure, when there is one.
    ASSERT_TRUE(boxes_.boxes.empty()) << boxes_.boxes.front().text;
  }
  void TearDown() override { MatReleaseAll(); }
  static std::string Name(uint32_t handle) {
    const char* text = handle ? MatHandleToString(handle) : nullptr;
    return text ? text : "-";
  }
  os::RecordingMessageBoxHost boxes_;
};

TEST_F(ModuleHelpersArticles, ConnectionArticlesOfAManufacturer) {
  struct Case {
    const char* manufacturer;
    const char* key;
    bool found;
    const char* first;
    // Two keys give the same article in both outputs. A call that finds nothing returns false and
    // must replace the 7 preset in each output.
    const char* second;
  } cases[] = {{"HERS", "ANS_BEIDE", true, "ART1", "ART2"},   {"HERS", "ANS_ERSTER", true, "ART3", "ART3"},
               {"HERS", "ANS_ZWEITER", true, "ART4", "ART4"}, {"HERS", "ANS_FEHLT", false, "-", "-"},
               {"ANDR", "ANS_BEIDE", false, "-", "-"},        {"HERS", "ANS_BEIDE", true, "ART1", "ART2"},
               {"NIXX", "ANS_BEIDE", false, "-", "-"}};  // not the table of the record current before
  for (const Case& c : cases) {
    uint32_t first = 7, second = 7;
    EXPECT_EQ(getConnectionArticles(c.manufacturer, c.key, first, second), c.found)
        << c.manufacturer << c.key;
    EXPECT_EQ(Name(first), c.first) << c.key;
    EXPECT_EQ(Name(second), c.second) << c.key;
  }
}

TEST(ModuleHelpers, DefaultPipeSeriesFromTheSettings) {
  ModuleHelpersConfig config(C1988Config::kDin1988_300, 5);
  pt::CPipeTables tables;
  for (auto [material, key, flexible] : {std::tuple{"CU", "EN1057", false},
                                         {"ST", "EN10255", false},
                                         {"PEX", "MLV", true},
                                         {"PB", "PB16", true}}) {
    auto series = std::make_unique<pt::CPipeSeries>();
    series->materialKey = material;
    series->seriesKey = key;
    series->flexible = flexible;
    tables.AddSeries(std::move(series));
  }
  struct Case {
    // Settings hold fields separated by "#", and the fourth is the series key:
    // "ST#DIN1988#Stahlrohr#EN10255" selects EN10255. An empty text, too few fields, an unknown
    // key or a series of the other kind leaves the default as it was.
    const char* rigid;
    const char* flexible;
    const char* defaultRigid;
    const char* defaultFlexible;
  } cases[] = {
      {"ST#DIN1988#Stahlrohr#EN10255", "PEX#DIN1988#Verbund#MLV", "EN10255", "MLV"},
      {"", "", "EN1057", "PB16"},
      {"CU#DIN1988#Kupfer#FEHLT", "CU#DIN1988#Kupfer#EN1057", "EN1057", "PB16"},  // unknown; other kind
      {"EN10255", "X#Y#Z#MLV#mehr", "EN1057", "MLV"},  // no fourth field; the fourth of five
  };
  for (const Case& c : cases) {
    getC1988Config().defaultRigidPipe = c.rigid;
    getC1988Config().defaultFlexPipe = c.flexible;
    // Set anew for each case, so that a refused setting shows as EN1057 (index 0) or PB16 (index
    // 3) and not as the choice of the case before.
    tables.SetDefaultSeries(false, 0);
    tables.SetDefaultSeries(true, 3);
    setPipeSeriesTable(nullptr);
    applyDefaultPipeSeries();  // no tables open: nothing to do
    EXPECT_EQ(tables.GetDefaultSeries(false)->seriesKey, "EN1057");
    setPipeSeriesTable(&tables);
    applyDefaultPipeSeries();
    EXPECT_EQ(tables.GetDefaultSeries(false)->seriesKey, c.defaultRigid) << c.rigid;
    EXPECT_EQ(tables.GetDefaultSeries(true)->seriesKey, c.defaultFlexible) << c.flexible;
  }
  // The tables are local to this test, so the global pointer must be cleared before they go.
  setPipeSeriesTable(nullptr);
}
