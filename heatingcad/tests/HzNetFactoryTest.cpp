/*
 * Checks how a drawing entity becomes a network component. The fixture writes a small master data
 * file, loads it into a store and hands that store to a factory, whose table maps type codes to
 * create functions. Recognition settles the type code from the entity or its master data record,
 * creates the component through the table, then calls initValues and applyStammdaten. The test
 * component logs those two calls in steps, so both the order and the chosen record can be compared
 * as one string. Lines, blocks, connected objects and proxies each take their own way through
 * this, and entities that do not belong to the network give null.
 */
#include "DrawingFiles.h"
#include "EntityData.h"
#include "EntityUtil.h"
#include "HeatingTestSupport.h"
#include "HzNetBauteil.h"
#include "HzNetFactory.h"
#include "HzRohr.h"
#include "HzStammdaten.h"
#include "HzTestBauteil.h"
#include "NetModel.h"
#include "cad/Entities.h"
#include "modelcore/ConnectedObject.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using heating::mvkNetBauteil;

// A component of any code that records what the recognition did with it.
class HzFactoryBauteil : public HzTestBauteil {
 public:
  HzFactoryBauteil(uint16_t code, const std::string& typeName, const std::string& systemKey,
                   const std::string& thirdText, const std::string& handle, std::unique_ptr<RESBUFCLASS> data)
      : HzTestBauteil(code, handle, std::move(data), typeName, systemKey, thirdText) {
    // Other codes keep the connections the base class gives them. A pipe on a line from (0,0,0) to
    // (3,0,0) gets two, one at each end.
    if (code != heating::kHzRohr) return;
    // A pipe's connections are its line's ends.
    std::vector<mvkBasePoint3d> points;
    getEntityVertices(handle, points);
    for (const mvkBasePoint3d& point : points) {
      connections.push_back(std::make_unique<mvkNetAnschluss>());
      connections.back()->point = point;
    }
  }
  void initValues() override { steps += "init;"; }
  bool applyStammdaten(const HzStammdatensatz* record) override {
    // The record may be null, as for pipes and strand outlets, so it is tested before its number
    // is read. Record 7 is logged as "record 7;".
    steps += record ? "record " + record->number + ";" : std::string("no record;");
    return true;
  }
  std::string steps;
};

// A create function gets no type code among its arguments, so each code needs its own instance
// with the code built in.
template <uint16_t Code>
std::unique_ptr<mvkNetBauteil> hzFactoryCreate(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> data) {
  return std::make_unique<HzFactoryBauteil>(Code, typeName, systemKey, thirdText, handle, std::move(data));
}

// The module on a drawing, its master data "heizung" loaded from its folder.
class HzNetFactoryDrawing : public HeatingModuleTest {
 protected:
  void SetUp() override {
    HeatingModuleTest::SetUp();
    // The factory only points to the store. The store is declared before it in the fixture and is
    // therefore destroyed after it.
    factory.store = &store;
    // storeTexts attaches its data under this application name, so the name is registered before
    // any test stores something.
    addRegApp("Marvek");
    factory.setCreateFunction(40, hzFactoryCreate<40>);
    factory.setCreateFunction(43, hzFactoryCreate<43>);
    factory.setCreateFunction(48, hzFactoryCreate<48>);
    // The file has to be in place before store.load() reads it. Records 7 and 8 end their block
    // pattern with a star and match by prefix, while record 9 names one exact block.
    ostest::Touch(
        module_ + "Support/heizung.tec",
        "#NUM 7\n#BLK Heizung_Absperr*\n#BEZ Absperrventil\n#KEN ABSPERR\n#TYP Absperrventil\n#END\n"
        "#NUM 8\n#BLK Heizung_Zaehler*\n#BEZ Zaehler\n#TYP Unbekannt\n#END\n"
        "#NUM 9\n#BLK Heizung_Entleerung\n#BEZ Entleerung\n#KEN ENTL\n#TYP Absperrventil\n#END\n");
    store.load();
    ASSERT_TRUE(store.isLoaded());
  }
  // The component of the entity, as the test class; null when none was made.
  std::unique_ptr<HzFactoryBauteil> recognize(cad::ObjectId id) {
    // The cast holds because the create functions registered for the codes reached here all make
    // HzFactoryBauteil. Ownership moves over with release(), and a null result stays null.
    std::unique_ptr<mvkNetBauteil> made = hzRecognizeEntity(factory, objectIdToHandle(id));
    return std::unique_ptr<HzFactoryBauteil>(static_cast<HzFactoryBauteil*>(made.release()));
  }
  void storeTexts(cad::ObjectId id, const std::string& type, const std::string& system,
                  const std::string& third) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite);
    RESBUFCLASS data;
    // The application name comes first, then three strings with the same group code 1000. Only
    // their position tells type, system and third text apart, so this order must stay.
    data.Add(1001, std::string("Marvek"));
    data.Add(1000, type);
    data.Add(1000, system);
    data.Add(1000, third);
    ASSERT_EQ(entity->setXData(data.Get()), cad::eOk);
  }

  HzStammdaten store;
  mvkNetFactory factory;
};

}  // namespace

TEST(HzNetFactory, TheTableHasSixteenRowsWithoutCodes54And55) {
  mvkNetFactory factory;
  // The codes 40 to 57 are eighteen numbers; without 54 and 55 sixteen rows remain.
  const uint16_t expected[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 56, 57};
  for (size_t i = 0; i < factory.rows.size(); ++i) EXPECT_EQ(factory.rows[i].typeCode, expected[i]);
  EXPECT_EQ(factory.lowestCode(), HzStammdaten::kLowestTypeCode);
  EXPECT_EQ(factory.highestCode(), HzStammdaten::kHighestTypeCode);
  // 54 and 55 lie between the lowest and the highest code, 39 and 58 just outside. Being within
  // the range is therefore not enough; a code needs a row.
  for (uint16_t code : {54, 55, 39, 58}) {
    EXPECT_FALSE(factory.hasRow(code)) << code;
    EXPECT_FALSE(factory.setCreateFunction(code, hzFactoryCreate<40>)) << code;
    EXPECT_EQ(factory.create(code, "", "", "", "", nullptr), nullptr) << code;
  }
  // A row whose class is not built in yet creates nothing either.
  EXPECT_EQ(factory.create(41, "", "", "", "", nullptr), nullptr);
  ASSERT_TRUE(factory.setCreateFunction(41, hzFactoryCreate<41>));
  std::unique_ptr<mvkNetBauteil> made = factory.create(41, "K", "S", "3", "", nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->typeCode, 41);
  EXPECT_EQ(made->typeName, "K");
}

TEST_F(HzNetFactoryDrawing, BlocksFindTheirRecordByStoredKeyOrBlockName) {
  layer("HZ");
  const cad::ObjectId valveBlock = block("Heizung_Absperrventil", {});
  struct Case {
    const char* type;
    const char* system;  // null: no stored data
    const char* third;
    const char* expectType;
    const char* expectSystem;
  } cases[] = {
      {nullptr, nullptr, nullptr, "", ""},
      {"Ventil", "STANDARDHZ", "7", "", "heizung"},  // "Standard" in any case: the group "heizung"
      {"Ventil", "Other", "99", "Ventil", "Other"},  // no such record: by block name
  };
  for (const Case& c : cases) {
    const cad::ObjectId id = insert(valveBlock, {5, 5, 0}, "HZ");
    if (c.system) storeTexts(id, c.type, c.system, c.third);
    std::unique_ptr<HzFactoryBauteil> valve = recognize(id);
    ASSERT_NE(valve, nullptr) << (c.system ? c.system : "-");
    EXPECT_EQ(valve->typeCode, 43);
    // Where the stored key finds record 7, the stored type "Ventil" is dropped and the system
    // becomes "heizung". Where key 99 finds nothing, the block name leads to record 7 and the
    // stored texts stay as they were.
    EXPECT_EQ(valve->typeName, c.expectType);
    EXPECT_EQ(valve->systemKey, c.expectSystem);
    // Initial values come first and the record after them, each exactly once.
    EXPECT_EQ(valve->steps, "init;record 7;");
    ASSERT_NE(valve->stammdaten, nullptr);
    EXPECT_EQ(valve->stammdaten->number, "7");
    // The record's #KEN is the longer "ABSPERR"; the component carries "ABSP".
    EXPECT_EQ(valve->kindCode, "ABSP");
  }
  // Truncated stored data (the type name alone): the block name decides.
  const cad::ObjectId truncated = insert(valveBlock, {5, 5, 0}, "HZ");
  {
    cad::ObjectPointer<cad::Entity> entity(truncated, cad::OpenMode::kForWrite);
    RESBUFCLASS data;
    data.Add(1001, std::string("Marvek"));
    data.Add(1000, std::string("Ventil"));
    ASSERT_EQ(entity->setXData(data.Get()), cad::eOk);
  }
  std::unique_ptr<HzFactoryBauteil> cut = recognize(truncated);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->stammdaten->number, "7");
  EXPECT_EQ(cut->typeName, "Ventil");
  // The text that was stored is kept, and the missing system text stays empty even though a record
  // was found.
  EXPECT_EQ(cut->systemKey, "");
  // An insulated variant is its block cut before "_ISO".
  std::unique_ptr<HzFactoryBauteil> drain = recognize(insert(block("Heizung_Entleerung_ISO_30", {})));
  ASSERT_NE(drain, nullptr);
  // Record 9 has no star in its pattern, so "Heizung_Entleerung_ISO_30" matches only once it is
  // cut to "Heizung_Entleerung".
  EXPECT_EQ(drain->stammdaten->number, "9");
  // A block without record, and the title block, make nothing.
  EXPECT_EQ(recognize(insert(block("Fremd", {}))), nullptr);
  EXPECT_EQ(recognize(insert(block("PROJEKTDATEN30", {}))), nullptr);
}

TEST_F(HzNetFactoryDrawing, LinesBecomePipesUnlessShorterThanTheDrawingUnit) {
  std::unique_ptr<HzFactoryBauteil> pipe = recognize(line("0", {0, 0, 0}, {3, 0, 0}));
  ASSERT_NE(pipe, nullptr);
  EXPECT_EQ(pipe->typeCode, 40);
  // applyStammdaten is called for a pipe too, with null, so every override has to accept a missing
  // record.
  EXPECT_EQ(pipe->steps, "init;no record;");
  EXPECT_EQ(recognize(line("0", {0, 0, 0}, {0.5, 0, 0})), nullptr);
  EXPECT_EQ(recognize(append(std::make_unique<cad::Circle>(cad::Point3d(0, 0, 0), cad::Vector3d::kZAxis, 1))),
            nullptr);
}

TEST_F(HzNetFactoryDrawing, NetworkObjectsTakeTheirFlowConnections) {
  auto object = std::make_unique<mvkDbConnectedObject>(true);
  object->addConnection({1, {1, 2, 0}, "Eingang Vorlauf"});
  object->addConnection({-3, {9, 9, 9}, "Eingang"});  // joins nothing
  object->addConnection({2, {3, 4, 0}, "Strangausgang"});
  object->addConnection({3, {7, 7, 7}, "Entleerung"});  // no flow connection
  std::unique_ptr<HzFactoryBauteil> outlet = recognize(append(std::move(object)));
  ASSERT_NE(outlet, nullptr);
  EXPECT_EQ(outlet->typeCode, 48);
  EXPECT_EQ(outlet->capturedByType, 1);
  EXPECT_EQ(outlet->kindCode, "VER");
  EXPECT_EQ(outlet->stammdaten, nullptr);
  EXPECT_EQ(outlet->steps, "init;no record;");
  // Two of the four connections remain: -3 is dropped for its number despite the name "Eingang",
  // and 3 for its name despite a usable number.
  ASSERT_EQ(outlet->getConnections().size(), 2u);
  // The inlet at (1,2,0) comes first and the outlet at (3,4,0) second. The dropped points use 9
  // and 7, so a wrong pick would show in these coordinates.
  EXPECT_EQ(outlet->getFirstConnectionPoint().x, 1);
  EXPECT_EQ(outlet->getSecondConnectionPoint().y, 4);
}

TEST_F(HzNetFactoryDrawing, TheFrameworkRecognisesThroughTheModulesFactory) {
  // The module's table has the pipe and the strand outlet built in.
  const std::string handle = objectIdToHandle(line("0", {0, 0, 0}, {3, 0, 0}));
  EXPECT_EQ(getNetFactory(), &getHzNetFactory());
  // Without a factory argument the framework falls back on the registered one, here the module's;
  // further down the fixture's own factory is passed in instead.
  std::unique_ptr<mvkNetComponent> pipe = recognizeDrawingBlock(nullptr, handle);
  // dynamic_cast gives null for a null pointer as well as for another class, so this one check
  // covers both and allows the static_cast that follows.
  ASSERT_NE(dynamic_cast<heating::Rohr*>(pipe.get()), nullptr);
  EXPECT_EQ(static_cast<heating::Rohr*>(pipe.get())->isFlexible, 0);
  EXPECT_NE(recognizeDrawingBlock(&factory, handle), nullptr);
  std::unique_ptr<heating::mvkNetBauteil> outlet =
      getHzNetFactory().create(heating::kHzStrangausgang, "", "", "", "", nullptr);
  ASSERT_NE(outlet, nullptr);
  EXPECT_EQ(outlet->getBlockName(), "Heizung_Ausgang");
}

TEST_F(HzNetFactoryDrawing, ProxyEntitiesAreRefusedWithANotice) {
  cad::ObjectId id;
  // AutoCAD keeps an entity under this class name when the application that defines it is not
  // loaded.
  ASSERT_EQ(db.addObject(id, std::make_unique<cad::RawObject>("ACAD_PROXY_ENTITY"), db.modelSpaceId()),
            cad::eOk);
  EXPECT_EQ(recognize(id), nullptr);
  // Compares the whole list of command lines, so a second notice would fail as well as a missing
  // one.
  EXPECT_EQ(ui.commandLines, std::vector<std::string>{"\nProxy-Element kann nicht erfasst werden!\n"});
}
