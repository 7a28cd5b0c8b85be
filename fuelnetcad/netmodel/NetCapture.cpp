// The three capture steps of a gas network: collect the entities on the configured layers, create
// the components from their master data, link the components whose connection points meet.
#include "GasModuleHooks.h"
#include "GasNetContainer.h"
#include "GasTecListe.h"

#include "ConnectionPointGrid.h"
#include "DrawingFiles.h"
#include "EntityUtil.h"
#include "FittingCode.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "NetCapture.h"
#include "Selection.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fuelnet {

// One shared set of optional callbacks; each may be unset, so callers test a hook before using it.
GasWaitHooks& gasWait() {
  static GasWaitHooks hooks;
  return hooks;
}

namespace {

// Resets the progress to 0 along with the new text, so the next step does not start at the
// percentage of the last one.
void showWait(const char* text) {
  if (gasWait().show) gasWait().show(getLangText(text));
  if (gasWait().progress) gasWait().progress(0);
}

void setWaitProgress(int percent) {
  if (gasWait().progress) gasWait().progress(percent);
}

// The translated format must keep the floating-point placeholders in the same order, at most five
// of them. Unused arguments are ignored, and text beyond 511 characters is cut off.
std::string formatCaptureText(const char* format, double a, double b, double c, double d = 0, double e = 0) {
  char text[512];
  std::snprintf(text, sizeof text, getLangText(format), a, b, c, d, e);
  return text;
}

// For each member of a group, the members with a connection point near one of its own (the shared
// connection point grid) and, for an outlet, its partner inlet: every pair that could link.
std::vector<std::vector<uint32_t>> captureCandidates(const std::vector<mvkNetBauteil*>& members,
                                                     double tolerance) {
  // Keeps the grid's tolerance above zero even for a search radius of 0.
  ConnectionPointGrid grid(tolerance > 1e-9 ? tolerance : 1e-9);
  for (uint32_t m = 0; m < members.size(); ++m)
    for (int i = 0; i < members[m]->getAnschlussAnzahl(); ++i) {
      const mvkBasePoint3d& p = members[m]->getAnschluss(i)->point;
      grid.add(m, p.x, p.y, p.z);
    }
  // Starts only after all points are in the grid; otherwise early members would not find later
  // ones.
  std::vector<std::vector<uint32_t>> near(members.size());
  for (uint32_t m = 0; m < members.size(); ++m)
    for (int i = 0; i < members[m]->getAnschlussAnzahl(); ++i) {
      const mvkBasePoint3d& p = members[m]->getAnschluss(i)->point;
      grid.collectNear(p.x, p.y, p.z, near[m]);
    }
  // Partners may lie far apart, where the grid cannot find them, so the pair is entered by hand in
  // both directions.
  for (uint32_t m = 0; m < members.size(); ++m)
    if (auto* outlet = dynamic_cast<mvkNetAusgang*>(members[m]); outlet && outlet->getPartner())
      for (uint32_t other = 0; other < members.size(); ++other)
        if (members[other] == outlet->getPartner()) {
          near[m].push_back(other);
          near[other].push_back(m);
        }
  // A member finds itself, and finds another once for each pair of near points. Sorting removes
  // the repeats and gives a fixed order of attempts.
  for (uint32_t m = 0; m < members.size(); ++m) {
    ConnectionPointGrid::sortUnique(near[m]);
    std::erase(near[m], m);
  }
  return near;
}

}  // namespace

}  // namespace fuelnet

// Fills handles with the entities to capture and returns false, with an error in the report list,
// if no layer is configured or nothing is found.
bool mvkNetContainer::collectEntities() {
  mvkReportUtil& list = fuelnet::getModuleReportList();
  list.clear();
  handles.clear();
  std::list<std::string> layerNames;
  collectLayerNames(layerNames);
  if (layerNames.empty()) {
    list.addError(1, getLangText("Erfassung"), getLangText("Keine Layer angegeben"));
    return false;
  }
  const std::vector<std::string> layers(layerNames.begin(), layerNames.end());
  if (captureAll == 0) {
    // Takes the wait display away before the user is asked to select in the drawing.
    if (fuelnet::gasWait().hide) fuelnet::gasWait().hide();
    selectHandlesOnLayersInteractive("", handles, layers);
  } else {
    selectHandlesOnLayers(layers, handles);
  }
  if (handles.empty()) {
    list.addError(1, getLangText("Erfassung"), getLangText("Keine Bauteile auf den eingestellten Layern"));
    return false;
  }
  return true;
}

// Turns the collected handles into components and adds up their connections in totalConnections,
// which linkComponents needs. Entities that yield no component are passed over.
void mvkNetContainer::createComponents() {
  fuelnet::getModuleReportList().clear();
  totalConnections = 0;
  fuelnet::showWait("Netzbauteile werden erstellt... ");
  const std::vector<int> kinds = {2, 8, 9, 3};
  const size_t n = handles.size();
  size_t lastRefresh = 0;
  for (size_t i = 0; i < n; ++i) {
    if (std::unique_ptr<fuelnet::mvkNetBauteil> component = createComponentFromEntity(handles[i], kinds))
      components.push_back(std::move(component));
    if (i - lastRefresh > 100 / n) {
      fuelnet::setWaitProgress(static_cast<int>(i * 100 / n));
      lastRefresh = i;
    }
  }
  calcState = 2;
}

// A line becomes a pipe; a block reference becomes the class named in its master data record. The
// result is null for other entities, for blocks without master data and for components without a
// connection point.
std::unique_ptr<fuelnet::mvkNetBauteil> mvkNetContainer::createComponentFromEntity(
    const std::string& text, const std::vector<int>& kinds) {
  std::unique_ptr<fuelnet::mvkNetBauteil> component;
  {
    // The enclosing block ends this read access before the later steps work through the handle.
    cad::ObjectPointer<cad::Entity> entity(handleToObjectId(text), cad::OpenMode::kForRead);
    if (!entity) return nullptr;
    if (auto* reference = dynamic_cast<cad::BlockReference*>(entity.get())) {
      std::string name;
      {
        cad::ObjectPointer<cad::BlockTableRecord> block(reference->blockTableRecord(),
                                                        cad::OpenMode::kForRead);
        if (block) name = block->getName();
      }
      // Everything from "_ISO" on is cut, so ABC_ISO_2 is looked up as ABC. Other names go through
      // getFittingCode together with the drawing type.
      if (const size_t iso = name.find("_ISO"); iso != std::string::npos) {
        name.resize(iso);
      } else {
        int drawingType = 0;
        if (MARVEKVARS* vars = getMarvekVars())
          vars->getInt("GAS_ZEICHNUNGSTYP", &drawingType, kVarsDrawingFirst);
        getFittingCode(drawingType, name);
      }
      mvkTecData record;
      if (!fuelnet::findTecData(*fuelnet::GetTecListe(), name, record)) return nullptr;
      std::unique_ptr<mvkNetObject> made = fuelnet::createObjectByName(record.texts[2]);
      if (auto* created = dynamic_cast<fuelnet::mvkNetBauteil*>(made.get())) {
        // Ownership moves only after the cast has succeeded; an object of another class stays with
        // made and is destroyed there.
        made.release();
        component.reset(created);
        component->layerId = entity->layerId();
        component->setTecData(record);
      }
    } else if (dynamic_cast<cad::Line*>(entity.get())) {
      std::unique_ptr<mvkNetObject> made = fuelnet::createObjectByName(fuelnet::getPipeClassName());
      if (auto* created = dynamic_cast<fuelnet::mvkNetBauteil*>(made.get())) {
        made.release();
        component.reset(created);
        component->layerId = entity->layerId();
      }
    }
  }
  if (!component) return nullptr;
  // The handle comes first because createAnschluesse finds the connection points by it.
  component->setHandle(text);
  if (component->createAnschluesse() == 0) return nullptr;
  totalConnections += component->getAnschlussAnzahl();
  // Comes last: stored values override the master data set above, and the connection record is
  // spread over the connections just created.
  component->readFromEntity(database_ ? database_ : cad::workingDatabase(), kinds);
  return component;
}

// Destroys the component and moves the later ones down by one, so loops over components must not
// advance their index after a call.
void mvkNetContainer::dropComponent(size_t index) {
  components.erase(components.begin() + static_cast<std::ptrdiff_t>(index));
}

// Links components whose points meet, drops those that stay without a link and reports open ends.
// It works on what createComponents left in components and totalConnections.
void mvkNetContainer::linkComponents() {
  mvkReportUtil& list = fuelnet::getModuleReportList();
  list.clear();
  fuelnet::showWait("Geometrie wird analysiert... ");
  // Without connections there is nothing to link, and the progress calculation below divides by
  // this number.
  if (totalConnections == 0) return;
  const double r = searchRadius;
  const double unit = fuelnet::drawingUnitFactor();
  // The search radius is in millimetres and the points are in drawing units: a radius of 5 at a
  // factor of 0.001 gives a tolerance of 0.005.
  fuelnet::setPointTolerance(r * unit);

  std::vector<fuelnet::mvkNetAusgang*> outlets;
  for (size_t i = 0; i < components.size();) {
    fuelnet::mvkNetBauteil* component = components[i].get();
    if (auto* outlet = dynamic_cast<fuelnet::mvkNetAusgang*>(component)) outlets.push_back(outlet);
    auto* pipe = dynamic_cast<fuelnet::mvkNetRohr*>(component);
    // Both ends of such a pipe lie within the tolerance of each other, so a neighbour could match
    // either one. A pipe without exactly two connections has length 0 and is dropped as well. This
    // must happen before linking, while no neighbour points to it.
    if (pipe && pipe->getDrawnLengthMm() <= r) {
      const mvkBasePoint3d at = pipe->getConnectionPoint0();
      list.addHint(
          10, getLangText("Hinweis Erfassung"),
          fuelnet::formatCaptureText("Rohrbauteil an Position %.6f,%.6f,%.6f wird aufgrund seiner Länge "
                                     "(%.2f mm) kleiner als Suchradius (%.2f mm) nicht erfasst.",
                                     at.x, at.y, at.z, pipe->getDrawnLengthMm(), r),
          0, 0, nullptr, at.x, at.y, at.z);
      insertErrorBlock(at);
      dropComponent(i);
      continue;
    }
    ++i;
  }
  // Runs before the candidate lists are built, because those ask each outlet for its partner.
  resolveOutlets(outlets);

  std::vector<mvkNetComponent*> all;
  for (const auto& component : components) all.push_back(component.get());
  mvkNetCells groups;
  mvkNetErfassung::linkConnectionPoints(unit, true, all, groups, extents);
  mvkNetErfassung::removeContainedSegments(groups, all);
  // A last group holds all remaining components, so pairs that fall into different groups still
  // get their attempt after the groups themselves.
  if (!all.empty()) {
    auto rest = std::make_unique<mvkNetCell>();
    rest->min = extents.minPoint();
    rest->max = extents.maxPoint();
    for (const auto& component : components) rest->components.push_back(component.get());
    groups.push_back(std::move(rest));
  }

  int count = 0, shown = 0;
  const int step = 100 / std::max(totalConnections, 1);
  auto refresh = [&] {
    if (count - shown > step) {
      fuelnet::setWaitProgress(static_cast<int>(static_cast<int64_t>(count) * 100 / totalConnections));
      shown = count;
    }
  };
  for (const auto& group : groups) {
    std::vector<fuelnet::mvkNetBauteil*> members;
    for (mvkNetComponent* member : group->components)
      members.push_back(static_cast<fuelnet::mvkNetBauteil*>(member));
    // The lists are built once per group, as linking moves no points. The tolerance must already
    // be set, since connectTo compares with the same value.
    const std::vector<std::vector<uint32_t>> near =
        fuelnet::captureCandidates(members, fuelnet::getPointTolerance());
    // One repetition over every ordered pair that could link; the links it made.
    auto repetition = [&](bool sameLayer) {
      int made = 0;
      for (size_t a = 0; a < members.size(); ++a) {
        fuelnet::mvkNetBauteil* first = members[a];
        // Flag A marks a component whose connections are all taken, which spares further attempts
        // in this and later groups.
        if (first->getFlagA()) continue;
        for (uint32_t b : near[a]) {
          fuelnet::mvkNetBauteil* second = members[b];
          if (second->getFlagA() || (sameLayer && first->layerId != second->layerId)) continue;
          // Each new link occupies two connections, so 3 links add 6; that makes the sum
          // comparable with totalConnections. An existing link returns 2 and adds nothing.
          if (first->connectTo(second) == 1) made += 2;
          if (first->isFullyConnected()) {
            first->setFlagA(1);
            break;
          }
        }
      }
      return made;
    };
    // Pairs on the same layer go first, so where several components meet at one point, those on a
    // common layer are joined before a foreign layer can take the connection.
    for (int made = 1; made > 0;) {
      made = repetition(true);
      count += made;
      refresh();
    }
    // Repeats without the layer condition for what is still open, until a pass makes no link or
    // the sum exceeds twice the number of connections.
    for (int made = 1, accumulated = 0; made > 0 && accumulated <= 2 * totalConnections;) {
      made = repetition(false);
      accumulated += made;
      count += made;
      refresh();
    }
  }
  // The flag served only as a mark during linking and is reset for whoever uses it next.
  for (const auto& component : components) component->setFlagA(0);

  std::vector<mvkBasePoint3d> openEnds, notCaptured;
  for (size_t i = 0; i < components.size();) {
    fuelnet::mvkNetBauteil* component = components[i].get();
    // A component without links can be removed because connectTo sets both sides, so no other
    // component points to it. Its points are copied first for the report.
    if (component->isUnconnected()) {
      for (int c = 0; c < component->getAnschlussAnzahl(); ++c)
        notCaptured.push_back(component->getAnschluss(c)->point);
      dropComponent(i);
      continue;
    }
    if (!component->isFullyConnected()) {
      // If the links present are enough for this kind of component, its surplus open connections
      // are removed; otherwise they are reported as open ends.
      if (component->hasEnoughConnections())
        component->removeOpenAnschluesse();
      else
        component->collectOpenEnds(openEnds);
    }
    ++i;
  }
  // One general error with possible causes comes first, then one error and one marker in the
  // drawing for each open point.
  if (!openEnds.empty()) {
    list.addError(
        1, getLangText("Fehler Erfassung"),
        getLangText("Offene Enden\n Mögliche Ursachen:\n -Layer nicht in Konfiguration eingetragen\n "
                    "-Anbindung nicht innerhalb des Suchradius\n -Doppelte Symbole/ Leitungen"));
    for (const mvkBasePoint3d& at : openEnds) {
      list.addError(2, getLangText("Fehler Erfassung"),
                    fuelnet::formatCaptureText("Offenes Ende am Punkt %.6f,%.6f,%.6f", at.x, at.y, at.z), 0,
                    0, nullptr, at.x, at.y, at.z);
      insertErrorBlock(at);
    }
  }
  // Components dropped without any link give hints only and do not hold back the state set below.
  for (const mvkBasePoint3d& at : notCaptured)
    list.addHint(
        100, getLangText("Hinweis Erfassung"),
        fuelnet::formatCaptureText("Bauteil an Position %.6f,%.6f,%.6f wurde aufgrund offener Enden nicht "
                                   "erfasst.",
                                   at.x, at.y, at.z),
        0, 0, nullptr, at.x, at.y, at.z);
  mvkNetErfassung::deleteConnectionGroups(groups);
  // The state advances only without open ends; otherwise it stays where the earlier steps left it.
  if (openEnds.empty()) calcState = 3;
}
