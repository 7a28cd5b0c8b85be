#pragma once
// Installations, flow paths and segments of a captured gas network. Objects point to their owner
// (component -> segment -> flow path -> installation); the container owns them all.

#include "GasNetBauteil.h"
#include "ReportUtil.h"

#include <memory>
#include <string>
#include <vector>

namespace fuelnet {

class mvkGasTeilstrecke;

class mvkNetTeilstrecke : public mvkNetObject {
 public:
  static const mvkRuntimeClass classMvkNetTeilstrecke;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkNetTeilstrecke; }
  // The gas segment this is, or null: the calculation asks per segment and path, a type walk each time
  // was a large part of a run.
  virtual mvkGasTeilstrecke* asGasStrecke() { return nullptr; }
  virtual const mvkGasTeilstrecke* asGasStrecke() const { return nullptr; }

  uint8_t setFlagA(uint8_t value) override;
  uint8_t getFlagA() const override;
  void clearFlagB() override;
  virtual int adoptPipeDimensions();
  int readFromEntity(cad::Database* database, const std::vector<int>& kinds) override;
  int writeToEntity(cad::Database* database, const std::vector<int>& kinds) override;
  void highlight() override;
  void unhighlight() override;
  mvkBasePoint3d getConnectionPoint0() const override;
  mvkBasePoint3d getConnectionPoint1() const override;
  // Its dialog over the parent: 1 when confirmed, else 2.
  virtual int edit(ui::CWnd*) { return 2; }
  virtual double getPipeLength() const;
  // The pipes' drawn lengths, without their fixed lengths.
  virtual double getComputedPipeLength() const;
  // Spreads a length over the pipes in proportion to their drawn lengths; within 0.001 m of the
  // drawn length the fixed lengths are cleared instead.
  virtual void setLength(double length);
  virtual void clearFixedLengths();
  virtual bool hasFixedLength() const;
  virtual int writeData(mvkDbXDataFiler&) { return 0; }
  // What the components' calculation reads of their segment; the gas segment answers them, the plain
  // segment has no size and no pressure.
  virtual int getNennweite() const { return 0; }
  virtual double getInnendurchmesser() const { return 0.0; }   // m
  virtual double getAussendurchmesser() const { return 0.0; }  // m
  virtual double getBetriebsdruck(int) const { return 0.0; }   // unit 0 Pa, 1 mbar, 2 bar
  virtual double getDruckgefaelle() const { return 0.0; }      // Pa/m
  // The segment's label: the plain segment has none; the gas segment keeps it on one of its pipes.
  virtual std::string getLabelHandle() { return {}; }
  virtual bool setLabelHandle(const std::string&, mvkNetBauteil*) { return false; }
  virtual bool getLabelPosition(int, mvkBasePoint3d&, double&) { return false; }
  virtual void updateLabels() {}

  void addBauteil(mvkNetBauteil* component, bool setOwner);
  bool containsBauteil(const mvkNetBauteil* component) const;
  mvkNetBauteil* findBauteilByClass(const mvkRuntimeClass& cls) const;
  mvkNetBauteil* findBauteilByHandle(const std::string& text) const;
  bool hasNetworkStart() const { return getNetworkStart() != nullptr; }
  bool hasNetworkEnd() const { return getNetworkEnd() != nullptr; }
  mvkNetBauteil* getNetworkStart() const;
  mvkNetBauteil* getNetworkEnd() const;
  bool addFolgestrecke(mvkNetTeilstrecke* segment);
  // 1 linked, 2 already linked, 0 no end meets; throws for a segment without components.
  int linkFolgestrecke(mvkNetTeilstrecke* other);
  mvkNetBauteil* getBauteil(size_t index) const;
  mvkNetTeilstrecke* getFolgestrecke(size_t index) const;
  size_t getBauteilCount() const { return components.size(); }
  void setOwner(mvkNetObject* owner) { link = owner; }
  mvkNetObject* getOwner() const { return static_cast<mvkNetObject*>(link); }
  void setNumber(int number) { spareValue = number; }
  int getNumber() const { return spareValue; }

  std::vector<mvkNetBauteil*> components;
  std::vector<mvkNetTeilstrecke*> neighbours;
};

class mvkNetFliessweg : public mvkNetObject {
 public:
  static const mvkRuntimeClass classMvkNetFliessweg;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkNetFliessweg; }
  mvkNetFliessweg() { writeVersion = 1; }

  uint8_t setFlagA(uint8_t value) override;
  uint8_t getFlagA() const override;
  void clearFlagB() override;
  virtual int adoptPipeDimensions();
  int readFromEntity(cad::Database* database, const std::vector<int>& kinds) override;
  int writeToEntity(cad::Database* database, const std::vector<int>& kinds) override;
  void highlight() override;
  void unhighlight() override;
  mvkBasePoint3d getConnectionPoint0() const override;
  mvkBasePoint3d getConnectionPoint1() const override;
  int readData(mvkDbXDataFiler& filer) override;
  int writeObjectData(mvkDbXDataFiler& filer) override;
  virtual double getLength() const;

  bool isRing() const { return wayCount > 1; }
  bool selectWay(int index);
  mvkNetTeilstrecke* getTeilstrecke(size_t index) const;
  void addTeilstrecke(mvkNetTeilstrecke* segment, bool setOwner);
  void reverse();
  bool containsBauteil(const mvkNetBauteil* component) const;
  bool containsInAllWays(const mvkNetTeilstrecke* segment) const;
  mvkNetBauteil* findBauteilByClass(const mvkRuntimeClass& cls) const;
  const std::vector<mvkNetTeilstrecke*>& selectedWay() const { return ways[selected]; }
  void setOwner(mvkNetObject* owner) { link = owner; }
  mvkNetObject* getOwner() const { return static_cast<mvkNetObject*>(link); }
  void setNumber(int number) { spareValue = number; }
  int getNumber() const { return spareValue; }
  void setHandle(const std::string& text) { handle = text; }
  // The first component of the first segment of the selected way; null when empty.
  mvkNetBauteil* getNetworkStart() const;

  std::vector<mvkNetTeilstrecke*> working;
  int32_t wayCount = 1;
  int32_t selected = 0;
  std::vector<mvkNetTeilstrecke*> ways[2];
};

class mvkNetAnlage : public mvkNetObject {
 public:
  static const mvkRuntimeClass classMvkNetAnlage;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkNetAnlage; }
  explicit mvkNetAnlage(mvkNetObject* owner = nullptr) {
    link = owner;
    writeVersion = 1;
  }

  uint8_t setFlagA(uint8_t value) override;
  uint8_t getFlagA() const override;
  virtual int adoptPipeDimensions();
  int readFromEntity(cad::Database* database, const std::vector<int>& kinds) override;
  int writeToEntity(cad::Database* database, const std::vector<int>& kinds) override;
  void highlight() override;
  void unhighlight() override;
  int readData(mvkDbXDataFiler& filer) override;
  int writeObjectData(mvkDbXDataFiler& filer) override;
  virtual int edit() { return 2; }
  virtual void setName(const std::string& text) { name = text; }
  virtual std::string getName() const { return name; }

  void addFliessweg(mvkNetFliessweg* flowPath);
  void addTeilstrecke(mvkNetTeilstrecke* segment) { segments.push_back(segment); }
  void addBauteil(mvkNetBauteil* component) { components.push_back(component); }
  // Every segment of the flow paths' selected ways, once each.
  void collectTeilstrecken();
  // Every component of the listed segments, in segment order.
  void collectBauteile();
  mvkNetFliessweg* getFliessweg(size_t index) const;
  mvkNetTeilstrecke* getTeilstrecke(size_t index) const;
  mvkNetBauteil* getBauteil(size_t index) const;
  void setNumber(int number) { spareValue = number; }
  int getNumber() const { return spareValue; }
  void setHandle(const std::string& text) { handle = text; }
  mvkReportUtil& messages() { return *messages_; }

  std::vector<mvkNetFliessweg*> flowPaths;
  std::vector<mvkNetTeilstrecke*> segments;
  std::vector<mvkNetBauteil*> components;
  std::vector<std::string> infoLines;
  std::string name;

 private:
  std::unique_ptr<mvkReportUtil> messages_ = std::make_unique<mvkReportUtil>();
};

}  // namespace fuelnet
