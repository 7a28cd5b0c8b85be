#pragma once
// The heat exchanger (type 50) between two heating circuits: four temperatures and the loss data of
// both sides (zeta, pressure loss or kv, chosen by a mode), kept as one 52-byte block; its size from
// the pipes at its first two connections. The network build starts the secondary system behind it;
// it has no calculation of its own.

#include "HzNetBauteil.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class CWnd;
}

namespace heating {

// The stored block, little-endian.
struct HzExchangerData {
  float temperatures[4] = {};  // K
  float wa1 = 0, wa2 = 0;
  float kv1 = 0, kv2 = 0;  // m³/h
  float zeta1 = 0, zeta2 = 0;
  float dp1 = 0, dp2 = 0;  // Pa
  uint16_t lossMode = 0;   // 0 zeta values, 1 pressure losses, 2 kv values
  uint16_t unused = 0;
};
static_assert(sizeof(HzExchangerData) == 52);

class Enthalpieuebertrager;
// The exchanger's dialog behind `edit` (the windows install it): its result; on OK the values, the
// temperatures in °C (they go in as °C too).
using HzExchangerEditor = int (*)(Enthalpieuebertrager& exchanger, HzExchangerData& values, ui::CWnd* parent);
// The one installed before.
HzExchangerEditor setHzExchangerEditor(HzExchangerEditor editor);

class Enthalpieuebertrager : public mvkNetBauteil {
 public:
  Enthalpieuebertrager(const std::string& typeName, const std::string& systemKey,
                       const std::string& thirdText, const std::string& handle,
                       std::unique_ptr<RESBUFCLASS> xdata);

  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  // The dialog; on OK the block and the entity are written and the results no longer count.
  int edit(ui::CWnd* parent) override;
  // Cleared, then the block when it is exactly 52 bytes long (a longer one is refused).
  bool readXData() override;
  bool storeXData();
  void calculate() override {}
  void applyCalcResult(const HzBerechnungsWerte&) override {}
  void resetCalcValues() override {}
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil*) override { return &dimension; }
  int adoptDimension() override;
  void addBillOfMaterials(StLList& list, double factor) override;
  int getDimensionText(std::string& text) override;
  // "DP", "KV", "DN" (and "DP+", "KV+"), then the base's.
  bool getLabelValue(const std::string& tag, std::string& text) override;
  std::string getBlockName() const override { return "Heizung_Enthalpieuebertrager"; }

  HzExchangerData data;
  HzRohrDimension dimension;
  uint8_t hasSecondStrand = 0;
};

}  // namespace heating
