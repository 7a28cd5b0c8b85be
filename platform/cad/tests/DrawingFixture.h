#pragma once
// A drawing with every table, blocks with attribute definitions, each entity kind, extended data of every
// group, nested dictionaries and xrecords: the common fixture of the file tests.

#include "../../os/tests/TestSupport.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fixture {

using namespace cad;

class TempDir : public ostest::TempDir {
 public:
  TempDir() : ostest::TempDir("mvkcad") {}
};

inline ObjectId AddLayer(Database& db, const std::string& name, int16_t color) {
  ObjectPointer<SymbolTable> table(db.layerTableId(), OpenMode::kForWrite);
  auto rec = std::make_unique<LayerTableRecord>();
  rec->setName(name);
  rec->setColorIndex(color);
  ObjectId id;
  EXPECT_EQ(table->add(id, std::move(rec)), eOk);
  return id;
}

inline void AddRegApp(Database& db, const std::string& name) {
  ObjectPointer<SymbolTable> table(db.regAppTableId(), OpenMode::kForWrite);
  auto rec = std::make_unique<RegAppTableRecord>();
  rec->setName(name);
  ObjectId id;
  EXPECT_EQ(table->add(id, std::move(rec)), eOk);
}

inline ObjectId Append(Database& db, std::unique_ptr<Entity> e, ObjectId space = {}) {
  if (space.isNull()) space = db.modelSpaceId();
  ObjectPointer<BlockTableRecord> ms(space, OpenMode::kForWrite);
  ObjectId id;
  EXPECT_EQ(ms->appendAcDbEntity(id, std::move(e)), eOk);
  return id;
}

// A block "VALVE" with attribute definitions P1, P2, X and a line.
inline ObjectId AddSymbolBlock(Database& db, const std::string& name = "VALVE") {
  ObjectPointer<SymbolTable> table(db.blockTableId(), OpenMode::kForWrite);
  auto rec = std::make_unique<BlockTableRecord>();
  rec->setName(name);
  ObjectId id;
  EXPECT_EQ(table->add(id, std::move(rec)), eOk);
  table.close();
  ObjectId b, e;
  db.addObject(b, std::make_unique<BlockMarker>(false), id);
  db.addObject(e, std::make_unique<BlockMarker>(true), id);
  ObjectPointer<BlockTableRecord>(id, OpenMode::kForWrite)->setMarkers(b, e);
  Append(db, std::make_unique<Line>(Point3d(-1, 0, 0), Point3d(1, 0, 0)), id);
  Append(db, std::make_unique<AttributeDefinition>(Point3d(2, 0, 0), "20", "P2", "Second"), id);
  Append(db, std::make_unique<AttributeDefinition>(Point3d(-2, 0, 0), "10", "P1", "First"), id);
  Append(db, std::make_unique<AttributeDefinition>(Point3d(0, 3, 0), "x", "X", "Other"), id);
  return id;
}

// A reference of a block with attributes from its definitions.
inline ObjectId InsertWithAttributes(Database& db, ObjectId block, const Point3d& at, double rotation = 0) {
  auto ref = std::make_unique<BlockReference>(at, block);
  ref->setRotation(rotation);
  ObjectId id = Append(db, std::move(ref));
  ObjectPointer<BlockReference> r(id, OpenMode::kForWrite);
  ObjectPointer<BlockTableRecord> def(block, OpenMode::kForRead);
  for (ObjectId eid : def->entityIds()) {
    ObjectPointer<AttributeDefinition> ad(eid, OpenMode::kForRead);
    if (!ad) continue;
    auto att = std::make_unique<Attribute>();
    att->setAttributeFromBlock(*ad.get(), r->blockTransform());
    ObjectId aid;
    EXPECT_EQ(r->appendAttribute(aid, std::move(att)), eOk);
  }
  return id;
}

inline ResBufPtr Chain(std::vector<ResItem> items) {
  return chainFromItems(items);
}

inline void BuildFullDrawing(Database& db) {
  setWorkingDatabase(&db);
  AddLayer(db, "Pipes", 1);
  AddLayer(db, "Report", 3);
  AddLayer(db, "Grün", 5);
  AddRegApp(db, "MVK_DATA");
  AddRegApp(db, "MVK_MORE");
  {
    ObjectPointer<SymbolTable> lt(db.linetypeTableId(), OpenMode::kForWrite);
    auto rec = std::make_unique<LinetypeTableRecord>();
    rec->setName("Dashed");
    rec->setComments("- - -");
    ObjectId id;
    lt->add(id, std::move(rec));
    ObjectPointer<SymbolTable> st(db.textStyleTableId(), OpenMode::kForWrite);
    auto style = std::make_unique<TextStyleTableRecord>();
    style->setName("Labels");
    style->setFileName("arial.ttf");
    st->add(id, std::move(style));
  }
  ObjectId sym = AddSymbolBlock(db);

  auto line = std::make_unique<Line>(Point3d(0, 0, 0), Point3d(10, 5.5, 0.25));
  line->setLayer("Pipes");
  line->setColorIndex(3);
  line->setLineWeight(35);
  line->setLinetype("Dashed");
  ObjectId lineId = Append(db, std::move(line));
  {
    ObjectPointer<Line> l(lineId, OpenMode::kForWrite);
    Bytes bytes{0x01, 0xAB, 0x00, 0xFF};
    auto xd = Chain({{1001, std::string("MVK_DATA")},
                     {1000, std::string("Leitung Ä")},
                     {1002, std::string("{")},
                     {1003, std::string("Pipes")},
                     {1004, bytes},
                     {1005, std::string("1F")},
                     {1002, std::string("}")},
                     {1010, Point3d(1, 2, 3)},
                     {1011, Point3d(4, 5, 6)},
                     {1012, Point3d(0, 0, 1)},
                     {1013, Point3d(7, 8, 9)},
                     {1040, 0.1},
                     {1041, 2.5},
                     {1042, 3.0},
                     {1070, int16_t(-12)},
                     {1071, int32_t(70000)},
                     {1001, std::string("MVK_MORE")},
                     {1000, std::string("second")}});
    EXPECT_EQ(l->setXData(xd.get()), eOk);
    EXPECT_EQ(l->createExtensionDictionary(), eOk);
    ObjectPointer<DbDictionary> xdict(l->extensionDictionary(), OpenMode::kForWrite);
    auto rec = std::make_unique<Xrecord>();
    auto items = Chain({{1, std::string("text")},
                        {10, Point3d(1, 2, 3)},
                        {40, 1.5},
                        {70, int16_t(7)},
                        {90, int32_t(123456)},
                        {160, int64_t(1) << 40},
                        {290, int16_t(1)},
                        {310, Bytes{1, 2, 3}},
                        {330, lineId}});
    EXPECT_EQ(rec->setFromRbChain(items.get()), eOk);
    ObjectId xrId;
    EXPECT_EQ(xdict->setAt("MVK_X", std::move(rec), xrId), eOk);
  }
  Append(db, std::make_unique<Circle>(Point3d(5, 5, 0), Vector3d::kZAxis, 2.5));
  auto arc = std::make_unique<Arc>(Point3d(1, 1, 0), 3, 0.5, 2.0);
  arc->setLayer("Grün");
  Append(db, std::move(arc));
  Append(db, std::make_unique<Point>(Point3d(3, 4, 0)));
  auto text = std::make_unique<Text>(Point3d(0, 10, 0), "Beschriftung öäü", 3.5, 0.3);
  text->setTextStyle("Labels");
  Append(db, std::move(text));
  Append(db, std::make_unique<Solid>(Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(0, 1, 0), Point3d(1, 1, 0)));
  auto lw = std::make_unique<Polyline>();
  lw->addVertexAt(0, {0, 0});
  lw->addVertexAt(1, {5, 0}, 0.5);
  lw->addVertexAt(2, {5, 5}, 0, 0.1, 0.2);
  lw->setClosed(true);
  Append(db, std::move(lw));
  for (bool is3d : {false, true}) {
    std::unique_ptr<PolylineWithVertices> pl;
    if (is3d)
      pl = std::make_unique<Polyline3d>();
    else
      pl = std::make_unique<Polyline2d>();
    ObjectId plId = Append(db, std::move(pl));
    ObjectPointer<PolylineWithVertices> p(plId, OpenMode::kForWrite);
    for (int i = 0; i < 3; ++i) {
      ObjectId vid;
      EXPECT_EQ(p->appendVertex(vid, std::make_unique<PolylineVertex>(is3d, Point3d(i, i * 2, is3d ? i : 0))),
                eOk);
    }
  }
  ObjectId refId = InsertWithAttributes(db, sym, Point3d(20, 20, 0), 0.5);
  {
    ObjectPointer<BlockReference> ref(refId, OpenMode::kForWrite);
    EXPECT_EQ(setDynamicBlockData(*ref.get(), "SYM_DYN",
                                  {{"Abstand", {40, 12.5}}, {"Sichtbarkeit", {1, std::string("An")}}}),
              eOk);
  }
  Append(db, std::make_unique<Line>(Point3d(0, 0, 0), Point3d(1, 1, 0)), db.paperSpaceId());

  // Nested dictionaries under the named-objects dictionary: one hard, one soft, each with an xrecord.
  ObjectPointer<DbDictionary> nod(db.namedObjectsDictionaryId(), OpenMode::kForWrite);
  ObjectId outerId;
  auto outer = std::make_unique<DbDictionary>();
  outer->setTreatElementsAsHard(true);
  EXPECT_EQ(nod->setAt("MVK_SETTINGS", std::move(outer), outerId), eOk);
  ObjectPointer<DbDictionary> o(outerId, OpenMode::kForWrite);
  ObjectId innerId, xr1, xr2;
  EXPECT_EQ(o->setAt("INNER", std::make_unique<DbDictionary>(), innerId), eOk);
  auto rec1 = std::make_unique<Xrecord>();
  rec1->setFromRbChain(Chain({{1, std::string("value")}, {70, int16_t(1)}}).get());
  EXPECT_EQ(o->setAt("REC", std::move(rec1), xr1), eOk);
  ObjectPointer<DbDictionary> in(innerId, OpenMode::kForWrite);
  auto rec2 = std::make_unique<Xrecord>();
  rec2->setFromRbChain(Chain({{300, std::string("deep")}, {40, 0.125}}).get());
  EXPECT_EQ(in->setAt("DEEP", std::move(rec2), xr2), eOk);
}

}  // namespace fixture
