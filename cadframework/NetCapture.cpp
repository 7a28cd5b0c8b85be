#include "NetCapture.h"

#include "EditorStubs.h"
#include "EntityUtil.h"
#include "MarvekLib.h"
#include "ReportUtil.h"
#include "cad/Status.h"

#include <cmath>

namespace {

constexpr double kCellSize = 30000;
constexpr double kMargin = 1000;
// Cells only speed the search up; beyond this many the region is searched as one.
constexpr double kMaxCells = 1e6;

mvkBaseExtents boxOf(const mvkNetComponent& component) {
  mvkBaseExtents box;
  for (const auto& connection : component.getConnections())
    if (connection) box.addPoint(connection->point);
  return box;
}

bool isEmpty(const mvkBaseExtents& box) {
  return box.minPoint().x > box.maxPoint().x;
}

}  // namespace

void mvkNetErfassung::clear() {
  components.clear();
  secondList.clear();
  thirdList.clear();
  extents.setEmpty();
  cursor = 0;
  captureMode = 0;
}

bool mvkNetErfassung::add(std::unique_ptr<mvkNetComponent> component) {
  if (!component) return false;
  components.push_back(std::move(component));
  return true;
}

mvkNetComponent* mvkNetErfassung::getFirst() {
  cursor = 0;
  return components.empty() ? nullptr : components.front().get();
}

mvkNetComponent* mvkNetErfassung::getNext() {
  if (cursor < 0 || static_cast<size_t>(cursor) + 1 >= components.size()) return nullptr;
  return components[static_cast<size_t>(++cursor)].get();
}

mvkNetComponent* mvkNetErfassung::findByHandle(const std::string& handle) const {
  for (const auto& component : components)
    if (component->getHandle() == handle) return component.get();
  return nullptr;
}

void mvkNetErfassung::unhighlightAll() {
  for (const auto& component : components) component->unhighlight();
}

void mvkNetErfassung::resetCalcValues() {
  for (const auto& component : components) component->resetCalcValues();
}

int mvkNetErfassung::erfasseBauteile(const std::vector<std::string>& handles,
                                     const std::function<void(int percent)>& progress) {
  clear();
  std::vector<std::unique_ptr<mvkNetComponent>> kept;
  int status = 0;
  for (size_t index = 0; index < handles.size(); ++index) {
    if (userBreak()) {
      status = cad::RTCAN;
      break;
    }
    std::unique_ptr<mvkNetComponent> component = recognizeDrawingBlock(getNetFactory(), handles[index]);
    if (!component) continue;
    if (progress) progress(static_cast<int>(index * 100 / handles.size()));
    kept.push_back(std::move(component));
  }
  components = std::move(kept);
  if (status == cad::RTCAN) return status;
  return components.empty() ? cad::RTERROR : cad::RTNORM;
}

bool mvkNetErfassung::checkNominalDiameters() {
  bool correct = true;
  for (const auto& component : components) {
    int16_t code = component->checkNominalDiameter();
    if (code >= 0 || code == kDimNoTable || code == kDimCorrectSpecial) continue;
    correct = false;
    std::string text = std::string(getLangText("Bauteil")) + " " + component->getDisplayName() + ": ";
    switch (code) {
      case kDimCrossConnection:
        text += getLangText("Netzberechnung nicht möglich wegen fehlerhafter Querverbindung(en)!");
        text += "\n";
        text += getLangText(
            "Prüfen Sie Ihre Zeichnung (kürzeste Leitungen kleiner als Suchradius ?),\nreduzieren Sie ggf. "
            "den "
            "Suchradius und erfassen dann das Netz neu.");
        break;
      case kDimTooLarge:
        text += getLangText("Dimension zu groß");
        break;
      case kDimInvalidTable:
        text += getLangText("Ungültige Dimensionstabelle");
        break;
      default:
        text += getLangText("Unerwarteter Fehler");
        break;
    }
    if (mvkReportUtil* messages = getNetReportList())
      messages->addError(1, getLangText("Fehler Nennweite"), text, 0, 0, component.get(), HUGE_VAL, HUGE_VAL,
                         HUGE_VAL, false);
  }
  return correct;
}

bool mvkNetErfassung::writeAllToDrawing(cad::Database* database) {
  for (const auto& component : components) component->writeToEntity(database, {2, 8, 9});
  return true;
}

void mvkNetErfassung::buildCells(double unit, bool useCells, const std::vector<mvkNetComponent*>& components,
                                 mvkNetCells& cells, mvkBaseExtents& extents) {
  if (components.empty()) return;
  extents.setEmpty();
  for (const mvkNetComponent* component : components)
    if (component) extents.addExtents(boxOf(*component));
  if (isEmpty(extents)) return;
  const double margin = kMargin * unit;
  const mvkBasePoint3d lo(extents.minPoint().x - margin, extents.minPoint().y - margin,
                          extents.minPoint().z - margin);
  const mvkBasePoint3d hi(extents.maxPoint().x + margin, extents.maxPoint().y + margin,
                          extents.maxPoint().z + margin);
  const double size[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
  const double diagonal = std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]);
  const double cellSize = kCellSize * unit;
  double count[3] = {1, 1, 1};
  bool single = !useCells || !(unit > 0) || !(diagonal / unit > kCellSize);
  if (!single) {
    for (int axis = 0; axis < 3; ++axis)
      if (size[axis] > cellSize) count[axis] = std::ceil(size[axis] / cellSize);
    double total = count[0] * count[1] * count[2];
    single = !std::isfinite(total) || total > kMaxCells;
  }
  if (single) {
    cells.push_back(std::make_unique<mvkNetCell>(mvkNetCell{lo, hi, {}}));
    return;
  }
  const double step[3] = {size[0] / count[0], size[1] / count[1], size[2] / count[2]};
  for (int k = 0; k < static_cast<int>(count[2]); ++k)
    for (int j = 0; j < static_cast<int>(count[1]); ++j)
      for (int i = 0; i < static_cast<int>(count[0]); ++i) {
        mvkBasePoint3d min(lo.x + i * step[0], lo.y + j * step[1], lo.z + k * step[2]);
        mvkBasePoint3d max(min.x + step[0], min.y + step[1], min.z + step[2]);
        cells.push_back(std::make_unique<mvkNetCell>(mvkNetCell{min, max, {}}));
      }
}

void mvkNetErfassung::assignToCells(mvkNetCells& cells, std::vector<mvkNetComponent*>& components) {
  for (size_t i = components.size(); i-- > 0;) {
    if (!components[i]) continue;
    mvkBaseExtents box = boxOf(*components[i]);
    const mvkBasePoint3d bmin = box.minPoint(), bmax = box.maxPoint();
    for (const auto& cell : cells) {
      if (cell->min.x < bmin.x && cell->min.y < bmin.y && cell->min.z < bmin.z && cell->max.x > bmax.x &&
          cell->max.y > bmax.y && cell->max.z > bmax.z) {
        cell->components.push_back(components[i]);
        components.erase(components.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  std::erase_if(cells, [](const auto& cell) { return cell->components.empty(); });
}

void mvkNetErfassung::makeSearchCells(double unit, const std::vector<mvkNetComponent*>& components,
                                      mvkNetCells& cells, mvkBaseExtents& extents) {
  buildCells(unit, true, components, cells, extents);
  std::vector<mvkNetComponent*> unplaced = components;
  assignToCells(cells, unplaced);
  if (!unplaced.empty())
    cells.push_back(
        std::make_unique<mvkNetCell>(mvkNetCell{extents.minPoint(), extents.maxPoint(), components}));
}

void mvkNetErfassung::collectConnectionPoints(const std::string& handle, const std::string& tagPattern,
                                              std::vector<std::unique_ptr<mvkNetAnschluss>>& connections) {
  std::vector<mvkBasePoint3d> points;
  getEntityConnectPoints(handle, tagPattern, points);
  for (const mvkBasePoint3d& p : points) {
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) continue;
    auto connection = std::make_unique<mvkNetAnschluss>();
    connection->point = p;
    connections.push_back(std::move(connection));
  }
}
