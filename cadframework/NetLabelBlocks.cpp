// Generated label blocks, labels on segments and components, and the simple automatic placement.
#include "EntityUtil.h"
#include "LayerGruppe.h"
#include "MarvekLib.h"
#include "NetLabel.h"
#include "NetLabelDrawing.h"
#include "NetLabelModel.h"
#include "NetModel.h"
#include "ReportUtil.h"
#include "Selection.h"
#include "WaitMessage.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "os/Clock.h"
#include "sketchport/Sketchport.h"
#include "ui/App.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <list>

namespace {

// Horizontal text modes of the attribute definitions.
int16_t netLabelTextMode(int alignment, bool right) {
  // The item numbers its alignments differently from the text: 0, 1 and 2 become modes 1, 0 and 2.
  // Any other value depends on the side: text of a right block starts at the insertion point, text
  // of a left block ends there.
  switch (alignment) {
    case 0:
      return 1;  // centred
    case 1:
      return 0;  // left
    case 2:
      return 2;  // right
    default:
      return right ? 0 : 2;  // away from the segment
  }
}

// The name is the UTC time down to the millisecond, without leading zeros, so 42 ms ends it in
// "_42". UTC does not repeat an hour when local clocks are set back.
std::string netLabelBlockName(bool right) {
  const int64_t ms = os::GetSystemTimeMs();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char name[96];
  std::snprintf(name, sizeof name, "%sLABEL_%u_%u_%u_%u_%u_%u_%u", right ? "RIGHT" : "LEFT",
                static_cast<unsigned>(utc.tm_year + 1900), static_cast<unsigned>(utc.tm_mon + 1),
                static_cast<unsigned>(utc.tm_mday), static_cast<unsigned>(utc.tm_hour),
                static_cast<unsigned>(utc.tm_min), static_cast<unsigned>(utc.tm_sec),
                static_cast<unsigned>(ms % 1000));
  return name;
}

}  // namespace

// Leaves name empty when the block cannot be made. Otherwise the block gets an attribute
// definition for each visible item, under the item's key and stacked downwards.
void mvkNetLabel::buildLabelBlock(std::string& name, bool right) {
  name.clear();
  cad::Database* db = cad::workingDatabase();
  if (!db) return;
  const std::string blockName = netLabelBlockName(right);
  cad::ObjectId blockId;
  {
    // The scope closes the block table before the new record is opened by its id.
    cad::ObjectPointer<cad::SymbolTable> blocks(db->blockTableId(), cad::OpenMode::kForWrite);
    if (!blocks) return;
    // A block made in the same millisecond stands for this one.
    if (blocks->getAt(blockName, blockId) == cad::eOk) {
      name = blockName;
      return;
    }
    auto record = std::make_unique<cad::BlockTableRecord>();
    record->setName(blockName);
    if (blocks->add(blockId, std::move(record)) != cad::eOk) return;
  }
  cad::ObjectPointer<cad::BlockTableRecord> block(blockId, cad::OpenMode::kForWrite);
  if (!block) return;
  // Two visible items of height 2.5 give 1.3 * 2.5 * 2 = 6.5, so the first line is at y = 3.25.
  // Each further line goes down by 1.3 times the height of the line before it, here to 0.
  double y = 0;
  if (definitions)
    for (const auto& item : *definitions)
      if (item->visible) y += 1.3 * item->textHeight;
  y /= 2;
  const LabelItem* previous = nullptr;
  if (definitions)
    for (const auto& item : *definitions) {
      if (!item->visible) continue;
      if (previous) y -= 1.3 * previous->textHeight;
      previous = item.get();
      auto attribute = std::make_unique<cad::AttributeDefinition>(cad::Point3d(0, y, 0), item->text,
                                                                  item->key, item->key, item->textHeight);
      // Centred and right-aligned text is placed by its alignment point, left-aligned text by its
      // position, so both get the same point.
      attribute->setAlignmentPoint({0, y, 0});
      attribute->setHorizontalMode(netLabelTextMode(item->alignment, right));
      attribute->setColorIndex(static_cast<int16_t>(item->colour));
      attribute->setLayer(item->layer == "VONBLOCK" ? settings.lastSelectedLayer : item->layer);
      cad::ObjectId id;
      block->appendAcDbEntity(id, std::move(attribute));
    }
  name = blockName;
}

// Erases the label and the lines that end at its insertion point, where labelSegmentsLayout starts
// its leader lines. The position is read before the erase because the line search needs it. An
// empty handle, or one whose position cannot be read, changes nothing.
void mvkNetLabel::removeLabel(const std::string& handle) {
  mvkBasePoint3d position;
  if (handle.empty() || !getBlockRefPosition(handle, position)) return;
  eraseEntity(handle);
  std::list<std::string> layers;
  if (mvkNetLayerGruppe* texts = findNetLayerGruppe("Texte")) texts->getLayerNames(layers, true);
  if (layers.empty()) return;
  RESBUFCLASS filter;
  filter.Add(0, "LINE");
  filter.Append(buildLayerOrFilter({layers.begin(), layers.end()}));
  std::vector<cad::ObjectId> ids;
  if (selectEntities("_X", nullptr, nullptr, filter.Get(), ids, true) != cad::RTNORM) return;
  const double tolerance = getDrawingUnit() * getTwSuchradius();
  // Each axis is compared for itself: with a tolerance of 5, a line end 4 away in x and 4 in y
  // still counts. Any LINE on those layers with such an end is erased, whatever drew it.
  auto near = [&](const cad::Point3d& p) {
    return std::fabs(p.x - position.x) <= tolerance && std::fabs(p.y - position.y) <= tolerance &&
           std::fabs(p.z - position.z) <= tolerance;
  };
  for (cad::ObjectId id : ids) {
    cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForWrite);
    if (line && (near(line->startPoint()) || near(line->endPoint()))) line->erase();
  }
}

// The old handle has to be read and its label removed before setPipeLabelText overwrites it. The
// attributes are filled only once the segment has accepted the new handle.
void mvkNetLabel::attachLabelToSegment(const std::string& handle, mvkNetTeilstreckeBase* segment,
                                       mvkNetComponent*, bool replace) {
  if (handle.empty() || !segment) return;
  if (replace) removeLabel(segment->getPipeLabelText());
  if (segment->setPipeLabelText(handle)) segment->updateLabelAttributes();
}

// A component keeps the handle of its label in its name, so the old name is what removeLabel gets.
void mvkNetLabel::attachLabelToComponent(const std::string& handle, mvkNetComponent* component,
                                         bool replace) {
  if (handle.empty() || !component) return;
  if (replace) removeLabel(component->getName());
  component->setName(handle);
  component->updateBlockAttributes();
}

// Filter 1 passes labelled segments, 2 unlabelled ones, and 0 or an unknown value passes all.
// segment must not be null.
bool mvkNetLabel::passesFilter(mvkNetTeilstreckeBase* segment) const {
  if (settings.filter == 0) return true;
  const bool labelled = !segment->getPipeLabelText().empty();
  return settings.filter == 1 ? labelled : settings.filter == 2 ? !labelled : true;
}

void mvkNetLabel::drawLeaderLine(const mvkBasePoint3d& from, const mvkBasePoint3d& to,
                                 const std::string& layer) {
  std::unique_ptr<cad::Entity> line =
      std::make_unique<cad::Line>(cad::Point3d(from.x, from.y, from.z), cad::Point3d(to.x, to.y, to.z));
  if (!layer.empty()) line->setLayer(layer);
  ObjektEinfuegen(line, 0);
}

void mvkNetLabel::labelSegmentsSimple(const std::string& leftBlock, const std::string&,
                                      const mvkBasePoint3d& normal, double scale, double rotation,
                                      const Segments& segments) {
  CWaitMessage* wait = nullptr;
  if (!segments.empty()) {
    wait = mvkWaitMessageHolder::getInstance()->get();
    wait->SetText(getLangText("Automatische Beschriftung wird ausgeführt..."));
    wait->Show(ui::AfxGetMainWnd());
    wait->SetProzent(0);
  }
  const double angle = settings.viewLabels ? rotation : 0.0;
  for (size_t i = 0; i < segments.size(); ++i) {
    mvkNetTeilstreckeBase* segment = segments[i];
    mvkBasePoint3d point;
    double pointRotation = 0;
    if (segment && passesFilter(segment) && segment->getLabelPoint(point, pointRotation, true)) {
      // The new label is inserted before the old one goes: if the insertion fails, the handle is
      // empty and attachLabelToSegment leaves the old label in place.
      const std::string handle =
          netlabel::insertLabelBlock(leftBlock, point, angle, scale, normal, settings.lastSelectedLayer);
      attachLabelToSegment(handle, segment, nullptr, true);
    }
    wait->SetProzent(static_cast<int>(100 * i / segments.size()));
  }
  if (wait) {
    wait->SetProzent(100);
    wait->Hide();
  }
}
