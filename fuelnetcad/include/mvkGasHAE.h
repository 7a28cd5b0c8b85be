#pragma once
// The house service entry: the network start of a gas installation, where its supply pressure is given.
// The installation lies on the same entity.

#include "mvkGasBauteil.h"

#include <memory>
#include <string>

namespace fuelnet {

class mvkGasHAE : public mvkGasBauteil<mvkNetEingang> {
 public:
  static const mvkRuntimeClass classMvkGasHAE;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkGasHAE; }
  static std::unique_ptr<mvkNetObject> CreateObject();
  mvkGasHAE();
  ~mvkGasHAE() override;

  // Takes the segment's operating pressure as its supply pressure and sizes its connections; -1
  // without segment, else 99.
  int checkDesign() override;
  void resetCalcValues() override;
  bool determineMaterial() override;
  std::string getClassKey() const override { return "mvkGasHAE"; }
  bool getAttributeValue(const std::string& tag, std::string& text) const override;
  // Unit 0 Pa, 1 mbar, 2 bar; any other unit Pa.
  double getAnschlussdruck(int unit) const override;
  void setAnschlussdruck(double value, int unit);

  int32_t nennweite = 0;         // used by the last calculation, mm
  double anschlussdruck = 0.0;   // Pa, "#PBE"
  int32_t nennweiteVorgabe = 0;  // mm; 0 or less: the segment's
  int32_t variant = -1;

 protected:
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;
  void readKeyword(const std::string& key, const std::string& value) override;
  double descriptionPressure() const override { return anschlussdruck; }
};

}  // namespace fuelnet
