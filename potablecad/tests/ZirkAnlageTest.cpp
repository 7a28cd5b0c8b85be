/*
 * Exercises how a circulation installation is cut into segments and joined into flow paths, and
 * how the network container holds, walks and destroys its lists. Most tests link components by
 * connection number, put the circulation ones into a PtrChain and set a start component.
 * buildSegments then moves the chain into segments of the circulation list, and buildFlowPaths,
 * which must come after it, turns those into paths and looks for the matching hot-water part in
 * the network. Errors go to the report list of the module-wide container, so the fixture installs
 * a new container for each test and tests clear the list between runs.
 */
#include "NetAnlage.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A captured network with a supply list and a circulation list, made module-wide for the messages.
class ZirkAnlageTest : public ::testing::Test {
 protected:
  // The raw pointers are taken before each move because the container owns the lists afterwards.
  // They stay usable only while the container keeps those lists.
  void SetUp() override {
    setNetContainer(std::make_unique<mvkNetContainer>());
    network_ = getNetContainer();
    auto supply = std::make_unique<mvkNetFliessweg>();
    supply_ = supply.get();
    network_->createSupplyList(std::move(supply));
    auto zirk = std::make_unique<mvkNetFliessweg>();
    zirk_ = zirk.get();
    zirk_->getCalcRecord();
    network_->createZirkList(std::move(zirk));
  }
  // Runs before the fixture's members are destroyed, so the container goes while the components in
  // parts_ that its segments point to still exist.
  void TearDown() override { setNetContainer(nullptr); }

  // A chain of components linked connection 1 to connection 0 of the next.
  void chainLink(const std::vector<NetTestBauteil*>& components) {
    // Writing i + 1 < size() instead of i < size() - 1 keeps an empty list from wrapping the
    // unsigned size. No components or a single one simply give no link.
    for (size_t i = 0; i + 1 < components.size(); ++i)
      NetTestParts::link(components[i], 1, components[i + 1], 0);
  }

  NetTestParts parts_;
  mvkNetContainer* network_ = nullptr;
  mvkNetFliessweg* supply_ = nullptr;
  mvkNetFliessweg* zirk_ = nullptr;
};

}  // namespace

// The segment that reaches the tee includes it, and each branch behind it starts a segment of its
// own, so five components give 3 + 1 + 1.
TEST_F(ZirkAnlageTest, AChainEndingAtATeeGivesThreeSegments) {
  NetTestBauteil* heater = parts_.make(kTwWassererwaermer, 3, kTwKalt);
  NetTestBauteil* z2 = parts_.make(kTwRohr, 2, kTwZirkulation);
  NetTestBauteil* pump = parts_.make(kTwPumpe, 2, kTwZirkulation);
  NetTestBauteil* tee = parts_.make(kTwTstueck, 3, kTwZirkulation);
  NetTestBauteil* za = parts_.make(kTwRohr, 2, kTwZirkulation);
  NetTestBauteil* zb = parts_.make(kTwRohr, 2, kTwZirkulation);
  NetTestParts::link(heater, 2, z2, 0);
  chainLink({z2, pump, tee});
  NetTestParts::link(tee, 2, za, 0);
  NetTestParts::link(tee, 0, zb, 1);
  mvkZirkAnlage installation;
  // This test gives the installation its heater, but the tests below that set only startBauteil
  // still get segments, so buildSegments does not depend on a heater.
  installation.setWassererwaermer(heater);
  installation.startBauteil = z2;
  PtrChain chain;
  for (NetTestBauteil* c : {z2, pump, tee, za, zb}) chain.AddUnique(c);
  ASSERT_TRUE(installation.buildSegments(zirk_, &chain));
  ASSERT_EQ(installation.zirkTeilstrecken.size(), 3u);
  EXPECT_EQ(installation.zirkTeilstrecken[0]->getBauteile(), (std::vector<mvkNetBauteil*>{z2, pump, tee}));
  // zb hangs on the tee's connection 0 and za on connection 2. zb's segment comes first although
  // the chain lists za before zb.
  EXPECT_EQ(installation.zirkTeilstrecken[1]->getBauteile(), std::vector<mvkNetBauteil*>{zb});
  EXPECT_EQ(installation.zirkTeilstrecken[2]->getBauteile(), std::vector<mvkNetBauteil*>{za});
  // The inflow connection is the component's own connection that faces the start. za is joined to
  // the tee by its 0 and zb by its 1, so the two differ.
  EXPECT_EQ(za->inflowConnection, 0);
  EXPECT_EQ(zb->inflowConnection, 1);
  EXPECT_EQ(pump->inflowConnection, 0);
  EXPECT_EQ(installation.pumpen, std::vector<mvkNetBauteil*>{pump});
  EXPECT_EQ(installation.zirkBauteile.size(), 5u);
  EXPECT_EQ(zirk_->getTeilstrecken().size(), 3u);
  // buildSegments uses the chain up: what is placed in a segment leaves it. A second run needs a
  // freshly filled chain.
  EXPECT_TRUE(chain.IsEmpty());
  EXPECT_EQ(getNetReportList()->getCount(), 0u);

  // One circulation path per branch; without a hot-water path there is no supply part.
  EXPECT_FALSE(installation.buildFlowPaths(network_));
  const std::vector<mvkNetTeilstrecke*>& cut = installation.zirkTeilstrecken;
  EXPECT_EQ(cut[0]->getChildren(), (std::vector<mvkNetTeilstrecke*>{cut[1], cut[2]}));
  // The false result above does not mean that nothing was built. Both paths are in the list and
  // share the trunk segment cut[0], followed by one branch each.
  ASSERT_EQ(installation.zirkFliesswege.size(), 2u);
  EXPECT_EQ(installation.zirkFliesswege[0]->getTeilstrecken(),
            (std::vector<mvkNetTeilstrecke*>{cut[0], cut[1]}));
  EXPECT_EQ(installation.zirkFliesswege[1]->getTeilstrecken(),
            (std::vector<mvkNetTeilstrecke*>{cut[0], cut[2]}));
}

// Two cutting rules in one line of components: outlet has designations per connection and so
// begins a new segment after z1, and closure with its single connection ends that segment.
TEST_F(ZirkAnlageTest, SingleConnectionsCloseAndOwnDesignationsStartASegment) {
  NetTestBauteil* z1 = parts_.make(kTwRohr, 2, kTwZirkulation);
  NetTestBauteil* outlet = parts_.make(kTwDose, 2, kTwZirkulation);
  NetTestBauteil* z3 = parts_.make(kTwRohr, 2, kTwZirkulation);
  NetTestBauteil* closure = parts_.make(kTwAbschluss, 1, kTwZirkulation);
  NetTestBauteil* beyond = parts_.make(kTwRohr, 2, kTwZirkulation);
  chainLink({z1, outlet, z3});
  NetTestParts::link(z3, 1, closure, 0);
  closure->setNeighbour(1, beyond);  // a slot beyond its one connection
  outlet->perConnectionDesignations = true;
  mvkZirkAnlage installation;
  installation.startBauteil = z1;
  PtrChain chain;
  for (NetTestBauteil* c : {z1, outlet, z3, closure, beyond}) chain.AddUnique(c);
  // The result is true even though one component is left over, so a caller that needs the whole
  // chain placed has to look at the chain itself.
  ASSERT_TRUE(installation.buildSegments(zirk_, &chain));
  ASSERT_EQ(installation.zirkTeilstrecken.size(), 2u);
  EXPECT_EQ(installation.zirkTeilstrecken[0]->getBauteile(), std::vector<mvkNetBauteil*>{z1});
  EXPECT_EQ(installation.zirkTeilstrecken[1]->getBauteile(),
            (std::vector<mvkNetBauteil*>{outlet, z3, closure}));
  // What no open start reaches stays outside every segment.
  EXPECT_TRUE(chain.Contains(beyond));
}

// The same tee is tried once in hot and once in cold water. The circulation pipe may run into the
// first, while the second makes buildSegments fail with one message and one message box.
TEST_F(ZirkAnlageTest, CirculationMeetsOnlyHotWaterAtABranch) {
  struct Case {
    uint16_t teeMedium;
    bool accepted;
  };
  for (const Case& c : {Case{kTwWarm, true}, Case{kTwKalt, false}}) {
    os::RecordingMessageBoxHost boxes;
    // The report list belongs to the module-wide container and outlives a loop pass, so it is
    // cleared for the count below. The box recorder is new in each pass.
    getNetReportList()->clear();
    NetTestBauteil* z1 = parts_.make(kTwRohr, 2, kTwZirkulation);
    NetTestBauteil* tee = parts_.make(kTwTstueck, 3, c.teeMedium);
    NetTestBauteil* w1 = parts_.make(kTwRohr, 2, c.teeMedium);
    NetTestBauteil* w2 = parts_.make(kTwRohr, 2, c.teeMedium);
    chainLink({z1, tee, w1});
    NetTestParts::link(tee, 2, w2, 0);
    mvkZirkAnlage installation;
    installation.startBauteil = z1;
    PtrChain chain;
    // w1 and w2 stay out of the chain on purpose: they are reachable only as neighbours of the
    // tee, and are not circulation components to be cut.
    for (NetTestBauteil* part : {z1, tee}) chain.AddUnique(part);
    EXPECT_EQ(installation.buildSegments(zirk_, &chain), c.accepted) << c.teeMedium;
    if (c.accepted) {
      EXPECT_EQ(boxes.boxes.size(), 0u);
      continue;
    }
    const mvkReportUtil& messages = *getNetReportList();
    ASSERT_EQ(messages.getCount(), 1u);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with this prefix.
    EXPECT_EQ(messages.getAt(0).text.rfind("Fehler Konstruktion:\nFehlerhafte Leitungsanbindung:\n", 0), 0u)
        << messages.getAt(0).text;
    EXPECT_NE(messages.getAt(0).text.find(getMediumName(kTwKalt) + " - " + getMediumName(kTwZirkulation)),
              std::string::npos);
    // The message points to the tee, where the media meet, and not to the circulation pipe leading
    // to it.
    EXPECT_EQ(messages.getAt(0).object, tee);
    EXPECT_EQ(boxes.boxes.size(), 1u);
  }
}

// A missing list or chain is refused without a message, while an empty chain with no start
// component is reported. The count of 0 between the calls separates the two cases.
TEST_F(ZirkAnlageTest, NoSegmentsWithoutChainOrStart) {
  mvkZirkAnlage installation;
  PtrChain chain;
  EXPECT_FALSE(installation.buildSegments(zirk_, nullptr));
  EXPECT_FALSE(installation.buildSegments(nullptr, &chain));
  EXPECT_EQ(getNetReportList()->getCount(), 0u);
  EXPECT_FALSE(installation.buildSegments(zirk_, &chain));
  ASSERT_EQ(getNetReportList()->getCount(), 1u);
  EXPECT_EQ(
      getNetReportList()->getAt(0).text.rfind("Fehler Zirkulation:\nTeilstrecken konnten nicht erzeugt", 0),
      0u);
}

// A full loop: cold water enters the heater, hot water runs through w1 to the tee and on to the
// tap, and the circulation returns from the tee through z1, pump and z2 to the heater's connection
// 2.
TEST_F(ZirkAnlageTest, FlowPathsWithTheirSupplyPart) {
  NetTestBauteil* house = parts_.make(kTwHausanschluss, 1, kTwKalt, "HA");
  NetTestBauteil* c1 = parts_.make(kTwRohr, 2, kTwKalt, "C1");
  NetTestBauteil* heater = parts_.make(kTwWassererwaermer, 3, kTwKalt, "H");
  NetTestBauteil* w1 = parts_.make(kTwRohr, 2, kTwWarm, "W1");
  NetTestBauteil* tee = parts_.make(kTwTstueck, 3, kTwWarm, "T");
  NetTestBauteil* w2 = parts_.make(kTwRohr, 2, kTwWarm, "W2");
  NetTestBauteil* tap = parts_.make(kTwVerbraucher, 1, kTwWarm, "V");
  NetTestBauteil* z1 = parts_.make(kTwRohr, 2, kTwZirkulation, "Z1");
  NetTestBauteil* pump = parts_.make(kTwPumpe, 2, kTwZirkulation, "P");
  NetTestBauteil* z2 = parts_.make(kTwRohr, 2, kTwZirkulation, "Z2");
  chainLink({house, c1, heater, w1, tee, w2});
  NetTestParts::link(w2, 1, tap, 0);
  NetTestParts::link(tee, 2, z1, 0);
  chainLink({z1, pump, z2});
  NetTestParts::link(z2, 1, heater, 2);
  heater->ownName = "TWE Keller";

  mvkNetTeilstrecke* s1 = supply_->createTeilstrecke({house, c1, heater});
  mvkNetTeilstrecke* s2 = supply_->createTeilstrecke({w1, tee});
  mvkNetTeilstrecke* s3 = supply_->createTeilstrecke({w2, tap});
  auto hotPath = std::make_unique<mvkNetFliessweg>();
  for (mvkNetTeilstrecke* s : {s1, s2, s3}) hotPath->addTeilstrecke(s);
  hotPath->endBauteil = tap;
  // An accepted path belongs to the container from here on, hence release().
  ASSERT_TRUE(network_->addFliessweg(hotPath.release()));

  mvkZirkAnlage installation;
  installation.setWassererwaermer(heater);
  // The start is the circulation's end at the heater, so the segments are walked from z2 back to
  // the tee, against the order in which the parts were linked.
  installation.startBauteil = z2;
  PtrChain chain;
  for (NetTestBauteil* c : {z1, pump, z2}) chain.AddUnique(c);
  ASSERT_TRUE(installation.buildSegments(zirk_, &chain));
  ASSERT_TRUE(installation.buildFlowPaths(network_));
  ASSERT_EQ(installation.zirkFliesswege.size(), 1u);
  mvkNetFliessweg* path = installation.getFliessweg(0);
  ASSERT_NE(path->getUpstream(), nullptr);
  // Of the hot path s1, s2, s3 only s2 becomes the supply part. s1 ends with the heater and s3
  // lies behind the tee where the circulation leaves, so neither carries circulating water.
  EXPECT_EQ(path->getUpstream()->getTeilstrecken(), std::vector<mvkNetTeilstrecke*>{s2});
  EXPECT_EQ(installation.supplyTeilstrecken, std::vector<mvkNetTeilstrecke*>{s2});
  EXPECT_EQ(installation.supplyBauteile, (std::vector<mvkNetBauteil*>{w1, tee}));
  EXPECT_TRUE(s2->zirkPassed);
  EXPECT_FALSE(s3->zirkPassed);
  EXPECT_EQ(z1->owningSegment, installation.zirkTeilstrecken[0]);
  EXPECT_THROW(installation.getFliessweg(1), std::out_of_range);
  EXPECT_EQ(installation.getTeilstrecke(0), installation.zirkTeilstrecken[0]);
  // Both edges of the valid range are tried: -1, which must not turn into a huge index unnoticed,
  // and the size itself, one past the last segment.
  for (int outside : {-1, static_cast<int>(installation.zirkTeilstrecken.size())})
    EXPECT_THROW(installation.getTeilstrecke(outside), std::out_of_range);
  std::string name;
  installation.getName(name);
  EXPECT_EQ(name, "TWE Keller");

  mvkNetBauteil* found = nullptr;
  EXPECT_TRUE(installation.findBauteilByHandle("T", found));
  EXPECT_EQ(found, tee);
  // The lookup covers the circulation and its supply part. The house connection sits in s1,
  // outside both, and is not found.
  EXPECT_FALSE(installation.findBauteilByHandle("HA", found));
  mvkNetTeilstrecke* segment = nullptr;
  EXPECT_TRUE(installation.findTeilstreckeOf("W1", segment));
  EXPECT_EQ(segment, s2);
  mvkNetFliessweg* foundPath = nullptr;
  EXPECT_FALSE(installation.findFliesswegOf("P", foundPath));  // the walk holds calculated segments only
  for (mvkNetTeilstrecke* s : installation.zirkTeilstrecken) s->zirkRecord = std::make_unique<ZirkDaten>();
  EXPECT_TRUE(installation.findFliesswegOf("P", foundPath));
  EXPECT_EQ(foundPath, path);
  // What comes back is the upstream path that the flow path already owns, so the caller must not
  // delete it.
  EXPECT_EQ(installation.buildUpstreamPath(network_, path, false), path->getUpstream());
  installation.calculateSegments();

  // The same circulation without the hot-water path: no supply part.
  network_->createSupplyList(std::make_unique<mvkNetFliessweg>());
  network_->getReportList()->clear();
  // The first run emptied its chain, so the same three components are collected again.
  PtrChain chainAgain;
  for (NetTestBauteil* c : {z1, pump, z2}) chainAgain.AddUnique(c);
  ASSERT_TRUE(installation.buildSegments(zirk_, &chainAgain));
  EXPECT_FALSE(installation.buildFlowPaths(network_));
  const mvkReportUtil& messages = *network_->getReportList();
  ASSERT_EQ(messages.getCount(), 1u);
  EXPECT_EQ(messages.getAt(0).level, 3);
  EXPECT_EQ(messages.getAt(0).text.rfind("Fehler Konstruktion:\nEs konnte zu einem Zirkulationsfließweg kein "
                                         "WW-Fließweg zugeordnet werden.",
                                         0),
            0u);
}

// A heater without a name of its own gives the numbered default. The number counts from zero and
// is shown plus one, so 2 reads as "Nr. 3".
TEST_F(ZirkAnlageTest, NameAndHeater) {
  NetTestBauteil* heater = parts_.make(kTwWassererwaermer, 3);
  NetTestBauteil* pipe = parts_.make(kTwRohr, 2);
  mvkZirkAnlage installation;
  std::string name;
  installation.getName(name);
  EXPECT_EQ(name, "Zirkulationsanlage Nr. 1");
  installation.setWassererwaermer(heater);
  installation.number = 2;
  installation.getName(name);
  EXPECT_EQ(name, "Zirkulationsanlage Nr. 3");
  // A component of another type is not merely ignored: it also removes the heater set before.
  installation.setWassererwaermer(pipe);
  EXPECT_EQ(installation.getWassererwaermer(), nullptr);
  mvkNetFliessweg path;
  EXPECT_EQ(installation.buildUpstreamPath(network_, &path, true), nullptr);
  EXPECT_FALSE(installation.buildFlowPaths(nullptr));
}

TEST_F(ZirkAnlageTest, InstallationLookups) {
  NetTestBauteil* a = parts_.make(kTwRohr, 2, 0, "A");
  // Component 4, segment 6 and path 2 have different numbers, so a lookup that searched the wrong
  // list could not pass by chance.
  a->setNumber(4);
  mvkNetTeilstrecke* ring = supply_->createTeilstrecke({a});
  ring->number = 6;
  mvkNetFliessweg path;
  path.number = 2;
  path.addTeilstrecke(ring);
  mvkNetAnlage installation(1);
  installation.bauteile.push_back(a);
  installation.ringTeilstrecken.push_back(ring);
  // The installation only refers to its paths. This one lives on the stack and is declared first,
  // so it outlives the installation.
  installation.fliesswege.push_back(&path);
  mvkNetBauteil* component = nullptr;
  EXPECT_TRUE(installation.findBauteilByNumber(4, component));
  EXPECT_FALSE(installation.findBauteilByNumber(5, component));
  mvkNetTeilstrecke* segment = nullptr;
  EXPECT_TRUE(installation.findTeilstreckeByNumber(6, segment));
  // segment already holds the ring from the lookup by number, so only the return value says
  // anything here.
  EXPECT_TRUE(installation.findTeilstreckeOf("A", segment));
  mvkNetFliessweg* found = nullptr;
  EXPECT_TRUE(installation.findFliesswegByNumber(2, found));
  EXPECT_TRUE(installation.findFliesswegOf("A", found));
  EXPECT_FALSE(installation.findFliesswegOf("B", found));
  // Two calls must give the same list, or messages added through one pointer would be missing from
  // the other.
  EXPECT_EQ(installation.getReportList(), installation.getReportList());
  EXPECT_TRUE(installation.getTextList()->empty());
}

// Only the last segment decides: open then closed ends at the closure and is refused, closed then
// open is taken.
TEST_F(ZirkAnlageTest, CirculationListRefusesPathsEndingAtAnEndClosure) {
  NetTestBauteil* pipe = parts_.make(kTwRohr, 2, kTwZirkulation);
  NetTestBauteil* closure = parts_.make(kTwAbschluss, 1, kTwZirkulation);
  mvkNetTeilstrecke* open = zirk_->createTeilstrecke({pipe});
  mvkNetTeilstrecke* closed = zirk_->createTeilstrecke({pipe, closure});
  auto refused = std::make_unique<mvkNetFliessweg>();
  refused->addTeilstrecke(open);
  refused->addTeilstrecke(closed);
  // A refused path stays with the caller, so get() is passed and the unique_ptr still deletes it.
  EXPECT_FALSE(network_->addZirkFliessweg(refused.get()));
  auto taken = std::make_unique<mvkNetFliessweg>();
  taken->addTeilstrecke(closed);
  taken->addTeilstrecke(open);
  EXPECT_TRUE(network_->addZirkFliessweg(taken.release()));
  EXPECT_FALSE(network_->addZirkFliessweg(nullptr));
  mvkNetContainer empty;
  auto nowhere = std::make_unique<mvkNetFliessweg>();
  // Without a collector list created first, the container has nowhere to put a path and refuses
  // it.
  EXPECT_FALSE(empty.addFliessweg(nowhere.get()));
  EXPECT_FALSE(empty.addBranchFliessweg(nowhere.get()));
  EXPECT_EQ(empty.firstFliessweg(), nullptr);
  EXPECT_EQ(empty.nextZirkFliessweg(), nullptr);
  // The walk begins with the collector list itself and then gives the added paths. Its position is
  // kept in the container, which is why the two equal calls below differ: first the taken path,
  // then null.
  EXPECT_EQ(network_->firstZirkFliessweg(), zirk_);
  EXPECT_NE(network_->nextZirkFliessweg(), nullptr);
  EXPECT_EQ(network_->nextZirkFliessweg(), nullptr);
}

// Segment a is referred to by its collector, a path and that path's upstream part, yet may be
// deleted only once. No expectation checks this directly; a double delete would show as a crash or
// in a memory checker.
TEST(NetContainer, DestroysWhatItOwnsOnce) {
  NetTestParts parts;
  auto network = std::make_unique<mvkNetContainer>();
  for (int list = 0; list < 3; ++list) {
    auto collector = std::make_unique<mvkNetFliessweg>();
    mvkNetTeilstrecke* a = collector->createTeilstrecke({parts.make(kTwRohr, 2)});
    mvkNetTeilstrecke* b = collector->createTeilstrecke({parts.make(kTwRohr, 2)});
    auto path = std::make_unique<mvkNetFliessweg>();
    path->addTeilstrecke(a);
    path->addTeilstrecke(b);
    auto upstream = std::make_unique<mvkNetFliessweg>();
    upstream->addTeilstrecke(a);
    path->setUpstream(std::move(upstream));
    path->getCalcRecord();
    a->zirkRecord = std::make_unique<ZirkDaten>();
    switch (list) {
      case 0:
        // The collector has to be handed over before the path is added, since a container without
        // that list refuses paths.
        network->createSupplyList(std::move(collector));
        EXPECT_TRUE(network->addFliessweg(path.release()));
        break;
      case 1:
        network->createZirkList(std::move(collector));
        EXPECT_TRUE(network->addZirkFliessweg(path.release()));
        break;
      default:
        network->createBranchList(std::move(collector));
        EXPECT_TRUE(network->addBranchFliessweg(path.release()));
        break;
    }
  }
  for (int i = 0; i < 2; ++i) network->zirkAnlagen.push_back(std::make_unique<mvkZirkAnlage>());
  // An empty entry must not disturb the deletion of the list.
  network->zirkAnlagen.push_back(nullptr);
  network->firstZirkAnlage = network->zirkAnlagen.front().get();
  network->anlagen.push_back(std::make_unique<mvkNetAnlage>(1));
  network->getReportList()->addError(1, "T", "x");
  EXPECT_EQ(network->summen.minSize, 0);
  network->deleteZirkAnlagen();
  EXPECT_TRUE(network->zirkAnlagen.empty());
  // firstZirkAnlage does not own its installation, so it has to be reset together with the list or
  // it would dangle.
  EXPECT_EQ(network->firstZirkAnlage, nullptr);
  // One more installation is added after the explicit deletion, so that the container's own
  // destruction also has one to remove.
  network->zirkAnlagen.push_back(std::make_unique<mvkZirkAnlage>());
  setNetContainer(std::move(network));
  EXPECT_NE(getNetReportList(), nullptr);
  // Replacing the module's container with null destroys the network while parts is still alive,
  // and the report list goes with it.
  setNetContainer(nullptr);
  EXPECT_EQ(getNetReportList(), nullptr);
}
