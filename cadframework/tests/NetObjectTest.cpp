#include "CadTestDrawing.h"
#include "EntityUtil.h"
#include "NetObject.h"

#include <gtest/gtest.h>

using namespace cad;

namespace {

// A component that keeps a name in its BT record, a length in its MAT record and nothing in TS.
class TestNetObject : public mvkNetObject {
 public:
  explicit TestNetObject(const std::string& h) { handle = h; }
  int readData(mvkDbXDataFiler& filer) override {
    switch (filer.recordKind()) {
      case 2:
        filer.readInt32(readVersion);
        filer.readInt32(spareValue);
        return filer.readString(name);
      case 9:
        return filer.readDouble(length);
      default:
        return 0;
    }
  }
  int writeObjectData(mvkDbXDataFiler& filer) override {
    switch (filer.recordKind()) {
      case 2:
        filer.writeInt32(writeVersion);
        filer.writeInt32(spareValue);
        return filer.writeString(name);
      case 9:
        return filer.writeDouble(length);
      default:
        return 0;
    }
  }
  void setSpare(int v) { spareValue = v; }
  void setWriteVersion(int v) { writeVersion = v; }
  int version() const { return readVersion; }
  int spare() const { return spareValue; }
  std::string name;
  double length = 0;
};

class NetObjects : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    mvkNetObject::registerRegApps();
    entity_ = line("0");
    handle_ = objectIdToHandle(entity_);
  }
  void TearDown() override {
    setNetMediumKey("TW");
    CadTestDrawing::TearDown();
  }
  std::vector<ResItem> record(ObjectId id, const std::string& app) {
    ObjectPointer<Entity> e(id, OpenMode::kForRead);
    return itemsFromChain(e->xData(app).get());
  }
  ObjectId entity_;
  std::string handle_;
};

}  // namespace

TEST(NetObjectNames, RecordNamesPerKindAndMedium) {
  const std::vector<std::string> tw = {"", "MVK_TW_GEO", "MVK_TW_BT",  "MVK_TW_TS",  "MVK_TW_FW", "MVK_TW_AN",
                                       "", "MVK_TW_SD",  "MVK_TW_ANS", "MVK_TW_MAT", ""};
  for (int kind = 0; kind <= 10; ++kind) EXPECT_EQ(mvkNetObject::getRecordName(kind), tw[kind]) << kind;
  EXPECT_EQ(mvkNetObject::getRecordName(-1), "");
  for (const char* key : {"HZ", "GAS"}) {
    setNetMediumKey(key);
    EXPECT_EQ(mvkNetObject::getRecordName(8), std::string("MVK_") + key + "_ANS");
  }
  setNetMediumKey("TW");
  std::vector<std::string> names = {"first"};
  mvkNetObject::getAllRecordNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"first", "MVK_TW_GEO", "MVK_TW_BT", "MVK_TW_TS", "MVK_TW_FW",
                                             "MVK_TW_AN", "MVK_TW_SD", "MVK_TW_ANS", "MVK_TW_MAT"}));
}

TEST(NetObjectNames, BaseObject) {
  mvkNetObject object;
  EXPECT_STREQ(object.GetRuntimeClass().className, "mvkNetObject");
  EXPECT_NE(object.GetRuntimeClass().createObject(), nullptr);
  EXPECT_EQ(object.checkDesign(), 99);
  EXPECT_EQ(object.reservedQuery(), 99);
  EXPECT_TRUE(object.setFlagA(true));
  EXPECT_TRUE(object.getFlagA());
  object.setFlagB();
  EXPECT_TRUE(object.getFlagB());
  object.clearFlagB();
  EXPECT_FALSE(object.getFlagB());
  EXPECT_EQ(object.getConnectionPoint0().x, 1.7e308);
  EXPECT_EQ(object.getConnectionPoint1().z, 1.7e308);
  EXPECT_EQ(object.getHandle(), "");
}

TEST_F(NetObjects, WritesAndReadsRecords) {
  TestNetObject object(handle_);
  object.name = "Rohr";
  object.length = 2.5;
  object.setSpare(4);
  object.setWriteVersion(3);
  EXPECT_EQ(object.writeToEntity(&db, {2, 9}), 0);
  EXPECT_EQ(record(entity_, "MVK_TW_BT"), (std::vector<ResItem>{{1001, std::string("MVK_TW_BT")},
                                                                {1071, int32_t(3)},
                                                                {1071, int32_t(4)},
                                                                {1000, std::string("Rohr")}}));
  TestNetObject back(handle_);
  EXPECT_EQ(back.readFromEntity(&db, {9, 2, 3}), 0);
  EXPECT_EQ(back.name, "Rohr");
  EXPECT_EQ(back.length, 2.5);
  EXPECT_EQ(back.version(), 3);
  EXPECT_EQ(back.spare(), 4);
}

TEST_F(NetObjects, WritingAKindThatWritesNothingRemovesItsRecord) {
  {
    ObjectPointer<Entity> e(entity_, OpenMode::kForWrite);
    RESBUFCLASS data;
    data.Add(1001, "MVK_TW_TS");
    data.Add(1000, "old");
    ASSERT_EQ(e->setXData(data.Get()), eOk);
  }
  TestNetObject object(handle_);
  EXPECT_EQ(object.writeToEntity(&db, {3}), 0);
  EXPECT_TRUE(record(entity_, "MVK_TW_TS").empty());
}

TEST_F(NetObjects, ShortRecordReadsAsFarAsItGoes) {
  {
    ObjectPointer<Entity> e(entity_, OpenMode::kForWrite);
    RESBUFCLASS data;
    data.Add(1001, "MVK_TW_BT");
    data.Add(1071, 7);
    ASSERT_EQ(e->setXData(data.Get()), eOk);
  }
  TestNetObject object(handle_);
  object.name = "mem";
  EXPECT_EQ(object.readFromEntity(&db, {2}), 3);
  EXPECT_EQ(object.version(), 7);
  EXPECT_EQ(object.name, "mem");
}

TEST_F(NetObjects, RemoveKeepsInMemoryValues) {
  TestNetObject object(handle_);
  object.name = "stored";
  object.length = 1;
  ASSERT_EQ(object.writeToEntity(&db, {2, 9}), 0);
  object.name = "memory";
  EXPECT_EQ(object.removeRecords(&db, {2}, false), 0);
  EXPECT_TRUE(record(entity_, "MVK_TW_BT").empty());
  EXPECT_FALSE(record(entity_, "MVK_TW_MAT").empty());
  EXPECT_EQ(object.name, "memory");
}

TEST_F(NetObjects, CopyRecords) {
  TestNetObject source(handle_);
  source.name = "Quelle";
  ASSERT_EQ(source.writeToEntity(&db, {2}), 0);
  const std::vector<ResItem> before = record(entity_, "MVK_TW_BT");
  EXPECT_EQ(source.copyRecordsFrom(&db, {2}, nullptr), kNetObjectSameOrNone);
  EXPECT_EQ(source.copyRecordsFrom(&db, {2}, &source), kNetObjectSameOrNone);
  EXPECT_EQ(record(entity_, "MVK_TW_BT"), before);

  ObjectId other = line("0");
  TestNetObject target(objectIdToHandle(other));
  EXPECT_EQ(target.copyRecordsFrom(&db, {2, 9}, &source), 0);
  EXPECT_EQ(record(other, "MVK_TW_BT"), before);
  EXPECT_TRUE(record(other, "MVK_TW_MAT").empty());
  EXPECT_EQ(target.name, "Quelle");
}

TEST_F(NetObjects, FailuresChangeNothing) {
  struct Case {
    const char* name;
    std::function<int()> run;
    int expected;
  };
  TestNetObject none("");
  TestNetObject unknown("FFFFF");
  TestNetObject object(handle_);
  const std::vector<Case> cases = {
      {"read without handle", [&] { return none.readFromEntity(&db, {2}); }, eNullObjectId},
      {"write without handle", [&] { return none.writeToEntity(&db, {2}); }, eNullObjectId},
      {"remove without handle", [&] { return none.removeRecords(&db, {2}, false); }, eNullObjectId},
      {"copy onto no entity", [&] { return none.copyRecordsFrom(&db, {2}, &object); }, eNullObjectId},
      {"copy from no entity", [&] { return object.copyRecordsFrom(&db, {2}, &unknown); }, eNullObjectId},
      {"read unknown handle", [&] { return unknown.readFromEntity(&db, {2}); }, eNullObjectId},
      {"write a kind without record", [&] { return object.writeToEntity(&db, {6}); }, eInvalidInput},
      {"nothing to write", [&] { return object.writeToEntity(&db, {}); }, 0},
      {"read a kind without record",
       [&] {
         return object.readFromEntity(&db, {0, 6, 10});
       },
       0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected) << c.name;
  ObjectPointer<Entity> e(entity_, OpenMode::kForRead);
  EXPECT_EQ(e->xData(), nullptr);
}

TEST_F(NetObjects, UnregisteredRecordIsRefused) {
  setNetMediumKey("GAS");
  TestNetObject object(handle_);
  object.name = "x";
  EXPECT_EQ(object.writeToEntity(&db, {2}), eInvalidInput);
  ObjectPointer<Entity> e(entity_, OpenMode::kForRead);
  EXPECT_EQ(e->xData(), nullptr);
}

TEST_F(NetObjects, RegisterRegAppsTwiceAddsNothing) {
  std::vector<std::string> names;
  mvkNetObject::getAllRecordNames(names);
  size_t count = 0;
  {
    ObjectPointer<SymbolTable> table(db.regAppTableId(), OpenMode::kForRead);
    for (const std::string& name : names) EXPECT_TRUE(table->has(name)) << name;
    count = table->recordIds().size();
  }
  mvkNetObject::registerRegApps();
  ObjectPointer<SymbolTable> table(db.regAppTableId(), OpenMode::kForRead);
  EXPECT_EQ(table->recordIds().size(), count);
  table.close();
  setWorkingDatabase(nullptr);
  mvkNetObject::registerRegApps();  // no drawing: nothing happens
}
