/*
 * Checks how components find their material in the article database and turn it into
 * bill-of-material positions. A text table is imported, its pipe system is given to a component,
 * and determineMaterial then fills two sets: articles for the component itself and
 * connectionArticles for what its pipes need. The expected articles follow from connection sizes,
 * the supply side and variants stored in the component's data. Further tests cover the dialogs
 * that choose such variants or a manifold's cabinet set, with a recording user interface or a
 * plain function answering for the user. Missing material shows up as messages in the report list.
 */
#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "HeatingTestSupport.h"
#include "HeizungConfig.h"
#include "HzAbsperrventil.h"
#include "HzAnbindeverteiler.h"
#include "HzMaterialTestSupport.h"
#include "HzNetModel.h"
#include "HzNetworkTestSupport.h"
#include "HzStammdaten.h"
#include "HzTStueck.h"
#include "HzTestBauteil.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "MatTextDatabase.h"
#include "NameRegistry.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "StLList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace heating;

// A component of a code with a nominal diameter; as a pipe it answers its size (130), whether it wants a
// protective sleeve (55) and its connection text (36).
class HzMatBauteil : public HzTestBauteil {
 public:
  // The code decides the role: with kHzRohr the object answers as a pipe, with another code it
  // only lends its diameter and neighbours.
  HzMatBauteil(uint16_t code, int dn = 0) : HzTestBauteil(code), dn(dn) {}
  // Gives the diameter twice, as a number and as a text such as "DN 20"; positions take their
  // nominal size from the number.
  int getDimensionText(std::string& text) override {
    text = "DN " + std::to_string(dn);
    return dn;
  }
  int accessValue(int code, void* value, int) override {
    if (typeCode != kHzRohr) return 0;
    // The size goes out through the pointer and the comma expression then returns 1 for
    // "answered".
    if (code == 130) return *static_cast<int32_t*>(value) = size, 1;
    // Here the return value itself is the answer, and the pointer is not touched.
    if (code == 55) return sleeve ? 1 : 0;
    return 0;
  }
  // Connection i and neighbour i belong together. The index starts at 0, so call this once on a
  // component without connections: a second call would add connections but overwrite the first
  // neighbours.
  void link(std::vector<mvkNetBauteil*> others) {
    for (size_t i = 0; i < others.size(); ++i) {
      connections.push_back(std::make_unique<mvkNetAnschluss>());
      neighbours[i] = others[i];
    }
  }
  int dn;
  int32_t size = 0;
  bool sleeve = false;
};

// A pipe system "Mat"/"PX" with sleeves of size D20 ("ST20" cold, "SW20" warm) and the transition "UE20"
// from D20 to the thread G20.
constexpr char kHzMatSystem[] =
    "\xEF\xBB\xBF[MMD1]\n"
    "[MMTB]\n(*Dimensionen*)(**)I,1\n(*D20*) 20\n(*G20*) 20\n[Ende_MMTB]\n"
    "[MMTB]\n(*Anschlusstypen*)(**)S,1\nStrucDef=1,H\n(*D20*)[1] (*D20*)\n(*G20*)[1] (*G20*)\n[Ende_MMTB]\n"
    "[MMTB]\n(*Anschluesse*)(**)S,1\nStrucDef=1,H\n(*ST20*) {\n (*D20*)\n (*D20*)\n}\n"
    "(*SW20*) {\n (*D20*)\n (*D20*)\n}\n(*UE20*) {\n (*D20*)\n (*G20*)\n}\n[Ende_MMTB]\n"
    "[MMTB]\n(*Mat*)(**)V,1\n[MMTB]\n(*Systeme*)(*Mat*)V,1\nDefaultitem(*PX*)\n(*PX*)\n"
    "[MMTB]\n(*PX*)(*Systeme*)V,1\n"
    "[MMTB]\n(*ReduzierungenUebergaenge*)(*PX*)V,1\n(*UE20*)\n[Ende_MMTB]\n"
    "[MMTB]\n(*Schutztüllen, kalt*)(*PX*)V,1\n(*ST20*)\n[Ende_MMTB]\n"
    "[MMTB]\n(*Schutztüllen, warm*)(*PX*)V,1\n(*SW20*)\n[Ende_MMTB]\n"
    "[Ende_MMTB]\n[Ende_MMTB]\n[Ende_MMTB]\n";

// The material world with the pipe system "PX" of the text above.
class HzMaterial : public HzMaterialWorld {
 protected:
  // The import has to come first, because the path loaded afterwards exists only through that
  // text.
  CRohrNetzSystem& pipeSystem() {
    importArticles(kHzMatSystem);
    return loadPipeSystem("Mat.Systeme.PX");
  }
};

}  // namespace

TEST_F(HzMaterial, WithoutPipeSystemOneErrorIsFiled) {
  HzMatBauteil valve(kHzAbsperrventil);
  valve.componentNumber = 4;
  valve.determineMaterial();
  // The second call must not file the error again: one message stays, however often the material
  // is determined.
  valve.determineMaterial();
  ASSERT_EQ(messages().getCount(), 1u);
  EXPECT_EQ(messages().getAt(0).level, 22);
  EXPECT_EQ(messages().getAt(0).text,
            "Fehler Materialermittlung:\nBauteil 5: Kein Rohrsystem gefunden. Material kann nicht ermittelt "
            "werden.");
}

TEST_F(HzMaterial, PipesAskingForSleevesGetOneEachByTheSide) {
  CRohrNetzSystem& system = pipeSystem();
  const MATHANDLE d20 = MatStringToHandle("D20");
  ASSERT_NE(d20, 0u);
  // The side picks the table: 1 is supply and takes the warm sleeve "SW20", 0 is return and takes
  // the cold "ST20".
  struct Case {
    int32_t side;
    const char* sleeve;
  } cases[] = {{1, "SW20"}, {0, "ST20"}};
  for (const Case& c : cases) {
    HzMatBauteil wants(kHzRohr), plain(kHzRohr), valve(kHzAbsperrventil);
    // Both pipes have the same size and differ only in their wish, so exactly one sleeve may be
    // found.
    wants.size = plain.size = static_cast<int32_t>(d20);
    wants.sleeve = true;
    valve.link({&wants, &plain});
    valve.pipeSystem = &system;
    valve.supplySide = c.side;
    valve.determineMaterial();
    EXPECT_EQ(hzMatItems(valve.connectionArticles->get()),
              std::vector<std::string>{std::string(c.sleeve) + " 1"})
        << c.side;
  }
  EXPECT_EQ(messages().getCount(), 0u);
}

TEST_F(HzMaterial, AStoredVariantAddsTheTransitionToItsPipe) {
  CRohrNetzSystem& system = pipeSystem();
  // The stock list's name is also the key under which the variants lie in the component's data, so
  // it must match the "STL" in the chain.
  config.stockList = "STL";
  // The chain has the form of extended entity data: -3 opens it, 1001 names an application and
  // 1000 carries a string. The string holds one variant per connection, separated by semicolons:
  // "G20" for the first and none for the second.
  auto data = std::make_unique<RESBUFCLASS>();
  data->Append(cad::chainFromItems(
      {{-3, {}}, {1001, std::string("Marvek")}, {1001, std::string("STL")}, {1000, std::string("G20;;")}}));
  HzTestBauteil valve(kHzAbsperrventil, "", std::move(data));
  HzMatBauteil first(kHzRohr), second(kHzRohr);
  first.size = second.size = static_cast<int32_t>(MatStringToHandle("D20"));
  for (mvkNetBauteil* pipe : {&first, &second}) {
    // The connection is added first, so its index is the new size less one.
    valve.getConnections().push_back(std::make_unique<mvkNetAnschluss>());
    valve.neighbours[valve.getConnections().size() - 1] = pipe;
  }
  valve.pipeSystem = &system;
  // The first pipe has D20 and its variant asks for G20; the transition between the two is "UE20".
  valve.determineMaterial();
  CMatArtikelSet* set = valve.connectionArticles->get();
  ASSERT_NE(set->GetHeadPosition(), nullptr);
  MATLISTPOS pos = set->GetHeadPosition();
  EXPECT_EQ(hzMatName(set->GetNext(pos)->article), "UE20");
  EXPECT_EQ(pos, nullptr);  // the second connection has no variant
}

TEST_F(HzMaterial, TheOwnPositionByTypeCodeAndQuantity) {
  HzStammdatensatz own, maker;
  own.groupName = "HEIZUNG";
  own.number = "7";
  maker.groupName = "Maker";
  maker.number = "K-1";
  // The article number is "ZZ", two digits for the kind of component and the diameter in six
  // digits: a shut-off valve of DN 20 gives ZZ04000020. The quantity is pieces times factor, 3 ×
  // 1.5 = 4.5, and 0 pieces count as one, so a factor of 2 gives 2. The maker's record also hands
  // over its number "K-1" as manufacturer key. The mixing valve still gets its position.
  struct Case {
    uint16_t code;
    int dn, pieces;
    double factor;
    const HzStammdatensatz* record;
    const char* number;
    const char* manufacturerKey;
    float quantity;
  } cases[] = {
      {kHzAbsperrventil, 20, 0, 2, &own, "ZZ04000020", "", 2},
      {kHzAbsperrventil, 20, 3, 1.5, &maker, "ZZ04000020", "K-1", 4.5},
      {kHzKessel, 100, 1, 1, &own, "ZZ02000100", "", 1},
      {kHzTStueckKreuz, 25, 0, 1, &own, "ZZ14000025", "", 1},
      {kHzMischventil, 25, 0, 1, &own, "", "", 1},
  };
  for (const Case& c : cases) {
    HzMatBauteil component(c.code, c.dn);
    component.pieceCount = static_cast<uint16_t>(c.pieces);
    component.stammdaten = c.record;
    // A new list for each case, so that its single entry is the one of this component.
    StLList list;
    component.addBillOfMaterials(list, c.factor);
    ASSERT_EQ(list.GetSize(), 1u) << c.code;
    const StLEntry& entry = *list.GetAt(0);
    EXPECT_EQ(entry.articleNumber, c.number) << c.code;
    EXPECT_EQ(entry.manufacturerKey, c.manufacturerKey) << c.code;
    EXPECT_FLOAT_EQ(entry.quantity, c.quantity) << c.code;
    EXPECT_EQ(entry.nominalSize, c.dn);
    EXPECT_EQ(entry.text, "Ventil\n");
  }
  // Without master-data record: no position.
  HzMatBauteil plain(kHzAbsperrventil, 20);
  StLList list;
  plain.addBillOfMaterials(list, 1);
  EXPECT_EQ(list.GetSize(), 0u);
}

TEST_F(HzMaterial, ArticleSetItemsBecomePositionsUnlessHidden) {
  const MATHANDLE a = MatAddString("A1"), hidden = MatAddString("A2"), b = MatAddString("A3");
  HzMatBauteil valve(kHzAbsperrventil);
  // Three ways to enter an article: plain, hidden, and with 1 as its flag, which comes out as the
  // alternative of its position.
  valve.articles->get()->AddArticle(2, a, 0);
  valve.articles->get()->AddArticle(1, hidden, MAT_SET_HIDDEN);
  valve.connectionArticles->get()->AddArticle(1, b, 1);
  StLList list;
  // The factor multiplies each quantity, 2 × 3 = 6 for "A1". Articles of the component come before
  // those of its connections, and the hidden one leaves no gap.
  valve.addArticleSetPositions(list, 3);
  ASSERT_EQ(list.GetSize(), 2u);
  EXPECT_EQ(list.GetAt(0)->articleNumber, "A1");
  EXPECT_FLOAT_EQ(list.GetAt(0)->quantity, 6);
  // These articles have no short text in the database, so the substitute text is used.
  EXPECT_EQ(list.GetAt(0)->text, hzLang("@Stücklistenausgabe@Kein Kurztext verfügbar"));
  EXPECT_EQ(list.GetAt(1)->articleNumber, "A3");
  EXPECT_EQ(list.GetAt(1)->alternative, 1);
}

TEST_F(HzMaterial, MissingFittingsAreHintedOnlyInMasterMode) {
  HzMatBauteil valve(kHzAbsperrventil);
  valve.componentNumber = 2;
  const MATHANDLE a = MatAddString("D20"), b = MatAddString("G20");
  mvkNetBauteil::reportMissingFittings(&valve, a, b);
  // Without the master mode variable the same call stays silent.
  EXPECT_EQ(messages().getCount(), 0u);
  const int on = 1;
  vars_->addInt("MCDB_MASTERMODE", &on, kVarsDrawing);
  // The message counts component and connections from one, so number 2 is shown as 3, and it names
  // both sizes so that the gap can be found.
  mvkNetBauteil::reportMissingFittings(&valve, a, b);
  ASSERT_EQ(messages().getCount(), 1u);
  EXPECT_EQ(
      messages().getAt(0).text,
      "DEBUG Hinweis Material:\n\nVentil Nr. 3: Es konnten nicht alle notwendigen Reduzierungen/ Übergänge/ "
      "Formteile gefunden werden.\nAnschluss 1: D20\nAnschluss 2: G20");
}

TEST_F(HzMaterial, ConnectionVariantsAreChosenPerConnectionOrForAll) {
  // The recording object writes into this local record, which is why the former interface is put
  // back before the test ends.
  RecordingUi::Record ui;
  auto savedUi = setHzModuleUi(std::make_unique<RecordingUi>(ui));
  config.stockList = "STL";
  HzStammdatensatz record;
  // The record lists the standard variants of the connections in turn; the first row must offer
  // "K1".
  record.addAttribute("#STD", "K1;K2;");
  // A pipe shows just the information. With valuesSet the dialog has a row for each connection,
  // named by the side: 1 puts the inlet first, 0 the outlet, and -1 gives plain numbers. Without
  // valuesSet there is one row, and its choice "X" is stored for both connections. An empty choice
  // means Cancel: the result is 2 and nothing is stored.
  struct Case {
    uint16_t code;
    uint8_t valuesSet;
    int32_t side;
    std::vector<std::string> chosen;  // none: cancelled
    int result;
    std::vector<std::string> names;
    std::vector<std::string> stored;
  } cases[] = {
      {kHzRohr, 0, 1, {"A"}, 2, {}, {}},  // the information dialog only
      {kHzAbsperrventil, 1, 1, {"A", "B"}, 1, {"Wassereintritt", "Wasseraustritt"}, {"A", "B"}},
      {kHzAbsperrventil, 1, 0, {"A", "B"}, 1, {"Wasseraustritt", "Wassereintritt"}, {"A", "B"}},
      {kHzAbsperrventil, 1, -1, {}, 2, {"1. Anschluß", "2. Anschluß"}, {}},
      {kHzAbsperrventil, 0, 1, {"X"}, 1, {"1. Anschluß"}, {"X", "X"}},
  };
  for (const Case& c : cases) {
    // Cleared before the answers are set, because rows and informations of the case before would
    // otherwise remain.
    ui = {};
    ui.chosenKeys = c.chosen;
    // Starts as saved, so that the 0 expected after a stored choice shows that the drawing was
    // marked as changed.
    config.saved = 1;
    auto data = std::make_unique<RESBUFCLASS>();
    // The data starts without a section for the stock list; storing the variants has to add it.
    data->Append(cad::chainFromItems({{-3, {}}, {1001, std::string("Marvek")}}));
    HzMatBauteil twenty(kHzRohr), twentyFive(kHzRohr);
    // Differing diameters show whose pipe a row describes: the first must read "DN 20".
    twenty.calcValues->dn = 20;
    twentyFive.calcValues->dn = 25;
    HzTestBauteil component(c.code, "", std::move(data));
    component.getConnections().push_back(std::make_unique<mvkNetAnschluss>());
    component.getConnections().push_back(std::make_unique<mvkNetAnschluss>());
    component.neighbours[0] = &twenty;
    component.neighbours[1] = &twentyFive;
    component.valuesSet = c.valuesSet;
    component.supplySide = c.side;
    component.inletIndex = 0;
    component.stammdaten = &record;
    EXPECT_EQ(component.editConnections(nullptr), c.result) << c.code << " " << c.side;
    std::vector<std::string> names;
    for (const HzConnectionRow& row : ui.connectionRows) names.push_back(row.name);
    EXPECT_EQ(names, c.names) << c.code << " " << c.side;
    if (!ui.connectionRows.empty()) {
      EXPECT_EQ(ui.connectionRows[0].key, "K1");
      EXPECT_EQ(ui.connectionRows[0].description, "DN 20");
    }
    EXPECT_EQ(ui.informations, c.names.empty() ? std::vector<unsigned>{30004} : std::vector<unsigned>{});
    EXPECT_EQ(component.getStoredVariants(), c.stored);
    EXPECT_EQ(config.saved, c.stored.empty() ? 1 : 0);
  }
  setHzModuleUi(std::move(savedUi));
}

namespace {

// A pipe of the test system answering its connection size.
class HzMatRohr : public HzTestRohr {
 public:
  // Answers the size itself and passes other codes on, so that the real pipe class still decides
  // about them.
  int accessValue(int code, void* value, int flag) override {
    if (code == 130) return *static_cast<int32_t*>(value) = size, 1;
    return HzTestRohr::accessValue(code, value, flag);
  }
  int32_t size = 0;
};

// The heating systems with the default item "HX", its cabinet sets and a second set table.
constexpr char kHzManifoldSets[] =
    "\xEF\xBB\xBF[MMD1]\n"
    "[MMTB]\n(*Heizung*)(**)V,1\n[MMTB]\n(*Systeme*)(*Heizung*)V,1\nDefaultitem(*HX*)\n(*HX*)\n"
    "[MMTB]\n(*HX*)(*Systeme*)V,1\n"
    "[MMTB]\n(*VerteilerSchrankSets*)(*HX*)V,1\n[Ende_MMTB]\n"
    "[MMTB]\n(*Eigene Sets*)(*HX*)V,1\n[Ende_MMTB]\n"
    "[Ende_MMTB]\n[Ende_MMTB]\n[Ende_MMTB]\n";

// Holds the table last handed to the chooser. The chooser is a plain function without captures, so
// the test has to read it from here.
CMatTableBody*& hzChosenSetTable() {
  static CMatTableBody* table = nullptr;
  return table;
}

// Stands for a user who accepts at once: it notes the table and returns 1 without changing the
// article set.
int hzChooseFirstSet(CMatArtikelSet*, CMatTableBody* table, const std::string&, int, ui::CWnd*) {
  hzChosenSetTable() = table;
  return 1;
}

}  // namespace

TEST_F(HzMaterial, AUserValveGetsOnlyItsConnectionMaterial) {
  CRohrNetzSystem& system = pipeSystem();
  config.stockList = "STL";
  const MATHANDLE d20 = MatStringToHandle("D20");
  // The loop changes only the short key. For "QUIL" the valve takes the article named by its order
  // number; for the other keys that article stays out, while the transition "UE20" comes in every
  // round.
  for (const char* key : {"USER", "", "QUIL"}) {
    auto data = std::make_unique<RESBUFCLASS>();
    data->Append(cad::chainFromItems(
        {{-3, {}}, {1001, std::string("Marvek")}, {1001, std::string("STL")}, {1000, std::string("G20;;")}}));
    Absperrventil valve("Absperrventil", "", "", "", std::move(data));
    HzMatBauteil first(kHzRohr), second(kHzRohr);
    first.size = second.size = static_cast<int32_t>(d20);
    for (mvkNetBauteil* pipe : {&first, &second}) {
      valve.getConnections().push_back(std::make_unique<mvkNetAnschluss>());
      valve.neighbours[valve.getConnections().size() - 1] = pipe;
    }
    valve.initValues();
    // Both strings are lists by diameter, with the diameter before the colon: at DN 20 the value
    // is 6.5 and the order number "SW20".
    valve.armaturen.SetKvs("20:6.5");
    valve.armaturen.SetBestellnummer("20:SW20");
    valve.armaturen.shortKey = key;
    // The diameter has to be set by hand, because the pipes here answer only their article size;
    // without it no entry for 20 would be found.
    valve.dimensions[0].dn = valve.dimensions[1].dn = 20;
    valve.calcValues->dn = 20;
    valve.pipeSystem = &system;
    valve.determineMaterial();
    const bool user = std::string(key) != "QUIL";
    EXPECT_EQ(hzMatItems(valve.articles->get()),
              user ? std::vector<std::string>{} : std::vector<std::string>{"SW20 1"})
        << key;
    EXPECT_EQ(hzMatItems(valve.connectionArticles->get()), std::vector<std::string>{"UE20 1"}) << key;
  }
}

// With two pipes the manifold is just a pair of joints: the D20 to G20 transition is taken two
// times into its own articles. No set table is noted and setIndex keeps -1, which means no
// cabinet.
TEST_F(HzMaterial, AManifoldOfTwoPipesTakesTheirFittingTwiceAndNoCabinet) {
  CRohrNetzSystem& system = pipeSystem();
  HzMatRohr in, out;
  in.size = static_cast<int32_t>(MatStringToHandle("D20"));
  out.size = static_cast<int32_t>(MatStringToHandle("G20"));
  // The pipes carry the system as well as the manifold does.
  in.pipeSystem = out.pipeSystem = &system;
  Anbindeverteiler manifold("Verteiler", "", "", "", std::make_unique<RESBUFCLASS>());
  manifold.initValues();
  for (mvkNetBauteil* pipe : {&in, &out}) {
    manifold.getConnections().push_back(std::make_unique<mvkNetAnschluss>());
    manifold.neighbours[manifold.getConnections().size() - 1] = pipe;
  }
  // With inlet 0 on the supply side both ends of the manifold are known before the search.
  manifold.inletIndex = 0;
  manifold.supplySide = 1;
  manifold.pipeSystem = &system;
  manifold.determineMaterial();
  EXPECT_EQ(hzMatItems(manifold.articles->get()), std::vector<std::string>{"UE20 2"});
  EXPECT_EQ(manifold.articles->get()->table, nullptr);
  EXPECT_EQ(manifold.setIndex, -1);
  EXPECT_EQ(messages().getCount(), 0u);
}

TEST_F(HzMaterial, TheManifoldSettingOverridesTheDefaultSetTable) {
  ostest::Touch(dir_.path() + "/sets.txt", kHzManifoldSets);
  ASSERT_EQ(MatImportTextFileFrom(0, (dir_.path() + "/sets.txt").c_str()), 1);
  NameRegistry& names = getHzConnectionSystemRegistry();
  // setIndex is an index into this registry, so it starts empty and is cleared again at the end,
  // when the indices no longer mean anything.
  names.clear();
  const HzManifoldSetChooser saved = setHzManifoldSetChooser(hzChooseFirstSet);
  const std::string own = "Heizung.Systeme.HX.Eigene Sets";
  // The first round leaves the variable alone and expects the default item "HX" with its cabinet
  // sets; the second sets a path of its own. This order matters, since the setting stays in the
  // drawing.
  for (const std::string& setting : {std::string(), own}) {
    if (!setting.empty() && vars_->addString("STDVERTEILER_HEIZUNG", &setting, kVarsDrawing) == 1)
      vars_->setString("STDVERTEILER_HEIZUNG", &setting, kVarsDrawing, 0);
    const std::string path = setting.empty() ? "Heizung.Systeme.HX.VerteilerSchrankSets" : setting;
    CMatTableBody* expected = nullptr;
    // The expected table is looked up by its path and later compared by address with the one the
    // chooser was given.
    EXPECT_EQ(MatGetTable(expected, nullptr, path.c_str()), MAT_OK) << path;
    Anbindeverteiler manifold("Verteiler", "", "", "", std::make_unique<RESBUFCLASS>());
    manifold.initValues();
    // Three connections, unlike the manifold of two pipes above, which takes no cabinet set.
    for (int i = 0; i < 3; ++i) manifold.getConnections().push_back(std::make_unique<mvkNetAnschluss>());
    manifold.supplySide = 1;
    // Reset in each round, so that a chooser that was not called cannot pass with the earlier
    // table.
    hzChosenSetTable() = nullptr;
    EXPECT_EQ(manifold.editConnections(nullptr), 1) << path;
    EXPECT_EQ(hzChosenSetTable(), expected) << path;
    EXPECT_EQ(names.getAt(manifold.setIndex), path);
  }
  setHzManifoldSetChooser(saved);
  names.clear();
}

// Three equal pipes all ask for a sleeve, but the tee takes two, as a third one would show in the
// count. The test then runs the same tee again with a changed materialResult, so the second part
// also proves that the earlier sleeves are removed.
TEST_F(HzMaterial, ATeePlacedByAConnectionSetTakesSleevesOfItsFirstTwoConnectionsOnly) {
  CRohrNetzSystem& system = pipeSystem();
  const MATHANDLE d20 = MatStringToHandle("D20");
  // Pipes answering their wish for a sleeve by the result, as the pipe class does.
  struct SleevePipe : HzMatBauteil {
    SleevePipe() : HzMatBauteil(kHzRohr) {}
    int accessValue(int code, void* value, int flag) override {
      return code == 55 ? (sleeve ? 1 : 0) : HzMatBauteil::accessValue(code, value, flag);
    }
  } pipes[3];
  struct LinkedTee : TStueck {
    LinkedTee() : TStueck("T-Stück", "", "", "", nullptr) {}
    // The neighbour is set before the connection is added, because the current size is the index
    // of the new one. Swapping the two lines would leave slot 0 empty.
    void link(HzMatBauteil* to) {
      neighbours[connections.size()] = to;
      connections.push_back(std::make_unique<mvkNetAnschluss>());
    }
  } tee;
  tee.initValues();
  for (SleevePipe& pipe : pipes) {
    pipe.size = static_cast<int32_t>(d20);
    pipe.sleeve = true;
    tee.link(&pipe);
  }
  tee.pipeSystem = &system;
  tee.supplySide = 0;
  // 1 means that the material was found through a connection set. The tee's own articles then stay
  // empty and only its connections are supplied.
  tee.materialResult = 1;
  tee.determineMaterial();
  EXPECT_EQ(matdb::MatSet_GetHeadPosition(tee.articles->get()), nullptr);
  std::vector<std::string> sleeves = hzMatItems(tee.connectionArticles->get());
  // Adds up quantities and not entries, so two sleeves count the same as one item "ST20 2" or as
  // two items "ST20 1". The number starts after the five characters of "ST20 ".
  int count = 0;
  for (const std::string& item : sleeves)
    count += item.rfind("ST20 ", 0) == 0 ? std::stoi(item.substr(5)) : 0;
  EXPECT_EQ(count, 2) << ::testing::PrintToString(sleeves);
  // Found by no search, the tee keeps no article and no system key.
  tee.materialResult = 0;
  tee.systemKey = "Alt";
  tee.determineMaterial();
  EXPECT_EQ(matdb::MatSet_GetHeadPosition(tee.connectionArticles->get()), nullptr);
  EXPECT_EQ(tee.systemKey, "");
}
