#pragma once
// The strand outlet (type 48): a network end that hands a heat output, a mass flow and a pressure loss
// to the calculation. One class for several kinds: a plain outlet that may be linked to a strand inlet
// of another sub-network, a water heater, a heat exchanger, manifolds, panel-heating pipe areas and
// concrete-core modules. Network-object entities are always captured as strand outlets.

#include "HzNetBauteil.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class CWnd;
}

namespace heating {

class Heizungsstrangeingang;
class Heizungsstrangausgang;

// What the outlet's dialogs show and give back (kg/h, W, Pa, l, K).
struct HzOutletDialogValues {
  static constexpr int kPlainTemplate = 27167;
  static constexpr int kGeneralTemplate = 30006;
  static constexpr int kLinkedTemplate = 30013;
  static constexpr int kPanelTemplate = 30033;
  int templateId = kPlainTemplate;
  // The plain dialog: 0 heat output, 1 mass flow given; the panel dialog: 0 specific output, 1 heat
  // output, 2 mass flow given.
  int givenQuantity = -1;
  int lossKind = -1;  // 0 loss coefficient, 1 pressure loss given
  double pressureLoss = 0;
  double massFlow = 0;
  double heatOutput = 0;
  double zeta = 0;
  double waterContent = 0;
  double specificOutput = 0;
  double supplyTemperature = 0;
  double returnTemperature = 0;
  std::string description;
  bool linkKnown = false;                        // the link counts as active after OK
  Heizungsstrangeingang* linkedInlet = nullptr;  // found by the dialog
  bool switchTemplate = false;                   // the dialog dissolved the link
};
// The outlet's dialog of the template in the values (the windows install it): its result; on OK the
// values.
using HzOutletEditor = int (*)(Heizungsstrangausgang& outlet, HzOutletDialogValues& values, ui::CWnd* parent);
// The one installed before.
HzOutletEditor setHzOutletEditor(HzOutletEditor editor);

// The circuit formulas of panel heating (W, kg/h, K, mm, m, Pa), rounded halves away from zero.
// cp, ρ and ν are the module medium's at the mean of t1 and t2 (kelvin).
double heatOutputFromMassFlow(double massFlow, double t1, double t2);
double massFlowFromHeatOutput(double heatOutput, double t1, double t2);
// |t1 − t2| when the mass flow is 0 (nothing to divide by).
double spreadFromFlow(double heatOutput, double massFlow, double t1, double t2);
double circuitPressureLoss(double massFlow, double t1, double t2, double innerDiameter, double roughness,
                           double length);
// Litres of a pipe (mm, m), unrounded.
double circuitWaterContent(double innerDiameter, double length);

class Heizungsstrangausgang : public mvkNetBauteil {
 public:
  enum Kind : int32_t {
    kUndetermined = -1,
    kLinkage = 0,
    kWaterHeater = 1,
    kHeatExchanger = 2,
    kPanelManifold = 3,
    kPipeArea = 4,
    kConcreteCore = 5,
    kManifold = 6,
  };
  enum : uint32_t { kLossGiven = 1, kMassFlowGiven = 2, kHeatOutputGiven = 4, kSpecificGiven = 8 };
  static constexpr size_t kBlockSize = 224;
  static constexpr size_t kLinkHandleMax = 32;
  static constexpr size_t kShortNameMax = 19;
  static constexpr size_t kDescriptionMax = 79;

  Heizungsstrangausgang(const std::string& typeName, const std::string& systemKey,
                        const std::string& thirdText, const std::string& handle,
                        std::unique_ptr<RESBUFCLASS> xdata);

  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  void initValues() override;
  // A network object's values from its entity; else the stored block, the module recognition, the
  // master data, the kind and the link; the block is then stored.
  bool applyStammdaten(const HzStammdatensatz* record) override;
  // The installed dialog of the kind (again with the other template after it dissolved the link); on
  // OK the values are stored. Without a dialog 2.
  int edit(ui::CWnd* parent) override;
  // The 224-, 80- or 44-byte block (the rest cleared).
  bool readXData() override;
  // Writes the block into the held list (not onto the entity).
  bool storeXData();
  // Writes the block and the entity.
  bool storeData();
  void calculate() override;
  void applyCalcResult(const HzBerechnungsWerte&) override {}
  void resetCalcValues() override;
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil* neighbour) override;
  int adoptDimension() override;
  int getDimensionText(std::string& text) override;
  void addBillOfMaterials(StLList& list, double factor) override;
  // 56 flow known, 70 water content, 74/75 description and 77/78 link handle (std::string), 76 the
  // linked inlet (mvkNetBauteil*), 161 the zero-flow request.
  int accessValue(int code, void* value, int flag) override;
  bool getLabelValue(const std::string& tag, std::string& text) override;
  std::string getBlockName() const override;

  // Drops the link (with `unlinkPartner` set also on the inlet's side) and stores the block.
  void unlinkInlet();
  std::string getDescriptionText() const { return description; }
  // At most 80 bytes in the user-interface language's code page.
  void setDescriptionText(const std::string& text);
  bool isNotLinkage() const { return outletKind != kLinkage; }
  bool isLinkActive() const { return linked != 0 && linkedInlet != nullptr; }
  // The panel formulas on the module factor: heat output of a specific output and back.
  double moduleHeatOutput(double specific) const;
  double specificOutput(double heat) const;
  // Looks the concrete-core module of a dynamic block up; true when a variant matched.
  bool recognizeConcreteCore();

  // The stored block.
  double heatOutput = 0;  // W
  double massFlow = 0;    // kg/h
  double zeta = 0;
  double pressureLoss = 0;  // Pa
  double heightValue = 0;   // height, or the specific output of kinds 4 and 5
  uint32_t inputFlags = 0;
  std::string linkHandle;
  std::string shortName;    // UTF-8; 8-bit when stored
  std::string description;  // UTF-8; 8-bit when stored
  double width = 0;         // m
  double length = 0;        // m
  double waterContent = 0;  // l
  int32_t circuitCount = 0;
  int32_t radiatorCount = 0;
  int32_t connectionCount = 0;

  std::array<HzRohrDimension, 2> connectionDims;
  int32_t inBillOfMaterials = 0;
  int32_t zeroFlowRequest = 0;
  uint8_t linked = 0;
  int32_t unlinkPartner = 0;
  Heizungsstrangeingang* linkedInlet = nullptr;  // not owned
  int32_t outletKind = kUndetermined;
  std::string circuitsText;
  double pipeLength = 0;         // m
  double pipeRoughness = 0;      // mm
  double pipeInnerDiameter = 0;  // mm
  double moduleFactor = 0;
  std::string outletKeyword;

 private:
  void clearBlock();
  void applyNetworkObject();
  void applyRecord(const HzStammdatensatz* record, bool takeValues);
  void calculatePanel(bool derived);
  int editPanel(HzOutletEditor editor, ui::CWnd* parent);
  void storeEdited();
};

}  // namespace heating
