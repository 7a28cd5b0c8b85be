#include "DrawingFixture.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace cad;

namespace {

// A hatch of another program: a polyline loop with a bulge and its source object, a loop of two line
// edges, a pattern with one line and a seed point.
constexpr const char* kHatchDxf =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLWPOLYLINE\n5\nA1\n8\n0\n100\nAcDbEntity\n100\nAcDbPolyline\n90\n2\n70\n1\n10\n0\n20\n0\n10\n4\n20\n0"
    "\n"
    "0\nHATCH\n5\nA2\n8\n0\n100\nAcDbEntity\n100\nAcDbHatch\n10\n0\n20\n0\n30\n2.5\n2\nANSI31\n70\n0\n71\n1\n"
    "91\n2\n"
    "92\n3\n72\n1\n73\n1\n93\n3\n10\n0\n20\n0\n42\n0.5\n10\n4\n20\n0\n10\n4\n20\n3\n97\n1\n330\nA1\n"
    "92\n1\n93\n2\n72\n1\n10\n0\n20\n0\n11\n1\n21\n0\n72\n1\n10\n1\n20\n0\n11\n0\n21\n1\n97\n0\n"
    "75\n1\n76\n1\n52\n0\n41\n1\n77\n0\n78\n1\n53\n45\n43\n0\n44\n0\n45\n-0.088\n46\n0.088\n79\n0\n"
    "98\n1\n10\n1\n20\n1\n"
    "0\nENDSEC\n0\nEOF\n";

void expectLoop(const Hatch& hatch, int index, int32_t type, const std::vector<Point2d>& vertices,
                const std::vector<double>& bulges) {
  int32_t readType = 0;
  std::vector<Point2d> readVertices;
  std::vector<double> readBulges;
  ASSERT_EQ(hatch.getLoopAt(index, readType, readVertices, readBulges), eOk);
  EXPECT_EQ(readType, type);
  EXPECT_EQ(readVertices, vertices);
  EXPECT_EQ(readBulges, bulges);
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<ObjectId> modelSpaceOf(const Database& db) {
  ObjectPointer<BlockTableRecord> space(db.modelSpaceId(), OpenMode::kForRead);
  return space ? space->entityIds() : std::vector<ObjectId>{};
}

}  // namespace

TEST(HatchAndMesh, HatchLoopsAreKeptThroughDxf) {
  fixture::TempDir dir;
  const std::string in = dir / "in.dxf", out = dir / "out.dxf";
  std::ofstream(in) << kHatchDxf;
  Database first(false);
  ASSERT_EQ(first.readDxfFile(in), eOk);
  std::vector<ObjectId> ids = modelSpaceOf(first);
  ASSERT_EQ(ids.size(), 2u);
  {
    ObjectPointer<Hatch> hatch(ids[1], OpenMode::kForWrite);
    ASSERT_TRUE(hatch);
    ASSERT_EQ(hatch->numLoops(), 2);
    EXPECT_EQ(hatch->elevation(), 2.5);
    EXPECT_EQ(hatch->patternName(), "ANSI31");
    expectLoop(*hatch.get(), 0, 3, {{0, 0}, {4, 0}, {4, 3}}, {0.5, 0, 0});
    EXPECT_EQ(hatch->loopTypeAt(1), 1);
    int32_t type;
    std::vector<Point2d> vertices;
    std::vector<double> bulges;
    EXPECT_EQ(hatch->getLoopAt(1, type, vertices, bulges), eInvalidInput);  // a loop of edges

    // A loop taken out and put in again behind the other, with its type and bulges.
    ASSERT_EQ(hatch->removeLoopAt(0), eOk);
    ASSERT_EQ(hatch->insertLoopAt(1, 1, {{1, 1}, {2, 1}}, {0, -1}), eOk);
    EXPECT_EQ(hatch->insertLoopAt(3, 1, {{1, 1}}, {}), eInvalidInput);
    EXPECT_EQ(hatch->insertLoopAt(0, 1, {{1, 1}}, {0, 0}), eInvalidInput);
    EXPECT_EQ(hatch->removeLoopAt(2), eInvalidInput);
  }
  ASSERT_EQ(first.saveAsDxf(out), eOk);
  Database second(false);
  ASSERT_EQ(second.readDxfFile(out), eOk);
  ids = modelSpaceOf(second);
  ASSERT_EQ(ids.size(), 2u);
  ObjectPointer<Hatch> hatch(ids[1], OpenMode::kForRead);
  ASSERT_TRUE(hatch);
  ASSERT_EQ(hatch->numLoops(), 2);
  EXPECT_EQ(hatch->loopTypeAt(0), 1);
  expectLoop(*hatch.get(), 1, 3, {{1, 1}, {2, 1}}, {0, -1});
  EXPECT_EQ(hatch->elevation(), 2.5);
  // The edges, the pattern line and the seed point are written as they were read.
  const std::string text = fileText(out);
  EXPECT_NE(text.find("92\n1\n 93\n2\n 72\n1\n 10\n0\n 20\n0\n 11\n1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("53\n45\n 43\n0\n"), std::string::npos);
  EXPECT_NE(text.find("98\n1\n 10\n1\n 20\n1\n"), std::string::npos);
}

TEST(HatchAndMesh, MadeHatchAndPolyfaceMeshComeBackThroughDxf) {
  fixture::TempDir dir;
  const std::string path = dir / "mesh.dxf";
  {
    Database db;
    auto hatch = std::make_unique<Hatch>();
    ASSERT_EQ(hatch->insertLoopAt(0, Hatch::kExternalLoop, {{0, 0}, {2, 0}, {2, 2}}, {}), eOk);
    fixture::Append(db, std::move(hatch));
    const ObjectId meshId = fixture::Append(db, std::make_unique<PolyFaceMesh>());
    ObjectPointer<PolyFaceMesh> mesh(meshId, OpenMode::kForWrite);
    ObjectId id;
    for (const Point3d& p : {Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(1, 1, 1), Point3d(0, 1, 1)})
      ASSERT_EQ(mesh->appendVertex(id, std::make_unique<PolyFaceMeshVertex>(p)), eOk);
    ASSERT_EQ(mesh->appendFaceRecord(id, std::make_unique<FaceRecord>(1, 2, -3, 4)), eOk);
    mesh.close();
    ASSERT_EQ(db.saveAsDxf(path), eOk);
  }
  Database back(false);
  ASSERT_EQ(back.readDxfFile(path), eOk);
  const std::vector<ObjectId> ids = modelSpaceOf(back);
  ASSERT_EQ(ids.size(), 2u);
  ObjectPointer<Hatch> hatch(ids[0], OpenMode::kForRead);
  ASSERT_TRUE(hatch);
  EXPECT_TRUE(hatch->isSolidFill());
  expectLoop(*hatch.get(), 0, 3, {{0, 0}, {2, 0}, {2, 2}}, {0, 0, 0});

  ObjectPointer<PolyFaceMesh> mesh(ids[1], OpenMode::kForRead);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->numVertices(), 4);
  EXPECT_EQ(mesh->numFaces(), 1);
  ASSERT_EQ(mesh->vertexIds().size(), 5u);
  ObjectPointer<PolyFaceMeshVertex> third(mesh->vertexIds()[2], OpenMode::kForRead);
  ASSERT_TRUE(third);
  EXPECT_TRUE(third->position() == Point3d(1, 1, 1));
  ObjectPointer<FaceRecord> face(mesh->vertexIds()[4], OpenMode::kForRead);
  ASSERT_TRUE(face);
  int16_t corner3 = 0, corner4 = 0;
  EXPECT_EQ(face->getVertexAt(2, corner3), eOk);
  EXPECT_EQ(face->getVertexAt(3, corner4), eOk);
  EXPECT_EQ(corner3, -3);
  EXPECT_EQ(corner4, 4);
  EXPECT_FALSE(mesh->sequenceEndId().isNull());
}

TEST(HatchAndMesh, HatchMirroredAndMovedByMatrix) {
  fixture::TempDir dir;
  const std::string in = dir / "in.dxf", out = dir / "out.dxf", curved = dir / "curved.dxf";
  std::ofstream(in) << kHatchDxf;
  // The same hatch with an arc as the first edge of its loop of edges.
  std::string arcText = kHatchDxf;
  arcText.replace(arcText.find("93\n2\n72\n1\n"), 10, "93\n2\n72\n2\n");
  std::ofstream(curved) << arcText;
  const Matrix3d mirrorAndMove = Matrix3d::translation({10, 0, 1}) * Matrix3d::scaling({-1, 1, 1});

  Database withArc(false);
  ASSERT_EQ(withArc.readDxfFile(curved), eOk);
  {
    ObjectPointer<Hatch> hatch(modelSpaceOf(withArc)[1], OpenMode::kForWrite);
    ASSERT_TRUE(hatch);
    EXPECT_EQ(hatch->transformBy(mirrorAndMove), eInvalidInput);
    expectLoop(*hatch.get(), 0, 3, {{0, 0}, {4, 0}, {4, 3}}, {0.5, 0, 0});  // nothing half-mapped
  }

  Database db(false);
  ASSERT_EQ(db.readDxfFile(in), eOk);
  {
    ObjectPointer<Hatch> hatch(modelSpaceOf(db)[1], OpenMode::kForWrite);
    ASSERT_TRUE(hatch);
    ASSERT_EQ(hatch->transformBy(mirrorAndMove), eOk);
  }
  ASSERT_EQ(db.saveAsDxf(out), eOk);
  Database back(false);
  ASSERT_EQ(back.readDxfFile(out), eOk);
  ObjectPointer<Hatch> hatch(modelSpaceOf(back)[1], OpenMode::kForRead);
  ASSERT_TRUE(hatch);
  expectLoop(*hatch.get(), 0, 3, {{10, 0}, {6, 0}, {6, 3}}, {-0.5, 0, 0});
  EXPECT_EQ(hatch->elevation(), 3.5);
  EXPECT_TRUE(hatch->normal() == Vector3d::kZAxis);
  const std::string text = fileText(out);
  EXPECT_NE(text.find("72\n1\n 10\n10.0\n 20\n0.0\n 11\n9.0\n 21\n0.0\n 72\n1\n 10\n9.0\n 20\n0.0\n "
                      "11\n10.0\n 21\n1.0\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("98\n1\n 10\n9.0\n 20\n1.0\n"), std::string::npos);
}
