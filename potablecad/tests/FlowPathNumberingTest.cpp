/*
 * Checks the order and the numbers that flow paths, segments and components get when the
 * installation is built from finished paths. The paths are created first and all have the number
 * 0; buildInstallation then sorts them, numbers everything and gathers it in one installation. The
 * tests compare the path list with its end components after this step. Two more cases go through
 * buildNetwork, with a tap that no path reaches, and through the drawing of the links between
 * risers.
 */
#include "Config1988.h"
#include "InstallationBuild.h"
#include "MarvekVars.h"
#include "NetAnlage.h"
#include "NetBuildTestSupport.h"
#include "cad/Entities.h"

#include <gtest/gtest.h>

namespace {

class FlowPathNumbering : public NetBuildTest {
 protected:
  // The end component of each supply flow path in list order, with its number.
  std::vector<std::pair<int32_t, mvkNetBauteil*>> ends() {
    std::vector<std::pair<int32_t, mvkNetBauteil*>> result;
    for (mvkNetFliessweg* path : pathList()) result.emplace_back(path->number, path->endBauteil);
    return result;
  }
  using Ends = std::vector<std::pair<int32_t, mvkNetBauteil*>>;
  // The installation needs complete paths, so it is built only after buildPaths succeeds;
  // otherwise the code of the path build is returned.
  int build() {
    const int paths = buildPaths();
    return paths == kTwOk ? buildInstallation(*network_, *capture_, message_) : paths;
  }
};

// The second path has one pipe more but still comes second: length changes nothing as long as the
// paths share no branch.
TEST_F(FlowPathNumbering, WithoutBranchesThePathsKeepTheirCreationOrder) {
  NetTestBauteil* tap1 = part(kTwVerbraucher, 1);
  NetTestBauteil* tap2 = part(kTwVerbraucher, 1);
  NetTestBauteil* start1 = part(kTwHausanschluss, 1);
  NetTestBauteil* start2 = part(kTwHausanschluss, 1);
  chain({start1, part(kTwRohr, 2), tap1});
  chain({start2, part(kTwRohr, 2), part(kTwRohr, 2), tap2});  // longer, created second
  ASSERT_EQ(build(), kTwOk) << message_;
  EXPECT_EQ(ends(), (Ends{{1, tap1}, {2, tap2}}));
  for (mvkNetTeilstrecke* segment : network_->firstFliessweg()->teilstrecken) {
    // Segments count from 0, while the value of the location is one higher.
    EXPECT_EQ(segment->location.lastValue, segment->number + 1);
    EXPECT_FALSE(segment->calcRecord.sized);
  }
}

// The path to the top floor goes through both tees and comes first. The others follow in the order
// in which their tees are met on the way back down: floor 2 at the upper tee, then floor 1.
TEST_F(FlowPathNumbering, ARiserNumbersTheTopFloorFirstThenTheFloorsBelow) {
  NetTestBauteil* start = part(kTwHausanschluss, 1);
  NetTestBauteil* tee1 = part(kTwTstueck, 3);
  NetTestBauteil* tee2 = part(kTwTstueck, 3);
  NetTestBauteil* floor1 = part(kTwVerbraucher, 1);
  NetTestBauteil* floor2 = part(kTwVerbraucher, 1);
  NetTestBauteil* floor3 = part(kTwVerbraucher, 1);
  chain({start, part(kTwRohr, 2), tee1, part(kTwRohr, 2), tee2, part(kTwRohr, 2), floor3});
  chain({tee1, part(kTwRohr, 2), floor1});
  chain({tee2, part(kTwRohr, 2), floor2});
  ASSERT_EQ(build(), kTwOk) << message_;
  EXPECT_EQ(ends(), (Ends{{1, floor3}, {2, floor2}, {3, floor1}}));
  // Segments and components in order of first appearance, the shared ones once.
  std::vector<int32_t> numbers;
  for (mvkNetFliessweg* path : pathList())
    for (mvkNetTeilstrecke* segment : path->teilstrecken) numbers.push_back(segment->number);
  // The first path takes 0, 1 and 2. The second shares 0 and 1 and adds 3, the third shares only 0
  // and adds 4.
  EXPECT_EQ(numbers, (std::vector<int32_t>{0, 1, 2, 0, 1, 3, 0, 4}));
  EXPECT_EQ(start->getNumber(), 0);
  // The seven components of the first path are numbered 0 to 6. Floor 2 adds its pipe and tap as 7
  // and 8, floor 1 as 9 and 10.
  EXPECT_EQ(floor3->getNumber(), 6);
  EXPECT_EQ(floor1->getNumber(), 10);
}

// The hot path is the longest and moves to the front. The cold path to the same shower follows it
// directly, and the basin comes last although it shares its way with the cold path.
TEST_F(FlowPathNumbering, TheColdAndHotPathOfOneTapAreConsecutive) {
  NetTestBauteil* start = part(kTwHausanschluss, 1);
  NetTestBauteil* tee = part(kTwTstueck, 3);
  NetTestBauteil* coldTee = part(kTwTstueck, 3);
  NetTestBauteil* heater = part(kTwWassererwaermer, 2);
  NetTestBauteil* shower = part(kTwVerbraucher, 2, kTwMisch);
  NetTestBauteil* basin = part(kTwVerbraucher, 1);
  chain({start, part(kTwRohr, 2), tee, part(kTwRohr, 2), coldTee, part(kTwRohr, 2), shower});
  chain({coldTee, part(kTwRohr, 2), basin});
  chain({tee, part(kTwRohr, 2), heater, part(kTwRohr, 2, kTwWarm), part(kTwRohr, 2, kTwWarm),
         part(kTwRohr, 2, kTwWarm), shower});
  // Calls the path build alone, so that the order before the sorting can be seen.
  ASSERT_EQ(buildPaths(), kTwOk) << message_;
  // Created: cold to the shower, hot to the shower (longest), the basin.
  ASSERT_EQ(ends(), (Ends{{0, shower}, {0, shower}, {0, basin}}));
  // Kept as a pointer, because both shower paths end at the same component and the list of ends
  // cannot tell them apart.
  mvkNetFliessweg* hot = pathList()[1];
  ASSERT_EQ(buildInstallation(*network_, *capture_, message_), kTwOk) << message_;
  EXPECT_EQ(pathList()[0], hot);
  EXPECT_EQ(ends(), (Ends{{1, shower}, {2, shower}, {3, basin}}));
}

TEST_F(FlowPathNumbering, TheInstallationHoldsTheNetworkAndATapOutsideEveryPathFailsIt) {
  NetTestBauteil* start = part(kTwHausanschluss, 1);
  NetTestBauteil* tap = part(kTwVerbraucher, 1);
  chain({start, part(kTwRohr, 2), tap});
  ASSERT_EQ(build(), kTwOk) << message_;
  ASSERT_EQ(network_->anlagen.size(), 1u);
  mvkNetAnlage* installation = network_->currentAnlage;
  EXPECT_EQ(installation, network_->anlagen[0].get());
  EXPECT_EQ(installation->number, 1);
  // The installation lists the same path objects as the network, not copies.
  EXPECT_EQ(installation->fliesswege, pathList());
  EXPECT_EQ(installation->teilstrecken, network_->firstFliessweg()->teilstrecken);
  EXPECT_EQ(installation->bauteile.size(), 3u);

  // Through the capture's build: a tap that no start reaches.
  TearDown();
  SetUp();
  chain({part(kTwHausanschluss, 1), part(kTwRohr, 2), part(kTwVerbraucher, 1)});
  NetTestBauteil* lost = part(kTwVerbraucher, 1);
  chain({part(kTwRohr, 2), lost});
  // Starts from a level above kNothing, so that the check below shows the failed build setting it
  // back.
  getC1988Config().calcLevel = C1988Config::kCaptured;
  EXPECT_EQ(network_->buildNetwork(message_), kTwFailed);
  EXPECT_EQ(getC1988Config().calcLevel, C1988Config::kNothing);
  // The lost tap brings two messages: one for the component itself and one that explains the fault
  // for the whole network.
  EXPECT_EQ(messagesWith("Dieses Bauteil ist in keinem Fließweg eingebunden!", 2), 1);
  EXPECT_EQ(messagesWith("Es wurden Verbraucher gefunden, die nicht korrekt in den Fließwegen eingebunden "
                         "sind.\n Hier sollte ausgehend vom angezeigten Bauteil der Fließweg zurückverfolgt "
                         "werden.\n Bitte nachfolgende Fehlermeldungen prüfen.",
                         1),
            1);
}

// The first call finds no such variable, registers it with 0 and draws nothing. After it is set to
// 1, the second call draws one line for the single linked outlet.
TEST_F(FlowPathNumbering, MarkingDrawsALineFromEachLinkedOutletToItsInlet) {
  MARVEKVARS vars;
  setMarvekVars(&vars);
  Strangeingang* in = inlet();
  NetBuildTestOutlet* out = outlet(in);
  chain({part(kTwHausanschluss, 1), part(kTwRohr, 2), out});
  chain({in, part(kTwRohr, 2), part(kTwVerbraucher, 1)});
  ASSERT_EQ(buildPaths(), kTwOk) << message_;
  cad::ObjectPointer<cad::BlockTableRecord> before(db.modelSpaceId(), cad::OpenMode::kForRead);
  const size_t count = before->entityIds().size();
  // Closed before the drawing, which adds its line to the same block table record.
  before.close();
  network_->drawRiserLinks();
  EXPECT_EQ(vars.getIntValue("MARKIERUNG", kVarsConfig), 0);  // registered, off
  const int on = 1;
  vars.setInt("MARKIERUNG", &on, kVarsConfig);
  network_->drawRiserLinks();
  cad::ObjectPointer<cad::BlockTableRecord> after(db.modelSpaceId(), cad::OpenMode::kForRead);
  // The count was taken before both calls, so exactly one more entity also proves that the first
  // call drew nothing.
  ASSERT_EQ(after->entityIds().size(), count + 1);
  cad::ObjectPointer<cad::Line> line(after->entityIds().back(), cad::OpenMode::kForRead);
  EXPECT_EQ(line->layer(), "REPORT");
  EXPECT_EQ(line->colorIndex(), 4);
  EXPECT_EQ(line->lineWeight(), 100);
  // The variables are local to this test, so the global pointer must be cleared before they go out
  // of scope.
  setMarvekVars(nullptr);
}

}  // namespace
