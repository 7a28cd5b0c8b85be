// Writes the drinking-water module's house drawing for its tests: mvkmkhouse <target.dxf>.
//
// A house connection in the cellar feeds a riser of three floors; each floor is a run of three tees
// to a WC, a wash basin and a shower, and ends at a sink. Everything lies on the cold-water layer
// "TW_KALT" (the drawing's setting "LAYER_TW_TWK"), in millimetres. The symbols are blocks whose
// attributes P1, P2, P3 mark their connection points; the catalogue file Haus.tec beside the drawing
// says by block name what each symbol is. Pipes are plain lines.
#include "MarvekVars.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kHouseLayer = "TW_KALT";
constexpr double kHouseFloorHeight = 3000, kHouseStub = 50;

struct HouseDrawing {
  cad::Database db;

  cad::ObjectId layer(const std::string& name, int16_t color) {
    cad::ObjectPointer<cad::SymbolTable> table(db.layerTableId(), cad::OpenMode::kForWrite);
    auto record = std::make_unique<cad::LayerTableRecord>();
    record->setName(name);
    record->setColorIndex(color);
    cad::ObjectId id;
    table->add(id, std::move(record));
    return id;
  }

  cad::ObjectId append(std::unique_ptr<cad::Entity> entity, cad::ObjectId space) {
    entity->setLayer(space == db.modelSpaceId() ? std::string(kHouseLayer) : std::string("0"));
    cad::ObjectPointer<cad::BlockTableRecord> owner(space, cad::OpenMode::kForWrite);
    cad::ObjectId id;
    owner->appendAcDbEntity(id, std::move(entity));
    return id;
  }

  // A symbol: a small circle and one attribute per connection point.
  cad::ObjectId block(const std::string& name, const std::vector<cad::Point3d>& points) {
    cad::ObjectId id;
    {
      cad::ObjectPointer<cad::SymbolTable> table(db.blockTableId(), cad::OpenMode::kForWrite);
      auto record = std::make_unique<cad::BlockTableRecord>();
      record->setName(name);
      table->add(id, std::move(record));
    }
    // A block's BLOCK and ENDBLK records are its maker's to add.
    cad::ObjectId begin, end;
    db.addObject(begin, std::make_unique<cad::BlockMarker>(false), id);
    db.addObject(end, std::make_unique<cad::BlockMarker>(true), id);
    cad::ObjectPointer<cad::BlockTableRecord>(id, cad::OpenMode::kForWrite)->setMarkers(begin, end);
    append(std::make_unique<cad::Circle>(cad::Point3d{}, cad::Vector3d{0, 0, 1}, 40.0), id);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const std::string tag = "P" + std::to_string(i + 1);
      append(std::make_unique<cad::AttributeDefinition>(points[i], tag, tag, tag), id);
    }
    return id;
  }

  void insert(cad::ObjectId block, cad::Point3d at) {
    cad::ObjectId id = append(std::make_unique<cad::BlockReference>(at, block), db.modelSpaceId());
    cad::ObjectPointer<cad::BlockReference> reference(id, cad::OpenMode::kForWrite);
    cad::ObjectPointer<cad::BlockTableRecord> definition(block, cad::OpenMode::kForRead);
    for (cad::ObjectId e : definition->entityIds()) {
      cad::ObjectPointer<cad::AttributeDefinition> attribute(e, cad::OpenMode::kForRead);
      if (!attribute) continue;
      auto made = std::make_unique<cad::Attribute>();
      made->setAttributeFromBlock(*attribute.get(), reference->blockTransform());
      cad::ObjectId attributeId;
      reference->appendAttribute(attributeId, std::move(made));
    }
  }

  void pipe(cad::Point3d from, cad::Point3d to) {
    append(std::make_unique<cad::Line>(from, to), db.modelSpaceId());
  }
};

cad::Point3d houseAt(double x, double y, double z) {
  return cad::Point3d{x, y, z};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mvkmkhouse <target.dxf>\n");
    return 2;
  }
  HouseDrawing house;
  cad::setWorkingDatabase(&house.db);
  house.layer(kHouseLayer, 4);
  {
    MARVEKVARS vars;
    const std::string layer = kHouseLayer;
    vars.addString("LAYER_TW_TWK", &layer, kVarsDrawing);
  }
  const double s = kHouseStub;
  const cad::ObjectId connection = house.block("TW_HAUSANSCHLUSS", {houseAt(0, 0, 0)});
  // Riser tees take the riser from below, pass it on upwards and branch off along x.
  const cad::ObjectId riserTee =
      house.block("TW_TSTUECK_STRANG", {houseAt(0, 0, -s), houseAt(0, 0, s), houseAt(s, 0, 0)});
  // Floor tees take the run along x, pass it on and branch off along y.
  const cad::ObjectId floorTee =
      house.block("TW_TSTUECK", {houseAt(-s, 0, 0), houseAt(s, 0, 0), houseAt(0, s, 0)});
  const cad::ObjectId taps[] = {
      house.block("TW_WC", {houseAt(0, 0, 0)}), house.block("TW_WT", {houseAt(0, 0, 0)}),
      house.block("TW_DU", {houseAt(0, 0, 0)}), house.block("TW_SP", {houseAt(0, 0, 0)})};

  // The house connection 6 m below the first floor, the riser straight above it.
  house.insert(connection, houseAt(0, 0, -6000));
  cad::Point3d riserEnd = houseAt(0, 0, -6000);
  for (int floor = 0; floor < 3; ++floor) {
    const double z = kHouseFloorHeight * floor;
    cad::Point3d runStart;
    if (floor < 2) {
      house.insert(riserTee, houseAt(0, 0, z));
      house.pipe(riserEnd, houseAt(0, 0, z - s));
      riserEnd = houseAt(0, 0, z + s);
      runStart = houseAt(s, 0, z);
    } else {
      // The top floor's run goes on from the riser's last pipe.
      runStart = houseAt(0, 0, z);
      house.pipe(riserEnd, runStart);
    }
    // 2 m to the first tee, 1.5 m between tees, 1 m branches to the taps, the sink at the run's end.
    double x = 2000;
    house.pipe(runStart, houseAt(x - s, 0, z));
    for (int i = 0; i < 3; ++i) {
      house.insert(floorTee, houseAt(x, 0, z));
      house.pipe(houseAt(x, s, z), houseAt(x, 1000, z));
      house.insert(taps[i], houseAt(x, 1000, z));
      house.pipe(houseAt(x + s, 0, z), houseAt(x + 1500 - (i < 2 ? s : 0), 0, z));
      x += 1500;
    }
    house.insert(taps[3], houseAt(x, 0, z));
  }
  const cad::Status status = house.db.saveAsDxf(argv[1]);
  cad::setWorkingDatabase(nullptr);
  if (status != cad::eOk) {
    std::fprintf(stderr, "mvkmkhouse: %s not written (%d)\n", argv[1], static_cast<int>(status));
    return 1;
  }
  return 0;
}
