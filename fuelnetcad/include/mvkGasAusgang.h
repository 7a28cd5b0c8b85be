#pragma once
// The gas network outlet: ends a part of a network drawn in several parts and is linked to the inlet
// (mvkGasEingang) that starts another part; the link is the inlet entity's handle.

#include "mvkGasBauteil.h"

#include <memory>
#include <string>

namespace fuelnet {

class mvkGasAusgang : public mvkGasBauteil<mvkNetAusgang> {
 public:
  static const mvkRuntimeClass classMvkGasAusgang;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkGasAusgang; }
  static std::unique_ptr<mvkNetObject> CreateObject();
  mvkGasAusgang();
  ~mvkGasAusgang() override;

  // The first partner handle; empty when there is none or it names no object of the drawing.
  std::string getPartnerHandle() const;
  bool hasPartners() const override { return !partnerHandles.empty(); }
  // The linked inlet: from a captured network (state 2 or more) the captured component, before a
  // capture one read from the inlet's entity, which the outlet keeps until the next call; callers
  // never own it. Null when there is none.
  mvkNetBauteil* getPartner() const override;
  // Links the outlet to the entity of the handle (an invalid handle unlinks it).
  void setPartner(const std::string& handle);
  // The translated designation of the linked inlet; empty without one.
  std::string getPartnerName() const;
  void unlinkPartner();
  // Height difference to the linked inlet in m (outlet minus inlet), by the height mode.
  double getHoehenDifferenz() const override;
  // Sizes its connections from the segment; -1 without segment, else 99.
  int checkDesign() override;
  void resetCalcValues() override {}
  // No material of its own; true when the technical data name a catalogue record.
  bool determineMaterial() override;
  std::string getClassKey() const override { return "mvkGasHAE"; }
  bool getAttributeValue(const std::string& tag, std::string& text) const override;

  int32_t hoehenModus = 0;   // 0 from the drawing, 1 none, 2 from the drawing plus the additional height
  double zusatzHoehe = 0.0;  // m

 protected:
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;

 private:
  mutable std::unique_ptr<mvkNetBauteil> partnerCopy_;
};

}  // namespace fuelnet
