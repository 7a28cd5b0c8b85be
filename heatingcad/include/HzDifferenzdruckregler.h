#pragma once
// The differential-pressure controller (type 53): holds the differential pressure of the circuit it
// controls at its setpoint, checks the setpoint against the circuit's demand, takes a controller of the
// valve data base (automatic balancing valves) with a presetting, and gives its own loss. A type-53
// component whose master data are a sensor record or do not name a "Differenzdruckregler" is its
// sensor: no product, no loss, no symbol, no material; its dialog shows the linked controller's values.
// Its block under "Marvek" is 504 bytes; older drawings hold 260, 12 or 16 bytes.

#include "HzNetBauteil.h"
#include "VentilDaten.h"

#include <memory>
#include <string>

namespace ui {
class CWnd;
}

namespace heating {

class Differenzdruckregler;
// The values the dialog shows and gives back.
struct HzReglerWerte {
  float setpoint = 0;
  double designDp = 0;
  float offset = 0;
  float kvs = 0;
  float kvRequired = 0;
  std::string productText;     // "%s %s %s DN%d"; empty without a presetting table
  std::string presettingText;  // the chosen presetting
  bool fixedSize = false;      // the box of the fixed size ticked on OK
};
// The dialog behind `edit` (the windows install it): its result.
using HzPressureControllerEditor = int (*)(Differenzdruckregler& controller, HzReglerWerte& values,
                                           ui::CWnd* parent);
HzPressureControllerEditor setHzPressureControllerEditor(HzPressureControllerEditor editor);

class Differenzdruckregler : public mvkNetBauteil {
 public:
  static constexpr int kBlockSize = 504;

  Differenzdruckregler(const std::string& typeName, const std::string& systemKey,
                       const std::string& thirdText, const std::string& handle,
                       std::unique_ptr<RESBUFCLASS> xdata);
  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  // 5100 always; problems go into the current system's messages.
  int balance() override;
  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  int edit(ui::CWnd* parent) override;
  bool readXData() override;
  void calculate() override;
  void applyCalcResult(const HzBerechnungsWerte& record) override;
  // The balancing's kv: the setting follows it as after the calculation's result.
  void applyRequiredKv(const HzBerechnungsWerte& record) override;
  void resetCalcValues() override;
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil*) override { return &dimension; }
  int adoptDimension() override;
  void addBillOfMaterials(StLList& list, double factor) override;
  void determineMaterial() override;
  int getDimensionText(std::string& text) override;
  int accessValue(int code, void* value, int flag) override;
  bool getLabelValue(const std::string& tag, std::string& text) override;
  std::string getBlockName() const override { return isController() ? "Heizung_Differenzdruckregler" : ""; }

  bool isController() const;
  void resetValve(bool store);
  // The 504-byte block and the fixed size into the held data.
  bool storeBlock();
  // The actual kv at the setpoint, 2 decimals; 0 for setpoint 0.
  double actualKv() const;
  std::string presettingName() const;
  // The values of this controller as the dialog shows them.
  HzReglerWerte dialogValues();
  // A sensor's controller (the entity of its first handle): 1 with its values, 0 when that entity is no
  // controller (values empty), -1 when the handle is missing or invalid.
  int linkedControllerValues(HzReglerWerte& values);

  VentilDaten valve;
  float setpoint = 0;
  float setpointOffset = 0;
  float kvs = 0;
  HzRohrDimension dimension;
  double requiredDp = 0;
  double designDp = 0;
  float kvRequired = 0;
  double controllerDp = 0;
  double ratio = 0;
  int16_t settingIndex = -1;

 private:
  void checkSetpoint(double demand);
  void reportError(const std::string& text);
};

}  // namespace heating
