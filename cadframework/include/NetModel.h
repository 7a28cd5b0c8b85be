#pragma once
// What the network framework uses of the network model of a module: components, the network container
// with its message list and the recognition of drawing entities. The model is the module's; the
// framework only declares these and the module supplies them (a module without a network has none:
// NetModelDefaults.cpp). A module's component base (its `mvkNetBauteil`) derives from mvkNetComponent,
// and the module defines the container class itself.

#include "BasePoint.h"
#include "NetObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class CWnd;
}

class mvkNetComponent;
class mvkNetErfassung;
class mvkNetLayerGruppe;
class mvkReportUtil;

// One connection of a component (the fields in the model's order).
struct mvkNetAnschluss {
  int32_t number = 0;
  bool flagA = false;
  double valueA = 0;
  bool flagB = false;
  double valueB = 0;
  bool flagC = false;
  double valueC = 0;
  double valueD = 0;
  int16_t count = 1;
  int32_t kind = 0;
  double valueE = 0;
  double valueF = 0;
  int32_t partner = -1;
  std::string text;
  int32_t state = 0;
  mvkNetComponent* object = nullptr;  // the connected component, null while open; not owned
  mvkBasePoint3d point;
};

// Results of the nominal-diameter check: 0 and above, -1 (no dimension table) and -5 are correct.
enum : int16_t {
  kDimNoTable = -1,
  kDimInvalidTable = -2,
  kDimTooLarge = -3,
  kDimCorrectSpecial = -5,
  kDimCrossConnection = -6,
};

// A component of the network.
class mvkNetComponent : public mvkNetObject {
 public:
  // The translated type name used in messages.
  virtual std::string getDisplayName() const = 0;
  virtual void resetCalcValues() = 0;
  virtual int16_t checkNominalDiameter() = 0;
  std::vector<std::unique_ptr<mvkNetAnschluss>>& getConnections() { return connections; }
  const std::vector<std::unique_ptr<mvkNetAnschluss>>& getConnections() const { return connections; }

  // What labels use (defaults for components without labels of their own).
  virtual bool isRohr() const { return false; }
  // A pipe's vertices: those of its drawing entity.
  virtual void getVertices(std::vector<mvkBasePoint3d>& points) const;
  // The handle text of its label block.
  virtual std::string getName() const { return labelName; }
  virtual void setName(const std::string& labelHandle) { labelName = labelHandle; }
  // Writes its values into its label's attributes; true when done.
  virtual bool updateBlockAttributes() { return false; }
  // Its label block name; empty: it cannot be labelled.
  virtual std::string getStammdatenCategory() const { return {}; }
  // Whether its label is scaled by the label text height.
  virtual bool usesLabelScale() const { return true; }
  // Its dialog over the parent: 1 when confirmed, else 2 (a component without dialog).
  virtual int edit(ui::CWnd*) { return 2; }
  cad::ObjectId getObjectId() const;

 protected:
  std::vector<std::unique_ptr<mvkNetAnschluss>> connections;
  std::string labelName;
};

// The module-wide network container; absent (null) until a network was captured.
class mvkNetContainer;
mvkNetContainer* getNetContainer();
// The module's last capture (the components read from the drawing); null before the first.
mvkNetErfassung* getNetErfassung();
// The container's message list, created on first use; null without container.
mvkReportUtil* getNetReportList();
// The container's layer group of that name; null without container or group.
mvkNetLayerGruppe* findNetLayerGruppe(const std::string& name);
// The layers of the network; empty without container.
std::vector<std::string> getNetLayerNames();

// Makes the component of a drawing entity; none for entities that are no components.
class mvkNetFactory;
mvkNetFactory* getNetFactory();
std::unique_ptr<mvkNetComponent> recognizeDrawingBlock(mvkNetFactory* factory, const std::string& handle);
