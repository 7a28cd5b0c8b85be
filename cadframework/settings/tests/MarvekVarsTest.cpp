#include "SettingsFixture.h"

#include "cad/DocLock.h"
#include "sketchport/Sketchport.h"

#include <cfloat>
#include <climits>
#include <cstring>

using namespace cad;
using settings_test::SettingsTest;

namespace {

// A record of two fields, stored behind its version.
struct Extents : MarvekVarsContainer {
  double width = 0;
  std::string label;
  void readFromResbuf(const RESBUFCLASS& list) override {
    const ResBuf* item = list.Get();
    if (item && item->restype == 40) width = item->asReal(), item = item->next();
    if (item && item->restype == 1) label = item->asText();
  }
  void writeToResbuf(RESBUFCLASS& list) const override {
    list.Add(40, width);
    list.Add(1, label);
  }
};

}  // namespace

// ---- Names and adds

TEST_F(SettingsTest, NamesAreUpperCaseInTheDrawingAndTheTables) {
  int one = 1;
  EXPECT_EQ(vars_->addInt("mcdb_zeichnungstyp", &one, kVarsDrawing), 2);
  int value = 0;
  EXPECT_TRUE(vars_->getInt("Mcdb_Zeichnungstyp", &value, kVarsDrawing));
  EXPECT_EQ(value, 1);

  // The key is stored upper-case.
  ObjectId marvek = Dictionary();
  ASSERT_FALSE(marvek.isNull());
  ObjectPointer<DbDictionary> vars(marvek, OpenMode::kForRead);
  ASSERT_EQ(vars->numEntries(), 1u);
  EXPECT_EQ(vars->entries()[0].first, "MCDB_ZEICHNUNGSTYP");
  vars.close();

  int seven = 7;
  EXPECT_EQ(vars_->addInt("lower_name", &seven, kVarsMemory), 2);
  for (const char* spelling : {"LOWER_NAME", "lower_name", "Lower_Name"}) {
    value = 0;
    EXPECT_TRUE(vars_->getInt(spelling, &value, kVarsMemory)) << spelling;
    EXPECT_EQ(value, 7) << spelling;
  }
  EXPECT_EQ(vars_->addInt("LOWER_NAME", &one, kVarsMemory), 1);
}

TEST_F(SettingsTest, ReadingADrawingWithoutTheDictionaryCreatesItEmpty) {
  EXPECT_TRUE(Entry("X").isNull());
  int value = 5;
  EXPECT_FALSE(vars_->getInt("ANY", &value, kVarsDrawing));
  EXPECT_EQ(value, 5);
  ObjectId marvek = Dictionary();
  ASSERT_FALSE(marvek.isNull());
  ObjectPointer<DbDictionary> dict(marvek, OpenMode::kForRead);
  ASSERT_TRUE(dict);
  EXPECT_EQ(dict->numEntries(), 0u);
  EXPECT_FALSE(dict->isTreatElementsAsHard());
}

TEST_F(SettingsTest, AddKeepsAnExistingValue) {
  struct Case {
    int scope;
  };
  for (Case c : {Case{kVarsDrawing}, Case{kVarsConfig}, Case{kVarsMemory}}) {
    SCOPED_TRACE(c.scope);
    std::string name = "ADDED" + std::to_string(c.scope);
    double first = 1.5, second = 2.5, value = 0;
    EXPECT_EQ(vars_->addDouble(name, &first, c.scope), 2);
    EXPECT_EQ(vars_->addDouble(name, &second, c.scope), 1);
    int readScope = c.scope == kVarsDrawing ? kVarsDrawing : kVarsConfig;
    EXPECT_TRUE(vars_->getDouble(name, &value, readScope));
    EXPECT_EQ(value, 1.5);
  }
}

TEST_F(SettingsTest, SetChangesOnlyWhatExists) {
  for (int scope : {kVarsDrawing, kVarsConfig, kVarsDrawingFirst, kVarsMemory}) {
    SCOPED_TRACE(scope);
    int value = 3;
    EXPECT_FALSE(vars_->setInt("MISSING", &value, scope));
    EXPECT_FALSE(vars_->getInt("MISSING", &value, scope));
  }
  EXPECT_TRUE(Entry("MISSING").isNull());
  int def = 1, value = 9;
  ASSERT_EQ(vars_->addInt("MISSING", &def, kVarsDrawing), 2);
  EXPECT_TRUE(vars_->setInt("MISSING", &value, kVarsDrawing));
  value = 0;
  EXPECT_TRUE(vars_->getInt("MISSING", &value, kVarsDrawing));
  EXPECT_EQ(value, 9);
}

TEST_F(SettingsTest, AnIntAddedOverARealLeavesTheRealUntilSet) {
  double real = 2.5;
  ASSERT_EQ(vars_->addDouble("MIXED", &real, kVarsDrawing), 2);
  int integer = 4, readInt = -1;
  EXPECT_EQ(vars_->addInt("MIXED", &integer, kVarsDrawing), 1);
  EXPECT_FALSE(vars_->getInt("MIXED", &readInt, kVarsDrawing));
  double readReal = 0;
  EXPECT_TRUE(vars_->getDouble("MIXED", &readReal, kVarsDrawing));
  EXPECT_EQ(readReal, 2.5);

  integer = 8;
  EXPECT_TRUE(vars_->setInt("MIXED", &integer, kVarsDrawing));
  EXPECT_TRUE(vars_->getInt("MIXED", &readInt, kVarsDrawing));
  EXPECT_EQ(readInt, 8);
  EXPECT_FALSE(vars_->getDouble("MIXED", &readReal, kVarsDrawing));
  EXPECT_EQ(ItemsOf(Entry("MIXED")), (std::vector<ResItem>{{90, int32_t{8}}}));
}

TEST_F(SettingsTest, PutIntAddsOrSets) {
  EXPECT_EQ(vars_->putInt("PUT", 3, kVarsDrawing), 2);
  EXPECT_EQ(vars_->putInt("PUT", 4, kVarsDrawing), 1);
  EXPECT_EQ(vars_->getIntValue("PUT", kVarsDrawing), 4);
  EXPECT_EQ(vars_->putInt("PUT", 5, 7), 0);
}

TEST_F(SettingsTest, ValuesWithDefaults) {
  int three = 3;
  double half = 0.5;
  std::string text = "abc";
  vars_->addInt("I", &three, kVarsMemory);
  vars_->addDouble("D", &half, kVarsMemory);
  vars_->addString("S", &text, kVarsMemory);
  EXPECT_EQ(vars_->getIntValue("I", kVarsDrawingFirst), 3);
  EXPECT_EQ(vars_->getDoubleValue("D", kVarsDrawingFirst), 0.5);
  EXPECT_EQ(vars_->getStringValue("S", kVarsDrawingFirst), "abc");
  EXPECT_EQ(vars_->getIntValue("NONE", kVarsDrawingFirst, 11), 11);
  EXPECT_EQ(vars_->getDoubleValue("NONE", kVarsDrawingFirst, 1.25), 1.25);
  EXPECT_EQ(vars_->getStringValue("NONE", kVarsDrawingFirst, "x"), "x");
  // Without a default the marker comes back.
  EXPECT_EQ(vars_->getIntValue("NONE", kVarsDrawingFirst), INT_MAX);
  EXPECT_EQ(vars_->getDoubleValue("NONE", kVarsDrawingFirst), DBL_MAX);
  EXPECT_EQ(vars_->getStringValue("NONE", kVarsDrawingFirst), "");
}

// ---- Scopes

TEST_F(SettingsTest, ScopesReadTheirStores) {
  int memOnly = 4, tableInt = 9;
  double drawingReal = 1.5;
  vars_->addInt("MEMONLY", &memOnly, kVarsMemory);
  vars_->addDouble("OTHERTYPE", &drawingReal, kVarsDrawing);
  vars_->addInt("OTHERTYPE", &tableInt, kVarsMemory);
  int drawingInt = 6, shadow = 1;
  vars_->addInt("INDRAWING", &drawingInt, kVarsDrawing);
  vars_->addInt("INDRAWING", &shadow, kVarsConfig);

  struct Case {
    const char* name;
    int scope;
    bool found;
    int value;
  } cases[] = {
      {"MEMONLY", kVarsDrawingFirst, true, 4},  // not in the drawing: the tables
      {"MEMONLY", kVarsConfig, true, 4},        // configuration, then memory
      {"MEMONLY", kVarsMemory, true, 4},
      {"MEMONLY", kVarsDrawing, false, 0},
      {"MEMONLY", kVarsConfigAndDrawing, false, 0},  // no get in scope 5 with a drawing open
      {"OTHERTYPE", kVarsDrawingFirst, false, 0},    // the drawing's entry decides
      {"OTHERTYPE", kVarsMemory, true, 9},
      {"INDRAWING", kVarsDrawingFirst, true, 6},
      {"INDRAWING", kVarsConfig, true, 1},
      {"INDRAWING", 9, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " scope " + std::to_string(c.scope));
    int value = -1;
    EXPECT_EQ(vars_->getInt(c.name, &value, c.scope), c.found);
    EXPECT_EQ(value, c.found ? c.value : -1);
  }
}

TEST_F(SettingsTest, ConfigurationAndMemoryScopesReadAndSetAlikeButAddApart) {
  int inConfig = 1, inMemory = 2, value = 0;
  EXPECT_EQ(vars_->addInt("BOTH", &inConfig, kVarsConfig), 2);
  EXPECT_EQ(vars_->addInt("BOTH", &inMemory, kVarsMemory), 2);  // its own list
  EXPECT_TRUE(vars_->getInt("BOTH", &value, kVarsMemory));
  EXPECT_EQ(value, 1);  // the configuration entry comes first

  int changed = 5;
  EXPECT_TRUE(vars_->setInt("BOTH", &changed, kVarsMemory));
  EXPECT_TRUE(vars_->getInt("BOTH", &value, kVarsConfig));
  EXPECT_EQ(value, 5);

  int memoryOnly = 3;
  vars_->addInt("MEMORY_ONLY", &memoryOnly, kVarsMemory);
  changed = 6;
  EXPECT_TRUE(vars_->setInt("MEMORY_ONLY", &changed, kVarsConfig));
  EXPECT_TRUE(vars_->getInt("MEMORY_ONLY", &value, kVarsMemory));
  EXPECT_EQ(value, 6);
  EXPECT_TRUE(Entry("BOTH").isNull());
}

TEST_F(SettingsTest, ScopeFiveTakesTheConfigurationValueIntoTheDrawing) {
  int configured = 150, def = 100, value = 0;
  ASSERT_EQ(vars_->addInt("S5", &configured, kVarsConfig), 2);
  EXPECT_EQ(vars_->addInt("S5", &def, kVarsConfigAndDrawing), 2);
  EXPECT_TRUE(vars_->getInt("S5", &value, kVarsDrawing));
  EXPECT_EQ(value, 150);
  EXPECT_FALSE(vars_->getInt("S5", &value, kVarsConfigAndDrawing));

  // A new variable: both stores get the default.
  EXPECT_EQ(vars_->addInt("S5NEW", &def, kVarsConfigAndDrawing), 2);
  EXPECT_EQ(vars_->getIntValue("S5NEW", kVarsDrawing), 100);
  EXPECT_EQ(vars_->getIntValue("S5NEW", kVarsConfig), 100);

  // Set writes the drawing, then the tables, and answers for the tables.
  int changed = 7;
  EXPECT_TRUE(vars_->setInt("S5", &changed, kVarsConfigAndDrawing));
  EXPECT_EQ(vars_->getIntValue("S5", kVarsDrawing), 7);
  EXPECT_EQ(vars_->getIntValue("S5", kVarsConfig), 7);
}

TEST_F(SettingsTest, WithoutAWorkingDatabaseEveryGetUsesTheTables) {
  cad::setWorkingDatabase(nullptr);
  MARVEKVARS vars;
  int three = 3;
  ASSERT_EQ(vars.addInt("T", &three, kVarsMemory), 2);
  for (int scope = 0; scope <= 5; ++scope) {
    int value = 0;
    EXPECT_TRUE(vars.getInt("T", &value, scope)) << scope;
    EXPECT_EQ(value, 3) << scope;
  }
  EXPECT_EQ(vars.addInt("D", &three, kVarsDrawing), 0);
  int four = 4;
  EXPECT_TRUE(vars.setInt("T", &four, kVarsDrawing));
  EXPECT_EQ(vars.getIntValue("T", kVarsMemory), 4);
  EXPECT_EQ(vars.getDatabase(), nullptr);
  cad::setWorkingDatabase(db_.get());
  EXPECT_EQ(vars.getDatabase(), db_.get());
}

TEST_F(SettingsTest, APinnedDatabaseStaysUntilReleased) {
  cad::Database other;
  vars_->setDatabase(&other);
  int one = 1;
  EXPECT_EQ(vars_->addInt("PINNED", &one, kVarsDrawing), 2);
  EXPECT_TRUE(Entry("PINNED").isNull());
  vars_->setDatabase(nullptr);
  EXPECT_EQ(vars_->getDatabase(), db_.get());
  EXPECT_FALSE(vars_->getInt("PINNED", &one, kVarsDrawing));
  EXPECT_TRUE(settings_test::NothingOpen(other));
}

TEST_F(SettingsTest, ARefusedLockLeavesTheDrawingAlone) {
  int inDrawing = 1, inTable = 2;
  vars_->addInt("LOCKED", &inDrawing, kVarsDrawing);
  vars_->addInt("LOCKED", &inTable, kVarsMemory);
  cad::RefuseDocLocks refuse(eWasOpenedForWrite);
  int value = 0;
  EXPECT_FALSE(vars_->getInt("LOCKED", &value, kVarsDrawing));
  EXPECT_TRUE(vars_->getInt("LOCKED", &value, kVarsDrawingFirst));
  EXPECT_EQ(value, 2);
  int changed = 5;
  EXPECT_FALSE(vars_->setInt("LOCKED", &changed, kVarsDrawing));
  EXPECT_TRUE(vars_->setInt("LOCKED", &changed, kVarsDrawingFirst));
  EXPECT_EQ(vars_->addInt("NEWLOCKED", &changed, kVarsDrawing), 0);
  ObjectId line = AddLine();
  EXPECT_EQ(vars_->addInt("ONOBJECT", &changed, kVarsObject, line), 0);
  EXPECT_TRUE(Entry("NEWLOCKED").isNull());
  EXPECT_EQ(ItemsOf(Entry("LOCKED")), (std::vector<ResItem>{{90, int32_t{1}}}));
  EXPECT_EQ(vars_->getIntValue("LOCKED", kVarsMemory), 5);
}

TEST_F(SettingsTest, EveryDrawingStepHoldsTheLockAndReleasesIt) {
  int one = 1;
  vars_->addInt("L", &one, kVarsDrawing);
  vars_->getInt("L", &one, kVarsDrawingFirst);
  EXPECT_EQ(cad::docLockDepth(db_.get()), 0);
}

// ---- Texts

TEST_F(SettingsTest, AnUnbrokenRunOfTextItemsIsOneText) {
  struct Case {
    const char* name;
    std::vector<ResItem> items;
    bool found;
    const char* text;
  } cases[] = {
      {"THREE",
       {{300, std::string("ab")}, {300, std::string("cd")}, {300, std::string("ef")}},
       true,
       "abcdef"},
      {"ENDED", {{300, std::string("ab")}, {1, std::string("zz")}, {300, std::string("cd")}}, true, "ab"},
      {"NUMBERFIRST", {{90, int32_t{1}}, {300, std::string("ab")}}, false, ""},
      {"EMPTYTEXT", {{300, std::string()}}, true, ""},
  };
  for (const Case& c : cases) PutEntry(c.name, Record(c.items));
  PutEntry("NOITEMS", std::make_unique<Xrecord>());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "unchanged";
    EXPECT_EQ(vars_->getString(c.name, &text, kVarsDrawing), c.found);
    EXPECT_EQ(text, c.found ? c.text : "unchanged");
  }
  std::string text;
  EXPECT_FALSE(vars_->getString("NOITEMS", &text, kVarsDrawing));
}

TEST_F(SettingsTest, GetStringBufKeepsWithinTheCapacity) {
  std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  vars_->addString("TEXT20", &twenty, kVarsMemory);
  std::string umlauts = "aaaaaaaaaaaaaaäb";  // the ä would straddle the limit
  vars_->addString("UMLAUTS", &umlauts, kVarsMemory);
  struct Case {
    const char* name;
    int capacity;
    bool found;
    std::string expected;
  } cases[] = {
      {"TEXT20", 16, true, "ABCDEFGHIJKLMNO"}, {"TEXT20", 21, true, twenty}, {"TEXT20", 1, true, ""},
      {"UMLAUTS", 16, true, "aaaaaaaaaaaaaa"}, {"MISSING", 16, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.capacity));
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(vars_->getStringBuf(c.name, buffer, c.capacity, kVarsMemory), c.found);
    EXPECT_EQ(std::string(buffer), c.expected);
    for (size_t i = c.capacity; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << i;
  }
}

TEST_F(SettingsTest, LongTextsAreSplitIntoRunsAndSurviveTheFile) {
  std::string long1000;
  for (int i = 0; long1000.size() < 1000; ++i) long1000 += (i % 7 == 0) ? "ä" : "x";
  long1000.resize(1000);
  ASSERT_NE(long1000.back() & 0xC0, 0x80);  // whole characters only
  ObjectId line = AddLine();
  ASSERT_EQ(vars_->addString("LONG", &long1000, kVarsDrawing), 2);
  ASSERT_EQ(vars_->addString("LONG", &long1000, kVarsObject, line), 2);
  std::string setOver = long1000 + "!";
  ASSERT_TRUE(vars_->setString("LONGSET", &setOver, kVarsDrawing, 0) == false);
  ASSERT_EQ(vars_->addString("LONGSET", &long1000, kVarsDrawing), 2);
  ASSERT_TRUE(vars_->setString("LONGSET", &setOver, kVarsDrawing, 0));

  for (const char* name : {"LONG", "LONGSET"}) {
    SCOPED_TRACE(name);
    std::vector<ResItem> items = ItemsOf(Entry(name));
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) {
      ASSERT_EQ(items[i].restype, 300);
      const std::string& piece = std::get<std::string>(items[i].value);
      EXPECT_LE(piece.size(), 255u);
      if (i + 1 < items.size()) {
        EXPECT_GE(piece.size(), 254u);
      }
      joined += piece;
    }
    EXPECT_EQ(items.size(), 4u);
    EXPECT_EQ(joined, name == std::string("LONG") ? long1000 : setOver);
  }

  settings_test::TempDir dir;
  ASSERT_EQ(db_->saveAsDxf(dir / "long.dxf"), eOk);
  Handle lineHandle = line.handle();
  vars_.reset();
  db_ = std::make_unique<Database>(false);
  ASSERT_EQ(db_->readDxfFile(dir / "long.dxf"), eOk);
  cad::setWorkingDatabase(db_.get());
  vars_ = std::make_unique<MARVEKVARS>();
  std::string text;
  EXPECT_TRUE(vars_->getString("LONG", &text, kVarsDrawing));
  EXPECT_EQ(text, long1000);
  EXPECT_TRUE(vars_->getString("LONGSET", &text, kVarsDrawing));
  EXPECT_EQ(text, setOver);
  text.clear();
  EXPECT_TRUE(vars_->getString("LONG", &text, kVarsObject, db_->findHandle(lineHandle)));
  EXPECT_EQ(text, long1000);
}

// ---- Older one-value objects

TEST_F(SettingsTest, OlderOneValueObjectsAreReadUpdatedAndReplaced) {
  PutEntry("OLDINT", std::make_unique<DbInt>(42));
  PutEntry("OLDREAL", std::make_unique<DbDouble>(2.5));
  PutEntry("OLDTEXT", std::make_unique<DbString>("alt"));

  int i = 0;
  double d = 0;
  std::string s;
  EXPECT_TRUE(vars_->getInt("OLDINT", &i, kVarsDrawing));
  EXPECT_EQ(i, 42);
  EXPECT_TRUE(vars_->getDouble("OLDREAL", &d, kVarsDrawingFirst));
  EXPECT_EQ(d, 2.5);
  EXPECT_TRUE(vars_->getString("OLDTEXT", &s, kVarsDrawing));
  EXPECT_EQ(s, "alt");
  // Of another type: foreign.
  EXPECT_FALSE(vars_->getDouble("OLDINT", &d, kVarsDrawing));

  ObjectId oldInt = Entry("OLDINT");
  i = 43;
  EXPECT_TRUE(vars_->setInt("OLDINT", &i, kVarsDrawing));
  {
    ObjectPointer<DbInt> in(oldInt, OpenMode::kForRead);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->value(), 43);
  }
  EXPECT_EQ(Entry("OLDINT"), oldInt);

  int def = 0;
  double realDef = 0;
  std::string textDef;
  EXPECT_EQ(vars_->addInt("OLDINT", &def, kVarsDrawing), 1);
  EXPECT_EQ(vars_->addDouble("OLDREAL", &realDef, kVarsDrawing), 1);
  EXPECT_EQ(vars_->addString("OLDTEXT", &textDef, kVarsDrawing), 1);
  EXPECT_EQ(ItemsOf(Entry("OLDINT")), (std::vector<ResItem>{{90, int32_t{43}}}));
  EXPECT_EQ(ItemsOf(Entry("OLDREAL")), (std::vector<ResItem>{{140, 2.5}}));
  EXPECT_EQ(ItemsOf(Entry("OLDTEXT")), (std::vector<ResItem>{{300, std::string("alt")}}));
  EXPECT_TRUE(oldInt.isErased());
}

TEST_F(SettingsTest, OlderObjectsOfAnUnregisteredClassAreForeign) {
  PutEntry("OLDINT", std::make_unique<DbInt>(42));
  ASSERT_TRUE(cad::removeClass("AcDbInt"));
  MARVEKVARS vars;
  int value = 0;
  EXPECT_FALSE(vars.getInt("OLDINT", &value, kVarsDrawing));
  value = 5;
  EXPECT_FALSE(vars.setInt("OLDINT", &value, kVarsDrawing));
  EXPECT_EQ(vars.addInt("OLDINT", &value, kVarsDrawing), 1);
  EXPECT_EQ(ItemsOf(Entry("OLDINT")), (std::vector<ResItem>{{90, int32_t{5}}}));
  cad::registerOneValueClasses();
}

TEST_F(SettingsTest, OlderObjectsKeepTheirFormInTheFile) {
  PutEntry("OLDINT", std::make_unique<DbInt>(-7));
  PutEntry("OLDTEXT", std::make_unique<DbString>("Text mit Ümlaut"));
  settings_test::TempDir dir;
  ASSERT_EQ(db_->saveAsDxf(dir / "old.dxf"), eOk);

  Database registered(false);
  ASSERT_EQ(registered.readDxfFile(dir / "old.dxf"), eOk);
  cad::setWorkingDatabase(&registered);
  MARVEKVARS vars;
  EXPECT_EQ(vars.getIntValue("OLDINT", kVarsDrawing), -7);
  EXPECT_EQ(vars.getStringValue("OLDTEXT", kVarsDrawing), "Text mit Ümlaut");

  // Unknown to a process without the classes: kept as read and written back the same.
  ASSERT_TRUE(cad::removeClass("AcDbInt"));
  Database raw(false);
  ASSERT_EQ(raw.readDxfFile(dir / "old.dxf"), eOk);
  cad::registerOneValueClasses();
  ASSERT_EQ(raw.saveAsDxf(dir / "again.dxf"), eOk);
  Database again(false);
  ASSERT_EQ(again.readDxfFile(dir / "again.dxf"), eOk);
  cad::setWorkingDatabase(&again);
  MARVEKVARS later;
  EXPECT_EQ(later.getIntValue("OLDINT", kVarsDrawing), -7);
  cad::setWorkingDatabase(db_.get());
}

// ---- Per object

TEST_F(SettingsTest, PerObjectAddCreatesHardOwnedDictionaries) {
  ObjectId line = AddLine();
  int value = 0;
  EXPECT_FALSE(vars_->getInt("OBJ", &value, kVarsObject, line));
  {
    ObjectPointer<Line> l(line, OpenMode::kForRead);
    EXPECT_TRUE(l->extensionDictionary().isNull());  // a read creates nothing
  }
  int def = 12;
  EXPECT_EQ(vars_->addInt("obj", &def, kVarsObject, line), 2);
  EXPECT_EQ(vars_->addInt("OBJ", &value, kVarsObject, line), 1);
  EXPECT_TRUE(vars_->getInt("OBJ", &value, kVarsObject, line));
  EXPECT_EQ(value, 12);
  int changed = 13;
  EXPECT_TRUE(vars_->setInt("OBJ", &changed, kVarsObject, line));
  EXPECT_FALSE(vars_->setInt("OTHER", &changed, kVarsObject, line));
  EXPECT_EQ(vars_->getIntValue("OBJ", kVarsDrawing, -1), -1);  // not a drawing variable

  ObjectId xdictId;
  {
    ObjectPointer<Line> l(line, OpenMode::kForRead);
    xdictId = l->extensionDictionary();
  }
  ObjectPointer<DbDictionary> xdict(xdictId, OpenMode::kForRead);
  ASSERT_TRUE(xdict);
  EXPECT_TRUE(xdict->isTreatElementsAsHard());
  ObjectId subId;
  ASSERT_EQ(xdict->getAt("MarvekObjectDict", subId), eOk);
  xdict.close();
  ObjectPointer<DbDictionary> sub(subId, OpenMode::kForRead);
  EXPECT_TRUE(sub->isTreatElementsAsHard());
  ObjectId entry;
  ASSERT_EQ(sub->getAt("OBJ", entry), eOk);
  sub.close();
  EXPECT_EQ(ItemsOf(entry), (std::vector<ResItem>{{90, int32_t{13}}}));
}

TEST_F(SettingsTest, PerObjectGetCreatesTheMissingSubDictionary) {
  ObjectId line = AddLine();
  ObjectId xdictId;
  {
    ObjectPointer<Line> l(line, OpenMode::kForWrite);
    ASSERT_EQ(l->createExtensionDictionary(), eOk);
    xdictId = l->extensionDictionary();
  }
  std::string text;
  EXPECT_FALSE(vars_->getString("PUMPENDATEN", &text, kVarsObject, line));
  ObjectPointer<DbDictionary> xdict(xdictId, OpenMode::kForRead);
  ObjectId subId;
  ASSERT_EQ(xdict->getAt("MarvekObjectDict", subId), eOk);
  xdict.close();
  ObjectPointer<DbDictionary> sub(subId, OpenMode::kForRead);
  EXPECT_EQ(sub->numEntries(), 0u);
  EXPECT_TRUE(sub->isTreatElementsAsHard());
}

TEST_F(SettingsTest, PerObjectValuesNeedALiveObject) {
  ObjectId line = AddLine();
  int def = 1;
  {
    ObjectPointer<Line> l(line, OpenMode::kForWrite);
    l->erase();
  }
  EXPECT_EQ(vars_->addInt("OBJ", &def, kVarsObject, line), 0);
  EXPECT_EQ(vars_->addInt("OBJ", &def, kVarsObject, ObjectId()), 0);
  EXPECT_FALSE(vars_->getInt("OBJ", &def, kVarsObject, ObjectId()));
}

// ---- Structured records

TEST_F(SettingsTest, RecordsAreStoredBehindTheirVersion) {
  ObjectId line = AddLine();
  for (int scope : {kVarsDrawing, kVarsObject}) {
    SCOPED_TRACE(scope);
    Extents e;
    e.version = 70000;  // more than 16 bits
    e.width = 12.5;
    e.label = "Schema";
    Extents read;
    EXPECT_FALSE(vars_->getContainer("SchemeExtents", &read, scope, line));
    EXPECT_FALSE(vars_->setContainer("SchemeExtents", &e, scope, line));
    EXPECT_EQ(vars_->addContainer("SchemeExtents", &e, scope, line), 2);
    EXPECT_EQ(vars_->addContainer("SchemeExtents", &e, scope, line), 1);
    EXPECT_TRUE(vars_->getContainer("schemeextents", &read, scope, line));
    EXPECT_EQ(read.version, 70000);
    EXPECT_EQ(read.width, 12.5);
    EXPECT_EQ(read.label, "Schema");
    e.width = 3;
    EXPECT_TRUE(vars_->setContainer("SchemeExtents", &e, scope, line));
    EXPECT_TRUE(vars_->getContainer("SchemeExtents", &read, scope, line));
    EXPECT_EQ(read.width, 3);
  }
  EXPECT_EQ(ItemsOf(Entry("SCHEMEEXTENTS")),
            (std::vector<ResItem>{{90, int32_t{70000}}, {40, 3.0}, {1, std::string("Schema")}}));

  Extents e;
  for (int scope : {kVarsConfig, kVarsDrawingFirst, kVarsMemory}) {
    EXPECT_EQ(vars_->addContainer("R", &e, scope), 0);
    EXPECT_FALSE(vars_->getContainer("SchemeExtents", &e, scope));
    EXPECT_FALSE(vars_->setContainer("SchemeExtents", &e, scope));
  }
}

TEST_F(SettingsTest, SetContainerInScopeFiveWritesTheDrawingAndIsFalse) {
  Extents e;
  e.version = 2;
  e.width = 1;
  ASSERT_EQ(vars_->addContainer("REC", &e, kVarsDrawing), 2);
  e.width = 9;
  EXPECT_FALSE(vars_->setContainer("REC", &e, kVarsConfigAndDrawing));
  Extents read;
  EXPECT_TRUE(vars_->getContainer("REC", &read, kVarsDrawing));
  EXPECT_EQ(read.width, 9);
}

// ---- Callbacks

namespace {
int g_calls[3];
void First(MARVEKVARS*) {
  ++g_calls[0];
}
void Second(MARVEKVARS*) {
  ++g_calls[1];
}
void Third(MARVEKVARS*) {
  ++g_calls[2];
}
}  // namespace

TEST_F(SettingsTest, OnlyAGivenDatabaseRunsTheSecondCallbacksOnce) {
  std::fill(std::begin(g_calls), std::end(g_calls), 0);
  {
    MARVEKVARS follows(nullptr, First, Second, Third);
    int one = 1;
    follows.addInt("CB", &one, kVarsDrawing);
  }
  EXPECT_EQ(g_calls[0] + g_calls[1] + g_calls[2], 0);
  MARVEKVARS pinned(db_.get(), First, Second, Third);
  int one = 1;
  pinned.addInt("CB2", &one, kVarsDrawing);
  pinned.setInt("CB2", &one, kVarsDrawing);
  EXPECT_EQ(g_calls[0], 0);
  EXPECT_EQ(g_calls[1], 1);
  EXPECT_EQ(g_calls[2], 0);
}
