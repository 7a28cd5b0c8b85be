#pragma once
// A captured gas installation: the general installation with what the gas calculation keeps on it (the
// flow-monitor balancing records, the extra flow paths the calculation builds, the worst flow path).

#include "GasNetTopology.h"
#include "ZusArtikelHersteller.h"

#include <memory>
#include <vector>

class StLList;

namespace fuelnet {

class mvkGasFliessweg;

// One balanced flow monitor: pressures in Pa; it names the monitor or the regulator whose built-in
// monitor is meant (or neither).
struct CGsAbgleich {
  double reglerdruck = 0.0;
  double abzugsdruck = 0.0;
  double druckverlust = 0.0;
  int fliesswegNummer = 0;
  int weg = -1;  // the way of a ring main, -1 for one way
  mvkNetBauteil* gs = nullptr;
  mvkNetBauteil* regler = nullptr;

  double getRestdruck() const { return reglerdruck - abzugsdruck - druckverlust; }
};

// What the statistics of a calculated installation hold; ranges that got no value are 0.
struct GasAnlagenStatistik {
  int fliesswege = 0, wege = 0, teilstrecken = 0, bauteile = 0;
  int zaehler = 0, waechter = 0, regler = 0;
  int minDN = 0, maxDN = 0;
  double minLaenge = 0.0, maxLaenge = 0.0;              // m from the network start
  double minLaengeRegler = 0.0, maxLaengeRegler = 0.0;  // m from the pressure regulator
  double minHoeheRegler = 0.0, maxHoeheRegler = 0.0;    // m from the pressure regulator
  double minDruck = 0.0, maxDruck = 0.0;                // mbar
  double rohrlaenge = 0.0, rohrlaengeRegler = 0.0;      // m
  double volumen = 0.0;                                 // m³
};

class mvkGasAnlage : public mvkNetAnlage {
 public:
  static const mvkRuntimeClass classMvkGasAnlage;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkGasAnlage; }
  static std::unique_ptr<mvkNetObject> CreateObject();
  // Both out of line: the flow-path list needs the complete flow-path class.
  explicit mvkGasAnlage(mvkNetObject* owner = nullptr);
  ~mvkGasAnlage() override;

  // The first component of the first segment of the first flow path when it is a network start.
  mvkNetBauteil* getNetzanfang() const;
  bool hasRing() const;
  // Messages, information lines, balancing records and the worst flow path.
  virtual void resetResults();

  void addGsAbgleich(const CGsAbgleich& record) { gsAbgleiche.push_back(record); }
  const std::vector<CGsAbgleich>& getGsAbgleiche() const { return gsAbgleiche; }
  mvkGasFliessweg* addGsFlowPath(std::unique_ptr<mvkGasFliessweg> flowPath);
  void deleteGsFlowPaths();

  std::vector<CGsAbgleich> gsAbgleiche;
  std::vector<std::unique_ptr<mvkGasFliessweg>> gsFlowPaths;
  mvkNetFliessweg* worstFlowPath = nullptr;
  int worstWay = 0;

  // The calculation run (GasAnlageBerechnung.cpp): -1 without a current installation, 1 for an
  // incomplete capture, 6 when the calculation failed, 10 calculated, 99 with materials or unchanged.
  int checkDesign() override;
  // The valid flag on the installation, its container, every flow path, segment and component.
  bool isResultValid() const;
  // Counts, sizes, lengths, heights, pressures and the volume over every way (GasAnlageStatistik.cpp).
  void computeStatistics();
  // The statistics, the worst flow path and the balancing records as information lines.
  void writeStatisticsText();
  GasAnlagenStatistik statistik;

  // The general record, then the accessories as one text; a record without that text, or with an
  // empty one, keeps the accessories as they are.
  int readData(mvkDbXDataFiler& filer) override;
  int writeObjectData(mvkDbXDataFiler& filer) override;
  // Each accessory as a position of the list, with its manufacturer's article texts.
  bool addAccessoriesToPartsList(StLList& list) const;
  // Articles of the installation as a whole, per manufacturer.
  ZusArtikelListe zubehoer;
};

// The gas installation the active container is calculating; null without one.
mvkGasAnlage* getCurrentGasAnlage();

}  // namespace fuelnet
