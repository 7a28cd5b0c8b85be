/*
 * Checks how a drawing entity is turned into a network component. Each test puts a block reference
 * or a line into the test drawing, passes its handle to recognizeDrawingBlock and compares the
 * component with a master data record. For blocks the record is found through extended data or the
 * block name, and records stored on the entity can replace it; for lines the length against the
 * drawing unit decides. The factory's store and pipe function are set by the fixture, and the
 * tests change them to reach the failing cases.
 */
#include "CaptureTestSupport.h"
#include "EntityUtil.h"
#include "NetFactory.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Stands in for the pipe constructor and packs its arguments into the type name, so a test can
// read back which texts arrived: "Rohr" and "CU" become "Rohr|CU".
std::unique_ptr<mvkNetBauteil> recognitionTestPipe(const std::string& typeName, std::string& systemKey,
                                                   const std::string&, const std::string& handle,
                                                   std::unique_ptr<RESBUFCLASS> data) {
  return std::make_unique<NetTestBauteil>(kTwRohr, handle, std::move(data), typeName + "|" + systemKey);
}

// A drawing and the module's master data: one catalogue file "1988" in the support folder.
class DrawingRecognition : public CaptureTestDrawing {
 protected:
  void SetUp() override {
    // Each record runs from #NUM to #END; #BLK is the block name it is found by and #KEN the code
    // the component takes over. Record 7 is meant to be reached by its number, as no test block is
    // called exactly NIE.
    setUpCapture(
        "#NUM 1\n#BLK AB\n#KEN HA01\n#TYP Hausanschluss\n#BEZ b\n#END\n"
        "#NUM 2\n#BLK FIT_R90\n#KEN FR90\n#TYP Formstück\n#BEZ b\n#END\n"
        "#NUM 3\n#BLK TITEL*\n#TYP Hausanschluss\n#BEZ b\n#END\n"
        "#NUM 7\n#BLK NIE\n#KEN HA07\n#TYP Hausanschluss\n#BEZ b\n#END\n"
        "#NUM 8\n#BLK ODD\n#TYP Hausanschluss\n#BEZ b\n#END\n"
        "#NUM 9\n#BLK PROJEKTDATEN30\n#TYP Hausanschluss\n#BEZ b\n#END\n");
    setUnit(1.0);
    factory_.store = &store_;
    factory_.createRohr = &recognitionTestPipe;
    ASSERT_NE(record("1"), nullptr);
  }
  void TearDown() override {
    // Puts the unit back to 1.0 while the settings are still there, since a test may have left
    // 10.0.
    setUnit(1.0);
    CaptureTestDrawing::TearDown();
  }
  void setUnit(double unit) {
    // Tries to change the key first and adds it only if that fails, which is the case the first
    // time.
    if (!vars_.setDouble("ZEICHNUNGSEINHEIT", &unit, kVarsDrawing))
      vars_.addDouble("ZEICHNUNGSEINHEIT", &unit, kVarsDrawing);
    // Reads the unit again, so that the value in use follows the setting just written.
    getDrawingUnit(true, kVarsDrawing);
  }
  // A reference of a block with one connection point, with the strings as extended data.
  std::string blockRef(const std::string& name, const std::vector<std::string>& xdata = {}) {
    // One block definition serves all references of a name; it is made on first use with a
    // connection point "P1" and one more attribute.
    auto [known, added] = blocks_.try_emplace(name);
    if (added) known->second = block(name, {"P1", "ROT"});
    cad::ObjectId id = insert(known->second, {0, 0, 0}, "TW_K");
    if (!xdata.empty()) setStrings(id, xdata);
    return objectIdToHandle(id);
  }
  void setStrings(cad::ObjectId id, const std::vector<std::string>& strings) {
    RESBUFCLASS chain;
    // The application name has to lead the chain; the strings after it belong to that application.
    chain.Add(1001, mvkNetObject::getRecordName(2));
    for (const std::string& text : strings) chain.Add(1000, text);
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite);
    ASSERT_EQ(entity->setXData(chain.Get()), cad::eOk);
  }
  std::unique_ptr<mvkNetBauteil> recognize(const std::string& handle) {
    std::unique_ptr<mvkNetComponent> found = recognizeDrawingBlock(&factory_, handle);
    // The cast is unchecked and relies on the factory making components of this class. A null
    // result passes through as null.
    return std::unique_ptr<mvkNetBauteil>(static_cast<mvkNetBauteil*>(found.release()));
  }
  // The record belongs to the store, so a change made through this pointer is seen by every later
  // recognition in the same test.
  BauteilStammdatensatz* record(const std::string& number) { return store_.findRecord("1988", number); }

  mvkNetFactory factory_;
  std::map<std::string, cad::ObjectId> blocks_;
};

TEST_F(DrawingRecognition, BlocksBecomeComponentsOfTheirRecord) {
  struct Case {
    const char* block;
    std::vector<std::string> xdata;
    int drawingType;
    const char* number;  // the record expected; null: no component
  };
  // Covers the order of the search: extended data win if their catalogue file is known, otherwise
  // the block name counts, upper-cased and cut before "_ISO". In drawing type 3 "fit_r60" is
  // looked up as FIT_R90 and finds record 2, while in type 1 no record has its name.
  const Case cases[] = {
      {"AB_ISO_1", {}, 1, "1"},                             // cut before "_ISO"
      {"ab", {}, 1, "1"},                                   // upper-cased
      {"fit_r60", {}, 3, "2"},                              // a right angle in drawing type 3
      {"fit_r60", {}, 1, nullptr},                          // stays itself elsewhere
      {"NIE_X", {"Typ", "Standard-Katalog", "7"}, 1, "7"},  // extended data name the record
      {"AB_ISO_2", {"Typ", "Fremd", "7"}, 1, "1"},          // unknown file: by block name
      {"PROJEKTDATEN30", {}, 1, nullptr},                   // the title block, even with a record
      {"UNBEKANNT", {}, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    getC1988Config().drawingType = c.drawingType;
    std::unique_ptr<mvkNetBauteil> component = recognize(blockRef(c.block, c.xdata));
    // A null number expects no component, and the checks below would then have nothing to work on.
    if (!c.number) {
      EXPECT_EQ(component, nullptr);
      continue;
    }
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->stammdaten, record(c.number));
    EXPECT_EQ(component->getType(), record(c.number)->typeCode);
    EXPECT_STREQ(component->stammdatenCode, record(c.number)->code.c_str());
    EXPECT_EQ(component->getConnectionCount(), 1);
  }
}

TEST_F(DrawingRecognition, TypesWithoutFactoryEntryAndBadEntitiesGiveNothing) {
  for (uint16_t code : {uint16_t{61}, uint16_t{40}, uint16_t{67}}) {
    // The block ODD still finds its record by name; only the type code, which the factory has no
    // entry for, prevents the component.
    record("8")->typeCode = code;
    EXPECT_EQ(recognize(blockRef("ODD")), nullptr) << code;
  }
  // A block without connection points, a circle, an unknown handle.
  EXPECT_EQ(recognize(objectIdToHandle(insert(block("AB_ISO_OHNE", {"ROT"})))), nullptr);
  EXPECT_EQ(recognize(objectIdToHandle(
                append(std::make_unique<cad::Circle>(cad::Point3d{}, cad::Vector3d{0, 0, 1}, 2.0)))),
            nullptr);
  EXPECT_EQ(recognize("FFFFFF"), nullptr);
  // Damaged extended data: a number where the strings are.
  cad::ObjectId id = handleToObjectId(blockRef("AB"));
  {
    // The number 5 stands where the first string belongs. The extended data are then passed over,
    // and the block name AB still leads to record 1.
    RESBUFCLASS chain;
    chain.Add(1001, mvkNetObject::getRecordName(2));
    chain.Add(1070, 5);
    chain.Add(1000, "Standard");
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite);
    entity->setXData(chain.Get());
  }
  std::unique_ptr<mvkNetBauteil> damaged = recognize(objectIdToHandle(id));
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ(damaged->stammdaten, record("1"));
}

TEST_F(DrawingRecognition, TheRecordOnTheEntityReplacesTheBlocksRecord) {
  // The component's own records name file "1988", number 7, while the block's name finds number 1.
  std::string handle = blockRef("AB");
  {
    NetTestBauteil written(kTwHausanschluss, handle);
    written.systemKey = "1988";
    written.articleName = "7";
    // Stores the key and the number on the block reference; the object that wrote them is gone
    // before the recognition reads them.
    ASSERT_EQ(written.writeToEntity(&db, {}), 0);
  }
  std::unique_ptr<mvkNetBauteil> component = recognize(handle);
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->stammdaten, record("7"));
  EXPECT_STREQ(component->stammdatenCode, "HA07");
}

TEST_F(DrawingRecognition, LinesBecomePipesFromTheDrawingUnitOn) {
  setUnit(10.0);
  struct Case {
    double length;
    bool pipe;
  };
  // The limit is inclusive: with a unit of 10 a line of 10.0 is a pipe and one of 9.999 is not. A
  // line without length is none either.
  for (const Case& c : {Case{9.999, false}, Case{10.0, true}, Case{250.0, true}, Case{0.0, false}}) {
    SCOPED_TRACE(c.length);
    cad::ObjectId id = line("TW_K", {0, 0, 0}, {c.length, 0, 0});
    setStrings(id, {"Rohr", "CU", "12"});
    std::unique_ptr<mvkNetBauteil> pipe = recognize(objectIdToHandle(id));
    EXPECT_EQ(pipe != nullptr, c.pipe);
    if (pipe) {
      EXPECT_TRUE(pipe->isRohr());
      EXPECT_EQ(pipe->getTypeName(), "Rohr|CU");
    }
  }
  // The module's own pipe.
  mvkNetFactory module;
  // Only the store is set here, so the pipe comes from the function a new factory already has.
  module.store = &store_;
  std::unique_ptr<mvkNetComponent> real =
      recognizeDrawingBlock(&module, objectIdToHandle(line("TW_K", {0, 0, 0}, {100, 0, 0})));
  ASSERT_NE(real, nullptr);
  EXPECT_TRUE(real->isRohr());
  // Without a pipe function even a line that is long enough gives no component.
  factory_.createRohr = nullptr;
  EXPECT_EQ(recognize(objectIdToHandle(line("TW_K", {0, 0, 0}, {100, 0, 0}))), nullptr);
}

}  // namespace
