#pragma once
// The shut-off valve (type 43): its resistance is a zeta or a kv value, from the per-size product data
// of its master data or entered by the user (with a kv calculator). It adds the valve article and the
// fittings of its two connections to the material. Its block under "Marvek" is 20 bytes: the mode
// (int32), zeta and kv (doubles).

#include "ArmaturListe.h"
#include "HzNetBauteil.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class CWnd;
}

namespace heating {

// The kv calculator: kv from a flow (m³/h) and a pressure loss (Pa), 4 decimals; 0 for a loss of 0.
double hzKvFromLoss(double flow, double loss);

class Absperrventil;
// The values the dialog edits.
struct HzAbsperrWerte {
  int32_t valueMode = 0;  // 0 zeta, 1 kv
  double zeta = 0;
  double kv = 0;
};
// The dialog behind `edit` (the windows install it): its result.
using HzShutOffValveEditor = int (*)(Absperrventil& valve, HzAbsperrWerte& values, ui::CWnd* parent);
HzShutOffValveEditor setHzShutOffValveEditor(HzShutOffValveEditor editor);

class Absperrventil : public mvkNetBauteil {
 public:
  static constexpr int kBlockSize = 20;

  Absperrventil(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
                const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata);
  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  std::string getDisplayName() const override;
  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  // The dialog; on OK its values and the block (the caller writes the entity).
  int edit(ui::CWnd* parent) override;
  bool readXData() override;
  bool storeBlock();
  void calculate() override;
  void applyCalcResult(const HzBerechnungsWerte&) override {}
  void resetCalcValues() override { materialResult = 0; }
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil* neighbour) override;
  int adoptDimension() override;
  void addBillOfMaterials(StLList& list, double factor) override;
  int getDimensionText(std::string& text) override;
  void determineMaterial() override;
  bool getLabelValue(const std::string& tag, std::string& text) override;
  std::string getBlockName() const override { return "Heizung_Absperrventil"; }

  // The product entry of a size: that size's, else the one for the flow, else the last; null for an
  // empty list or no size.
  CArmatur* catalogueEntry(int dn);
  // The flow through the valve in m³/h (4 decimals); 0 without a medium.
  double volumeFlow() const;

  int32_t valueMode = 0;
  double zetaValue = 0;
  double kvValue = 0;
  HzRohrDimension dimensions[2];
  CArmaturListe armaturen;
  std::vector<bool> connectionFlags;
};

}  // namespace heating
