/*
 * Checks the helpers around the scheme drawing: matching pipe types and angles, formatting
 * numbers, finding the trade of a medium, moving entities between layers, creating symbol layer
 * parts and reading a line's angle from the drawing. The first test needs no drawing and runs
 * plain value tables. The others use fixtures with a database, where blocks, layers and records
 * are set up first and read back after the call.
 */
#include "SchemeDrawingUtils.h"
#include "SchemeFixture.h"
#include "modelcore/LayerParts.h"

#include <numbers>

using namespace schemetest;

namespace {

TEST(SchemeDrawingUtils, PipeTypesAnglesAndNumbers) {
  // required is a bit mask, so 8 fits 8 | 16. twrAsTwk lets type 4 pass as 8, and anyAllowed lets
  // 16 pass where 1024 is required. Neither flag admits everything: type 2 is refused for 1 with
  // both set.
  const struct {
    int type, required;
    bool anyAllowed, twrAsTwk, expected;
  } pipes[] = {{4, 8, false, true, true},       {4, 8, false, false, false},
               {16, 1024, true, false, true},   {16, 1024, false, false, false},
               {8, 8 | 16, false, false, true}, {2, 1, true, true, false}};
  for (const auto& c : pipes)
    EXPECT_EQ(IsPipeTypeCompatible(c.type, c.required, c.anyAllowed, c.twrAsTwk), c.expected)
        << c.type << " in " << c.required;
  EXPECT_EQ(PipeTypeName(8192), "GAS");
  EXPECT_EQ(PipeTypeName(4096), "SWL");
  EXPECT_EQ(PipeTypeName(512), "");
  EXPECT_EQ(PipeTypeTable::Instance().Find("TWZ"), 32);

  const double pi = std::numbers::pi;
  // Angles half a turn apart count as equal, since a line has the same slope whichever end it
  // starts from.
  EXPECT_TRUE(AnglesEqualModPi(0.1, 0.1 + pi, 1e-6));
  EXPECT_TRUE(AnglesEqualModPi(0.1 + 2 * pi, 0.1, 1e-6));
  EXPECT_FALSE(AnglesEqualModPi(0.1, 1.0, 1e-6));

  // Zeros may be dropped only behind the decimal point: 3.0 loses its fraction, but 100 must not
  // shrink to 1.
  const struct {
    double value;
    const char* text;
  } numbers[] = {{2.5, "2.5"}, {3.0, "3"}, {100.0, "100"}, {0.0, "0"}, {-0.125, "-0.125"}};
  for (const auto& c : numbers) EXPECT_EQ(FormatNumberTrimmed(c.value), c.text);
  EXPECT_DOUBLE_EQ(PerHourToPerSecond(7200), 2);
  EXPECT_DOUBLE_EQ(PerSecondToPerHour(0.5), 1800);
}

TEST_F(SchemeTest, TradesOfMediumKeys) {
  // Keys match by exact case, so "twk" has no trade although "TWK" is a medium. "OB" yields
  // nothing here because no active trade has been set yet.
  const struct {
    const char* key;
    const char* trade;
  } cases[] = {{"TWKR", "S"}, {"TWZ", "S"}, {"RL", "H"}, {"VLK", "K"},
               {"GAS", "G"},  {"twk", ""},  {"XY", ""},  {"OB", ""}};
  for (const auto& c : cases) EXPECT_EQ(TradeOfMediumKey(c.key), c.trade) << c.key;
  // "OB" is the drawing's active trade; a medium group's trade comes first.
  ASSERT_TRUE(mvkGewerkeManager::instance()->setActDictkuerzel("E", db_.get()));
  EXPECT_EQ(TradeOfMediumKey("OB"), "E");
  CMediumGroups& groups = *CMediumGroups::GetInstance();
  ASSERT_TRUE(groups.AddGroup("MG_UTILTEST", "Test", "K"));
  groups.AddAttribute("MG_UTILTEST", "TWKR", "Test", "TWKR");
  EXPECT_EQ(TradeOfMediumKey("TWKR"), "K");
  // The groups live in a shared instance, so a group left behind would still change the trade of
  // TWKR for later tests in the same process.
  groups.RemoveGroup("MG_UTILTEST");
}

TEST_F(SchemeTest, BlockEntitiesGoToTheTradeLayersOfTheirMedium) {
  AddLayer("TWK");
  AddLayer("TWK_ALT");
  AddBlock("FIT_Bogen", {});
  const cad::ObjectId ventil = AddBlock("Ventil", {});
  auto on = [](std::unique_ptr<cad::Entity> e, const char* layer) {
    e->setLayer(layer);
    return e;
  };
  std::vector<std::unique_ptr<cad::Entity>> parts;
  {
    // The inner scope lets go of the block table before AddBlock below adds "SYM" to it.
    cad::ObjectPointer<cad::SymbolTable> blocks(db_->blockTableId(), cad::OpenMode::kForRead);
    cad::ObjectId fit;
    blocks->getAt("FIT_Bogen", fit);
    parts.push_back(on(std::make_unique<cad::BlockReference>(cad::Point3d(), fit), "TWK"));
  }
  parts.push_back(on(std::make_unique<cad::BlockReference>(cad::Point3d(), ventil), "TWK"));
  parts.push_back(on(std::make_unique<cad::Line>(cad::Point3d(), cad::Point3d(1, 0, 0)), "TWK_ALT"));
  parts.push_back(on(std::make_unique<cad::Line>(cad::Point3d(), cad::Point3d(1, 0, 0)), "0"));
  const cad::ObjectId block = AddBlock("SYM", std::move(parts));

  CArrayEx<cad::ObjectId> layers;
  // The null id placed here must be gone after the call, which shows that the list is refilled and
  // not appended to.
  layers.Add(cad::ObjectId());
  // Two entities move but the result is 1: it matches the number of source layers listed, here
  // just TWK.
  EXPECT_EQ(MoveBlockEntitiesToTradeLayers("SYM", layers), 1);
  ASSERT_EQ(layers.GetSize(), 1);
  EXPECT_EQ(layers[0], AddLayer("TWK"));
  std::vector<std::string> names;
  cad::ObjectPointer<cad::BlockTableRecord> record(block, cad::OpenMode::kForRead);
  for (cad::ObjectId id : record->entityIds()) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    names.push_back(entity->layer());
  }
  // Both references were on TWK: the one to FIT_Bogen goes to the drawing layer, the one to Ventil
  // to the symbol layer. TWK_ALT is no medium key although it begins with one, so that line stays,
  // as does the one on layer 0.
  EXPECT_EQ(names, (std::vector<std::string>{"S_ZEICHNEN_TWK", "S_SYMBOLE_TWK", "TWK_ALT", "0"}));
  EXPECT_EQ(MoveBlockEntitiesToTradeLayers("KEINER", layers), 0);
  EXPECT_EQ(layers.GetSize(), 1);  // unchanged
}

TEST_F(SchemeTest, EntitiesLeaveLayerZero) {
  const cad::ObjectId target = AddLayer("S_SYMBOLE");
  const cad::ObjectId onZero =
      AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(), cad::Point3d(1, 0, 0)));
  const cad::ObjectId onOther =
      AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(), cad::Point3d(1, 0, 0)), "TWK");
  // The null id in the list must be skipped without stopping the call or disturbing the other
  // entities.
  moveEntitiesOffLayer0({onZero, onOther, cad::ObjectId()}, target);
  for (auto [id, layer] : {std::pair{onZero, "S_SYMBOLE"}, std::pair{onOther, "TWK"}}) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    EXPECT_EQ(entity->layer(), layer);
  }
}

TEST_F(SchemeTest, SymbolLayerPartsFollowTheSymbolRecord) {
  ensureSymbolLayer("SYxy");  // no "SYMBOLE" record: nothing
  EXPECT_EQ(mvkKomponentenManager::getAtDictkuerzel("SYxy", db_.get()), nullptr);
  mvkKomponenteRecord symbols;
  symbols.designation = "Symbole";
  symbols.abbreviation = "SYM";
  ASSERT_TRUE(mvkKomponentenManager::add("SYMBOLE", symbols, db_.get()));
  // What follows "SY" in the key goes in brackets behind the designation of the "SYMBOLE" record:
  // "SYxy" gives "Symbole (xy)". A key without that prefix, such as "ARMATUR", takes the
  // designation unchanged.
  ensureSymbolLayer("SYxy");
  ensureSymbolLayer("SYT");
  ensureSymbolLayer("ARMATUR");
  for (auto [key, text] :
       {std::pair{"SYxy", "Symbole (xy)"}, {"SYT", "Symbole (T)"}, {"ARMATUR", "Symbole"}}) {
    auto record = mvkKomponentenManager::getAtDictkuerzel(key, db_.get());
    ASSERT_NE(record, nullptr) << key;
    EXPECT_EQ(record->designation, text);
  }
  // An existing part stays as it is.
  symbols.designation = "Anders";
  // Adding under an existing key replaces the record, so "Anders" is in place before
  // ensureSymbolLayer runs again.
  ASSERT_TRUE(mvkKomponentenManager::add("SYxy", symbols, db_.get()));
  ensureSymbolLayer("SYxy");
  EXPECT_EQ(mvkKomponentenManager::getAtDictkuerzel("SYxy", db_.get())->designation, "Anders");
}

TEST_F(SchemeSettingsTest, TheAngleOfTheOneLineAtAPoint) {
  double unit = 2.0;
  vars_->addDouble("ZEICHNUNGSEINHEIT", &unit, kVarsDrawing);
  // Drawn from (10, 0) to (0, 10), this line points at 135 degrees, yet the angle expected at its
  // midpoint is pi/4.
  AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(10, 0, 0), cad::Point3d(0, 10, 0)));
  AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(50, 50, 0), cad::Point3d(60, 50, 0)));
  double angle = -1;
  ASSERT_TRUE(FindLineAngleAt({5, 5, 0}, angle));
  EXPECT_NEAR(angle, std::numbers::pi / 4, 1e-12);
  angle = -1;
  EXPECT_TRUE(FindLineAngleAt({51, 48.5, 0}, angle));  // within the unit of 2 below the line
  EXPECT_NEAR(angle, 0, 1e-12);
  angle = -1;
  // On failure the angle is left untouched, so the -1 set before the call must still be there.
  EXPECT_FALSE(FindLineAngleAt({30, 30, 0}, angle));
  EXPECT_EQ(angle, -1);
  AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(0, 0, 0), cad::Point3d(10, 10, 0)));
  EXPECT_FALSE(FindLineAngleAt({5, 5, 0}, angle));  // two lines cross the window
  EXPECT_EQ(angle, -1);
}

}  // namespace
