/*
 * Tests ring mains driven by a nozzle, first their sizing and then the circulation that flows
 * through them. A ring is a path whose first segment is the closure, and the nozzle is tied to it
 * only as neighbour 0 of the closure's pipe. The sizing tests pick first sizes, size the ring and
 * read sizes, messages and figures. The circulation tests need a record on the nozzle, then
 * prepareVenturiRingCirculation for the ring's records, and only then flows, temperatures or
 * losses. The configuration and ZirkModus are global state that the fixtures and tests set.
 */
#include "ComponentTestSupport.h"
#include "NetCursor.h"
#include "RingMains.h"
#include "SizingTestSupport.h"
#include "VenturiDuese.h"
#include "VenturiRings.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkBerechnung.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>

namespace {

// A table whose DN 12 is a wide pipe (38 mm inside), so a ring of a few litres stays short enough for
// the nozzle to drive.
std::unique_ptr<pt::CPipeSeries> venturiRingsWideTable(bool withLarger) {
  auto series = std::make_unique<pt::CPipeSeries>();
  series->materialKey = "CU";
  series->seriesKey = "TEST";
  // The bore is the outer diameter less two walls of 1 mm: 10 mm for 12x1 and 38 mm for 40x1.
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
  // Left out, the table ends at DN 10 and a ring has no size to grow to.
  if (withLarger) add("40x1", 12, 40);
  return series;
}

class VenturiRings : public SizingNet {
 protected:
  void SetUp() override {
    // The base setup runs first so that it cannot undo the two settings below.
    SizingNet::SetUp();
    getC1988Config().ringMains = 1;
    getC1988Config().catalogueId = "QUIL";
  }

  // A nozzle; with data, one entry with a loss coefficient (the injection nozzle's product line).
  VenturiDuese* nozzle(bool withData) {
    VenturiDuese* made = keep(makeComponent<VenturiDuese>(kTwVenturiDuese));
    // The entry gives size 12 a loss coefficient of 2.5. Having such data also decides which
    // heading the sizing's message carries, as the tests below check.
    if (withData) made->armaturListe.SetZeta("12:2.5");
    return made;
  }
  // A ring of a closure and one section per length (m) on the table, the nozzle at the closure.
  mvkNetFliessweg* ring(const std::vector<float>& lengths, const pt::CPipeSeries* table, VenturiDuese* at) {
    // Created only once, so that a second ring in the same test joins the first instead of
    // replacing the list.
    if (!network->getBranchList().exists()) network->createBranchList(std::make_unique<mvkNetFliessweg>());
    auto* made = new mvkNetFliessweg();
    // The sizing's message reports this number, which the limits test reads back as number1.
    made->number = 3;
    for (size_t i = 0; i < lengths.size(); ++i) {
      auto* run = keep(std::make_unique<SizingTestPipe>(table));
      run->length = lengths[i];
      // The medium sets the closure at index 0 apart from the ordinary warm water sections behind
      // it.
      run->medium = i == 0 ? uint16_t{kTwRing} : uint16_t{kTwWarm};
      mvkNetTeilstrecke* s = segment({run}, 0.0002);
      // This link is the only tie between ring and nozzle; the nozzle is not among the parts of
      // any segment built here.
      if (i == 0 && at) run->neighbours[0] = at;
      made->teilstrecken.push_back(s);
    }
    network->addBranchFliessweg(made);
    return made;
  }
  // Gives each section a starting size from its own table. Any earlier size is dropped first, and
  // calculate comes last because it works with the size just selected.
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
    // The growth to DN 12 proves something only if the first sizing ended below it.
    ASSERT_EQ(path->teilstrecken[1]->dimension.dn, 10);
    // With the short table the sizing must report that it ran out of sizes.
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
  // The bore of the wide DN 12 in m², about 0.001134. It turns a wanted water volume into a pipe
  // length.
  const double area = M_PI * 0.038 * 0.038 / 4;
  struct Case {
    const char* name;
    double litres;  // water volume of the ring
    int fixedSize;  // a section fixed at this size (0: none)
    bool zeroLoss;  // sections without length or loss coefficients
    // Text that must appear in the message; an empty list means that no message at all may be
    // written.
    std::vector<const char*> lines;
  };
  const char* first = "Die Einsatzgrenzen der Einpressdüse innerhalb der Ringleitung wurden überschritten.";
  const char* size = "-Größte Nennweite: DN 15";
  const char* velocity = "-Der Druckverlust in der Ringleitung verhindert die Ausbildung";
  // The volume is rounded to one decimal before it meets its limit: 4.04 becomes 4.0 and passes,
  // 4.06 becomes 4.1 and is reported.
  const Case cases[] = {
      {"4.04 l rounds to 4.0", 4.04, 0, false, {}},
      {"4.06 l rounds to 4.1", 4.06, 0, false, {first}},
      {"fixed DN 15", 1.0, 15, false, {first, size}},
      {"no loss", 0, 0, true, {first, velocity, "Abhilfe: Reduzierung der Leitungslänge"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshNetwork();
    // The volume is shared by the closure and one section. For 4.04 litres that is 0.00404 /
    // 0.001134 / 2, about 1.78 m each; 0 litres gives pipes without length.
    const float length = static_cast<float>(c.litres / 1000 / area / 2);
    mvkNetFliessweg* path = ring({length, length}, wide.get(), nozzle(true));
    if (c.fixedSize) {
      auto* pipe = static_cast<NetTestBauteil*>(path->teilstrecken[1]->bauteile.front());
      // The wide table has no DN 15, so this pipe gets another table before the first sizing runs.
      // The fixed flag has to be set by then too, so that the size outlasts both sizing steps.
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
    // The lengths were worked out for the 38 mm bore, so the volume no longer matches once a
    // section is held at DN 15.
    if (!c.fixedSize) {
      EXPECT_NEAR(volume, c.litres, 1e-4);
    }
    // A velocity of exactly 0 means that none could be worked out, which happens only for the ring
    // without losses.
    EXPECT_EQ(c.zeroLoss, ringVelocity == 0);
    if (!c.zeroLoss) {
      EXPECT_GE(ringVelocity, 0.1);
    }

    const std::vector<std::string> all = messages();
    if (c.lines.empty()) {
      // all.front() is evaluated only if the check fails, that is when the list has an entry, so
      // an empty list is no problem here.
      EXPECT_TRUE(all.empty()) << all.front();
      continue;
    }
    // However many limits a ring breaks, they share one message.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front().find("Hinweis Cleanflow+ Einpressdüse"), 0u);
    for (const char* line : c.lines) EXPECT_NE(all.front().find(line), std::string::npos) << line;
    for (const char* line : {size, velocity, "-Anzahl Verbraucher:"}) {
      // This compares pointers, not text. It works because the cases hold the same size and
      // velocity pointers as this loop; a case that repeats the text as a new literal need not
      // match. No case lists the consumer line, so it must be absent from every message.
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
  // The ring is short and draws no complaint about limits; the one message expected is the request
  // for data, and it points at the nozzle itself.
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
  // A second ring without a nozzle shows that the lookups and the ring step tell the two kinds
  // apart.
  mvkNetFliessweg* plainRing = ring({1, 1}, wide.get(), nullptr);
  EXPECT_EQ(findRingVenturi(driven), driving);
  EXPECT_EQ(findRingVenturi(plainRing), nullptr);
  EXPECT_EQ(findRingOfVenturi(driving), driven);
  // A nozzle that no closure names as its neighbour has no ring.
  EXPECT_EQ(findRingOfVenturi(nozzle(true)), nullptr);

  firstSizes(driven);
  // The step covers both rings in the branch list and marks them differently: 2 for the segments
  // of the driven ring, 1 for the closure of the plain one.
  sizeRingMains(false);
  for (const mvkNetTeilstrecke* s : driven->teilstrecken) {
    EXPECT_EQ(s->branchMarker, 2);
    EXPECT_EQ(s->dimension.dn, 12);
  }
  EXPECT_EQ(plainRing->teilstrecken[0]->branchMarker, 1);

  mvkZirkAnlage installation;
  // The installation lists no segments of its own, so whatever the cursor returns comes from the
  // nozzle's ring, in stored order.
  installation.venturiDuesen.push_back(driving);
  mvkNetZTeilstreckeIterator cursor(&installation);
  EXPECT_EQ(cursor.getItems(), driven->teilstrecken);

  std::vector<mvkNetTeilstrecke*> closureLast;
  // Water reaches the closure last, so the stored order closure, section becomes section, closure.
  getRingSegmentsClosureLast(driven, closureLast);
  EXPECT_EQ(closureLast, (std::vector<mvkNetTeilstrecke*>{driven->teilstrecken[1], driven->teilstrecken[0]}));
}

// A ring pipe with set circulation answers: a valve loss per set in the sets of the mode, and a fixed
// temperature drop along it.
class VenturiRingsZirkPipe : public SizingTestPipe {
 public:
  using SizingTestPipe::SizingTestPipe;
  void determinePressureLoss() override {
    // The general component's version runs first, and the fixed loss is written after it so that
    // it stands.
    mvkNetBauteil::determinePressureLoss();
    if (!zirkRecord) return;
    if (zirkModusBetriebAktiv()) zirkRecord->betrieb.dpArmaturen = loss;
    // Disinfection gets twice the loss so that a mix-up of the two sets shows in the sums.
    if (zirkModusDesinfektionAktiv()) zirkRecord->desinfektion.dpArmaturen = 2 * loss;
  }
  // Needs a record, which the preparation creates; unlike the pressure loss above it does not
  // check for one. It fills both sets in every mode.
  void calcZirkHeatLoss() override {
    for (ZirkWerte* set : {&zirkRecord->betrieb, &zirkRecord->desinfektion}) set->tAus = set->tEin - drop;
  }
  double loss = 0;  // Pa
  double drop = 0;  // K
};

class VenturiRingCirculation : public VenturiRings {
 protected:
  void TearDown() override {
    // ZirkModus is global and outlives the fixture, so the tests that change it must not pass it
    // on to the next one.
    ZirkModus = ZirkModusBeide;
    VenturiRings::TearDown();
  }
  // A nozzle with its circulation record and, behind it, a ring of a closure and two sections, each
  // section pipe losing `loss` Pa and `drop` K (the closure half of both).
  mvkNetFliessweg* circulatedRing(VenturiDuese* at, double loss, double drop) {
    if (!network->getBranchList().exists()) network->createBranchList(std::make_unique<mvkNetFliessweg>());
    auto* made = new mvkNetFliessweg();
    for (int i = 0; i < 3; ++i) {
      auto* run = keep(std::make_unique<VenturiRingsZirkPipe>(table_.get()));
      run->length = 1;
      run->medium = i == 0 ? uint16_t{kTwRing} : uint16_t{kTwWarm};
      // With the closure at half, a loss of 100 and a drop of 2 add up to 250 Pa and 5 K over the
      // ring. The expected values below rest on these sums.
      run->loss = i == 0 ? loss / 2 : loss;
      run->drop = i == 0 ? drop / 2 : drop;
      if (i == 0 && at) run->neighbours[0] = at;
      made->teilstrecken.push_back(segment({run}, 0));
    }
    network->addBranchFliessweg(made);
    return made;
  }
  VenturiDuese* circulatedNozzle() {
    VenturiDuese* made = nozzle(false);
    // The record marks the nozzle as part of the circulation. It has to exist before the rings are
    // prepared, or its ring gets no records.
    made->zirkRecord = std::make_unique<ZirkDaten>();
    made->zirkRecord->Init();
    return made;
  }
};

TEST_F(VenturiRingCirculation, OnlyRingsOfACirculatedNozzleGetRecords) {
  VenturiDuese* circulated = circulatedNozzle();
  mvkNetFliessweg* carried = circulatedRing(circulated, 0, 0);
  mvkNetFliessweg* plain = circulatedRing(nozzle(false), 0, 0);
  mvkNetFliessweg* without = circulatedRing(nullptr, 0, 0);
  // Of the three rings only the first has a nozzle with a record. The second has a nozzle without
  // one, the third has no nozzle.
  prepareVenturiRingCirculation();
  for (const mvkNetTeilstrecke* s : carried->teilstrecken) {
    EXPECT_TRUE(s->forceZirkRecord);
    ASSERT_TRUE(s->zirkRecord);
    // Both the segment and the pipe in it get a record, and the inlet temperature starts at the
    // configured hot water temperature.
    EXPECT_TRUE(s->bauteile.front()->zirkRecord);
    EXPECT_DOUBLE_EQ(s->zirkRecord->betrieb.tEin, getC1988Config().tempHotWater);
  }
  for (const mvkNetFliessweg* ring : {plain, without})
    for (const mvkNetTeilstrecke* s : ring->teilstrecken) {
      EXPECT_FALSE(s->zirkRecord);
      EXPECT_FALSE(s->bauteile.front()->zirkRecord);
    }
}

TEST_F(VenturiRingCirculation, TheNozzleCarriesItsRingsPressureLossesInTheModesSets) {
  struct Case {
    int modus;
    double betrieb, desinfektion;  // the nozzle's total losses (Pa)
  };
  // Two sections of 100 Pa and a closure of 50 Pa; disinfection twice that. A set the mode leaves out
  // keeps what it held.
  for (const Case c : {Case{0, 250, 500}, Case{1, 250, 1000}, Case{2, 1000, 500}}) {
    SCOPED_TRACE(c.modus);
    freshNetwork();
    VenturiDuese* at = circulatedNozzle();
    circulatedRing(at, 100, 0);
    prepareVenturiRingCirculation();
    ZirkModus = c.modus;
    ZirkDaten& record = *at->zirkRecord;
    record.oeffnungsdruck = 9;
    // The 1000 makes visible which sets were written: mode 1 turns normal operation into 250 and
    // leaves disinfection at 1000.
    for (ZirkWerte* set : {&record.betrieb, &record.desinfektion}) set->dpArmaturen = set->dpGesamt = 1000;
    at->determinePressureLoss();
    EXPECT_DOUBLE_EQ(record.betrieb.dpArmaturen, c.betrieb);
    EXPECT_DOUBLE_EQ(record.betrieb.dpGesamt, c.betrieb);
    EXPECT_DOUBLE_EQ(record.desinfektion.dpArmaturen, c.desinfektion);
    EXPECT_DOUBLE_EQ(record.desinfektion.dpGesamt, c.desinfektion);
    // The opening pressure is cleared in each mode, whatever it held before.
    EXPECT_EQ(record.oeffnungsdruck, 0);
    // The ring's loss is read from the normal operation set even in mode 2, where that set still
    // holds the old 1000.
    EXPECT_DOUBLE_EQ(at->getRingPressureLoss(), c.betrieb);
    // This test sets no flow and picks no pipe sizes, so friction is only required to be a finite
    // number.
    EXPECT_TRUE(std::isfinite(record.betrieb.dpRohr) && std::isfinite(record.desinfektion.dpRohr));
  }
}

TEST_F(VenturiRingCirculation, TheRingsTemperaturesAndHeatLossFollowTheNozzlesFlow) {
  struct Case {
    int modus;
    double flow;  // kg/s through the nozzle
  };
  // The last case has no flow. The pipes still drop their fixed 5 K, but the heat given off must
  // come out as 0.
  for (const Case c : {Case{0, 0.05}, Case{1, 0.05}, Case{2, 0.05}, Case{0, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.modus << " " << c.flow);
    freshNetwork();
    VenturiDuese* at = circulatedNozzle();
    mvkNetFliessweg* ring = circulatedRing(at, 0, 2);
    prepareVenturiRingCirculation();
    ZirkModus = c.modus;
    ZirkDaten& record = *at->zirkRecord;
    record.betrieb.massenstrom = c.flow;
    // Different flows and inlet temperatures keep the two sets apart, so a value copied from the
    // wrong one fails.
    record.desinfektion.massenstrom = 2 * c.flow;
    const double t1 = record.betrieb.tEin = 330;
    const double t2 = record.desinfektion.tEin = 345;
    at->calcZirkHeatLoss();

    for (const mvkNetTeilstrecke* s : ring->teilstrecken)
      for (const ZirkDaten* r : {s->zirkRecord.get(), s->bauteile.front()->zirkRecord.get()}) {
        // The nozzle's flow reaches segment and pipe in both sets, whatever the mode.
        EXPECT_EQ(r->betrieb.massenstrom, c.flow);
        EXPECT_EQ(r->desinfektion.massenstrom, 2 * c.flow);
      }
    // The closure comes last: it starts where the second section ends.
    const ZirkDaten& closure = *ring->teilstrecken[0]->zirkRecord;
    const ZirkDaten& second = *ring->teilstrecken[2]->zirkRecord;
    // Enthalpy in at the nozzle minus enthalpy out after the 5 K of the ring.
    auto heat = [](double flow, double in) {
      // The heat capacity is taken at each end's own temperature, so the loss is not simply flow
      // times capacity times 5 K.
      return flow * (waterHeatCapacity(in) * in - waterHeatCapacity(in - 5) * (in - 5));
    };
    const bool normal = c.modus != 2, disinfection = c.modus != 1;
    // In mode 0 an inlet of 330 leaves at 325 and one of 345 at 340. A set that the mode leaves
    // out keeps outlet equal to inlet and loses no heat.
    EXPECT_DOUBLE_EQ(record.betrieb.tAus, normal ? t1 - 5 : t1);
    EXPECT_NEAR(record.betrieb.waermestrom, normal ? heat(c.flow, t1) : 0, 1e-9);
    EXPECT_DOUBLE_EQ(record.desinfektion.tAus, disinfection ? t2 - 5 : t2);
    EXPECT_NEAR(record.desinfektion.waermestrom, disinfection ? heat(2 * c.flow, t2) : 0, 1e-9);
    if (normal) {
      EXPECT_DOUBLE_EQ(closure.betrieb.tEin, second.betrieb.tAus);
    }
    EXPECT_TRUE(std::isfinite(record.betrieb.waermestrom) && std::isfinite(record.desinfektion.waermestrom));
  }
}

TEST_F(VenturiRingCirculation, WithoutARingTheNozzleIsAPlainComponent) {
  VenturiDuese* alone = circulatedNozzle();
  ZirkDaten& record = *alone->zirkRecord;
  record.betrieb.tEin = 330;
  // Old values in the record show what is reset: the outlet has to return to the inlet's 330 and
  // the heat loss to 0.
  record.betrieb.tAus = 300;
  record.betrieb.waermestrom = 7;
  record.betrieb.dpGesamt = 40;
  // False tells the caller that there was no ring to work through.
  EXPECT_FALSE(calcVenturiRingTemperatures(alone));
  EXPECT_FALSE(calcVenturiRingPressureLoss(alone));
  EXPECT_EQ(record.betrieb.dpGesamt, 0);  // reset all the same
  alone->calcZirkHeatLoss();
  EXPECT_EQ(record.betrieb.tAus, 330);
  EXPECT_EQ(record.betrieb.waermestrom, 0);

  // A ring segment without its record stops the pass.
  VenturiDuese* at = circulatedNozzle();
  mvkNetFliessweg* ring = circulatedRing(at, 0, 2);
  prepareVenturiRingCirculation();
  // Taken away after the preparation, so that one segment in the middle of the ring is without a
  // record.
  ring->teilstrecken[1]->zirkRecord.reset();
  EXPECT_FALSE(calcVenturiRingTemperatures(at));
  EXPECT_FALSE(calcVenturiRingTemperatures(nullptr));
  EXPECT_FALSE(calcVenturiRingPressureLoss(nullptr));
  // This nozzle has neither a record nor a ring, and the function must return false instead of
  // reading the record.
  EXPECT_FALSE(calcVenturiRingPressureLoss(nozzle(false)));
}

// The circulation segment that ends at the nozzle counts the ring's heat loss and pressure loss.
TEST_F(VenturiRingCirculation, TheNozzlesSegmentCountsItsRing) {
  VenturiDuese* at = circulatedNozzle();
  // The nozzle gives up its record so that createZirkDaten on its segment makes it, together with
  // the segment's own. That has to happen before the rings are prepared.
  at->zirkRecord.reset();
  mvkNetTeilstrecke* feeding = segment({pipe(0, kTwWarm), at}, 0);
  feeding->forceZirkRecord = true;
  feeding->createZirkDaten();
  ASSERT_TRUE(at->zirkRecord);
  circulatedRing(at, 100, 2);
  prepareVenturiRingCirculation();
  feeding->zirkRecord->betrieb.massenstrom = 0.05;
  feeding->zirkRecord->desinfektion.massenstrom = 0.05;
  // One call on the segment takes the nozzle's ring along: it yields the heat loss and also fills
  // the valve losses checked at the end, 250 Pa and twice that for disinfection.
  feeding->calcZirkTemperatures();
  const ZirkDaten& record = *feeding->zirkRecord;
  EXPECT_GT(record.betrieb.waermestrom, 0);
  // The feeding pipe adds no heat loss of its own, so the segment's figure is exactly the
  // nozzle's.
  EXPECT_DOUBLE_EQ(record.betrieb.waermestrom, at->zirkRecord->betrieb.waermestrom);
  EXPECT_DOUBLE_EQ(at->zirkRecord->betrieb.tAus, record.betrieb.tEin - 5);
  EXPECT_LT(record.betrieb.tAus, record.betrieb.tEin);
  EXPECT_DOUBLE_EQ(record.betrieb.dpArmaturen, 250);
  EXPECT_DOUBLE_EQ(record.desinfektion.dpArmaturen, 500);
}

// In the supply tree the ring's first section hangs below the nozzle's segment, next to the main that
// goes on. The ring's heat loss counts once (the nozzle's), and the ring takes no share of the flow.
TEST_F(VenturiRingCirculation, TheRingIsNoBranchOfTheCirculationTree) {
  VenturiDuese* at = circulatedNozzle();
  at->zirkRecord.reset();
  mvkNetTeilstrecke* feeding = segment({pipe(0, kTwWarm), at}, 0);
  mvkNetTeilstrecke* main = segment({pipe(0, kTwWarm)}, 0, feeding);
  mvkNetFliessweg* ring = circulatedRing(at, 100, 2);
  // Ring sections hang in the tree like ordinary branches here; the closure at index 0 stays out
  // of it. The feeding segment thus has two children, the main and the ring.
  feeding->addChildSegment(ring->teilstrecken[1]);
  ring->teilstrecken[1]->addChildSegment(ring->teilstrecken[2]);
  for (mvkNetTeilstrecke* s : {feeding, main}) {
    s->forceZirkRecord = true;
    s->createZirkDaten();
  }
  prepareVenturiRingCirculation();
  // This flow is handed on to the ring by the next call, and the ring must still hold it at the
  // end of the test.
  feeding->zirkRecord->betrieb.massenstrom = feeding->zirkRecord->desinfektion.massenstrom = 0.05;
  feeding->calcZirkTemperatures();
  // Heat losses set by hand for the main, so that its share in the sums is known.
  main->zirkRecord->betrieb.waermestrom = 40;
  main->zirkRecord->desinfektion.waermestrom = 60;
  const ZirkDaten& own = *feeding->zirkRecord;
  ASSERT_GT(own.betrieb.waermestrom, 0);  // the ring's, through the nozzle
  for (const mvkNetTeilstrecke* s : ring->teilstrecken) EXPECT_FALSE(s->isZirkBranch());

  ZirkDaten sums;
  feeding->sumSubtreeHeatLoss(sums);
  // Counting the ring's sections as children too would add their heat a second time, on top of
  // what the nozzle has already put into the feeding segment.
  EXPECT_DOUBLE_EQ(sums.betrieb.waermestromSumme, own.betrieb.waermestrom + 40);
  EXPECT_DOUBLE_EQ(sums.desinfektion.waermestromSumme, own.desinfektion.waermestrom + 60);

  feeding->zirkRecord->betrieb.massenstrom = 0.08;
  feeding->zirkRecord->desinfektion.massenstrom = 0.12;
  feeding->distributeByHeatLoss();
  // The whole 0.08 goes to the main. If the ring counted as a branch, the main would get less and
  // the ring would lose its 0.05.
  EXPECT_DOUBLE_EQ(main->zirkRecord->betrieb.massenstrom, 0.08);
  EXPECT_DOUBLE_EQ(main->zirkRecord->desinfektion.massenstrom, 0.12);
  for (const mvkNetTeilstrecke* s : ring->teilstrecken) EXPECT_EQ(s->zirkRecord->betrieb.massenstrom, 0.05);
}

// The simulation's single value set carries the ring's pipe friction on the nozzle's segment, as the
// standard method does: the nozzle keeps it and the segment adds it.
TEST_F(VenturiRingCirculation, TheRingsFrictionReachesTheNozzlesSegmentInEachMode) {
  for (const int modus : {ZirkModusBetrieb, ZirkModusDesinfektion}) {
    SCOPED_TRACE(modus);
    freshNetwork();
    VenturiDuese* at = circulatedNozzle();
    at->zirkRecord.reset();
    mvkNetTeilstrecke* feeding = segment({pipe(0, kTwWarm), at}, 0);
    feeding->forceZirkRecord = true;
    feeding->createZirkDaten();
    mvkNetFliessweg* ring = circulatedRing(at, 100, 0);
    // Friction needs a pipe size, and circulatedRing alone selects none.
    firstSizes(ring);
    prepareVenturiRingCirculation();
    feeding->zirkRecord->betrieb.massenstrom = feeding->zirkRecord->desinfektion.massenstrom = 0.05;
    // The flow has to reach the ring before its friction is worked out. Both sets receive it, so
    // this can come before the switch to a single mode.
    feeding->calcZirkTemperatures();  // hands the flow on to the ring
    ZirkModus = modus;
    feeding->calcZirkPressureLoss();

    const bool normal = modus == ZirkModusBetrieb;
    double friction = 0, total = 0;
    // The reference sums are taken from the ring's own segments, in the set that belongs to the
    // mode.
    for (const mvkNetTeilstrecke* s : ring->teilstrecken) {
      const ZirkWerte& values = normal ? s->zirkRecord->betrieb : s->zirkRecord->desinfektion;
      friction += values.dpRohr;
      total += values.dpGesamt;
    }
    ASSERT_GT(friction, 0);
    const ZirkWerte& nozzle = normal ? at->zirkRecord->betrieb : at->zirkRecord->desinfektion;
    const ZirkWerte& carried = normal ? feeding->zirkRecord->betrieb : feeding->zirkRecord->desinfektion;
    EXPECT_DOUBLE_EQ(nozzle.dpRohr, friction);
    EXPECT_DOUBLE_EQ(carried.dpRohr, friction);
    EXPECT_DOUBLE_EQ(carried.dpArmaturen, normal ? 250 : 500);
    // The feeding pipe adds nothing, so the segment's total is the ring's total alone: friction
    // plus 250 Pa, or 500 Pa in disinfection.
    EXPECT_NEAR(carried.dpGesamt, total, 1e-9);
  }
}

// The printout's ring figures come from the sizing's values, which the ring's circulation leaves alone.
TEST_F(VenturiRingCirculation, TheRingFiguresStayWhenTheRingCarriesCirculation) {
  VenturiDuese* at = circulatedNozzle();
  mvkNetFliessweg* ring = circulatedRing(at, 100, 2);
  firstSizes(ring);
  for (mvkNetTeilstrecke* s : ring->teilstrecken) s->calcRecord.zetaSum = 1.5f;
  // Packs the six figures into one tuple, so that a single exact comparison covers them all.
  auto figures = [ring] {
    double length = 0, volume = 0, velocity = 0;
    int largest = 0, branches = 0, bends = 0;
    getVenturiRingValues(ring, length, largest, branches, bends, volume, velocity);
    return std::tuple{length, largest, branches, bends, volume, velocity};
  };
  const auto before = figures();
  // A velocity of 0 before and after would prove nothing.
  ASSERT_GT(std::get<5>(before), 0);
  prepareVenturiRingCirculation();
  at->zirkRecord->betrieb.massenstrom = at->zirkRecord->desinfektion.massenstrom = 0.05;
  // The pressure loss and heat loss passes both go through the ring's segments and could change
  // what the figures are read from.
  at->determinePressureLoss();
  at->calcZirkHeatLoss();
  EXPECT_EQ(figures(), before);
  EXPECT_TRUE(ring->teilstrecken[0]->hasFlag(kTwRing));
}

// A ring that leads back through its own nozzle is worked out once: no endless pass, finite values.
TEST_F(VenturiRingCirculation, ARingThroughItsOwnNozzleEnds) {
  VenturiDuese* at = circulatedNozzle();
  mvkNetFliessweg* ring = circulatedRing(at, 100, 2);
  prepareVenturiRingCirculation();
  // Added after the preparation, this makes a loop: the nozzle works out its ring, whose first
  // section contains the nozzle again.
  ring->teilstrecken[1]->bauteile.push_back(at);
  ZirkDaten& record = *at->zirkRecord;
  record.betrieb.massenstrom = record.desinfektion.massenstrom = 0.05;
  record.betrieb.tEin = 330;
  at->determinePressureLoss();
  // The same 250 Pa as for an ordinary ring, so the nozzle met inside its own ring adds nothing.
  EXPECT_DOUBLE_EQ(record.betrieb.dpArmaturen, 250);
  at->calcZirkHeatLoss();
  EXPECT_TRUE(std::isfinite(record.betrieb.tAus) && std::isfinite(record.betrieb.waermestrom));
  // The outlet is checked only for being finite and below the inlet, not for an exact drop.
  EXPECT_LT(record.betrieb.tAus, 330);
}

// The circulation's record creation gives the ring of a nozzle on a circulation segment its records, and
// the installation's circulation walk takes the ring's segments with them.
TEST_F(VenturiRingCirculation, TheCirculationPreparesTheRingsOfItsNozzles) {
  VenturiDuese* at = nozzle(false);
  // The nozzle starts without a record. Lying on a circulation segment is what makes
  // prepareZirkDaten give it one and enter it in the installation's list.
  at->medium = kTwZirkulation;
  mvkNetTeilstrecke* returning = segment({pipe(1, kTwZirkulation), at}, 0);
  mvkNetFliessweg* ring = circulatedRing(at, 0, 0);
  auto owned = std::make_unique<mvkZirkAnlage>();
  // Kept because owned is empty after the move; the object itself stays where it is.
  mvkZirkAnlage* installation = owned.get();
  // Only the returning segment is entered by hand. The list of nozzles has to be filled by the
  // preparation.
  installation->zirkTeilstrecken.push_back(returning);
  network->zirkAnlagen.push_back(std::move(owned));

  prepareZirkDaten();
  EXPECT_EQ(installation->venturiDuesen, std::vector<mvkNetBauteil*>{at});
  ASSERT_TRUE(at->zirkRecord);
  mvkNetZTeilstreckeIterator cursor(installation);
  std::vector<mvkNetTeilstrecke*> expected{returning};
  // The installation's own segments come first, then the ring in stored order with its closure in
  // front.
  expected.insert(expected.end(), ring->teilstrecken.begin(), ring->teilstrecken.end());
  EXPECT_EQ(cursor.getItems(), expected);
  for (const mvkNetTeilstrecke* s : cursor.getItems()) EXPECT_TRUE(s->zirkRecord);
}

}  // namespace
