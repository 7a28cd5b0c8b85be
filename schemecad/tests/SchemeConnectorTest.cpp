// The connection layer: pipe types, connection points, routes, joins, manifolds and boxes, the
// drawing index and pipe runs.
#include "DrawContext.h"
#include "DrawingFiles.h"
#include "ModulePaths.h"
#include "SchemeConnector.h"
#include "SchemeDrawingUtils.h"
#include "SchemeFixture.h"
#include "cad/ResBuf.h"
#include "sketchport/Sketchport.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

using ConnTypes::AttrList;
using ConnTypes::tAttrData;

// One connection point of a test block: the attribute's tag, its position in block coordinates and
// its text, which can add a medium to the type that the tag gives.
struct PointDef {
  PointDef(std::string t, cad::Point3d p, std::string s = {})
      : tag(std::move(t)), at(p), text(std::move(s)) {}
  std::string tag;
  cad::Point3d at;
  std::string text;
};

// Module paths, draw context and the connector are global, so SetUp saves or fills them and
// TearDown puts them back. The connector is reset before the base class tears down, so its marks
// and boxes do not carry over into the next test.
class ConnectorTest : public schemetest::SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    savedPaths_ = getModulePaths();
    getModulePaths().initFromPath(SCHEMECAD_MODULE);
    // The folder is built from supportFolder, so the module paths have to be initialised first.
    drawContext().symbolFolder = getModulePaths().supportFolder + "Symbol Toolbars/Sanitaer/Symbols/";
    connector().Reset();
  }
  void TearDown() override {
    connector().Reset();
    drawContext() = DrawContext();
    getModulePaths() = savedPaths_;
    SchemeSettingsTest::TearDown();
  }
  static SchemeConnector& connector() { return *SchemeConnector::Instance(); }

  // A block of that name (made once) whose connection points are the attribute definitions given,
  // referenced at the position.
  cad::ObjectId Symbol(const std::string& name, const std::vector<PointDef>& points, cad::Point3d at = {}) {
    // The definition is looked up by name first, and if it exists the points argument is ignored.
    // That is why later calls for the same name may pass an empty list and still get a block with
    // connection points.
    cad::ObjectId blockId;
    {
      cad::ObjectPointer<cad::SymbolTable> blocks(db_->blockTableId(), cad::OpenMode::kForRead);
      blocks->getAt(name, blockId);
    }
    if (blockId.isNull()) {
      std::vector<std::unique_ptr<cad::Entity>> entities;
      for (const PointDef& p : points) {
        auto def = std::make_unique<cad::AttributeDefinition>();
        def->setTag(p.tag);
        def->setPosition(p.at);
        def->setTextString(p.text);
        def->setAttributeFlags(1);
        entities.push_back(std::move(def));
      }
      blockId = AddBlock(name, std::move(entities));
    }
    cad::ObjectId ref;
    insertBlockReference(ref, blockId, {}, {at.x, at.y, at.z}, 0, {1, 1, 1}, {0, 0, 1}, "*Model_Space",
                         nullptr);
    return ref;
  }
  cad::ObjectId FileBlock(const std::string& path, cad::Point3d at, double scale = 1) {
    cad::ObjectId ref;
    insertBlockFromFile(ref, path, {}, {at.x, at.y, at.z}, 0, {scale, scale, scale}, {0, 0, 1},
                        "*Model_Space", nullptr);
    return ref;
  }
  cad::ObjectId Line(cad::Point3d a, cad::Point3d b, const char* layer = nullptr) {
    return AddToModelSpace(std::make_unique<cad::Line>(a, b), layer);
  }
  cad::ObjectId Polyline(std::vector<cad::Point2d> points) {
    auto polyline = std::make_unique<cad::Polyline>();
    for (const cad::Point2d& p : points) polyline->addVertexAt(polyline->numVerts(), p);
    return AddToModelSpace(std::move(polyline));
  }
  // Used points are listed as well as open ones, so an index into the result stays the same after
  // a point is marked. CollectOpenPoints is the call that leaves used points out.
  AttrList Points(cad::ObjectId block, int mask = 65535) {
    AttrList list;
    connector().GetConnectionPoints(block, mask, true, list);
    return list;
  }
  // Gives an empty name if the id does not open as a block reference, so CountBlocks can walk
  // lines and polylines in model space without counting them.
  std::string BlockName(cad::ObjectId ref) {
    cad::ObjectPointer<cad::BlockReference> r(ref, cad::OpenMode::kForRead);
    return r ? r->blockName() : std::string();
  }
  // Erases the entities but leaves the block definitions, so Symbol reuses them afterwards. The
  // connector's marks are not touched here; tests that need them gone call Reset too.
  void ModelSpaceErase() {
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    ElementeLoeschen(space->entityIds());
  }
  int CountBlocks(const std::string& name) {
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    int count = 0;
    for (cad::ObjectId id : space->entityIds()) count += BlockName(id) == name;
    return count;
  }

  mvkModulePaths savedPaths_;
};

TEST_F(ConnectorTest, EveryDrawingStartsWithItsSettingsAndNoMarks) {
  EXPECT_EQ(connector().DrawingType(), 1);
  EXPECT_EQ(connector().BoxScale(), 20.0);
  const cad::ObjectId symbol = Symbol("S", {{"KW", {0, 0, 0}}});
  const cad::ObjectId attribute = Points(symbol)[0].Attribute;
  // A mark and a box are made under the old settings so that the last two checks can show that
  // starting a drawing drops both.
  connector().MarkConnected(attribute);
  ASSERT_FALSE(connector().GetBox(attribute, {}, 0, {}).isNull());
  const int type = 3;
  const double unit = 2, scale = 10;
  vars_->addInt("MCDB_ZEICHNUNGSTYP", &type, kVarsDrawing);
  vars_->addDouble("ZEICHNUNGSEINHEIT", &unit, kVarsDrawing);
  vars_->addDouble("FITSCALE", &scale, kVarsDrawing);
  // The variables must be stored before this call, since the connector takes its drawing type and
  // unit from them when the context is reset.
  ResetDrawContext();
  EXPECT_EQ(connector().DrawingType(), 3);
  EXPECT_EQ(connector().Unit(), 2.0);
  EXPECT_EQ(connector().BoxScale(), 20.0);
  EXPECT_FALSE(connector().IsConnected(attribute));
  EXPECT_TRUE(connector().FindBox(attribute).isNull());
}

TEST_F(ConnectorTest, AttributesAreClassifiedIntoPipeTypes) {
  // Type is a bit mask and box tells whether the point needs a box. VL gives 1, and the A in VLA
  // adds the box but leaves the type alone. P1 is a through point, 1024, and its text can add a
  // medium: RL adds 2 for 1026, while XL, A and QQ add nothing.
  struct Case {
    PointDef def;
    int type;
    int box;
  } cases[] = {
      {{"VLA", {0, 0, 0}, ""}, 1, 1},     {{"VL", {1, 0, 0}, ""}, 1, 0},
      {{"VLT", {2, 0, 0}, ""}, 0, 0},     {{"P1", {3, 0, 0}, "RL"}, 1026, 0},
      {{"P1", {4, 0, 0}, "XL"}, 1024, 0}, {{"P1", {5, 0, 0}, "A"}, 1024, 0},
      {{"P1", {6, 0, 0}, "QQ"}, 1024, 0}, {{"X1", {7, 0, 0}, ""}, 0, 0},
      {{"RLV_VE1", {8, 0, 0}, ""}, 2, 0}, {{"SWP", {9, 0, 0}, ""}, 0, 0},
      {{"G_1", {10, 0, 0}, ""}, 8192, 0},
  };
  std::vector<PointDef> defs;
  for (const Case& c : cases) defs.push_back(c.def);
  const cad::ObjectId block = Symbol("ALL", defs);
  cad::ObjectPointer<cad::BlockReference> ref(block, cad::OpenMode::kForRead);
  // The reference has one attribute per definition in the same order, so index i pairs an
  // attribute with its row.
  ASSERT_EQ(ref->attributeIds().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    cad::ObjectPointer<cad::Attribute> attribute(ref->attributeIds()[i], cad::OpenMode::kForRead);
    EXPECT_EQ(connector().ClassifyAttribute(*attribute.get()), cases[i].type) << cases[i].def.tag << i;
  }
  ref.close();
  const AttrList all = Points(block);
  ASSERT_EQ(all.GetSize(), 8);  // the typed ones (VLT, X1, SWP are none)
  EXPECT_EQ(all[0].Box, 1);
  EXPECT_EQ(all[1].Box, 0);
  // The block's types are its points' types combined with OR, so 1026 adds no bit beyond 2 and
  // 1024.
  EXPECT_EQ(connector().GetBlockPipeTypes(block), 1 | 2 | 1024 | 8192);
  EXPECT_EQ(connector().MediumKeyOfType(16), "TWW");
  // The value 3 mixes bits 1 and 2, so no single medium key fits and the result is empty.
  EXPECT_EQ(connector().MediumKeyOfType(3), "");
}

TEST_F(ConnectorTest, TheRingLineTakesColdWaterAndItsOpenPointsHotWaterToo) {
  const cad::ObjectId block = Symbol("TW", {{"KW", {0, 0, 0}}, {"WW", {10, 0, 0}}});
  AttrList list;
  // Mask 4 is the ring line. Here it accepts the cold point of type 8 and not the hot one of type
  // 16, whereas CollectOpenPoints below returns both.
  EXPECT_EQ(connector().GetConnectionPoints(block, 4, false, list), 1);
  EXPECT_EQ(list[0].Type, 8);
  // 24 is 8 + 16: sharing the cold water bit is enough, while 16 alone does not match.
  EXPECT_TRUE(IsPipeTypeCompatible(4, 24, false, true));
  EXPECT_FALSE(IsPipeTypeCompatible(4, 16, false, true));
  EXPECT_EQ(connector().CollectOpenPoints(block, 4, false, list), 2);
  // A null block gives -1 rather than 0, which sets it apart from a block without a matching
  // point.
  EXPECT_EQ(connector().GetConnectionPoints(cad::ObjectId(), 4, false, list), -1);
}

TEST_F(ConnectorTest, RecordSearches) {
  AttrList list;
  const cad::Point3d far(1e6, 0, 0);
  EXPECT_EQ(SchemeConnector::FindNearestRecord(list, far), -1);
  EXPECT_EQ(list.Find(tAttrData{}), -1);
  const cad::ObjectId a = Line({0, 0, 0}, {1, 0, 0}), b = Line({0, 1, 0}, {1, 1, 0});
  list.Add({8, a, {0, 0, 0}, 0});
  EXPECT_EQ(SchemeConnector::FindNearestRecord(list, far), 0);
  list.Add({16, b, {5, 0, 0}, 0});
  list.Add({32, a, {9, 0, 0}, 1});
  // Find compares the attribute id; the type 0 and the position (7, 7, 7) differ from the stored
  // record and do not matter.
  EXPECT_EQ(list.Find({0, a, {7, 7, 7}, 0}), 0);
  // The third argument is the index to start from. From 2 the second record of a is found, b at
  // index 1 is passed over, and 3 lies past the end and gives -1.
  EXPECT_EQ(list.Find({0, a, {}, 0}, nullptr, 2, true), 2);
  EXPECT_EQ(list.Find({0, b, {}, 0}, nullptr, 2), -1);
  EXPECT_EQ(list.Find({0, a, {}, 0}, nullptr, 3), -1);
  // From x = 6 the records at 0, 5 and 9 are 6, 1 and 3 away, so index 1 wins. There is no cut-off
  // distance in the earlier check either, where a point a million units away still finds the
  // single record.
  EXPECT_EQ(SchemeConnector::FindNearestRecord(list, {6, 0, 0}), 1);
}

// The routed polyline as another DXF reader sees it: vertices with bulges, then the arcs' radii.
std::string readBackRoute(const std::string& path) {
  // The script prints two lines per polyline, the vertices as x,y,bulge and then the arc radii; a
  // route without arcs leaves the second line empty. It needs /usr/bin/python3 with ezdxf
  // installed.
  const std::string script =
      "import ezdxf,sys\n"
      "doc=ezdxf.readfile(sys.argv[1])\n"
      "for e in doc.modelspace().query('LWPOLYLINE'):\n"
      "  print(' '.join('%g,%g,%.4f'%(x,y,b) for x,y,s,w,b in e.get_points()))\n"
      "  print(' '.join('%g'%a.dxf.radius for a in e.virtual_entities() if a.dxftype()=='ARC'))\n";
  const std::string scriptPath = path + ".py";
  std::ofstream(scriptPath) << script;
  std::string out;
  // Error output is merged into the text, so a failing script shows up in the comparison instead
  // of as an empty string.
  if (FILE* pipe = popen(("/usr/bin/python3 '" + scriptPath + "' '" + path + "' 2>&1").c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

TEST_F(ConnectorTest, RoutesRunOrthogonallyWithRoundedBends) {
  // A route leaves a vertically to the level, crosses and goes on vertically to b. A quarter arc
  // has bulge tan(22.5°) = 0.4142, negative when clockwise. With 200 across, the radius is 50 and
  // the first arc runs from (0, 50) to (50, 100). With 30 across it drops to 30, and as each arc
  // takes the full width the route steps back from (30, 100) to (0, 100). With 8 across the
  // corners stay sharp.
  struct Case {
    cad::Point3d a, b;
    double level;
    const char* expected;
  } cases[] = {
      {{0, 0, 0},
       {200, 200, 0},
       100,
       "0,0,0.0000 0,50,-0.4142 50,100,0.0000 150,100,0.4142 200,150,0.0000 200,200,0.0000\n50 50\n"},
      {{200, 200, 0},
       {0, 0, 0},
       100,
       "200,200,0.0000 200,150,-0.4142 150,100,0.0000 50,100,0.4142 0,50,0.0000 0,0,0.0000\n50 50\n"},
      {{0, 200, 0},
       {200, 0, 0},
       100,
       "0,200,0.0000 0,150,0.4142 50,100,0.0000 150,100,-0.4142 200,50,0.0000 200,0,0.0000\n50 50\n"},
      {{0, 0, 0}, {8, 200, 0}, 100, "0,0,0.0000 0,100,0.0000 8,100,0.0000 8,200,0.0000\n\n"},
      {{0, 0, 0},
       {30, 200, 0},
       100,
       "0,0,0.0000 0,70,-0.4142 30,100,0.0000 0,100,0.4142 30,130,0.0000 30,200,0.0000\n30 30\n"},
  };
  for (const Case& c : cases) {
    // The script prints whatever polylines the file holds, so the previous route has to go first.
    ModelSpaceErase();
    ASSERT_FALSE(connector().DrawRoute(c.a, c.b, c.level, {}).isNull());
    const std::string path = dir_ / "route.dxf";
    ASSERT_EQ(db_->saveAsDxf(path), cad::eOk);
    EXPECT_EQ(readBackRoute(path), c.expected) << c.b.x;
  }
}

TEST_F(ConnectorTest, UsedPointsAreNotJoinedAgain) {
  cad::ObjectId a = Symbol("A", {{"VL", {0, 0, 0}}}), b = Symbol("B", {{"VL", {0, 0, 0}}}, {100, -100, 0});
  // The first join marks both ends as used, which is what makes the same call fail directly
  // afterwards, also by way of ConnectSymbols.
  EXPECT_FALSE(connector().Connect(a, b, 1, -50, {}).isNull());
  EXPECT_TRUE(connector().Connect(a, b, 1, -50, {}).isNull());
  EXPECT_TRUE(connector().ConnectSymbols(a, b, true, 1, -50, {}).isNull());
  EXPECT_TRUE(connector().Connect(a, b, 2, -50, {}).isNull());  // no return connection at all
  // The symbol's one VL point is already used, so joining it to itself finds nothing.
  EXPECT_TRUE(connector().ConnectSymbols(a, a, true, 1, -50, {}).isNull());
}

TEST_F(ConnectorTest, TheTwinBoxSymbolJoinsItsBoxesWhicheverSymbolComesFirst) {
  for (bool aFirst : {true, false}) {
    ModelSpaceErase();
    // Erasing the drawing does not clear the connector, so marks and boxes of the first pass are
    // dropped before the symbols are built again.
    connector().Reset();
    cad::ObjectId a = Symbol("TAP", {{"KW", {0, 0, 0}}}, {0, -300, 0});
    const cad::ObjectId twin = Symbol("S_63", {{"KWA", {0, 0, 0}}, {"KWA2", {200, 0, 0}}});
    EXPECT_FALSE(connector().ConnectSymbols(a, twin, aFirst, 8, -100, {}).isNull());
    EXPECT_EQ(CountBlocks("Dose"), 2) << aFirst;
    AttrList open;
    connector().CollectOpenPoints(twin, 8, false, open);
    // Two boxes with three points each make 6. The join between the boxes uses one point on each,
    // the tap's pipe one more, leaving 3.
    EXPECT_EQ(open.GetSize(), 6 - 2 - 1) << aFirst;  // the tap's pipe and the join between the boxes
  }
}

TEST_F(ConnectorTest, AFullManifoldIsReplacedByTheNextVariant) {
  cad::ObjectId manifold = FileBlock(drawContext().symbolFolder + "VV_R01.dwg", {0, 0, 0});
  ASSERT_EQ(BlockName(manifold), "VV_R01");
  cad::ObjectId first = Symbol("TAP", {{"KW", {0, 0, 0}}}, {-30, -200, 0});
  // The definition of TAP exists from the line above, so the empty list still gives a symbol with
  // its KW point.
  cad::ObjectId second = Symbol("TAP", {}, {-60, -200, 0});
  connector().MarkConnected(Points(manifold)[0].Attribute);  // the inlet, joined to its riser
  EXPECT_FALSE(connector().ConnectSymbols(manifold, first, true, 8, -100, {}).isNull());
  // Connect replaces the id in manifold with that of the new block, so the old one is kept aside
  // to check that it was erased.
  const cad::ObjectId old = manifold;
  // The inlet is marked and the first tap holds the outlet, so no point is open. The connector
  // swaps VV_R01 for VV_R02 and joins the second tap to the outlet gained.
  EXPECT_FALSE(connector().Connect(manifold, second, 8, -100, {}).isNull());
  EXPECT_NE(manifold, old);
  EXPECT_TRUE(old.isErased());
  EXPECT_EQ(BlockName(manifold), "VV_R02");
  // Inlet and both outlets are used now: the marks of the old block moved to the new one.
  AttrList open;
  EXPECT_EQ(connector().CollectOpenPoints(manifold, 8, false, open), 0);
  EXPECT_EQ(Points(manifold).GetSize(), 3);
}

TEST_F(ConnectorTest, ManifoldVariantFiles) {
  // The symbol folder is moved to the test directory so that exactly the three variants written
  // below exist.
  drawContext().symbolFolder = dir_ / "symbols/";
  std::filesystem::create_directories(dir_ / "symbols/Fittings");
  for (const char* name : {"VV_K05", "VV_K11", "VDV_302"}) {
    cad::Database file;
    cad::ObjectPointer<cad::BlockTableRecord> space(file.modelSpaceId(), cad::OpenMode::kForWrite);
    cad::ObjectId id;
    space->appendAcDbEntity(id, std::make_unique<cad::Line>(cad::Point3d(0, 0, 0), cad::Point3d(1, 0, 0)));
    space.close();
    ASSERT_EQ(file.saveAsDxf(dir_ / ("symbols/Fittings/" + std::string(name) + ".dxf")), cad::eOk);
  }
  // The blocks below are inserted into the fixture's drawing, so it is made the working one after
  // the temporary databases are gone.
  cad::setWorkingDatabase(db_.get());
  // The number in the name is raised by extra and keeps two digits: K04 with 1 gives K05, with 7
  // gives K11. VDV_3 ends in a single digit, and 2 is written after it as 02. A null result means
  // refusal: VV_K04 with 2 would need VV_K06, which was not written. The block must then stay as
  // it was.
  struct Case {
    const char* name;
    int extra;
    const char* result;
  } cases[] = {{"VV_K04", 1, "VV_K05"}, {"VV_K04", 7, "VV_K11"}, {"VDV_3", 2, "VDV_302"},
               {"VVK04", 1, nullptr},   {"VV_K04", 2, nullptr},  {"VV_K04", 0, nullptr}};
  for (const Case& c : cases) {
    cad::ObjectId block = Symbol(c.name, {}, {5, 6, 0});
    const cad::ObjectId old = block;
    EXPECT_EQ(connector().ExtendManifold(block, c.extra), c.result != nullptr) << c.name << c.extra;
    EXPECT_EQ(BlockName(block), c.result ? c.result : c.name);
    EXPECT_EQ(old.isErased(), c.result != nullptr);
  }
  // Mixed case is accepted in Vdvh_2 but not in vV_2, so the comparison is not simply blind to
  // case.
  EXPECT_TRUE(SchemeConnector::IsManifoldName("Vdvh_2"));
  EXPECT_FALSE(SchemeConnector::IsManifoldName("vV_2"));
  EXPECT_FALSE(SchemeConnector::IsManifoldName("VX_2"));
}

TEST_F(ConnectorTest, BoxesAreInsertedOncePerAttributeAndScaledFromTheBase) {
  const cad::ObjectId symbol = Symbol("BOXED", {{"KWA", {0, 0, 0}}});
  const cad::ObjectId attribute = Points(symbol)[0].Attribute;
  const cad::ObjectId box = connector().GetBox(attribute, {0, 0, 0}, 0, {});
  ASSERT_FALSE(box.isNull());
  // The box is remembered by attribute, so a second request returns the first box and ignores the
  // new position.
  EXPECT_EQ(connector().GetBox(attribute, {500, 0, 0}, 0, {}), box);
  EXPECT_EQ(CountBlocks("Dose"), 1);
  {
    cad::ObjectPointer<cad::BlockReference> ref(box, cad::OpenMode::kForRead);
    // The box symbol measures 26.25 at scale 1, so the default size 20 gives about 0.762, and the
    // 52.5 used below gives 2.
    EXPECT_NEAR(ref->scaleFactors().x, 20.0 / 26.25, 1e-12);
  }
  const cad::ObjectId big = connector().InsertBox({100, 0, 0}, 0, 52.5, {});
  cad::ObjectPointer<cad::BlockReference> ref(big, cad::OpenMode::kForRead);
  EXPECT_NEAR(ref->scaleFactors().x, 2.0, 1e-12);
  ref.close();
  // The joined pipe starts at the box's point nearest to the other end, and the box serves again.
  const cad::ObjectId other = Symbol("PLAIN", {{"KW", {0, 0, 0}}}, {0, -300, 0});
  const AttrList open = Points(other);
  EXPECT_FALSE(connector().ConnectPoints(Points(symbol)[0], open[0], -100, {}).isNull());
  // One of the two is the box inserted directly above; the join reuses the one made for the
  // attribute and adds none.
  EXPECT_EQ(CountBlocks("Dose"), 2);
  AttrList rest;
  connector().CollectOpenPoints(symbol, 8, false, rest);
  EXPECT_EQ(rest.GetSize(), 2);  // the box's other two points
}

TEST_F(ConnectorTest, ATurnedBoxTurnsEveryAttributeButItsType) {
  // Size 26.25 gives scale 1, so the offsets below can be read directly in block units.
  const cad::ObjectId box = connector().InsertBox({10, 10, 0}, std::numbers::pi / 2, 26.25, {});
  ASSERT_FALSE(box.isNull());
  cad::ObjectPointer<cad::BlockReference> ref(box, cad::OpenMode::kForRead);
  EXPECT_DOUBLE_EQ(ref->rotation(), std::numbers::pi / 2);
  std::map<std::string, cad::Point3d> at;
  for (cad::ObjectId id : ref->attributeIds()) {
    cad::ObjectPointer<cad::Attribute> a(id, cad::OpenMode::kForRead);
    at[a->tag()] = a->position();
  }
  // A quarter turn takes an offset (x, y) to (-y, x), so XW1 at (-h, 0) lands below the centre and
  // XW2 above. TYP keeps its offset (0, h + 3) and ends at y = 26.125; turned, it would lie to the
  // left.
  const double h = 26.25 / 2;
  EXPECT_TRUE(at["XW1"].isEqualTo({10, 10 - h, 0}, {1e-9, 1e-9}));
  EXPECT_TRUE(at["XW2"].isEqualTo({10, 10 + h, 0}, {1e-9, 1e-9}));
  EXPECT_TRUE(at["TYP"].isEqualTo({10, 10 + h + 3, 0}, {1e-9, 1e-9}));
}

TEST_F(ConnectorTest, BranchesEndInATeeTurnedTowardsThePoint) {
  const cad::ObjectId main = Polyline({{-500, 0}, {500, 0}});
  // The symbol is placed once above and once below the main, so the tee has to face both ways.
  for (double side : {1.0, -1.0}) {
    const cad::ObjectId symbol = Symbol("CONSUMER", {{"KW", {0, 0, 0}}}, {100 * side, 300 * side, 0});
    const cad::ObjectId branch = connector().ConnectSymbolToCurve(symbol, main, 8, {});
    ASSERT_FALSE(branch.isNull());
    const cad::ObjectId tee = SchemeConnector::LastInsertedTee;
    ASSERT_EQ(BlockName(tee), "FIT_TF");
    cad::ObjectPointer<cad::BlockReference> ref(tee, cad::OpenMode::kForRead);
    // Sending the y axis through the block's transform shows which way the tee faces; normal()
    // takes the scale out.
    const cad::Vector3d y = ref->blockTransform().transform(cad::Vector3d::kYAxis);
    EXPECT_TRUE(y.normal().isEqualTo({0, side, 0}, {1e-9, 1e-9})) << side;
    cad::ObjectPointer<cad::Polyline> pipe(branch, cad::OpenMode::kForRead);
    ASSERT_EQ(pipe->numVerts(), 2u);
    cad::Point3d end;
    pipe->getPointAt(1, end);
    // The branch stops 20 short of the main to leave room for the tee: for side -1 it runs from
    // (-100, -300) to (-100, -20).
    EXPECT_TRUE(end.isEqualTo({100 * side, 20 * side, 0}, {1e-9, 1e-9})) << side;
    EXPECT_TRUE(connector().IsConnected(Points(symbol)[0].Attribute));
  }
  // The main above is a polyline; a plain line is not accepted as the target. The last check fails
  // for another reason: the symbol has no point of type 16.
  const cad::ObjectId plainLine = Line({-500, -1000, 0}, {500, -1000, 0});
  const cad::ObjectId symbol = Symbol("CONSUMER", {}, {0, -900, 0});
  EXPECT_TRUE(connector().ConnectSymbolToCurve(symbol, plainLine, 8, {}).isNull());
  EXPECT_TRUE(connector().ConnectSymbolToCurve(symbol, main, 16, {}).isNull());
}

TEST_F(ConnectorTest, ASymbolSetIntoALineIsScaledToFitAndCutsIt) {
  const cad::ObjectId valve = Symbol("VALVE", {{"P1", {0, 0, 0}}, {"P2", {100, 0, 0}}});
  const cad::ObjectId line = Line({0, 0, 0}, {100, 0, 0});
  cad::ObjectId added;
  // The valve is as long as the line, so it is scaled to 0.65 and spans 0 to 65. The original line
  // is cut back to the valve's first point, here to zero length, and added receives the remainder
  // from 65 to 100.
  ASSERT_TRUE(connector().InsertIntoLine(valve, line, added));
  cad::ObjectPointer<cad::BlockReference> ref(valve, cad::OpenMode::kForRead);
  EXPECT_DOUBLE_EQ(ref->scaleFactors().x, 0.65);
  ref.close();
  cad::ObjectPointer<cad::Line> cut(line, cad::OpenMode::kForRead);
  EXPECT_EQ(cut->endPoint(), cad::Point3d(0, 0, 0));
  cut.close();
  cad::ObjectPointer<cad::Line> rest(added, cad::OpenMode::kForRead);
  ASSERT_TRUE(rest);
  EXPECT_TRUE(rest->startPoint().isEqualTo({65, 0, 0}));
  EXPECT_EQ(rest->endPoint(), cad::Point3d(100, 0, 0));
}

TEST_F(ConnectorTest, ReleasingAtLineEndsFreesThePointThere) {
  const cad::ObjectId symbol = Symbol("S", {{"KW", {0, 0, 0}}, {"WW", {50, 0, 0}}});
  const AttrList points = Points(symbol);
  for (const tAttrData& p : points) connector().MarkConnected(p.Attribute);
  // A circle has no line ends, so passing one must leave both marks alone even though it is
  // centred on the first point.
  connector().ReleaseAtLineEnds(symbol, AddToModelSpace(std::make_unique<cad::Circle>(
                                            cad::Point3d(0, 0, 0), cad::Vector3d::kZAxis, 5)));
  EXPECT_TRUE(connector().IsConnected(points[0].Attribute));
  // The line starts on the WW point at (50, 0) and frees that one; its other end meets no point of
  // the symbol.
  connector().ReleaseAtLineEnds(symbol, Line({50, 0, 0}, {50, 100, 0}));
  EXPECT_TRUE(connector().IsConnected(points[0].Attribute));
  EXPECT_FALSE(connector().IsConnected(points[1].Attribute));
}

TEST_F(ConnectorTest, ConnectingToTheNearestPointMarksIt) {
  const cad::ObjectId symbol = Symbol("S", {{"P1", {0, 0, 0}}, {"P2", {50, 0, 0}}});
  // From (60, 40) P1 is about 72.1 away and P2 about 41.2, so the line ends on P2 and that point
  // is marked.
  const cad::ObjectId line = connector().ConnectToNearestPoint(symbol, {60, 40, 0}, {});
  cad::ObjectPointer<cad::Line> drawn(line, cad::OpenMode::kForRead);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->endPoint(), cad::Point3d(50, 0, 0));
  EXPECT_TRUE(connector().IsConnected(Points(symbol)[1].Attribute));
  EXPECT_TRUE(connector().ConnectToNearestPoint(Symbol("EMPTY", {}), {0, 0, 0}, {}).isNull());
}

TEST_F(ConnectorTest, BadInputGivesNullResults) {
  const cad::ObjectId none, symbol = Symbol("S", {{"KWA", {0, 0, 0}}, {"WW", {50, 0, 0}}});
  const cad::ObjectId curve = Polyline({{-100, -100}, {100, -100}});
  cad::ObjectId a = none, b = symbol, newLine;
  EXPECT_TRUE(connector().Connect(a, b, 8, 0, {}).isNull());
  EXPECT_TRUE(connector().ConnectSymbols(b, a, true, 8, 0, {}).isNull());
  EXPECT_TRUE(connector().ConnectSymbolToCurve(none, curve, 8, {}).isNull());
  EXPECT_TRUE(connector().BranchToCurve(tAttrData{}, none, {}).isNull());
  EXPECT_TRUE(connector().JoinTwinBoxes(none, 8, 0, {}).isNull());
  EXPECT_FALSE(connector().InsertIntoLine(symbol, none, newLine));
  EXPECT_FALSE(connector().InsertIntoLine(none, Line({0, 0, 0}, {1, 0, 0}), newLine));
  EXPECT_FALSE(connector().ExtendManifold(a, 1));
  EXPECT_FALSE(connector().AddManifoldOutlet(a));
  // There is no result to check; the call has to return with two null ids.
  connector().ReleaseAtLineEnds(none, none);
  SchemeRun run{none, {}};
  EXPECT_FALSE(connector().CollectRunFromLine(run));
  EXPECT_FALSE(connector().IsRunEndBlock(none));
  // Without the fitting blocks: no box, no pipe from a boxed point; a branch without its tee.
  drawContext().symbolFolder = dir_ / "nothing/";
  const AttrList points = Points(symbol);
  // The record needs a non-null id as its attribute, and a line's id serves for that.
  tAttrData plain{8, Line({0, 0, 0}, {1, 1, 0}), {0, -300, 0}, 0};
  EXPECT_TRUE(connector().ConnectPoints(points[0], plain, -100, {}).isNull());
  EXPECT_FALSE(connector().BranchToCurve(points[1], curve, {}).isNull());
  EXPECT_TRUE(SchemeConnector::LastInsertedTee.isNull());
}

// The point index.

TEST(SchemePointIndexTest, PointsWithinHalfAUnitMeet) {
  for (double u : {1.0, 2.5}) {
    // The index gets positions and ids separately, so the points added here merely supply distinct
    // ids and their own coordinates do not matter.
    SchemePointIndex index;
    index.Clear(u);
    cad::Database db;
    cad::ObjectId ids[3];
    {
      cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForWrite);
      for (cad::ObjectId& id : ids) space->appendAcDbEntity(id, std::make_unique<cad::Point>());
    }
    index.Insert({0, 0, 0}, ids[0]);
    // For u = 2.5 this looks 1.125 away and is found, while 0.6 * u = 1.5 is too far. The next
    // check does the same on the negative side, where rounding towards zero could go wrong.
    EXPECT_EQ(index.Find({0.45 * u, 0, 0}), ids[0]);
    EXPECT_EQ(index.Find({-0.3 * u, 0.3 * u, 0}), ids[0]);
    EXPECT_TRUE(index.Find({0.6 * u, 0, 0}).isNull());
    // At 0.3 * u the second id falls into the existing entry, so the count stays 1. Find returns
    // the id added last, AllAt returns both in the order of insertion.
    index.Insert({0.3 * u, 0, 0}, ids[1]);
    EXPECT_EQ(index.Entries().size(), 1u);
    EXPECT_EQ(index.Find({0, 0, 0}), ids[1]);
    EXPECT_EQ(index.AllAt({0, 0, 0}), (std::vector<cad::ObjectId>{ids[0], ids[1]}));
    index.Insert({10 * u, 0, 0}, ids[2]);
    EXPECT_EQ(index.Find({10.49 * u, 0, 0}), ids[2]);
  }
}

class RunTest : public ConnectorTest {
 protected:
  SchemeRun Collect(cad::ObjectId line) {
    // The index reflects the drawing at the time of this call, so the lines and symbols must be
    // drawn first.
    connector().IndexDrawing();
    SchemeRun run{line, {}};
    EXPECT_TRUE(connector().CollectRunFromLine(run));
    return run;
  }
};

TEST_F(RunTest, ARunPassesThroughAValveAndStopsAtATee) {
  const cad::ObjectId first = Line({0, 0, 0}, {100, 0, 0});
  Symbol("VALVE", {{"P1", {0, 0, 0}}, {"P2", {50, 0, 0}}}, {100, 0, 0});
  const cad::ObjectId second = Line({150, 0, 0}, {250, 0, 0});
  // The tee sits at 250.3, not quite at the line's end at 250, and must still stop the run.
  Symbol("FIT_T", {{"P1", {0, 0, 0}}, {"P2", {0, 10, 0}}}, {250.3, 0, 0});
  Line({250, 0, 0}, {350, 0, 0});
  // The run crosses the valve from 100 to 150 but not the tee, so the line beyond 250 is left out.
  // The line the search began with comes last in Ids.
  EXPECT_EQ(Collect(first).Ids, (std::vector<cad::ObjectId>{second, first}));
}

TEST_F(RunTest, ARunEndsOnTheLineItMeets) {
  const cad::ObjectId a = Line({0, 0, 0}, {100, 0, 0});
  const cad::ObjectId b = Line({100, 0, 0}, {200, 0, 0});
  Line({200, 0, 0}, {300, 0, 0});
  connector().IndexDrawing();
  SchemeRun run;
  // No symbol lies between the lines. The run takes a, meets b at (100, 0), adds it and ends
  // there, so the third line is not reached. Here Ids follows the direction of travel.
  EXPECT_TRUE(connector().FollowRun({0, 0, 0}, run));
  EXPECT_EQ(run.Ids, (std::vector<cad::ObjectId>{a, b}));
  EXPECT_FALSE(connector().FollowRun({1000, 0, 0}, run));
}

TEST_F(RunTest, ASymbolWithThreeThroughPointsContinuesAtTheFirstOther) {
  const cad::ObjectId block = Symbol("TRIPLE", {{"P1", {0, 0, 0}}, {"P2", {50, 0, 0}}, {"P3", {50, 50, 0}}});
  connector().IndexDrawing();
  const AttrList points = Points(block);
  tAttrData partner;
  // From P1 the first other through point in attribute order is P2, and from P2 it is P1; P3 is
  // not chosen from either.
  ASSERT_TRUE(connector().FindPartner(block, points[0].Attribute, partner));
  EXPECT_EQ(partner.Attribute, points[1].Attribute);
  ASSERT_TRUE(connector().FindPartner(block, points[1].Attribute, partner));
  EXPECT_EQ(partner.Attribute, points[0].Attribute);
}

TEST_F(RunTest, AValveWithComponentDataEndsARun) {
  // Extended data can be attached only under a registered application name, so this must come
  // before setXData.
  addRegApp("MARVEK");
  // Both passes draw the same geometry and differ just in the data on the valve: with it the run
  // stops at the first line, without it the run goes on to the second.
  for (bool tagged : {true, false}) {
    ModelSpaceErase();
    const cad::ObjectId first = Line({0, 0, 0}, {100, 0, 0});
    const cad::ObjectId valve = Symbol("H_701", {{"P1", {0, 0, 0}}, {"P2", {50, 0, 0}}}, {100, 0, 0});
    const cad::ObjectId second = Line({150, 0, 0}, {250, 0, 0});
    if (tagged) {
      // The pointer's scope ends before Collect runs, so the valve is no longer open for writing
      // when the run is followed.
      cad::ObjectPointer<cad::BlockReference> ref(valve, cad::OpenMode::kForWrite);
      auto data = cad::chainFromItems({{1001, "MARVEK"}, {1070, int16_t(1)}});
      ASSERT_EQ(ref->setXData(data.get()), cad::eOk);
    }
    const std::vector<cad::ObjectId> expected =
        tagged ? std::vector<cad::ObjectId>{first} : std::vector<cad::ObjectId>{second, first};
    EXPECT_EQ(Collect(first).Ids, expected) << tagged;
  }
}

TEST_F(RunTest, FreeEndsOnTheLayers) {
  Line({0, 0, 0}, {100, 0, 0}, "A");
  Line({100, 0, 0}, {100, 100, 0}, "B");
  Symbol("END", {{"KW", {0, 0, 0}}}, {100, 100, 0});
  connector().IndexDrawing();
  std::vector<cad::Point3d> free;
  // Both lines meet at (100, 0), and the index answers there with the line drawn last. That end is
  // therefore listed for layer B and not for A.
  connector().CollectFreeEnds({AddLayer("A")}, free);
  EXPECT_EQ(free, (std::vector<cad::Point3d>{{0, 0, 0}}));  // the corner belongs to the later line
  free.clear();
  connector().CollectFreeEnds({AddLayer("B")}, free);
  EXPECT_EQ(free, (std::vector<cad::Point3d>{{100, 0, 0}}));  // its far end is occupied
}

}  // namespace
