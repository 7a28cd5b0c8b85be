#pragma once
// The tee (type 45: run ends at connections 0 and 2, the branch at 1) and the cross tee (type 57:
// connections 0 and 2 opposite, as 1 and 3). Both carry the loss coefficients of dividing and combining
// flows and add them to the segments that meet at them before each calculation run; they have no loss
// of their own. Their stored blocks are little-endian doubles under "Marvek".

#include "HzNetBauteil.h"

#include <array>
#include <memory>
#include <string>

namespace ui {
class CWnd;
}

namespace heating {

// The coefficients as a dialog shows them: single precision, each with whether it takes input.
struct HzZetaField {
  float value = 0;
  bool editable = true;
};

class TStueck;
class TStueckKreuz;
// The coefficient dialogs behind `edit` (the windows install them): the dialog's result; on OK (1) the
// fields hold the values entered. Tee fields: branch dividing, branch combining, through dividing,
// counter dividing, counter combining, through combining; cross: branch dividing, through dividing,
// branch combining, through combining.
using HzTeeEditor = int (*)(TStueck& tee, std::array<HzZetaField, 6>& fields, ui::CWnd* parent);
using HzCrossEditor = int (*)(TStueckKreuz& cross, std::array<HzZetaField, 4>& fields, ui::CWnd* parent);
HzTeeEditor setHzTeeEditor(HzTeeEditor editor);
HzCrossEditor setHzCrossEditor(HzCrossEditor editor);

// What tee and cross share: the dimensions and roles of their connections, the article search's
// frame, the bill of materials.
template <size_t N>
class HzTeeBase : public mvkNetBauteil {
 public:
  using mvkNetBauteil::mvkNetBauteil;

  void calculate() override;
  void applyCalcResult(const HzBerechnungsWerte&) override {}
  void resetCalcValues() override { materialResult = 0; }
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil* neighbour) override;
  int adoptDimension() override;
  void addBillOfMaterials(StLList& list, double factor) override;
  bool getLabelValue(const std::string&, std::string&) override { return false; }
  std::string getBlockName() const override { return {}; }
  // The role of every connection whose neighbour lies in the entering (0) or leaving (1) segment.
  void setFlowSegments(mvkNetTeilstrecke* entering, mvkNetTeilstrecke* leaving) override;

  std::array<HzRohrDimension, N> dimensions;
  std::array<int32_t, N> roles;
  int32_t flowCase = -1;

  // The sleeves of the linked pipes that ask for one, up to `limit` connections.
  void addSleeves(CMatTableBody* sleeves, size_t limit);

 protected:
  void resetConnections();
  // The neighbour's segment at a connection; null without neighbour or segment.
  mvkNetTeilstrecke* segmentAt(size_t connection) const;
  // Adds the coefficient (in single precision) to the segment's extra loss; nothing without segment.
  static void addZeta(mvkNetTeilstrecke* segment, double zeta);
};

class TStueck : public HzTeeBase<3> {
 public:
  TStueck(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
          const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata);
  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  // The block of 48 bytes, else 40, else 32; false when none is stored.
  bool readXData() override;
  bool storeXData();
  int edit(ui::CWnd* parent) override;
  int getDimensionText(std::string& text) override;
  void determineMaterial() override;
  // The flow case from the roles; the coefficients added to the neighbours' segments.
  void addZetaToSegments();
  // The coefficients in the order of the stored block.
  std::array<double*, 6> coefficients();

  double zetaBranchDividing = 0;
  double zetaBranchCombining = 0;
  double zetaThroughDividing = 0;
  double zetaCounterDividing = 0;
  double zetaCounterCombining = 0;
  double zetaThroughCombining = 0;
};

class TStueckKreuz : public HzTeeBase<4> {
 public:
  TStueckKreuz(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
               const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata);
  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  bool readXData() override;
  bool storeXData();
  int edit(ui::CWnd* parent) override;
  int getDimensionText(std::string& text) override;
  void determineMaterial() override;
  void addZetaToSegments();
  std::array<double*, 4> coefficients();

  double zetaBranchDividing = 0;
  double zetaThroughDividing = 0;
  double zetaBranchCombining = 0;
  double zetaThroughCombining = 0;
};

}  // namespace heating
