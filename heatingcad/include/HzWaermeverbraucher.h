#pragma once
// The heat consumer (type 42): a radiator or other terminal unit with its room and product data, a
// thermostatic valve and a return fitting that the balancing chooses and presets (or a decentral pump
// in the valve's place), the given heat output or mass flow, and its 1634-byte stored record.

#include "HzNetBauteil.h"
#include "PumpenKatalog.h"
#include "VentilDaten.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class CWnd;
}

namespace heating {

class Waermeverbraucher;

// What the consumer's dialog shows and gives back (texts UTF-8, mass flow kg/h).
struct HzConsumerDialogValues {
  std::string roomNumber, roomName, designation, modelText, modelName, connectionCode;
  int32_t roomTemperature = 0, heatOutput = 0, height = 0, depth = 0, length = 0, sections = 0;
  double massFlow = 0, waterContent = 0, apparatusDp = 0, zeta = 0;
  int lossMode = 0;  // 0 zeta, 1 apparatus pressure loss
  int flowMode = 0;  // 0 heat output given, 1 mass flow given
  int valveAutomatic = 1, hasReturnFitting = 0, returnAutomatic = 1;
  int pumpMode = 0;  // 0 thermostatic valve, 1 decentral pump
  int32_t connectionSetIndex = -1;
  mvkPumpenKatalog pump;  // the dialog's choice
};
// The consumer's dialog behind `edit` (the windows install it): its result; on OK (1) the values.
using HzConsumerEditor = int (*)(Waermeverbraucher& consumer, HzConsumerDialogValues& values,
                                 ui::CWnd* parent);
// The one installed before.
HzConsumerEditor setHzConsumerEditor(HzConsumerEditor editor);

class Waermeverbraucher : public mvkNetBauteil {
 public:
  // Bits of `inputFlags`.
  enum : uint32_t { kUsesApparatusDp = 1, kMassFlowGiven = 2, kHeatOutputGiven = 4 };
  // Bits of `fittingFlags`.
  enum : uint32_t { kValveFixed = 1, kHasReturnFitting = 2, kReturnFittingFixed = 4, kHasPump = 8 };
  static constexpr size_t kRecordSize = 1634;

  Waermeverbraucher(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
                    const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata);
  ~Waermeverbraucher() override;

  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  // Valve choice and presetting; 5100.
  int balance() override;
  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  // True for the 1634- and the 746-byte forms.
  bool readXData() override;
  void calculate() override;
  void applyCalcResult(const HzBerechnungsWerte& record) override;
  // The balancing's kv: the setting follows it as after the calculation's result.
  void applyRequiredKv(const HzBerechnungsWerte& record) override;
  void resetCalcValues() override;
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil*) override { return &dimension; }
  int adoptDimension() override;
  int getDimensionText(std::string& text) override;
  int accessValue(int code, void* value, int flag) override;
  // The dialog: the fittings refreshed, the values shown, taken on OK. Without a dialog 2 (cancelled).
  int edit(ui::CWnd* parent) override;
  void fillDialogValues(HzConsumerDialogValues& values) const;
  void applyDialogValues(const HzConsumerDialogValues& values);
  // The connection set of the radiator ("Heizkörper-Anschlüsse"); without pipe system the message
  // and 2.
  int editConnections(ui::CWnd* parent) override;
  // The connection set fitted to the connection pipes, the drawn connection fittings' articles,
  // joints and protective sleeves.
  void determineMaterial() override;
  std::string getBlockName() const override;
  bool getLabelValue(const std::string& tag, std::string& text) override;
  // The consumer's position (factor × pieces), its fittings' and its article sets'; only with master data.
  void addBillOfMaterials(StLList& list, double factor) override;
  bool isAutoScale() const override;

  // The stored record: built from the fields, read into them (its length tells the form).
  std::vector<uint8_t> buildRecord() const;
  // The form read: 1634, 746, 626, 450, 226, 663, 415, 143; 0 when none.
  int decodeRecord(const std::vector<uint8_t>& bytes);
  void storeRecord();

  void resetThermostaticValve(bool store);
  void resetReturnFitting(bool store);
  bool hasDecentralPump() const;
  bool hasRtPump() const;
  bool isValveRadiator() const;
  static std::string connectionSetKey(const std::string& code);
  void readConnectionSetRecord();
  // The own article set as the entity's article values under the stock-list key.
  void writeArticleValues();
  void storeConnectionSetRecord();
  // The pump from and into the per-object value "PUMPENDATEN"; flag 8 follows it.
  void loadPumpData();
  void savePumpData();
  int getRedrawPump() const;
  void setRedrawPump(int value);
  // After the dialog: the pump (null: none) into `pumpData` and "PUMPENDATEN", the redraw request.
  void takePump(const mvkPumpe* pump);

  // The decentral pump's operation in place of `balance`: p the required pressure (Pa), -1 to keep the
  // curve in use; 5100.
  int operatePump(double requiredPressure);
  const mvkPumpenKennlinie* currentCurve() const;
  double pumpPressureAtFlow() const;
  double pumpMaxPressureAtFlow() const;

  // The name-list entry of the connection set (empty for none) and what the dialog shows of a name.
  std::string connectionSetName() const;
  static std::string connectionSetInfo(const std::string& name);
  // A fitting's presetting name at a setting (empty for none) and the kv of its largest setting (0 for
  // none); a damaged table count is held to the table's size.
  static std::string presettingName(const VentilDaten& fitting, int setting);
  static float largestKv(const VentilDaten& fitting);
  // Manufacturer, type or version text given.
  static bool fittingNamed(const VentilDaten& fitting);
  // The message line "<name> (Bauteilnummer n) in Raum-Nr.: r (name)".
  std::string messageLine() const;

  std::string roomNumber;  // 16 characters stored
  std::string roomName;    // 64
  int32_t roomTemperature = 0;
  int32_t heatOutput = 0;   // W
  std::string designation;  // 64
  std::string modelText;    // 64
  std::string modelName;    // 64
  int32_t height = 0, depth = 0, length = 0, sections = 0;
  double massFlow = 0;  // kg/h
  double waterContent = 0;
  std::string connectionCode;  // 5
  std::string spareText;       // 16
  VentilDaten valve;
  VentilDaten returnFitting;
  double zeta = 2.5;
  double apparatusDp = 0;
  uint32_t inputFlags = 0;
  uint32_t fittingFlags = 3;
  float kvTotal = 0, kvValve = 0, kvReturnFitting = 0, kvRequired = 0;
  float dpValve = 0, dpReturnFitting = 0, dpValveAtSetting = 0, dpReturnFittingAtSetting = 0;
  double dpTarget = 0;
  double ratio = 0;
  int16_t valveSetting = -1;
  int16_t returnFittingSetting = -1;
  HzRohrDimension dimension;
  int32_t connectionSetIndex = -1;
  int32_t zeroFlowRequest = 0;
  std::string articleGroupTag;
  int32_t articleCount = 1;
  mvkPumpenKatalog pumpData;
  int32_t pumpCurve = -1;

 private:
  // The room, product, fitting and pump data to their defaults (what master data may fill).
  void resetOwnData();
  // Steps of the balancing.
  int nominalSizeForFittings() const;
  // A fixed fitting released, dropped or looked up (kind, size dn); failure the message's format when
  // the preselection stands in, missing when there is none (both with manufacturer, type, version).
  void fixedFitting(VentilDaten& fitting, uint32_t fixedFlag, uint32_t lookUpFlags, int32_t all, bool listed,
                    int kind, int dn, const char* failure, const char* missing);
  void choosePresettings();
  void reportBalancing(int level, bool error, const char* title, const std::string& body) const;
  double pumpPressureOnCurve(int curve) const;
};

}  // namespace heating
