#pragma once
// The terminal component (type 56): a fitting that closes a branch and is no consumer. Its master data
// ("#STP") name its kind; it holds the sub-termination of that kind, keeps it as a UTF-16 bracket text
// in its stored chunk, labels it, lists it and passes the calculation's values on to it.

#include "HzNetBauteil.h"
#include "HzSubAbschluss.h"

#include <memory>
#include <string>

namespace ui {
class CWnd;
}

namespace heating {

// What a terminal component's dialog edits beside its sub-termination.
struct HzTerminalTexts {
  std::string name;
  std::string systemKey;
  std::string thirdText;
};
// The dialogs behind `edit` (the windows install them), one per sub-termination class: the result; on
// OK (1) the texts (and the sub-termination's fields the dialog changed).
using HzTerminalEditor = int (*)(Endbauteil& component, HzTerminalTexts& texts, ui::CWnd* parent);
struct HzTerminalEditors {
  HzTerminalEditor plain = nullptr;
  HzTerminalEditor safetyValve = nullptr;
  HzTerminalEditor vessel = nullptr;
};
// The ones installed before.
HzTerminalEditors setHzTerminalEditors(const HzTerminalEditors& editors);

class Endbauteil : public mvkNetBauteil {
 public:
  enum Kind : int32_t {
    kPlain = 0,
    kSafetyValve = 1,
    kSafetyValveTrap = 2,
    kVessel = 3,
    kGauge = 4,
    kThermometer = 5,
    kMaxPressureLimiter = 6,
    kMinPressureLimiter = 7,
    kLowWaterCutOut = 8,
  };

  Endbauteil(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
             const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata);
  ~Endbauteil() override;

  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);
  // The kind of a "#STP" value (any case); 0 for none known.
  static int32_t kindOf(const std::string& value);

  // The base display name, a line break and the sub-termination's description.
  std::string getDisplayName() const override;
  // The sub-termination's text into the chunk, then the base's.
  bool writeToEntity() override;
  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  int edit(ui::CWnd* parent) override;
  // The chunk's text read into the sub-termination; false without one, for a missing chunk, an odd
  // byte count or a text that is no tree.
  bool readXData() override;
  void calculate() override {}
  void applyCalcResult(const HzBerechnungsWerte&) override {}
  void resetCalcValues() override { materialResult = 0; }
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil*) override { return nullptr; }
  int adoptDimension() override { return 0; }
  void addBillOfMaterials(StLList& list, double factor) override;
  int getDimensionText(std::string& text) override {
    text.clear();
    return 0;
  }
  bool getLabelValue(const std::string& tag, std::string& text) override;
  std::string getBlockName() const override { return "Heizung_Zub"; }

  // The stored text of the sub-termination (the bracket form of node "X"); empty without one.
  std::string getSubText() const;

  // The calculation's values: K, m, m³ and W arrive as °C, m, l and kW.
  void setSubTemperature(double kelvin);
  void setSubStaticHeight(double metres);
  void setSubSystemVolume(double cubicMetres);
  void setSubHeatOutput(double watts);
  void calculateSub();
  // The sub-termination's DN, at least 8.
  int getBomDn() const;

  CSubSicherheitsventil* safetyValve() const;
  CSubAusdehnungsgefaess* vessel() const;

  int32_t kind = kPlain;
  std::unique_ptr<CSubAbschluss> sub;
};

}  // namespace heating
