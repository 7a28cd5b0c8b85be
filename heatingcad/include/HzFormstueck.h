#pragma once
// The fitting between two pipes (type 46): a bend or coupling that passes one side's dimension to the
// other, or a reducer (master data "#DMW") that joins two sizes. Its loss coefficient is an 8-byte
// block (a little-endian double).

#include "HzNetBauteil.h"

#include <memory>
#include <string>

namespace ui {
class CWnd;
}

namespace heating {

class Formstueck;
// The fitting's dialog behind `edit` (the windows install it): its result; on OK (1) the loss
// coefficient in zeta.
using HzFittingEditor = int (*)(Formstueck& fitting, double& zeta, ui::CWnd* parent);
// The one installed before.
HzFittingEditor setHzFittingEditor(HzFittingEditor editor);

class Formstueck : public mvkNetBauteil {
 public:
  Formstueck(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
             const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata);

  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  bool readXData() override;
  // Writes `zetaValue` into the block.
  bool storeZeta();
  void calculate() override;
  void applyCalcResult(const HzBerechnungsWerte&) override {}
  void resetCalcValues() override { materialResult = 0; }
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil* neighbour) override;
  int adoptDimension() override;
  int getDimensionText(std::string& text) override;
  void determineMaterial() override;
  // The dialog of the loss coefficient; on OK the block is written. Without a dialog 2 (cancelled).
  int edit(ui::CWnd* parent) override;
  bool getLabelValue(const std::string&, std::string&) override { return false; }
  std::string getBlockName() const override { return {}; }
  bool isReducer() const { return valuesSet != 0; }

  double zetaValue = 0;
  HzRohrDimension* dimensionA = nullptr;  // not owned
  HzRohrDimension* dimensionB = nullptr;  // not owned
};

}  // namespace heating
