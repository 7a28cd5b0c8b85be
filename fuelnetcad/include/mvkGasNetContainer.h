#pragma once
// The gas network container: the captured network of one drawing with the gas module's configuration
// (settings, pipe tables and default series, additional pipe systems, layer groups), and the forming of
// segments, flow paths and installations. The gas network application creates the gas kinds.

#include "GasEinstellungen.h"
#include "GasNetContainer.h"

#include <memory>
#include <string>
#include <vector>

namespace pt {
class CPipeSeries;
class CPipeTables;
}  // namespace pt

namespace fuelnet {

class mvkNetTeilstrecke;

// Calculates a segment in place of its own checkDesign while a calculation step sets it on the container
// (the flow-monitor balancing keeps the log text of the segments its partial flow paths share).
class GasStreckenRechner {
 public:
  virtual ~GasStreckenRechner() = default;
  virtual void berechne(mvkNetTeilstrecke& segment) = 0;
};

class mvkGasNetContainer : public mvkNetContainer {
 public:
  static const mvkRuntimeClass classMvkGasNetContainer;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkGasNetContainer; }
  static std::unique_ptr<mvkNetObject> CreateObject();
  mvkGasNetContainer* asGasContainer() final { return this; }
  explicit mvkGasNetContainer(mvkNetObject* owner = nullptr);
  ~mvkGasNetContainer() override;

  int readData(mvkDbXDataFiler& filer) override;
  int writeObjectData(mvkDbXDataFiler& filer) override;

  // Forming (GasNetFormation.cpp).
  bool buildNetwork() override;
  bool buildFliesswege() override;
  bool buildAnlagen() override;
  bool traceSegment(mvkNetTeilstrecke* segment, mvkNetBauteil* from, mvkNetBauteil* component) override;
  void resolveOutlets(std::vector<mvkNetAusgang*>& outlets) override;

  // Layer groups.
  bool checkLayersUnique() override;
  void collectLayerNames(std::list<std::string>& names) override;
  void collectTextLayerNames(std::list<std::string>& names) override;
  void refreshLayerGroups() override;
  void setupLayerGroups();
  void setupTextLayerGroup();

  // New pipe tables for the catalogue; empty default series texts are filled from the first series
  // of their kind. True.
  bool initPipeTables();
  // The default series records from their texts; whether one was found.
  bool updateDefaultSeries();

  GasEinstellungen& getEinstellungen() { return *settings_; }
  const GasEinstellungen& getEinstellungen() const { return *settings_; }
  const std::string& getRohrDefaultStarr() const { return settings_->getRohrDefaultStarr(); }
  void setRohrDefaultStarr(const std::string& text) { settings_->setRohrDefaultStarr(text); }
  const std::string& getRohrDefaultFlexibel() const { return settings_->getRohrDefaultFlexibel(); }
  void setRohrDefaultFlexibel(const std::string& text) { settings_->setRohrDefaultFlexibel(text); }
  // A copy of "GAS_DEAKTIVIERTE_ROHRE".
  std::string GasDeaktivierteRohre() const { return deaktivierteRohre; }

  pt::CPipeTables* getPipeTables() const { return pipeTables_.get(); }
  pt::CPipeSeries* getDefaultSeries(bool flexible) const {
    return flexible ? defaultFlexibel_ : defaultStarr_;
  }
  // The series of a key and kind in the pipe tables; null without tables or such a series.
  pt::CPipeSeries* findSeries(const std::string& key, bool flexible) const;

  std::string deaktivierteRohre;  // GAS_DEAKTIVIERTE_ROHRE
  std::string zetaToSystem;       // GAS_ZETA_TO_SYSTEM
  int32_t fixedFlowMode = 0;      // not 0: every segment uses fixedFlow
  // Not 0 while a critical-path search runs: segments computed in it keep their results for the
  // other flow paths that share them (GasKritischerFliessweg). Every search takes the next number.
  uint32_t segmentReuse = 0;
  uint32_t segmentReuseCounter = 0;
  // Not 0 while a sizing or a pass over the flow paths runs without rings and without the calculation
  // log: a segment whose inputs equal those of its last calculation under that number keeps its
  // results (`GasErgebnisseBehalten`). Every such pass takes the next number.
  uint32_t segmentKeep = 0;
  uint32_t segmentKeepCounter = 0;
  // Set while a step calculates the flow paths' segments through it (`mvkGasFliessweg::sumLosses`).
  GasStreckenRechner* streckenRechner = nullptr;
  double fixedFlow = 0.0;
  std::vector<std::string> additionalPipeSystems;  // GAS_HERSTELLER_ADDITIONALROHRSYSTEME
  std::string hersteller;                          // GAS_HERSTELLER
  std::string herstellerKatalog;                   // GAS_HERSTELLER_KATALOG
  int32_t drawingType = 1;                         // MCDB_ZEICHNUNGSTYP
  double heightFactor = 1.0;                       // GAS_HFAKTOR
  int32_t heightFactorSwitch = 0;                  // GAS_HOEHEN
  int32_t btParameterSetAnschluss = 1;             // GAS_BTPARAMETER_SETANSCHLUSS
  int32_t btParameterSetBerechnung = 1;            // GAS_BTPARAMETER_SETBERECHNUNG
  int32_t btParameterSetMaterial = 1;              // GAS_BTPARAMETER_SETMATERIAL
  int32_t btParameterChooseAll = 1;                // GAS_BTPARAMETER_CHOOSEALL

  // The class names forming creates its objects by (from the TEC list at the start of each step).
  std::string segmentClass;
  std::string flowPathClass;
  std::string installationClass;
  std::string networkStartClass;

 private:
  struct PipeTablesDeleter {
    void operator()(pt::CPipeTables* tables) const;
  };
  void takeClassNames();
  // A new segment of the segment class, held until its trace ends it.
  mvkNetTeilstrecke* newSegment();
  void finishSegment(mvkNetTeilstrecke* segment);
  // Answers false after the error of a broken trace (state 4 falls back to 3).
  bool traceError(const char* text, mvkNetBauteil* component);
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> tracing_;
  std::unique_ptr<GasEinstellungen> settings_;
  std::unique_ptr<pt::CPipeTables, PipeTablesDeleter> pipeTables_;
  pt::CPipeSeries* defaultStarr_ = nullptr;
  pt::CPipeSeries* defaultFlexibel_ = nullptr;
};

class mvkGasNetApplication : public mvkNetApplication {
 public:
  static const mvkRuntimeClass classMvkGasNetApplication;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkGasNetApplication; }
  static std::unique_ptr<mvkNetObject> CreateObject();
  mvkGasNetApplication() = default;
  ~mvkGasNetApplication() override = default;
};

// The gas container of the network application's active drawing; null without one.
mvkGasNetContainer* getActiveGasContainer();

}  // namespace fuelnet
