// Radiator blocks of the heating scheme: named after height, length, depth, connection code and the
// drawing's options; the outline, the two connection stubs with their fittings and the supply and return
// markers at the stub ends. The reference takes the radiator record as extended data.
#include "RadiatorSymbolDrawer.h"

#include "BlockOps.h"
#include "CtrString.h"
#include "DrawSchemeUtils.h"
#include "IsoDrawing.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "RadiatorXData.h"
#include "SchemeDrawingUtils.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "modelcore/FrameworkManager.h"
#include "modelcore/LayerParts.h"
#include "sketchport/Sketchport.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <tuple>

namespace {

// Stub lengths in block units, before InsertSymbol scales the reference by the drawing unit. Which
// one applies is decided in PlanStubs.
constexpr double kRadiatorSideStub = 30, kRadiatorReturnStub = 70, kRadiatorSameSideStub = 100,
                 kRadiatorEndStub = 30;

int radiatorSetting(const char* key, int scope, int def) {
  MARVEKVARS* vars = getMarvekVars();
  int value = def;
  // Set again after a failed read, so that nothing the call may have left in value counts.
  if (vars && !vars->getInt(key, &value, scope)) value = def;
  return value;
}

// The default stands in only when the setting cannot be read. An empty text that was read
// successfully is kept, and leads to a stub without a fitting.
std::string radiatorFittingText(const char* key, const char* def) {
  MARVEKVARS* vars = getMarvekVars();
  std::string text;
  if (!vars || !vars->getString(key, &text, kVarsConfig)) text = def;
  return text;
}

const char* fittingDefault(const char* key) {
  const std::string k = key;
  return k == "HK_PUMP_BLOCK" ? "HkPump" : k == "HK_PREVENTER_BLOCK" ? "HkRfv" : "HkVentil";
}

// The named point of a letter on an outline of length by height, with its stub direction.
void letterPoint(int index, double l, double h, cad::Point3d& at, cad::Vector3d& direction) {
  // The entries follow the letters A to P, with x measured from the middle of the outline and y
  // from its lower edge. For A at length 1000 and height 600, x = -500 and y = 600 - 40 = 560,
  // with the stub pointing left.
  static constexpr struct {
    double fx, dx, fy, dy;  // x = fx·L/2 + dx, y = fy·H + dy
    int angle;
  } kPoints[16] = {{-1, 0, 1, -40, 180}, {-1, 0, 0, 40, 180}, {-1, 40, 0, 0, 270}, {-1, 110, 0, 0, 270},
                   {1, -110, 0, 0, 270}, {1, -40, 0, 0, 270}, {1, 0, 0, 40, 0},    {1, 0, 1, -40, 0},
                   {1, -40, 1, 0, 90},   {1, -110, 1, 0, 90}, {-1, 110, 1, 0, 90}, {-1, 40, 1, 0, 90},
                   {0, -35, 0, 0, 270},  {0, 35, 0, 0, 270},  {0, 35, 1, 0, 90},   {0, -35, 1, 0, 90}};
  // The index must lie within 0 to 15; PlanStubs checks both letters before it calls.
  const auto& p = kPoints[index];
  at = cad::Point3d(p.fx * l / 2 + p.dx, p.fy * h + p.dy, 0);
  switch (p.angle) {
    case 0:
      direction = cad::Vector3d(1, 0, 0);
      break;
    case 90:
      direction = cad::Vector3d(0, 1, 0);
      break;
    case 180:
      direction = cad::Vector3d(-1, 0, 0);
      break;
    default:
      direction = cad::Vector3d(0, -1, 0);
  }
}

bool isLetter(char c) {
  return c >= 'A' && c <= 'P';
}

// Left (A, B) or right (G, H) side; 0 for the others.
int sideOfLetter(char c) {
  return c == 'A' || c == 'B' ? -1 : c == 'G' || c == 'H' ? 1 : 0;
}

// Brings a connection code to the three characters that PlanStubs reads: "CD" becomes "CDU",
// "CDOX" becomes "CDO", and anything shorter than two characters becomes "ABU".
std::string completedCode(const std::string& code) {
  if (code.size() < 2) return "ABU";
  if (code.size() == 2) return code + "U";
  return code.substr(0, 3);
}

void byBlockLook(cad::Entity& entity, int16_t colour) {
  entity.setColorIndex(colour);
  entity.setLinetype("Continuous");
  entity.setLineWeight(cad::kLnWtByBlock);
}

// Maps (minX, 0, 0) with the axes X, Y, Z onto the point with the axes d, p, d × p.
cad::Matrix3d alignToStub(double minX, const cad::Point3d& start, const cad::Vector3d& d) {
  cad::Vector3d p(-d.y, d.x, 0);
  // Keeps the fitting's Y axis from pointing down on a stub to the left. There d = (-1, 0, 0)
  // gives p = (0, -1, 0), which is turned to (0, 1, 0). As n is computed afterwards, the result is
  // a half turn about Y and not a mirror image.
  if (p.y < -1e-12) p = p * -1.0;
  const cad::Vector3d n = d.crossProduct(p);
  cad::Matrix3d m;
  const cad::Vector3d axes[3] = {d, p, n};
  for (int c = 0; c < 3; ++c) {
    m(0, c) = axes[c].x;
    m(1, c) = axes[c].y;
    m(2, c) = axes[c].z;
  }
  // Shifts the origin so that the fitting's left edge meets the start of the stub. With minX = -5
  // and a stub to the right from x = 500, the origin is 505 and the edge lands on 500.
  const cad::Point3d origin = start - d * minX;
  m(0, 3) = origin.x;
  m(1, 3) = origin.y;
  m(2, 3) = origin.z;
  return m;
}

}  // namespace

// Runs over UTF-16 units and wraps at 32 bits; "ab" gives 97 * 33 + 98 = 3299. The result goes
// into block names, so another formula would make existing blocks unfindable under their names.
uint32_t RadiatorNameHash(const std::string& text) {
  uint32_t h = 0;
  for (char16_t c : os::Utf8ToUtf16(text)) h = h * 33u + c;
  return h;
}

std::string GetSymbolBlockFile(const char* key) {
  std::string file = radiatorFittingText(key, fittingDefault(key));
  // An empty name stays empty, which InsertFittingBlock takes as no fitting, instead of turning
  // into a folder path.
  if (file.empty()) return file;
  if (file.find_first_of("/\\") == std::string::npos) file = getModulePaths().userStandardsFolder + file;
  const size_t name = file.find_last_of("/\\");
  // The dot is looked for behind the last separator only, so one in a folder name does not pass
  // for an extension: "a.b/Pump" still becomes "a.b/Pump.dwg".
  if (file.find('.', name == std::string::npos ? 0 : name) == std::string::npos) file += ".dwg";
  return file;
}

void SetRadiatorPumpFlag(cad::ObjectId reference, int value) {
  if (MARVEKVARS* vars = getMarvekVars()) vars->putInt("RedrawPump", value, kVarsObject, reference);
}

CRadiatorSymbolDrawer::CRadiatorSymbolDrawer() {
  kind = radiatorSetting("MCDB_ZEICHNUNGSTYP", kVarsDrawingFirst, 1);
  MARVEKVARS* vars = getMarvekVars();
  if (!vars || !vars->getDouble("ZEICHNUNGSEINHEIT", &unit, kVarsDrawingFirst)) unit = 1.0;
  fill = radiatorSetting("HK_FUELLEN", kVarsConfig, 0);
  fillColour = radiatorSetting("HK_FILLCOLOR", kVarsConfig, 7);
  drawValve = radiatorSetting("HK_DRAW_VALVE", kVarsConfig, 0);
  isometric = isIsometricDrawing();
  // Overrides the drawing's own setting, because kind 1 is the one BuildBlock can construct.
  if (isometric) kind = 1;
}

int CRadiatorSymbolDrawer::PointIndexOfLetter(char letter) {
  // A character outside A to P gets the index of A.
  return isLetter(letter) ? letter - 'A' : 0;
}

// The name has to carry what shapes the block, since BuildBlock reuses a block that already has
// it; a new option that changes the geometry belongs in here too. Kind 1 with height 600, length
// 1000, depth 100 and code ABU gives "V_HK_0600_1000_100_ABU".
void CRadiatorSymbolDrawer::GetBlockName(std::string& name) const {
  const char* prefix = kind == 1 ? "V_HK" : kind == 0 ? "O_HK" : kind == 2 ? "HK" : "";
  int height = record.height, length = record.length;
  // With equal sizes on, height and length no longer tell radiators apart. The two numbers must
  // match those in BuildBlock, or the name would not fit the outline.
  if (kind == 1 && radiatorSetting("HK_EQUALSIZE", kVarsDrawingFirst, 0) != 0) {
    height = 700;
    length = 1000;
  }
  char text[96];
  std::snprintf(text, sizeof text, "%s_%04d_%04d_%03d_", prefix, height, length, record.depth);
  name = text + schemerecord::text(record.connection);
  if (fill) name += "_F" + std::to_string(fillColour);
  if (drawValve) {
    // The fittings' names enter as a short number, so that choosing other fittings leads to
    // another block. With a pump there are two of them, the pump and the preventer.
    const uint32_t h = pump ? RadiatorNameHash(radiatorFittingText("HK_PUMP_BLOCK", "HkPump")) +
                                  RadiatorNameHash(radiatorFittingText("HK_PREVENTER_BLOCK", "HkRfv"))
                            : RadiatorNameHash(radiatorFittingText("HK_VALVE_BLOCK", "HkVentil"));
    name += (pump ? "_P" : "_V") + std::to_string(h % 937);
  }
}

// Sets start, direction and length of both stubs from the code's letters, the first for the supply
// and the second for the return. False, with the stubs untouched, when the code is too short or a
// letter lies outside A to P.
bool CRadiatorSymbolDrawer::PlanStubs(const std::string& code, double length, double height, Stub& supply,
                                      Stub& ret) {
  if (code.size() < 3 || !isLetter(code[0]) || !isLetter(code[1])) return false;
  const char s = code[0], r = code[1];
  letterPoint(s - 'A', length, height, supply.start, supply.direction);
  letterPoint(r - 'A', length, height, ret.start, ret.direction);
  supply.length = sideOfLetter(s) ? kRadiatorSideStub : kRadiatorEndStub;
  ret.length = sideOfLetter(r) ? kRadiatorReturnStub : kRadiatorEndStub;
  if (const int side = sideOfLetter(s); side != 0 && side == sideOfLetter(r)) {
    // One stub of a side pair leads out further: the lower one for connections at the top.
    const bool top = code[2] == 'O';
    // A and H are the upper points of their sides, B and G the lower ones. "ABU" makes the supply
    // at A 100 long and leaves the return at 70; "ABO" makes the return at B 100 and leaves the
    // supply at 30.
    const char longer = side < 0 ? (top ? 'B' : 'A') : (top ? 'G' : 'H');
    (s == longer ? supply : ret).length = kRadiatorSameSideStub;
  }
  return true;
}

// Returns 1 when the block exists or was built, and 0 otherwise.
int CRadiatorSymbolDrawer::BuildBlock(const std::string& name) {
  cad::Database* db = cad::workingDatabase();
  if (!db) return 0;
  {
    cad::ObjectPointer<cad::SymbolTable> blocks(db->blockTableId(), cad::OpenMode::kForRead);
    cad::ObjectId existing;
    // A block of this name is taken as it is, so changed settings show only as far as GetBlockName
    // puts them into the name.
    if (blocks && blocks->getAt(name, existing) == cad::eOk) return 1;
  }
  const std::string code = completedCode(schemerecord::text(record.connection));
  // Stored back, so that the extended data InsertSymbol writes later holds the code the block was
  // built with.
  schemerecord::setText(record.connection, code);
  // Plan and body views need CAD commands this system does not have.
  if (kind != 1) return 0;
  double length = record.length, height = record.height;
  if (radiatorSetting("HK_EQUALSIZE", kVarsDrawingFirst, 0) != 0) {
    length = 1000;
    height = 700;
  }
  Stub supply, ret;
  if (!PlanStubs(code, length, height, supply, ret)) return 0;
  if (!CreateBlockRecord(name, length, height, supply, ret)) return 0;
  if (isometric) adaptBlockToIsometric(name);
  return 1;
}

// Places the fitting at the start of the stub and returns in behind the point where it ends. On
// failure behind is not set, and the caller keeps the plain stub.
bool CRadiatorSymbolDrawer::InsertFittingBlock(cad::ObjectId block, const std::string& file, const Stub& stub,
                                               int16_t colour, cad::Point3d& behind) {
  if (file.empty()) return false;
  const cad::ObjectId fitting = schemecad::loadBlockDefinition(file, "");
  cad::Extents3d extents;
  if (fitting.isNull() || !GetBlockDefExtents(fitting, extents)) return false;
  cad::ObjectPointer<cad::BlockTableRecord> target(block, cad::OpenMode::kForWrite);
  if (!target) return false;
  // Created at the origin, so that the transformation alone decides its place and direction.
  auto reference = std::make_unique<cad::BlockReference>(cad::Point3d(), fitting);
  reference->transformBy(alignToStub(extents.minPoint().x, stub.start, stub.direction));
  byBlockLook(*reference, colour);
  cad::ObjectId id;
  if (target->appendAcDbEntity(id, std::move(reference)) != cad::eOk) return false;
  // The fitting's width is measured along the stub: extents from x = -5 to 25 put the point 30
  // beyond the start.
  behind = stub.start + stub.direction * (extents.maxPoint().x - extents.minPoint().x);
  return true;
}

// Adds the named block first and then fills it: outline, fittings, what is left of the stubs, and
// the markers. The steps depend on each other, as the fittings move the stub ends that the lines
// and markers use.
bool CRadiatorSymbolDrawer::CreateBlockRecord(const std::string& name, double length, double height,
                                              Stub supply, Stub ret) {
  cad::Database* db = cad::workingDatabase();
  if (!db) return false;
  cad::ObjectId blockId;
  {
    cad::ObjectPointer<cad::SymbolTable> blocks(db->blockTableId(), cad::OpenMode::kForWrite);
    if (!blocks) return false;
    auto record = std::make_unique<cad::BlockTableRecord>();
    if (record->setName(name) != cad::eOk || blocks->add(blockId, std::move(record)) != cad::eOk)
      return false;
  }
  {
    // The BLOCK and ENDBLK records are the maker's to add; without them the drawing's file loses the block.
    cad::ObjectId begin, end;
    db->addObject(begin, std::make_unique<cad::BlockMarker>(false), blockId);
    db->addObject(end, std::make_unique<cad::BlockMarker>(true), blockId);
    cad::ObjectPointer<cad::BlockTableRecord> block(blockId, cad::OpenMode::kForWrite);
    if (block) block->setMarkers(begin, end);
  }
  const double l = length / 2, h = height;
  // Opens the block for one entity at a time, so that it is not still held open when
  // InsertFittingBlock opens it for writing itself.
  auto append = [blockId](std::unique_ptr<cad::Entity> entity) {
    cad::ObjectPointer<cad::BlockTableRecord> target(blockId, cad::OpenMode::kForWrite);
    cad::ObjectId id;
    if (target) target->appendAcDbEntity(id, std::move(entity));
  };
  if (fill) {
    // A solid takes its third and fourth corners in the same direction as the first two; going
    // round the rectangle would give a bow tie.
    auto solid = std::make_unique<cad::Solid>(cad::Point3d(-l, 0, 0), cad::Point3d(l, 0, 0),
                                              cad::Point3d(-l, h, 0), cad::Point3d(l, h, 0));
    byBlockLook(*solid, static_cast<int16_t>(fillColour));
    append(std::move(solid));
  }
  auto outline = std::make_unique<cad::Polyline>();
  const cad::Point2d corners[4] = {{-l, 0}, {l, 0}, {l, h}, {-l, h}};
  for (unsigned i = 0; i < 4; ++i) outline->addVertexAt(i, corners[i]);
  outline->setClosed(true);
  // Colour index 0 is ByBlock, so the outline takes the colour of the reference.
  byBlockLook(*outline, 0);
  append(std::move(outline));

  cad::Point3d supplyEnd = supply.end(), returnEnd = ret.end();
  cad::Point3d supplyFrom = supply.start, returnFrom = ret.start;
  if (drawValve) {
    cad::Point3d behind;
    // With a pump, the preventer goes on the supply and the pump on the return; otherwise a single
    // valve goes on the supply. An inserted fitting moves both line points behind itself, which
    // leaves no line unless the step below lengthens the stub.
    if (InsertFittingBlock(blockId, GetSymbolBlockFile(pump ? "HK_PREVENTER_BLOCK" : "HK_VALVE_BLOCK"),
                           supply, supplyColour, behind))
      supplyEnd = supplyFrom = behind;
    if (pump && InsertFittingBlock(blockId, GetSymbolBlockFile("HK_PUMP_BLOCK"), ret, returnColour, behind))
      returnEnd = returnFrom = behind;
    if (supply.direction.isEqualTo(ret.direction)) {
      // The ends keep their planned difference where a fitting made one side shorter.
      const double ls = supply.start.distanceTo(supplyEnd), lr = ret.start.distanceTo(returnEnd);
      // For "ABU" the planned lengths are 100 and 70. A valve 40 wide leaves the supply at 40, and
      // since 30 > 40 - 70 its end moves out to 70 + 30 = 100, with a line drawn from 40 to 100.
      const double difference = supply.length - ret.length;
      if (ret.length < supply.length && difference > ls - lr)
        supplyEnd = supply.start + supply.direction * (lr + difference);
      else if (ret.length >= supply.length && difference < ls - lr)
        returnEnd = ret.start + ret.direction * (ls - difference);
    }
  }
  for (auto [from, to, colour] :
       {std::tuple{supplyFrom, supplyEnd, supplyColour}, std::tuple{returnFrom, returnEnd, returnColour}}) {
    // Skips a stub that its fitting fills completely, which would give a line of zero length.
    if (!(from.distanceTo(to) > 0)) continue;
    auto line = std::make_unique<cad::Line>(from, to);
    byBlockLook(*line, colour);
    append(std::move(line));
  }
  // The markers belong at the final stub ends, so this has to follow the lengthening above.
  for (auto [at, tag, text] :
       {std::tuple{supplyEnd, "VL_____K", "Vorlauf"}, std::tuple{returnEnd, "RL_____K", "Rücklauf"}}) {
    const std::string translated = CtrString::translate(text);
    auto marker = std::make_unique<cad::AttributeDefinition>(at, translated, tag, translated, 1.0);
    marker->setAttributeFlags(9);  // invisible, preset
    append(std::move(marker));
  }
  cad::ObjectPointer<cad::BlockTableRecord> done(blockId, cad::OpenMode::kForRead);
  if (!done) return false;
  // Entities on layer "0" take the layer of the reference, so one block serves on different
  // layers. This comes last in order to reach the fittings and markers as well.
  for (cad::ObjectId id : done->entityIds())
    if (cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite); entity) entity->setLayer("0");
  return true;
}

void CRadiatorSymbolDrawer::InsertSymbol(cad::ObjectId& id, const cad::Point3d& at, double rotation,
                                         const std::string& indexText) {
  // Stays null until the reference is in the drawing, so the caller can tell failure by it.
  id = {};
  cad::Database* db = cad::workingDatabase();
  if (!db) return;
  const std::string trade = mvkGewerkeManager::instance()->preferGewerk("H");
  const std::string layerName = FrameworkHelpers::GetLayerNameFor(trade, "HEIZKP", "$OHNE$", true);
  symbolLayer = supplyLayer = returnLayer = layerName;
  const cad::ObjectId layer = FrameworkHelpers::GetLayerId(trade, "HEIZKP", "$OHNE$", true);
  // Both colours must be set before BuildBlock, which draws the stubs and fittings with them. A
  // medium that is not found leaves its colour unchanged.
  if (auto medium = mvkMedienManager::getAtDictkuerzel("VL", db)) supplyColour = medium->colorIndex;
  if (auto medium = mvkMedienManager::getAtDictkuerzel("RL", db)) returnColour = medium->colorIndex;
  std::string name;
  GetBlockName(name);
  std::optional<CIsoSideOverride> orientation;
  if (isometric) {
    // A line found at the insertion point decides the side; the flag is true when it runs
    // horizontally, in either direction.
    if (double angle = 0; FindLineAngleAt(at, angle)) orientation.emplace(AnglesEqualModPi(angle, 0, 1e-10));
    std::string noFile;
    isoSymbolVariant(name, noFile);
  }
  if (!BuildBlock(name)) return;
  // The override has to last through BuildBlock and ends here, before the reference is made.
  orientation.reset();
  cad::ObjectId block;
  {
    cad::ObjectPointer<cad::SymbolTable> blocks(db->blockTableId(), cad::OpenMode::kForRead);
    if (!blocks || blocks->getAt(name, block) != cad::eOk) return;
  }
  auto reference = std::make_unique<cad::BlockReference>(at, block);
  // The block is built in its own units; the drawing's unit is applied here to each reference.
  reference->setScaleFactors(cad::Vector3d(unit, unit, unit));
  reference->setRotation(rotation);
  if (!layer.isNull()) reference->setLayer(layer);
  std::unique_ptr<cad::Entity> entity = std::move(reference);
  // Attributes, extended data and the pump flag are attached through the id, so the reference has
  // to be in the drawing before them.
  insertedId = ObjektEinfuegen(entity, 0);
  if (insertedId.isNull()) return;
  AttributeEinfuegen(insertedId);
  WriteRadiatorXData(insertedId, record, indexText, {});
  if (pump) SetRadiatorPumpFlag(insertedId, pump);
  id = insertedId;
}
