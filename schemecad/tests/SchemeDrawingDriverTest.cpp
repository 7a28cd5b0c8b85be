/*
 * Runs DrawRiserScheme and the desktop interface's entries on a drawing in memory and checks what
 * they leave behind: model space, message boxes, drawing variables and the zoom command. A test
 * installs a net entry, builds a scheme, puts symbols into its cells and then draws. Net entries,
 * the step table and the draw context are shared by the process, so a test sets what it needs and
 * the fixture puts them back afterwards. Recording callbacks replace the real steps where only
 * their order or a failure matters.
 */
#include "../../cadframework/tests/ExportsTestModule.h"
#include "EditorSubstitutes.h"
#include "GasScheme.h"
#include "HeatingDeskDouble.h"
#include "HeatingScheme.h"
#include "SchemeDrawingFixture.h"
#include "VxPotableUsageUnits.h"
#include "VxUiInterface.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace SchemaData;

namespace {

class SchemeDriver : public schemetest::SchemeDrawingTest {
 protected:
  // A line standing for an older drawing.
  void AddOldDrawing() {
    // A single entity is enough: a count still at 1 after a refused drawing shows that nothing was
    // erased and nothing added.
    AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(0, 0, 0), cad::Point3d(1, 1, 0)));
  }
  // Records every step of a heating drawing.
  void RecordHeatingSteps() {
    // Each callback adds its name to steps. The check and the open-ends step also add the model
    // space count at that moment, which shows what had been erased or drawn by then.
    SchemeNetEntry entry;
    entry.reset = [this] { steps.push_back("reset"); };
    entry.start = [this] { steps.push_back("start"); };
    entry.check = [this](std::string&, tSymbolPos&) {
      steps.push_back("check:" + std::to_string(ModelSpaceCount()));
      return 1;
    };
    entry.drawMain = [this] { steps.push_back("main"); };
    // The entry is a local and gone before a test draws, so the recording depends on the table
    // keeping its own copy.
    SetSchemeNetEntry(1, &entry);
    SchemeDrawSteps& table = schemeDrawSteps();
    table.placeSymbols = [this] { steps.push_back("place"); };
    table.drawFittings = [this] { steps.push_back("fittings"); };
    table.highlightSections = [this] { steps.push_back("highlight"); };
    table.drawSymbolLabels = [this] { steps.push_back("labels"); };
    table.markOpenLineEnds = [this] { steps.push_back("openEnds:" + std::to_string(ModelSpaceCount())); };
    table.drawTitleBlock = [this](int argument) { steps.push_back("title:" + std::to_string(argument)); };
  }
  tSchemeExtents StoredExtents() {
    tSchemeExtents stored;
    // Cleared before the read, so that a drawing without a stored container is not taken for one
    // with extents.
    stored.Valid = false;
    vars_->getContainer("SchemeExtents", &stored, kVarsDrawing);
    return stored;
  }

  std::vector<std::string> steps;
};

// One object is both the module's exports and the usage unit interface, so the drawing can reach
// the second through the first.
class PotableExportsDouble : public ExportsTestModule, public CVxPotableUsageUnits {
 public:
  void AddUsageUnit(const std::vector<cad::ObjectId>& ids, bool clearFirst) override {
    // Writes the number of ids and whether the list is cleared first: no ids with clearFirst gives
    // "add 0 clear".
    calls.push_back("add " + std::to_string(ids.size()) + (clearFirst ? " clear" : ""));
  }
  void SaveUsageUnits() override { calls.push_back("save"); }
  std::vector<std::string> calls;
};

}  // namespace

// The first scheme has an entry for its net type and fails only for want of a riser; the second
// has a riser but no entry. Both are refused before the old line is erased and, unlike a failing
// check, without a message box.
TEST_F(SchemeDriver, RefusedSchemesLeaveTheDrawingAsItWas) {
  AddOldDrawing();
  AllowNetType(1);
  MakeScheme(1, {3000}, 0);  // storeys but no riser
  EXPECT_FALSE(DrawRiserScheme(&scheme, 0, 0, 0));
  MakeScheme(3, {3000}, 1);  // a net type of no network
  EXPECT_FALSE(DrawRiserScheme(&scheme, 0, 0, 0));
  EXPECT_EQ(ModelSpaceCount(), 1);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SchemeDriver, AFailingCheckShowsItsMessageAndDrawsNothing) {
  AddOldDrawing();
  SchemeNetEntry entry;
  // A result of 0 stops the drawing. The message goes to the box and the position to the draw
  // context, where the caller can find the symbol at fault.
  entry.check = [](std::string& message, tSymbolPos& position) {
    message = "Kein Wärmeerzeuger";
    position.Set(0, 1, kRight, 2);
    return 0;
  };
  SetSchemeNetEntry(1, &entry);
  // Two risers, so that the riser 1 named by the check exists.
  MakeScheme(1, {3000}, 2);
  EXPECT_FALSE(DrawRiserScheme(&scheme, 0, 0, 0));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Kein Wärmeerzeuger");
  EXPECT_EQ(boxes.boxes[0].style, 0x30u);
  EXPECT_EQ(ModelSpaceCount(), 1);
  const tSymbolPos& error = drawContext().errorPosition;
  EXPECT_EQ(error.storey, 0);
  EXPECT_EQ(error.riser, 1);
  EXPECT_EQ(error.side, kRight);
  EXPECT_EQ(error.index, 2);
}

TEST_F(SchemeDriver, StepsRunInTheirFixedOrder) {
  AddOldDrawing();
  RecordHeatingSteps();
  MakeScheme(1, {3000, 2800}, 1);
  PutSymbol(0, 0, kLeft, "UNBEKANNT");
  // The 7 is handed through to drawTitleBlock and comes back as "title:7".
  ASSERT_TRUE(DrawRiserScheme(&scheme, 1, 0, 7));
  // The old drawing is erased after the check; the storey cut is drawn before the open ends.
  const std::vector<std::string> expected = {
      "reset",     "start",  "check:1",
      "place",     "main",   "fittings",
      "highlight", "labels", "openEnds:" + std::to_string(ModelSpaceCount()),
      "title:7"};
  EXPECT_EQ(steps, expected);
  // The recorded steps draw nothing, so what stands in model space now comes from the driver
  // itself.
  EXPECT_GT(ModelSpaceCount(), 0);

  // Without labels, sheet format or drawn risers their steps are left out.
  steps.clear();
  scheme.Settings.DrawSheetFormat = 0;
  scheme.ClearCell(0, 0);
  ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 7));
  // Only the absence of the three steps is checked here; the order of the others is settled by the
  // full list above.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "main"), 0);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "labels"), 0);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "title:7"), 0);
}

TEST_F(SchemeDriver, AFailureInsideAStepIsReportedAndTheCallFails) {
  AllowNetType(1);
  // Starts from the allowing entry and replaces drawMain alone, so the check still passes and the
  // failure happens in the middle of the drawing.
  SchemeNetEntry entry = *GetSchemeNetEntry(1);
  entry.drawMain = [] { throw std::runtime_error("Leitung fehlt"); };
  SetSchemeNetEntry(1, &entry);
  MakeScheme(1, {3000}, 1);
  // Without a symbol the riser would not be drawn and drawMain, with its exception, would not run.
  PutSymbol(0, 0, kLeft, "UNBEKANNT");
  EXPECT_FALSE(DrawRiserScheme(&scheme, 0, 0, 0));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // rfind with position 0 tests for a prefix; what follows "File: " is left open.
  EXPECT_EQ(boxes.boxes[0].text.rfind("Error: Leitung fehlt\nFile: ", 0), 0u) << boxes.boxes[0].text;
}

// The heating and gas drawings as the module registers them, their check throwing (as a scan of damaged
// project data does): the failure is shown, nothing is drawn and an older drawing stays.
TEST_F(SchemeDriver, AThrowingCheckOfTheHeatingAndGasSchemesDrawsNothing) {
  struct Case {
    int netType;
    void (*registerDrawing)();
    const char* block;
    int type;
  };
  const Case cases[] = {{1, RegisterHeatingDrawing, "X_UWH_V", Symbol::kType50},
                        {2, RegisterGasDrawing, "G_HAE", Symbol::kHouseEntryShutOff}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.netType);
    c.registerDrawing();
    // Only the check is replaced; the other callbacks stay those of the module, so a step run by
    // mistake would really draw.
    SchemeNetEntry entry = *GetSchemeNetEntry(c.netType);
    entry.check = [](std::string&, tSymbolPos&) -> int { throw std::out_of_range("Geschoss 2 fehlt"); };
    SetSchemeNetEntry(c.netType, &entry);
    MakeScheme(c.netType, {3000}, 1);
    PutSymbol(0, 0, kLeft, c.block).Type = c.type;
    AddOldDrawing();
    // Read anew in each round, because the old lines add up: 1 in the first case, 2 in the second.
    const int before = ModelSpaceCount();
    boxes.boxes.clear();
    EXPECT_FALSE(DrawRiserScheme(&scheme, 1, 0, 0));
    EXPECT_EQ(ModelSpaceCount(), before);
    EXPECT_TRUE(scheme.GetSymbol(tSymbolPos(0, 0, kLeft, 0)).Drawing.BlockRefId.isNull());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("Error: Geschoss 2 fehlt\nFile: ", 0), 0u) << boxes.boxes[0].text;
    EXPECT_FALSE(StoredExtents().Valid);
    c.registerDrawing();  // the module's own check again
  }
  ResetGasPositions();
}

TEST_F(SchemeDriver, ADrawingKeepsItsSchemeStateAndAsksForTheZoom) {
  AllowNetType(1);
  const double hundred = 100.0;
  // A scale of 100 is stored beforehand, so the 50 read back later must have been written by the
  // drawing.
  vars_->addDouble("MASSSTAB", &hundred, kVarsDrawing);
  MakeScheme(1, {3000}, 1);
  PutSymbol(0, 0, kLeft, "UNBEKANNT");
  // Emptied first, so that the last dropped command belongs to this drawing.
  schemecad::acDocManager().clearDropped();
  ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));

  double scale = 0;
  ASSERT_TRUE(vars_->getDouble("MASSSTAB", &scale, kVarsDrawing));
  EXPECT_EQ(scale, 50.0);
  std::string profile;
  ASSERT_TRUE(vars_->getString("MCDB_LAST_ASSISTENT_PROFILE", &profile, kVarsDrawing));
  EXPECT_EQ(profile, "Schemaplanung Heizung");
  const tSchemeExtents stored = StoredExtents();
  ASSERT_TRUE(stored.Valid);
  const tSchemeExtents& final = drawContext().extents;
  EXPECT_TRUE(stored.Min.isEqualTo(final.Min));
  EXPECT_TRUE(stored.Max.isEqualTo(final.Max));
  EXPECT_EQ(stored.Number, 0);
  // Grid from (2000, 1500); its box reaches 100 u below.
  EXPECT_DOUBLE_EQ(stored.Min.x, 2000);
  EXPECT_DOUBLE_EQ(stored.Min.y, 1400);
  // One storey of 3000 above the grid's origin: 1500 + 3000 = 4500.
  EXPECT_DOUBLE_EQ(stored.Max.y, 4500);

  char zoom[256];
  // The window is the extents widened by 100 on each side in x and y, z unchanged: a lower left
  // corner of (2000, 1400) becomes 1900, 1300. Six decimals and the closing blank belong to the
  // expected text, which is compared whole.
  std::snprintf(zoom, sizeof zoom, "_ZOOM _W %.6f,%.6f,%.6f %.6f,%.6f,%.6f ", final.Min.x - 100,
                final.Min.y - 100, final.Min.z, final.Max.x + 100, final.Max.y + 100, final.Max.z);
  ASSERT_FALSE(schemecad::acDocManager().dropped().empty());
  EXPECT_EQ(schemecad::acDocManager().dropped().back(), zoom);
  schemecad::acDocManager().clearDropped();
}

TEST_F(SchemeDriver, AStoredPlacementLaysTheGridFromItsPoint) {
  AllowNetType(1);
  tSchemeExtents placed;
  // Number 1 goes with a placement that has its own insert point; a drawing laid at the default
  // origin stores 0.
  placed.Number = 1;
  placed.InsertPoint = cad::Point3d(10000, 20000, 0);
  vars_->addContainer("SchemeExtents", &placed, kVarsDrawing);
  MakeScheme(1, {3000}, 1);
  PutSymbol(0, 0, kLeft, "UNBEKANNT");
  // The desktop's entry never asks: the stored placement holds.
  ASSERT_EQ(CVxUiInterface::GetImplPtr()->DrawScheme(scheme, 0, 0), 1);
  EXPECT_DOUBLE_EQ(drawContext().gridExtents.minPoint().x, 10000);
  // The lowest storey stands on the y of the insert point, the grid's left edge on its x.
  EXPECT_DOUBLE_EQ(scheme.GetStorey(0).BaseLevel, 20000);
  EXPECT_EQ(StoredExtents().Number, 1);
}

TEST_F(SchemeDriver, ConsumptionUnitsGoToTheDrinkingWaterModule) {
  AllowNetType(1);
  MakeScheme(1, {3000}, 1);
  PutSymbol(0, 0, kLeft, "UNBEKANNT");
  {
    // Without a drinking-water module the drawing succeeds all the same.
    EXPECT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
  }
  PotableExportsDouble exports;
  // Declared after the exports it points to, so it is destroyed before them.
  schemetest::HeatingDeskDouble potableModule(&exports, 0);
  ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
  EXPECT_EQ(exports.calls, std::vector<std::string>{"save"});

  exports.calls.clear();
  scheme.AddConsumUnit("Bad");
  scheme.AddConsumUnit("Küche");
  ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
  // The first unit clears the module's former list, the second adds to it, and one save closes the
  // series. Without units only the save remains.
  EXPECT_EQ(exports.calls, (std::vector<std::string>{"add 0 clear", "add 0", "save"}));
}

TEST_F(SchemeDriver, ClearingErasesModelSpaceAndKeepsThePlacement) {
  AddOldDrawing();
  tSchemeExtents placed;
  placed.Min = cad::Point3d(1, 2, 0);
  placed.Max = cad::Point3d(3, 4, 0);
  placed.Text = "alt";
  placed.Number = 1;
  placed.InsertPoint = cad::Point3d(5, 6, 0);
  vars_->addContainer("SchemeExtents", &placed, kVarsDrawing);
  // The stored and the current extents are set alike, so the result does not depend on which of
  // them the entry starts from.
  drawContext().extents = placed;
  EXPECT_EQ(CVxUiInterface::GetImplPtr()->UpdateSchemeExtents(), 1);
  EXPECT_EQ(ModelSpaceCount(), 0);
  const tSchemeExtents stored = StoredExtents();
  EXPECT_TRUE(stored.Text.empty());
  // The corners are reset to those of an empty box, while the number and the insert point survive
  // for the next drawing.
  EXPECT_TRUE(cad::Extents3d(stored.Min, stored.Max).isEmpty());
  EXPECT_EQ(stored.Number, 1);
  EXPECT_TRUE(stored.InsertPoint.isEqualTo(cad::Point3d(5, 6, 0)));
}

TEST_F(SchemeDriver, LabelAttributesGoToTheTitleBlock) {
  std::vector<std::unique_ptr<cad::Entity>> none;
  const cad::ObjectId block = AddBlock("SCHRIFTFELD", std::move(none));
  const cad::ObjectId ref = AddToModelSpace(std::make_unique<cad::BlockReference>(cad::Point3d(), block));
  {
    // Opened in a scope of its own, so the reference is closed again before SetLabelAttribute has
    // to open it.
    cad::ObjectPointer<cad::BlockReference> title(ref, cad::OpenMode::kForWrite);
    cad::ObjectId attribute;
    title->appendAttribute(attribute, std::make_unique<cad::Attribute>(cad::Point3d(), "", "PROJEKT"));
  }
  EXPECT_EQ(CVxUiInterface::GetImplPtr()->SetLabelAttribute("projekt", "Haus\r\nNord  "),
            0);  // none drawn yet
  drawContext().titleBlock = ref;
  EXPECT_EQ(CVxUiInterface::GetImplPtr()->SetLabelAttribute("projekt", "Haus\r\nNord  "), 1);
  cad::ObjectPointer<cad::BlockReference> title(ref, cad::OpenMode::kForRead);
  cad::ObjectPointer<cad::Attribute> attribute(title->attributeIds().front(), cad::OpenMode::kForRead);
  // The tag was found regardless of case, the line break became one blank and the trailing blanks
  // were dropped.
  EXPECT_EQ(attribute->textString(), "Haus Nord");
}

TEST_F(SchemeDriver, ADamagedStoredExtentsIsIgnored) {
  // One point only, then a placement flag: no extents to take over.
  struct Damaged : MarvekVarsContainer {
    // The struct is only ever written, so reading has nothing to do.
    void readFromResbuf(const RESBUFCLASS&) override {}
    void writeToResbuf(RESBUFCLASS& list) const override {
      list.Add(5009, cad::Point3d(1, 2, 3));
      list.Add(5003, 1);
      list.Add(5009, cad::Point3d(9000, 9000, 0));
    }
  } damaged;
  vars_->addContainer("SchemeExtents", &damaged, kVarsDrawing);
  AllowNetType(1);
  MakeScheme(1, {3000}, 1);
  PutSymbol(0, 0, kLeft, "UNBEKANNT");
  ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
  // Had the placement been taken over, the grid would start at x 9000; 2000 is the default origin.
  EXPECT_DOUBLE_EQ(drawContext().gridExtents.minPoint().x, 2000);
  EXPECT_EQ(StoredExtents().Number, 0);
}

TEST_F(SchemeDriver, TheSymbolPreviewDrawsTheSymbolOfItsSlot) {
  std::vector<std::string> previewed;
  // The callback notes the block name, so the list shows which slot reached the drawing step.
  schemeDrawSteps().drawSymbolAtPreviewPoint = [&](tSymbol& symbol, const tSymbolPos&) {
    previewed.push_back(symbol.BlockName);
    return true;
  };
  MakeScheme(1, {3000}, 1);
  PutSymbol(0, 0, kRight, "ERSTES");
  PutSymbol(0, 0, kRight, "ZWEITES");
  EXPECT_FALSE(DrawSingleSymbol(&scheme, tSymbolPos(0, 0, kRight, 1)));  // no heating entry
  AllowNetType(1);
  EXPECT_TRUE(DrawSingleSymbol(&scheme, tSymbolPos(0, 0, kRight, 1)));
  EXPECT_FALSE(DrawSingleSymbol(&scheme, tSymbolPos(0, 0, kRight, 5)));
  // A single name means that neither the call without a net entry nor the one with slot 5 of two
  // symbols got as far as the step.
  EXPECT_EQ(previewed, std::vector<std::string>{"ZWEITES"});
}
