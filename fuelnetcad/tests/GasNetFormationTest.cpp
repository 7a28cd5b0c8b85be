/*
 * Builds small gas networks in memory and checks how the container turns them into segments, flow
 * paths and installations. Tests add components at given points, link those that meet, then run
 * buildNetwork, buildFliesswege and buildAnlagen in that order; calcState moves from 3 to 4, 5 and
 * 6 as the steps succeed. Failing steps are checked through their return value, the unchanged
 * state and the module's report list, which the cases share. The last tests cover outlets and
 * inlets joined by handle instead of by a common point.
 */
#include "GasTestDrawing.h"
#include "mvkGasAusgang.h"
#include "mvkGasNetContainer.h"

#include "ReportUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace fuelnet {
namespace {

// A linked network the test draws component by component: each component stands on an entity of its
// own (for its handle) with connections at the given points; neighbours at common points are linked.
class GasFormation : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    mvkNetApplication::getInstance()->openDrawing(&db);
    net_ = getActiveGasContainer();
    ASSERT_NE(net_, nullptr);
    // The components are added by hand, so no capture sets the state. 3 is the state buildNetwork
    // starts from here, and a failed build leaves it there.
    net_->calcState = 3;
  }

 public:
  // Public because the case lambdas in BrokenNetworksAreReportedAndStop call it through a
  // GasFormation&; protected access from the derived test class would not compile there.
  template <class T>
  T* add(std::vector<cad::Point3d> points, const std::string& name = {}) {
    auto made = std::make_unique<T>();
    // Every component gets a line with the same coordinates: only the line's handle is used. The
    // geometry that counts for linking comes from the points below.
    made->setHandle(objectIdToHandle(line("GAS", {0, 0, 0}, {1, 0, 0})));
    for (const cad::Point3d& p : points) {
      auto connection = std::make_unique<mvkNetAnschluss>();
      connection->point = {p.x, p.y, p.z};
      made->addAnschluss(std::move(connection));
    }
    if (!name.empty()) made->setTypeName(name);
    T* raw = made.get();
    // The container takes ownership, so the returned pointer is valid only until the component is
    // deleted, for instance by deleteObjects.
    net_->addBauteil(std::move(made));
    return raw;
  }
  // Visits each pair once, the earlier component connecting to the later one; 9 components give 36
  // pairs. Call it after the last add and after partner handles are set, since it links only what
  // is present then.
  void link() {
    for (size_t a = 0; a < net_->getBauteilCount(); ++a)
      for (size_t b = a + 1; b < net_->getBauteilCount(); ++b)
        net_->getBauteil(a)->connectTo(net_->getBauteil(b));
  }

 protected:
  std::string firstMessage() {
    const mvkReportUtil& list = getModuleReportList();
    return list.getCount() ? list.getAt(0).text : std::string();
  }
  // Stops at the first step that fails, so calcState then shows how far the build came.
  bool form() { return net_->buildNetwork() && net_->buildFliesswege() && net_->buildAnlagen(); }

  mvkGasNetContainer* net_ = nullptr;
};

TEST_F(GasFormation, AReducerEndsTheFirstSegmentAndATeeBranchesIntoTwoFlowPaths) {
  auto* start = add<mvkNetEingang>({{0, 0, 0}});
  auto* p1 = add<mvkNetRohr>({{0, 0, 0}, {10, 0, 0}});
  auto* reducer = add<mvkNetUebergang>({{10, 0, 0}, {20, 0, 0}});
  auto* p2 = add<mvkNetRohr>({{20, 0, 0}, {30, 0, 0}});
  auto* tee = add<mvkNetAbzweig>({{30, 0, 0}, {40, 0, 0}, {35, 5, 0}});
  auto* p3 = add<mvkNetRohr>({{40, 0, 0}, {50, 0, 0}});
  auto* a1 = add<mvkNetEndbauteil>({{50, 0, 0}});
  auto* p4 = add<mvkNetRohr>({{35, 5, 0}, {35, 15, 0}});
  auto* a2 = add<mvkNetEndbauteil>({{35, 15, 0}});
  link();
  ASSERT_TRUE(net_->buildNetwork());
  EXPECT_EQ(net_->calcState, 4);
  ASSERT_NE(p1->getOwner(), nullptr);
  auto* first = static_cast<mvkNetTeilstrecke*>(p1->getOwner());
  // The reducer closes the segment it ends and p2 opens the next one. The tee likewise belongs to
  // the segment that leads to it, not to a branch.
  EXPECT_EQ(first->components, (std::vector<mvkNetBauteil*>{start, p1, reducer}));
  EXPECT_EQ(static_cast<mvkNetTeilstrecke*>(tee->getOwner())->components,
            (std::vector<mvkNetBauteil*>{p2, tee}));
  EXPECT_EQ(static_cast<mvkNetTeilstrecke*>(a1->getOwner())->components,
            (std::vector<mvkNetBauteil*>{p3, a1}));
  EXPECT_EQ(static_cast<mvkNetTeilstrecke*>(a2->getOwner())->components,
            (std::vector<mvkNetBauteil*>{p4, a2}));

  ASSERT_TRUE(net_->buildFliesswege());
  EXPECT_EQ(net_->calcState, 5);
  ASSERT_TRUE(net_->buildAnlagen());
  EXPECT_EQ(net_->calcState, 6);
  mvkNetAnlage* installation = net_->getAnlage(0);
  ASSERT_NE(installation, nullptr);
  EXPECT_EQ(net_->getAnlage(1), nullptr);
  EXPECT_EQ(net_->currentInstallation, installation);
  // The installation takes its handle from the network start, and each flow path from the
  // appliance it ends at.
  EXPECT_EQ(installation->getHandle(), start->getHandle());
  EXPECT_EQ(installation->name, "Unbenannte Anlage 01");
  ASSERT_EQ(installation->flowPaths.size(), 2u);
  mvkNetFliessweg* path = installation->flowPaths[0];
  EXPECT_EQ(path->getHandle(), a1->getHandle());
  ASSERT_EQ(path->selectedWay().size(), 3u);
  EXPECT_EQ(path->selectedWay()[0], first);
  EXPECT_EQ(path->selectedWay()[2], a1->getOwner());
  EXPECT_EQ(first->getFolgestrecke(0), tee->getOwner());
  // Each path passes 3 + 2 + 2 = 7 components, 14 for both. The 5 in the two shared segments count
  // once, which leaves the 9 that were added.
  EXPECT_EQ(installation->components.size(), 9u);
}

TEST_F(GasFormation, ATeeContinuesIntoTheTwoConnectionsItWasNotReachedThrough) {
  // Reached through connection 1: the branches from connections 0 and 2, in that order.
  add<mvkNetEingang>({{0, 0, 0}});
  add<mvkNetRohr>({{0, 0, 0}, {30, 0, 0}});
  // The pipe ends at (30, 0, 0), the second point in this list, so the inflow is connection 1 and
  // the outflows are 0 and 2.
  add<mvkNetAbzweig>({{35, 5, 0}, {30, 0, 0}, {40, 0, 0}});
  auto* branch0 = add<mvkNetRohr>({{35, 5, 0}, {35, 15, 0}});
  add<mvkNetEndbauteil>({{35, 15, 0}});
  auto* branch2 = add<mvkNetRohr>({{40, 0, 0}, {50, 0, 0}});
  add<mvkNetEndbauteil>({{50, 0, 0}});
  link();
  ASSERT_TRUE(form());
  ASSERT_NE(branch0->getOwner(), nullptr);
  ASSERT_NE(branch2->getOwner(), nullptr);
  const mvkNetAnlage* installation = net_->getAnlage(0);
  ASSERT_EQ(installation->flowPaths.size(), 2u);
  EXPECT_EQ(installation->flowPaths[0]->selectedWay().back(), branch0->getOwner());
  EXPECT_EQ(installation->flowPaths[1]->selectedWay().back(), branch2->getOwner());
}

TEST_F(GasFormation, BrokenNetworksAreReportedAndStop) {
  struct Case {
    const char* name;
    std::function<void(GasFormation&)> draw;
    const char* message;
    int state;
  } cases[] = {
      {"no start",
       [](GasFormation& t) {
         t.add<mvkNetRohr>({{0, 0, 0}, {10, 0, 0}});
         t.add<mvkNetEndbauteil>({{10, 0, 0}});
       },
       "Kein Netzanfang gefunden", 3},
      {"start on two connections",
       [](GasFormation& t) {
         t.add<mvkNetEingang>({{0, 0, 0}, {0, 0, 0}});
         t.add<mvkNetRohr>({{0, 0, 0}, {10, 0, 0}});
       },
       "Netzanfang darf nur an einem Anschluss belegt sein.", 3},
      {"open pipe end",
       [](GasFormation& t) {
         t.add<mvkNetEingang>({{0, 0, 0}});
         // Nothing meets the far end at (10, 0, 0), so the line ends in a pipe instead of an end
         // component.
         t.add<mvkNetRohr>({{0, 0, 0}, {10, 0, 0}});
       },
       "Unzulässiges Endbauteil gefunden!", 3},
      {"ring",
       [](GasFormation& t) {
         t.add<mvkNetEingang>({{0, 0, 0}});
         t.add<mvkNetRohr>({{0, 0, 0}, {10, 0, 0}});
         // The two outflows at (20, 0, 0) and (15, 5, 0) are joined by the next two pipes, which
         // meet at (30, 0, 0). Following either branch leads back to the tee.
         t.add<mvkNetAbzweig>({{10, 0, 0}, {20, 0, 0}, {15, 5, 0}});
         t.add<mvkNetRohr>({{20, 0, 0}, {30, 0, 0}});
         t.add<mvkNetRohr>({{30, 0, 0}, {15, 5, 0}});
       },
       "Unzulässige Situation am Bauteil gefunden! Mögliche Ursachen:\n-vermaschte Netzsituation", 3},
  };
  for (const Case& c : cases) {
    // Components, state and messages must all be reset for each case. With old messages left in
    // the list, firstMessage would answer with the text of an earlier case.
    net_->deleteObjects();
    net_->calcState = 3;
    getModuleReportList().clear();
    c.draw(*this);
    link();
    EXPECT_FALSE(net_->buildNetwork()) << c.name;
    EXPECT_NE(firstMessage().find(c.message), std::string::npos) << c.name << ": " << firstMessage();
    EXPECT_EQ(net_->calcState, c.state) << c.name;
  }
}

TEST_F(GasFormation, AnApplianceNoFlowPathReachesIsReportedByName) {
  add<mvkNetEingang>({{0, 0, 0}});
  add<mvkNetRohr>({{0, 0, 0}, {10, 0, 0}});
  add<mvkNetEndbauteil>({{10, 0, 0}});
  // It touches no other component. buildNetwork still succeeds, and the gap shows only when flow
  // paths are formed, so the state stays at 4.
  auto* lost = add<mvkNetEndbauteil>({{500, 0, 0}}, "Therme");
  link();
  ASSERT_TRUE(net_->buildNetwork());
  EXPECT_FALSE(net_->buildFliesswege());
  EXPECT_EQ(net_->calcState, 4);
  const mvkReportUtil& list = getModuleReportList();
  ASSERT_EQ(list.getCount(), 2u);
  EXPECT_NE(list.getAt(0).text.find("Verbraucher \"Therme\" ist in keinem Strömungsweg eingebunden!"),
            std::string::npos);
  // The first message carries the component itself, the second is the summary that follows it.
  EXPECT_EQ(list.getAt(0).object, lost);
  EXPECT_NE(list.getAt(1).text.find("Es wurden Verbraucher gefunden"), std::string::npos);
}

TEST_F(GasFormation, WithoutFlowPathsNoInstallationIsFormed) {
  EXPECT_FALSE(net_->buildAnlagen());
  EXPECT_EQ(net_->calcState, 3);
  EXPECT_EQ(net_->getAnlage(0), nullptr);
}

TEST_F(GasFormation, TheNetworkBehindAnOutletBelongsToTheFirstInstallation) {
  auto* start = add<mvkNetEingang>({{0, 0, 0}});
  add<mvkNetRohr>({{0, 0, 0}, {10, 0, 0}});
  // The second points, here and on the inlet, meet nothing. Only the partner handle joins the two,
  // and it must be set before link() for connection 1 to get the inlet as its neighbour.
  auto* outlet = add<mvkGasAusgang>({{10, 0, 0}, {100, 100, 0}});
  auto* inlet = add<mvkNetEingang>({{200, 0, 0}, {300, 300, 0}});
  add<mvkNetRohr>({{200, 0, 0}, {210, 0, 0}});
  auto* appliance = add<mvkNetEndbauteil>({{210, 0, 0}});
  outlet->partnerHandles = {inlet->getHandle()};
  link();
  ASSERT_EQ(outlet->getNachbar(1), inlet);
  ASSERT_TRUE(form()) << firstMessage();
  const mvkNetAnlage* installation = net_->getAnlage(0);
  // The inlet is also an mvkNetEingang, yet it opens no installation of its own because the outlet
  // leads to it.
  EXPECT_EQ(net_->getAnlage(1), nullptr);
  EXPECT_EQ(installation->getHandle(), start->getHandle());
  ASSERT_EQ(installation->flowPaths.size(), 1u);
  const std::vector<mvkNetTeilstrecke*>& way = installation->flowPaths[0]->selectedWay();
  ASSERT_EQ(way.size(), 2u);
  EXPECT_EQ(way[0]->components.back(), outlet);
  EXPECT_EQ(way[1]->components.front(), inlet);
  EXPECT_EQ(way[1]->components.back(), appliance);
}

TEST_F(GasFormation, OutletsSharingOnePartnerAreUnlinked) {
  auto* inlet = add<mvkNetEingang>({{0, 0, 0}});
  auto* a = add<mvkGasAusgang>({{10, 0, 0}});
  auto* b = add<mvkGasAusgang>({{20, 0, 0}});
  auto* c = add<mvkGasAusgang>({{30, 0, 0}});
  a->partnerHandles = b->partnerHandles = {inlet->getHandle()};
  // The inlet's handle is named by a and b, so both lose their partner, with one message for the
  // pair. The handle of a is named by c alone, so c keeps it.
  c->partnerHandles = {a->getHandle()};
  std::vector<mvkNetAusgang*> outlets = {a, b, c};
  net_->resolveOutlets(outlets);
  EXPECT_FALSE(a->hasPartners());
  EXPECT_FALSE(b->hasPartners());
  EXPECT_TRUE(c->hasPartners());
  ASSERT_EQ(getModuleReportList().getCount(), 1u);
  EXPECT_NE(firstMessage().find("Mehrdeutige Strangverknüpfungen gefunden"), std::string::npos);
}

TEST_F(GasFormation, ThePartnerIsReadFromItsEntityBeforeACaptureAndTheCapturedOneAfter) {
  loadTec(gasTecElement("1", "GAS_EINGANG", "mvkNetEingang", "Strangeingang"));
  const std::string handle =
      objectIdToHandle(insert(connectorBlock("GAS_EINGANG", {{0, 0, 0}, {10, 0, 0}}), {0, 0, 0}, "GAS"));
  auto* outlet = add<mvkGasAusgang>({{10, 0, 0}});
  // In state 1 the partner is built from the drawing entity; no component with this handle is in
  // the container yet. From state 2 on, the captured component is returned, as the pointer
  // comparison below shows.
  net_->calcState = 1;
  outlet->setPartner(handle);
  EXPECT_EQ(outlet->getPartnerHandle(), handle);
  mvkNetBauteil* read = outlet->getPartner();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getHandle(), handle);
  EXPECT_EQ(outlet->getPartnerName(), "Strangeingang");

  net_->calcState = 2;
  auto* captured = add<mvkNetEingang>({{0, 0, 0}});
  // Replaces the handle that add() gave, so that the component stands for the inserted block.
  captured->setHandle(handle);
  EXPECT_EQ(outlet->getPartner(), captured);

  outlet->setPartner("FFFFF");
  EXPECT_FALSE(outlet->hasPartners());
  EXPECT_EQ(outlet->getPartner(), nullptr);
  // Set directly, because setPartner has just dropped a handle without an entity. This way the
  // handle stays stored while its entity is erased.
  outlet->partnerHandles = {handle};
  {
    // The inner block closes the entity before the outlet looks it up again.
    cad::ObjectPointer<cad::Entity> entity(handleToObjectId(handle), cad::OpenMode::kForWrite);
    entity->erase();
  }
  // The captured inlet still carries this handle, but once the entity is erased the outlet no
  // longer answers with it.
  EXPECT_EQ(outlet->getPartnerHandle(), "");
  EXPECT_EQ(outlet->getPartner(), nullptr);
  EXPECT_EQ(outlet->getPartnerName(), "");
}

}  // namespace
}  // namespace fuelnet
