/*
 * Brings drawing files into the working database as block definitions, places references to them,
 * and draws markers and lines. A file name usually passes through drawingFilePath to a block id,
 * with the file read only if the block table lacks the name, and from there to a reference with
 * its attributes. Functions that change the drawing first take a CurrentDocumentLock and give up
 * if it is not granted. Those that return an ObjectId through a parameter clear it on entry, so a
 * null id tells the caller that nothing was produced.
 */
#include "DrawingFiles.h"

#include "CabinetHandling.h"
#include "EditorStubs.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "ReportUtil.h"
#include "Selection.h"
#include "WaitMessage.h"
#include "cad/DocLock.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "os/FileLock.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "sketchport/Sketchport.h"
#include "ui/App.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

using namespace cad;

namespace {

Point3d ToCad(const mvkBasePoint3d& p) {
  return {p.x, p.y, p.z};
}

// A dot in first place is not taken for the start of an extension: ".dxf" stays whole, while
// "a/b.c.dwg" gives "b.c".
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string Format(const char* format, const std::string& a, const std::string& b = {}) {
  // A first pass only measures, so long paths are not cut. The format may hold at most two %s, and
  // with a single one b is ignored. The second pass puts its terminating zero where the string
  // already keeps its own.
  int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(out.data(), out.size() + 1, format, a.c_str(), b.c_str());
  return out;
}

// The host's lock on the current document, held for the whole of a step that changes the drawing.
class CurrentDocumentLock {
 public:
  // The constructor does not report a refusal, so every user has to ask granted() before touching
  // the drawing.
  explicit CurrentDocumentLock(Database* db = workingDatabase()) : lock_(db) {}
  bool granted() const { return lock_.lockStatus() == eOk; }

 private:
  DocLock lock_;
};

// A drawing file this large reads for a while: the wait window shows how far, and Escape stops it.
constexpr uint64_t kShowReadProgressFrom = uint64_t{8} << 20;

// Reads the file into side, with the wait window for a large one.
Status readDrawingFile(Database& side, const std::string& readable, const std::string& shownPath) {
  os::FileStatus file;
  // A file whose status cannot be read also takes the plain route, which leaves it to readDxfFile
  // to report the error. The limit is 8 MiB, or 8388608 bytes.
  if (!os::GetFileStatus(readable, file) || file.size < kShowReadProgressFrom)
    return side.readDxfFile(readable);
  CWaitMessage* wait = mvkWaitMessageHolder::getInstance()->get();
  wait->Show(ui::AfxGetMainWnd());  // first: a window not yet shown keeps no text
  wait->SetText(Format(getLangText("Zeichnung wird geladen (Esc bricht ab):\n%s"), shownPath));
  wait->SetProzent(0);
  // The read keeps control of the thread, so input is polled here; otherwise Escape would not be
  // noticed until the read is over. Returning false stops the read.
  const Status status = side.readDxfFile(readable, [wait](int percent) {
    wait->SetProzent(percent);
    ui::GetHost().PollInput();
    return !ui::TakeKeyPress(ui::VK_ESCAPE);
  });
  mvkWaitMessageHolder::getInstance()->hide();
  return status;
}

}  // namespace

// Maps a drawing name to the DXF file that is really read: "Plan.DWG" becomes "Plan.dxf". A name
// with another ending gets the extension added, so "Plan.v2" becomes "Plan.v2.dxf".
std::string drawingFilePath(const std::string& path) {
  if (path.size() >= 3) {
    std::string tail = path.substr(path.size() - 3);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == "dwg" || tail == "dwt" || tail == "dxf") return path.substr(0, path.size() - 3) + "dxf";
  }
  return path + ".dxf";
}

// Reads the file into a database of its own and only then inserts that into the working one, so a
// read that fails halfway leaves the drawing as it was. A missing file ends silently with a null
// id, whereas a failed read or insert shows a message.
void insertDwgAsBlock(ObjectId& blockId, const std::string& pathIn, const std::string& blockNameIn) {
  blockId = {};
  Database* work = workingDatabase();
  if (!work) return;
  CurrentDocumentLock lock;
  if (!lock.granted()) return;
  std::string path = drawingFilePath(pathIn);
  std::string blockName = blockNameIn.empty() ? BaseName(path) : blockNameIn;
  std::string readable;
  // readable is the path that gets opened; messages and the block name keep using path, the name
  // the user knows.
  if (!CCabinetHandling::getUncabedPathName(path, readable) || !os::FileExists(readable)) return;
  Database side(false);
  Status status = readDrawingFile(side, readable, path);
  if (status != eOk) {
    const char* text =
        status == eDxfReadCancelled
            ? "Das Laden der Zeichnung wurde abgebrochen. Die Zeichnung ist unverändert."
        : status == eFileAccessErr ? "Die angeforderte Zeichnungsdatei ist wahrscheinlich in Benutzung!"
        : status == eDwgNeedsNewerVersion
            ? "Diese Zeichnungsdatei kann nicht geöffnet werden, da sie mit einer aktuelleren "
              "Version des CAD-Programms erstellt wurde."
        : status == eDxfLineTooLong
            ? "Diese Zeichnungsdatei ist beschädigt: Sie enthält eine Zeile von mehr als 1 MB. "
              "Sie wurde nicht geladen."
            : "Datei konnte nicht geladen werden.";
    os::AfxMessageBox(Format("%s\n\n%s", getLangText(text), path), os::MB_OK);
    return;
  }
  if (work->insert(blockId, blockName, side) != eOk) {
    // Clears whatever the failed insert may have left in the id, since callers take a non-null id
    // as success.
    blockId = {};
    os::AfxMessageBox(Format(getLangText("Datei konnte nicht geladen werden:\n%s"), path),
                      os::MB_OK | os::MB_ICONERROR);
  }
}

// Keeps an existing definition of the same name and does not compare it with the file, so a
// changed file has no effect while the block is in the drawing.
void ensureBlockDefinition(ObjectId& blockId, Database* db, const std::string& path,
                           const std::string& blockNameIn) {
  blockId = {};
  if (!db) return;
  CurrentDocumentLock lock(workingDatabase() ? workingDatabase() : db);
  if (!lock.granted()) return;
  std::string blockName = blockNameIn.empty() ? BaseName(drawingFilePath(path)) : blockNameIn;
  // A leading asterisk marks an anonymous block, whose name is no key to look up; such a file is
  // inserted anew on each call.
  if (!blockName.empty() && blockName[0] == '*') {
    insertDwgAsBlock(blockId, path, blockName);
    return;
  }
  Status lookup;
  {
    // The inner scope closes the block table before insertDwgAsBlock runs, because the insert has
    // to add a record to that table.
    ObjectPointer<SymbolTable> blocks(db->blockTableId(), OpenMode::kForRead);
    if (!blocks) return;
    lookup = blocks->getAt(blockName, blockId);
  }
  if (lookup == eOk) return;
  blockId = {};
  // An erased definition counts as missing and is read again. Other lookup errors leave the id
  // null without trying the file.
  if (lookup == eKeyNotFound || lookup == eWasErased) insertDwgAsBlock(blockId, path, blockName);
}

void loadBlockDefinition(ObjectId& blockId, const std::string& path, const std::string& blockName) {
  ensureBlockDefinition(blockId, workingDatabase(), path, blockName);
}

void insertBlockReference(ObjectId& entityId, ObjectId blockId, ObjectId layerId,
                          const mvkBasePoint3d& position, double rotation, const mvkBasePoint3d& scale,
                          const mvkBasePoint3d& normal, const std::string& spaceName, const ResBuf* xdata) {
  entityId = {};
  if (blockId.isNull()) return;
  CurrentDocumentLock lock;
  if (!lock.granted()) return;
  auto ref = std::make_unique<BlockReference>();
  ref->setBlockTableRecord(blockId);
  ref->setNormal({normal.x, normal.y, normal.z});
  ref->setLayer(layerId);
  ref->setScaleFactors({scale.x, scale.y, scale.z});
  ref->setPosition(ToCad(position));
  ref->setRotation(rotation);
  if (xdata) ref->setXData(xdata);
  std::unique_ptr<Entity> entity = std::move(ref);
  ObjectId id = appendAcDbEntity(entity, spaceName);  // a reference not appended goes with `entity`
  // Works from the id, so it has to wait until the reference is in the database.
  if (!id.isNull()) AttributeEinfuegen(id);
  entityId = id;
}

namespace {
// The block of a file's base name in the working database, read from the file when missing.
ObjectId BlockOfFile(const std::string& path) {
  Database* db = workingDatabase();
  if (!db) return {};
  // Has to match the name insertDwgAsBlock derives when given an empty one. Both use the base name
  // of the DXF path, so "x/Door.dwg" is looked up and stored as "Door".
  std::string name = BaseName(drawingFilePath(path));
  ObjectId blockId;
  Status lookup;
  {
    ObjectPointer<SymbolTable> blocks(db->blockTableId(), OpenMode::kForRead);
    if (!blocks) return {};
    lookup = blocks->getAt(name, blockId);
  }
  if (lookup == eOk) return blockId;
  blockId = {};
  if (lookup == eKeyNotFound || lookup == eWasErased) insertDwgAsBlock(blockId, path, "");
  return blockId;
}
}  // namespace

void insertBlockFromFile(ObjectId& entityId, const std::string& path, ObjectId layerId,
                         const mvkBasePoint3d& position, double rotation, const mvkBasePoint3d& scale,
                         const mvkBasePoint3d& normal, const std::string& spaceName, const ResBuf* xdata) {
  entityId = {};
  // Spans the import of the block as well as the placing of the reference; the functions called
  // below take their own lock inside this one.
  CurrentDocumentLock lock;
  if (!lock.granted()) return;
  ObjectId blockId = BlockOfFile(path);
  if (blockId.isNull()) return;
  insertBlockReference(entityId, blockId, layerId, position, rotation, scale, normal, spaceName, xdata);
}

// Differs from insertBlockFromFile in taking the layer by name and in adding the reference through
// ObjektEinfuegen, without a space name to choose from.
void insertFileBlockReference(ObjectId& entityId, const std::string& path, const std::string& layerName,
                              const mvkBasePoint3d& position, double rotation, const mvkBasePoint3d& scale,
                              const mvkBasePoint3d& normal, const ResBuf* xdata) {
  entityId = {};
  CurrentDocumentLock lock;
  if (!lock.granted()) return;
  ObjectId blockId = BlockOfFile(path);
  if (blockId.isNull()) return;
  auto ref = std::make_unique<BlockReference>();
  ref->setBlockTableRecord(blockId);
  ref->setNormal({normal.x, normal.y, normal.z});
  ref->setLayer(mvkLayerUtil::getLayerId(layerName, 7));
  ref->setScaleFactors({scale.x, scale.y, scale.z});
  ref->setPosition(ToCad(position));
  ref->setRotation(rotation);
  if (xdata) ref->setXData(xdata);
  std::unique_ptr<Entity> entity = std::move(ref);
  ObjectId id = ObjektEinfuegen(entity, 0);
  if (!id.isNull()) AttributeEinfuegen(id);
  entityId = id;
}

// Answers in the form of a result buffer, with null for no. A hit in APPID gives the groups 0, 2
// and 70, a hit in BLOCK a single short 1. Other table names give null without any search.
ResBufPtr symbolTableHas(const std::string& tableName, const std::string& entryName) {
  Database* db = workingDatabase();
  if (!db) return nullptr;
  if (tableName == "APPID") {
    ObjectPointer<SymbolTable> apps(db->regAppTableId(), OpenMode::kForRead);
    if (!apps || !apps->has(entryName)) return nullptr;
    RESBUFCLASS rb;
    rb.Add(0, "APPID");
    rb.Add(2, entryName);
    rb.Add(70, 0);
    return rb.Detach();
  }
  if (tableName == "BLOCK") {
    ObjectPointer<SymbolTable> blocks(db->blockTableId(), OpenMode::kForRead);
    if (!blocks || !blocks->has(entryName)) return nullptr;
    RESBUFCLASS rb;
    rb.Add(RTSHORT, 1);
    return rb.Detach();
  }
  return nullptr;
}

// Returns RTNORM only when the new record is in the table; a refused lock, a rejected name or a
// failed add all come back as RTERROR.
int addRegApp(const std::string& name) {
  Database* db = workingDatabase();
  if (!db) return RTERROR;
  CurrentDocumentLock lock;
  if (!lock.granted()) return RTERROR;
  ObjectPointer<SymbolTable> apps(db->regAppTableId(), OpenMode::kForWrite);
  if (!apps) return RTERROR;
  auto rec = std::make_unique<RegAppTableRecord>();
  if (rec->setName(name) != eOk) return RTERROR;
  ObjectId id;
  return apps->add(id, std::move(rec)) == eOk ? RTNORM : RTERROR;
}

void eraseReportEntities() {
  CurrentDocumentLock lock;
  if (!lock.granted()) return;
  RESBUFCLASS filter;
  // Group 8 is the layer name, and the asterisk takes in every layer whose name starts with
  // REPORT, including the "Report" layer that insertErrorBlock uses.
  filter.Add(8, "REPORT*");
  std::vector<ObjectId> ids;
  if (selectEntities("X", nullptr, nullptr, filter.Get(), ids, true) != RTNORM) return;
  for (ObjectId id : ids) {
    ObjectPointer<Entity> entity(id, OpenMode::kForWrite);
    // An entity that cannot be opened for writing is skipped, and the rest are still erased.
    if (entity) entity->erase();
  }
}

void insertErrorBlock(const mvkBasePoint3d& point) {
  CurrentDocumentLock lock;
  if (!lock.granted()) return;
  // Looked up again after addLayer, so the id used below comes from the same lookup in both cases.
  ObjectId layer = mvkLayerUtil::getLayerId("Report", 7);
  if (layer.isNull()) {
    mvkLayerUtil::addLayer("Report", "", kLnWtByLwDefault, 7, 0, 0);
    layer = mvkLayerUtil::getLayerId("Report", 7);
  }
  mvkLayerUtil::ensureLayerVisibility(1, layer, ObjectId(), false);
  std::string file = getModulePaths().parentSupportFolder + "Error.dwg";
  // Tests the DXF name because that is the file the import looks for: "Error.dwg" is checked as
  // "Error.dxf".
  if (!os::FileExists(drawingFilePath(file))) return;
  ObjectId id;
  insertBlockFromFile(id, file, layer, point, 0, {100, 100, 100}, {0, 0, 1}, "*Model_Space", nullptr);
}

void drawArrowMarker(const mvkBasePoint3d& point, int sizeFactor, double angleDegrees, int color) {
  CSysVarGuard viewSize("VIEWSIZE", RTREAL, 0);
  // VIEWSIZE is the height of the view in drawing units, so the marker keeps its size on screen at
  // any zoom. With a height of 1024 and a sizeFactor of 10, u is 1 and the long edges measure 27
  // units.
  double u = viewSize.realValue() / 1024 * sizeFactor * 0.1;
  // The offset makes the tip point along angleDegrees: for 0, b is 135 degrees, so the shaft edge
  // at b + 45 runs off at 180 degrees, to the left of a tip that points right.
  double b = (angleDegrees + 135) / 180 * std::numbers::pi;
  auto polar = [](const mvkBasePoint3d& p, double a, double d) {
    return mvkBasePoint3d(p.x + d * std::cos(a), p.y + d * std::sin(a), p.z);
  };
  constexpr double deg = std::numbers::pi / 180;
  mvkBasePoint3d p[7];
  p[0] = point;
  p[1] = polar(p[0], b + 23 * deg, 27 * u);
  p[2] = polar(p[1], b + 153 * deg, 7.9 * u);
  p[3] = polar(p[2], b + 45 * deg, 27 * u);
  p[4] = polar(p[3], b + 135 * deg, 5 * u);
  p[5] = polar(p[4], b + 225 * deg, 27 * u);
  p[6] = polar(p[5], b + 117 * deg, 7.9 * u);
  // The modulo joins the seventh corner back to the tip and so closes the outline.
  for (int i = 0; i < 7; ++i) CadEditorCallStub(p[i], p[(i + 1) % 7], color, 0);  // temporary vectors
}

namespace {

// The drawing's line weights (hundredths of a millimetre) a marker may take.
int drawingFilesNearestLineWeight(double millimetres) {
  static const int kWeights[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  const double wanted = millimetres * 100;
  // Only a strictly smaller distance replaces the best so far, so a tie keeps the lower weight.
  // For 0.32 mm the wanted value is 32, which is 2 from 30 and 3 from 35, and the result is 30.
  // Widths beyond the table end at 0 or 211.
  int best = kWeights[0];
  for (int weight : kWeights)
    if (std::fabs(weight - wanted) < std::fabs(best - wanted)) best = weight;
  return best;
}

}  // namespace

// Draws each run as separate lines between neighbouring points, so four points give three lines
// and a run of fewer than two gives none. The return value counts the lines that were really
// appended, and is 0 for an empty layer name, a refused lock or a layer that cannot be made.
int drawRunsOnLayer(const std::vector<std::vector<mvkBasePoint3d>>& runs, const std::string& layerName,
                    int colour, double lineWeightMm) {
  if (layerName.empty()) return 0;
  CurrentDocumentLock lock;
  if (!lock.granted()) return 0;
  ObjectId layer = mvkLayerUtil::getLayerId(layerName, 7);
  if (layer.isNull()) layer = mvkLayerUtil::addLayer(layerName, "", kLnWtByLwDefault, 7, 0, 0);
  if (layer.isNull()) return 0;
  // LWDISPLAY governs whether line weights are shown on screen; with it off, the weight set below
  // would not be visible.
  CSysVarGuard lineWeightDisplay("LWDISPLAY", RTSHORT, 1);
  const int weight = drawingFilesNearestLineWeight(lineWeightMm);
  int drawn = 0;
  for (const std::vector<mvkBasePoint3d>& run : runs) {
    for (size_t i = 1; i < run.size(); ++i) {
      std::unique_ptr<Entity> line = std::make_unique<Line>(Point3d(run[i - 1].x, run[i - 1].y, run[i - 1].z),
                                                            Point3d(run[i].x, run[i].y, run[i].z));
      line->setLayer(layer);
      line->setColorIndex(static_cast<int16_t>(colour));
      line->setLineWeight(weight);
      if (!appendAcDbEntity(line, "*Model_Space").isNull()) ++drawn;
    }
  }
  return drawn;
}
