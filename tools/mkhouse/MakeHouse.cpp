// Writes the drinking-water module's house drawings for its tests:
// mvkmkhouse [--zirkulation | --inliner | --versorgung | --ring] <target.dxf>.
//
// A house connection in the cellar feeds a cold-water riser of three floors and, through a tee in the
// cellar, a water heater with a hot-water riser beside it. Each floor's cold run has three tees to a
// WC, a wash basin and a shower and ends at a sink; its hot run has two tees to the basin and the
// shower and ends at the sink too. Cold water lies on the layer "TW_KALT", hot water on "TW_WARM", the
// heater and the taps on the symbol layer "TW_SYMBOLE", whose medium follows from their pipes (the
// drawing's settings "LAYER_TW_TWK", "LAYER_TW_TWW" and "LAYER_TW_SYM"), in millimetres. The symbols are
// blocks whose attributes P1, P2, P3 mark their connection points (a tap: P1 cold, P2 hot); the catalogue
// file Haus.tec beside the drawing says by block name what each symbol is. Pipes are plain lines.
//
// With --zirkulation the hot riser ends in a riser tee on the top floor whose upper outlet starts a
// circulation return on the layer "TW_ZIRK" ("LAYER_TW_TWZ"): over to a thermostatic riser valve, down
// the house beside the hot riser to the circulation pump in the cellar and into the heater's third
// connection. With --inliner the return is the inner pipe of a pipe-in-pipe riser: the top tee and a
// fitting at each of the heater's hot outlet and return inlet are the inliner fittings (key "IZ").
// With --versorgung the supply carries its components: a water meter and a pressure reducer above the
// house connection, an expansion vessel in the heater's cold feed and a wall hydrant on a tee of the
// cold riser between the cellar and the first floor.
//
// With --ring the first floor's cold run is a ring main: a tee behind the riser and a tee before the
// sink are joined by a ring closure on the layer "TW_RING" ("LAYER_TW_TWR") below the run; its WC has a
// hygiene flush plate. The second floor's hot run carries a Venturi nozzle whose ring feeds the basin
// and the shower and returns through a closure above the run; the run passes on to the sink. The top
// floor's WC is a hygiene flushing station.
#include "MarvekVars.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "sketchport/Sketchport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kHouseColdLayer = "TW_KALT";
constexpr const char* kHouseHotLayer = "TW_WARM";
constexpr const char* kHouseSymbolLayer = "TW_SYMBOLE";
constexpr const char* kHouseCirculationLayer = "TW_ZIRK";
constexpr const char* kHouseRingLayer = "TW_RING";
constexpr double kHouseFloorHeight = 3000, kHouseStub = 50;
// The x of the cold ring main's two tees; the y of the Venturi ring's run, the height of its closure.
constexpr double kHouseRingStart = 1000, kHouseRingEnd = 6000, kHouseVenturiY = 700, kHouseVenturiRise = 300;

struct HouseDrawing {
  cad::Database db;
  std::string layerNow = kHouseColdLayer;  // of the entities drawn next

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
    entity->setLayer(space == db.modelSpaceId() ? layerNow : std::string("0"));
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
    AttributeEinfuegen(append(std::make_unique<cad::BlockReference>(at, block), db.modelSpaceId()));
  }

  void pipe(cad::Point3d from, cad::Point3d to) {
    append(std::make_unique<cad::Line>(from, to), db.modelSpaceId());
  }

  // A hot run from start to end (the sink) with a Venturi nozzle near its start: the nozzle's ring
  // leaves at its third connection, feeds tees at the given x (their taps 1 m away at y 1000) and
  // returns from the last tee through a closure above the run into the nozzle's fourth connection.
  void drawVenturiRing(cad::Point3d start, double end, const std::vector<double>& tees, cad::ObjectId tee) {
    const double s = kHouseStub, x0 = start.x + 1000 - s, y = start.y, z = start.z;
    const double ry = kHouseVenturiY, up = z + kHouseVenturiRise;
    const cad::ObjectId nozzle =
        block("TW_VENTURI", {cad::Point3d{-s, 0, 0}, cad::Point3d{s, 0, 0}, cad::Point3d{0, s, 0},
                             cad::Point3d{0, s, kHouseVenturiRise}});
    const std::string run = layerNow;
    pipe(start, cad::Point3d{x0 - s, y, z});
    layerNow = kHouseSymbolLayer;
    insert(nozzle, cad::Point3d{x0, y, z});
    layerNow = run;
    pipe(cad::Point3d{x0 + s, y, z}, cad::Point3d{end, y, z});
    pipe(cad::Point3d{end, y, z}, cad::Point3d{end, 1000, z});
    pipe(cad::Point3d{x0, y + s, z}, cad::Point3d{x0, ry, z});
    cad::Point3d from{x0, ry, z};
    for (double x : tees) {
      pipe(from, cad::Point3d{x - s, ry, z});
      insert(tee, cad::Point3d{x, ry, z});
      pipe(cad::Point3d{x, ry + s, z}, cad::Point3d{x, 1000, z});
      from = cad::Point3d{x + s, ry, z};
    }
    layerNow = kHouseRingLayer;
    const double back = tees.back() + 400;
    const cad::Point3d corners[] = {from, cad::Point3d{back, ry, z}, cad::Point3d{back, ry, up},
                                    cad::Point3d{x0, ry, up}, cad::Point3d{x0, y + s, up}};
    for (int i = 0; i < 4; ++i) pipe(corners[i], corners[i + 1]);
    layerNow = run;
  }
};

cad::Point3d houseAt(double x, double y, double z) {
  return cad::Point3d{x, y, z};
}

// The supply's components (--versorgung) in the pipes from the house connection up to the riser tee in
// the cellar and from that tee to the heater, in place of the plain pipes.
void drawHouseSupplyComponents(HouseDrawing& house) {
  const double s = kHouseStub;
  // Meter and reducer pass the water on upwards: in at P1 below, out at P2 above; the vessel along x.
  const cad::ObjectId meter = house.block("TW_ZAEHLER", {houseAt(0, 0, -s), houseAt(0, 0, s)});
  const cad::ObjectId reducer = house.block("TW_DRUCKMINDERER", {houseAt(0, 0, -s), houseAt(0, 0, s)});
  const cad::ObjectId vessel = house.block("TW_AUSDEHNUNGSGEFAESS", {houseAt(-s, 0, 0), houseAt(s, 0, 0)});
  house.pipe(houseAt(0, 0, -6000), houseAt(0, 0, -5800 - s));
  house.pipe(houseAt(0, 0, -5800 + s), houseAt(0, 0, -5500 - s));
  house.pipe(houseAt(0, 0, -5500 + s), houseAt(0, 0, -5000 - s));
  house.pipe(houseAt(s, 0, -5000), houseAt(600 - s, 0, -5000));
  house.pipe(houseAt(600 + s, 0, -5000), houseAt(1000, 0, -5000));
  const std::string layer = house.layerNow;
  house.layerNow = kHouseSymbolLayer;
  house.insert(meter, houseAt(0, 0, -5800));
  house.insert(reducer, houseAt(0, 0, -5500));
  house.insert(vessel, houseAt(600, 0, -5000));
  house.layerNow = layer;
}

// The wall hydrant (--versorgung) on a riser tee halfway up the cold riser below the first floor,
// 500 mm beside it; the riser goes on from the tee's upper outlet, which it returns.
cad::Point3d drawHouseHydrant(HouseDrawing& house, cad::ObjectId riserTee) {
  const double s = kHouseStub, z = -2500;
  const cad::ObjectId hydrant = house.block("TW_WANDHYDRANT", {houseAt(0, 0, 0)});
  house.pipe(houseAt(0, 0, -5000 + s), houseAt(0, 0, z - s));
  house.insert(riserTee, houseAt(0, 0, z));
  house.pipe(houseAt(s, 0, z), houseAt(500, 0, z));
  const std::string layer = house.layerNow;
  house.layerNow = kHouseSymbolLayer;
  house.insert(hydrant, houseAt(500, 0, z));
  house.layerNow = layer;
  return houseAt(0, 0, z + s);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string option = argc == 3 ? argv[1] : "";
  const bool inliner = option == "--inliner";
  const bool circulation = inliner || option == "--zirkulation";
  const bool supply = option == "--versorgung";
  const bool ring = option == "--ring";
  if (argc != 2 && !circulation && !supply && !ring) {
    std::fprintf(stderr,
                 "usage: mvkmkhouse [--zirkulation | --inliner | --versorgung | --ring] <target.dxf>\n");
    return 2;
  }
  const char* target = argv[argc - 1];
  HouseDrawing house;
  cad::setWorkingDatabase(&house.db);
  house.layer(kHouseColdLayer, 4);
  house.layer(kHouseHotLayer, 1);
  house.layer(kHouseSymbolLayer, 3);
  if (circulation) house.layer(kHouseCirculationLayer, 6);
  if (ring) house.layer(kHouseRingLayer, 5);
  {
    MARVEKVARS vars;
    const std::string cold = kHouseColdLayer, hot = kHouseHotLayer, symbols = kHouseSymbolLayer,
                      returns = kHouseCirculationLayer;
    vars.addString("LAYER_TW_TWK", &cold, kVarsDrawing);
    vars.addString("LAYER_TW_TWW", &hot, kVarsDrawing);
    vars.addString("LAYER_TW_SYM", &symbols, kVarsDrawing);
    if (circulation) vars.addString("LAYER_TW_TWZ", &returns, kVarsDrawing);
    const std::string rings = kHouseRingLayer;
    if (ring) vars.addString("LAYER_TW_TWR", &rings, kVarsDrawing);
    // Heights along z (a drawing in space), which the flushing runs measure.
    int spatial = 2;
    if (ring) vars.addInt("MCDB_ZEICHNUNGSTYP", &spatial, kVarsDrawing);
  }
  const double s = kHouseStub;
  const cad::ObjectId connection = house.block("TW_HAUSANSCHLUSS", {houseAt(0, 0, 0)});
  // Riser tees take the riser from below, pass it on upwards and branch off along x.
  const cad::ObjectId riserTee =
      house.block("TW_TSTUECK_STRANG", {houseAt(0, 0, -s), houseAt(0, 0, s), houseAt(s, 0, 0)});
  // Floor tees take the run along x, pass it on and branch off along y.
  const cad::ObjectId floorTee =
      house.block("TW_TSTUECK", {houseAt(-s, 0, 0), houseAt(s, 0, 0), houseAt(0, s, 0)});
  // The heater takes cold water in at its insertion point and gives hot water 500 mm further along y;
  // with circulation it takes the return back 200 mm along x between them.
  const cad::ObjectId heater =
      circulation
          ? house.block("TW_SPEICHER_ZIRK", {houseAt(0, 0, 0), houseAt(0, 500, 0), houseAt(200, 250, 0)})
          : house.block("TW_SPEICHER", {houseAt(0, 0, 0), houseAt(0, 500, 0)});
  const cad::ObjectId wc = house.block("TW_WC", {houseAt(0, 0, 0)});
  // The ring's tees branch off against y, towards the closure.
  const cad::ObjectId ringTee =
      ring ? house.block("TW_TSTUECK_RING", {houseAt(-s, 0, 0), houseAt(s, 0, 0), houseAt(0, -s, 0)})
           : cad::ObjectId();
  const cad::ObjectId flushWc = ring ? house.block("TW_WC_SPUELPLATTE", {houseAt(0, 0, 0)}) : cad::ObjectId();
  const cad::ObjectId station = ring ? house.block("TW_SPUELSTATION", {houseAt(0, 0, 0)}) : cad::ObjectId();
  const cad::ObjectId mixed[] = {house.block("TW_WT", {houseAt(0, 0, 0), houseAt(100, 0, 0)}),
                                 house.block("TW_DU", {houseAt(0, 0, 0), houseAt(100, 0, 0)}),
                                 house.block("TW_SP", {houseAt(0, 0, 0), houseAt(100, 0, 0)})};

  // The house connection 6 m below the first floor, the cold riser straight above it; 1 m up the riser
  // a tee feeds the heater 1 m away.
  house.insert(connection, houseAt(0, 0, -6000));
  if (supply) {
    drawHouseSupplyComponents(house);
    house.insert(riserTee, houseAt(0, 0, -5000));
  } else {
    house.pipe(houseAt(0, 0, -6000), houseAt(0, 0, -5000 - s));
    house.insert(riserTee, houseAt(0, 0, -5000));
    house.pipe(houseAt(s, 0, -5000), houseAt(1000, 0, -5000));
  }
  house.layerNow = kHouseSymbolLayer;
  house.insert(heater, houseAt(1000, 0, -5000));

  // A riser from its start up through three floors; each floor a run along x at the riser's y, with
  // tees at the given x to taps 1 m away along y, the run's end turning to the last tap.
  struct Riser {
    cad::Point3d start;
    double x, y;
    std::vector<double> tees;
    double end;
  };
  // Inliner fittings: one upright, taking in below and giving out above, one lying along y, taking in
  // a stub further along y; the turning tee is a riser tee.
  const cad::ObjectId inlinerUp =
      inliner ? house.block("TW_IZ_FORMSTUECK_V", {houseAt(0, 0, 0), houseAt(0, 0, 2 * s)}) : cad::ObjectId();
  const cad::ObjectId inlinerAlong =
      inliner ? house.block("TW_IZ_FORMSTUECK_H", {houseAt(0, s, 0), houseAt(0, 0, 0)}) : cad::ObjectId();
  const cad::ObjectId inlinerTee =
      inliner ? house.block("TW_IZ_TSTUECK", {houseAt(0, 0, -s), houseAt(0, 0, s), houseAt(s, 0, 0)})
              : cad::ObjectId();
  if (inliner) house.insert(inlinerUp, houseAt(1000, 500, -5000));
  const Riser risers[] = {
      {supply ? drawHouseHydrant(house, riserTee) : houseAt(0, 0, -5000 + s), 0, 0, {2000, 3500, 5000}, 6500},
      {houseAt(1000, 500, inliner ? -5000 + 2 * s : -5000), 1000, 500, {3600, 5100}, 6600}};
  for (const Riser& riser : risers) {
    house.layerNow = riser.y == 0 ? kHouseColdLayer : kHouseHotLayer;
    cad::Point3d riserEnd = riser.start;
    for (int floor = 0; floor < 3; ++floor) {
      const double z = kHouseFloorHeight * floor;
      cad::Point3d runStart;
      // With circulation the hot riser's top is a tee too: its upper outlet starts the return.
      const bool topTee = circulation && riser.y != 0;
      if (floor < 2 || topTee) {
        house.insert(inliner && floor == 2 ? inlinerTee : riserTee, houseAt(riser.x, riser.y, z));
        house.pipe(riserEnd, houseAt(riser.x, riser.y, z - s));
        riserEnd = houseAt(riser.x, riser.y, z + s);
        runStart = houseAt(riser.x + s, riser.y, z);
      } else {
        // The top floor's run goes on from the riser's last pipe.
        runStart = houseAt(riser.x, riser.y, z);
        house.pipe(riserEnd, runStart);
      }
      cad::Point3d from = runStart;
      if (ring && riser.y != 0 && floor == 1) {
        house.drawVenturiRing(runStart, riser.end, riser.tees, floorTee);
        continue;
      }
      const bool coldRing = ring && riser.y == 0 && floor == 0;
      if (coldRing) {
        house.pipe(from, houseAt(kHouseRingStart - s, 0, z));
        house.insert(ringTee, houseAt(kHouseRingStart, 0, z));
        from = houseAt(kHouseRingStart + s, 0, z);
      }
      for (double x : riser.tees) {
        house.pipe(from, houseAt(x - s, riser.y, z));
        house.insert(floorTee, houseAt(x, riser.y, z));
        house.pipe(houseAt(x, riser.y + s, z), houseAt(x, 1000, z));
        from = houseAt(x + s, riser.y, z);
      }
      if (coldRing) {
        house.pipe(from, houseAt(kHouseRingEnd - s, 0, z));
        house.insert(ringTee, houseAt(kHouseRingEnd, 0, z));
        from = houseAt(kHouseRingEnd + s, 0, z);
        // The closure runs below the run from the first ring tee to the last.
        house.layerNow = kHouseRingLayer;
        const cad::Point3d corners[] = {houseAt(kHouseRingStart, -s, z), houseAt(kHouseRingStart, -500, z),
                                        houseAt(kHouseRingEnd, -500, z), houseAt(kHouseRingEnd, -s, z)};
        for (int i = 0; i < 3; ++i) house.pipe(corners[i], corners[i + 1]);
        house.layerNow = kHouseColdLayer;
      }
      house.pipe(from, houseAt(riser.end, riser.y, z));
      house.pipe(houseAt(riser.end, riser.y, z), houseAt(riser.end, 1000, z));
      // The taps are drawn with the cold run: WC, basin, shower, sink.
      if (riser.y != 0) continue;
      house.layerNow = kHouseSymbolLayer;
      for (int i = 0; i < 4; ++i)
        house.insert(i > 0                ? mixed[i - 1]
                     : ring && floor == 0 ? flushWc
                     : ring && floor == 2 ? station
                                          : wc,
                     houseAt(i < 3 ? riser.tees[i] : riser.end, 1000, z));
      house.layerNow = kHouseColdLayer;
    }
  }
  if (circulation) {
    // Valve and pump pass the return on downwards: in at P1 above, out at P2 below.
    const cad::ObjectId valve = house.block("TW_STRANGVENTIL", {houseAt(0, 0, s), houseAt(0, 0, -s)});
    const cad::ObjectId pump = house.block("TW_ZPUMPE", {houseAt(0, 0, s), houseAt(0, 0, -s)});
    const double top = 2 * kHouseFloorHeight, over = top + 300, x = 1200, y = 300;
    house.layerNow = kHouseCirculationLayer;
    house.pipe(houseAt(1000, 500, top + s), houseAt(1000, 500, over));
    house.pipe(houseAt(1000, 500, over), houseAt(x, 500, over));
    house.pipe(houseAt(x, 500, over), houseAt(x, y, over));
    house.pipe(houseAt(x, y, over), houseAt(x, y, top + s));
    house.pipe(houseAt(x, y, top - s), houseAt(x, y, -4000 + s));
    house.pipe(houseAt(x, y, -4000 - s), houseAt(x, y, -5000));
    if (!inliner) house.pipe(houseAt(x, y, -5000), houseAt(x, 250, -5000));
    house.layerNow = kHouseSymbolLayer;
    if (inliner) house.insert(inlinerAlong, houseAt(x, 250, -5000));
    house.insert(valve, houseAt(x, y, top));
    house.insert(pump, houseAt(x, y, -4000));
  }
  const cad::Status status = house.db.saveAsDxf(target);
  cad::setWorkingDatabase(nullptr);
  if (status != cad::eOk) {
    std::fprintf(stderr, "mvkmkhouse: %s not written (%d)\n", target, static_cast<int>(status));
    return 1;
  }
  return 0;
}
