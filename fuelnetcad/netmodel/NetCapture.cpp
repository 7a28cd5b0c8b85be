// The three capture steps of a gas network: collect the entities on the configured layers, create
// the components from their master data, link the components whose connection points meet.
#include "GasModuleHooks.h"
#include "GasNetContainer.h"
#include "GasTecListe.h"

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
#include <unordered_map>

namespace fuelnet {

GasWaitHooks& gasWait() {
  static GasWaitHooks hooks;
  return hooks;
}

namespace {

void showWait(const char* text) {
  if (gasWait().show) gasWait().show(getLangText(text));
  if (gasWait().progress) gasWait().progress(0);
}

void setWaitProgress(int percent) {
  if (gasWait().progress) gasWait().progress(percent);
}

std::string formatCaptureText(const char* format, double a, double b, double c, double d = 0, double e = 0) {
  char text[512];
  std::snprintf(text, sizeof text, getLangText(format), a, b, c, d, e);
  return text;
}

// Members of a group whose connection points lie within the tolerance of one another, found through
// a grid of buckets one tolerance wide; every pair that could link is among them.
class CaptureNeighbourGrid {
 public:
  explicit CaptureNeighbourGrid(double tolerance) : size_(tolerance > 1e-9 ? tolerance : 1e-9) {}

  std::vector<std::vector<size_t>> candidates(const std::vector<mvkNetBauteil*>& members) {
    for (size_t m = 0; m < members.size(); ++m)
      for (int i = 0; i < members[m]->getAnschlussAnzahl(); ++i)
        buckets_[key(cell(members[m]->getAnschluss(i)->point))].push_back(m);
    std::vector<std::vector<size_t>> near(members.size());
    for (size_t m = 0; m < members.size(); ++m) {
      std::vector<size_t>& list = near[m];
      for (int i = 0; i < members[m]->getAnschlussAnzahl(); ++i) {
        const std::array<int64_t, 3> c = cell(members[m]->getAnschluss(i)->point);
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
              auto it = buckets_.find(key({c[0] + dx, c[1] + dy, c[2] + dz}));
              if (it == buckets_.end()) continue;
              for (size_t other : it->second)
                if (other != m) list.push_back(other);
            }
      }
    }
    // Outlets reach their partner inlets without a common point.
    for (size_t m = 0; m < members.size(); ++m)
      if (auto* outlet = dynamic_cast<mvkNetAusgang*>(members[m]); outlet && outlet->getPartner())
        for (size_t other = 0; other < members.size(); ++other)
          if (members[other] == outlet->getPartner()) {
            near[m].push_back(other);
            near[other].push_back(m);
          }
    for (std::vector<size_t>& list : near) {
      std::sort(list.begin(), list.end());
      list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return near;
  }

 private:
  std::array<int64_t, 3> cell(const mvkBasePoint3d& p) const {
    auto axis = [this](double v) {
      const double q = std::floor(v / size_);
      return std::isfinite(q) ? static_cast<int64_t>(std::clamp(q, -1e15, 1e15)) : int64_t{0};
    };
    return {axis(p.x), axis(p.y), axis(p.z)};
  }
  static uint64_t key(const std::array<int64_t, 3>& c) {
    uint64_t h = 1469598103934665603ull;
    for (int64_t v : c) h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
    return h;
  }
  double size_;
  std::unordered_map<uint64_t, std::vector<size_t>> buckets_;
};

}  // namespace

}  // namespace fuelnet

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

std::unique_ptr<fuelnet::mvkNetBauteil> mvkNetContainer::createComponentFromEntity(
    const std::string& text, const std::vector<int>& kinds) {
  std::unique_ptr<fuelnet::mvkNetBauteil> component;
  {
    cad::ObjectPointer<cad::Entity> entity(handleToObjectId(text), cad::OpenMode::kForRead);
    if (!entity) return nullptr;
    if (auto* reference = dynamic_cast<cad::BlockReference*>(entity.get())) {
      std::string name;
      {
        cad::ObjectPointer<cad::BlockTableRecord> block(reference->blockTableRecord(),
                                                        cad::OpenMode::kForRead);
        if (block) name = block->getName();
      }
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
  component->setHandle(text);
  if (component->createAnschluesse() == 0) return nullptr;
  totalConnections += component->getAnschlussAnzahl();
  component->readFromEntity(database_ ? database_ : cad::workingDatabase(), kinds);
  return component;
}

void mvkNetContainer::dropComponent(size_t index) {
  components.erase(components.begin() + static_cast<std::ptrdiff_t>(index));
}

void mvkNetContainer::linkComponents() {
  mvkReportUtil& list = fuelnet::getModuleReportList();
  list.clear();
  fuelnet::showWait("Geometrie wird analysiert... ");
  if (totalConnections == 0) return;
  const double r = searchRadius;
  const double unit = fuelnet::drawingUnitFactor();
  fuelnet::setPointTolerance(r * unit);

  std::vector<fuelnet::mvkNetAusgang*> outlets;
  for (size_t i = 0; i < components.size();) {
    fuelnet::mvkNetBauteil* component = components[i].get();
    if (auto* outlet = dynamic_cast<fuelnet::mvkNetAusgang*>(component)) outlets.push_back(outlet);
    auto* pipe = dynamic_cast<fuelnet::mvkNetRohr*>(component);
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
  resolveOutlets(outlets);

  std::vector<mvkNetComponent*> all;
  for (const auto& component : components) all.push_back(component.get());
  mvkNetCells groups;
  mvkNetErfassung::linkConnectionPoints(unit, true, all, groups, extents);
  mvkNetErfassung::removeContainedSegments(groups, all);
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
    const std::vector<std::vector<size_t>> near =
        fuelnet::CaptureNeighbourGrid(fuelnet::getPointTolerance()).candidates(members);
    // One repetition over every ordered pair that could link; the links it made.
    auto repetition = [&](bool sameLayer) {
      int made = 0;
      for (size_t a = 0; a < members.size(); ++a) {
        fuelnet::mvkNetBauteil* first = members[a];
        if (first->getFlagA()) continue;
        for (size_t b : near[a]) {
          fuelnet::mvkNetBauteil* second = members[b];
          if (second->getFlagA() || (sameLayer && first->layerId != second->layerId)) continue;
          if (first->connectTo(second) == 1) made += 2;
          if (first->isFullyConnected()) {
            first->setFlagA(1);
            break;
          }
        }
      }
      return made;
    };
    for (int made = 1; made > 0;) {
      made = repetition(true);
      count += made;
      refresh();
    }
    for (int made = 1, accumulated = 0; made > 0 && accumulated <= 2 * totalConnections;) {
      made = repetition(false);
      accumulated += made;
      count += made;
      refresh();
    }
  }
  for (const auto& component : components) component->setFlagA(0);

  std::vector<mvkBasePoint3d> openEnds, notCaptured;
  for (size_t i = 0; i < components.size();) {
    fuelnet::mvkNetBauteil* component = components[i].get();
    if (component->isUnconnected()) {
      for (int c = 0; c < component->getAnschlussAnzahl(); ++c)
        notCaptured.push_back(component->getAnschluss(c)->point);
      dropComponent(i);
      continue;
    }
    if (!component->isFullyConnected()) {
      if (component->hasEnoughConnections())
        component->removeOpenAnschluesse();
      else
        component->collectOpenEnds(openEnds);
    }
    ++i;
  }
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
  for (const mvkBasePoint3d& at : notCaptured)
    list.addHint(
        100, getLangText("Hinweis Erfassung"),
        fuelnet::formatCaptureText("Bauteil an Position %.6f,%.6f,%.6f wurde aufgrund offener Enden nicht "
                                   "erfasst.",
                                   at.x, at.y, at.z),
        0, 0, nullptr, at.x, at.y, at.z);
  mvkNetErfassung::deleteConnectionGroups(groups);
  if (openEnds.empty()) calcState = 3;
}
