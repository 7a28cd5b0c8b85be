#pragma once
// The gas network inlet: starts a part of a network drawn in several parts, with the supply pressure
// of that part; an outlet (mvkGasAusgang) of another part links to it.

#include "mvkGasBauteil.h"

#include <memory>
#include <string>

namespace fuelnet {

class mvkGasEingang : public mvkGasBauteil<mvkNetEingang> {
 public:
  static const mvkRuntimeClass classMvkGasEingang;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkGasEingang; }
  static std::unique_ptr<mvkNetObject> CreateObject();
  mvkGasEingang();
  ~mvkGasEingang() override;

  // Sizes its connections from the segment; -1 without segment, else 99.
  int checkDesign() override;
  void resetCalcValues() override { anschlussdruck = 0.0; }
  // No material of its own; true when the technical data name a catalogue record.
  bool determineMaterial() override;
  std::string getClassKey() const override { return "mvkGasHAE"; }
  bool getAttributeValue(const std::string& tag, std::string& text) const override;
  // Unit 0 Pa, 1 mbar, 2 bar; any other unit Pa.
  double getAnschlussdruck(int unit) const override;

  double anschlussdruck = 0.0;  // Pa, "#PBE"

 protected:
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;
  void readKeyword(const std::string& key, const std::string& value) override;
};

}  // namespace fuelnet
