#pragma once
// The boiler (type 41): the heat source a network starts at. It keeps the system's supply and return
// temperatures, its flow resistance (a pressure loss or a loss coefficient), its water content and a
// free comment that names the system, and checks after the flow calculation that the mass flows
// entering and leaving it balance.

#include "HzNetBauteil.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class CWnd;
}

namespace heating {

class Kessel;

// What the boiler's dialog shows and gives back (temperatures in °C).
struct HzBoilerDialogValues {
  int mode = 0;  // 0 zeta, 1 pressure loss
  double pressureLoss = 0;
  double zeta = 0;
  double supplyTemperature = 0;
  double returnTemperature = 0;
  double waterContent = 0;
  int temperatureOption = 0;
  std::string comment;
};
// The boiler's dialog behind `edit` (the windows install it): its result; on OK the values.
using HzBoilerEditor = int (*)(Kessel& boiler, HzBoilerDialogValues& values, ui::CWnd* parent);
// The one installed before.
HzBoilerEditor setHzBoilerEditor(HzBoilerEditor editor);

// What the boiler and the strand inlet share: a text as at most `most` UTF-16 units (never half a
// pair), their temperatures handed to the current system, the mass-flow balance of their two
// neighbours (an error in the system's messages above 1.0 kg/h).
std::u16string hzTextUnits(const std::string& text, size_t most);
void hzHandTemperaturesToSystem(double supply, double back);
void hzCheckMassFlowBalance(mvkNetBauteil& source);
// The source's value codes 66-70, 160 and 161 on the given fields; 0 for any other code.
int hzSourceValue(int code, void* value, double& supply, double& back, double water, int32_t& option);

class Kessel : public mvkNetBauteil {
 public:
  static constexpr size_t kCommentMax = 255;

  Kessel(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
         const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata);

  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  // The dialog; on OK the block is written and the system takes the temperatures. Without a dialog 2.
  int edit(ui::CWnd* parent) override;
  // The stored block in its current or an older form; the system then takes the temperatures.
  bool readXData() override;
  // Writes the current block; the system takes the temperatures.
  bool storeData();
  void calculate() override;
  void applyCalcResult(const HzBerechnungsWerte&) override {}
  void resetCalcValues() override { materialResult = 0; }
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil* neighbour) override;
  int adoptDimension() override;
  int getDimensionText(std::string& text) override;
  bool getSourceComment(std::string& text) const override {
    text = comment;
    return true;
  }
  bool setSourceComment(const std::string& text) override;
  // 66, 67 set the supply, return temperature (double, K); 68, 69 get them, 70 the water content;
  // 160 gets, 161 sets the temperature option (int32).
  int accessValue(int code, void* value, int flag) override;
  // "VL", "RL" (°C), "DP" (each also with "+" and the unit), "ZETA", then the base's.
  bool getLabelValue(const std::string& tag, std::string& text) override;
  std::string getBlockName() const override { return "Heizung_Kessel"; }

  double lveValue = 0;
  double wirValue = 1.0;
  double supplyTemperature = 273.15;  // K
  double returnTemperature = 273.15;  // K
  double pressureLoss = 0;            // Pa
  double zeta = 0;
  int32_t pressureLossGiven = 0;
  double waterContent = 0;  // l
  int32_t temperatureOption = 0;
  std::string comment;  // UTF-8; stored as UTF-16, at most 255 code units
  std::array<HzRohrDimension, 2> connectionDims;

 private:
  bool storeXData();
  void handTemperaturesToSystem() const;
};

}  // namespace heating
