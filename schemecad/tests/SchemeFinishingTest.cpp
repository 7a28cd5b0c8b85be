/*
 * Checks the last stage of drawing a scheme: symbols, labels, riser names, section data, open-end
 * markers and the sheet with its title block and logo. A test starts a scheme with its drawing
 * context, defines the blocks it needs as plain boxes, calls one drawing function and reads the
 * result back from model space or from the context. The context is shared state that the calls
 * change, above all its extents and section list, so loops over cases reset what the previous pass
 * left. Expected numbers are written as sums of gap, box edge and scale, so that a failing value
 * can be traced to its part.
 */
#include "DrawingFiles.h"
#include "HeatingDeskDouble.h"
#include "SchemeConnector.h"
#include "SchemeDrawingFixture.h"
#include "SchemeFinishing.h"
#include "cad/ResBuf.h"
#include "gfx/Objects.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace SchemaData;

namespace {

// One diagonal line is enough, because the tests look only at the extents of a block: a line from
// (-40, 0) to (60, 100) measures the same as a drawn box with these corners.
std::vector<std::unique_ptr<cad::Entity>> boxEntities(double x0, double y0, double x1, double y1) {
  std::vector<std::unique_ptr<cad::Entity>> entities;
  entities.push_back(std::make_unique<cad::Line>(cad::Point3d(x0, y0, 0), cad::Point3d(x1, y1, 0)));
  return entities;
}

// Adds to the drawing fixture a ready context, symbols of known size and a way to look at inserted
// block references.
class SchemeFinishing : public schemetest::SchemeDrawingTest {
 protected:
  // A scheme of one storey (floor top at 0) and one riser, with its drawing context.
  void StartScheme(int netType, int risers = 1) {
    // The context is set up from the scheme, so the scheme has to exist first. The fixed gap of
    // 100 is part of the expected positions: with a symbol reaching from -40 to 60, the insertion
    // point lies 100 + 60 = 160 left of a riser or 100 + 40 = 140 right of it.
    MakeScheme(netType, {3000}, risers);
    AllowNetType(netType);
    ASSERT_TRUE(InitDrawContext(&scheme));
    drawContext().symbolGap = 100;
  }
  // A symbol measured from -40 to 60 (a copy of a symbol keeps no drawing data: all are measured anew).
  tSymbol& Put(int side, const std::string& name, int type) {
    // The returned reference points into the symbol list of that side. Tests finish with it before
    // they put another symbol on the same side, since adding to the list may move its elements.
    tSymbol& symbol = PutSymbol(0, 0, side, name);
    symbol.Type = type;
    // Both sides are gone through, not just the one that received the symbol, so the sizes are
    // valid again whichever list was copied.
    for (int k : {kLeft, kRight})
      for (tSymbol& each : scheme.GetStrang(0, 0).GetSide(k).Symbols) {
        each.Drawing.ExtMin = cad::Point3d(-40, 0, 0);
        each.Drawing.ExtMax = cad::Point3d(60, 100, 0);
      }
    return symbol;
  }
  // Gives an empty string for an id that does not open as a block reference, so a comparison with
  // a block name fails instead of reading through a null pointer.
  std::string BlockNameOf(cad::ObjectId id) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    return ref ? getBlockname(ref.get()) : std::string();
  }
  // The object stays open in ref_ after the return, so a test can check the pointer for null and
  // then go on with *ref_. The pointer is good until the next call or ref_.reset(), which close
  // the object.
  cad::BlockReference* Ref(cad::ObjectId id) {
    ref_.reset();
    ref_.emplace(id, cad::OpenMode::kForRead);
    return ref_->get();
  }
  // Being a member of the derived fixture, it is destroyed before the database held by the base,
  // so an object left open by a failed assertion is closed while its database still exists.
  std::optional<cad::ObjectPointer<cad::BlockReference>> ref_;
};

TEST_F(SchemeFinishing, SymbolsArePlacedOutwardsFromTheRiser) {
  StartScheme(0);
  AddBlock("S_1", boxEntities(-40, 0, 60, 100));
  // Worked for the left side without steps: the first symbol goes to 1000 - 160 = 840, its left
  // edge is at 800, and the second goes to 800 - 160 = 640. On the right the first goes to 2140,
  // its right edge is at 2200, and the second goes to 2340. Two steps move both symbols 400 to the
  // right, on either side of the riser.
  struct Case {
    int side, stepCount;
    double first, second;
  } cases[] = {
      {kLeft, 0, 1000 - 160, 1000 - 40 - 160 - 160},  // measured from the left edge, 40 left of it
      {kLeft, 2, 1000 - 160 + 400, 1000 - 160 + 400 - 40 - 160},
      {kRight, 0, 2000 + 140, 2000 + 140 + 60 + 140},
      {kRight, 2, 2000 + 140 + 400, 2000 + 140 + 400 + 60 + 140},
  };
  for (const Case& c : cases) {
    // A fresh riser empties both symbol lists, so indexes 0 and 1 below mean the symbols of this
    // case.
    scheme.GetStrang(0, 0) = tStrang();
    tSymbol& a = Put(c.side, "S_1", 0);
    // Extended data in its text form: group code 1001 names the application and 1070 carries a
    // 16-bit integer. It is attached to the first symbol only and looked for on that symbol's
    // reference.
    a.xData = "[]\n1001:MARVEK\n1070:7\n[ENDE_]\n";
    Put(c.side, "S_1", 0);
    scheme.GetStrang(0, 0).GetSide(c.side).Direction = static_cast<int16_t>(c.stepCount);
    scheme.GetStrangData(0).PosX = 1000;
    scheme.GetStrangData(0).EndX = 2000;
    // Extended data belongs to a registered application name, so the name is entered in the
    // drawing before the symbols are placed and their data attached.
    addRegApp("MARVEK");
    PlaceSchemeSymbols();
    const CArrayEx<tSymbol>& placed = scheme.GetStrang(0, 0).GetSide(c.side).Symbols;
    EXPECT_DOUBLE_EQ(placed[0].Drawing.InsertPoint.x, c.first) << c.side << c.stepCount;
    EXPECT_DOUBLE_EQ(placed[1].Drawing.InsertPoint.x, c.second) << c.side << c.stepCount;
    // Ref leaves the reference open in ref_, which the next two checks use. It is closed at the
    // end of the pass, before the next one changes the drawing.
    ASSERT_NE(Ref(placed[0].Drawing.BlockRefId), nullptr);
    EXPECT_DOUBLE_EQ((*ref_)->position().x, c.first);
    EXPECT_NE((*ref_)->xData("MARVEK"), nullptr);  // the symbol's data on its reference
    ref_.reset();
  }
}

TEST_F(SchemeFinishing, SymbolsBesideAConnectionSetOrValveAreSkipped) {
  StartScheme(0);
  AddBlock("S_1", boxEntities(-40, 0, 60, 100));
  // The second and third case hold the same pair 15, 16. Alone, the 16 beside the 15 is skipped;
  // with an 11 ahead of the pair the last symbol does get its place. So the outcome depends on the
  // whole row and not on the direct neighbour alone.
  struct Case {
    std::vector<int> types;
    int probe;  // index of the symbol looked at
    bool placed;
  } cases[] = {
      {{14, 15}, 1, false},
      {{15, 16}, 1, false},
      {{11, 15, 16}, 2, true},
  };
  for (const Case& c : cases) {
    scheme.GetStrang(0, 0) = tStrang();
    for (int type : c.types)
      Put(kLeft, type == 14 ? "ConnType_Einzel" : "S_1", type).xData = "[]\n1070:1\n[ENDE_]\n";
    // A skipped symbol keeps the insertion point 0, which is how the check tells the cases apart.
    // The riser at 1000 keeps a placed symbol away from 0. The block reference is no help here,
    // since it stays null in the placed case too.
    scheme.GetStrangData(0).PosX = 1000;
    PlaceSchemeSymbols();
    const tSymbol& probe = scheme.GetStrang(0, 0).GetSide(kLeft).Symbols[c.probe];
    EXPECT_EQ(probe.Drawing.InsertPoint.x != 0, c.placed) << c.types.size();
    EXPECT_TRUE(probe.Drawing.BlockRefId.isNull());
  }
}

TEST_F(SchemeFinishing, OutsideTheBuildingLiesBesideTheGrid) {
  StartScheme(0);
  // The expected 5500 is the grid's right edge at 5000 plus 500. The position is taken from the
  // grid and not from the riser, whose PosX the test leaves as it is.
  drawContext().gridExtents = cad::Extents3d(cad::Point3d(100, 0, 0), cad::Point3d(5000, 3000, 0));
  tSymbol& outside = Put(kRight, "S_1", Symbol::kOutsideBuilding);
  PlaceSchemeSymbols();
  EXPECT_DOUBLE_EQ(outside.Drawing.InsertPoint.x, 5500);
  EXPECT_TRUE(outside.Drawing.BlockRefId.isNull());
}

TEST_F(SchemeFinishing, ARingConnectionSetDrawsTheValveForColdWaterOnly) {
  StartScheme(0);
  for (const char* name : {"VV_R01", "VV_L01", "pex_starr"}) AddBlock(name, boxEntities(0, 0, 1, 1));
  // The three slots decide which block stands at which index of the manifold's id list: cold water
  // in slot 0 gives the valve, the two warm-water media give the plain piece.
  tMediumLine* slots = scheme.GetStrangData(0).MediumLines;
  slots[0].Medium = TWK;
  slots[1].Medium = TWW;
  slots[2].Medium = TWZ;
  for (int side : {kLeft, kRight}) {
    tSymbol& set = Put(side, "ConnType_Ring", Symbol::kConnType);
    DrawConnectionTypeSymbol(set, tSymbolPos(0, 0, side, set.Slot));
    const std::vector<cad::ObjectId>& ids = GetManifoldDrawData(set)->Ids;
    // The valve block is chosen against the side: a set on the left takes VV_R01, one on the right
    // VV_L01.
    EXPECT_EQ(BlockNameOf(ids[0]), side == kLeft ? "VV_R01" : "VV_L01");
    EXPECT_EQ(BlockNameOf(ids[1]), "pex_starr");
    EXPECT_EQ(BlockNameOf(ids[2]), "pex_starr");
    // The parts of a drawn set are kept in its manifold data, and the symbol's own reference stays
    // null. The stub further down is the opposite case and is found through the symbol's
    // reference.
    EXPECT_TRUE(set.Drawing.BlockRefId.isNull());
  }
  // A riser whose first slot is empty keeps a stub at the origin on layer "0".
  slots[0].Medium = 0;
  tSymbol& empty = Put(kLeft, "ConnType_Ring", Symbol::kConnType);
  DrawConnectionTypeSymbol(empty, tSymbolPos(0, 0, kLeft, empty.Slot));
  ASSERT_NE(Ref(empty.Drawing.BlockRefId), nullptr);
  EXPECT_EQ(getBlockname(ref_->get()), "pex_starr");
  EXPECT_TRUE((*ref_)->position().isEqualTo(cad::Point3d()));
  EXPECT_EQ((*ref_)->layer(), "0");
}

TEST_F(SchemeFinishing, GasMeterLabelsAndTheirFlowMonitorParts) {
  StartScheme(2);
  AddBlock("mvkGasZaehler", boxEntities(0, 0, 1, 2));
  AddBlock("mvkGasGS", boxEntities(0, 0, 1, 2));
  const cad::ObjectId meterBlock = AddBlock("G_ZAEHLER", boxEntities(0, 0, 100, 100));
  const cad::ObjectId monitorBlock = AddBlock("G_AH_GS", boxEntities(0, 0, 10, 10));
  // A second label needs both the value 2 in SafetyDevice and a drawn G_AH_GS part. With value 1
  // the part gets no label, and with value 2 but no part there is only the meter's label.
  struct Case {
    int variant;
    bool withPart;
    int labels;
  } cases[] = {{1, true, 1}, {2, true, 2}, {2, false, 1}};
  for (const Case& c : cases) {
    scheme.GetStrang(0, 0) = tStrang();
    tSymbol& meter = Put(kLeft, "G_ZAEHLER", Symbol::kGasMeter);
    meter.GasMeterData().SafetyDevice = c.variant;
    // The meter is inserted by hand, standing in for the placing step, because labels are
    // positioned from the drawn reference.
    meter.Drawing.BlockRefId = InsertSchemeBlock(meterBlock, cad::Point3d(0, 1000, 0), {}, {1, 1, 1});
    if (c.withPart)
      GetSymbolDrawData(meter)->Ids.push_back(
          InsertSchemeBlock(monitorBlock, cad::Point3d(0, 900, 0), {}, {1, 1, 1}));
    // Counted after the meter and its part are inserted, so the difference is the number of
    // labels. Entities of earlier passes stay in the drawing and are part of both counts.
    const int before = ModelSpaceCount();
    DrawSymbolLabels();
    EXPECT_EQ(ModelSpaceCount() - before, c.labels) << c.variant << c.withPart;
  }
  // The meter's own label ends 50 u below it.
  tSymbol& meter = scheme.GetStrang(0, 0).GetSide(kLeft).Symbols[0];
  cad::ObjectId label;
  InsertGasDeviceLabel(label, meter, 0);
  cad::Extents3d box;
  ASSERT_TRUE(GetBlockRefExtents(label, box));
  // The meter's box starts at its insertion height of 1000, so 950 is the upper edge of the label
  // and the label hangs below that line.
  EXPECT_NEAR(box.maxPoint().y, 1000 - 50, 1e-9);
  tSymbol bare;
  tSymbol part;
  // A symbol with no drawn parts has nothing a sub-symbol could be made from, so a null id comes
  // back.
  EXPECT_TRUE(MakeSubSymbol(bare, part, "G_AH_GS", "G_AEH_GS").isNull());
}

TEST_F(SchemeFinishing, CraftsmanLabelsFitTheirCell) {
  StartScheme(0);
  // The block is 4 wide and 2 high. At the text scale of 125 the label is 500 wide, and 25 more
  // are wanted as clearance, which makes the 525 in the table.
  AddBlock("Trinkwasser_Verbraucher_Handwerker", boxEntities(0, 0, 4, 2));
  const double s = drawContext().labelTextScale.x;  // 125
  tSymbol symbol;
  symbol.SetBlockName("S_WT");
  symbol.Drawing.InsertPoint = cad::Point3d(1000, 200, 0);
  // The room is the symbol distance in millimetres plus the symbol's width: 0.6 gives 600 + 100 =
  // 700, which holds 525, while 0.2 gives 200 + 100 = 300. The label is then narrowed to 125 * 300
  // / 525, about 71.4, and its height stays at the scale of 125.
  struct Case {
    double symbolDist, top;
    double xScale, y;
  } cases[] = {
      {0.6, 100, s, 1400},                       // room 700 for 525
      {0.2, 100, s * 300 / (4 * s + 25), 1400},  // narrowed in x only
      {0.6, 1500, s, 1540},                      // 40 above the symbol's top
  };
  for (const Case& c : cases) {
    scheme.Settings.SymbolDist = c.symbolDist;
    symbol.Drawing.ExtMin = cad::Point3d(0, 0, 0);
    symbol.Drawing.ExtMax = cad::Point3d(100, c.top, 0);
    cad::ObjectId label;
    InsertCraftsmanLabel(label, symbol, 0);
    ASSERT_NE(Ref(label), nullptr);
    EXPECT_NEAR((*ref_)->scaleFactors().x, c.xScale, 1e-9);
    EXPECT_DOUBLE_EQ((*ref_)->scaleFactors().y, s);
    EXPECT_DOUBLE_EQ((*ref_)->position().y, c.y);
    // Half the block's width is 2 units, so the label's centre lies 2 * xScale right of its
    // insertion point. The symbol reaches from 1000 to 1100, centre 1050: the full-size label is
    // inserted at 800, the narrowed one at about 907.
    EXPECT_NEAR((*ref_)->position().x + 2 * c.xScale, 1050, 1e-9);  // centred over the symbol
    ref_.reset();
  }
}

TEST_F(SchemeFinishing, MissingLabelBlocksGiveNoLabel) {
  StartScheme(1);
  tSymbol radiator;
  radiator.SetBlockName("H_HK");
  radiator.Type = Symbol::kRadiator;
  cad::ObjectId label;
  // The same id variable is used for both calls and has to be null after each. The final count of
  // 0 also shows that no entity was left behind on the way.
  InsertCraftsmanLabel(label, radiator, 0);
  EXPECT_TRUE(label.isNull());
  tSymbol meter;
  meter.Type = Symbol::kGasMeter;
  InsertGasDeviceLabel(label, meter, 0);  // neither label block nor drawn meter
  EXPECT_TRUE(label.isNull());
  EXPECT_EQ(ModelSpaceCount(), 0);
}

TEST_F(SchemeFinishing, RiserNamesStandCentredAboveTheScheme) {
  StartScheme(0, 2);
  DrawContext& ctx = drawContext();
  // Both risers are entered as drawn, and the extents are set by hand to a scheme 3000 high. Names
  // stand 100 above that top edge, hence the 3100 below.
  ctx.drawnRisers = {0, 1};
  ctx.extents.Min = cad::Point3d(0, 0, 0);
  ctx.extents.Max = cad::Point3d(5000, 3000, 0);
  scheme.GetStrangData(0).Name = "S1";
  // An empty name still produces a text entity, so there are two texts for two risers.
  scheme.GetStrangData(1).Name.clear();
  scheme.GetStrangData(0).PosX = 1000;
  scheme.GetStrangData(0).EndX = 1200;
  scheme.GetStrangData(1).PosX = 3000;
  scheme.GetStrangData(1).EndX = 3000;
  DrawRiserNames();
  std::vector<cad::ObjectId> texts;
  cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
  for (const cad::ObjectId& id : space->entityIds()) {
    cad::ObjectPointer<cad::Text> text(id, cad::OpenMode::kForRead);
    if (text) texts.push_back(id);
  }
  ASSERT_EQ(texts.size(), 2u);
  // The middle between PosX and EndX: (1000 + 1200) / 2 = 1100 for the first riser, and 3000 for
  // the second, whose two ends coincide.
  const double x[] = {1100, 3000};
  const char* names[] = {"S1", ""};
  for (int i = 0; i < 2; ++i) {
    cad::ObjectPointer<cad::Text> text(texts[i], cad::OpenMode::kForRead);
    EXPECT_EQ(text->textString(), names[i]);
    // A text that is not left-aligned is positioned by its alignment point, so this is the point
    // compared. Horizontal mode 1 means centred.
    EXPECT_TRUE(text->alignmentPoint().isEqualTo(cad::Point3d(x[i], 3100, 0)));
    EXPECT_EQ(text->horizontalMode(), 1);
    EXPECT_DOUBLE_EQ(text->height(), 125);
  }
  // The names count towards the extents. A sheet frame drawn from the extents afterwards therefore
  // encloses them.
  EXPECT_GT(ctx.extents.Max.y, 3100);
}

TEST_F(SchemeFinishing, SectionsAreColouredFromThePaletteOfTheNet) {
  StartScheme(1);
  // Each section gets a line of its own, and the colour is read back from the line in the drawing
  // rather than from the section record.
  for (int i = 0; i < 9; ++i) {
    tSection section;
    section.Values.Add(
        AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(i, 0, 0), cad::Point3d(i, 1, 0))));
    drawContext().sections.push_back(section);
  }
  ColourSections();
  cad::ObjectPointer<cad::Entity> eighth(drawContext().sections[7].Values[0], cad::OpenMode::kForRead);
  EXPECT_EQ(eighth->colorIndex(), 6);
}

TEST_F(SchemeFinishing, TheSheetFrameFitsALandscapeSheet) {
  StartScheme(0);
  // The title block's base point at its lower left corner (as the shipped one has it).
  std::vector<std::unique_ptr<cad::Entity>> title = boxEntities(0, 0, 50, 100);
  AddBlock("Schriftfeld_Handwerker", std::move(title));
  // At the label scale of 50 the title block is 2500 x 5000. The height is 1000 for the scheme +
  // 5000 + a margin of 400 at top and bottom = 6800, the width 3000 + 2 * 400 = 3800. With
  // fitting, the width becomes 6800 * 4 / 3 = 9066.7, and the additional 5266.7 is split evenly,
  // which moves the right edge from 3400 to 6033.3.
  struct Case {
    int fit;
    double width, height, right, bottom;
  } cases[] = {
      {1, 6800 * 4.0 / 3.0, 6800, 3000 + 400 + (6800 * 4.0 / 3.0 - 3800) / 2, -5400},
      {0, 3800, 6800, 3400, -5400},
  };
  for (const Case& c : cases) {
    DrawContext& ctx = drawContext();
    // DrawTitleBlock replaces the extents by those of the frame. Without this reset the second
    // case would put a frame around the first one.
    ctx.extents.Min = cad::Point3d(0, 0, 0);
    ctx.extents.Max = cad::Point3d(3000, 1000, 0);
    DrawTitleBlock(c.fit);
    // The title block fills the frame's lower right corner from inside.
    cad::Extents3d box;
    ASSERT_TRUE(GetBlockRefExtents(ctx.titleBlock, box));
    EXPECT_NEAR(box.maxPoint().x, c.right, 1e-6);
    EXPECT_NEAR(box.minPoint().y, c.bottom, 1e-6);
    EXPECT_NEAR(ctx.extents.Max.x, c.right, 1e-6);
    EXPECT_NEAR(ctx.extents.Min.y, c.bottom, 1e-6);
    EXPECT_NEAR(ctx.extents.Max.x - ctx.extents.Min.x, c.width, 1e-6);
    EXPECT_NEAR(ctx.extents.Max.y - ctx.extents.Min.y, c.height, 1e-6);
  }
  // A wide scheme gets a taller frame.
  DrawContext& ctx = drawContext();
  ctx.extents.Min = cad::Point3d(0, 0, 0);
  ctx.extents.Max = cad::Point3d(30000, 1000, 0);
  DrawTitleBlock(1);
  // The width of 30000 + 2 * 400 = 30800 now decides: at 4 to 3 it asks for a height of 23100,
  // more than the 6800 the content needs.
  EXPECT_NEAR(ctx.extents.Max.y - ctx.extents.Min.y, 30800 * 0.75, 1e-6);
}

// A title block whose base point lies elsewhere (here inside it) still goes into the corner by its
// extents; one wider than the scheme widens the frame to the left.
TEST_F(SchemeFinishing, TheTitleBlockGoesInsideTheFrameByItsExtents) {
  StartScheme(0);
  // The box is 200 x 60 with the base point 30 from its left and 10 from its lower edge. Placing
  // it as if the base point were the corner would miss the frame's edges by these amounts times
  // the scale.
  AddBlock("Schriftfeld_Handwerker", boxEntities(-30, -10, 170, 50));
  DrawContext& ctx = drawContext();
  ctx.extents.Min = cad::Point3d(0, 0, 0);
  ctx.extents.Max = cad::Point3d(3000, 1000, 0);
  DrawTitleBlock(0);
  cad::Extents3d box;
  ASSERT_TRUE(GetBlockRefExtents(ctx.titleBlock, box));
  const double width = 200 * ctx.labelScale.x;
  EXPECT_NEAR(box.maxPoint().x, ctx.extents.Max.x, 1e-6);
  EXPECT_NEAR(box.minPoint().y, ctx.extents.Min.y, 1e-6);
  EXPECT_GE(box.minPoint().x, ctx.extents.Min.x - 1e-6);
  // The frame is as wide as the larger of the scheme with margins (3800) and the title block. At a
  // label scale of 50 the block is 10000 wide and decides.
  EXPECT_NEAR(ctx.extents.Max.x - ctx.extents.Min.x, std::max(3800.0, width), 1e-6);
}

TEST_F(SchemeFinishing, TheLogoFillsItsAreaAndAnotherReaderReadsIt) {
  StartScheme(0);
  std::vector<std::unique_ptr<cad::Entity>> title = boxEntities(0, 0, 50, 100);
  // The two points mark opposite corners of the logo area inside the title block. The upper right
  // one comes first, so the area must not depend on their order.
  title.push_back(std::make_unique<cad::Point>(cad::Point3d(40, 40, 0)));
  title.push_back(std::make_unique<cad::Point>(cad::Point3d(10, 10, 0)));
  AddBlock("Schriftfeld_Handwerker", std::move(title));
  schemetest::HeatingDeskDouble desk(nullptr, 0);
  desk.printLayout = dir_ / "logo.png";
  // No picture yet: the sheet without a logo.
  drawContext().extents.Max = cad::Point3d(3000, 1000, 0);
  drawContext().extents.Min = cad::Point3d(0, 0, 0);
  DrawTitleBlock(0);
  const int withoutLogo = ModelSpaceCount();
  ASSERT_TRUE(gfx::Bitmap(20, 10).SavePng(desk.printLayout));  // twice as wide as high
  drawContext().extents.Max = cad::Point3d(3000, 1000, 0);
  drawContext().extents.Min = cad::Point3d(0, 0, 0);
  DrawTitleBlock(0);
  // Nothing of the first sheet is removed, so the second call adds the same entities again and one
  // image: n becomes 2n + 1.
  EXPECT_EQ(ModelSpaceCount(), 2 * withoutLogo + 1);
  cad::ObjectId first, again;
  // Asking twice for the same path has to give one shared image definition, not a second entry.
  GetRasterImageDef(first, desk.printLayout);
  GetRasterImageDef(again, desk.printLayout);
  EXPECT_FALSE(first.isNull());
  EXPECT_EQ(first, again);

  const std::string path = dir_ / "sheet.dxf";
  ASSERT_EQ(db_->saveAsDxf(path), cad::eOk);
  // The file is read by ezdxf so that the export is not judged by the code that wrote it. DXF
  // stores the image's size per pixel, hence the multiplication by the pixel counts. Error output
  // is merged in, so a failure of Python shows up in the compared text.
  const std::string cmd =
      "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
      "i=d.modelspace().query('IMAGE')[0]; "
      "print('%g %g %g %g' % (i.dxf.insert.x, i.dxf.insert.y, i.dxf.u_pixel.x*i.dxf.image_size.x, "
      "i.dxf.v_pixel.y*i.dxf.image_size.y), i.image_def.dxf.filename == sys.argv[2])\" \"" +
      path + "\" \"" + desk.printLayout + "\" 2>&1";
  // Closes the pipe on leaving the test. If the command cannot be started, the pointer is null,
  // nothing is read and the comparison with the expected line fails.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  // Output longer than the buffer arrives in pieces and is joined in out. In the expected line, x
  // is 900 + 500 + 150 = 1550; the area's centre is at -5400 + 1250 = -4150, and half the
  // picture's height below it gives -4450.
  std::array<char, 512> buffer;
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  // Area (500..2000)^2 from the block at (900, -5400) (its right edge on the frame at 3400), less a
  // tenth each side: 1200 wide, the picture 1200 x 600 centred in height.
  EXPECT_EQ(out, "1550 -4450 1200 600 True\n");
}

TEST_F(SchemeFinishing, NoTitleBlockNoSheet) {
  StartScheme(0);
  const int before = ModelSpaceCount();
  DrawTitleBlock(1);
  EXPECT_EQ(ModelSpaceCount(), before);
  EXPECT_TRUE(drawContext().titleBlock.isNull());
}

// A marker is the unit block at a scale of 100, so it covers 50 in each direction from a line end,
// and ends 50 apart overlap.
TEST_F(SchemeFinishing, OverlappingMarkersAreFlippedOrShrunk) {
  const cad::Extents3d unit(cad::Point3d(0, 0, 0), cad::Point3d(1, 1, 0));
  EXPECT_TRUE(
      ExtentsOverlap(unit, cad::Extents3d(cad::Point3d(1, 0, 0), cad::Point3d(2, 1, 0))));  // touching
  EXPECT_FALSE(ExtentsOverlap(unit, cad::Extents3d(cad::Point3d(1.5, 0, 0), cad::Point3d(2, 1, 0))));

  StartScheme(1);
  // Without open ends the marker file is not even looked for.
  MarkOpenLineEnds();
  EXPECT_EQ(ModelSpaceCount(), 0);
  AddBlock("Error", boxEntities(-0.5, -0.5, 0.5, 0.5));
  const cad::ObjectId layer = GetPipeLayer(VL);
  // Unchanged, the corner would land 50 right of and 50 above the line end. For the end (0, 50)
  // that is (50, 100), mirrored (50, 0); for (1050, 0) it is (1100, 50), mirrored (1000, 50). For
  // (2030, 30) half size gives 25 instead of 50, so (2055, 55).
  struct Case {
    cad::Point3d a, b;
    cad::Point3d corner;  // where the block's corner (0.5, 0.5) of the second marker lands
  } cases[] = {
      {{0, 0, 0}, {0, 50, 0}, {50, 0, 0}},           // one above the other: mirrored about its horizontal
      {{1000, 0, 0}, {1050, 0, 0}, {1000, 50, 0}},   // side by side: about its vertical
      {{2000, 0, 0}, {2030, 30, 0}, {2055, 55, 0}},  // offset both ways: half size
  };
  for (const Case& c : cases) {
    auto line = std::make_unique<cad::Line>(c.a, c.b);
    line->setLayer(layer);
    AddToModelSpace(std::move(line));
  }
  // A third marker over the first two is changed once, by the first: offset both ways, half size.
  auto third = std::make_unique<cad::Line>(cad::Point3d(20, 20, 0), cad::Point3d(20, 3000, 0));
  third->setLayer(layer);
  AddToModelSpace(std::move(third));
  // The index is built once all four lines are in the drawing, and the ends are marked after that.
  SchemeConnector::Instance()->IndexDrawing();
  MarkOpenLineEnds();
  std::vector<cad::ObjectId> markers;
  cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
  for (const cad::ObjectId& id : space->entityIds())
    if (cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead); ref) markers.push_back(id);
  space.close();
  // Four lines with two open ends each. Markers follow the order of the lines, so line i has the
  // markers 2i and 2i + 1, and the third marker over the first pair is number 6.
  ASSERT_EQ(markers.size(), 8u);
  ASSERT_NE(Ref(markers[6]), nullptr);
  // Halved once, the corner lies 25 from (20, 20), at (45, 45). A second halving because of the
  // marker at (0, 50) would give 32.5.
  EXPECT_TRUE(
      (*ref_)->blockTransform().transform(cad::Point3d(0.5, 0.5, 0)).isEqualTo(cad::Point3d(45, 45, 0)));
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_NE(Ref(markers[2 * i + 1]), nullptr);
    EXPECT_EQ((*ref_)->layer(), "Report");
    const cad::Point3d corner = (*ref_)->blockTransform().transform(cad::Point3d(0.5, 0.5, 0));
    EXPECT_TRUE(corner.isEqualTo(cases[i].corner)) << i << ": " << corner.x << ", " << corner.y;
  }
}

TEST_F(SchemeFinishing, SectionValuesAreWrittenAsExtendedData) {
  StartScheme(0);
  const cad::ObjectId line =
      AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(), cad::Point3d(1, 0, 0)));
  WriteSectionValueXData(0, line);
  {
    // The inner scope closes the line again before the next call has to open it for writing. A
    // value of 0 leaves no extended data at all.
    cad::ObjectPointer<cad::Entity> entity(line, cad::OpenMode::kForRead);
    EXPECT_EQ(entity->xData(), nullptr);
  }
  WriteSectionValueXData(2.5, line);
  cad::ObjectPointer<cad::Entity> entity(line, cad::OpenMode::kForRead);
  const std::vector<cad::ResItem> items = cad::itemsFromChain(entity->xData("MARVEK").get());
  std::vector<int> codes;
  for (const cad::ResItem& item : items) codes.push_back(item.restype);
  // The codes in DXF terms: application name, opening brace, three strings, closing brace, handle,
  // 16-bit integer, point and binary data. A reader that goes by position depends on this order.
  EXPECT_EQ(codes, (std::vector<int>{1001, 1002, 1000, 1000, 1000, 1002, 1005, 1070, 1011, 1004}));
  const cad::Bytes& bytes = std::get<cad::Bytes>(items.back().value);
  ASSERT_EQ(bytes.size(), 26u);
  // The value is stored as a 4-byte float at the start of the 26 bytes, and a 16-bit 2 sits at
  // byte 16. Copying with memcpy avoids reading through a pointer that may not be aligned.
  float value = 0;
  int16_t two = 0;
  std::memcpy(&value, bytes.data(), 4);
  std::memcpy(&two, bytes.data() + 16, 2);
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_EQ(two, 2);
}

TEST_F(SchemeFinishing, SectionRecordsFollowSplitsAndJoins) {
  StartScheme(0);
  auto line = [this](double y0, double y1) {
    return AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(0, y0, 0), cad::Point3d(0, y1, 0)));
  };
  const cad::ObjectId a = line(0, 1000), b = line(1000, 2000), c = line(2000, 2200);
  tSection section;
  section.Length = 4;
  section.Dim[0] = 20;
  EXPECT_TRUE(JoinSectionRecords(a, b));  // no records: nothing to join
  EXPECT_TRUE(drawContext().sections.empty());
  AddSectionRecord(TWK, section, a, 1);
  RegisterRiserLine(a);
  // The new piece gets a record of its own with the dimensions of the split one but length 0.
  // Copying the length too would count the same pipe twice.
  OnLineSplit(a, b);
  const std::vector<tSection>& records = drawContext().sections;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].LineId, b);
  EXPECT_EQ(records[1].Dim[0], 20);
  EXPECT_EQ(records[1].Length, 0);
  OnLineSplit(a, c);
  // A new piece is put directly behind the one it was cut from: {a, b} becomes {a, c, b} when a is
  // split again.
  EXPECT_EQ(drawContext().lineGroups[0], (std::vector<cad::ObjectId>{a, c, b}));
  std::vector<cad::ObjectId> pieces;
  // The storey band 0..2050 overlaps the third line by 50 only.
  EXPECT_EQ(CollectRiserPieces({a, b, c}, 0, 2050, pieces), 2);
  EXPECT_EQ(CollectRiserPieces({a, b, c}, 0, 2150, pieces), 3);  // 150 counts
}

TEST_F(SchemeFinishing, RiserLinesGiveTheirStoreySectionToTheMiddlePiece) {
  StartScheme(0);
  scheme.GetStorey(0).BaseLevel = 0;
  scheme.GetStorey(0).CeilingLevel = 3000;
  tStrangData& data = scheme.GetStrangData(0);
  scheme.GetStrang(0, 0).Section.Length = 3;
  scheme.GetStrang(0, 0).Section.Dim[0] = 25;
  scheme.GetStrang(0, 0).Section.Dim[1] = 20;
  const cad::ObjectId layer = AddLayer("P");
  auto line = [&](double y0, double y1) {
    return AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(0, y0, 0), cad::Point3d(0, y1, 0)), "P");
  };
  (void)layer;
  const cad::ObjectId low = line(0, 1000), middle = line(1000, 2000), high = line(2000, 3000);
  const cad::ObjectId waste = line(0, 3000);
  data.MediumLines[0].Medium = TWK;
  data.MediumLines[0].LineId = low;
  data.MediumLines[3].Medium = SW;
  data.MediumLines[3].LineId = waste;
  RegisterRiserLine(low);
  // Splitting off the upper piece first and the middle one second leaves the group in the order
  // low, middle, high, since a new piece goes directly behind the split one.
  OnLineSplit(low, high);
  OnLineSplit(low, middle);
  RegisterRiserLine(waste);
  AssignRiserSections();
  // The storey's length of 3 is given to one piece, the middle one, and the others keep 0, so the
  // sum over the riser stays 3. The dimension of slot 0 reaches the outer pieces as well.
  EXPECT_DOUBLE_EQ(drawContext().sections[FindSectionRecord(middle)].Length, 3);
  EXPECT_DOUBLE_EQ(drawContext().sections[FindSectionRecord(low)].Length, 0);
  EXPECT_EQ(drawContext().sections[FindSectionRecord(high)].Dim[0], 25);
  ASSERT_GE(FindSectionRecord(waste), 0);  // the waste-water slot behind the empty ones
  EXPECT_EQ(drawContext().sections[FindSectionRecord(waste)].Medium, SW);
}

TEST_F(SchemeFinishing, FittingPassesRunPerNetType) {
  // Turns a list of passes into one line for comparison: r or f for restricted or not, + or - for
  // the crossing switch, then the media run together. "f-TWWTWZ" is an unrestricted pass without
  // the switch over TWW and TWZ.
  auto describe = [](const std::vector<FittingPass>& passes) {
    std::string text;
    for (const FittingPass& pass : passes) {
      text += pass.restricted ? "r" : "f";
      text += pass.crossingSwitch ? "+" : "-";
      for (const std::string& medium : pass.media) text += medium;
      text += " ";
    }
    return text;
  };
  // Connection mode 2 turns the crossing switch off and puts restricted passes ahead of the
  // unrestricted ones. Branch mode 1 puts a restricted waste-water pass first. Net type 3 has no
  // passes, so an empty list is a valid answer.
  struct Case {
    int netType, connMode, branchMode;
    const char* passes;
  } cases[] = {
      {1, 1, 0, "f+VL f+RL "},
      {1, 2, 0, "r-VL r-RL f+VL f+RL "},
      {0, 2, 0, "r-TWK r-TWW f-TWK f-TWWTWZ f-SWSWL "},
      {0, 0, 1, "r+SWSWL f+TWK f+TWWTWZ f+SWSWL "},
      {2, 2, 0, "r-GAS f-GAS "},
      {3, 2, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describe(FittingPassesOf(c.netType, c.connMode, c.branchMode)), c.passes) << c.netType;
}

TEST_F(SchemeFinishing, SymbolPositionsRunFromLeftToRight) {
  // Slots count outwards from the riser: on the left slot 3 comes before slot 1, on the right 1
  // before 2, and the left side comes before the right. The second number outranks side and slot,
  // while the 5 in first place does not push its position back.
  struct Case {
    tSymbolPos a, b;
    bool before;
  } cases[] = {
      {{0, 0, kLeft, 3}, {0, 0, kLeft, 1}, true},   {{0, 0, kLeft, 1}, {0, 0, kRight, 5}, true},
      {{0, 0, kRight, 1}, {0, 0, kRight, 2}, true}, {{5, 0, kRight, 1}, {0, 1, kLeft, 9}, true},
      {{0, 1, kLeft, 1}, {0, 0, kRight, 1}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSymbolPosBefore(c.a, c.b), c.before);
}

}  // namespace
