/*
 * Checks how a scheme's drawing is prepared and laid out, from drawing variables and layer records
 * to the coordinates of risers and storeys. The fixture's layout helper runs four steps in a fixed
 * order: the draw context takes the scheme, storey records are synced, risers get their medium
 * slots, and the grid is placed. The layout tests fill the member scheme first, run those steps,
 * then read the results back from the scheme, the draw context or the database.
 */
#include "SchemeDrawingFixture.h"
#include "modelcore/LayerParts.h"

#include <gtest/gtest.h>

#include <regex>

using namespace SchemaData;

namespace {

class SchemeLayout : public schemetest::SchemeDrawingTest {
 protected:
  // Starts a drawing of the scheme up to its grid.
  void Layout() {
    // ASSERT_TRUE leaves only this helper when it fails, so the steps below never run without a
    // context, while the calling test goes on.
    ASSERT_TRUE(InitDrawContext(&scheme));
    SyncStoreyRecords();
    AssignRiserMediumSlots();
    LayoutSchemeGrid();
  }
  // A block of the name whose line is width by height.
  void AddSymbolBlock(const std::string& name, double width, double height) {
    std::vector<std::unique_ptr<cad::Entity>> entities;
    entities.push_back(std::make_unique<cad::Line>(cad::Point3d(0, 0, 0), cad::Point3d(width, height, 0)));
    AddBlock(name, std::move(entities));
  }
  std::unique_ptr<mvkGeschossRecord> Storey(int number) {
    return mvkGeschossManager::getRecord(mvkGeschossManager::instance()->getAtNummer(number, db_.get()));
  }
};

}  // namespace

TEST_F(SchemeLayout, PreparingSetsTheVariablesAndTheLayerFramework) {
  const double existingScale = 100.0;
  vars_->addDouble("MASSSTAB", &existingScale, kVarsDrawing);
  PrepareDrawing();
  int type = 0, layers = 0;
  double unit = 0, scale = 0;
  std::string mask;
  EXPECT_TRUE(vars_->getInt("MCDB_ZEICHNUNGSTYP", &type, kVarsDrawing));
  EXPECT_TRUE(vars_->getDouble("ZEICHNUNGSEINHEIT", &unit, kVarsDrawing));
  EXPECT_TRUE(vars_->getDouble("MASSSTAB", &scale, kVarsDrawing));
  EXPECT_TRUE(vars_->getInt("LAYERVERWALTUNG", &layers, kVarsDrawing));
  EXPECT_TRUE(vars_->getString("MCDB_LAYERMASKE", &mask, kVarsDrawing));
  EXPECT_EQ(type, 1);
  EXPECT_EQ(unit, 1.0);
  EXPECT_EQ(scale, 100.0);  // an existing value stays
  EXPECT_EQ(layers, 1);
  EXPECT_EQ(mask, "<<GG>>_<<KKKKKKKK>>_<<MMM>>");
  EXPECT_EQ(db_->ltscale(), 20.0);

  const struct {
    const char *key, *lineType, *abbreviation;
  } media[] = {{"SWL", "SWL", "SWL"},        {"VL", "VL", "VL"},           {"RL", "RL", "RL"},
               {"TWK", "Continuous", "TWK"}, {"GAS", "Continuous", "GAS"}, {"$OHNE$", "Continuous", ""}};
  for (const auto& m : media) {
    auto record = mvkMedienManager::getAtDictkuerzel(m.key, db_.get());
    ASSERT_TRUE(record) << m.key;
    EXPECT_EQ(record->lineType, m.lineType) << m.key;
    EXPECT_EQ(record->layerAbbreviation, m.abbreviation) << m.key;
  }
  auto sanitary = mvkGewerkeManager::instance()->getAtDictkuerzel("S", db_.get());
  ASSERT_TRUE(sanitary);
  EXPECT_EQ(sanitary->designation, "Sanitär");
  EXPECT_EQ(sanitary->abbreviation, "S");
  EXPECT_EQ(sanitary->description, "Planung Sanitaer 2D");
  auto texts = mvkKomponentenManager::getAtDictkuerzel("TEXTE", db_.get());
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->designation, "Texte");
  EXPECT_EQ(texts->lineWeight, 5);
  EXPECT_EQ(mvkMedienManager::getAtDictkuerzel("VL", db_.get())->designation, "Vorlauf");
}

TEST_F(SchemeLayout, PreparingHandsTheDrawingsLayerMaskOver) {
  // Differs from the default mask in the test above by its <<EEE>> part, so a mask filled in by
  // PrepareDrawing itself could not pass the check.
  const std::string mask = "<<GG>>_<<EEE>>_<<KKKKKKKK>>_<<MMM>>";
  vars_->addString("MCDB_LAYERMASKE", &mask, kVarsDrawing);
  PrepareDrawing();
  EXPECT_EQ(mvkFrameworkManager::getLayerMask(), mask);
  CStrangSchema fresh;
  fresh.New(1);
  fresh.InsertStorey(0);
  fresh.InsertStorey(1);
  EXPECT_EQ(fresh.GetStorey(1).LayerKey.rfind("OG", 0), 0u) << fresh.GetStorey(1).LayerKey;
}

TEST_F(SchemeLayout, StoreyRecordsFollowTheScheme) {
  // Records 0 to 4 exist beforehand but the scheme has three storeys: 0, 1 and 2 stay active,
  // while 3 and 4 are kept and only marked inactive.
  for (int i = 0; i < 5; ++i)
    mvkGeschossManager::instance()->add("K" + std::to_string(i), "alt", i, db_.get());
  AllowNetType(1);
  MakeScheme(1, {3000, 3000, 2800}, 1);
  scheme.GetStorey(0).Name = "Erdgeschoss";
  Layout();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Storey(i)->active, i < 3) << i;
  EXPECT_EQ(Storey(0)->designation, "Erdgeschoss");
  EXPECT_EQ(Storey(2)->height, 2800);

  // New records: blanks become underscores, a short or taken key a tick and the storey number.
  cad::Database fresh;
  // SyncStoreyRecords takes no database and writes to the working one, so switching here gives it
  // a database without storey records.
  cad::setWorkingDatabase(&fresh);
  MakeScheme(1, {3000, 3000, 3000}, 1);
  scheme.GetStorey(0).LayerKey = "1 OG";
  scheme.GetStorey(1).LayerKey = "E";
  scheme.GetStorey(2).LayerKey = "1_OG";
  drawContext().scheme = &scheme;
  SyncStoreyRecords();
  auto keyOf = [&](int n) {
    return mvkGeschossManager::getRecord(mvkGeschossManager::instance()->getAtNummer(n, &fresh))->key;
  };
  EXPECT_EQ(keyOf(0), "1_OG");
  // The two leading digits vary from run to run, so only their form is checked. "E" is too short
  // and ends up as nn_01; the "1_OG" of storey 2 clashes with the key made from "1 OG" and ends up
  // as nn_02.
  EXPECT_TRUE(std::regex_match(keyOf(1), std::regex("[0-9]{2}_01"))) << keyOf(1);
  EXPECT_TRUE(std::regex_match(keyOf(2), std::regex("[0-9]{2}_02"))) << keyOf(2);
  auto record = mvkGeschossManager::getRecord(mvkGeschossManager::instance()->getAtNummer(1, &fresh));
  EXPECT_EQ(record->slab, 200);
  EXPECT_EQ(record->created, 1);
  EXPECT_DOUBLE_EQ(record->level, 3000);
  // fresh is a local, so the working database must point back to db_ before fresh is destroyed at
  // the end of the test.
  cad::setWorkingDatabase(db_.get());
}

TEST_F(SchemeLayout, RisersGetTheirMediumSlots) {
  MakeScheme(0, {3000}, 1);
  scheme.GetStrangData(0).MediumKeys.RemoveAll();
  scheme.GetStrangData(0).MediumKeys.Add("TWK");
  scheme.GetStrangData(0).MediumKeys.Add("TWZ");
  scheme.GetStrangData(0).MediumKeys.Add("twk");
  AllowNetType(0);
  Layout();
  const tMediumLine* slots = scheme.GetStrangData(0).MediumLines;
  // The slot follows from the medium, not from the order of the keys: TWZ is the second key but
  // lands in slot 2, and slot 1 stays 0 with a null layer.
  EXPECT_EQ(slots[0].Medium, 8);
  EXPECT_EQ(slots[1].Medium, 0);
  EXPECT_EQ(slots[2].Medium, 32);
  EXPECT_EQ(slots[3].Medium, 0);
  cad::ObjectPointer<cad::LayerTableRecord> layer(slots[2].LayerId, cad::OpenMode::kForRead);
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->getName(), "S_ZEICHNEN_TWZ");
  EXPECT_TRUE(slots[1].LayerId.isNull());
}

TEST_F(SchemeLayout, TheGridPlacesRisersAndStoreys) {
  AllowNetType(1);
  AddSymbolBlock("PUMPE_T", 300, 100);
  MakeScheme(1, {-2500, 3000}, 3);
  PutSymbol(1, 0, kLeft, "PUMPE_T");
  PutSymbol(1, 0, kLeft, "NIRGENDS");  // never measured: no width, no gap
  // Riser 1 holds no valid symbol; riser 2 only an empty-named one beside a symbol on its right.
  PutSymbol(0, 1, kLeft, "");
  PutSymbol(0, 2, kRight, "PUMPE_T");
  Layout();
  const DrawContext& ctx = drawContext();
  ASSERT_EQ(ctx.drawnRisers, (std::vector<int>{0, 2}));
  const double gap = 600;  // 0.6 m
  const tStrangData& first = scheme.GetStrangData(0);
  // 2000 + 312.5 + 900 for PUMPE_T (300 wide plus the gap of 600) + 500 gives 3712.5, so EndX is
  // 3812.5.
  EXPECT_DOUBLE_EQ(first.PosX, 2000 + 312.5 + (300 + gap) + 500);
  EXPECT_DOUBLE_EQ(first.EndX, first.PosX + 100);  // the return's offset
  // An empty side is 500 u wide.
  const tStrangData& third = scheme.GetStrangData(2);
  // Riser 1 is not drawn and takes no room, so riser 2 follows riser 0 directly: 3812.5 + 500 +
  // 500 = 4812.5.
  EXPECT_DOUBLE_EQ(third.PosX, first.EndX + 500 + 500);
  EXPECT_DOUBLE_EQ(ctx.gridExtents.maxPoint().x, third.EndX + 300 + gap + 500 + 312.5);
  // Storeys stack by their heights' sizes from 1500 u.
  EXPECT_DOUBLE_EQ(scheme.GetStorey(0).BaseLevel, 1500);
  // The height of -2500 counts by its size: storey 0 reaches from 1500 to 4000 with its ceiling at
  // 3800, and storey 1 adds 3000 to end at 7000.
  EXPECT_DOUBLE_EQ(scheme.GetStorey(0).FloorLevel, 1500 + 150);
  EXPECT_DOUBLE_EQ(scheme.GetStorey(0).CeilingLevel, 1500 + 2500 - 200);
  EXPECT_DOUBLE_EQ(scheme.GetStorey(1).BaseLevel, 4000);
  EXPECT_DOUBLE_EQ(ctx.gridExtents.maxPoint().y, 7000);
  EXPECT_DOUBLE_EQ(ctx.extents.Min.y, 1400);
}

TEST_F(SchemeLayout, GasRisersMakeRoomPerStorey) {
  AllowNetType(2);
  MakeScheme(2, {3000, 3000, 3000, 3000}, 1);
  PutSymbol(0, 0, kLeft, "NIRGENDS");
  Layout();
  const tStrangData& riser = scheme.GetStrangData(0);
  // Four storeys of net type 2 widen the riser to 280, against 100 for the two-storey riser of net
  // type 1 in the grid test.
  EXPECT_DOUBLE_EQ(riser.EndX - riser.PosX, 280);
}

TEST_F(SchemeLayout, PipeOffsetsAndLevels) {
  AllowNetType(0);
  MakeScheme(0, {3000, 3000, 3000}, 1);
  Layout();
  struct {
    int kind;
    double offset;
  } offsets[] = {{16, 120}, {8, 240}, {2, 100}, {32, 0}, {1, 0}, {8192, 0}, {4, 0}, {128, 100 + 240}};
  // Set after Layout, because AssignRiserMediumSlots fills the slots during that run.
  scheme.GetStrangData(0).MediumLines[1].Medium = 16;
  // With 16 in slot 1, type 8 sits at 240 and 128 lies 100 beyond it at 340. Once the slot is
  // cleared, 128 drops to 100.
  for (const auto& c : offsets) EXPECT_DOUBLE_EQ(GetRiserPipeOffset(0, c.kind), c.offset) << c.kind;
  scheme.GetStrangData(0).MediumLines[1].Medium = 0;
  EXPECT_DOUBLE_EQ(GetRiserPipeOffset(0, 128), 100);  // cold water in slot 0 only
  EXPECT_DOUBLE_EQ(GetConnectionPipeOffset(0, 8), 100);

  const tStorey* s = &scheme.GetStorey(0);
  const double floor1 = scheme.GetStorey(1).FloorLevel, ceiling0 = s->CeilingLevel;
  const double ceiling1 = scheme.GetStorey(1).CeilingLevel, ceiling2 = scheme.GetStorey(2).CeilingLevel;
  // posN and relN are PipesPos and PipesPosRelativeCover of the cell in storey N. For the storey
  // asked, 0/0 means its own floor, 1/0 the floor above, 0/1 the ceiling below and 1/1 its own
  // ceiling, each less 25. Where a neighbouring storey already runs at that level, the pipe moves
  // 200 into its own storey: up to floor1 + 175 in the second row, down to ceiling1 - 225 in the
  // seventh.
  struct {
    int pos0, rel0, pos1, rel1, pos2, rel2, storey, kind;
    double level;
  } levels[] = {
      {0, 0, 0, 0, 0, 0, 1, 8, floor1 - 25},
      {1, 0, 0, 0, 0, 0, 1, 8, floor1 - 25 + 200},  // the storey below runs at its ceiling
      {0, 0, 0, 1, 0, 0, 1, 8, ceiling0 - 25},      // relative to the ceiling below
      {0, 0, 0, 1, 0, 0, 1, 128, floor1 - 25},      // waste water always at the floor
      {0, 0, 1, 0, 0, 0, 1, 8, scheme.GetStorey(2).FloorLevel - 25},
      {0, 0, 0, 0, 1, 0, 2, 8, ceiling2 + 350 - 25},  // top storey
      {0, 0, 1, 1, 0, 1, 1, 8, ceiling1 - 25 - 200},  // the storey above hangs from its ceiling
      {0, 0, 1, 1, 0, 0, 1, 8, ceiling1 - 25},
  };
  for (const auto& c : levels) {
    // The cells belong to the one scheme, so each row sets all six values again; otherwise
    // settings of the previous row would leak into the next.
    tStrang* cells[] = {&scheme.GetStrang(0, 0), &scheme.GetStrang(1, 0), &scheme.GetStrang(2, 0)};
    cells[0]->PipesPos = c.pos0, cells[0]->PipesPosRelativeCover = c.rel0;
    cells[1]->PipesPos = c.pos1, cells[1]->PipesPosRelativeCover = c.rel1;
    cells[2]->PipesPos = c.pos2, cells[2]->PipesPosRelativeCover = c.rel2;
    EXPECT_DOUBLE_EQ(GetStoreyPipeLevel(c.storey, 0, c.kind), c.level)
        << c.pos1 << c.rel1 << " s" << c.storey;
  }
}
