/*
 * Checks which article positions gas parts pick for themselves and for their connections, using a
 * small text catalogue and its pipe system. A test builds parts with typed connections, links them
 * in pairs, calls determineMaterial and then reads two lists: the part's own articles and those of
 * its connections. Neighbours decide much of the result, so linking and typing come before the
 * call, and a changed neighbour needs another call. The pipe tests also share one series and one
 * size, which the pipes refer to by pointer. Bill of materials calls then show how the positions
 * are counted and merged.
 */
#include "GasMaterial.h"
#include "GasTestDrawing.h"
#include "GasTestKatalog.h"
#include "mvkGasBauteile.h"
#include "mvkGasEingang.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include "ArticleDb.h"
#include "MarvekLib.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "os/MessageBox.h"
#include "pipetables/PipeTables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fuelnet {
namespace {

using Numbers = std::vector<std::string>;

// Keeps the order of the list, so comparisons against it also check the order of the positions
// unless the caller sorts first.
Numbers articleNumbers(StLList& list) {
  Numbers numbers;
  for (size_t i = 0; i < list.GetSize(); ++i) numbers.push_back(list.GetAt(i)->articleNumber);
  return numbers;
}

// The catalogue "GAS1" (tests/data/GasStueckliste.txt) as the active container's, its pipe system
// "Gassys.Systeme.ST"; parts joined connection by connection.
class GasBauteilMaterial : public GasTestDrawing {
 protected:
  // The order matters: the base class prepares the drawing, the catalogue supplies the system
  // table, and the active container is asked for only after the drawing has been opened. The
  // manufacturer set here is what the pipe positions are later expected to carry.
  void SetUp() override {
    GasTestDrawing::SetUp();
    ASSERT_NE(systemTable_ = gastest::gasTestKatalog("GasStueckliste.txt", boxes_), nullptr);
    mvkNetApplication::getInstance()->openDrawing(&db);
    ASSERT_NE(getActiveGasContainer(), nullptr);
    getActiveGasContainer()->herstellerKatalog = "GAS1";
    getActiveGasContainer()->hersteller = "Gas GmbH";
  }
  // Goes backwards through the set-up: the pipe systems, obtained from a catalogue table, are
  // released before the catalogues, and the base class comes last.
  void TearDown() override {
    CRohrNetzSystem::Release(nullptr);
    MatReleaseAll();
    GasTestDrawing::TearDown();
  }
  CRohrNetzSystem* system() { return CRohrNetzSystem::Get(systemTable_, "Gas"); }
  // A part with its connections typed, on the pipe system.
  template <class T>
  T& part(std::vector<std::string> types) {
    // One connection is made for each entry of types, so the length of that list fixes the valid
    // indices for join. The returned reference stays valid while parts_ grows, because the vector
    // moves the unique_ptr and not the part itself.
    auto made = std::make_unique<T>();
    for (const std::string& type : types) {
      auto connection = std::make_unique<mvkNetAnschluss>();
      connection->typeName = type;
      connection->calcSize = 15;
      made->addAnschluss(std::move(connection));
    }
    made->setRohrsystemDaten(system());
    T& kept = *made;
    parts_.push_back(std::move(made));
    return kept;
  }
  // Links both sides, as either part may look at its neighbour. Both indices must exist. Joining a
  // connection again replaces its neighbour, but the former neighbour keeps pointing back at it.
  static void join(mvkNetBauteil& a, int i, mvkNetBauteil& b, int j) {
    a.getAnschluss(i)->neighbour = &b;
    b.getAnschluss(j)->neighbour = &a;
  }
  // An index past the end gives a marker text, so an expectation on a missing position fails with
  // a readable message and does not read outside the list.
  static std::string text(StLList& list, size_t index) {
    return index < list.GetSize() ? list.GetAt(index)->text : "<none>";
  }
  // The own type comes first: for P15 and FL50 the second line is "P15 - FL50". The heading goes
  // through getLangText, so the expectation follows the language in use.
  static std::string transitionText(const char* own, const char* other) {
    return std::string(getLangText("Übergangsstück")) + "\n" + own + " - " + other;
  }

  os::RecordingMessageBoxHost boxes_;
  CMatTableBody* systemTable_ = nullptr;
  // Owns the parts for the whole test; the neighbour links between them are plain pointers.
  std::vector<std::unique_ptr<mvkNetBauteil>> parts_;
};

// Without a pipe system the call fails, but it still has to clear what an earlier run left. With a
// pipe system the inlet succeeds although it contributes no position to either list.
TEST_F(GasBauteilMaterial, NoPipeSystemNoMaterial) {
  auto& meter = part<mvkGasZaehler>({"P15", "P15"});
  // A leftover position, planted so that the size of zero below proves the clearing.
  meter.getOwnArticles().AddPosition(1, "Stck", "", "", "alt", "alt", "", 0, "", 0);
  meter.setRohrsystemDaten(nullptr);
  EXPECT_FALSE(meter.determineMaterial());
  EXPECT_EQ(meter.getOwnArticles().GetSize(), 0u);
  auto& inlet = part<mvkGasEingang>({"P15"});
  EXPECT_TRUE(inlet.determineMaterial());
  EXPECT_EQ(inlet.getOwnArticles().GetSize() + inlet.getConnectionArticles().GetSize(), 0u);
}

// The cock and the regulator both bring FL50 to the meter's P15. The types differ in both cases,
// so only the kind of neighbour decides whether a transition is listed.
TEST_F(GasBauteilMaterial, MeterTransitionOnlyWhenNoCockLeadsToIt) {
  auto& meter = part<mvkGasZaehler>({"P15", "P15"});
  auto& cock = part<mvkGasHahn>({"FL50", "FL50"});
  auto& regulator = part<mvkGasDruckregler>({"FL50", "FL50"});
  join(cock, 1, meter, 0);
  ASSERT_TRUE(meter.determineMaterial());
  EXPECT_EQ(text(meter.getOwnArticles(), 0), meter.getBeschreibung());
  EXPECT_EQ(meter.getConnectionArticles().GetSize(), 0u);

  // Replaces the cock as the meter's neighbour at connection 0; the cock's own link to the meter
  // remains but no longer matters.
  join(regulator, 1, meter, 0);
  ASSERT_TRUE(meter.determineMaterial());
  ASSERT_EQ(meter.getConnectionArticles().GetSize(), 1u);
  EXPECT_EQ(text(meter.getConnectionArticles(), 0), transitionText("P15", "FL50"));
}

// Runs the same bend twice, first between pipes of different types and then between equal ones, to
// show both the fallback and the article.
TEST_F(GasBauteilMaterial, BendArticleForItsPipesElseDescriptionWithThePipeTypes) {
  auto& bend = part<mvkGasRichtungsaenderung>({"", ""});
  auto& in = part<mvkGasRohr>({"P15", "P15"});
  auto& out = part<mvkGasRohr>({"P20", "P20"});
  join(in, 1, bend, 0);
  join(bend, 1, out, 0);
  mvkTecData data;
  data.values[3] = "Winkel 90°";
  bend.setTecData(data);
  // P15 and P20 match no bend: the description, the pipes' types, every connection settled.
  ASSERT_TRUE(bend.determineMaterial());
  ASSERT_EQ(bend.getOwnArticles().GetSize(), 1u);
  EXPECT_EQ(text(bend.getOwnArticles(), 0), bend.getBeschreibung());
  EXPECT_EQ(bend.getAnschluss(0)->typeName, "P15");
  EXPECT_EQ(bend.getAnschluss(1)->typeName, "P20");
  EXPECT_EQ(bend.getConnectionArticles().GetSize(), 0u);

  // The first run left the connections settled. They are opened again, so that the second run
  // searches with P15 on both sides and finds the bend article.
  out.getAnschluss(0)->typeName = "P15";
  GasAnschluesseMaterialErledigt(&bend, false);
  ASSERT_TRUE(bend.determineMaterial());
  EXPECT_EQ(articleNumbers(bend.getOwnArticles()), Numbers{"W90-15"});
  EXPECT_EQ(bend.getConnectionArticles().GetSize(), 0u);

  // Counted by the segment: 2.5 bends give three, 0.4 none.
  StLList list;
  // One list may serve as the target for both kinds of article. A count of 2.5 gives 3, so a half
  // goes up, while 0.4 leaves out the position entirely and does not list it with quantity zero.
  bend.getBillOfMaterials(&list, &list, 2.5);
  ASSERT_EQ(list.GetSize(), 1u);
  EXPECT_FLOAT_EQ(list.GetAt(0)->quantity, 3.0f);
  StLList none;
  bend.getBillOfMaterials(&none, &none, 0.4);
  EXPECT_EQ(none.GetSize(), 0u);
}

// With only cocks around it the cross gets no position of its own, and its connections stay open
// after the search. Each P15 to FL50 joint asks for the same transition, which gives one position
// with quantity 4.
TEST_F(GasBauteilMaterial, CrossWithoutPipeSearchesEveryConnection) {
  auto& cross = part<mvkGasDoppelabzweig>({"P15", "P15", "P15", "P15"});
  std::vector<mvkGasHahn*> cocks;
  for (int i = 0; i < 4; ++i) {
    cocks.push_back(&part<mvkGasHahn>({"FL50"}));
    join(cross, i, *cocks.back(), 0);
  }
  ASSERT_TRUE(cross.determineMaterial());
  EXPECT_EQ(cross.getOwnArticles().GetSize(), 0u);
  ASSERT_EQ(cross.getConnectionArticles().GetSize(), 1u);  // four equal texts merge
  EXPECT_FLOAT_EQ(cross.getConnectionArticles().GetAt(0)->quantity, 4.0f);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(GasAnschlussMaterialErledigt(&cross, i)) << i;

  // With a pipe: its description, the neighbours' types, nothing more to settle.
  auto& pipe = part<mvkGasRohr>({"P20", "P20"});
  // One pipe is enough to change the outcome: it takes the place of the cock at connection 0, and
  // the transitions to the three remaining cocks disappear as well.
  join(cross, 0, pipe, 1);
  ASSERT_TRUE(cross.determineMaterial());
  EXPECT_EQ(text(cross.getOwnArticles(), 0), cross.getBeschreibung());
  EXPECT_EQ(cross.getAnschluss(0)->typeName, "P20");
  EXPECT_EQ(cross.getConnectionArticles().GetSize(), 0u);
}

// The text in values[3] names the reducer's table. With RedEigen no article is found, yet the
// connections still take the pipes' types and count as settled, so no further search adds a
// transition.
TEST_F(GasBauteilMaterial, ReducerTableOfItsOwnEndsTheSearch) {
  struct Case {
    const char* table;
    Numbers own;
    bool settled;
  } cases[] = {{"", {"KU20-15"}, true}, {"RedEigen", {}, true}};
  for (const Case& c : cases) {
    auto& reducer = part<mvkGasUebergang>({"", ""});
    auto& in = part<mvkGasRohr>({"P20", "P20"});
    auto& out = part<mvkGasRohr>({"P15", "P15"});
    join(in, 1, reducer, 0);
    join(reducer, 1, out, 0);
    mvkTecData data;
    data.values[3] = c.table;
    reducer.setTecData(data);
    ASSERT_TRUE(reducer.determineMaterial());
    EXPECT_EQ(articleNumbers(reducer.getOwnArticles()), c.own) << c.table;
    EXPECT_EQ(reducer.getAnschluss(0)->typeName, "P20") << c.table;
    EXPECT_EQ(GasAnschlussMaterialErledigt(&reducer, 0), c.settled) << c.table;
    EXPECT_EQ(reducer.getConnectionArticles().GetSize(), 0u) << c.table;
  }
}

// Walks one appliance through three outcomes: the chosen hose article followed by the description,
// the end piece for the pipe's type, and nothing.
TEST_F(GasBauteilMaterial, ApplianceHoseWithDescriptionOrEndPieceAlone) {
  auto& appliance = part<mvkGasVerbraucher>({"P15"});
  auto& pipe = part<mvkGasRohr>({"P15", "P15"});
  join(pipe, 1, appliance, 0);
  appliance.nennweite = 15;
  appliance.pipesOnly = 0;
  appliance.chosenArticle = "SCHL15";
  ASSERT_TRUE(appliance.determineMaterial());
  EXPECT_EQ(articleNumbers(appliance.getOwnArticles()), (Numbers{"SCHL15", ""}));
  EXPECT_EQ(text(appliance.getOwnArticles(), 1), appliance.getBeschreibung());

  // The chosen article is still set, but noChoice overrides it and the end piece stands alone.
  appliance.noChoice = 1;
  ASSERT_TRUE(appliance.determineMaterial());
  EXPECT_EQ(articleNumbers(appliance.getOwnArticles()), Numbers{"ENDE15"});
  // Only the pipe's side changes. No end piece is found for FL50, and the call still returns true
  // with an empty list.
  pipe.getAnschluss(1)->typeName = "FL50";
  ASSERT_TRUE(appliance.determineMaterial());
  EXPECT_EQ(appliance.getOwnArticles().GetSize(), 0u);
}

// Resolving SETX meets SETX again inside the set. The expansion has to stop there, or it would
// never end; the inner occurrence stays as a position that carries only the name, next to the
// set's real article KU15.
TEST_F(GasBauteilMaterial, ASetThatHoldsItselfBecomesATextPosition) {
  auto& cock = part<mvkGasHahn>({"P15", "P15"});
  gasArtikelPfad(&cock, MatStringToHandle("SETX"), 1.0, "GAS1", 0);
  StLList& own = cock.getOwnArticles();
  Numbers numbers = articleNumbers(own);
  // Sorted because the test fixes which positions appear, not their order.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (Numbers{"", "KU15"}));
  for (size_t i = 0; i < own.GetSize(); ++i) {
    if (own.GetAt(i)->articleNumber.empty()) {
      EXPECT_EQ(own.GetAt(i)->text, "SETX");
    }
  }
}

// A pipe of the series on the pipe system: its size names its connection type, article and pre-text.
class GasRohrMaterial : public GasBauteilMaterial {
 protected:
  void SetUp() override {
    GasBauteilMaterial::SetUp();
    series_.materialKey = "ST";
    series_.seriesKey = "ST1";
    series_.displayName = "Stahlrohr";
    size_.dn = 15;
    size_.coupling = "P15";
    size_.article = "ROHR15";
    size_.preText = "RVT-NONE";
  }
  // The pipe keeps pointers to the fixture's series_ and size_. A later change to either therefore
  // also reaches pipes made earlier, so the tests set the fields before determineMaterial runs.
  mvkGasRohr& pipe(double length) {
    auto& made = part<mvkGasRohr>({"ROHR15", "ROHR15"});
    made.fixedLength = length;
    made.pipeSeries = &series_;
    made.selectedSize = &size_;
    return made;
  }

  pt::CPipeSeries series_;
  pt::CPipeDimension size_;
};

// Only whole bars count. The ST cases fit bars of 5 m: 12.0 m gives 2, 5.0 m gives 1 and 4.9 m
// gives none. For CU, 12.5 m holds two bars of 6 m and 5.9 m holds none.
TEST_F(GasRohrMaterial, CouplingsPerWholeBar) {
  series_.flags = pt::kSeriesCouplings;
  struct Case {
    const char* material;  // "CU" has bars of 6 m
    double length;
    float couplings;
  } cases[] = {{"ST", 12.0, 2}, {"ST", 4.9, 0}, {"ST", 5.0, 1}, {"CU", 12.5, 2}, {"CU", 5.9, 0}};
  for (const Case& c : cases) {
    series_.materialKey = c.material;
    auto& made = pipe(c.length);
    ASSERT_TRUE(made.determineMaterial());
    StLList& couplings = made.getConnectionArticles();
    EXPECT_EQ(couplings.GetSize(), c.couplings > 0 ? 1u : 0u) << c.material << " " << c.length;
    if (couplings.GetSize() == 1) {
      EXPECT_EQ(couplings.GetAt(0)->articleNumber, "KU15");
      EXPECT_FLOAT_EQ(couplings.GetAt(0)->quantity, c.couplings) << c.material << " " << c.length;
    }
  }
  // Without the series' coupling bit none.
  series_.flags = 0;
  auto& plain = pipe(12.0);
  ASSERT_TRUE(plain.determineMaterial());
  EXPECT_EQ(plain.getConnectionArticles().GetSize(), 0u);
}

// Changes the article of the shared size step by step: one with a short text, one that is a set,
// and one the catalogue does not know.
TEST_F(GasRohrMaterial, PositionsFromShortTextMaterialSetOrTheSeries) {
  auto& known = pipe(10.0);
  ASSERT_TRUE(known.determineMaterial());
  ASSERT_EQ(known.getOwnArticles().GetSize(), 1u);
  const StLEntry& line = *known.getOwnArticles().GetAt(0);
  EXPECT_FLOAT_EQ(line.quantity, 10.0f);
  EXPECT_EQ(line.articleNumber, "ROHR15");
  EXPECT_EQ(line.text, "Gasrohr: 15");
  EXPECT_EQ(line.manufacturer, "Gas GmbH");
  EXPECT_EQ(line.manufacturerKey, "GAS1");
  EXPECT_EQ(line.nominalSize, 15);

  size_.article = "ROHRSET";
  auto& set = pipe(10.0);
  ASSERT_TRUE(set.determineMaterial());
  StLList& own = set.getOwnArticles();
  ASSERT_EQ(own.GetSize(), 2u);
  EXPECT_EQ(articleNumbers(own), (Numbers{"SCHELLE", "ROHRM"}));
  // The set is scaled by the length: 10 m give 5 clamps, one for every 2 m, and 10 m of pipe.
  EXPECT_FLOAT_EQ(own.GetAt(0)->quantity, 5.0f);
  EXPECT_TRUE(own.GetAt(0)->IsPieceUnit()) << own.GetAt(0)->unit;
  EXPECT_EQ(own.GetAt(0)->text, "Rohrschelle\n");
  EXPECT_FLOAT_EQ(own.GetAt(1)->quantity, 10.0f);
  EXPECT_EQ(own.GetAt(1)->text, "Rohr im Set");

  size_.article = "UNBEKANNT";
  size_.dn = 25;
  auto& unknown = pipe(3.0);
  unknown.getAnschluss(0)->calcSize = 25;
  ASSERT_TRUE(unknown.determineMaterial());
  ASSERT_EQ(unknown.getOwnArticles().GetSize(), 1u);
  // Built from "USER", the display name of the series and the size padded to four digits, so 25
  // becomes 0025.
  EXPECT_EQ(unknown.getOwnArticles().GetAt(0)->sortKey, "USERStahlrohr0025");
  EXPECT_EQ(unknown.getOwnArticles().GetAt(0)->articleNumber, "");
  EXPECT_EQ(unknown.getOwnArticles().GetAt(0)->text, "Stahlrohr\nROHR15 - ROHR15\n");

  auto& empty = pipe(0.0);
  EXPECT_FALSE(empty.determineMaterial());
}

// Both pipes hand their positions into the same list. Equal ones merge, so two pipes leave two
// entries: the pipe and its pre-text.
TEST_F(GasRohrMaterial, OnePreTextLineForPipesOfOneText) {
  size_.preText = "VT1";
  StLList list;
  for (double length : {2.0, 3.0}) {
    auto& made = pipe(length);
    ASSERT_TRUE(made.determineMaterial());
    made.getBillOfMaterials(&list, &list, 1.0);
  }
  ASSERT_EQ(list.GetSize(), 2u);
  const StLEntry* preText = list.GetAt(0)->unit == "_VT" ? list.GetAt(0) : list.GetAt(1);
  EXPECT_EQ(preText->unit, "_VT");
  EXPECT_EQ(preText->text, "Gasleitung nach TRGI");
  EXPECT_EQ(preText->sortKey, "000001");
}

// ROHR15 meets FL50 at the start of both pipes. The tee suppresses the transition, the meter does
// not.
TEST_F(GasRohrMaterial, StartTransitionExceptAtLineParts) {
  auto& atTee = pipe(2.0);
  auto& tee = part<mvkGasAbzweig>({"FL50", "FL50", "FL50"});
  join(tee, 1, atTee, 0);
  ASSERT_TRUE(atTee.determineMaterial());
  EXPECT_EQ(atTee.getConnectionArticles().GetSize(), 0u);

  auto& atMeter = pipe(2.0);
  auto& meter = part<mvkGasZaehler>({"FL50", "FL50"});
  join(meter, 1, atMeter, 0);
  ASSERT_TRUE(atMeter.determineMaterial());
  ASSERT_EQ(atMeter.getConnectionArticles().GetSize(), 1u);
  EXPECT_EQ(text(atMeter.getConnectionArticles(), 0), transitionText("ROHR15", "FL50"));
}

TEST_F(GasRohrMaterial, UndrawnBendsOfASegment) {
  // The container's default rigid series, its article sets two levels below the pipe system's table.
  pt::CPipeTables* tables = getActiveGasContainer()->getPipeTables();
  ASSERT_NE(tables, nullptr);
  // The container's tables take ownership of the series they are given, so a separate one with the
  // same keys as series_ is made.
  auto series = std::make_unique<pt::CPipeSeries>();
  series->materialKey = series_.materialKey;
  series->seriesKey = series_.seriesKey;
  ASSERT_EQ(MatGetTable(series->articleSetTable, nullptr, "Gassys.Systeme.ST.Reihen.STAHL"), MAT_OK);
  pt::CPipeSeries* added = tables->AddSeries(std::move(series));
  ASSERT_NE(added, nullptr);
  getActiveGasContainer()->setRohrDefaultStarr(tables->GetSeriesKeyText(*added));
  size_.article = "P15";
  mvkGasTeilstrecke segment;
  StLList list;
  // A segment without any component cannot supply a pipe to work from and throws; the same call
  // succeeds once the first pipe has been added.
  EXPECT_THROW(segment.addBendsToPartsList(list), std::invalid_argument);
  auto& first = pipe(1.0);
  segment.addBauteil(&first, false);
  segment.bogen90 = 2;
  ASSERT_TRUE(segment.addBendsToPartsList(list));
  ASSERT_EQ(list.GetSize(), 1u);
  EXPECT_EQ(list.GetAt(0)->articleNumber, "W90-15");
  EXPECT_FLOAT_EQ(list.GetAt(0)->quantity, 2.0f);
}

}  // namespace
}  // namespace fuelnet
