#pragma once
// The mixing valve (type 52) between a primary and a secondary circuit: the valve proper and its
// branch part (master data marked "abzweig") are both mixing valves; only the valve has a dialog, a
// symbol, a loss and a bill-of-materials position, and it hands its values to the part linked through
// its first stored handle. It holds the secondary temperatures and the authority or the kv value and
// computes the other from the flows and pressures of the calculation. Its block under "Marvek" is 40
// bytes.

#include "HzNetBauteil.h"

#include <memory>
#include <string>

namespace ui {
class CWnd;
}

namespace heating {

// The dialog's values: temperatures in °C, flows in kg/h, pressures in Pa.
struct HzMischventilWerte {
  double primaryFlow = 0;
  double primaryReturn = 0;
  double primarySupply = 0;
  double secondaryFlow = 0;
  double secondaryReturn = 0;
  double secondarySupply = 0;
  double authority = 0.3;
  double kv = 0;
  int valveLoss = 0;
  int variableDp = 0;
  int mode = -1;  // 0 the authority is given, 1 the kv
};
// The primary flow from the energy balance (cp at the mean temperatures in kelvin); 0 for equal primary
// temperatures. Both flows rounded to whole kg/h.
void hzMixingPrimaryFlow(HzMischventilWerte& values);
// 0 when the temperatures are plausible, else the edit to focus (1391 secondary supply, 1392 return).
int hzMixingImplausible(const HzMischventilWerte& values);
// The authority a dialog accepts in mode 0.
bool hzMixingAuthorityAccepted(double authority);

class Mischventil;
// The dialog behind `edit` (the windows install it): its result.
using HzMixingValveEditor = int (*)(Mischventil& valve, HzMischventilWerte& values, ui::CWnd* parent);
HzMixingValveEditor setHzMixingValveEditor(HzMixingValveEditor editor);

class Mischventil : public mvkNetBauteil {
 public:
  static constexpr int kBlockSize = 40;

  Mischventil(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
              const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata);
  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  bool isMainValve() const;
  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  // The branch part: 2 without a dialog.
  int edit(ui::CWnd* parent) override;
  bool readXData() override;
  bool storeBlock();
  void calculate() override;
  void applyCalcResult(const HzBerechnungsWerte&) override {}
  void resetCalcValues() override;
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil* neighbour) override;
  int adoptDimension() override;
  void addBillOfMaterials(StLList& list, double factor) override;
  int getDimensionText(std::string& text) override;
  int accessValue(int code, void* value, int flag) override;
  bool getLabelValue(const std::string& tag, std::string& text) override;
  std::string getBlockName() const override { return isMainValve() ? "Heizung_Mischventil" : ""; }
  // kv from the authority or the authority from kv; the values to the linked part in the same flow path.
  void calculateKv();
  // The dialog's values of this valve.
  HzMischventilWerte dialogValues() const;

  double secondarySupply = 0;  // K
  double secondaryReturn = 0;  // K
  double authority = 0.3;
  double kv = 0;  // m³/h
  int32_t kvGiven = 0;
  uint8_t spare[4] = {};
  HzRohrDimension connectionDims[2];
  double primaryMassFlow = 0;    // kg/s
  double secondaryMassFlow = 0;  // kg/s
  double dpVariable = 0;         // Pa
  double dpFurther = 0;          // Pa
  double dpValve = 0;            // Pa
  double primarySupply = 0;      // K
  double primaryReturn = 0;      // K
  double heatFlow = 0;           // W
  int32_t temperatureOption = 0;

 private:
  // The largest of the two records' sizes (connection 1 when equal).
  const HzRohrDimension& largerDimension() const;
};

}  // namespace heating
