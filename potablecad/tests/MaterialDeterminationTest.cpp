/*
 * Runs determineMaterial on network components built in memory and checks which articles end up in
 * each part's own set and its connection set. A test makes the part, gives it a master record or
 * valve data, attaches pipes by size and only then triggers the determination, since the choice
 * depends on all of these. matDescribe flattens a set to "article count; " in order, so an empty
 * string means an empty set. Messages, the configuration and the selected catalogue record are
 * shared state, which is why loops clear the messages and set the configuration before each round.
 */
#include "../../cadframework/tests/DialogDriving.h"
#include "ArticleDb.h"
#include "BauteilStammdaten.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "Dose.h"
#include "DrawingData.h"
#include "Druckminderer.h"
#include "Formstueck.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "MaterialDeterminationTestSupport.h"
#include "NetAnlage.h"
#include "NetCapture.h"
#include "NetModelHooks.h"
#include "NetTestSupport.h"
#include "PipeSystemRegistry.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "Rueckflussverhinderer.h"
#include "Strangventil.h"
#include "Teilstrecke.h"
#include "Tstueck.h"
#include "Ventil.h"
#include "VenturiDuese.h"
#include "Verbraucher.h"
#include "Verteiler.h"
#include "Wassererwaermer.h"
#include "Zaehler.h"
#include "mvkArmatur.h"
#include "mvkArmaturenContainer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Both sets are filled by hand before the call, so finding them empty proves that the
// determination clears old material even on the paths where it finds nothing new.
TEST_F(MaterialDetermination, WithoutPipeSystemOneErrorAndWithoutPipeNothing) {
  auto valve = make<Ventil>(kTwVentil, 2);
  // The number is stored from zero and shown from one: 4 here appears as "Bauteil 5" in the
  // message below.
  valve->setNumber(4);
  valve->pipeSystem = nullptr;
  valve->getArticleSet()->AddArticle(1, matH("V20"), 0);
  valve->determineMaterial(nullptr);
  // Repeated on purpose: the same error for the same part must not be entered a second time, so
  // the count below stays at 1.
  valve->determineMaterial(nullptr);
  EXPECT_TRUE(valve->getArticleSet()->IsEmpty());
  ASSERT_EQ(messages().getCount(), 1u);
  EXPECT_EQ(messages().getAt(0).text,
            "Fehler Materialermittlung:\nBauteil 5: Kein Rohrsystem gefunden. Material kann nicht ermittelt "
            "werden.");
  EXPECT_EQ(messages().getAt(0).level, 22);

  // From here the pipe system is present and only the pipes are absent. That case is silent: the
  // count stays at the 1 left by the first half.
  valve->pipeSystem = system_.get();
  valve->getConnectionArticleSet()->AddArticle(1, matH("R25-20"), 0);
  valve->determineMaterial(nullptr);  // no pipe attached
  EXPECT_TRUE(valve->getConnectionArticleSet()->IsEmpty());
  EXPECT_EQ(messages().getCount(), 1u);
}

TEST_F(MaterialDetermination, AValveWithOnePipeTakesItsSizeOnBothSides) {
  auto valve = make<Ventil>(kTwVentil, 2);
  record_.materialKey = "Ventile";
  valve->stammdaten = &record_;
  // Only connection 0 gets a pipe, yet V20 is found, so the open side counts as D20 as well. The
  // trailing true matters: in these tests sleeves such as ST20 turn up only for pipes attached
  // with it.
  pipeAt(*valve, 0, "D20", kTwKalt, true);
  // Selected right before the call, so that catalogueCurrent() afterwards judges the selection as
  // determineMaterial leaves it.
  MatSelectRecord("ZWEI");
  valve->determineMaterial(nullptr);
  EXPECT_EQ(matDescribe(valve->getArticleSet()), "V20 1; ");
  EXPECT_EQ(matDescribe(valve->getConnectionArticleSet()), "ST20 1; ");  // the pipe's sleeve only
  EXPECT_TRUE(catalogueCurrent());
}

// The meter is chosen by flow from a table whose upper limit is inclusive: 10 per hour still gets
// Z2, while 10.02 lies above the last value and gets nothing. Without a meter there is no
// transition either, and two messages appear instead.
TEST_F(MaterialDetermination, AMeterAboveEveryTableValueGetsNoArticle) {
  setMasterMode(1);
  record_.materialKey = "Zaehler";
  struct Case {
    double perHour;
    const char* articles;
    size_t hints;
  };
  for (const Case& c : {Case{4, "Z1 1; ", 0}, Case{10, "Z2 1; ", 0}, Case{10.02, "", 2}}) {
    auto meter = make<Zaehler>(kTwZaehler, 2);
    meter->stammdaten = &record_;
    meter->valves.shortKey = "QUIL";
    // sizeFlow is a float per second, hence the division by 3600. The rounding this brings must
    // not push the case of exactly 10 over the table's limit.
    meter->sizeFlow = static_cast<float>(c.perHour / 3600);
    // The two pipes differ in kind, G20 and D20, so the expected UE20 is a single transition, not
    // one for each side.
    pipeAt(*meter, 0, "G20");
    pipeAt(*meter, 1, "D20");
    messages().clear();
    MatSelectRecord("ZWEI");
    meter->determineMaterial(nullptr);
    EXPECT_EQ(matDescribe(meter->getArticleSet()), c.articles) << c.perHour;
    EXPECT_EQ(matDescribe(meter->getConnectionArticleSet()), c.hints ? "" : "UE20 1; ") << c.perHour;
    EXPECT_EQ(messages().getCount(), c.hints) << c.perHour;
    EXPECT_TRUE(catalogueCurrent());
  }
  // The messages were cleared at the start of each round, so these checks see only those of the
  // last case, 10.02. A case added after it would change what is tested here.
  ASSERT_GT(messages().getCount(), 0u);
  EXPECT_EQ(messages().getAt(0).level, 1100);
  EXPECT_EQ(
      messages().getAt(0).text,
      "Hinweis Material (Mastermode):\nBauteil Qn5 Nr. 1: Es konnten nicht alle notwendigen Reduzierungen/ "
      "Übergänge gefunden werden.\nAnschluss 1: \nAnschluss 2: G20");
}

// With three connections the determination empties the sets and leaves the type name alone. With
// four it picks one nozzle for the larger size and counts the reducing tee twice.
TEST_F(MaterialDetermination, AVenturiNozzleNeedsFourConnectionsAndListsItsTeeTwice) {
  auto three = make<VenturiDuese>(kTwVenturiDuese, 3);
  three->armaturListe.SetZeta("20:1.5");
  three->setTypeName("Düse");
  three->getArticleSet()->AddArticle(1, matH("VN20"), 0);
  three->determineMaterial(nullptr);
  EXPECT_TRUE(three->getArticleSet()->IsEmpty());
  EXPECT_TRUE(three->getConnectionArticleSet()->IsEmpty());
  EXPECT_EQ(three->getTypeName(), "Düse");

  auto nozzle = make<VenturiDuese>(kTwVenturiDuese, 4);
  nozzle->armaturListe.SetZeta("20:1.5");
  const char* sizes[4] = {"D25", "D25", "D20", "D20"};
  // Connections 0 and 1 carry the larger size and 2 and 3 the smaller. The nominal size is set to
  // match the article name, 25 for D25 and 20 for D20, and the expected VN25 and T25-20 follow
  // from this pairing.
  for (int i = 0; i < 4; ++i) pipeAt(*nozzle, i, sizes[i])->dimension.dn = i < 2 ? 25 : 20;
  MatSelectRecord("ZWEI");
  nozzle->determineMaterial(nullptr);
  EXPECT_EQ(matDescribe(nozzle->getArticleSet()), "VN25 1; ");
  EXPECT_EQ(matDescribe(nozzle->getConnectionArticleSet()), "T25-20 2; ");
  EXPECT_TRUE(catalogueCurrent());
}

// Both cases use the same D20 pipes and differ only in the table named by the master record.
// "Boegen" yields no article for them, "Ventile" yields V20.
TEST_F(MaterialDetermination, AFittingWithoutArticleFallsBackToItsDesignation) {
  record_.designation = "Bogen";
  struct Case {
    const char* table;
    const char* articles;
    const char* typeName;
    const char* systemKey;
  };
  for (const Case& c : {Case{"Boegen", "", "Bogen", ""}, Case{"Ventile", "V20 1; ", "V20", "Quillon"}}) {
    auto fitting = make<Formstueck>(kTwFormstueck, 2);
    record_.materialKey = c.table;
    fitting->stammdaten = &record_;
    fitting->setTypeName("-");
    // The system key and the article name get marker values so that the checks can tell
    // overwritten from untouched. The key "X" is replaced in both cases, by "Quillon" with an
    // article and by an empty text without one.
    fitting->setSystemKey("X");
    fitting->articleName = "Y";
    pipeAt(*fitting, 0, "D20");
    pipeAt(*fitting, 1, "D20");
    fitting->determineMaterial(nullptr);
    EXPECT_EQ(matDescribe(fitting->getArticleSet()), c.articles) << c.table;
    EXPECT_TRUE(fitting->getConnectionArticleSet()->IsEmpty()) << c.table;
    EXPECT_EQ(fitting->getSystemKey(), c.systemKey) << c.table;
    // A found article leaves the earlier name "Y" in place; without an article the name is
    // emptied.
    EXPECT_EQ(fitting->articleName, *c.articles ? "Y" : "") << c.table;
  }
}

TEST_F(MaterialDetermination, ACrossingHasNoMaterialAndATwoWayManifoldOnlyItsTransition) {
  auto crossing = make<Verteiler>(kTwVerteiler, 4);
  crossing->setTypeName("Kreuzung");
  pipeAt(*crossing, 0, "D25");
  // Old entries in both sets, which the crossing has to lose although a pipe is attached to it.
  crossing->getArticleSet()->AddArticle(1, matH("VD"), 0);
  crossing->getConnectionArticleSet()->AddArticle(1, matH("ST20"), 0);
  crossing->determineMaterial(nullptr);
  EXPECT_TRUE(crossing->getArticleSet()->IsEmpty());
  EXPECT_TRUE(crossing->getConnectionArticleSet()->IsEmpty());

  // The inflow (unset counts as 0) gets no sleeve.
  struct Case {
    int16_t inflow;
    const char* connection;
  };
  // The transition RX25-20 is the same either way; the inflow decides which side gets the sleeve.
  // With -1 connection 0 (D25) is the inflow and connection 1 gets ST20; with 1 it is the other
  // way round and connection 0 gets ST25.
  for (const Case& c : {Case{-1, "RX25-20 1; ST20 1; "}, Case{1, "RX25-20 1; ST25 1; "}}) {
    auto manifold = make<Verteiler>(kTwVerteiler, 2);
    manifold->inflowConnection = c.inflow;
    pipeAt(*manifold, 0, "D25", kTwKalt, true);
    pipeAt(*manifold, 1, "D20", kTwKalt, true);
    manifold->determineMaterial(nullptr);
    EXPECT_TRUE(manifold->getArticleSet()->IsEmpty()) << c.inflow;
    // Not only are there no articles, no cabinet set is assigned to a two-way manifold at all.
    EXPECT_EQ(manifold->getArticleSet()->table, nullptr) << c.inflow;
    EXPECT_EQ(matDescribe(manifold->getConnectionArticleSet()), c.connection) << c.inflow;
    EXPECT_EQ(Verteiler::getInflowIndex(manifold.get()), c.inflow < 0 ? 0 : c.inflow);
  }
}

// The manifolds stand 150 and then 250 apart, so the limit for pairing lies somewhere between.
// Paired, each knows the outlets of both and the cold one lists the material for the two;
// unpaired, each counts and lists its own.
TEST_F(MaterialDetermination, ColdAndWarmManifoldsNearEachOtherShareOneCabinetSet) {
  CMatTableBody* vs1 = nullptr;
  MatGetTable(vs1, px_, "VerteilerSchrankSets.VS1");
  ASSERT_NE(vs1, nullptr);
  for (double apart : {150.0, 250.0}) {
    auto stored = std::make_unique<RESBUFCLASS>();
    stored->Add(1001, getC1988Config().stockList);
    // A stored article as the part reads it back: "KH:1:0" shows up as "KH 1". Both manifolds
    // carry one, so the sum in the paired case is 2.
    stored->Add(1000, std::string("KH:1:0"));
    auto coldOwned = makeComponent<Verteiler>(kTwVerteiler, "C1", std::move(stored));
    auto warmStored = std::make_unique<RESBUFCLASS>();
    warmStored->Add(1001, getC1988Config().stockList);
    warmStored->Add(1000, std::string("KH:1:0"));
    auto warmOwned = makeComponent<Verteiler>(kTwVerteiler, "W1", std::move(warmStored));
    // Plain pointers are taken because ownership moves into the capture below; the objects stay
    // where they are, so the pointers remain valid as long as that capture does.
    Verteiler* cold = coldOwned.get();
    Verteiler* warm = warmOwned.get();
    for (int i = 0; i < 4; ++i) addComponentConnection(*cold, 0, i, 0);
    // The second coordinate runs over the connections and the first holds the distance between the
    // two manifolds.
    for (int i = 0; i < 3; ++i) addComponentConnection(*warm, apart, i, 0);
    cold->medium = kTwKalt;
    warm->medium = kTwWarm;
    for (Verteiler* manifold : {cold, warm}) {
      manifold->pipeSystem = system_.get();
      pipeAt(*manifold, 0, "D25", manifold->medium);
      // Connection 0 is the supply and the rest are outlets: 4 connections give the cold manifold
      // 3 outlets, 3 give the warm one 2.
      for (int i = 1; i < manifold->getConnectionCount(); ++i) pipeAt(*manifold, i, "D16", manifold->medium);
    }
    // A fresh capture for each distance, filled with both manifolds before the first
    // determination, because the cold one already has to find its partner in that call.
    setNetErfassung(std::make_unique<mvkNetErfassung>());
    getNetErfassung()->add(std::move(coldOwned));
    getNetErfassung()->add(std::move(warmOwned));

    cold->determineMaterial(nullptr);
    warm->determineMaterial(nullptr);
    const bool paired = apart < 200;
    EXPECT_EQ(cold->partner, paired ? warm : nullptr) << apart;
    EXPECT_EQ(cold->coldOutletCount, 3) << apart;
    EXPECT_EQ(cold->warmOutletCount, paired ? 2 : 0) << apart;
    EXPECT_EQ(warm->coldOutletCount, paired ? 3 : 0) << apart;
    EXPECT_EQ(warm->warmOutletCount, 2) << apart;
    EXPECT_EQ(cold->getArticleSet()->table, vs1) << apart;
    // One ball valve per manifold of the pair; the warm one hands its material over.
    EXPECT_EQ(matDescribe(cold->getArticleSet()), paired ? "KH 2; " : "KH 1; ") << apart;
    EXPECT_EQ(matDescribe(warm->getArticleSet()), paired ? "" : "KH 1; ") << apart;
    EXPECT_EQ(warm->getArticleSet()->table, vs1) << apart;
  }
}

TEST_F(MaterialDetermination, AManifoldDropsTheCabinetSetOfAnotherPipeSystem) {
  // The test adds a name to the shared registry, so a copy is kept and put back at the end;
  // otherwise the added entry would remain for later tests.
  const NameRegistry savedNames = getPipeSystemRegistry();
  auto manifold = make<Verteiler>(kTwVerteiler, 3);
  pipeAt(*manifold, 0, "D25");
  pipeAt(*manifold, 1, "D16");
  pipeAt(*manifold, 2, "D16");
  // The index refers to a set of system PY, while the manifold's pipes belong to PX. The
  // determination has to replace it with VS1 of PX, not merely clear it.
  manifold->setIndex = getPipeSystemRegistry().findOrAdd("QUIL\\Mat.Systeme.PY.VerteilerSchrankSets.VS2");
  manifold->determineMaterial(nullptr);
  CMatTableBody* vs1 = nullptr;
  MatGetTable(vs1, px_, "VerteilerSchrankSets.VS1");
  EXPECT_EQ(manifold->getArticleSet()->table, vs1);
  // The replacement is also written to the drawing variable for the standard manifold, with its
  // full path.
  EXPECT_EQ(vars_->getStringValue("STDVERTEILER_1988", kVarsDrawingFirst),
            "QUIL\\Mat.Systeme.PX.VerteilerSchrankSets.VS1");
  getPipeSystemRegistry() = savedNames;
}

TEST_F(MaterialDetermination, ATapNotAtAWallOutletGetsAHintUnlessTheCatalogueIsTheUsers) {
  for (const char* catalogue : {"QUIL", "USER"}) {
    getC1988Config().catalogueId = catalogue;
    messages().clear();
    auto tap = make<Verbraucher>(kTwVerbraucher, 2);
    tap->setNumber(6);
    // The pipe goes straight to the tap with no outlet between them, which is what the hint is
    // about. With the catalogue "USER" the same arrangement stays silent.
    pipeAt(*tap, 0, "D20");
    tap->determineMaterial(nullptr);
    if (std::string(catalogue) == "USER") {
      EXPECT_EQ(messages().getCount(), 0u);
      continue;
    }
    ASSERT_EQ(messages().getCount(), 1u);
    EXPECT_EQ(messages().getAt(0).level, 1023);
    EXPECT_EQ(
        messages().getAt(0).text,
        "Hinweis Materialermittlung:\n" + tap->getDisplayName() +
            " Nr. 7: Bauteil ist nicht mit Anschlussdose angebunden (über Anbindebefehl).\nEs kann kein "
            "Material ermittelt werden.");
  }
}

// The determination is called on the outlet, and it fills the tap's sets as well. The tap receives
// the whole standard set named by "#STD", while the outlet repeats only its first article.
TEST_F(MaterialDetermination, ATapAtAWallOutletTakesItsConnectionSetAndTheOutletItsFirstItem) {
  struct Case {
    const char* standardSet;
    const char* articles;
    const char* connection;
    const char* outlet;
  };
  for (const Case& c : {Case{"WT", "WS20 1; ROS 1; KAP 1; ", "ST20 1; ", "WS20 1; "},
                        Case{"WTS", "WS-S 1; ", "", "WS-S 1; "}}) {
    // Declared before the tap, which only points to it, so that the record outlives the tap.
    BauteilStammdatensatz record;
    record.addAttribute("#STD", c.standardSet);
    auto tap = make<Verbraucher>(kTwVerbraucher, 2);
    tap->stammdaten = &record;
    auto outlet = make<Dose>(kTwDose, 2);
    NetTestParts::link(tap.get(), 0, outlet.get(), 0);
    pipeAt(*outlet, 1, "D20", kTwKalt, true);
    messages().clear();
    outlet->determineMaterial(nullptr);
    EXPECT_EQ(matDescribe(tap->getArticleSet()), c.articles) << c.standardSet;
    EXPECT_EQ(matDescribe(tap->getConnectionArticleSet()), c.connection) << c.standardSet;
    EXPECT_EQ(matDescribe(outlet->getArticleSet()), c.outlet) << c.standardSet;
    EXPECT_EQ(messages().getCount(), 0u) << c.standardSet;
  }
}

// Here the call goes to the heater itself. The set is listed once although two outlets are linked,
// while the sleeves follow each pipe's medium: ST20 for the cold one, SW20 for the warm one.
// Without "#STD" the installation kind is still 4, but both sets stay empty.
TEST_F(MaterialDetermination, AWaterHeaterAtTwoOutletsAndWithoutStandardSet) {
  struct Case {
    const char* standardSet;  // null: no "#STD"
    int installationKind;
    const char* articles;
    const char* connection;
  };
  for (const Case& c :
       {Case{"WT", 4, "WS20 1; ROS 1; KAP 1; ", "ST20 1; SW20 1; "}, Case{nullptr, 4, "", ""}}) {
    BauteilStammdatensatz record;
    if (c.standardSet) record.addAttribute("#STD", c.standardSet);
    auto heater = make<Wassererwaermer>(kTwWassererwaermer, 2);
    heater->stammdaten = &record;
    std::unique_ptr<Dose> outlets[2] = {make<Dose>(kTwDose, 2), make<Dose>(kTwDose, 2)};
    for (int i = 0; i < 2; ++i) {
      NetTestParts::link(heater.get(), i, outlets[i].get(), 0);
      pipeAt(*outlets[i], 1, "D20", i == 0 ? kTwKalt : kTwWarm, true);
    }
    heater->determineMaterial(nullptr);
    EXPECT_EQ(heater->installationKind, c.installationKind);
    EXPECT_EQ(matDescribe(heater->getArticleSet()), c.articles);
    EXPECT_EQ(matDescribe(heater->getConnectionArticleSet()), c.connection);
  }
}

// Neither an empty key nor "USER" gives the valve any material. With "QUIL" and no article number
// the table supplies V20 for the D20 pipes; a number in the valve's own list takes precedence and
// yields Z1.
TEST_F(MaterialDetermination, ACatalogueValveTakesItsArticleOrTheTablesForItsSizes) {
  record_.materialKey = "Ventile";
  struct Case {
    const char* series;  // the valve data's material-database key
    const char* number;  // the chosen entry's article number
    const char* articles;
    const char* connection;
  };
  for (const Case& c : {Case{"", "", "", ""}, Case{"USER", "", "", ""}, Case{"QUIL", "", "V20 1; ", ""},
                        Case{"QUIL", "Z1", "Z1 1; ", "UE20 2; "}}) {
    auto valve = make<Rueckflussverhinderer>(kTwRueckflussverhinderer, 2);
    valve->stammdaten = &record_;
    valve->armaturListe.shortKey = c.series;
    valve->armaturListe.SetKvs("20:5");
    // The list entries are keyed by nominal size, so "20:G20" belongs to the size 20 set below.
    // This G20 end meeting a D20 pipe is what calls for a UE20 on each of the two sides.
    valve->armaturListe.SetAnschluss("20:G20");
    valve->armaturListe.SetBezeichnung("20:G20");
    if (*c.number) valve->armaturListe.SetBestellnummer(std::string("20:") + c.number);
    valve->nennweite = 20;
    valve->dimension.dn = 20;
    pipeAt(*valve, 0, "D20");
    pipeAt(*valve, 1, "D20");
    valve->determineMaterial(nullptr);
    EXPECT_EQ(matDescribe(valve->getArticleSet()), c.articles) << c.series << " " << c.number;
    EXPECT_EQ(matDescribe(valve->getConnectionArticleSet()), c.connection) << c.series << " " << c.number;
  }
}

TEST_F(MaterialDetermination, ATeeTakesTheTeeOfItsSizesAndInAnInlinerRunTheInnerPipe) {
  record_.designation = "T-Stück";
  struct Case {
    const char* sizes[3];
    const char* articles;
    const char* typeName;
  };
  for (const Case& c :
       {Case{{"D20", "D20", "D20"}, "T20 1; ", "Bauteil"},
        // A set of the pipe system, without a text of its own: its first article names the tee.
        Case{{"D16", "D16", "D16"}, "SET-T16 1; ", "T-Stück 16"},
        Case{{"D25", "D20", "D25"}, "T25-20 1; ", "Bauteil"}, Case{{"D32", "D32", "D32"}, "", "T-Stück"}}) {
    // The sizes go to connections 0, 1 and 2 in the order of the table, with the branch in the
    // middle: D25, D20, D25 gives T25-20. No tee matches three D32 pipes, so the master record's
    // designation becomes the type name.
    auto tee = make<Tstueck>(kTwTstueck, 3);
    tee->stammdaten = &record_;
    for (int i = 0; i < 3; ++i) pipeAt(*tee, i, c.sizes[i]);
    tee->determineMaterial(nullptr);
    EXPECT_EQ(matDescribe(tee->getArticleSet()), c.articles) << c.sizes[0];
    EXPECT_EQ(tee->getTypeName(), c.typeName) << c.sizes[0];
  }

  // A branch below the limit joins the tee at its inner pipe: the transition only to the branch pipe.
  getC1988Config().inlinerZirkulation = 1;
  mvkNetTeilstrecke segment;
  // Setting an inner dimension, even a default one, makes this segment an inliner run. The segment
  // is declared before the tee that points to it, so it is still there while the tee is used.
  segment.dimension.setInner(RohrDimension());
  auto tee = make<Tstueck>(kTwTstueck, 3);
  tee->owningSegment = &segment;
  pipeAt(*tee, 0, "D25")->innerSize = static_cast<int32_t>(matH("D16"));
  MatTestRohr* branch = pipeAt(*tee, 1, "D25");
  // innerSize holds a catalogue handle, not a diameter. The branch pipe is D25 with an inner D20,
  // so the tee is chosen as 25-20-25, giving T25-20, and R25-20 then leads from the D20 outlet to
  // the D25 branch pipe.
  branch->innerSize = static_cast<int32_t>(matH("D20"));
  branch->dimension.dn = 16;
  pipeAt(*tee, 2, "D25");
  tee->determineMaterial(nullptr);
  EXPECT_EQ(matDescribe(tee->getArticleSet()), "T25-20 1; ");
  EXPECT_EQ(matDescribe(tee->getConnectionArticleSet()), "R25-20 1; ");
}

TEST_F(MaterialDetermination, AnInlinerPassageGetsItsSetOnlyInTheHotPipe) {
  getC1988Config().inlinerZirkulation = 1;
  // The two rounds differ only in the medium flag. With 2 the outer D25 and the inner D20 select
  // T25-20; with 1 the same pipes give nothing.
  for (uint16_t flags : {uint16_t{1}, uint16_t{2}}) {
    auto fitting = make<Formstueck>(kTwFormstueck, 2);
    std::snprintf(fitting->stammdatenCode, sizeof fitting->stammdatenCode, "iz");
    fitting->calcRecord->mediumFlags = flags;
    pipeAt(*fitting, 0, "D25")->innerSize = static_cast<int32_t>(matH("D20"));
    pipeAt(*fitting, 1, "D25");
    fitting->determineMaterial(nullptr);
    EXPECT_EQ(matDescribe(fitting->getArticleSet()), flags == 2 ? "T25-20 1; " : "") << flags;
    EXPECT_TRUE(fitting->getConnectionArticleSet()->IsEmpty()) << flags;
  }
}

// No articles are compared here: the point is that each listed kind, lacking a master record,
// still leaves the catalogue selection in order, whichever way its determination ends.
TEST_F(MaterialDetermination, EveryKindWithoutMasterDataLeavesTheCatalogueCurrent) {
  struct Case {
    uint16_t code;
    int connections;
  };
  for (const Case& c : {Case{kTwPumpe, 2}, Case{kTwVentil, 2}, Case{kTwZaehler, 2}, Case{kTwFilter, 2},
                        Case{kTwDruckminderer, 2}, Case{kTwFormstueck, 2}, Case{kTwTstueck, 3},
                        Case{kTwAusdehnungsgefaess, 1}, Case{kTwStrangventil, 2}}) {
    auto part = make<mvkNetBauteil>(c.code, c.connections);
    part->connectionDesignations = "G20;;";
    for (int i = 0; i < c.connections; ++i) pipeAt(*part, i, "D20");
    MatSelectRecord("ZWEI");
    part->determineMaterial(nullptr);
    EXPECT_TRUE(catalogueCurrent()) << c.code;
  }
}

// No set matches "XX", so the tap depends on what was stored with it. A stored article is kept and
// suppresses the hint; the stock list entry, present in both rounds, does not count as one.
TEST_F(MaterialDetermination, ATapWithoutMatchingSetGetsAHintUnlessItKeepsAStoredRecord) {
  BauteilStammdatensatz record;
  record.addAttribute("#STD", "XX");
  for (bool stored : {false, true}) {
    auto data = std::make_unique<RESBUFCLASS>();
    data->Add(1001, getC1988Config().stockList);
    if (stored) data->Add(1000, std::string("WS20:1:0"));
    auto tap = makeComponent<Verbraucher>(kTwVerbraucher, "T1", std::move(data));
    for (int i = 0; i < 2; ++i) addComponentConnection(*tap, i, 0, 0);
    tap->stammdaten = &record;
    auto outlet = make<Dose>(kTwDose, 2);
    NetTestParts::link(tap.get(), 0, outlet.get(), 0);
    pipeAt(*outlet, 1, "D20");
    messages().clear();
    tap->determineMaterial(nullptr);
    EXPECT_EQ(matDescribe(tap->getArticleSet()), stored ? "WS20 1; " : "");
    ASSERT_EQ(messages().getCount(), stored ? 0u : 1u);
    if (!stored) {
      EXPECT_EQ(messages().getAt(0).text,
                "Hinweis Materialermittlung:\n" + tap->getDisplayName() +
                    " Nr. 1: Keine Anschluß-Materialien für diese Einbauart gefunden.");
    }
  }
}

TEST_F(MaterialDetermination, ARiserValveTakesThePipeSystemsArticleOfItsManufacturer) {
  record_.designation = "Strangventil";
  struct Case {
    const char* mmd;  // the valve manufacturer's material-database key
    const char* articles;
    const char* connection;
    const char* typeName;
  };
  for (const Case& c :
       {Case{"QUIL", "V20 1; ", "SW20 2; ", "Bauteil"}, Case{"", "V20 1; ", "", "Strangventil"}}) {
    // The preselection is shared, so it is emptied each round; otherwise the manufacturer of the
    // first case would still be on offer in the second.
    getStrvVorwahl().clear();
    auto manufacturer = std::make_unique<mvkArmaturenHersteller>();
    manufacturer->name = "Hersteller A";
    manufacturer->mmd = c.mmd;
    manufacturer->owner = &getStrvVorwahl();
    mvkArmaturenModell* model = manufacturer->addModell();
    model->name = "Serie A";
    model->art = 0;
    mvkArmaturenAusf* version = model->addAusf();
    version->name = "A";
    mvkArmatur* entry = version->addArmatur(0);
    entry->dn = 20;
    entry->artikelNummer = "V20";
    // The throttle data exists only on this type of entry, so it is filled only if the entry
    // created for kind 0 is one.
    if (auto* dross = dynamic_cast<mvkArmaturDross*>(entry)) {
      dross->kvListe = "0.5";
      dross->einstellungListe = "1";
    }
    getStrvVorwahl().hersteller.push_back(std::move(manufacturer));
    auto valve = make<Strangventil>(kTwStrangventil, 2, kTwWarm);
    valve->stammdaten = &record_;
    valve->dimension.dn = 20;
    valve->data.kind = 0;
    valve->data.requiredKv = 0.35;
    // This has to come before the determination: it picks the entry for size 20 and the required
    // value 0.35 from the preselection, and the article number V20 comes from that entry.
    ASSERT_EQ(valve->selectValves(), kTwOk);
    pipeAt(*valve, 0, "D20", kTwWarm, true);
    pipeAt(*valve, 1, "D20", kTwWarm, true);
    valve->determineMaterial(nullptr);
    // V20 is found with or without the manufacturer's key. The key decides the rest: with "QUIL"
    // both warm pipes get their sleeve, without it there are none and the type name is the master
    // record's designation.
    EXPECT_EQ(matDescribe(valve->getArticleSet()), c.articles) << c.mmd;
    EXPECT_EQ(matDescribe(valve->getConnectionArticleSet()), c.connection) << c.mmd;
    EXPECT_EQ(valve->getTypeName(), c.typeName) << c.mmd;
  }
}
