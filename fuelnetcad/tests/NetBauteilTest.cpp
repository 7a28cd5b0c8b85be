/*
 * Checks how network components link to each other, take on sizes, measure their length and keep
 * their data in drawing records. The linking tests build components in memory from points, and
 * connectTo pairs their connections by position or by a named partner. The record tests attach
 * data to a line entity, then read it into a new component that knows just the same handle. The
 * medium key, the working database and the drawing unit are shared settings, so the order in which
 * tests switch them matters.
 */
#include "GasTestDrawing.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

// The caller owns the new connection; componentAt hands it on to its component.
std::unique_ptr<mvkNetAnschluss> connectionAt(double x, double y, double z = 0) {
  auto connection = std::make_unique<mvkNetAnschluss>();
  connection->point = {x, y, z};
  return connection;
}

// The order of the points becomes the connection index, which the tests rely on when they ask for
// getAnschluss(i) or getNachbar(i).
template <class T>
std::unique_ptr<T> componentAt(const std::vector<mvkBasePoint3d>& points) {
  auto component = std::make_unique<T>();
  for (const mvkBasePoint3d& p : points) component->addAnschluss(connectionAt(p.x, p.y, p.z));
  return component;
}

// An outlet whose partner inlet the test names.
class GasPartneredOutlet : public mvkNetAusgang {
 public:
  // Answers from the field below, independently of the inherited partners list.
  mvkNetBauteil* getPartner() const override { return partner; }
  // Not owned. Null until a test names the inlet, which lets it check the state before that too.
  mvkNetBauteil* partner = nullptr;
};

// connectTo returns 1 for a new link, 2 for an existing one and 0 for none. The ends at 100 and
// 100.5 still count as the same place, while the third pipe starts 200 away from the nearest end
// of the first.
TEST(GasNetBauteil, LinksOnceAndAnswersTwoWhenLinkedAlready) {
  auto a = componentAt<mvkNetRohr>({{0, 0, 0}, {100, 0, 0}});
  auto b = componentAt<mvkNetRohr>({{100.5, 0, 0}, {200, 0, 0}});
  EXPECT_EQ(a->connectTo(b.get()), 1);
  EXPECT_EQ(a->connectTo(b.get()), 2);
  EXPECT_EQ(a->getNachbar(1), b.get());
  EXPECT_EQ(b->getNachbar(0), a.get());
  EXPECT_EQ(a->getAnschluss(1)->findGegenanschluss(a.get()), b->getAnschluss(0));
  auto far = componentAt<mvkNetRohr>({{300, 0, 0}, {400, 0, 0}});
  EXPECT_EQ(a->connectTo(far.get()), 0);
}

// All three ends lie on one point, so position alone would allow the link. It is refused because
// the single connection of a is taken, and the refusal must leave both the old pair and c
// untouched.
TEST(GasNetBauteil, ALinkedConnectionIsNotTakenOverByAThirdComponent) {
  auto a = componentAt<mvkNetEndbauteil>({{0, 0, 0}});
  auto b = componentAt<mvkNetEndbauteil>({{0, 0, 0}});
  auto c = componentAt<mvkNetEndbauteil>({{0, 0, 0}});
  ASSERT_EQ(a->connectTo(b.get()), 1);
  EXPECT_EQ(c->connectTo(a.get()), 0);
  EXPECT_EQ(b->getNachbar(0), a.get());
  EXPECT_TRUE(c->isUnconnected());
}

TEST(GasNetBauteil, AnOutletAndItsPartnerInletLinkOnConnectionOneWithoutACommonPoint) {
  auto outlet = std::make_unique<GasPartneredOutlet>();
  outlet->addAnschluss(connectionAt(0, 0));
  outlet->addAnschluss(connectionAt(5, 0));
  auto inlet = componentAt<mvkNetEingang>({{1000, 0, 0}, {2000, 0, 0}});
  outlet->partners = {inlet.get()};
  // Being in the partners list is not enough: without getPartner the distance decides, and no
  // points meet.
  EXPECT_EQ(inlet->connectTo(outlet.get()), 0);
  outlet->partner = inlet.get();
  EXPECT_EQ(inlet->connectTo(outlet.get()), 1);
  EXPECT_EQ(outlet->getNachbar(1), inlet.get());
  EXPECT_EQ(inlet->getNachbar(1), outlet.get());
  // The link was made from the inlet's side, yet the outlet sees it as existing, since both ends
  // are set together.
  EXPECT_EQ(outlet->connectTo(inlet.get()), 2);
  EXPECT_EQ(outlet->getNachbar(0), nullptr);
}

TEST(GasNetBauteil, EnoughConnectionsByKind) {
  auto tee = componentAt<mvkNetAbzweig>({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
  EXPECT_TRUE(tee->isDimensionChange());
  std::vector<std::unique_ptr<mvkNetEndbauteil>> ends;
  // One end component sits on each tee connection, so the ends can be linked one after the other.
  for (int i = 0; i < 3; ++i) ends.push_back(componentAt<mvkNetEndbauteil>({tee->getAnschluss(i)->point}));
  // Indexed by the number of links made: a tee has enough only with all three.
  const bool expected[] = {false, false, false, true};
  // Runs one round more than there are ends, so that the fully linked state is checked too; the
  // condition inside keeps ends[3] from being read.
  for (int linked = 0; linked <= 3; ++linked) {
    EXPECT_EQ(tee->hasEnoughConnections(), expected[linked]) << linked;
    if (linked < 3) {
      ASSERT_EQ(tee->connectTo(ends[static_cast<size_t>(linked)].get()), 1);
    }
  }
  EXPECT_TRUE(ends[0]->hasEnoughConnections());
}

// Without connections a component counts as unconnected and as fully connected at once, so neither
// answer may be taken as the opposite of the other. Positions fall back to mvkDefaultPoint.
TEST(GasNetBauteil, AComponentWithoutConnections) {
  mvkNetBauteil plain;
  EXPECT_EQ(plain.getCenter().x, mvkDefaultPoint.x);
  EXPECT_EQ(plain.getConnectionPoint1().x, mvkDefaultPoint.x);
  EXPECT_TRUE(plain.isUnconnected());
  EXPECT_TRUE(plain.isFullyConnected());
  EXPECT_FALSE(plain.hasEnoughConnections());
  EXPECT_EQ(plain.getAnschluss(0), nullptr);
  EXPECT_EQ(plain.findAnschlussIndex(&plain), -1);
}

TEST(GasNetBauteil, SetDimensionRespectsFixedAndMaximumSizes) {
  struct Case {
    int fixed;
    // 0 means no limit: the last case takes 25. A size equal to the maximum is still accepted.
    double maximum;
    double size;
    double nominal;
    bool marks;
  } cases[] = {
      {1, 0, 25, 15, false},  // fixed: nothing changes
      {0, 20, 25, 15, true},  // above the maximum: not taken, marked
      {0, 20, 20, 20, true},
      {0, 0, 25, 25, true},
  };
  for (const Case& c : cases) {
    auto bend = componentAt<mvkNetRichtungsaenderung>({{0, 0, 0}, {10, 0, 0}});
    mvkNetAnschluss* connection = bend->getAnschluss(1);
    connection->fixed = c.fixed;
    connection->maxSize = c.maximum;
    connection->nominalSize = 15;
    // True even if the size was not taken, as with a fixed connection or one above its maximum.
    // The return value just tells that the connection exists; the call on a missing index at the
    // end gives false.
    EXPECT_TRUE(bend->setDimension(c.size, 1));
    EXPECT_EQ(connection->nominalSize, c.nominal) << c.fixed << " " << c.maximum << " " << c.size;
    EXPECT_EQ(connection->sizeSet && connection->sizeSet2, c.marks);
    EXPECT_EQ(bend->isDimensionSet(1), c.marks);
  }
  auto bend = componentAt<mvkNetRichtungsaenderung>({{0, 0, 0}});
  EXPECT_FALSE(bend->setDimension(20, 1));
}

TEST(GasNetBauteil, RecordNamesCarryTheModuleKey) {
  // The key is global to the module. The checks below do not abort the test when they fail, so it
  // is put back in that case as well.
  const std::string saved = getNetMediumKey();
  setNetMediumKey("GAS");
  const std::pair<int, const char*> kinds[] = {
      {1, "MVK_GAS_GEO"}, {2, "MVK_GAS_BT"}, {3, "MVK_GAS_TS"}, {8, "MVK_GAS_ANS"},
      {9, "MVK_GAS_MAT"}, {6, ""},           {0, ""},           {10, ""}};
  for (const auto& [kind, name] : kinds) EXPECT_EQ(mvkNetRecordKey(kind), name) << kind;
  setNetMediumKey(saved);
}

class GasPipeLength : public GasTestDrawing {};

// 2000 drawn at unit 1 are 2.0, at unit 10 they are 0.2. The factor 1.5 makes 3.0 of the first,
// but a fixed length of 4.0 is returned as it stands, without the factor.
TEST_F(GasPipeLength, DrawnLengthOverTheUnitTimesTheFactorOnlyWithTheSwitch) {
  mvkNetApplication* application = mvkNetApplication::getInstance();
  ASSERT_NE(application, nullptr);
  application->openDrawing(&db);
  mvkNetContainer* container = getNetContainer();
  ASSERT_NE(container, nullptr);
  container->lengthFactor = 1.5;
  struct Case {
    double unit;
    bool factorSwitch;
    double fixed;
    double length;
  } cases[] = {
      {1.0, false, 0, 2.0},
      {10.0, false, 0, 0.2},
      {1.0, true, 0, 3.0},
      {1.0, true, 4.0, 4.0},
  };
  for (const Case& c : cases) {
    setDrawingUnit(c.unit);
    container->lengthFactorSwitch = c.factorSwitch;
    auto pipe = componentAt<mvkNetRohr>({{0, 0, 0}, {2000, 0, 0}});
    pipe->fixedLength = c.fixed;
    EXPECT_DOUBLE_EQ(pipe->getLength(), c.length) << c.unit << " " << c.factorSwitch << " " << c.fixed;
  }
}

class GasRecords : public GasTestDrawing {
 protected:
  std::string lineHandle(cad::Point3d a = {0, 0, 0}, cad::Point3d b = {1000, 0, 0}) {
    return objectIdToHandle(line("GAS", a, b));
  }
  // Writes raw items under the component record's name, so that a test can lay out older or broken
  // records which writeToEntity would not produce.
  void setRecord(const std::string& handle, const std::vector<cad::ResItem>& items) {
    cad::ObjectPointer<cad::Entity> entity(handleToObjectId(handle), cad::OpenMode::kForWrite);
    RESBUFCLASS list;
    // Extended data begins with the application name under code 1001; the items that follow belong
    // to it.
    list.Add(1001, std::string("MVK_GAS_BT"));
    for (const cad::ResItem& item : items) {
      // Both integer widths are passed on as int; the item's code, 1070 or 1071, tells them apart
      // in the record.
      if (auto* text = std::get_if<std::string>(&item.value)) {
        list.Add(item.restype, *text);
      } else if (auto* number = std::get_if<int32_t>(&item.value)) {
        list.Add(item.restype, int(*number));
      } else if (auto* small = std::get_if<int16_t>(&item.value)) {
        list.Add(item.restype, int(*small));
      }
    }
    ASSERT_EQ(entity->setXData(list.Get()), cad::eOk);
  }
};

TEST_F(GasRecords, ComponentRecordsSurviveADxfSaveAndRead) {
  const std::string handle = lineHandle();
  const std::string other = lineHandle({0, 500, 0}, {10, 500, 0});
  mvkNetRohr pipe;
  pipe.setHandle(handle);
  ASSERT_EQ(pipe.createAnschluesse(), 2);
  mvkTecData tec;
  tec.texts[3] = "ST";
  tec.texts[4] = "Stahlrohr";
  tec.values = {"Hersteller", "Gas.mmd", "BSN-1", ""};
  pipe.setTecData(tec);
  pipe.setNumber(12);
  pipe.segmentNumber = 4;
  pipe.fixedLength = 2.5;
  pipe.setReferenceHandle(other.c_str());
  mvkNetAnschluss* connection = pipe.getAnschluss(1);
  connection->fixed = 1;
  connection->flag1 = true;
  connection->value1 = 0.25;
  // Set on connection 1 alone. The last check of this test reads connection 0, to show that the
  // marks are kept per connection.
  connection->sizeSet = connection->sizeSet2 = true;
  connection->nominalSize = 32;
  connection->typeName = "Gewinde";
  ASSERT_EQ(pipe.writeToEntity(&db, {}), cad::eOk);

  const std::string path = folder_ / "records.dxf";
  ASSERT_EQ(db.saveAsDxf(path), cad::eOk);
  cad::Database read;
  ASSERT_EQ(read.readDxfFile(path), cad::eOk);
  // The read database is the working one during the read and is exchanged again before the checks.
  cad::setWorkingDatabase(&read);
  mvkNetRohr back;
  back.setHandle(handle);
  // The kinds are the component, connection, MAT and TS records, as numbered in mvkNetRecordKey.
  EXPECT_EQ(back.readFromEntity(&read, {2, 8, 9, 3}), kFilerOk);
  cad::setWorkingDatabase(&db);
  EXPECT_EQ(back.getReadVersion(), 3);
  EXPECT_EQ(back.getNumber(), 12);
  EXPECT_EQ(back.segmentNumber, 4);
  EXPECT_EQ(back.getTec().texts[3], "ST");
  EXPECT_EQ(back.getTypeName(), "Stahlrohr");
  EXPECT_EQ(back.getTec().values[0], "Hersteller");
  EXPECT_EQ(back.getTec().values[2], "BSN-1");
  EXPECT_EQ(back.getReferenceHandle(), other);
  EXPECT_DOUBLE_EQ(back.fixedLength, 2.5);
  ASSERT_EQ(back.getAnschlussAnzahl(), 2);
  const mvkNetAnschluss* read1 = back.getAnschluss(1);
  EXPECT_EQ(read1->fixed, 1);
  EXPECT_TRUE(read1->flag1);
  EXPECT_DOUBLE_EQ(read1->value1, 0.25);
  EXPECT_TRUE(read1->sizeSet && read1->sizeSet2);
  EXPECT_DOUBLE_EQ(read1->nominalSize, 32);
  EXPECT_EQ(read1->typeName, "Gewinde");
  EXPECT_FALSE(back.getAnschluss(0)->sizeSet);
}

TEST_F(GasRecords, OlderVersionsReadTheirOwnLayout) {
  const std::string handle = lineHandle();
  // The first item is the layout version. Version 2 goes on with number 5 and segment 7 and ends
  // with the reference handle; the type name set before the read must survive.
  setRecord(handle, {{1071, int32_t{2}},
                     {1071, int32_t{5}},
                     {1071, int32_t{7}},
                     {1000, std::string("K")},
                     {1000, std::string("")},
                     {1070, int16_t{0}},
                     {1000, std::string("ABC")}});
  mvkNetBauteil two;
  two.setHandle(handle);
  two.setTypeName("bleibt");
  EXPECT_EQ(two.readFromEntity(&db, {2}), kFilerOk);
  EXPECT_EQ(two.segmentNumber, 7);
  EXPECT_EQ(two.getReferenceHandle(), "ABC");
  EXPECT_EQ(two.getTypeName(), "bleibt");

  // Version 1 has no segment item, so the segment number stays -1, and here the type name does
  // come from the record. The stored 1 under code 1070 does not make the component a dimension
  // change.
  setRecord(handle, {{1071, int32_t{1}},
                     {1071, int32_t{5}},
                     {1000, std::string("K")},
                     {1000, std::string("Bogen")},
                     {1070, int16_t{1}},
                     {1000, std::string("X")}});
  mvkNetBauteil one;
  one.setHandle(handle);
  EXPECT_EQ(one.readFromEntity(&db, {2}), kFilerOk);
  EXPECT_EQ(one.segmentNumber, -1);
  EXPECT_EQ(one.getNumber(), 5);
  EXPECT_EQ(one.getTypeName(), "Bogen");
  EXPECT_FALSE(one.isDimensionChange());
}

TEST_F(GasRecords, ShortOrForeignRecordsFailAndKeepTheFields) {
  const std::string handle = lineHandle();
  // Version 3 followed by text where a number belongs. The read has to fail before it changes any
  // field checked below, so number 9 stays.
  setRecord(handle, {{1071, int32_t{3}}, {1000, std::string("falsch")}});
  mvkNetBauteil component;
  component.setHandle(handle);
  component.setNumber(9);
  EXPECT_EQ(component.readFromEntity(&db, {2}), kFilerFailed);
  EXPECT_EQ(component.getNumber(), 9);
  EXPECT_EQ(component.segmentNumber, -1);
  mvkNetBauteil missing;
  missing.setHandle("FFFFF");
  EXPECT_NE(missing.readFromEntity(&db, {2}), kFilerOk);
  EXPECT_NE(missing.writeToEntity(&db, {}), cad::eOk);
}

TEST_F(GasRecords, PartnerHandlesThatNoLongerResolveAreDropped) {
  const std::string handle = lineHandle();
  const std::string kept = lineHandle({0, 100, 0}, {5, 100, 0});
  const std::string erased = lineHandle({0, 200, 0}, {5, 200, 0});
  mvkNetAusgang outlet;
  outlet.setHandle(handle);
  outlet.partnerHandles = {kept, erased};
  ASSERT_EQ(outlet.writeToEntity(&db, {}), cad::eOk);
  // Erased after the write, so the record still names both handles and it is the read that drops
  // the dead one.
  ASSERT_TRUE(eraseEntity(erased));
  mvkNetAusgang back;
  back.setHandle(handle);
  back.readFromEntity(&db, {2});
  EXPECT_EQ(back.partnerHandles, std::vector<std::string>{kept});
}

}  // namespace
}  // namespace fuelnet
