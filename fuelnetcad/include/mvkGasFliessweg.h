#pragma once
// A flow path of a gas installation: the pressure-loss totals of its segments, a height override kept
// with the path, and queries along the path measured from the network start or the pressure regulator.

#include "GasNetTopology.h"

#include <memory>
#include <string>

namespace fuelnet {

class mvkGasTeilstrecke;

class mvkGasFliessweg : public mvkNetFliessweg {
 public:
  static const mvkRuntimeClass classMvkGasFliessweg;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkGasFliessweg; }
  static std::unique_ptr<mvkNetObject> CreateObject();
  explicit mvkGasFliessweg(mvkNetObject* owner = nullptr) { link = owner; }

  // Sums the segments behind the pressure regulator (after spreading the height override); 99.
  int checkDesign() override;
  // Sums every segment of the way; 99.
  int calculateAll() { return sumLosses(true); }
  int readData(mvkDbXDataFiler& filer) override;
  int writeObjectData(mvkDbXDataFiler& filer) override;

  // Totals in unit 0 Pa, 1 mbar, 2 bar (other units Pa).
  double getDruckverlust(int unit) const;
  double getDruckaenderung(int unit) const;
  double getHoehendruck(int unit) const;
  double getApparateverlust(int unit) const;
  double getArmaturenverlust(int unit) const;
  double getRohrreibungsverlust(int unit) const;
  double getEinzelwiderstandsverlust(int unit) const;
  double getGSVerlust(int unit) const;
  double getZaehlerverlust(int unit) const;
  double getFestverlust(int unit) const;
  double getDimensionierterVerlust(int unit) const;
  double getAequivalenteLaenge() const { return aequivalenteLaenge; }

  // Along the selected way.
  mvkNetBauteil* getVerbraucher() const;
  double getVerbraucherBelastung(int unit) const;
  std::string getVerbraucherText() const;
  double getLaengeAbDruckregler() const;
  double getRohrlaenge() const;
  double getFreieLaengeAbDruckregler() const;
  double getHoehe() const;
  double getHoeheAbDruckregler() const;
  double getEndDruck(int unit) const;
  // The nearest flow monitor (or regulator with one) upstream of the last segment; null when none.
  mvkNetBauteil* getVorgeschalteterGS() const;
  int getGSAnzahl() const;
  double getEndGSVerlust(int unit) const;
  bool hasHoeheOverride() const;
  double getHoeheOverride() const { return hoeheOverride; }
  void setHoeheOverride(double value) { hoeheOverride = value; }

  double druckverlust = 0.0;
  double druckaenderung = 0.0;
  double hoehendruck = 0.0;
  double kinDruckaenderung = 0.0;
  double apparateverlust = 0.0;
  double armaturenverlust = 0.0;
  double rohrreibungsverlust = 0.0;
  double einzelwiderstandsverlust = 0.0;
  double gsVerlust = 0.0;
  double zaehlerverlust = 0.0;
  double aequivalenteLaenge = 0.0;
  double festverlust = 0.0;
  double dimensionierterVerlust = 0.0;
  double zetaSumme = 0.0;
  double hoeheOverride = 0.0;

 private:
  int sumLosses(bool all);
  // Pipe lengths from the end back to the nearest regulator (all pipes with stopAtRegulator off).
  double pipeLengthBack(bool stopAtRegulator, bool freeOnly) const;
};

}  // namespace fuelnet
