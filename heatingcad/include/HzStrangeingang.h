#pragma once
// The strand inlet (type 47): where a strand begins. It starts a network of its own like a boiler, or is
// fed through the strand outlet it is linked to; it keeps the strand's temperatures, its water content,
// the results that reach it, the linked outlet's handle and name, and a comment naming the system.

#include "HzBerechnungsWerte.h"
#include "HzNetBauteil.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace heating {

class Heizungsstrangeingang : public mvkNetBauteil {
 public:
  static constexpr size_t kCommentMax = 255;
  static constexpr size_t kOutletNameMax = 79;
  static constexpr size_t kOutletHandleMax = 47;

  Heizungsstrangeingang(const std::string& typeName, const std::string& systemKey,
                        const std::string& thirdText, const std::string& handle,
                        std::unique_ptr<RESBUFCLASS> xdata);

  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  // The stored block in its current or an older form; the system then takes the temperatures.
  bool readXData() override;
  bool storeXData();
  void calculate() override;
  void applyCalcResult(const HzBerechnungsWerte& record) override;
  void resetCalcValues() override;
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil* neighbour) override;
  int adoptDimension() override;
  int getDimensionText(std::string& text) override;
  void addBillOfMaterials(StLList& list, double factor) override;
  bool getSourceComment(std::string& text) const override {
    text = comment;
    return true;
  }
  bool setSourceComment(const std::string& text) override;
  // 66-70 and 160/161 as the boiler's; 72 the record handed to the outlet; 74, 75 the outlet's name
  // and 77, 78 its handle (std::string); 79, 80 the pressure (double).
  int accessValue(int code, void* value, int flag) override;
  bool getLabelValue(const std::string& tag, std::string& text) override;
  std::string getBlockName() const override {
    return outletHandle.empty() ? "Heizung_Eingang" : "Heizung_Link";
  }

  // The linked outlet's name as it answers it (code 74); "<Unbenannt>" when none answers.
  std::string getOutletName();

  double heatFlow = 0;      // W
  double massFlow = 0;      // kg/s
  double pressureLoss = 0;  // Pa
  double pressure = 0;
  std::string outletHandle;
  double waterContent = 0;            // l
  double supplyTemperature = 273.15;  // K
  double returnTemperature = 273.15;  // K
  int32_t temperatureOption = 0;
  std::string comment;  // UTF-8; stored as UTF-16, at most 255 code units
  std::array<HzRohrDimension, 2> connectionDims;
  HzBerechnungsWerte strandValues;
  std::string outletName;
  int32_t stockListNumber = 0;
  int32_t unlinkPending = 0;

 private:
  void handTemperaturesToSystem() const;
};

}  // namespace heating
