#pragma once
// The captured components of a drawing, their nominal-diameter check, and spatial cells that keep the
// connection search to components lying close together.

#include "BasePoint.h"
#include "NetModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cad {
class Database;
}

// A box and the components that lie in it (not owned).
struct mvkNetCell {
  mvkBasePoint3d min;
  mvkBasePoint3d max;
  std::vector<mvkNetComponent*> components;
};
using mvkNetCells = std::vector<std::unique_ptr<mvkNetCell>>;
// The name the network modules' connection search knows a cell by.
using CSubcell = mvkNetCell;

class mvkNetErfassung {
 public:
  mvkNetErfassung() = default;
  ~mvkNetErfassung() { clear(); }
  mvkNetErfassung(const mvkNetErfassung&) = delete;
  mvkNetErfassung& operator=(const mvkNetErfassung&) = delete;

  void clear();
  bool add(std::unique_ptr<mvkNetComponent> component);
  mvkNetComponent* getFirst();
  mvkNetComponent* getNext();
  mvkNetComponent* findByHandle(const std::string& handle) const;
  // A component's name is its entity handle.
  mvkNetComponent* findByName(const std::string& name) const { return findByHandle(name); }
  void unhighlightAll();
  void resetCalcValues();
  // The components of the entities of the handles: 5100 when one was captured, -5001 when none,
  // -5002 when the user broke off. Shows the module's wait message with the progress.
  int erfasseBauteile(const std::vector<std::string>& handles);
  // The capture itself, without window: progress is told the whole percent of the handles done each
  // time a component is kept.
  int erfasseBauteile(const std::vector<std::string>& handles,
                      const std::function<void(int percent)>& progress);
  // False when a component's check failed; each failure is filed with the container's messages.
  bool checkNominalDiameters();
  // Writes the records of kinds 2, 8 and 9 of every component to the working drawing, under the wait
  // cursor.
  bool writeAllToDrawing();
  // The writing itself, into database, without cursor.
  bool writeAllToDrawing(cad::Database* database);

  size_t getCount() const { return components.size(); }
  mvkNetComponent* getAt(size_t index) const { return components.at(index).get(); }

  static void buildCells(double unit, bool useCells, const std::vector<mvkNetComponent*>& components,
                         mvkNetCells& cells, mvkBaseExtents& extents);
  static void assignToCells(mvkNetCells& cells, std::vector<mvkNetComponent*>& components);
  // The cells of the connection search: built and filled as above, and when some component fits into
  // no single cell one more of the whole extent holding every component.
  static void makeSearchCells(double unit, const std::vector<mvkNetComponent*>& components,
                              mvkNetCells& cells, mvkBaseExtents& extents);
  static void deleteCells(mvkNetCells& cells) { cells.clear(); }
  // One connection per point of the entity's connection attributes that is a number in every coordinate.
  static void collectConnectionPoints(const std::string& handle, const std::string& tagPattern,
                                      std::vector<std::unique_ptr<mvkNetAnschluss>>& connections);
  // The same four under the names the network modules' connection search calls them by.
  static void linkConnectionPoints(double unit, bool useCells,
                                   const std::vector<mvkNetComponent*>& components, mvkNetCells& cells,
                                   mvkBaseExtents& extents) {
    buildCells(unit, useCells, components, cells, extents);
  }
  static void removeContainedSegments(mvkNetCells& cells, std::vector<mvkNetComponent*>& components) {
    assignToCells(cells, components);
  }
  static void deleteConnectionGroups(mvkNetCells& cells) { deleteCells(cells); }
  static void collectBlockAttributeObjects(const std::string& handle, const std::string& tagPattern,
                                           std::vector<std::unique_ptr<mvkNetAnschluss>>& connections) {
    collectConnectionPoints(handle, tagPattern, connections);
  }

  int32_t cursor = 0;
  mvkBaseExtents extents;
  std::vector<std::unique_ptr<mvkNetComponent>> components;
  std::vector<mvkNetObject*> secondList;
  std::vector<mvkNetObject*> thirdList;
  int32_t captureMode = 0;
  // Set by the module's connection search: bit 0 some kept end component has a height of its own,
  // bit 1 some has none.
  int32_t endSummary = 0;
};
