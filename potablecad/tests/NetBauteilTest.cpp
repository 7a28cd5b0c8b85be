/*
 * Checks a network component from its stored form up to its part in a segment: records are written
 * to an entity and read back, entity data is turned into size, label and medium, and linked
 * components give counts, media, designations and label values. Tests that need a drawing share a
 * fixture with two plain lines; the others build components in memory and link them from both
 * sides. Several tests set lookups or a network that exist once for the whole program, so they
 * unset them before their local objects go out of scope.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "EntityUtil.h"
#include "MarvekLib.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "XDataFiler.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace cad;
namespace {

// One line carries the records under test, the other only lends its handle as a label that really
// exists in the drawing. The stored names used below, such as MVK_TW_BT, have the medium key TW in
// the middle; the key is set before the application names are registered.
class NetBauteilRecords : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    setNetMediumKey("TW");
    mvkNetObject::registerRegApps();
    entity_ = line("0");
    handle_ = objectIdToHandle(entity_);
    label_ = objectIdToHandle(line("0"));
  }
  // The entity is open for writing just until the function returns, so the component can open it
  // again afterwards. A failed assertion here leaves this helper but not the calling test.
  void setRecord(const std::vector<ResItem>& items) {
    ObjectPointer<Entity> e(entity_, OpenMode::kForWrite);
    ASSERT_EQ(e->setXData(chainFromItems(items).get()), eOk);
  }
  ObjectId entity_;
  std::string handle_;
  std::string label_;
};

// Group code 1071 holds a 32-bit integer in extended data; the records use it for their version
// and the two numbers after it.
ResItem netTestLong(int32_t value) {
  return {1071, value};
}

// Group code 1000 is a plain string. A label handle needs 1005 instead, which is how the cases
// below tell the two apart.
ResItem netTestText(const std::string& value) {
  return {1000, value};
}

}  // namespace

// Every field gets a value of its own, such as 1.5 to 4.5 and 1 to 6 in the location, so that two
// fields swapped between writing and reading would show up.
TEST_F(NetBauteilRecords, TheFourRecordsHoldEveryFieldButTheNumber) {
  NetTestBauteil written(kTwVentil, handle_);
  written.name = label_;
  written.typeName = "Ventil A";
  written.dimension.dn = 25;
  written.dimension.fixed = true;
  written.connectionDesignations = "A;B";
  written.systemKey = "SYS";
  written.materialText2 = "M2";
  written.articleName = "Art";
  written.location.values[0] = 1.5f;
  written.location.values[1] = 2.5f;
  written.location.values[2] = 3.5f;
  written.location.values[3] = 4.5f;
  for (int i = 0; i < 6; ++i) written.location.ints[i] = i + 1;
  written.location.flag = 1;
  written.location.lastValue = 7;
  written.recordValue = 9;
  written.setNumber(5);
  // With an empty list of kinds all four records are written: the read below asks for 2, 8, 9 and
  // 3 and finds each of them filled.
  EXPECT_EQ(written.writeToEntity(&db, {}), 0);

  NetTestBauteil read(kTwVentil, handle_);
  EXPECT_EQ(read.readFromEntity(&db, {2, 8, 9, 3}), 0);
  EXPECT_EQ(read.getReadVersion(), 3);
  // The number was 5 when the records were written, but it is not among the stored fields, so the
  // new object still has 0.
  EXPECT_EQ(read.getNumber(), 0);
  EXPECT_EQ(read.recordValue, 9);
  EXPECT_EQ(read.name, label_);
  EXPECT_EQ(read.typeName, "Ventil A");
  EXPECT_EQ(read.dimension.dn, 25);
  EXPECT_TRUE(read.dimension.fixed);
  EXPECT_EQ(read.connectionDesignations, "A;B");
  EXPECT_EQ(read.systemKey, "SYS");
  EXPECT_EQ(read.materialText2, "M2");
  EXPECT_EQ(read.articleName, "Art");
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(read.location.values[i], written.location.values[i]) << i;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(read.location.ints[i], i + 1) << i;
  EXPECT_EQ(read.location.flag, 1);
  EXPECT_EQ(read.location.lastValue, 7);
}

// Kinds 2, 8, 9 and 3 are the records BT, ANS, MAT and TS. Fields that a record does not supply
// must keep the defaults of construction, whether the record is old, cut short or of another make.
TEST_F(NetBauteilRecords, OlderAndDamagedRecords) {
  struct Case {
    const char* what;
    int kind;
    std::vector<ResItem> items;
    // The expected return of the read: 0 also where an older version gives nothing to take over, 3
    // where items are missing or of the wrong type.
    int status;
  };
  const Case cases[] = {
      {"version-2 BT: the name, not the type name",
       2,
       {{1001, std::string("MVK_TW_BT")},
        netTestLong(2),
        netTestLong(4),
        netTestLong(-1),
        {1005, label_},
        netTestText("Neu")},
       0},
      {"version-2 MAT: nothing",
       9,
       {{1001, std::string("MVK_TW_MAT")},
        netTestLong(2),
        netTestLong(4),
        netTestLong(-1),
        netTestText("S"),
        netTestText("M"),
        netTestText("A")},
       0},
      {"ANS without its size: the rest is read",
       8,
       {{1001, std::string("MVK_TW_ANS")},
        netTestLong(3),
        netTestLong(4),
        netTestLong(-1),
        {1070, int16_t{1}},
        netTestText("X;Y")},
       3},
      {"a truncated TS", 3, {{1001, std::string("MVK_TW_TS")}, netTestLong(3)}, 3},
      {"a foreign BT of reals",
       2,
       {{1001, std::string("MVK_TW_BT")}, {1040, 1.0}, {1040, 2.0}, {1040, 3.0}, {1040, 4.0}},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A chain with just the application name removes the data stored under that name. All four are
    // emptied first, so that the entity holds nothing but the record of the current case. The
    // temporary pointer closes the entity before setRecord opens it again.
    ObjectPointer<Entity>(entity_, OpenMode::kForWrite)
        ->setXData(chainFromItems({{1001, std::string("MVK_TW_BT")},
                                   {1001, std::string("MVK_TW_ANS")},
                                   {1001, std::string("MVK_TW_MAT")},
                                   {1001, std::string("MVK_TW_TS")}})
                       .get());
    setRecord(c.items);
    NetTestBauteil read(kTwVentil, handle_);
    EXPECT_EQ(read.readFromEntity(&db, {c.kind}), c.status);
    switch (c.kind) {
      case 2:
        // Item 4 follows the name, the version and two numbers. In the version-2 record it is a
        // handle (1005), so the label is expected; in the foreign record it is a real (1040), so
        // the name stays empty. The text "Neu" is not taken as type name in either case.
        EXPECT_EQ(read.name, c.items.size() > 4 && c.items[4].restype == 1005 ? label_ : "");
        EXPECT_EQ(read.typeName, "Bauteil");
        break;
      case 9:
        // The texts S, M and A of the version-2 record are passed over although the status is 0;
        // these are the values the component was built with.
        EXPECT_EQ(read.systemKey, "1988");
        EXPECT_EQ(read.articleName, "Artikel");
        EXPECT_EQ(read.materialText2, "");
        break;
      case 8:
        // Status 3 does not mean that nothing was read: the size stays 0, yet the fixed flag and
        // the designations behind the gap are taken over.
        EXPECT_EQ(read.dimension.dn, 0);
        EXPECT_TRUE(read.dimension.fixed);
        EXPECT_EQ(read.connectionDesignations, "X;Y");
        break;
      default:
        // The fourth location value starts at 100 and keeps it when the record ends after its
        // version.
        EXPECT_FLOAT_EQ(read.location.values[3], 100.0f);
        break;
    }
  }
  // A record that is not there at all.
  ObjectPointer<Entity>(entity_, OpenMode::kForWrite)
      ->setXData(chainFromItems({{1001, std::string("MVK_TW_TS")}}).get());
  // A record that is absent gives 1, which callers can tell from the 3 of a damaged one. An entity
  // that cannot be found also gives a status other than 0.
  NetTestBauteil read(kTwVentil, handle_);
  EXPECT_EQ(read.readFromEntity(&db, {3}), 1);
  EXPECT_NE(NetTestBauteil(kTwVentil, "FFFFF").readFromEntity(&db, {2}), 0);
}

// The size item counts just for a pipe: 25 gives a fixed size of 25, while 0 leaves the pipe free
// to be sized. A valve with the same 25 stays unfixed at 0.
TEST_F(NetBauteilRecords, ConstructionReadsSizeLabelAndMediumOfTheEntityData) {
  // Just the layer TW_K has a medium here. The second part of the test uses TW_Z, for which the
  // lookup gives 0.
  setLayerMediumLookup([](const std::string& layer) -> uint16_t { return layer == "TW_K" ? kTwKalt : 0; });
  struct Case {
    uint16_t type;
    int16_t size;
    bool fixed;
    int dn;
  };
  for (const Case& c :
       {Case{kTwRohr, 0, false, 0}, Case{kTwRohr, 25, true, 25}, Case{kTwVentil, 25, false, 0}}) {
    // Group code 8 is the layer, from which the medium is derived; the handle under 1005 becomes
    // the name, provided it belongs to the drawing. The component takes ownership of the data.
    auto data = std::make_unique<RESBUFCLASS>();
    data->Add(8, "TW_K");
    data->Add(1001, "MARVEK");
    data->Add(1005, label_);
    data->Add(1070, int{c.size});
    NetTestBauteil part(c.type, "", std::move(data));
    EXPECT_EQ(part.dimension.fixed, c.fixed) << c.size;
    EXPECT_EQ(part.dimension.dn, c.dn) << c.size;
    EXPECT_EQ(part.name, label_);
    EXPECT_EQ(part.medium, kTwKalt);
    EXPECT_EQ(part.recordValue, -1);
    EXPECT_EQ(part.inflowConnection, -1);
  }
  // A label handle that names nothing of the drawing is no label.
  auto data = std::make_unique<RESBUFCLASS>();
  data->Add(8, "TW_Z");
  data->Add(1005, "FFFFFF");
  NetTestBauteil part(kTwRohr, "", std::move(data));
  EXPECT_EQ(part.name, "");
  EXPECT_EQ(part.medium, 0);
  setLayerMediumLookup(nullptr);
}

// P1 and P2 of the block become connections at x = 1 and x = 2. ROT is no connection point, and P3
// drops out because its position is not a number; otherwise it would spoil the centre and the
// extents.
TEST_F(NetBauteilRecords, ConnectionPointsOfTheBlockThatAreNumbers) {
  ObjectId definition = block("TW_VENTIL", {"P1", "P2", "P3", "ROT"});
  ObjectId reference = insert(definition);
  {
    // The position is changed before the component is built, and the scope closes the reference
    // and its attributes, so that the constructor finds them closed and already changed.
    ObjectPointer<BlockReference> ref(reference, OpenMode::kForRead);
    for (ObjectId id : ref->attributeIds()) {
      ObjectPointer<cad::Attribute> attribute(id, OpenMode::kForWrite);
      if (attribute->tag() == "P3") attribute->setPosition(Point3d(std::nan(""), 0, 0));
    }
  }
  NetTestBauteil part(kTwVentil, objectIdToHandle(reference));
  ASSERT_EQ(part.getConnectionCount(), 2);
  EXPECT_DOUBLE_EQ(part.getConnectionPoint0().x, 1);
  EXPECT_DOUBLE_EQ(part.getConnectionPoint1().x, 2);
  // The centre is the middle of the two remaining points: (1 + 2) / 2 = 1.5.
  EXPECT_DOUBLE_EQ(part.getCenterPoint().x, 1.5);
  EXPECT_DOUBLE_EQ(part.getCenter().x, 1.5);
  EXPECT_FALSE(part.allConnectionsOccupied());
  mvkBaseExtents extents;
  part.addToExtents(extents);
  EXPECT_DOUBLE_EQ(extents.maxPoint().x, 2);
}

// The label is a block of its own, found through the component's name, which holds its handle.
// Attributes that the component has no value for keep their text, as ROT does.
TEST_F(NetBauteilRecords, LabelAttributesTakeTheValuesTheComponentGives) {
  ObjectId label = insert(block("TW_LABEL", {"NUM", "NAME", "ROT"}));
  NetTestBauteil part(kTwVentil, handle_, nullptr, "Ventil");
  part.name = objectIdToHandle(label);
  part.setNumber(6);
  EXPECT_TRUE(part.updateBlockAttributes());
  std::vector<::Attribute> attributes;
  ASSERT_TRUE(getBlockAttributes(part.name, attributes));
  std::map<std::string, std::string> values;
  for (const ::Attribute& attribute : attributes) values[attribute.tag] = attribute.value;
  // Numbers count from 0 inside and from 1 on the label, so 6 is shown as 7.
  EXPECT_EQ(values["NUM"], "7");
  EXPECT_EQ(values["NAME"], "Ventil");
  EXPECT_EQ(values["ROT"], "vROT");
}

// A component without connections must answer every question without touching a list entry. The
// single points come back as the unset value 1.7e308, but getCenter gives the zero point, so the
// two centre methods are not interchangeable here.
TEST(NetBauteil, WithoutConnectionPoints) {
  NetTestBauteil part(kTwVentil);
  const mvkBasePoint3d unset(1.7e308, 1.7e308, 1.7e308);
  EXPECT_EQ(part.getConnectionCount(), 0);
  for (const mvkBasePoint3d& p :
       {part.getConnectionPoint0(), part.getConnectionPoint1(), part.getCenterPoint()})
    EXPECT_TRUE(p.isEqualTo(unset, 1)) << p.x;
  EXPECT_TRUE(part.getCenter().isZero());
  // With no connection there is none free, so this is true; a component with two unlinked
  // connections gives false.
  EXPECT_TRUE(part.allConnectionsOccupied());
  mvkNetAnschluss* record = nullptr;
  mvkNetBauteil* object = nullptr;
  // An index out of range is answered with false or null, and the caller's pointer stays as it
  // was.
  EXPECT_FALSE(part.getAnschluss(0, record));
  EXPECT_EQ(record, nullptr);
  EXPECT_FALSE(part.getAnschlussObject(-1, object));
  EXPECT_FALSE(part.setAnschlussObject(0, &part));
  EXPECT_EQ(part.getNeighbour(16), nullptr);
  EXPECT_FALSE(part.setNeighbour(-1, &part));
}

// A positive result can mean too few or too many: a distributor gives 1 with one neighbour, 0 with
// 16 and 2 with 18. The T-piece is different, since its fourth neighbour gives -1. Type 99 shows
// that a type without a rule gives 0.
TEST(NetBauteil, CountMissingConnections) {
  struct Case {
    uint16_t type;
    int neighbours;
    int16_t missing;
  };
  const Case cases[] = {{kTwTstueck, 3, 0},
                        {kTwTstueck, 4, -1},
                        {kTwVerbraucher, 0, 2},
                        {kTwVerbraucher, 3, 0},
                        {kTwVerbraucher, 6, 2},
                        {kTwVerteiler, 1, 1},
                        {kTwVerteiler, 16, 0},
                        {kTwVerteiler, 18, 2},
                        {kTwRohr, 1, 1},
                        {kTwHausanschluss, 1, 0},
                        {kTwVenturiDuese, 3, 1},
                        {kTwDose, 3, 0},
                        {kTwDose, 4, 1},
                        {61, 5, 0},
                        {99, 1, 0}};
  NetTestBauteil other(kTwRohr);
  for (const Case& c : cases) {
    NetTestBauteil part(c.type);
    // setNeighbour refuses an index that has no connection, so the connections come first. One
    // component can fill every place because occupied places are counted, not different
    // neighbours.
    for (int i = 0; i < c.neighbours; ++i) part.addConnection();
    for (int i = 0; i < c.neighbours; ++i) part.setNeighbour(i, &other);
    EXPECT_EQ(part.countMissingConnections(), c.missing) << c.type << " with " << c.neighbours;
  }
}

// The T-piece is linked at 0 and 2 and free at 1, so the count of linked connections (2) differs
// from the count of all (3), and the search for the other neighbour has to step over a gap.
TEST(NetBauteil, ConnectionRecordsAndNeighbours) {
  NetTestParts parts;
  NetTestBauteil* tee = parts.make(kTwTstueck, 3);
  NetTestBauteil* a = parts.make(kTwRohr, 2);
  NetTestBauteil* b = parts.make(kTwRohr, 2);
  NetTestParts::link(tee, 0, a, 1);
  NetTestParts::link(tee, 2, b, 0);
  int count = 0;
  EXPECT_EQ(tee->countConnectedAnschluesse(&count), 2);
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(tee->allConnectionsOccupied());
  mvkNetBauteil* other = nullptr;
  EXPECT_TRUE(tee->getOtherAnschlussObject(a, other));
  EXPECT_EQ(other, b);
  // Removing the free connection moves the later ones up: b was at index 2 and is now at 1. An
  // index kept from before the call no longer fits.
  tee->removeUnconnectedAnschluesse();
  EXPECT_EQ(tee->getConnectionCount(), 2);
  EXPECT_TRUE(tee->getAnschlussObject(1, other));
  EXPECT_EQ(other, b);
  tee->deleteAnschluesse();
  EXPECT_EQ(tee->getConnectionCount(), 0);
}

// Request 20 asks a component for the designation of the connection at which the given neighbour
// sits. The component's own text comes first, then the list under #ANS in its master data.
TEST(NetBauteil, ConnectionDesignationRequest) {
  int anchor = 0;
  // The lookup compares this address and does not read through it, so any distinct address will do
  // as a record.
  const auto* record = reinterpret_cast<const BauteilStammdatensatz*>(&anchor);
  setStammdatenValueLookup([record](const BauteilStammdatensatz* asked, const std::string& key) {
    return asked == record && key == "#ANS" ? std::vector<std::string>{"X", "Y"} : std::vector<std::string>{};
  });
  struct Case {
    const char* text;  // of the entity data; null for none
    int connections;
    bool perConnection;
    bool masterData;
    int neighbourAt;
    int answer;
    const char* designation;
  };
  // The master data list starts at the second connection: with "A" and the list X, Y, connection 1
  // gets X, connection 2 gets Y and connection 3 gets nothing. Connection 0 has no entry there, so
  // with an empty text it stays without a designation.
  const Case cases[] = {
      {"A;B", 2, true, false, 1, 1, "B"},    {"A;B", 2, true, false, 0, 1, "A"},
      {"", 2, true, true, 1, 1, "X"},        {"", 2, true, true, 0, 0, "-"},
      {"A", 2, true, true, 1, 1, "X"},       {"A", 3, true, true, 2, 1, "Y"},
      {"A", 4, true, true, 3, 0, "-"},       {"K:1", 1, false, true, 0, 0, "-"},
      {"D", 1, false, false, 0, 1, "D"},     {nullptr, 2, false, true, 1, 1, "X"},
      {nullptr, 2, false, false, 1, 0, "-"},
  };
  for (const Case& c : cases) {
    auto data = std::make_unique<RESBUFCLASS>();
    // The designation is the first string inside the braces. With a null text nothing is appended,
    // which is a different case from an empty string in an otherwise complete record.
    if (c.text)
      data->Append(chainFromItems({{-3, {}},
                                   {1001, std::string("MARVEK")},
                                   {1002, std::string("{")},
                                   {1000, std::string(c.text)},
                                   {1000, std::string()},
                                   {1000, std::string()},
                                   {1002, std::string("}")},
                                   {1005, std::string()},
                                   {1070, int16_t{0}}}));
    NetTestBauteil part(kTwDruckminderer, "", std::move(data));
    for (int i = 0; i < c.connections; ++i) part.addConnection();
    part.perConnectionDesignations = c.perConnection;
    part.stammdaten = c.masterData ? record : nullptr;
    NetTestBauteil neighbour(kTwRohr);
    part.setNeighbour(c.neighbourAt, &neighbour);
    // The dash shows whether the argument was written: an answer of 0 must leave it alone.
    std::string designation = "-";
    EXPECT_EQ(part.queryConnection(20, &designation, &neighbour), c.answer) << (c.text ? c.text : "none");
    EXPECT_EQ(designation, c.designation) << (c.text ? c.text : "none") << " at " << c.neighbourAt;
    EXPECT_EQ(part.queryConnection(20, &designation, nullptr), 0);
    EXPECT_EQ(part.queryConnection(21, &designation, &neighbour), 0);
  }
  // The lookup holds the address of a local variable, so it must be gone before the test returns.
  setStammdatenValueLookup(nullptr);
}

// FL needs a captured network and gives false without one. With a network, true does not promise a
// value: the pipe, where no path ends, answers true and leaves the text unchanged.
TEST(NetBauteil, LabelValues) {
  NetTestParts parts;
  NetTestBauteil* tap = parts.make(kTwVerbraucher, 2);
  std::string value = "unchanged";
  EXPECT_TRUE(tap->getAttributeValue("NUM", value));
  EXPECT_EQ(value, "1");
  EXPECT_TRUE(tap->getAttributeValue("NAME", value));
  EXPECT_EQ(value, "Bauteil");
  EXPECT_FALSE(tap->getAttributeValue("DN", value));
  EXPECT_FALSE(tap->getAttributeValue("FL", value));  // nothing captured

  setNetContainer(std::make_unique<mvkNetContainer>());
  mvkNetContainer* network = getNetContainer();
  network->createSupplyList(std::make_unique<mvkNetFliessweg>());
  // Three paths end at the tap: 4 is warm, 3 and 7 are cold. The label shows "3,4", so neither the
  // order of adding nor the second cold path matters.
  const struct {
    int number;
    uint16_t medium;
  } paths[] = {{4, kTwWarm}, {3, kTwKalt}, {7, kTwKalt}};
  for (const auto& p : paths) {
    auto path = std::make_unique<mvkNetFliessweg>();
    path->number = p.number;
    path->calcRecord.mediumFlags = p.medium;
    path->endBauteil = tap;
    ASSERT_TRUE(network->addFliessweg(path.release()));
  }
  value = "unchanged";
  EXPECT_TRUE(tap->getAttributeValue("FL", value));
  EXPECT_EQ(value, "3,4");
  NetTestBauteil* pipe = parts.make(kTwRohr, 2);
  value = "unchanged";
  EXPECT_TRUE(pipe->getAttributeValue("FL", value));
  EXPECT_EQ(value, "unchanged");
  // The paths point to the tap, so the network is dropped while the parts still exist.
  setNetContainer(nullptr);
}

// A component without a medium takes it from its neighbours. An outlet or tap may join cold and
// warm and then names its connections one by one; for a pressure reducer the same mix is an error
// that is reported.
TEST(NetBauteil, MediumFromTheNeighbours) {
  setNetContainer(std::make_unique<mvkNetContainer>());
  NetTestParts parts;
  NetTestBauteil* cold = parts.make(kTwRohr, 2, kTwKalt);
  NetTestBauteil* hot = parts.make(kTwRohr, 2, kTwWarm);
  NetTestBauteil* ring = parts.make(kTwRohr, 2, kTwRingKalt);

  NetTestBauteil* outlet = parts.make(kTwDose, 2);
  NetTestParts::link(outlet, 0, cold, 1);
  NetTestParts::link(outlet, 1, hot, 0);
  outlet->deriveMedium();
  EXPECT_EQ(outlet->medium, kTwKalt);
  EXPECT_TRUE(outlet->perConnectionDesignations);

  NetTestBauteil* tap = parts.make(kTwVerbraucher, 2);
  NetTestParts::link(tap, 0, ring, 1);
  NetTestParts::link(tap, 1, hot, 1);
  tap->deriveMedium();
  EXPECT_EQ(tap->medium, kTwWarm);  // a ring main is never taken over
  EXPECT_TRUE(tap->perConnectionDesignations);

  auto reducer = std::make_unique<NetTestBauteil>(kTwDruckminderer, "", nullptr, "Druckminderer");
  reducer->addConnection(5, 6, 7);
  reducer->addConnection(8, 9, 10);
  auto coldPipe = std::make_unique<NetTestBauteil>(kTwRohr, "", nullptr, "Rohr");
  coldPipe->medium = kTwKalt;
  reducer->setNeighbour(0, coldPipe.get());
  reducer->setNeighbour(1, hot);
  reducer->deriveMedium();
  // A known medium is kept, so it is cleared to make the second call derive again. The same
  // message must still appear just once in the list.
  reducer->medium = 0;
  reducer->deriveMedium();
  const mvkReportUtil& messages = *getNetReportList();
  ASSERT_EQ(messages.getCount(), 1u);
  EXPECT_EQ(messages.getAt(0).text,
            "Fehler Erfassung:\nFehlerhafte Leitungsanbindung zwischen Bauteilen Druckminderer und Bauteil");
  EXPECT_EQ(messages.getAt(0).level, 1);
  EXPECT_EQ(messages.getAt(0).object, reducer.get());
  // The message points to the connection with the differing medium: x = 8 belongs to the second
  // one, where the warm pipe is linked.
  EXPECT_DOUBLE_EQ(messages.getAt(0).x, 8);
  setNetContainer(nullptr);

  // A known medium is kept.
  NetTestBauteil* known = parts.make(kTwVentil, 2, kTwWarm);
  NetTestParts::link(known, 0, cold, 0);
  known->deriveMedium();
  EXPECT_EQ(known->medium, kTwWarm);
}

// startAnswer is what the test component replies while it is being sized. A positive answer of a
// pipe replaces the size, as 25 replaces 20; negative answers and the plain success of a T-piece
// leave 20.
TEST(NetBauteil, SetDimensionKeepsTheSizeUnlessAPipeAnswersOne) {
  struct Case {
    uint16_t type;
    int16_t answer;
    int dn;
  };
  for (const Case& c :
       {Case{kTwTstueck, kTwOk, 20}, Case{kTwRohr, 25, 25}, Case{kTwRohr, -3, 20}, Case{kTwRohr, -1, 20}}) {
    NetTestBauteil part(c.type);
    // Set beforehand, so that the check below proves that setDimension clears it.
    part.dimension.fixed = true;
    part.startAnswer = c.answer;
    part.setDimension(20);
    EXPECT_EQ(part.dimension.dn, c.dn) << c.type << " answering " << c.answer;
    EXPECT_FALSE(part.dimension.fixed);
  }
}

// The loop runs through the type codes 40 to 66, so a code that wrongly counts as start, end or
// pipe is noticed too.
TEST(NetBauteil, StartsEndsAndFlags) {
  for (uint16_t type = 40; type <= 66; ++type) {
    NetTestBauteil part(type);
    EXPECT_EQ(part.isNetworkStart(), type == 41 || type == 50) << type;
    EXPECT_EQ(part.isNetworkEnd(), type == 49 || type == 51 || type == 53 || type == 60) << type;
    EXPECT_EQ(part.isRohr(), type == 40) << type;
  }
  NetTestBauteil part(kTwVentil);
  EXPECT_TRUE(part.setFlagA(true));
  EXPECT_TRUE(part.getFlagA());
  EXPECT_FALSE(part.setFlagA(false));
  // The work value starts at the largest finite float, so no finite value compared with it is
  // greater.
  EXPECT_FLOAT_EQ(part.workValue, 3.4028235e38f);
  std::string text = "x";
  EXPECT_EQ(part.getAdditionalText(text), 0);
  EXPECT_EQ(text, "");
}

// A closing separator adds no field, but an empty field between two separators is kept, because
// position decides which connection a text belongs to. Master data is consulted just when the
// component has no text.
TEST(NetBauteil, DesignationFieldsOfTheDialogs) {
  int anchor = 0;
  const auto* record = reinterpret_cast<const BauteilStammdatensatz*>(&anchor);
  setStammdatenValueLookup([record](const BauteilStammdatensatz* asked, const std::string& key) {
    return asked == record && key == "#STD" ? std::vector<std::string>{"Std"} : std::vector<std::string>{};
  });
  struct Case {
    const char* designations;
    bool masterData;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"A;B;", false, {"A", "B"}}, {"A;;C", true, {"A", "", "C"}}, {"", true, {"Std"}}, {"", false, {}}};
  for (const Case& c : cases) {
    NetTestBauteil part(kTwVerteiler);
    part.connectionDesignations = c.designations;
    part.stammdaten = c.masterData ? record : nullptr;
    EXPECT_EQ(part.getDesignationFields(), c.fields) << c.designations;
  }
  NetTestBauteil part(kTwVerteiler);
  // Writing puts a separator after each field, the last included; "X;Y;" therefore reads back as
  // two fields.
  part.setDesignationFields({"X", "Y"});
  EXPECT_EQ(part.connectionDesignations, "X;Y;");
  setStammdatenValueLookup(nullptr);
}

// Unfixing must reach the drawing as well as the object, or the pipe would be fixed again when it
// is next built from its entity data.
TEST_F(NetBauteilRecords, UnfixingAPipeWritesItsSizeItemBack) {
  {
    // Extended data can be stored just under registered application names, so both are entered
    // first. The scope closes the table before the pipe writes.
    ObjectPointer<SymbolTable> table(db.regAppTableId(), OpenMode::kForWrite);
    for (const char* name : {"MARVEK", "MARVEK_1988"}) {
      auto record = std::make_unique<RegAppTableRecord>();
      record->setName(name);
      ObjectId id;
      table->add(id, std::move(record));
    }
  }
  auto data = std::make_unique<RESBUFCLASS>();
  data->Add(8, "0");
  data->Append(chainFromItems({{-3, {}},
                               {1001, std::string("MARVEK")},
                               {1002, std::string("{")},
                               {1000, std::string("Rohr")},
                               {1000, std::string()},
                               {1000, std::string()},
                               {1002, std::string("}")},
                               {1005, std::string()},
                               {1070, int16_t{25}}}));
  NetTestBauteil pipe(kTwRohr, handle_, std::move(data));
  ASSERT_TRUE(pipe.dimension.fixed);
  auto segment = makeNetTestSegment({&pipe});
  segment->unfixDimensions();
  EXPECT_FALSE(pipe.dimension.fixed);
  ObjectPointer<Entity> e(entity_, OpenMode::kForRead);
  const std::vector<ResItem> stored = itemsFromChain(e->xData("MARVEK").get());
  ASSERT_FALSE(stored.empty());
  // The last item is the size. A stored 0 makes a pipe unfixed at construction, so the change
  // lasts.
  EXPECT_EQ(stored.back(), (ResItem{1070, int16_t{0}}));
}

// The list has one place per connection. The valve's 12 is not entered because it is no pipe, and
// b has no size handle, which leaves -1 in both places.
TEST(NetBauteil, PipesAtTheConnectionsGiveTheirSizeHandles) {
  NetTestParts parts;
  NetTestBauteil* tee = parts.make(kTwTstueck, 3);
  NetTestBauteil* a = parts.make(kTwRohr, 2);
  NetTestBauteil* valve = parts.make(kTwVentil, 2);
  NetTestBauteil* b = parts.make(kTwRohr, 2);
  a->sizeHandle = 11;
  valve->sizeHandle = 12;
  NetTestParts::link(tee, 0, a, 1);
  NetTestParts::link(tee, 1, valve, 0);
  NetTestParts::link(tee, 2, b, 0);
  std::vector<int32_t> handles = {-1, -1, -1};
  EXPECT_TRUE(tee->hasPipeWithConnection(handles));
  EXPECT_EQ(handles, (std::vector<int32_t>{11, -1, -1}));
  // A size handle of 0 counts as none. The list still holds 11 from the first call, so the result
  // comes from the linked pipes and not from the list.
  a->sizeHandle = 0;
  EXPECT_FALSE(tee->hasPipeWithConnection(handles));
}

// The field of the connection decides: ";A" has text, but none for connection 0, and so counts as
// unnamed.
TEST(NetBauteil, ConnectionArticlesNeedDesignations) {
  struct Case {
    const char* designations;
    bool named;
  };
  for (const Case& c : {Case{"", false}, Case{";A", false}, Case{"A;B;", true}}) {
    NetTestBauteil part(kTwVentil);
    part.addConnection();
    part.connectionDesignations = c.designations;
    EXPECT_EQ(part.addConnectionArticles({0, 0}), c.named) << c.designations;
  }
  NetTestBauteil outlet(kTwStrangausgang);
  outlet.applyArticleTexts(5);
  outlet.applyArticleTexts(0);
  EXPECT_EQ(outlet.typeName, "Bauteil");
  EXPECT_DOUBLE_EQ(getDrawingUnit(false, 0), 1.0);
}

// A segment hands its location to its components and later gathers it from them again. The
// expected 60 and 4 are the second component's values, against 80 and 2 on the first.
TEST_F(NetBauteilRecords, SegmentLocationGoesToItsComponentsAndBack) {
  NetTestBauteil first(kTwRohr, handle_);
  NetTestBauteil second(kTwVentil, label_);
  auto segment = makeNetTestSegment({&first, &second});
  segment->location.values[0] = 250;
  segment->location.values[3] = 80;
  segment->location.ints[1] = 2;
  segment->location.ints[5] = 3;
  EXPECT_EQ(segment->copyLocationToBauteile(), 0);
  EXPECT_FLOAT_EQ(second.location.values[0], 250);

  // A second component that holds more bends and a smaller fourth value.
  second.location.ints[1] = 4;
  second.location.values[3] = 60;
  second.dimension.dn = 32;
  // The changed values are stored on the entity before the segment reads, so object and record
  // agree.
  EXPECT_EQ(second.writeToEntity(&db, {}), 0);
  // Cleared so that the values checked below must come from the components and cannot be left over
  // from the copy.
  segment->location.Reset();
  EXPECT_EQ(segment->readLocationFromBauteile(), 0);
  EXPECT_FLOAT_EQ(segment->location.values[0], 250);
  EXPECT_FLOAT_EQ(segment->location.values[3], 60);
  EXPECT_EQ(segment->location.ints[1], 4);
  EXPECT_EQ(segment->location.room(), 3);
  EXPECT_EQ(segment->dimension.dn, 32);  // the last component's
  EXPECT_EQ(makeNetTestSegment({})->copyLocationToBauteile(), 0);
}
