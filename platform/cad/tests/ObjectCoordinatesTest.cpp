// Planar entities with a normal other than the world Z axis: their points go to DXF in object
// coordinates (the arbitrary-axis algorithm, worked out here on its own) and come back in world
// coordinates; attributes take the scale, rotation and plane of their reference.
#include "DrawingFixture.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <sstream>

namespace {

using namespace cad;
using fixture::TempDir;

// The DXF reference's arbitrary axes of a normal.
std::array<Vector3d, 3> ArbitraryAxes(Vector3d n) {
  // The 1/64 limit below applies to a unit vector, so the length has to be taken out first.
  n = n.normal();
  // Near the world Z axis, world Z crossed with n would be almost zero, so world Y is used there.
  // For (0.01, 0, -1) both components stay below 0.015625 and ax becomes about (-1, 0, -0.01); for
  // (1, 1, 1) the unit components are 0.577 and world Z is used.
  const Vector3d ax =
      (std::abs(n.x) < 1.0 / 64 && std::abs(n.y) < 1.0 / 64 ? Vector3d(0, 1, 0).crossProduct(n)
                                                            : Vector3d(0, 0, 1).crossProduct(n))
          .normal();
  // The three axes form a right-handed frame. For the normal (0, 0, -1) they are (-1, 0, 0), (0,
  // 1, 0) and (0, 0, -1).
  return {ax, n.crossProduct(ax).normal(), n};
}

// Sums the axes weighted by the object coordinates. With the normal (0, 0, -1) the stored point
// (-6402.5, 3855, -12) becomes the world point (6402.5, 3855, 12): x and z change sign, y stays.
Point3d ToWorld(const Point3d& ocs, const Vector3d& n) {
  const auto [ax, ay, az] = ArbitraryAxes(n);
  const Vector3d w = ax * ocs.x + ay * ocs.y + az * ocs.z;
  return {w.x, w.y, w.z};
}

// The groups of the record with the handle, by code (the first of each code).
std::map<int, double> RawGroups(const std::string& dxf, const std::string& handle) {
  // A DXF file is a sequence of line pairs, a group code and then its value, so the loop reads two
  // lines at a time and stops at an incomplete pair.
  std::istringstream in(dxf);
  std::map<int, double> groups;
  bool inside = false;
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
    const int c = std::stoi(code);
    // Code 0 begins the next record. If the record just ended had the wanted handle its groups are
    // complete; otherwise they are thrown away.
    if (c == 0) {
      if (inside) break;
      groups.clear();
      continue;
    }
    // Groups read before the handle are kept as well, because the map is emptied at code 0 and not
    // here.
    if (c == 5) inside = value == handle;
    char* end = nullptr;
    const double d = std::strtod(value.c_str(), &end);
    // A value that does not start with a number, such as a layer name, leaves end at the beginning
    // and is not stored.
    if (end != value.c_str() && !groups.count(c)) groups[c] = d;
  }
  // An unknown handle gives an empty map, not the groups of the last record in the file; the first
  // test asserts on that.
  return inside ? groups : std::map<int, double>{};
}

// The y and z of a DXF point follow at code + 10 and code + 20, so code 11 reads 11, 21 and 31. A
// missing group counts as 0.
Point3d RawPoint(const std::map<int, double>& g, int code) {
  auto at = [&](int c) { return g.count(c) ? g.at(c) : 0.0; };
  return {at(code), at(code + 10), at(code + 20)};
}

// The tolerance is absolute and still well above the rounding of doubles near 6402.5, the largest
// coordinate used here.
void ExpectNear(const Point3d& a, const Point3d& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

// Checks the two directions separately. The file is first parsed by RawGroups and converted by
// ToWorld, without the library's reader, so an error made alike in writing and reading would still
// show; then the library reads the file itself.
TEST(ObjectCoordinates, PlanarEntitiesAreWrittenInTheirPlaneAndReadBackInTheWorld) {
  // The normals reach both branches of ArbitraryAxes: the first and the last use world Y, the
  // middle one world Z. The last is tilted but still within the 1/64 limit.
  const Vector3d normals[] = {{0, 0, -1}, Vector3d(1, 1, 1).normal(), Vector3d(0.01, 0, -1).normal()};
  for (const Vector3d& n : normals) {
    SCOPED_TRACE(std::to_string(n.x) + "," + std::to_string(n.y) + "," + std::to_string(n.z));
    TempDir dir;
    Database db;
    setWorkingDatabase(&db);
    const ObjectId block = fixture::AddSymbolBlock(db);
    const Point3d at(6402.5, 3855, 12), second(-40, 7.5, 3), third(5, 5, 5);

    auto ref = std::make_unique<BlockReference>(at, block);
    ref->setNormal(n);
    ref->setRotation(0.5);
    const ObjectId refId = fixture::Append(db, std::move(ref));
    auto circle = std::make_unique<Circle>(second, n, 2.5);
    const ObjectId circleId = fixture::Append(db, std::move(circle));
    auto arc = std::make_unique<Arc>(third, 4.0, 0.25, 2.0);
    arc->setNormal(n);
    const ObjectId arcId = fixture::Append(db, std::move(arc));
    auto text = std::make_unique<Text>(at, "DN 25", 3.0, 0.3);
    text->setNormal(n);
    text->setHorizontalMode(1);
    // The text now has two points, written as groups 10 and 11, and both must be converted.
    text->setAlignmentPoint(second);
    const ObjectId textId = fixture::Append(db, std::move(text));
    const std::string path = dir / "planes.dxf";
    ASSERT_EQ(db.saveAsDxf(path), eOk);
    std::string dxf;
    ASSERT_TRUE(os::ReadFile(path, dxf));

    // As another reader computes the world points from the groups.
    struct Expected {
      // The entity, the code of the point's x group and the world point that the groups must
      // yield.
      ObjectId id;
      int code;
      Point3d world;
    };
    const Expected cases[] = {
        {refId, 10, at}, {circleId, 10, second}, {arcId, 10, third}, {textId, 10, at}, {textId, 11, second}};
    for (const Expected& c : cases) {
      const std::map<int, double> g = RawGroups(dxf, c.id.handle().text());
      ASSERT_FALSE(g.empty());
      // A missing normal group makes at() throw, which fails the test instead of passing with a
      // default direction.
      const Vector3d written(g.at(210), g.at(220), g.at(230));
      EXPECT_TRUE(written.isEqualTo(n.normal()));
      // The conversion uses the normal from the file, as a reader has nothing else to go by.
      ExpectNear(ToWorld(RawPoint(g, c.code), written), c.world);
    }

    Database back(false);
    ASSERT_EQ(back.readDxfFile(path), eOk);
    ExpectNear(ObjectPointer<BlockReference>(back.findHandle(refId.handle()), OpenMode::kForRead)->position(),
               at);
    ExpectNear(ObjectPointer<Circle>(back.findHandle(circleId.handle()), OpenMode::kForRead)->center(),
               second);
    Point3d start, expectedStart;
    // The start point depends on centre, radius, start angle and plane together, so an arc with
    // the right centre but wrongly turned axes is caught too.
    ObjectPointer<Arc>(arcId, OpenMode::kForRead)->getStartPoint(expectedStart);
    ObjectPointer<Arc>(back.findHandle(arcId.handle()), OpenMode::kForRead)->getStartPoint(start);
    ExpectNear(start, expectedStart);
    ObjectPointer<Text> readText(back.findHandle(textId.handle()), OpenMode::kForRead);
    ExpectNear(readText->position(), at);
    ExpectNear(readText->alignmentPoint(), second);
    // The angle is measured inside the text's own plane, so it passes through the file without
    // conversion.
    EXPECT_NEAR(readText->rotation(), 0.3, 1e-12);
    // Written again, a turned-over drawing gives the same file (a tilted plane may differ in the last bit).
    if (n == Vector3d(0, 0, -1)) {
      // For this normal the axes hold just 0, 1 and -1, so the conversion changes signs and loses
      // no bits; the texts can be compared exactly.
      EXPECT_EQ(back.dxfText(), db.dxfText());
    }
    // The working database points to a local object, so it is cleared before db goes out of scope.
    setWorkingDatabase(nullptr);
  }
}

// A solid turned over by a transformation keeps its corners where they went, in the file too.
TEST(ObjectCoordinates, ATurnedOverSolidKeepsItsCorners) {
  TempDir dir;
  Database db;
  setWorkingDatabase(&db);
  const Point3d corners[4] = {{10, 0, 0}, {20, 0, 0}, {10, 5, 0}, {20, 5, 0}};
  const ObjectId id =
      fixture::Append(db, std::make_unique<Solid>(corners[0], corners[1], corners[2], corners[3]));
  // A half turn about X takes (x, y, z) to (x, -y, -z), so the corner (10, 5, 0) goes to (10, -5,
  // 0).
  const Matrix3d turn = Matrix3d::rotation(std::numbers::pi, Vector3d::kXAxis);  // normal -Z
  ASSERT_EQ(ObjectPointer<Solid>(id, OpenMode::kForWrite)->transformBy(turn), eOk);
  const std::string path = dir / "solid.dxf";
  ASSERT_EQ(db.saveAsDxf(path), eOk);
  std::string dxf;
  ASSERT_TRUE(os::ReadFile(path, dxf));
  const std::map<int, double> g = RawGroups(dxf, id.handle().text());
  // The loop below converts with the fixed normal (0, 0, -1), so the file must really carry that
  // direction.
  ASSERT_EQ(g.at(230), -1.0);
  Database back(false);
  ASSERT_EQ(back.readDxfFile(path), eOk);
  ObjectPointer<Solid> read(back.findHandle(id.handle()), OpenMode::kForRead);
  for (int i = 0; i < 4; ++i) {
    const Point3d world = turn.transform(corners[i]);
    // Groups 10 to 13 hold the four corners in order. Corner 2 lies at (10, -5, 0) in the world
    // and so stands in the file as (-10, -5, 0).
    ExpectNear(ToWorld(RawPoint(g, 10 + i), {0, 0, -1}), world);
    Point3d p;
    read->getPointAt(i, p);
    ExpectNear(p, world);
  }
  setWorkingDatabase(nullptr);
}

// Attributes of a reference scaled, rotated or turned over: height and width scale with it, the
// position follows it, the text runs along the block's x axis in the reference's plane.
TEST(ObjectCoordinates, AttributesFollowTheirReference) {
  // One placement of the reference with the height and width factor its attributes must get. The
  // numbers fit a definition of height 2.5 and width factor 1: the height takes the y scale, 2.5 *
  // 2 = 5 when stretched, and the width factor takes x over y, 4 / 2 = 2.
  struct Case {
    const char* what;
    Vector3d scale;
    double rotation;
    Vector3d normal;
    double height, widthFactor;
  };
  const Case cases[] = {
      {"scale 50", {50, 50, 50}, 0, {0, 0, 1}, 125, 1},
      {"rotated", {2, 2, 2}, 0.7, {0, 0, 1}, 5, 1},
      {"stretched", {4, 2, 1}, 0, {0, 0, 1}, 5, 2},
      {"turned over", {10, 10, 10}, 0.4, {0, 0, -1}, 25, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Database db;
    setWorkingDatabase(&db);
    const ObjectId block = fixture::AddSymbolBlock(db);
    auto ref = std::make_unique<BlockReference>(Point3d(100, 200, 0), block);
    ref->setScaleFactors(c.scale);
    ref->setRotation(c.rotation);
    ref->setNormal(c.normal);
    const ObjectId refId = fixture::Append(db, std::move(ref));
    ObjectPointer<BlockReference> r(refId, OpenMode::kForWrite);
    const Matrix3d m = r->blockTransform();
    ObjectPointer<BlockTableRecord> def(block, OpenMode::kForRead);
    for (ObjectId eid : def->entityIds()) {
      ObjectPointer<AttributeDefinition> ad(eid, OpenMode::kForRead);
      // The block holds other entities as well; for those the typed pointer is empty and they are
      // passed over.
      if (!ad) continue;
      Attribute att;
      att.setAttributeFromBlock(*ad.get(), m);
      EXPECT_NEAR(att.height(), c.height, 1e-9);
      EXPECT_NEAR(att.widthFactor(), c.widthFactor, 1e-9);
      ExpectNear(att.position(), m.transform(ad->position()));
      EXPECT_TRUE(att.normal().isEqualTo(c.normal));
      // The text's direction in the world is the block's x axis mapped.
      const auto [ax, ay, az] = ArbitraryAxes(att.normal());
      // Rotation is an angle from the plane's own x axis. Turned over with 0.4, the direction is
      // (-cos 0.4, sin 0.4, 0), not (cos 0.4, sin 0.4, 0).
      const Vector3d along = ax * std::cos(att.rotation()) + ay * std::sin(att.rotation());
      EXPECT_TRUE(along.isEqualTo(m.transform(Vector3d::kXAxis).normal())) << att.rotation();
    }
    setWorkingDatabase(nullptr);
  }
}

// Another reader places the reference where the project put it.
TEST(ObjectCoordinates, AnotherReaderPlacesATurnedOverReference) {
  // Tries the import first, so a machine without the Python module skips the test rather than
  // failing it.
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  TempDir dir;
  Database db;
  setWorkingDatabase(&db);
  const ObjectId block = fixture::AddSymbolBlock(db);
  auto ref = std::make_unique<BlockReference>(Point3d(6402.5, 3855, 0), block);
  ref->setNormal({0, 0, -1});
  const ObjectId refId = fixture::Append(db, std::move(ref));
  fixture::Append(db, std::make_unique<Circle>(Point3d(30, 40, 0), Vector3d(0, 0, -1), 2.0));
  const std::string path = dir / "turned.dxf";
  ASSERT_EQ(db.saveAsDxf(path), eOk);
  // The script converts each insertion point and centre to world coordinates with ezdxf. Adding
  // 0.0 turns a -0.0 left by the sign change into 0.0, so the output can be compared as text.
  // Errors go to the same stream and show up in the failed comparison.
  const std::string cmd =
      "/usr/bin/python3 -c \"import ezdxf,sys\n"
      "d=ezdxf.readfile(sys.argv[1]); m=d.modelspace()\n"
      "for e in m.query('INSERT CIRCLE'):\n"
      " p=e.ocs().to_wcs(e.dxf.insert if e.dxftype()=='INSERT' else e.dxf.center)\n"
      " print(e.dxftype(), round(p.x,6)+0.0, round(p.y,6)+0.0, round(p.z,6)+0.0)\" \"" +
      path + "\" 2>&1";
  // pclose is the deleter, so the pipe is closed on leaving the test; a failed popen leaves the
  // pointer null and the output empty.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  // A line longer than the buffer arrives in pieces, which are joined again in out.
  std::array<char, 256> buf;
  while (pipe && fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
  EXPECT_EQ(out, "INSERT 6402.5 3855.0 0.0\nCIRCLE 30.0 40.0 0.0\n");
  EXPECT_FALSE(refId.isNull());
  setWorkingDatabase(nullptr);
}

}  // namespace
