#pragma once
// The captured gas network of one drawing (the framework's mvkNetContainer, defined by this module)
// and the module's network application, which keeps one container per open drawing.

#include "GasNetTopology.h"
#include "LayerGruppe.h"
#include "ReportUtil.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class CWaitMessage;

namespace fuelnet {

class mvkGasNetContainer;

struct mvkNetTeilstreckenGruppe {
  std::string name;
  std::vector<mvkNetLayerGruppe*> layerGroups;  // not owned
  std::vector<mvkNetObject*> objects;           // not owned
};

// The module's message list (the capture writes to it).
mvkReportUtil& getModuleReportList();

}  // namespace fuelnet

class mvkNetContainer : public mvkNetObject {
 public:
  static const mvkRuntimeClass classMvkNetContainer;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkNetContainer; }
  // The gas container this is, or null: the calculation asks for the active one on every component.
  virtual fuelnet::mvkGasNetContainer* asGasContainer() { return nullptr; }
  mvkNetContainer();
  ~mvkNetContainer() override;
  mvkNetContainer(const mvkNetContainer&) = delete;
  mvkNetContainer& operator=(const mvkNetContainer&) = delete;

  void clearFlagB() override { flagB = false; }
  // The smallest installation result (from 99), kept as the state; 1 without installations.
  int checkDesign() override;
  virtual int adoptPipeDimensions() { return 99; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeObjectData(mvkDbXDataFiler& filer) override;
  virtual bool buildNetwork() { return false; }
  virtual bool buildFliesswege() { return false; }
  virtual bool buildAnlagen() { return false; }
  // Numbers and orders flow paths, segments and components, installation by installation.
  virtual void numberObjects();
  // Follows the network from component (reached from `from`) into segment.
  virtual bool traceSegment(fuelnet::mvkNetTeilstrecke*, fuelnet::mvkNetBauteil*, fuelnet::mvkNetBauteil*) {
    return false;
  }
  virtual bool checkLayersUnique() { return false; }
  virtual void collectLayerNames(std::list<std::string>&) {}
  virtual void collectTextLayerNames(std::list<std::string>&) {}
  virtual void refreshLayerGroups() {}
  virtual void resolveOutlets(std::vector<fuelnet::mvkNetAusgang*>&) {}

  void readSettings();
  void writeSettings();
  // Frees every component, segment, flow path and installation; state 1.
  void deleteObjects();
  mvkNetLayerGruppe* addLayerGruppe(const std::string& name, const std::string& medium,
                                    const std::string& key, const std::string& part1,
                                    const std::string& part2);
  fuelnet::mvkNetTeilstreckenGruppe* addTeilstreckenGruppe(const std::string& name,
                                                           const std::string& layerGroups);
  mvkNetLayerGruppe* findLayerGruppe(const std::string& name) const;
  fuelnet::mvkNetBauteil* findBauteilByHandle(const std::string& text) const;
  fuelnet::mvkNetTeilstrecke* findTeilstreckeByHandle(const std::string& text) const;
  fuelnet::mvkNetFliessweg* findFliesswegByHandle(const std::string& text) const;
  void addBauteil(std::unique_ptr<fuelnet::mvkNetBauteil> component);
  fuelnet::mvkNetTeilstrecke* addTeilstrecke(std::unique_ptr<fuelnet::mvkNetTeilstrecke> segment);
  fuelnet::mvkNetFliessweg* addFliessweg(std::unique_ptr<fuelnet::mvkNetFliessweg> flowPath);
  fuelnet::mvkNetAnlage* addAnlage(std::unique_ptr<fuelnet::mvkNetAnlage> installation);
  fuelnet::mvkNetAnlage* getAnlage(size_t index) const;
  bool getExtents(mvkBaseExtents& box) const;
  // Names the unnamed installations after the highest "Unbenannte Anlage NN"; the names in order and
  // the index of the current installation (0 when none matches).
  int fillAnlagenList(std::vector<std::pair<std::string, fuelnet::mvkNetAnlage*>>& entries);
  // The medium names of a medium group's attribute, each through its medium record, ';'-separated.
  static std::string getMediumLayerList(const std::string& group, const std::string& subgroup);

  // The three capture steps.
  bool collectEntities();
  void createComponents();
  std::unique_ptr<fuelnet::mvkNetBauteil> createComponentFromEntity(const std::string& text,
                                                                    const std::vector<int>& kinds);
  void linkComponents();

  size_t getBauteilCount() const { return components.size(); }
  fuelnet::mvkNetBauteil* getBauteil(size_t index) const { return components.at(index).get(); }
  size_t getTeilstreckeCount() const { return segments.size(); }
  fuelnet::mvkNetTeilstrecke* getTeilstrecke(size_t index) const { return segments.at(index).get(); }
  mvkReportUtil& messages() { return *messages_; }
  cad::Database* database() const { return database_; }
  void setDatabase(cad::Database* db) { database_ = db; }

  int32_t calcState = 1;
  std::string texts[4];
  std::vector<fuelnet::mvkNetBauteil*> secondList;
  std::vector<std::unique_ptr<mvkNetLayerGruppe>> layerGroups;
  std::vector<std::unique_ptr<fuelnet::mvkNetTeilstreckenGruppe>> segmentGroups;
  std::vector<std::string> handles;
  fuelnet::mvkNetAnlage* currentInstallation = nullptr;
  mvkBaseExtents extents;
  int32_t totalConnections = 0;
  std::string texts2[2];
  double factor1 = 1.0;
  double lengthFactor = 1.0;
  bool lengthFactorSwitch = false;
  double searchRadius = 1.0;  // mm
  int32_t captureAll = 1;
  int32_t furtherFlag = 1;

 protected:
  std::vector<std::unique_ptr<fuelnet::mvkNetAnlage>> installations;
  std::vector<std::unique_ptr<fuelnet::mvkNetFliessweg>> flowPaths;
  std::vector<std::unique_ptr<fuelnet::mvkNetTeilstrecke>> segments;
  std::vector<std::unique_ptr<fuelnet::mvkNetBauteil>> components;

 private:
  // Removes a component from the list and the module's messages.
  void dropComponent(size_t index);
  std::unique_ptr<mvkReportUtil> messages_;
  cad::Database* database_ = nullptr;
};

namespace fuelnet {

class mvkNetApplication : public mvkNetObject {
 public:
  static const mvkRuntimeClass classMvkNetApplication;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkNetApplication; }
  mvkNetApplication();
  ~mvkNetApplication() override;
  mvkNetApplication(const mvkNetApplication&) = delete;
  mvkNetApplication& operator=(const mvkNetApplication&) = delete;

  // Made by the application class name of the TEC list on first use; null when it cannot be made.
  static mvkNetApplication* getInstance();
  static void releaseInstance();

  // The working drawing's container once it has one (the module works on the working drawing), else
  // the one activated last.
  mvkNetContainer* getActiveContainer();
  mvkNetObject* getActiveLabel() const { return activeLabel; }
  mvkNetObject* getActiveDisplayColor() const { return activeColor; }
  void hideWaitMessage();

  void openDrawing(cad::Database* db);
  bool activate(cad::Database* db);
  bool closeDrawing(cad::Database* db);
  void deleteAll();
  void addContainer(std::unique_ptr<mvkNetContainer> container);
  void addLabel(std::unique_ptr<mvkNetObject> label, cad::Database* db);
  void addDisplayColor(std::unique_ptr<mvkNetObject> colour, cad::Database* db);
  size_t getContainerCount() const { return containers.size(); }
  // The drawings that have a container, in container order.
  std::vector<cad::Database*> getDatabases() const;

 private:
  template <class T>
  struct PerDrawing {
    std::unique_ptr<T> object;
    cad::Database* db = nullptr;
  };
  std::vector<std::unique_ptr<mvkNetContainer>> containers;
  mvkNetContainer* activeContainer = nullptr;
  std::vector<PerDrawing<mvkNetObject>> labels;
  mvkNetObject* activeLabel = nullptr;
  std::vector<PerDrawing<mvkNetObject>> colours;
  mvkNetObject* activeColor = nullptr;
};

}  // namespace fuelnet
