/*
 * Prepares the interactive placement of symbol blocks and flashes a marker at a point.
 * insertSymbolBlock and pickBlockInsertionPoint each fill a BlockInsertRequest and hand it to
 * insertBlockInteractive, which finds the block, wraps a new reference in a CMarvekInsert jig and
 * asks the jig for one sample. The orientation mode travels through the shared insertionState and
 * not through the request, so it has to be set before that call. Success is judged by the editor's
 * confirmation in one caller and by the inserted id in the other.
 */
#include "SymbolInsert.h"

#include "BlockOps.h"
#include "CmdLineInput.h"
#include "EditorStubs.h"
#include "EditorSubstitutes.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "ui/Host.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>

namespace {
constexpr double kSymbolDegree = 3.14159265358979323846 / 180.0;

// A factor of 0 or NaN becomes 1; a negative factor passes unchanged.
double UsableScale(double s) {
  return (s == 0 || std::isnan(s)) ? 1.0 : s;
}

// A tag that marks a reference point: "SWP..." or "P" and a digit.
bool IsReferenceTag(const std::string& tag) {
  // "SWP1" and "P2" match, "P" and "PX" do not. The cast is needed because isdigit is undefined
  // for negative char values.
  return tag.rfind("SWP", 0) == 0 ||
         (tag.size() >= 2 && tag[0] == 'P' && std::isdigit(static_cast<unsigned char>(tag[1])));
}

cad::ObjectId BlockByName(const std::string& name) {
  cad::Database* db = cad::workingDatabase();
  if (!db || name.empty()) return {};
  cad::ObjectPointer<cad::SymbolTable> blocks(db->blockTableId(), cad::OpenMode::kForRead);
  cad::ObjectId id;
  // A block already in the drawing wins over a drawing file of the same name; the file is loaded
  // only when the table has no such entry.
  if (blocks && blocks->getAt(name, id) == cad::eOk) return id;
  return schemecad::loadBlockDefinition(name, "");
}
}  // namespace

ADS_BASECLASS::ADS_BASECLASS() {
  applications = cad::chainFromItems({{1001, std::string("MARVEK")}});
  shorts[0] = cad::chainFromItems({{cad::RTSHORT, int16_t(1)}});
  shorts[1] = cad::chainFromItems({{cad::RTSHORT, int16_t(0)}});
}

int ADS_BASECLASS::create() {
  return editorEntityCallStub(this);
}

int ADS_LINECLASS::createSecond() {
  return editorEntityCallStub(this);
}

CMarvekInsert::CMarvekInsert(std::unique_ptr<cad::BlockReference> reference)
    : reference_(std::move(reference)) {}

CMarvekInsert::~CMarvekInsert() = default;

CMarvekInsert::DragStatus CMarvekInsert::sampler() {
  std::string keywords = getLangText("Bezugspunkt Lswp Rswp");
  return CadEditorCallStub(keywords) == cad::RTNORM ? kNormal : kCancel;
}

bool CMarvekInsert::update() {
  if (!updateFlag) {
    updateFlag = true;
    return true;
  }
  if (!reference_) return false;
  // The transformation is applied to the present position, so successive calls add up and do not
  // start again from the first point.
  reference_->setPosition(transform.transform(reference_->position()));
  return true;
}

void insertBlockInteractive(const BlockInsertRequest& request, cad::ObjectId& inserted) {
  // Cleared first, so that an early return also leaves the caller with a null id.
  inserted = cad::ObjectId();
  InsertionState& state = insertionState();
  cad::Database* db = cad::workingDatabase();
  std::string pointPrompt, rotationPrompt;
  if (request.prompts) {
    pointPrompt = "\nBlock-Einfuegepunkt oder [Bezugspunkt]:";
    rotationPrompt = "\nBlock-Drehung: ";
  }
  // A given id takes precedence; the name is looked up only when the id is null.
  cad::ObjectId blockId = request.blockId.isNull() ? BlockByName(request.blockName) : request.blockId;
  if (blockId.isNull() || !db) return;
  auto reference =
      std::make_unique<cad::BlockReference>(request.position ? *request.position : cad::Point3d(), blockId);
  if (request.layer.empty())
    reference->setLayer(db->clayer());
  else
    reference->setLayer(request.layer);
  reference->setScaleFactors(request.scale ? *request.scale : cad::Vector3d(1, 1, 1));
  reference->setRotation(request.rotation);
  reference->setNormal(request.normal);
  CMarvekInsert jig(std::move(reference));
  state.active = true;
  if (state.orientationMode == 0) {
    std::map<char, std::size_t> byNumber;
    cad::ObjectPointer<cad::BlockTableRecord> block(blockId, cad::OpenMode::kForRead);
    if (block)
      for (cad::ObjectId id : block->entityIds()) {
        cad::ObjectPointer<cad::AttributeDefinition> definition(id, cad::OpenMode::kForRead);
        // Constant attributes and tags that mark no reference point are left out. Only orientation
        // mode 0 gets here, so the other modes run without reference points.
        if (!definition || definition->isConstant() || !IsReferenceTag(definition->tag())) continue;
        byNumber[definition->tag().back()] = jig.points.size();
        // The three lists grow together: the axes of points[i] are xAxes[i] and yAxes[i].
        jig.points.push_back(definition->position());
        jig.xAxes.push_back(cad::Vector3d::kXAxis);
        jig.yAxes.push_back(cad::Vector3d::kYAxis);
      }
    if (!jig.points.empty()) {
      if (state.hints)
        schemecad::acDocManager().sendStringToExecute(
            nullptr, "\nHinweis: Pfeiltasten für Einfügepunktwechsel benutzen");
      state.referencePoints = true;
      enableArrowKeyHook(true);
    } else if (request.prompts) {
      rotationPrompt = "\nBlock-Drehung <0>: ";
    }
  }
  std::vector<cad::ObjectId> hidden;
  // The ids collected here are what restoreErasedEntities gets after the sample. A return added
  // between the two calls would leave the block's attribute definitions hidden.
  schemecad::hideAttributeDefinitions(blockId, hidden);
  // Shown only when the caller fixed no scale; both functions below pass one and so do not trigger
  // this hint.
  if (!request.scale && state.orientationMode == 0 && state.hints)
    schemecad::acDocManager().sendStringToExecute(
        nullptr, "\nHinweis: rechte Maustaste für Ausrichtungswechsel benutzen.");
  // No drag loop in the host: the jig is cancelled at once and the block is not inserted.
  jig.sampler();
  schemecad::restoreErasedEntities(hidden);
  enableArrowKeyHook(false);
  // Puts the shared state back to its defaults, so that the next insertion does not inherit this
  // mode or the reference points. pickBlockInsertionPoint sets no mode of its own and uses what it
  // finds.
  state = InsertionState{};
}

int insertSymbolBlock(int mode, const std::string& blockName, double xScale, double yScale,
                      mvkBasePoint3d& point, double& rotation) {
  // ATTREQ 0 keeps an insertion from asking for attribute values, CMDECHO 0 keeps commands from
  // echoing.
  CSysVarGuard attreq("ATTREQ", cad::RTSHORT, 0);
  CSysVarGuard cmdecho("CMDECHO", cad::RTSHORT, 0);
  ADS_INSERTCLASS insert;
  insert.blockName = blockName;
  insert.create();
  const cad::Vector3d scale(UsableScale(xScale), UsableScale(yScale), 1);
  insertionState().orientationMode = mode;
  bool heightFlag = false;
  if (MARVEKVARS* vars = getMarvekVars()) {
    int value = 0;
    heightFlag = vars->getInt("HK_OHNEZANTEIL", &value, kVarsDrawingFirst) && value > 0;
  }
  cad::ObjectId inserted;
  BlockInsertRequest request;
  request.blockName = blockName;
  // The request holds only a pointer, so the local scale has to outlive the insertion call.
  request.scale = &scale;
  request.heightFlag = heightFlag;
  insertBlockInteractive(request, inserted);
  cad::ResBufPtr confirmation;
  if (CadEditorCallStub(inserted, confirmation) != cad::RTNORM) return cad::RTERROR;
  // Group 10 carries the position and group 50 the rotation; an output whose group is absent keeps
  // the caller's value.
  for (const cad::ResBuf* rb = confirmation.get(); rb; rb = rb->next()) {
    if (rb->restype == 10) point = {rb->asPoint().x, rb->asPoint().y, rb->asPoint().z};
    if (rb->restype == 50) rotation = rb->asReal();
  }
  return cad::RTNORM;
}

int pickBlockInsertionPoint(const std::string& blockName, double xScale, double yScale,
                            mvkBasePoint3d& point) {
  CSysVarGuard attreq("ATTREQ", cad::RTSHORT, 0);
  CSysVarGuard cmdecho("CMDECHO", cad::RTSHORT, 0);
  ADS_INSERTCLASS insert;
  insert.create();
  const cad::Vector3d scale(UsableScale(xScale), UsableScale(yScale), 1);
  cad::ObjectId inserted;
  BlockInsertRequest request;
  request.blockName = blockName;
  request.scale = &scale;
  request.rotation = 0;
  insertBlockInteractive(request, inserted);
  if (inserted.isNull()) return cad::RTERROR;
  // Opened for writing because the reference is erased once its position has been read; the block
  // served only to find the point.
  cad::ObjectPointer<cad::BlockReference> reference(inserted, cad::OpenMode::kForWrite);
  if (!reference) return cad::RTERROR;
  const cad::Point3d p = reference->position();
  point = {p.x, p.y, p.z};
  reference->erase();
  return cad::RTNORM;
}

void flashMarker(const mvkBasePoint3d& point, int repeat, int color) {
  CSysVarGuard viewSize("VIEWSIZE", cad::RTREAL, 0);
  // VIEWSIZE is the height of the view in drawing units, so the marker keeps its apparent size at
  // each zoom. At a height of 1024, s is 2 and a step of 27 becomes 54 units long.
  const double s = viewSize.realValue() / 512.0;
  // Pairs of direction in degrees and length, each step starting where the one before ended. With
  // s = 1 the first leads from (0, 0) to about (24.9, 10.5); six steps give seven points and six
  // segments.
  static constexpr std::pair<double, double> kSteps[] = {{23, 27}, {153, 7.9}, {45, 27},
                                                         {135, 5}, {225, 27},  {117, 7.9}};
  std::vector<mvkBasePoint3d> points{point};
  for (auto [angle, distance] : kSteps) {
    const mvkBasePoint3d& last = points.back();
    // last refers into the vector, so the new point is computed in full before push_back may move
    // the elements.
    points.push_back({last.x + std::cos(angle * kSymbolDegree) * distance * s,
                      last.y + std::sin(angle * kSymbolDegree) * distance * s, last.z});
  }
  // A repeat of 0 or less draws nothing.
  for (int i = 0; i < repeat; ++i) {
    for (size_t k = 1; k < points.size(); ++k) CadEditorCallStub(points[k - 1], points[k], color);
    if (repeat > 1) ui::GetHost().Sleep(100);
  }
}
