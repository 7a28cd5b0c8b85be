#pragma once
// The balancing valve (type 49): one valve of the valve data base, fixed by the user or chosen from the
// settings' preselection, preset during the hydraulic balancing for the kv the calculation requires.
// Its block under "Marvek" is 498 bytes (the valve record, two reserved bytes, the flags); drawings of
// older versions hold 254 or 106 bytes with 8-bit texts.

#include "HzNetBauteil.h"
#include "VentilDaten.h"

#include <memory>
#include <string>

namespace ui {
class CWnd;
}

namespace heating {

class Strangventil;
// What the valve's dialog gives back on OK besides the component's fields it changed at once.
struct HzStrangventilChoice {
  bool changed = false;    // the valve or its size was changed
  bool fixedSize = false;  // the size box is ticked
  bool automatic = true;   // the automatic box is ticked
};
// The dialog behind `edit` (the windows install it): its result.
using HzBalancingValveEditor = int (*)(Strangventil& valve, HzStrangventilChoice& choice, ui::CWnd* parent);
HzBalancingValveEditor setHzBalancingValveEditor(HzBalancingValveEditor editor);

class Strangventil : public mvkNetBauteil {
 public:
  static constexpr int kBlockSize = 498;
  static constexpr int32_t kFixedByUser = 1;

  Strangventil(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
               const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata);
  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  // 5100, or -5001 when no valve can be set.
  int balance() override;
  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  // Runs `balance`, then the dialog; on OK the flags, the fixed size and the block are stored.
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
  int getDimensionText(std::string& text) override;
  int accessValue(int code, void* value, int flag) override;
  bool getLabelValue(const std::string& tag, std::string& text) override;
  std::string getBlockName() const override { return "Heizung_Regelventil"; }

  // Clears the valve and its values (the flags stay); with `store` the block and the entity written.
  void resetValve(bool store);
  // The 498-byte block and the fixed size into the held data.
  bool storeBlock();
  bool hasManufacturer() const { return valve.manufacturer[0] != 0; }
  // The name of the chosen presetting; empty when none.
  std::string presettingName() const;
  // The largest presetting's kv; 0 without a table.
  float largestKv() const;

  VentilDaten valve;
  uint16_t reserved = 0;
  int32_t valveFlags = 0;
  float kvRequired = 0;
  float kvValve = 0;
  double dpTarget = 0;
  double ratio = 0;
  double requiredDp = 0;
  int16_t settingIndex = -1;
  HzRohrDimension dimension;

 private:
  // The message with its component line ("Fehler Abgleich", or "Hinweis Abgleich" for a hint).
  void report(int level, const std::string& text, bool hint = false, bool withComponentLine = true);
};

}  // namespace heating
