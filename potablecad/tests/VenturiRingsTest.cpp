#include "ComponentTestSupport.h"
#include "NetCursor.h"
#include "RingMains.h"
#include "SizingTestSupport.h"
#include "VenturiDuese.h"
#include "VenturiRings.h"
#include "ZirkAnlage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A table whose DN 12 is a wide pipe (38 mm inside), so a ring of a few litres stays short enough for
// the nozzle to drive.
std::unique_ptr<pt::CPipeSeries> venturiRingsWideTable(bool withLarger) {
  auto series = std::make_unique<pt::CPipeSeries>();
  series->materialKey = "CU";
  series->seriesKey = "TEST";
  auto add = [&](const char* name, int dn, double outer) {
    pt::CPipeDimension dimension;
    dimension.name = name;
    dimension.dn = dn;
    dimension.outerDiameter = outer;
    dimension.wallThickness = 1;
    dimension.roughness = 0.0015;
    dimension.flags = pt::kDimensionEnabled;
    series->AddDimension(dimension);
  };
  add("12x1", 10, 12);
  if (withLarger) add("40x1", 12, 40);
  return series;
}

class VenturiRings : public SizingNet {
 protected:
  void SetUp() override {
    SizingNet::SetUp();
    getC1988Config().ringMains = 1;
    getC1988Config().catalogueId = "QUIL";
  }

  // A nozzle; with data, one entry with a loss coefficient (the injection nozzle's product line).
  VenturiDuese* nozzle(bool withData) {
    VenturiDuese* made = keep(makeComponent<VenturiDuese>(kTwVenturiDuese));
    if (withData) made->armaturListe.SetZeta("12:2.5");
    return made;
  }
  // A ring of a closure and one section per length (m) on the table, the nozzle at the closure.
  mvkNetFliessweg* ring(const std::vector<float>& lengths, const pt::CPipeSeries* table, VenturiDuese* at) {
    if (!network->getBranchList().exists()) network->createBranchList(std::make_unique<mvkNetFliessweg>());
    auto* made = new mvkNetFliessweg();
    made->number = 3;
    for (size_t i = 0; i < lengths.size(); ++i) {
      auto* run = keep(std::make_unique<SizingTestPipe>(table));
      run->length = lengths[i];
      run->medium = i == 0 ? uint16_t{kTwRing} : uint16_t{kTwWarm};
      mvkNetTeilstrecke* s = segment({run}, 0.0002);
      if (i == 0 && at) run->neighbours[0] = at;
      made->teilstrecken.push_back(s);
    }
    network->addBranchFliessweg(made);
    return made;
  }
  static void firstSizes(mvkNetFliessweg* path) {
    for (mvkNetTeilstrecke* s : path->teilstrecken) {
      s->resetPipeSize();
      s->selectPipeSize();
      s->calculate();
    }
  }
};

TEST_F(VenturiRings, PipesBelowTheMinimumGrowToTheFirstSizeOfTwelve) {
  for (bool larger : {true, false}) {
    SCOPED_TRACE(larger);
    freshNetwork();
    const auto table = venturiRingsWideTable(larger);
    mvkNetFliessweg* path = ring({1, 1, 1}, table.get(), nozzle(false));
    firstSizes(path);
    ASSERT_EQ(path->teilstrecken[1]->dimension.dn, 10);
    EXPECT_EQ(sizeVenturiRing(path), larger ? kRingDone : kRingNoLargerSize);
    if (larger) {
      for (const mvkNetTeilstrecke* s : path->teilstrecken) EXPECT_EQ(s->dimension.dn, 12);
    }
    // The closure carries no design flow.
    EXPECT_EQ(path->teilstrecken[0]->calcRecord.peakFlow, 0);
  }
}

TEST_F(VenturiRings, TheNozzlesLimitsGiveTheLinesTheyBreak) {
  const auto wide = venturiRingsWideTable(true);
  const double area = M_PI * 0.038 * 0.038 / 4;
  struct Case {
    const char* name;
    double litres;  // water volume of the ring
    int fixedSize;  // a section fixed at this size (0: none)
    bool zeroLoss;  // sections without length or loss coefficients
    std::vector<const char*> lines;
  };
  const char* first = "Die Einsatzgrenzen der Einpressdüse innerhalb der Ringleitung wurden überschritten.";
  const char* size = "-Größte Nennweite: DN 15";
  const char* velocity = "-Der Druckverlust in der Ringleitung verhindert die Ausbildung";
  const Case cases[] = {
      {"4.04 l rounds to 4.0", 4.04, 0, false, {}},
      {"4.06 l rounds to 4.1", 4.06, 0, false, {first}},
      {"fixed DN 15", 1.0, 15, false, {first, size}},
      {"no loss", 0, 0, true, {first, velocity, "Abhilfe: Reduzierung der Leitungslänge"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshNetwork();
    const float length = static_cast<float>(c.litres / 1000 / area / 2);
    mvkNetFliessweg* path = ring({length, length}, wide.get(), nozzle(true));
    if (c.fixedSize) {
      auto* pipe = static_cast<NetTestBauteil*>(path->teilstrecken[1]->bauteile.front());
      pipe->table = table_.get();  // the copper table holds DN 15
      pipe->dimension.dn = c.fixedSize;
      pipe->dimension.fixed = true;
    }
    firstSizes(path);
    EXPECT_EQ(sizeVenturiRing(path), kRingDone);
    if (c.fixedSize) {
      EXPECT_EQ(path->teilstrecken[1]->dimension.dn, c.fixedSize);
    }

    double ringLength = 0, volume = 0, ringVelocity = 0;
    int largest = 0, branches = 0, bends = 0;
    getVenturiRingValues(path, ringLength, largest, branches, bends, volume, ringVelocity);
    if (!c.fixedSize) {
      EXPECT_NEAR(volume, c.litres, 1e-4);
    }
    EXPECT_EQ(c.zeroLoss, ringVelocity == 0);
    if (!c.zeroLoss) {
      EXPECT_GE(ringVelocity, 0.1);
    }

    const std::vector<std::string> all = messages();
    if (c.lines.empty()) {
      EXPECT_TRUE(all.empty()) << all.front();
      continue;
    }
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front().find("Hinweis Cleanflow+ Einpressdüse"), 0u);
    for (const char* line : c.lines) EXPECT_NE(all.front().find(line), std::string::npos) << line;
    for (const char* line : {size, velocity, "-Anzahl Verbraucher:"}) {
      if (std::find(c.lines.begin(), c.lines.end(), line) == c.lines.end()) {
        EXPECT_EQ(all.front().find(line), std::string::npos) << line;
      }
    }
    EXPECT_EQ(network->currentAnlage->getReportList()->getAt(0).number1, 3);
  }
}

TEST_F(VenturiRings, ANozzleWithoutDataAsksForItsLossCoefficient) {
  const auto wide = venturiRingsWideTable(true);
  VenturiDuese* plain = nozzle(false);
  mvkNetFliessweg* path = ring({1, 1}, wide.get(), plain);
  firstSizes(path);
  EXPECT_EQ(sizeVenturiRing(path), kRingDone);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages().front().find("Hinweis Venturidüse"), std::string::npos);
  EXPECT_EQ(network->currentAnlage->getReportList()->getAt(0).object, plain);
}

TEST_F(VenturiRings, TheRingStepFindsTheNozzleAndItsRing) {
  const auto wide = venturiRingsWideTable(true);
  VenturiDuese* driving = nozzle(true);
  mvkNetFliessweg* driven = ring({1, 1}, wide.get(), driving);
  mvkNetFliessweg* plainRing = ring({1, 1}, wide.get(), nullptr);
  EXPECT_EQ(findRingVenturi(driven), driving);
  EXPECT_EQ(findRingVenturi(plainRing), nullptr);
  EXPECT_EQ(findRingOfVenturi(driving), driven);
  EXPECT_EQ(findRingOfVenturi(nozzle(true)), nullptr);

  firstSizes(driven);
  sizeRingMains(false);
  for (const mvkNetTeilstrecke* s : driven->teilstrecken) {
    EXPECT_EQ(s->branchMarker, 2);
    EXPECT_EQ(s->dimension.dn, 12);
  }
  EXPECT_EQ(plainRing->teilstrecken[0]->branchMarker, 1);

  mvkZirkAnlage installation;
  installation.venturiDuesen.push_back(driving);
  mvkNetZTeilstreckeIterator cursor(&installation);
  EXPECT_EQ(cursor.getItems(), driven->teilstrecken);

  std::vector<mvkNetTeilstrecke*> closureLast;
  getRingSegmentsClosureLast(driven, closureLast);
  EXPECT_EQ(closureLast, (std::vector<mvkNetTeilstrecke*>{driven->teilstrecken[1], driven->teilstrecken[0]}));
}

}  // namespace
