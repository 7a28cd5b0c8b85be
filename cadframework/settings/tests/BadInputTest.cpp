#include "SettingsFixture.h"

#include "sketchport/Sketchport.h"

using namespace cad;
using settings_test::SettingsTest;

namespace {
struct Plain : MarvekVarsContainer {
  void readFromResbuf(const RESBUFCLASS&) override {}
  void writeToResbuf(RESBUFCLASS&) const override {}
};
}  // namespace

// Whatever lies under a setting's name, nothing but the answer changes and nothing stays open.
TEST_F(SettingsTest, ForeignAndMistypedEntriesGiveFalseAndChangeNothing) {
  PutEntry("DICT", std::make_unique<DbDictionary>());
  PutEntry("REALITEM", Record({{140, 1.5}}));
  PutEntry("HANDLEITEM", Record({{1, std::string("x")}, {90, int32_t{3}}}));
  PutEntry("EMPTY", std::make_unique<Xrecord>());
  PutEntry("RECORD16", Record({{70, int16_t{3}}}));

  for (const char* name : {"DICT", "REALITEM", "HANDLEITEM", "EMPTY", "RECORD16"}) {
    SCOPED_TRACE(name);
    ObjectId before = Entry(name);
    std::vector<ResItem> items = ItemsOf(before);
    int value = -1;
    std::string text = "keep";
    EXPECT_FALSE(vars_->getInt(name, &value, kVarsDrawing));
    EXPECT_FALSE(vars_->getInt(name, &value, kVarsDrawingFirst));
    EXPECT_FALSE(vars_->getString(name, &text, kVarsDrawing));
    EXPECT_EQ(value, -1);
    EXPECT_EQ(text, "keep");
    Plain record;
    EXPECT_FALSE(vars_->getContainer(name, &record, kVarsDrawing));
    EXPECT_EQ(Entry(name), before);
    EXPECT_EQ(ItemsOf(before), items);
  }

  // A foreign object refuses set and gives way to add.
  int value = 4;
  EXPECT_FALSE(vars_->setInt("DICT", &value, kVarsDrawing));
  Plain record;
  EXPECT_FALSE(vars_->setContainer("DICT", &record, kVarsDrawing));
  EXPECT_EQ(vars_->addContainer("DICT", &record, kVarsDrawing), 1);
  EXPECT_EQ(vars_->addInt("DICT", &value, kVarsDrawing), 1);
  EXPECT_EQ(ItemsOf(Entry("DICT")), (std::vector<ResItem>{{90, int32_t{4}}}));
}

TEST_F(SettingsTest, AForeignObjectUnderTheDictionaryNameStopsDrawingAccess) {
  {
    ObjectPointer<DbDictionary> nod(db_->namedObjectsDictionaryId(), OpenMode::kForWrite);
    ObjectId id;
    ASSERT_EQ(nod->setAt("Marvek", Record({{1, std::string("not a dictionary")}}), id), eOk);
  }
  int value = 1;
  vars_->addInt("TABLE", &value, kVarsMemory);
  EXPECT_EQ(vars_->addInt("X", &value, kVarsDrawing), 0);
  EXPECT_FALSE(vars_->getInt("X", &value, kVarsDrawing));
  EXPECT_FALSE(vars_->setInt("X", &value, kVarsDrawing));
  EXPECT_TRUE(vars_->setInt("TABLE", &value, kVarsDrawingFirst));
  ObjectId marvek = Dictionary();
  ASSERT_FALSE(marvek.isNull());
  EXPECT_EQ(ItemsOf(marvek), (std::vector<ResItem>{{1, std::string("not a dictionary")}}));
}

TEST_F(SettingsTest, AnObjectBusyElsewhereIsLeftAlone) {
  int value = 1;
  ASSERT_EQ(vars_->addInt("BUSY", &value, kVarsDrawing), 2);
  ObjectId id = Entry("BUSY");
  {
    ObjectPointer<Xrecord> held(id, OpenMode::kForWrite);
    int changed = 2;
    EXPECT_FALSE(vars_->getInt("BUSY", &value, kVarsDrawing));
    EXPECT_FALSE(vars_->setInt("BUSY", &changed, kVarsDrawing));
    EXPECT_EQ(vars_->addInt("BUSY", &changed, kVarsDrawing), 0);
  }
  EXPECT_EQ(vars_->getIntValue("BUSY", kVarsDrawing), 1);
}

TEST_F(SettingsTest, NullArgumentsAreRefused) {
  EXPECT_FALSE(vars_->getInt("X", nullptr, kVarsMemory));
  EXPECT_FALSE(vars_->getDouble("X", nullptr, kVarsMemory));
  EXPECT_FALSE(vars_->getString("X", nullptr, kVarsMemory));
  EXPECT_FALSE(vars_->setInt("X", nullptr, kVarsMemory));
  EXPECT_FALSE(vars_->setString("X", nullptr, kVarsMemory, 0));
  EXPECT_EQ(vars_->addInt("X", nullptr, kVarsMemory), 0);
  EXPECT_EQ(vars_->addString("X", nullptr, kVarsMemory), 0);
  EXPECT_EQ(vars_->addContainer("X", nullptr, kVarsDrawing), 0);
  EXPECT_FALSE(vars_->getContainer("X", nullptr, kVarsDrawing));
  std::string text = "abc";
  vars_->addString("T", &text, kVarsMemory);
  EXPECT_TRUE(vars_->getStringBuf("T", nullptr, 10, kVarsMemory));
  char one[1] = {'#'};
  EXPECT_TRUE(vars_->getStringBuf("T", one, 0, kVarsMemory));
  EXPECT_EQ(one[0], '#');
  for (int scope : {-1, 6, 100}) EXPECT_EQ(vars_->addInt("X", &scope, scope), 0);
}

TEST_F(SettingsTest, ABrokenPerObjectDictionaryGivesFalse) {
  ObjectId line = AddLine();
  ObjectId xdictId;
  {
    ObjectPointer<Line> l(line, OpenMode::kForWrite);
    ASSERT_EQ(l->createExtensionDictionary(), eOk);
    xdictId = l->extensionDictionary();
  }
  {
    ObjectPointer<DbDictionary> xdict(xdictId, OpenMode::kForWrite);
    ObjectId id;
    ASSERT_EQ(xdict->setAt("MarvekObjectDict", Record({{90, int32_t{1}}}), id), eOk);
  }
  int value = 1;
  EXPECT_EQ(vars_->addInt("OBJ", &value, kVarsObject, line), 0);
  EXPECT_FALSE(vars_->getInt("OBJ", &value, kVarsObject, line));
  EXPECT_FALSE(vars_->setInt("OBJ", &value, kVarsObject, line));
}
