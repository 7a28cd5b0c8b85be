#include "BauteilTypen.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "MarvekLib.h"
#include "NetTestSupport.h"
#include "Pumpe.h"
#include "ReportUtil.h"
#include "Strangventil.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkBerechnung.h"
#include "ZirkDaten.h"
#include "ZirkRechenzustand.h"
#include "ZirkSimNetz.h"
#include "ZirkSimulation.h"
#include "os/MessageBox.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A circulation component with a fixed loss (Pa, both sets) and a fixed temperature drop (K).
class ZirkBerechnungPart : public NetTestBauteil {
 public:
  explicit ZirkBerechnungPart(uint16_t type) : NetTestBauteil(type) {}
  int checkDesign() override {
    calcRecord->mediumFlags = medium;
    return 0;
  }
  void determinePressureLoss() override {
    if (!zirkRecord) return;
    for (ZirkWerte* set : {&zirkRecord->betrieb, &zirkRecord->desinfektion})
      set->dpArmaturen = loss + r * set->massenstrom * std::fabs(set->massenstrom);
  }
  void calcZirkHeatLoss() override {
    for (ZirkWerte* set : {&zirkRecord->betrieb, &zirkRecord->desinfektion}) {
      // With carry the drop grows with the last one, as a pipe's heat capacity at the mean with the
      // last outlet: each calculation moves the bits.
      const double last = set->tEin - set->tAus;
      // A pipe-in-pipe part's loss depends on whether the driver's pass calculates it.
      const double driver = zirkRecord->inliner && getZirkRechenzustand().treiberDurchlauf ? 1.5 : 1;
      set->tAus = set->tEin - drop * driver * (carry ? 1 + 0.01 * last : 1);
      set->waermestrom = heat > 0 ? heat : drop * set->massenstrom * 4180;
    }
  }
  bool zirkPassStaysLocal() const override { return local; }
  // Without carry or the driver's flag the losses follow from the inlets and flows alone.
  bool zirkLossesRepeat() const override { return repeats && !carry && !(zirkRecord && zirkRecord->inliner); }
  double loss = 0, r = 0, drop = 0, heat = 0;  // heat: a fixed heat loss (W) instead of the drop's
  bool carry = false, local = false, repeats = false;
};

class ZirkBerechnungTest : public ::testing::Test {
 protected:
  ZirkBerechnungTest() : saved_(getC1988Config()) {
    initLanguage(0, "de");
    getC1988Config().surcharge = 0;
    ZirkModus = ZirkModusBeide;
  }
  ~ZirkBerechnungTest() override {
    getC1988Config() = saved_;
    ZirkModus = ZirkModusBeide;
  }

  ZirkBerechnungPart* part(uint16_t type = kTwRohr, double loss = 0, uint16_t medium = kTwZirkulation) {
    parts_.push_back(std::make_unique<ZirkBerechnungPart>(type));
    ZirkBerechnungPart* made = parts_.back().get();
    made->medium = medium;
    made->loss = loss;
    return made;
  }
  template <typename T>
  T* component(uint16_t type, const char* name) {
    std::unique_ptr<mvkNetBauteil> made = createBauteil(type, name, "1988", "", "", nullptr);
    owned_.push_back(std::move(made));
    auto* typed = dynamic_cast<T*>(owned_.back().get());
    EXPECT_TRUE(typed);
    typed->medium = kTwZirkulation;
    return typed;
  }
  Pumpe* pump(double headPa) {
    Pumpe* made = component<Pumpe>(kTwPumpe, "Pumpe");
    made->flags |= Pumpe::kHeadEntered;
    made->head = made->disinfectionHead = headPa / 10000;
    system_.pumpen.push_back(made);
    return made;
  }
  Strangventil* valve() {
    Strangventil* made = component<Strangventil>(kTwStrangventil, "Strangventil");
    made->data.kind = 0;
    system_.strangventile.push_back(made);
    return made;
  }
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components,
                             uint16_t medium = kTwZirkulation) {
    return addNetTestZirkSegment(system_, segments_, components, medium);
  }
  mvkNetFliessweg* path(const std::vector<mvkNetTeilstrecke*>& own,
                        const std::vector<mvkNetTeilstrecke*>& feeding) {
    paths_.push_back(std::make_unique<mvkNetFliessweg>());
    mvkNetFliessweg* made = paths_.back().get();
    made->number = static_cast<int32_t>(paths_.size());
    for (mvkNetTeilstrecke* s : own) made->addTeilstrecke(s);
    auto upstream = std::make_unique<mvkNetFliessweg>();
    for (mvkNetTeilstrecke* s : feeding) upstream->addTeilstrecke(s);
    made->setUpstream(std::move(upstream));
    system_.zirkFliesswege.push_back(made);
    return made;
  }
  static void flows(mvkNetTeilstrecke* s, double m) {
    s->zirkRecord->betrieb.massenstrom = s->zirkRecord->desinfektion.massenstrom = m;
    for (mvkNetBauteil* c : s->getBauteile())
      if (c->zirkRecord) c->zirkRecord->betrieb.massenstrom = c->zirkRecord->desinfektion.massenstrom = m;
  }
  std::vector<std::string> messages() {
    std::vector<std::string> all;
    for (size_t i = 0; i < system_.getReportList()->getCount(); ++i)
      all.push_back(system_.getReportList()->getAt(i).text);
    return all;
  }

  // Hot trunk h0 feeding risers h1, h2; circulation returns c1, c2 joining in c0 (heater side first).
  struct Tree {
    mvkNetTeilstrecke *h0, *h1, *h2, *c0, *c1, *c2;
  };
  Tree tree(bool commonReturn) {
    Tree t{};
    t.h0 = segment({part(kTwRohr, 0, kTwWarm)}, kTwWarm);
    t.h1 = segment({part(kTwRohr, 0, kTwWarm)}, kTwWarm);
    t.h2 = segment({part(kTwRohr, 0, kTwWarm)}, kTwWarm);
    t.h0->addChildSegment(t.h1);
    t.h0->addChildSegment(t.h2);
    t.c0 = segment({part()});
    t.c1 = segment({part()});
    t.c2 = segment({part()});
    if (commonReturn) {
      path({t.c0, t.c1}, {t.h0, t.h1});
      path({t.c0, t.c2}, {t.h0, t.h2});
    } else {
      path({t.c1}, {t.h0, t.h1});
      path({t.c2}, {t.h0, t.h2});
    }
    return t;
  }

  mvkZirkAnlage system_;
  std::vector<std::unique_ptr<ZirkBerechnungPart>> parts_;
  std::vector<std::unique_ptr<mvkNetBauteil>> owned_;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments_;
  std::vector<std::unique_ptr<mvkNetFliessweg>> paths_;

 private:
  C1988Config saved_;
};

TEST_F(ZirkBerechnungTest, WithoutInstallationsTheMasterIsSilent) {
  setNetContainer(nullptr);
  calculateZirkulation();  // nothing captured
  setNetContainer(std::make_unique<mvkNetContainer>());
  calculateZirkulation();
  EXPECT_EQ(getNetContainer()->getReportList()->getCount(), 0u);
  EXPECT_EQ(ZirkModus, ZirkModusBeide);
  setNetContainer(nullptr);
}

TEST_F(ZirkBerechnungTest, MassFlowFollowsHeatLossAndReportsAZeroDifference) {
  C1988Config& config = getC1988Config();
  config.dtZirk = 5;
  config.dtZirkTh = 10;
  double m1 = 0, m2 = 0;
  calcZirkMassenstrom(system_, 1000, 2000, m1, m2);
  EXPECT_DOUBLE_EQ(m1, 1000 * 1.001 / (waterHeatCapacity(config.tempHotWater) * 5));
  EXPECT_DOUBLE_EQ(m2, 2000 * 1.001 / (waterHeatCapacity(config.tempHotWaterTh) * 10));
  EXPECT_TRUE(messages().empty());

  config.dtZirk = 0;
  config.dtZirkTh = -10;
  calcZirkMassenstrom(system_, 1000, 2000, m1, m2);
  EXPECT_EQ(m1, 0);
  EXPECT_DOUBLE_EQ(m2, 2000 * 1.001 / (waterHeatCapacity(config.tempHotWaterTh) * 10));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(system_.getReportList()->getAt(0).level, 1);
  EXPECT_NE(messages()[0].find("Massenströmen kleiner gleich Null"), std::string::npos);
}

TEST_F(ZirkBerechnungTest, HeatLossRatioSplitsByCumulativeLoss) {
  struct Case {
    double q1, q2, expected1, expected2;
  };
  for (const Case& c : {Case{300, 100, 0.03, 0.01}, Case{0, 0, 0, 0}}) {
    Tree t = tree(true);
    t.h1->zirkRecord->betrieb.waermestromSumme = t.h1->zirkRecord->desinfektion.waermestromSumme = c.q1;
    t.h2->zirkRecord->betrieb.waermestromSumme = t.h2->zirkRecord->desinfektion.waermestromSumme = c.q2;
    flows(t.h0, 0.04);
    t.h0->distributeByHeatLoss();
    for (auto [s, expected] : {std::pair{t.h1, c.expected1}, {t.h2, c.expected2}}) {
      EXPECT_NEAR(s->zirkRecord->betrieb.massenstrom, expected, 1e-12);
      EXPECT_NEAR(s->zirkRecord->desinfektion.massenstrom, expected, 1e-12);
    }
  }
}

TEST_F(ZirkBerechnungTest, BranchMethodWeighsTheTrunkByEta) {
  for (auto [eta, larger] : {std::pair{100, 0.6}, {0, 0.75}}) {
    getC1988Config().zirkEta = eta;
    system_.zirkFliesswege.clear();
    Tree t = tree(true);
    ASSERT_TRUE(canUseBranchMethod(system_));
    // Branch losses 300 W and 100 W (the smaller listed first), trunk 100 W.
    t.h1->zirkRecord->betrieb.waermestromSumme = 100;
    t.h2->zirkRecord->betrieb.waermestromSumme = 300;
    t.c0->zirkRecord->betrieb.waermestrom = 100;
    flows(t.h0, 1.0);
    t.h0->distributeByBranchMethod(system_);
    EXPECT_NEAR(t.h2->zirkRecord->betrieb.massenstrom, larger, 1e-12) << eta;
    EXPECT_NEAR(t.h1->zirkRecord->betrieb.massenstrom, 1 - larger, 1e-12) << eta;
  }
  EXPECT_EQ(branchShare(0, 0, 0), 0);
}

// Two junctions (h0 to h1 and h2, h1 to h11 and h12): the second junction's test runs on the paths
// held per segment, and must agree with the search of every path.
TEST_F(ZirkBerechnungTest, TheBranchCheckTestsEveryJunction) {
  struct Case {
    const char* name;
    bool innerReturn;  // h1's risers return through their own common segment
    bool expected;
  };
  for (const Case& c : {Case{"common returns at both junctions", true, true},
                        Case{"the inner risers return into the main", false, false}}) {
    SCOPED_TRACE(c.name);
    system_.zirkFliesswege.clear();
    mvkNetTeilstrecke* h0 = segment({part(kTwRohr, 0, kTwWarm)}, kTwWarm);
    mvkNetTeilstrecke* h1 = segment({part(kTwRohr, 0, kTwWarm)}, kTwWarm);
    mvkNetTeilstrecke* h2 = segment({part(kTwRohr, 0, kTwWarm)}, kTwWarm);
    mvkNetTeilstrecke* h11 = segment({part(kTwRohr, 0, kTwWarm)}, kTwWarm);
    mvkNetTeilstrecke* h12 = segment({part(kTwRohr, 0, kTwWarm)}, kTwWarm);
    h0->addChildSegment(h1);
    h0->addChildSegment(h2);
    h1->addChildSegment(h11);
    h1->addChildSegment(h12);
    mvkNetTeilstrecke* c0 = segment({part()});
    mvkNetTeilstrecke* c1 = segment({part()});
    mvkNetTeilstrecke* c2 = segment({part()});
    mvkNetTeilstrecke* c11 = segment({part()});
    mvkNetTeilstrecke* c12 = segment({part()});
    for (mvkNetTeilstrecke* riser : {c11, c12}) {
      std::vector<mvkNetTeilstrecke*> own{c0, riser};
      if (c.innerReturn) own.insert(own.begin() + 1, c1);
      path(own, {h0, h1, riser == c11 ? h11 : h12});
    }
    path({c0, c2}, {h0, h2});
    EXPECT_TRUE(isCommonTrunk(system_, h0));
    EXPECT_EQ(isCommonTrunk(system_, h1), c.expected);
    EXPECT_EQ(canUseBranchMethod(system_), c.expected);
  }
}

TEST_F(ZirkBerechnungTest, WithoutACommonTrunkTheHeatLossMethodIsUsed) {
  tree(false);
  EXPECT_FALSE(canUseBranchMethod(system_));
}

// A pump on the common return, four risers with a valve each whose paths lose 1000 to 4000 Pa.
class ZirkAbgleichTest : public ZirkBerechnungTest {
 protected:
  void build(double headPa, int risers = 4, bool withValves = true) {
    hot_ = segment({part(kTwRohr, 0, kTwWarm)}, kTwWarm);
    pump_ = pump(headPa);
    trunk_ = segment({pump_, part()});
    for (int i = 0; i < risers; ++i) {
      std::vector<mvkNetBauteil*> parts{part(kTwRohr, 1000.0 * (i + 1))};
      if (withValves) {
        valves_.push_back(valve());
        parts.push_back(valves_.back());
      }
      mvkNetTeilstrecke* riser = segment(parts);
      flows(riser, 0.01 * (i + 1));
      path({trunk_, riser}, {hot_});
    }
    flows(trunk_, 0.1);
  }
  double loss(mvkNetFliessweg* p) {
    double unused = 0;
    return p->getZirkPressureLossAfter(nullptr, unused);
  }

  mvkNetTeilstrecke* hot_ = nullptr;
  mvkNetTeilstrecke* trunk_ = nullptr;
  Pumpe* pump_ = nullptr;
  std::vector<Strangventil*> valves_;
};

TEST_F(ZirkAbgleichTest, ThrottledPathsTakeTheCriticalLoss) {
  build(0);
  balanceZirkAnlage(&system_, 1);
  const double critical = loss(system_.zirkFliesswege.back());
  EXPECT_NEAR(critical, 4000, 1);
  EXPECT_EQ(pump_->normalPath, system_.zirkFliesswege.back());
  for (mvkNetFliessweg* p : system_.zirkFliesswege) EXPECT_NEAR(loss(p), critical, 1) << p->number;
  EXPECT_EQ(valves_.back()->getSetting(), 10000);
  EXPECT_LT(valves_.front()->getSetting(), 10000);
  // The head check: a fixed pump whose head falls short is reported, in metres of 10 kPa.
  const std::vector<std::string> texts = messages();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(
      texts[0],
      "Fehler Hydraulischer Abgleich:\nFest eingestellte Zirkulationspumpe Nr. 1:\nFörderhöhe von 0.00 m ist "
      "nicht ausreichend.\nErforderliche Förderhöhe: 0.4 m.");
  EXPECT_EQ(system_.getReportList()->getAt(0).level, 3);
}

TEST_F(ZirkAbgleichTest, ASurplusHeadIsUsedUpByTheValves) {
  build(6000);
  balanceZirkAnlage(&system_, 1);
  EXPECT_TRUE(messages().empty());
  // The critical path's valve stays open; the others take the pump's whole head.
  for (size_t i = 0; i + 1 < system_.zirkFliesswege.size(); ++i)
    EXPECT_NEAR(loss(system_.zirkFliesswege[i]), 6000, 1) << i;
}

TEST_F(ZirkAbgleichTest, HeadAndRequirementCompareInWholePascal) {
  for (auto [required, head, errors] : {std::tuple{24999.6, 25000.4, 0u}, {25000.6, 24999.4, 1u}}) {
    system_.getReportList()->clear();
    system_.zirkFliesswege.clear();
    system_.pumpen.clear();
    system_.strangventile.clear();
    build(head, 1, false);
    // The path loses the pump's trunk part plus the riser's 1000 Pa.
    static_cast<ZirkBerechnungPart*>(trunk_->getBauteile()[1])->loss = required - 1000;
    balanceZirkAnlage(&system_, 0);
    EXPECT_EQ(messages().size(), errors) << required;
    EXPECT_EQ(pump_->normalPath, system_.zirkFliesswege.front());
  }
}

TEST_F(ZirkAbgleichTest, SwitchedOffBalancingOpensEveryValveWithAHint) {
  getC1988Config().zirkBalancing = 0;
  build(0);
  for (Strangventil* v : valves_) v->setSetting(1.0);
  balanceZirkAnlage(&system_, 1);
  for (Strangventil* v : valves_) EXPECT_EQ(v->getSetting(), 10000);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("Der hydraulische Abgleich der Zirkulationsstränge ist abgeschaltet."),
            std::string::npos);
  EXPECT_GT(system_.getReportList()->getAt(0).level, 1000);
}

TEST_F(ZirkAbgleichTest, NoStagesLeavesTheValvesAlone) {
  build(5000);
  for (Strangventil* v : valves_) v->setSetting(2.0);
  // Zero stages: the pump is compared and given its critical path; no riser valve is throttled.
  balanceZirkAnlage(&system_, 0);
  EXPECT_EQ(pump_->normalPath, system_.zirkFliesswege.back());
  for (Strangventil* v : valves_) EXPECT_EQ(v->getSetting(), 10000);
}

TEST_F(ZirkAbgleichTest, ATinyExcessOpensTheValveFully) {
  build(0, 1);
  Strangventil* v = valves_.front();
  mvkNetFliessweg* p = system_.zirkFliesswege.front();
  const double current = loss(p);
  for (auto [excess, open] : {std::pair{5e-11, true}, {100.0, false}}) {
    v->setFlagA(0);
    v->setSetting(10000);
    balanceStrangventilStage(system_, pump_, nullptr, 0, current + excess);
    EXPECT_EQ(v->getSetting() == 10000, open) << excess;
  }
}

TEST_F(ZirkAbgleichTest, ValvesNearTheEndOfTheirPathAreMarked) {
  build(0, 2);
  for (auto [below, marked] : {std::pair{1490.0, true}, {1500.0, false}}) {
    // The valve (centre at 0) before the path's end component, whose higher connection is `below` up.
    ZirkBerechnungPart* end = part();
    end->addConnection(0, below, 0);
    end->addConnection(0, below - 100, 0);
    system_.zirkFliesswege.front()->teilstrecken.back()->bauteile = {valves_.front(), end};
    markEndStrangventile(&system_);
    EXPECT_EQ(valves_.front()->atPathEnd, marked) << below;
  }
}

// The driver on a heater, a pump and four risers whose pipes lose a fixed heat and temperature.
class ZirkTreiberTest : public ZirkBerechnungTest {
 protected:
  void build(double dropPerRiser, int risers = 4, int hotPerRiser = 1) {
    ZirkBerechnungPart* heater = part(kTwWassererwaermer);
    system_.setWassererwaermer(heater);
    mvkNetTeilstrecke* hot = segment({part(kTwRohr, 0, kTwWarm)}, kTwWarm);
    mvkNetTeilstrecke* back = segment({heater});
    Pumpe* circulator = pump(0);
    circulator->flags = 0;  // no head of its own: the check sets it
    mvkNetTeilstrecke* trunk = segment({circulator, part()});
    for (int i = 0; i < risers; ++i) {
      // The hot riser turns into the circulation riser at its top; a draw-off line goes on.
      std::vector<mvkNetTeilstrecke*> feeding{hot};
      ZirkBerechnungPart* top = nullptr;
      for (int h = 0; h < hotPerRiser; ++h) {
        top = part(kTwRohr, 0, kTwWarm);
        feeding.back()->addChildSegment(segment({top}, kTwWarm));
        feeding.push_back(feeding.back()->getChildren().back());
      }
      mvkNetTeilstrecke* rising = feeding.back();
      drawOff_.push_back(makeNetTestSegment({part(kTwRohr, 0, kTwKalt)}, kTwKalt));
      rising->addChildSegment(drawOff_.back().get());
      ZirkBerechnungPart* pipe = part(kTwRohr, 0);
      pipe->r = 1e7 * (i + 1);
      pipe->heat = 100.0 * (i + 1);
      pipe->drop = dropPerRiser;
      top->addConnection();
      pipe->addConnection();
      NetTestParts::link(top, 0, pipe, 0);
      // The valve in a segment of its own: its flow and mean temperature are those of its segment.
      mvkNetTeilstrecke* bottom = segment({valve()});
      path({back, trunk, bottom, segment({pipe})}, feeding);
    }
    for (mvkNetTeilstrecke* s : system_.zirkTeilstrecken)
      for (mvkNetBauteil* c : s->getBauteile()) system_.zirkBauteile.push_back(c);
  }
  // Every path's sums as its record holds them.
  std::vector<double> pathSums() const {
    std::vector<double> values;
    for (mvkNetFliessweg* p : system_.zirkFliesswege) {
      const ZirkFliesswegDaten& d = *p->getCalcRecord();
      values.push_back(d.oeffnungsdruck);
      for (const ZirkFliesswegWerte* w : {&d.betrieb, &d.desinfektion})
        values.insert(values.end(), {w->dpArmaturen, w->dpEinzelwiderstaende, w->dpRohr, w->dpVentil,
                                     w->dpGesamt, w->massenstrom, w->kv});
    }
    return values;
  }
  bool reported(const char* text) {
    for (const std::string& message : messages())
      if (message.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> drawOff_;
};

TEST_F(ZirkTreiberTest, BalancedPathsShareTheTotalFlow) {
  getC1988Config().zirkAutoFlow = 0;
  build(1.0);
  calculateZirkAnlage(&system_);
  EXPECT_EQ(messages(), std::vector<std::string>{});
  EXPECT_NEAR(system_.temperatureDrop1, 1.0, 1e-9);
  double total = 0, critical = 0;
  for (mvkNetFliessweg* p : system_.zirkFliesswege) {
    total += p->getCalcRecord()->GetMassenstromBetrieb();
    double unused = 0;
    critical = std::max(critical, p->getZirkPressureLossAfter(nullptr, unused));
  }
  EXPECT_NEAR(total, system_.heatLoss1 * 1.001 / (waterHeatCapacity(getC1988Config().tempHotWater) * 5),
              1e-12);
  for (mvkNetFliessweg* p : system_.zirkFliesswege) {
    double unused = 0;
    EXPECT_NEAR(p->getZirkPressureLossAfter(nullptr, unused), critical, 1) << p->number;
  }
}

TEST_F(ZirkTreiberTest, ADropOutsideTheAllowedDifferenceIsReportedAboveHalfAPercent) {
  for (auto [factor, error] : {std::pair{1.004, false}, {1.005 + 1e-6, true}}) {
    system_.getReportList()->clear();
    build(5.0 * factor, 1);
    calculateZirkAnlage(&system_);
    EXPECT_EQ(reported("Die zulässige Temperaturdifferenz konnte nicht eingehalten werden."), error)
        << factor;
    system_.zirkFliesswege.clear();
    system_.zirkTeilstrecken.clear();
    system_.supplyTeilstrecken.clear();
    system_.pumpen.clear();
    system_.strangventile.clear();
  }
}

TEST_F(ZirkTreiberTest, AZeroAllowedDifferenceReportsTheMassFlowAndStillRuns) {
  getC1988Config().dtZirk = 0;
  build(1.0, 1);
  calculateZirkAnlage(&system_);
  EXPECT_TRUE(reported("Massenströmen kleiner gleich Null"));
  EXPECT_EQ(system_.zirkFliesswege.front()->getCalcRecord()->GetMassenstromBetrieb(), 0);
  EXPECT_GT(system_.zirkFliesswege.front()->getCalcRecord()->desinfektion.massenstrom, 0);
}

// The run's lists of the paths' segment records: the same sums as the walk over the segments while
// the scope lives; after it a changed path is walked again.
TEST_F(ZirkTreiberTest, ThePathSumListsOfARunSumLikeTheSegmentWalk) {
  build(1.0);
  std::vector<mvkNetTeilstrecke*> all = system_.zirkTeilstrecken;
  for (size_t k = 0; k < all.size(); ++k) flows(all[k], 0.01 * static_cast<double>(k + 1));
  static_cast<ZirkBerechnungPart*>(all.back()->getBauteile().front())->loss = 70;
  // Regulating valves set to different kv: the paths' kv in series comes from the valves' records.
  for (size_t k = 0; k < system_.strangventile.size(); ++k)
    static_cast<Strangventil*>(system_.strangventile[k])->data.requiredKv = 0.5 + static_cast<double>(k);
  auto sums = [this] { return pathSums(); };
  system_.calculateSegments();
  const std::vector<double> walked = sums();
  ASSERT_GT(system_.zirkFliesswege.back()->getCalcRecord()->betrieb.dpArmaturen, 0);
  ASSERT_GT(system_.zirkFliesswege.back()->getCalcRecord()->betrieb.kv, 0);
  {
    const ZirkPfadSummenScope scope(system_);
    for (mvkNetFliessweg* p : system_.zirkFliesswege) p->resetZirkSums();
    system_.calculateSegments();
    EXPECT_EQ(sums(), walked);
    // A path summed on its own (the balancing, the pump check) takes its list too.
    for (mvkNetFliessweg* p : system_.zirkFliesswege) {
      p->resetZirkSums();
      p->sumZirkValues();
    }
    EXPECT_EQ(sums(), walked);
  }
  // A segment of 500 Pa joins the first path after the scope: the next pass sums it.
  mvkNetFliessweg* first = system_.zirkFliesswege.front();
  const double before = first->getCalcRecord()->betrieb.dpArmaturen;
  mvkNetTeilstrecke* added = segment({part(kTwRohr, 500)});
  first->addTeilstrecke(added);
  system_.calculateSegments();
  EXPECT_DOUBLE_EQ(first->getCalcRecord()->betrieb.dpArmaturen, before + 500);
}

// The values taken after a pass sum the paths as that pass left them, whatever was calculated since:
// with the run's lists and without.
TEST_F(ZirkTreiberTest, TheTakenValuesSumThePathsAsTheyStoodThen) {
  build(1.0);
  std::vector<mvkNetTeilstrecke*> all = system_.zirkTeilstrecken;
  for (size_t k = 0; k < all.size(); ++k) flows(all[k], 0.01 * static_cast<double>(k + 1));
  for (size_t k = 0; k < system_.strangventile.size(); ++k)
    static_cast<Strangventil*>(system_.strangventile[k])->data.requiredKv = 0.5 + static_cast<double>(k);
  auto sums = [this] { return pathSums(); };
  for (bool lists : {false, true}) {
    std::optional<ZirkPfadSummenScope> scope;
    if (lists) scope.emplace(system_);
    for (const auto& p : parts_) p->loss = 10;
    system_.calculateSegments();
    const std::vector<double> then = sums();
    ZirkPfadSummenAbbild taken(system_);
    ASSERT_TRUE(taken.usable());
    size_t position = 0;
    for (auto* list : {&system_.zirkTeilstrecken, &system_.supplyTeilstrecken})
      for (mvkNetTeilstrecke* s : *list) taken.take(position++, *s);
    // Other losses and valve settings, calculated: the records move on.
    for (const auto& p : parts_) p->loss = 30;
    for (mvkNetBauteil* v : system_.strangventile) static_cast<Strangventil*>(v)->data.requiredKv += 1;
    system_.calculateSegments();
    ASSERT_NE(sums(), then) << lists;
    taken.sum(system_);
    EXPECT_EQ(sums(), then) << lists;
    for (mvkNetBauteil* v : system_.strangventile) static_cast<Strangventil*>(v)->data.requiredKv -= 1;
  }
}

// The run's index of the paths gives the branch distribution the flows its search over the paths gives.
TEST_F(ZirkTreiberTest, TheDistributionIndexOfARunGivesTheSearchedFlows) {
  build(1.0);
  system_.calculateSegments();
  ASSERT_TRUE(canUseBranchMethod(system_));
  auto distribute = [this] {
    for (auto* list : {&system_.zirkTeilstrecken, &system_.supplyTeilstrecken})
      for (mvkNetTeilstrecke* s : *list) {
        s->zirkRecord->summeBerechnet = 0;
        s->zirkRecord->betrieb.waermestromSumme = s->zirkRecord->desinfektion.waermestromSumme = 0;
      }
    distributeMassFlowsBranch(system_, 0.1, 0.2);
    std::vector<double> values;
    for (auto* list : {&system_.zirkTeilstrecken, &system_.supplyTeilstrecken})
      for (const mvkNetTeilstrecke* s : *list)
        values.insert(values.end(),
                      {s->zirkRecord->betrieb.massenstrom, s->zirkRecord->desinfektion.massenstrom});
    return values;
  };
  const std::vector<double> searched = distribute();
  // The risers differ in heat loss: the junction's share is not an even split.
  EXPECT_NE(system_.supplyTeilstrecken[1]->zirkRecord->betrieb.massenstrom,
            system_.supplyTeilstrecken[2]->zirkRecord->betrieb.massenstrom);
  const ZirkVerteilungIndexScope scope(system_);
  EXPECT_EQ(distribute(), searched);
}

// Risers of three hot segments: the records a later pass writes over keep their flows, but a run's end
// takes its flows always (its branches' flows and the feeding ends start from it).
TEST_F(ZirkTreiberTest, TheDistributionLeavesTheRecordsAPassWritesOver) {
  build(1.0, 4, 3);
  system_.calculateSegments();
  ASSERT_TRUE(canUseBranchMethod(system_));
  const std::vector<mvkNetTeilstrecke*>& hot = system_.supplyTeilstrecken;
  ASSERT_EQ(hot.size(), 13u);
  auto distribute = [this, &hot] {
    for (auto* list : {&system_.zirkTeilstrecken, &system_.supplyTeilstrecken})
      for (mvkNetTeilstrecke* s : *list) {
        s->zirkRecord->summeBerechnet = 0;
        s->zirkRecord->betrieb.waermestromSumme = s->zirkRecord->desinfektion.waermestromSumme = 0;
        s->zirkRecord->betrieb.massenstrom = s->zirkRecord->desinfektion.massenstrom = -1;
      }
    distributeMassFlowsBranch(system_, 0.1, 0.2);
    std::vector<double> values;
    for (const mvkNetTeilstrecke* s : hot) values.push_back(s->zirkRecord->desinfektion.massenstrom);
    return values;
  };
  ZirkVerteilungIndexScope scope(system_);
  const std::vector<double> all = distribute();
  std::vector<const ZirkDaten*> over;
  for (size_t i = 1; i < hot.size(); ++i)
    if ((i - 1) % 3 != 0) over.push_back(hot[i]->zirkRecord.get());  // a riser's middle and top
  scope.flowsWrittenOver(over);
  const std::vector<double> kept = distribute();
  for (size_t i = 0; i < hot.size(); ++i) {
    EXPECT_GT(all[i], 0) << i;
    EXPECT_EQ(kept[i], i > 0 && (i - 1) % 3 == 1 ? -1 : all[i]) << i;
  }
}

// Where every component keeps to itself the run calculates each segment's two passes in a row (the
// first iteration's after the first pass, the pump check's and the last one) and leaves the sizing's
// losses to the next pass: the same records as the passes one after the other with every loss. The
// distribution with the temperatures in one pass: those of both.
TEST_F(ZirkTreiberTest, SegmentPassesInARowGiveThePassesResults) {
  auto records = [this] {
    std::vector<double> values;
    auto add = [&values](const ZirkDaten* record) {
      if (!record) return;
      values.insert(values.end(), {record->oeffnungsdruck, record->enthalpiestromEinBetrieb,
                                   record->enthalpiestromAusBetrieb, record->enthalpiestromEinDesinfektion,
                                   record->enthalpiestromAusDesinfektion});
      for (const ZirkWerte* w : {&record->betrieb, &record->desinfektion})
        values.insert(values.end(),
                      {w->dpArmaturen, w->dpEinzelwiderstaende, w->dpRohr, w->dpVentil, w->dpGesamt, w->kv,
                       w->massenstrom, w->waermestrom, w->waermestromSumme, w->tEin, w->tAus});
    };
    for (auto* list : {&system_.zirkTeilstrecken, &system_.supplyTeilstrecken})
      for (const mvkNetTeilstrecke* s : *list) {
        add(s->zirkRecord.get());
        for (const mvkNetBauteil* c : s->getBauteile()) add(c->zirkRecord.get());
      }
    for (mvkNetFliessweg* p : system_.zirkFliesswege) {
      const ZirkFliesswegDaten& d = *p->getCalcRecord();
      for (const ZirkFliesswegWerte* w : {&d.betrieb, &d.desinfektion})
        values.insert(values.end(), {w->dpGesamt, w->massenstrom, w->kv});
    }
    values.insert(values.end(),
                  {system_.heatLoss1, system_.heatLoss2, system_.temperatureDrop1, system_.temperatureDrop2});
    // The pump check's figures and duty come from the paths' sums between its segment passes.
    values.insert(values.end(), {system_.kennzahlen.worstLoss, system_.kennzahlen.worstLossDesinfektion});
    for (const mvkNetBauteil* c : system_.pumpen)
      if (const auto* p = dynamic_cast<const Pumpe*>(c))
        values.insert(values.end(), {p->head, p->disinfectionHead});
    return values;
  };
  auto clear = [this] {
    system_.zirkFliesswege.clear();
    system_.zirkTeilstrecken.clear();
    system_.supplyTeilstrecken.clear();
    system_.zirkBauteile.clear();
    system_.pumpen.clear();
    system_.strangventile.clear();
  };
  // A marked segment holds pipe-in-pipe parts: it waits for the driver's flag. Losses that repeat carry
  // nothing from one calculation to the next.
  auto run = [&](bool local, bool marked, bool repeats = false) {
    build(1.0);
    for (const auto& p : parts_) {
      p->carry = !repeats;
      p->repeats = repeats;
      p->local = local;
      if (p->medium == kTwWarm) p->drop = 0.5;  // the hot-water side cools too
    }
    if (marked) system_.zirkFliesswege[1]->teilstrecken.back()->zirkRecord->inliner = 1;
    EXPECT_EQ(system_.passesStayLocal(), local);
    calculateZirkAnlage(&system_);
    std::vector<double> values = records();
    clear();
    return values;
  };
  for (bool marked : {false, true}) EXPECT_EQ(run(true, marked), run(false, marked)) << marked;
  EXPECT_EQ(run(true, false, true), run(false, false, true));
  EXPECT_NE(run(true, true), run(true, false));

  build(1.0);
  // The visiting pass takes the kept values of segments whose losses repeat.
  for (const auto& p : parts_) p->repeats = true;
  ZirkSimNetz net(system_);
  ASSERT_TRUE(net.valid());
  // The flows and temperatures in one pass, apart, or with the hot-water segments kept apart until a
  // pass that writes them: the flows' distribution, or a visiting pass (against one after a plain pass).
  enum class Pass { apart, one, hotThenFlows, oneThenVisit, hotThenVisit };
  auto temperatures = [&](Pass pass) {
    for (auto* list : {&system_.zirkTeilstrecken, &system_.supplyTeilstrecken})
      for (mvkNetTeilstrecke* s : *list) flows(s, 0);
    for (size_t i = 0; i < system_.zirkFliesswege.size(); ++i) {
      ZirkFliesswegDaten& sums = *system_.zirkFliesswege[i]->getCalcRecord();
      sums.betrieb.massenstrom = 0.01 * static_cast<double>(i + 1);
      sums.desinfektion.massenstrom = 0.02 * static_cast<double>(i + 1);
    }
    ZirkModus = ZirkModusBetrieb;  // the paths' own flows, not the far ends'
    const ZirkSimNetz::Visit none = [](void*, size_t, mvkNetTeilstrecke&) {};
    switch (pass) {
      case Pass::apart:
        distributePathFlows(system_, net);
        computeCirculationTemperatures(system_, net);
        break;
      case Pass::one:
      case Pass::oneThenVisit:
        distributeWithTemperatures(system_, net);
        break;
      case Pass::hotThenFlows:
      case Pass::hotThenVisit:
        EXPECT_TRUE(net.distributeWithTemperaturesHotApart());
        break;
    }
    if (pass == Pass::hotThenFlows) net.distributeFlows();
    if (pass == Pass::oneThenVisit || pass == Pass::hotThenVisit) {
      EXPECT_TRUE(net.computeTemperaturesVisiting(none, nullptr));
    }
    ZirkModus = ZirkModusBeide;
    return records();
  };
  const std::vector<double> apart = temperatures(Pass::apart);
  EXPECT_EQ(temperatures(Pass::one), apart);
  EXPECT_EQ(temperatures(Pass::hotThenFlows), apart);
  EXPECT_EQ(temperatures(Pass::hotThenVisit), temperatures(Pass::oneThenVisit));
  ASSERT_GT(system_.supplyTeilstrecken.front()->zirkRecord->betrieb.massenstrom, 0.09);
}

// The disinfection loop on a simulated installation whose return is `drop` below the heater.
class ZirkDesinfektionTest : public ZirkTreiberTest {
 protected:
  void run(double heaterC, double drop, std::vector<int> answers = {}) {
    getC1988Config().tempHotWaterTh = heaterC + 273.15;
    build(drop, 1);
    static_cast<Pumpe*>(system_.pumpen.front())->head = 2.0;
    static_cast<Pumpe*>(system_.pumpen.front())->disinfectionHead = 2.0;
    for (int answer : answers) boxes_.Answer(answer);
    ZirkModus = ZirkModusDesinfektion;
    runThermalDisinfection(system_);
    ZirkModus = ZirkModusBeide;
  }
  os::RecordingMessageBoxHost boxes_;
};

TEST_F(ZirkDesinfektionTest, AMinimumThatRoundsTo70EndsTheLoopQuietly) {
  run(75, 5.4);  // 69.6 °C
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(ZirkDesinfektionTest, AHeaterAt85IsNotRaisedFurther) {
  run(84.96, 20);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_NE(boxes_.boxes[0].text.find("über 85 ist nicht sinnvoll."), std::string::npos);
  EXPECT_NE(boxes_.boxes[0].text.find("unterschritten (65.0 °C)"), std::string::npos);
}

TEST_F(ZirkDesinfektionTest, YesRaisesTheHeaterButNotAbove85) {
  run(84.9, 19.9, {os::IDYES});
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_NE(boxes_.boxes[0].text.find("Soll die Temperatur des Trinkwassererwärmers angehoben werden?"),
            std::string::npos);
  EXPECT_EQ(boxes_.boxes[0].Buttons(), static_cast<unsigned>(os::MB_YESNO));
  EXPECT_EQ(boxes_.boxes[0].Icon(), static_cast<unsigned>(os::MB_ICONQUESTION));
  EXPECT_EQ(getC1988Config().tempHotWaterTh, 358.15);
  EXPECT_NE(boxes_.boxes[1].text.find("nicht sinnvoll"), std::string::npos);
}

TEST_F(ZirkDesinfektionTest, NoEndsTheLoopWithTheHeaterUnchanged) {
  run(80, 15, {os::IDNO});
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_NEAR(getC1988Config().tempHotWaterTh, 353.15, 1e-9);
}

TEST_F(ZirkDesinfektionTest, FixedPumpsAreNotChanged) {
  build(1.0, 1);
  EXPECT_FALSE(setPumpsToMaximum(system_, true));
}

}  // namespace
